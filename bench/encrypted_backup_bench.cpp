// An encrypted backup of the large demo data set with twelve month archives (saved, copied,
// packed, encrypted with scrypt 2^18 and made durable) against `tar -c` of a backup folder of the
// same set piped through `age --passphrase` (the same work factor) and `sync -f`. The ratio of the
// two is the figure to watch; scrypt's fixed cost is most of both.
#include "bench_data.hpp"

#include "backup/encrypted_backup.hpp"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

const std::string kPass = "vertailusalasana";

bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(12);
    return set;
}

// age reads its passphrase from a terminal only.
int runOnTerminal(const std::string& command)
{
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return -1;
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string seen;
    size_t answered = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        char buf[512];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, static_cast<size_t>(n));
        size_t prompts = 0;
        for (size_t at = 0; (at = seen.find("assphrase", at)) != std::string::npos; ++at)
            ++prompts;
        for (; answered < prompts; ++answered) {
            const std::string line = kPass + "\n";
            if (::write(master, line.data(), line.size()) < 0)
                break;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CDateTime backupTime(int n) { return {CDate{2026, 12, 12}, (n / 60) % 24, n % 60}; }

void BM_EncryptedBackup(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const fs::path dest = data().root() / "encrypted";
    fs::create_directories(dest);
    int n = 0;
    for (auto _ : state) {
        const auto r = makeEncryptedBackup(*data().doc(), dest, backupTime(n++), kPass);
        if (!r.ok) {
            state.SkipWithError(r.message.c_str());
            return;
        }
        state.PauseTiming();
        fs::remove(r.file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EncryptedBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TarThroughAge(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const fs::path dest = data().root() / "tar-age";
    fs::create_directories(dest);
    // Made once: the benchmark calls this function again for each run, and a second backup in
    // the same minute is refused.
    static const CBackupResult b = makeBackup(*data().doc(), dest, backupTime(1000));
    if (!b.ok || std::system("command -v age >/dev/null") != 0) {
        state.SkipWithError(b.ok ? "the age tool is not installed" : b.message.c_str());
        return;
    }
    const std::string out = (dest / "out.tar.age").string();
    const std::string command = "tar -c -C '" + dest.string() + "' '" + b.folder.filename().string() +
                                "' | age --passphrase -o '" + out + "' && sync -f '" + out + "'";
    for (auto _ : state) {
        if (runOnTerminal(command) != 0) {
            state.SkipWithError("tar | age failed");
            return;
        }
        state.PauseTiming();
        fs::remove(out);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TarThroughAge)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
