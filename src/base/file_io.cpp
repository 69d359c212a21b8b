/*
 * Wraps POSIX file calls for the program: case-insensitive ASCII name lookup, size-checked
 * whole-file reads, and writes, renames and removals that report errno through an optional int*.
 * It also provides fsync-based durability for single files, sets and trees, and swaps a rebuilt
 * folder into place. The write, rename, remove, mkdir and sync helpers each first count a step in
 * fileops, so a test can make the nth next step fail with an errno or throw CStopped. The file
 * also holds two 64-bit fingerprints of byte buffers, fixed-width zero-padded field text and blank
 * trimming.
 */
#include "base/file_io.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kelvo {

// Folds only ASCII A–Z, so bytes of 0x80 and up, CP1252 or UTF-8, must match exactly. Names of
// different byte length never match.
bool sameFileName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Uses the same fold as sameFileName(), so two names match exactly when their keys are equal.
std::string fileNameKey(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

namespace {

// Reads `want` bytes of the open file fd into r.data and closes fd. Failed (with r.data empty)
// on a read error or when the file ends sooner: then what was read is not the file.
void readOpenFile(int fd, uint64_t want, CCheckedRead& r)
{
    // The buffer is sized up front to want, so a file that grew after its size was taken is read
    // only up to want.
    r.data.resize(static_cast<size_t>(want));
    size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, r.data.data() + got, static_cast<size_t>(want - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            r.error = errno;
            break;
        }
        if (n == 0) {
            r.error = EIO; // it shrank while it was read
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A short read is never handed out as the file: data is emptied and status stays as the caller
    // set it.
    if (got < want) {
        r.data.clear();
        return;
    }
    r.status = CCheckedRead::Status::Ok;
}

// Loops over partial writes and retries on EINTR; any other failure leaves errno set for fail().
bool writeAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

// The exact name wins; otherwise the first case-insensitive match in directory order is used. With
// no match, or an unreadable folder, the exact path comes back, and it need not exist.
fs::path findInFolder(const fs::path& folder, std::string_view name)
{
    fs::path exact = folder / std::string(name);
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (sameFileName(it->path().filename().string(), name))
            return it->path();
    }
    return exact;
}

namespace fileops {
namespace {
// gCount is the number of steps counted since the last resetCount(); gFailAt is the count at which
// the planned fault hits.
int gCount = 0;
int gFailAt = 0; // 0: no fault planned
int gFailError = 0;
bool gDurable = true;
} // namespace

void setDurable(bool on) { gDurable = on; }
bool durable() { return gDurable; }

// n counts from now: with five steps taken, failAt(2, EIO) makes the seventh step fail with EIO.
// An error of 0 makes that step throw CStopped instead.
void failAt(int n, int error)
{
    gFailAt = gCount + n;
    gFailError = error;
}

void clearFault() { gFailAt = 0; }
int count() { return gCount; }
void resetCount() { gCount = 0; gFailAt = 0; }

// Counts one operation; false (errno set) when the planned fault hits it.
bool step(Kind kind)
{
    ++gCount;
    if (gFailAt == 0 || gCount != gFailAt)
        return true;
    // A planned fault hits once and is then cleared.
    gFailAt = 0;
    if (gFailError == 0)
        throw CStopped{kind};
    errno = gFailError;
    return false;
}

} // namespace fileops

namespace {

using fileops::Kind;

// Copies errno out when asked and returns false, so callers can write return fail(error).
bool fail(int* error)
{
    if (error)
        *error = errno;
    return false;
}

} // namespace

// Follows links. It reads at most maxBytes and keeps the real size in fileSize, so a larger file
// comes back cut short and still Ok. A path that is simply absent leaves the status untouched.
// Every other failure sets Failed and an errno, and directories and special files fail before
// anything is opened.
CCheckedRead readFileChecked(const fs::path& path, uint64_t maxBytes)
{
    CCheckedRead r;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            // A dangling link is a file the user has, not an absent one.
            struct stat lst{};
            if (::lstat(path.c_str(), &lst) == 0) {
                r.status = CCheckedRead::Status::Failed;
                r.error = ENOENT;
            }
            return r;
        }
        r.status = CCheckedRead::Status::Failed;
        r.error = errno;
        return r;
    }
    // From here on, any return short of a full read is a failure.
    r.status = CCheckedRead::Status::Failed;
    if (S_ISDIR(st.st_mode)) {
        r.error = EISDIR;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = EINVAL;
        return r;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    r.fileSize = static_cast<uint64_t>(st.st_size);
    readOpenFile(fd, std::min<uint64_t>(r.fileSize, maxBytes), r);
    return r;
}

// Drops the reason: nullopt for an absent file and a failed read alike.
std::optional<CReadResult> readFile(const fs::path& path, uint64_t maxBytes)
{
    CCheckedRead c = readFileChecked(path, maxBytes);
    if (c.status != CCheckedRead::Status::Ok)
        return std::nullopt;
    CReadResult r;
    r.data = std::move(c.data);
    r.fileSize = c.fileSize;
    return r;
}

// Finnish reasons for the errno values this code meets; any other value gets its number and the C
// library's text.
std::string fileErrorReason(int error)
{
    switch (error) {
    case ENOSPC: return "levy täynnä";
    case EDQUOT: return "levytilan kiintiö täynnä";
    case EACCES:
    case EPERM: return "ei oikeuksia";
    case EROFS: return "levy on vain luettavissa";
    case EISDIR: return "hakemisto tiedoston paikalla";
    case ENOTDIR: return "polun osa ei ole hakemisto";
    case ENOENT: return "tiedostoa tai hakemistoa ei ole";
    case EEXIST: return "samanniminen tiedosto on jo olemassa";
    case EIO: return "luku- tai kirjoitusvirhe laitteessa";
    case ENAMETOOLONG: return "nimi on liian pitkä";
    case EMFILE:
    case ENFILE: return "liian monta avointa tiedostoa";
    case EFBIG: return "tiedosto on liian suuri";
    case EBUSY: return "tiedosto on käytössä";
    case EXDEV: return "tiedostoa ei voi siirtää toiselle levylle";
    case EINVAL: return "ei tavallinen tiedosto";
    case ENOTEMPTY: return "hakemisto ei ole tyhjä";
    case ELOOP: return "symbolinen linkki tiedoston paikalla";
    case EMLINK: return "tiedostolla on toinenkin nimi (kova linkki)";
    default: return std::string("järjestelmävirhe ") + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

std::string fileErrorText(int error, const fs::path& path)
{
    return fileErrorReason(error) + " (" + path.string() + ")";
}

namespace {

enum class Flush { None, All, Data };

// Writes data to the file at path opened with flags (and O_WRONLY | O_CREAT | O_CLOEXEC), then
// flushes it as asked.
bool writeToFile(const fs::path& path, int flags, const void* data, size_t size, Flush flush, int* error)
{
    // The step is counted before open(), so a planned fault on Create leaves no file behind.
    if (!fileops::step(Kind::Create))
        return fail(error);
    // Mode 0600 applies only when the file is created; O_TRUNC on an existing file keeps its mode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0)
        return fail(error);
    // close() may change errno, so the write or sync error is kept across it.
    auto closeFail = [&]() {
        const int e = errno;
        ::close(fd);
        errno = e;
        return fail(error);
    };
    // step() may throw CStopped, so the descriptor is closed before the exception travels on.
    try {
        if (!fileops::step(Kind::Write) || !writeAll(fd, static_cast<const uint8_t*>(data), size))
            return closeFail();
        // When durability is off, the Sync step is still counted, so fault positions stay the
        // same, but nothing is flushed.
        if (flush != Flush::None
            && (!fileops::step(Kind::Sync)
                || (fileops::durable() && (flush == Flush::Data ? ::fdatasync(fd) : ::fsync(fd)) != 0)))
            return closeFail();
    } catch (...) {
        ::close(fd);
        throw;
    }
    // A failing close() counts as a failure too, since close can report a late write error.
    if (::close(fd) != 0)
        return fail(error);
    return true;
}

} // namespace

bool writeFileDurable(const fs::path& path, const void* data, size_t size, int* error)
{
    return writeToFile(path, O_TRUNC, data, size, Flush::All, error);
}

bool writeFileUnsynced(const fs::path& path, const void* data, size_t size, int* error)
{
    return writeToFile(path, O_TRUNC, data, size, Flush::None, error);
}

bool renamePath(const fs::path& from, const fs::path& to, int* error)
{
    if (!fileops::step(Kind::Rename) || ::rename(from.c_str(), to.c_str()) != 0)
        return fail(error);
    return true;
}

// RENAME_NOREPLACE makes the existence check and the rename one step. It fails with EEXIST when
// the target already exists.
bool renamePathNoReplace(const fs::path& from, const fs::path& to, int* error)
{
    if (!fileops::step(Kind::Rename))
        return fail(error);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return fail(error);
    // A file system without the flag: the check and the rename are not one step, which is as
    // good as it gets there.
    struct stat st{};
    // lstat is used, so a link at the target counts as taken even if it points nowhere.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return fail(error);
    }
    if (::rename(from.c_str(), to.c_str()) != 0)
        return fail(error);
    return true;
}

bool appendFileDurable(const fs::path& path, const void* data, size_t size, int* error)
{
    // O_NOFOLLOW makes a link at path fail instead of appending where it points. fdatasync flushes
    // the data and the size but may skip other metadata.
    return writeToFile(path, O_APPEND | O_NOFOLLOW, data, size, Flush::Data, error);
}

bool removePath(const fs::path& path, int* error)
{
    // An absent path counts as success and takes no step, so a removal can be repeated.
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? true : fail(error);
    if (!fileops::step(Kind::Remove))
        return fail(error);
    // A folder is removed only when empty. Because of lstat, a link is unlinked, never what it
    // names.
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    // A path that vanished in the meantime also counts as removed.
    if (rc != 0 && errno != ENOENT)
        return fail(error);
    return true;
}

// Works depth first. Children are listed fully before any is removed, so removal never disturbs
// the iteration. Links to folders are removed as links, not entered.
bool removeTree(const fs::path& path, int* error)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? true : fail(error);
    if (S_ISDIR(st.st_mode)) {
        std::error_code ec;
        std::vector<fs::path> children;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            children.push_back(it->path());
        if (ec) {
            // An iteration error reports its std::error_code value, which is an errno on this
            // platform.
            if (error)
                *error = ec.value();
            return false;
        }
        for (const auto& c : children)
            if (!removeTree(c, error))
                return false;
    }
    return removePath(path, error);
}

bool syncFolder(const fs::path& folder, int* error)
{
    if (!fileops::step(Kind::Sync))
        return fail(error);
    if (!fileops::durable())
        return true;
    // An empty folder means the current one, since parent_path() of a bare name is empty.
    const fs::path f = folder.empty() ? fs::path(".") : folder;
    const int dfd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return fail(error);
    const int rc = ::fsync(dfd);
    const int e = errno;
    ::close(dfd);
    // Some file systems cannot sync a folder; that is no failure of ours.
    if (rc != 0 && e != EINVAL && e != EROFS) {
        errno = e;
        return fail(error);
    }
    return true;
}

namespace {

// Runs flush(path) for every path, a few at a time; the counted steps are taken first, on the
// caller's thread, so that a test's injected fault falls at a fixed place.
bool flushAll(const std::vector<fs::path>& paths, bool folders, int* error, fs::path* failed)
{
    // All steps are counted up front, so a fault hits before any flushing starts and failed names
    // the path whose step it was.
    for (const auto& p : paths)
        if (!fileops::step(Kind::Sync)) {
            if (failed)
                *failed = p;
            return fail(error);
        }
    // When durability is off, the steps are counted and nothing is flushed.
    if (!fileops::durable() || paths.empty())
        return true;
    std::atomic<size_t> next{0};
    std::atomic<bool> bad{false};
    int badError = 0;
    fs::path badPath;
    std::mutex m;
    auto work = [&]() {
        // Each worker takes the next index until all are taken or one flush has failed; paths
        // already taken are still finished.
        for (size_t i; (i = next.fetch_add(1)) < paths.size() && !bad.load();) {
            // With O_NOFOLLOW, a link in the list fails to open and counts as a failure.
            const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folders ? O_DIRECTORY : 0));
            int rc = fd < 0 ? -1 : (folders ? ::fsync(fd) : ::fdatasync(fd));
            int e = rc != 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
            // Some file systems cannot sync a folder; that is no failure of ours.
            if (rc != 0 && folders && fd >= 0 && (e == EINVAL || e == EROFS))
                rc = 0;
            if (rc != 0) {
                std::lock_guard<std::mutex> lock(m);
                // Only the first failure is kept, under the lock, to report its errno and path.
                if (!bad.exchange(true)) {
                    badError = e;
                    badPath = paths[i];
                }
            }
        }
    };
    // Uses at most four threads, the caller's included: ten paths give three extra threads, one
    // path gives none.
    const size_t n = std::min<size_t>(4, paths.size());
    std::vector<std::thread> threads;
    for (size_t t = 1; t < n; ++t)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    if (bad) {
        if (failed)
            *failed = badPath;
        errno = badError;
        return fail(error);
    }
    return true;
}

} // namespace

void CDurableSet::addFile(const fs::path& file) { files_.push_back(file); }

// An empty folder stands for the current one. Each folder is kept only once, so many files in one
// folder flush it once.
void CDurableSet::addFolder(const fs::path& folder)
{
    const fs::path f = folder.empty() ? fs::path(".") : folder;
    if (std::find(folders_.begin(), folders_.end(), f) == folders_.end())
        folders_.push_back(f);
}

bool CDurableSet::finish(int* error, fs::path* failed)
{
    // Data first: a folder's names must never be durable before the bytes they name.
    const bool ok = flushAll(files_, false, error, failed) && flushAll(folders_, true, error, failed);
    // Both lists are emptied even on failure, so a second finish() flushes nothing. When the files
    // fail, the folders are not flushed at all.
    files_.clear();
    folders_.clear();
    return ok;
}

// Collects every regular file and folder under root without following links; links and special
// files are not flushed.
bool syncTree(const fs::path& root, int* error, fs::path* failed)
{
    CDurableSet set;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec)
            break;
        if (fs::is_directory(st))
            set.addFolder(it->path());
        else if (fs::is_regular_file(st))
            set.addFile(it->path());
    }
    // An error while walking fails the whole sync before anything is flushed, with root as the
    // failed path.
    if (ec) {
        if (failed)
            *failed = root;
        if (error)
            *error = ec.value();
        return false;
    }
    // root's own entry lives in its parent, so the parent is flushed too. A relative root with no
    // parent gives the current folder.
    set.addFolder(root);
    set.addFolder(root.parent_path());
    return set.finish(error, failed);
}

// Creates missing parents first, from the top down, each with mode 0700; folders that already
// exist keep their mode. A path that exists as a non-folder fails with ENOTDIR.
bool makePrivateFolders(const fs::path& folder, int* error)
{
    struct stat st{};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return fail(error);
    }
    const fs::path parent = folder.parent_path();
    // The check parent != folder stops at the root, whose parent is itself.
    if (!parent.empty() && parent != folder && !makePrivateFolders(parent, error))
        return false;
    if (!fileops::step(Kind::MakeFolder))
        return fail(error);
    // EEXIST here means the folder appeared after the stat(); it is still given mode 0700.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(error);
    ::chmod(folder.c_str(), 0700); // the umask does not widen or narrow it
    return true;
}

// A hidden sibling in the same folder, so a rename into place never crosses file systems:
// "/a/data" gives "/a/.data.kelvo-new".
fs::path siblingWorkFolder(const fs::path& target)
{
    return target.parent_path() / ("." + target.filename().string() + ".kelvo-new");
}

fs::path siblingOldFolder(const fs::path& target)
{
    return target.parent_path() / ("." + target.filename().string() + ".kelvo-old");
}

// Puts built in target's place. It flushes built's folders, moves any existing target aside to the
// old sibling, renames built in, flushes the parent, then removes the old copy. The old sibling is
// cleared first, because rename() onto a non-empty folder fails. errorText names the path where it
// stopped.
bool replaceFolder(const fs::path& built, const fs::path& target, std::string* errorText)
{
    int e = 0;
    auto failWith = [&](const fs::path& p) {
        if (errorText)
            *errorText = fileErrorText(e, p);
        return false;
    };
    std::error_code ec;
    // Only built's direct subfolders are flushed here; for a file entry, built itself is flushed.
    // This loop does not flush file data inside built.
    for (fs::directory_iterator it(built, ec), end; !ec && it != end; it.increment(ec))
        if (!syncFolder(it->is_directory() ? it->path() : built, &e))
            return failWith(it->path());
    if (!syncFolder(built, &e))
        return failWith(built);
    const fs::path old = siblingOldFolder(target);
    if (!removeTree(old, &e))
        return failWith(old);
    struct stat st{};
    // A target that is a file or a dangling link also counts as present and is moved aside.
    const bool hadTarget = ::lstat(target.c_str(), &st) == 0;
    if (hadTarget && !renamePath(target, old, &e))
        return failWith(target);
    if (!renamePath(built, target, &e)) {
        const int keep = e;
        // The result of putting the old folder back is ignored, and the rename error that stopped
        // the swap is the one reported.
        if (hadTarget)
            renamePath(old, target); // put the old one back
        e = keep;
        return failWith(target);
    }
    if (!syncFolder(target.parent_path(), &e))
        return failWith(target.parent_path());
    if (hadTarget && !removeTree(old, &e))
        return failWith(old); // the new folder is in place; only the old copy is left over
    return true;
}

bool writeFileAtomic(const fs::path& path, const void* data, size_t size, std::string* error)
{
    // The temporary file sits in the target's folder, hidden and with a random suffix, so the
    // rename stays on one file system and replaces the old file in one step.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    static std::mt19937_64 rng{std::random_device{}()};
    const fs::path tmp = folder / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000));
    int e = 0;
    auto failed = [&](const fs::path& where) {
        if (error)
            *error = fileErrorText(e, where);
        return false;
    };
    // The temporary file is removed after a failed write or rename, and the error names the target
    // path, not the temporary.
    if (!writeFileDurable(tmp, data, size, &e)) {
        ::unlink(tmp.c_str());
        return failed(path);
    }
    if (!renamePath(tmp, path, &e)) {
        ::unlink(tmp.c_str());
        return failed(path);
    }
    // The folder is flushed so the new name lasts; if this fails, the file is already in place.
    if (!syncFolder(folder, &e))
        return failed(folder);
    return true;
}

bool copyFileAtomic(const fs::path& src, const fs::path& dst, std::string* error)
{
    // There is no size limit, and a link at src is followed.
    CCheckedRead r = readFileChecked(src, UINT64_MAX);
    if (r.status != CCheckedRead::Status::Ok) {
        if (error)
            *error = fileErrorText(r.status == CCheckedRead::Status::Missing ? ENOENT : r.error, src);
        return false;
    }
    return writeFileAtomic(dst, r.data, error);
}

bool removeFile(const fs::path& path)
{
    struct stat st{};
    // Also returns false when nothing is there; a link is removed itself.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false; // nothing removed; a folder in a file's place is never taken away
    return removePath(path);
}

// Follows links, so a link to a regular file counts.
bool fileExists(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Does not follow links, and size is set for every kind found. ENOTDIR means a part of the path is
// a file, so nothing can be there and the result is Missing.
PathKind pathKind(const fs::path& path, uint64_t* size)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
    if (size)
        *size = static_cast<uint64_t>(st.st_size);
    if (S_ISREG(st.st_mode))
        return PathKind::Regular;
    if (S_ISDIR(st.st_mode))
        return PathKind::Directory;
    if (S_ISLNK(st.st_mode))
        return PathKind::Link;
    return PathKind::Other;
}

std::string pathKindText(PathKind kind)
{
    switch (kind) {
    case PathKind::Missing: return "puuttuu";
    case PathKind::Regular: return "tavallinen tiedosto";
    case PathKind::Directory: return "hakemisto tiedoston paikalla";
    case PathKind::Link: return "symbolinen linkki, ei tavallinen tiedosto";
    case PathKind::Other: return "laite tai muu erikoistiedosto, ei tavallinen tiedosto";
    case PathKind::Unknown: break;
    }
    return "tiedoston tyyppiä ei voi selvittää";
}

// Unlike readFileChecked(), a link fails (O_NOFOLLOW gives ELOOP), and a file over maxBytes fails
// with EFBIG instead of being cut short. O_NONBLOCK keeps open() from waiting on a FIFO before
// fstat() rejects it.
CCheckedRead readRegularFile(const fs::path& path, uint64_t maxBytes)
{
    CCheckedRead r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The path is absent, so the status stays untouched.
        if (errno == ENOENT)
            return r;
        r.status = CCheckedRead::Status::Failed;
        r.error = errno;
        return r;
    }
    r.status = CCheckedRead::Status::Failed;
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        r.error = errno;
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return r;
    }
    r.fileSize = static_cast<uint64_t>(st.st_size);
    if (r.fileSize > maxBytes) {
        r.error = EFBIG;
        ::close(fd);
        return r;
    }
    readOpenFile(fd, r.fileSize, r);
    return r;
}

namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5ull;

constexpr uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Reads little-endian regardless of the host's byte order.
uint64_t le64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

uint64_t le32(const uint8_t* p)
{
    return uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24;
}

uint64_t xxRound(uint64_t acc, uint64_t input) { return rotl(acc + input * kP2, 31) * kP1; }

uint64_t xxMerge(uint64_t acc, uint64_t v) { return (acc ^ xxRound(0, v)) * kP1 + kP4; }

} // namespace

// Input of 32 bytes or more runs four lanes over 32-byte stripes and then merges them; shorter
// input starts from kP5. The size is mixed in, the rest is taken 8, then 4, then 1 byte at a time,
// and a final shift-and-multiply round spreads every bit. For example, 45 bytes give one stripe,
// one 8-byte word, one 4-byte word and one single byte.
uint64_t fingerprint(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    const uint8_t* const end = data + size;
    uint64_t h;
    if (size >= 32) {
        uint64_t v1 = kP1 + kP2, v2 = kP2, v3 = 0, v4 = 0 - kP1;
        for (; end - p >= 32; p += 32) {
            v1 = xxRound(v1, le64(p));
            v2 = xxRound(v2, le64(p + 8));
            v3 = xxRound(v3, le64(p + 16));
            v4 = xxRound(v4, le64(p + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = xxMerge(xxMerge(xxMerge(xxMerge(h, v1), v2), v3), v4);
    } else {
        h = kP5;
    }
    h += size;
    for (; end - p >= 8; p += 8)
        h = rotl(h ^ xxRound(0, le64(p)), 27) * kP1 + kP4;
    if (end - p >= 4) {
        h = rotl(h ^ (le32(p) * kP1), 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p)
        h = rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

// A byte-at-a-time hash that xors in each byte and then multiplies; empty input returns the start
// value.
uint64_t fingerprintV1(const uint8_t* data, size_t size)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// The text ends at the first zero byte or at width, whichever comes first, so a full field without
// a zero is read whole.
std::string fieldText(const uint8_t* field, size_t width)
{
    size_t n = 0;
    while (n < width && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

// Keeps room for one zero: width 4 with "abcdef" stores "abc" and a zero, and every byte after the
// text is zeroed. Width 0 writes nothing.
void setFieldText(uint8_t* field, size_t width, std::string_view text)
{
    if (width == 0)
        return;
    const size_t n = std::min(text.size(), width - 1);
    std::copy_n(text.begin(), n, field);
    std::memset(field + n, 0, width - n);
}

// Strips ASCII white space at both ends, and an all-blank text gives an empty view. The result
// views s, which must outlive it.
std::string_view trimView(std::string_view s)
{
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

} // namespace kelvo
