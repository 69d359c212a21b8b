/*
 * Provides the shared fixtures for tests: a throwaway data folder that reads and writes files, a
 * guard that makes file writes fail, byte builders that lay out on-disk records, and a snapshot of
 * a folder's contents. When a test writes a data file with `write`, the commit record in that
 * folder is dropped, so the file counts as a change made outside Kelvo. `writeBehindKelvo` skips
 * that step. The static initializer below runs once, when the test binary loads.
 */
#include "support/test_support.hpp"

#include "base/file_io.hpp"
#include "store/commit_record.hpp"

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <random>

namespace fs = std::filesystem;

namespace kelvo::test {

namespace {
// The tests stop operations as a dying process would; they never cut the power, so the fsyncs of
// the thousands of interrupted commits they make are counted but not made.
[[maybe_unused]] const bool kSyncsCountedOnly = [] {
    // This runs during static initialization, so it takes effect before any test body runs.
    fileops::setDurable(false);
    return true;
}();
} // namespace

// Kept behind a pointer, so the header needs neither `sys/resource.h` nor the signal types.
struct CWritesFail::Saved {
    rlimit limit{};
    void (*handler)(int) = nullptr;
};

CWritesFail::CWritesFail() : saved_(new Saved)
{
    getrlimit(RLIMIT_FSIZE, &saved_->limit);
    // With `SIGXFSZ` ignored, a write past the size limit fails with an error instead of killing
    // the test process.
    saved_->handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = saved_->limit;
    // Only the soft limit is set to zero, which the process may raise again. The destructor puts
    // back both saved values.
    r.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &r);
}

CWritesFail::~CWritesFail()
{
    setrlimit(RLIMIT_FSIZE, &saved_->limit);
    std::signal(SIGXFSZ, saved_->handler);
    delete saved_;
}

CTempFolder::CTempFolder()
{
    // Seeded once per process, so each folder made in the same run gets a different random suffix.
    static std::mt19937_64 rng{std::random_device{}()};
    path_ = fs::temp_directory_path() / ("kelvo-test-" + std::to_string(rng()));
    fs::create_directories(path_);
}

CTempFolder::~CTempFolder()
{
    std::error_code ec;
    // Restores owner permissions first, so `remove_all` can enter folders that a test left
    // unreadable. Errors go to `ec`, so the destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void CTempFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    // Parent folders are created so that names such as `sub/file` work.
    fs::create_directories((path_ / name).parent_path());
    // A data file put in place by a test is a data set Kelvo has not seen yet, as one copied in
    // from elsewhere: the record of Kelvo's last commit no longer describes it. Tests of that
    // record write with writeBehindKelvo.
    if (name.find('/') == std::string::npos && isRecordedFile(name))
        fs::remove(path_ / kRecordFile);
    // A missing parent folder or a failed open writes nothing and reports nothing.
    writeBehindKelvo(name, bytes);
}

void CTempFolder::writeBehindKelvo(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> CTempFolder::read(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    // A missing file leaves the stream failed, so the result is an empty vector.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool CTempFolder::exists(const std::string& name) const { return fs::exists(path_ / name); }

std::string shiftedForDisk(const std::string& plain, bool nameField, bool addrField)
{
    std::string out = plain;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<uint8_t>(out[i]);
        // Byte 204 is left as it is throughout name fields, but in address fields only at
        // positions 0 to 29. Example: "A" (65) at position 0 becomes 65+0+52=117, "u".
        if (b == 204 && (nameField || (addrField && i <= 29)))
            continue;
        out[i] = static_cast<char>(static_cast<uint8_t>(b + i + 52));
    }
    return out;
}

CDiskRecord diskHeader(const std::string& password)
{
    CDiskRecord h;
    // The password goes to the first-name field and "A" to the last-name field, both shifted.
    h.fname(password).lname("A");
    return h;
}

std::vector<uint8_t> mainFile(const std::vector<CDiskRecord>& records)
{
    std::vector<uint8_t> out;
    // Records are joined in the order given, 816 bytes each.
    for (const auto& r : records)
        out.insert(out.end(), r.bytes().begin(), r.bytes().end());
    return out;
}

Snapshot folderSnapshot(const std::filesystem::path& root, const std::vector<std::string>& skip)
{
    Snapshot s;
    if (!std::filesystem::exists(root))
        return s;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string rel = std::filesystem::relative(it->path(), root).generic_string();
        bool skipped = false;
        for (const auto& k : skip)
            skipped = skipped || rel == k || rel.rfind(k + "/", 0) == 0;
        if (skipped) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            // Each folder gets an empty entry, so empty folders show up and can be compared.
            s[rel + "/"] = {};
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        s[rel] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    return s;
}


} // namespace kelvo::test
