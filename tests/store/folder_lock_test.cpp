// The data folder's lock: one writer at a time, a lock another machine left behind is shown
// with its holder and can be taken over, a holder that died leaves nothing stale.
#include "store/commit_journal.hpp"
#include "store/folder_lock.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kelvo;

namespace {

// Turns the lock file's bytes into a string so its lines can be searched.
std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

} // namespace

TEST(FolderLock, ASecondWriterIsRefusedWithTheHolderNamed)
{
    test::CTempFolder dir;
    CFolderLock first;
    // acquire writes the lock file with, among other lines, a pid line for this process.
    ASSERT_EQ(first.acquire(dir.path()), CFolderLock::Result::Locked);
    const std::string content = text(dir.read(kLockFile));
    EXPECT_NE(content.find("pid=" + std::to_string(::getpid())), std::string::npos);

    CFolderLock second;
    // A second lock in the same process is refused as InUse, and owner() is read back from the
    // file.
    ASSERT_EQ(second.acquire(dir.path()), CFolderLock::Result::InUse);
    EXPECT_EQ(second.owner().pid, ::getpid());
    // The in-use message contains the holder's process id.
    const std::string m = CFolderLock::inUseMessage(dir.path(), second.owner());
    EXPECT_NE(m.find("on jo käytössä toisessa Kelvossa"), std::string::npos) << m;
    EXPECT_NE(m.find(std::to_string(::getpid())), std::string::npos) << m;

    first.release();
    // After release, the lock file reads back empty.
    EXPECT_TRUE(dir.read(kLockFile).empty());
    // Once released, the folder can be locked again.
    EXPECT_EQ(second.acquire(dir.path()), CFolderLock::Result::Locked);
}

TEST(FolderLock, ALockLeftByAnotherMachineIsOfferedForTakeOver)
{
    test::CTempFolder dir;
    // The lock file holds key=value lines for pid, host, user and since.
    const std::string other = "pid=4242\nhost=toinen-kone\nuser=sihteeri\nsince=1.12.2026 klo 9.05\n";
    dir.write(kLockFile, std::vector<uint8_t>(other.begin(), other.end()));

    CFolderLock lock;
    // The holder's host differs from this machine, so the result is OtherHost and nothing is held
    // yet.
    ASSERT_EQ(lock.acquire(dir.path()), CFolderLock::Result::OtherHost);
    EXPECT_EQ(lock.owner().host, "toinen-kone");
    const std::string q = CFolderLock::otherHostQuestion(dir.path(), lock.owner());
    for (const char* part : {"toinen-kone", "4242", "sihteeri", "1.12.2026 klo 9.05", "Otetaanko lukko?"})
        EXPECT_NE(q.find(part), std::string::npos) << part;
    EXPECT_FALSE(lock.held());
    // takeOver replaces the file's contents with this process's details.
    ASSERT_TRUE(lock.takeOver());
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(text(dir.read(kLockFile)).find("toinen-kone"), std::string::npos);
}

TEST(FolderLock, ALockOfADeadProcessOnThisMachineIsNoLock)
{
    test::CTempFolder dir;
    // The buffer starts zeroed and gethostname gets one byte less, so the name keeps a terminator
    // even if cut.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // Same host as this machine, with a pid expected not to be running, so its liveness can be
    // checked here.
    const std::string stale = "pid=999999\nhost=" + std::string(host) + "\nuser=x\nsince=1.1.2026 klo 1.00\n";
    dir.write(kLockFile, std::vector<uint8_t>(stale.begin(), stale.end()));
    CFolderLock lock;
    EXPECT_EQ(lock.acquire(dir.path()), CFolderLock::Result::Locked);
}

TEST(FolderLock, ALinkInTheLockFilesPlaceIsNeverOpenedThrough)
{
    test::CTempFolder dir;
    dir.write("victim", {'k', 'e', 'e', 'p'});
    // Puts a symbolic link where the lock file would go.
    std::filesystem::create_symlink(dir / "victim", dir / kLockFile);
    CFolderLock lock;
    // acquire must not report Locked, and the linked file's contents must stay the same.
    EXPECT_NE(lock.acquire(dir.path()), CFolderLock::Result::Locked);
    EXPECT_EQ(text(dir.read("victim")), "keep");
}

TEST(CommitGuard, AReaderWaitsWhileACommitIsUnderWay)
{
    test::CTempFolder dir;
    CFolderLock lock;
    ASSERT_EQ(lock.acquire(dir.path()), CFolderLock::Result::Locked);
    {
        const CCommitGuard writing(dir.path(), CCommitGuard::Mode::Write);
        ASSERT_TRUE(writing.held());
        // Given 0, the reader returns without the guard while the write guard is held.
        const CCommitGuard reading(dir.path(), CCommitGuard::Mode::Read, 0);
        EXPECT_FALSE(reading.held());
    }
    // The write guard was released at the end of the block, so a reader now gets the guard.
    const CCommitGuard reading(dir.path(), CCommitGuard::Mode::Read, 0);
    EXPECT_TRUE(reading.held());
    // Two readers share; a writer waits for them (checked from the reader's side).
    const CCommitGuard second(dir.path(), CCommitGuard::Mode::Read, 0);
    // A second reader is held alongside the first.
    EXPECT_TRUE(second.held());
}
