// Backup, restore and undo of the large demo data set with twelve month archives, against `cp -r`
// of the same folder followed by `sync -f` (a backup and a restore make every file durable), each
// quiet (/0) and while another process writes a large file on the same file system (/1). A
// restore also checks both sets' fingerprints, journals its renames durably a run at a time and
// opens the restored set.
// XML export of the active publishers and the reading of that file, against `xmllint --noout` of
// it; the import of a full list (299 persons, the most a file may hold) into an empty data set.
#include "bench_data.hpp"

#include "backup/backup_rules.hpp"
#include "backup/restore.hpp"
#include "exchange/xml_export.hpp"
#include "exchange/xml_import.hpp"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(12);
    return set;
}

// Each backup gets its own minute: two backups within one minute are refused by design.
CDateTime backupTime(int n)
{
    CDateTime t;
    t.date = CDate{2026, 12, 12};
    t.hour = (n / 60) % 24;
    t.minute = n % 60;
    return t;
}

// Another process writing a large file on the same file system for as long as this lives: the
// flushes of the measured operation then wait behind its dirty pages.
class CWriteLoad {
public:
    explicit CWriteLoad(bool on)
    {
        if (!on)
            return;
        const std::string file = (data().root() / "write-load.bin").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/bin/sh", "sh", "-c",
                    ("while :; do dd if=/dev/zero of='" + file + "' bs=1M count=512 2>/dev/null; done").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::usleep(200 * 1000); // let it fill the page cache first
    }
    ~CWriteLoad()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // The dd the shell started outlives the shell: it goes too.
        [[maybe_unused]] const int killed = std::system("pkill -KILL -f 'of=.*write-load.bin' 2>/dev/null");
        std::error_code ec;
        fs::remove(data().root() / "write-load.bin", ec);
    }
    CWriteLoad(const CWriteLoad&) = delete;
    CWriteLoad& operator=(const CWriteLoad&) = delete;

private:
    pid_t pid_ = -1;
};

const char* loadLabel(const benchmark::State& state) { return state.range(0) ? "under write load" : "quiet"; }

void BM_Backup(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const fs::path destination = data().root() / "backups";
    std::error_code made;
    fs::create_directories(destination, made);
    int n = static_cast<int>(state.range(0)) * 500;
    const CWriteLoad load(state.range(0) != 0);
    state.SetLabel(loadLabel(state));
    for (auto _ : state) {
        const CBackupResult r = makeBackup(*data().doc(), destination, backupTime(n++));
        if (!r.ok) {
            state.SkipWithError(r.message.c_str());
            break;
        }
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(r.folder, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Backup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyFolderWithCp(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const fs::path target = data().root() / "cp-copy";
    const std::string command =
        "cp -r '" + data().data().string() + "' '" + target.string() + "' && sync -f '" + target.string() + "'";
    const CWriteLoad load(state.range(0) != 0);
    state.SetLabel(loadLabel(state));
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp -r or sync failed");
            break;
        }
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(target, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyFolderWithCp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    // Made once: the benchmark may call this function several times.
    static const CBackupResult backup = [] {
        std::error_code made;
        fs::create_directories(data().root() / "restore-source", made);
        return makeBackup(*data().doc(), data().root() / "restore-source", backupTime(1000));
    }();
    if (!backup.ok) {
        state.SkipWithError(backup.message.c_str());
        return;
    }
    const CWriteLoad load(state.range(0) != 0);
    state.SetLabel(loadLabel(state));
    for (auto _ : state) {
        const CRestoreResult r = restoreDataSet(*data().doc(), backup.folder, data().prompter());
        if (!r.ok()) {
            state.SkipWithError(r.message.c_str());
            break;
        }
    }
}
BENCHMARK(BM_Restore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The undo of a restore moves files only; undoing the undo brings the other set back, so every
// iteration is one undo.
void BM_Undo(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const fs::path data0 = data().data();
    if (!undoAvailable(data0)) {
        std::error_code made;
        fs::create_directories(data().root() / "undo-source", made);
        const CBackupResult b = makeBackup(*data().doc(), data().root() / "undo-source", backupTime(1100));
        if (!b.ok || !restoreDataSet(*data().doc(), b.folder, data().prompter()).ok()) {
            state.SkipWithError("no restore to undo");
            return;
        }
    }
    const CWriteLoad load(state.range(0) != 0);
    state.SetLabel(loadLabel(state));
    for (auto _ : state) {
        const CRestoreResult r = restoreDataSet(*data().doc(), undoFolder(data0), data().prompter());
        if (!r.ok()) {
            state.SkipWithError(r.message.c_str());
            break;
        }
    }
}
BENCHMARK(BM_Undo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<int> activeIndexes(size_t most)
{
    std::vector<int> out = data().doc()->listIndexes(kListActive);
    if (out.size() > most)
        out.resize(most);
    return out;
}

void BM_XmlExport(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const std::vector<int> persons = activeIndexes(static_cast<size_t>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const auto xml = buildPublist(*data().doc(), XmlList::Active, persons, CDate{2026, 12, 12});
        bytes = xml ? xml->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["persons"] = static_cast<double>(persons.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_XmlExport)->Arg(299)->Arg(kRecordCapacity)->Unit(benchmark::kMillisecond);

// The exported file of a full list, written once.
fs::path fullListFile()
{
    const fs::path file = data().root() / "Active.xml";
    if (!fs::exists(file)) {
        const auto xml = buildPublist(*data().doc(), XmlList::Active, activeIndexes(299), CDate{2026, 12, 12});
        std::ofstream(file, std::ios::binary) << xml.value_or("");
    }
    return file;
}

void BM_XmlRead(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    std::ifstream in(fullListFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        const CXmlReadResult r = readPubList(bytes);
        if (!r.file) {
            state.SkipWithError(r.error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_XmlRead)->Unit(benchmark::kMillisecond);

void BM_XmllintNoout(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const std::string command = "xmllint --noout '" + fullListFile().string() + "' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint is missing or refused the file");
            break;
        }
    }
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond);

void BM_XmlImportIntoEmptySet(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    std::ifstream in(fullListFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CXmlReadResult file = readPubList(bytes);
    if (!file.file) {
        state.SkipWithError(file.error.c_str());
        return;
    }
    const fs::path empty = data().root() / "empty";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(empty, ec);
        fs::create_directories(empty, ec);
        CKelvoDoc doc(data().prompter(), data().clock());
        doc.open(empty);
        state.ResumeTiming();
        CXmlImportModel model(doc, *file.file);
        model.setUpdate(false);
        model.chooser().chooseAll();
        const CXmlImportResult r = model.run();
        if (!r.ok) {
            state.SkipWithError(r.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(r.ids.size());
    }
}
BENCHMARK(BM_XmlImportIntoEmptySet)->Unit(benchmark::kMillisecond);

} // namespace
