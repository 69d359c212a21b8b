/*
 * Takes the data folder's lock in three steps: open .kelvo.lock without following a link, refuse
 * anything that is not a plain file with a single name, then take a non-blocking exclusive flock.
 * The file's key=value lines name the holder. They are read when the lock is busy or has just been
 * taken, and writeOwner rewrites them once the lock is ours. An OtherHost result leaves the
 * descriptor and the kernel lock open but not held, so the caller follows it with takeOver() or
 * release().
 */
#include "store/folder_lock.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "store/store_strings.hpp"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

std::string hostName()
{
    char buf[256] = {};
    // The buffer starts zeroed and one byte is held back, so the name stays terminated even when
    // the system cuts it short.
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return "?";
    return buf;
}

std::string userName()
{
    // The account database is asked first, the USER variable only when it has no entry, and "?" is
    // used when both fail.
    if (const passwd* pw = ::getpwuid(::getuid()))
        return pw->pw_name;
    const char* u = std::getenv("USER");
    return u ? u : "?";
}

std::string nowText()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d klo %d.%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                  tm.tm_min);
    return buf;
}

CLockOwner parseOwner(const std::string& text)
{
    CLockOwner o;
    size_t pos = 0;
    // Each line is split at its first '=', so a value may itself hold '='. Lines without '=' and
    // unknown keys are skipped, the last line needs no newline, and a pid that is no number reads
    // as 0. Example: "pid=42\nhost=a" gives pid 42 and host "a".
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "pid")
            o.pid = std::strtol(value.c_str(), nullptr, 10);
        else if (key == "host")
            o.host = value;
        else if (key == "user")
            o.user = value;
        else if (key == "since")
            o.since = value;
    }
    return o;
}

std::string readAll(int fd)
{
    std::string out;
    char buf[512];
    off_t off = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, off);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
        off += n;
        // Reading stops once more than 8192 bytes are gathered, so a large file cannot grow the
        // owner text without bound.
        if (out.size() > 8192)
            break;
    }
    return out;
}

} // namespace

CFolderLock::Result CFolderLock::acquire(const std::filesystem::path& folder)
{
    // Any earlier lock of this object goes first, and owner and error are reset so that they
    // describe only this attempt.
    release();
    owner_ = {};
    error_ = 0;
    const std::filesystem::path path = folder / kLockFile;
    // Never through a link: opening with O_CREAT would create or empty whatever it points to.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = errno;
        // A refused open counts as NotWritable only when the folder itself cannot be written;
        // otherwise it is Failed.
        if (error_ == EACCES || error_ == EROFS || error_ == EPERM)
            return ::access(folder.c_str(), W_OK) != 0 ? Result::NotWritable : Result::Failed;
        return Result::Failed;
    }
    // A lock file with a second name (a hard link) would have that other file emptied and
    // written over at every run: it is refused, not used.
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        error_ = ::fstat(fd_, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? EMLINK : EINVAL);
        ::close(fd_);
        fd_ = -1;
        return Result::Failed;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno;
        // The busy file is read without holding the lock, so the caller can name the live holder.
        owner_ = parseOwner(readAll(fd_));
        ::close(fd_);
        fd_ = -1;
        return error_ == EWOULDBLOCK ? Result::InUse : Result::Failed;
    }
    const CLockOwner previous = parseOwner(readAll(fd_));
    // A holder on this machine that is gone (its kernel lock went with it) left a stale name;
    // a holder on another machine may still be running where our kernel lock cannot see it.
    if (!previous.host.empty() && previous.host != hostName()) {
        owner_ = previous;
        return Result::OtherHost;
    }
    if (!writeOwner()) {
        release();
        return Result::Failed;
    }
    held_ = true;
    return Result::Locked;
}

bool CFolderLock::takeOver()
{
    if (fd_ < 0)
        return false;
    if (!writeOwner())
        return false;
    held_ = true;
    return true;
}

bool CFolderLock::writeOwner()
{
    const std::string text = "pid=" + std::to_string(::getpid()) + "\nhost=" + hostName() + "\nuser=" + userName()
        + "\nsince=" + nowText() + "\n";
    // Truncating first leaves no tail of a longer earlier text. A short write counts as a failure;
    // the fsync result is not checked.
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        error_ = errno;
        return false;
    }
    ::fsync(fd_);
    return true;
}

void CFolderLock::release()
{
    if (fd_ < 0)
        return;
    // Only a lock this object held is emptied, so after OtherHost the other machine's entry stays
    // in the file.
    if (held_) {
        // An empty file names nobody, so no other machine takes it for a lock left behind.
        if (::ftruncate(fd_, 0) == 0)
            ::fsync(fd_);
    }
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    held_ = false;
}

std::string CFolderLock::inUseMessage(const std::filesystem::path& folder, const CLockOwner& o)
{
    return formatText(txt::kFolderInUse, {folder.string(), o.pid ? std::to_string(o.pid) : std::string("?"),
                                          o.host.empty() ? std::string("?") : o.host,
                                          o.since.empty() ? std::string("?") : o.since});
}

std::string CFolderLock::otherHostQuestion(const std::filesystem::path& folder, const CLockOwner& o)
{
    // The host is shown as it stands, because OtherHost arises only when the host is not empty;
    // fields missing elsewhere show as "?".
    return formatText(txt::kFolderLockedElsewhere,
                      {folder.string(), o.host, o.pid ? std::to_string(o.pid) : std::string("?"),
                       o.user.empty() ? std::string("?") : o.user, o.since.empty() ? std::string("?") : o.since});
}

std::string CFolderLock::failedMessage(const std::filesystem::path& folder, int error)
{
    return formatText(txt::kFolderLockFailed, {folder.string(), fileErrorText(error, folder / kLockFile)});
}

} // namespace kelvo
