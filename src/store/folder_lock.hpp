#pragma once
// The data folder's lock, shared by the program and kelvo-cli: only one of them writes a data
// folder at a time. The lock is a kernel lock on the file .kelvo.lock (released by the system
// when the holder dies, so a crash leaves no stale lock on this machine); the file also names the
// holder (process, machine, user, time), so that a lock another machine left behind can be shown
// and, when the user says so, taken over.
#include <filesystem>
#include <string>

namespace kelvo {

inline constexpr const char* kLockFile = ".kelvo.lock";

struct CLockOwner {
    long pid = 0;
    std::string host;
    std::string user;
    std::string since; // local time "D.M.YYYY klo H.MM"
};

class CFolderLock {
public:
    enum class Result {
        Locked,      // ours now
        InUse,       // a live holder (another Kelvo or kelvo-cli) has it
        OtherHost,   // the file names a holder on another machine; takeOver() or release()
        NotWritable, // the folder cannot be written at all (nothing to protect)
        Failed       // the lock file could not be made; error() says why
    };

    CFolderLock() = default;
    ~CFolderLock() { release(); }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    Result acquire(const std::filesystem::path& folder);
    // After OtherHost: the lock becomes ours.
    bool takeOver();
    void release();
    bool held() const { return held_; }

    const CLockOwner& owner() const { return owner_; } // the other holder (InUse, OtherHost)
    int error() const { return error_; }

    // The Finnish texts the program and kelvo-cli show.
    static std::string inUseMessage(const std::filesystem::path& folder, const CLockOwner& o);
    static std::string otherHostQuestion(const std::filesystem::path& folder, const CLockOwner& o);
    static std::string failedMessage(const std::filesystem::path& folder, int error);

private:
    bool writeOwner();

    int fd_ = -1;
    bool held_ = false;
    CLockOwner owner_;
    int error_ = 0;
};

} // namespace kelvo
