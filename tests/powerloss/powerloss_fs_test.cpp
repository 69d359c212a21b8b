// The power-loss file system keeps exactly what was made durable. Skipped where FUSE cannot mount.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes a file through the mount; `sync` fsyncs it before closing.
bool writeFile(const fs::path& p, const std::string& text, bool sync)
{
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (sync)
        ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

bool syncFolder(const fs::path& p)
{
    int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

class PowerLossFs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no usable /dev/fuse";
        char tmpl[] = "/tmp/powerloss-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        backing_ = root_ / "backing";
        mount_ = root_ / "mnt";
        fs::create_directories(backing_);
        fs::create_directories(mount_);
    }

    void TearDown() override
    {
        unmount();
        if (!root_.empty())
            fs::remove_all(root_);
    }

    // Mounts with the given -o options; false (and the test skips) where mounting is refused.
    bool mount(const std::string& options = "")
    {
        std::vector<std::string> args = {POWERLOSS_FS, backing_.string(), mount_.string()};
        if (!options.empty()) {
            args.push_back("-o");
            args.push_back(options);
        }
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, POWERLOSS_FS, nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        struct stat parent{};
        ::stat(root_.c_str(), &parent);
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < std::chrono::seconds(30);) {
            struct stat st{};
            if (::stat(mount_.c_str(), &st) == 0 && st.st_dev != parent.st_dev)
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Unmounts and waits for the file system to have written the backing folder.
    void unmount()
    {
        if (pid_ <= 0)
            return;
        std::string cmd = "fusermount3 -u -z '" + mount_.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
            ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    void cut() { std::ofstream(mount_ / ".powerloss") << "cut"; }

    fs::path root_, backing_, mount_;
    pid_t pid_ = 0;
};

#define MOUNT_OR_SKIP(options)                                   \
    do {                                                         \
        if (!mount(options))                                     \
            GTEST_SKIP() << "mounting the FUSE file system failed"; \
    } while (0)

TEST_F(PowerLossFs, ACutKeepsOnlyWhatWasSynced)
{
    writeFile(backing_ / "old.txt", "old", false);
    struct Case {
        const char* variant;
        const char* renamed;  // what the unsynced rename's target holds after the cut ("" = absent)
    };
    for (const Case& c : {Case{"variant=0", ""}, Case{"variant=1", "pending"}}) {
        SCOPED_TRACE(c.variant);
        MOUNT_OR_SKIP(c.variant);
        ASSERT_TRUE(writeFile(mount_ / "kept", "K", true));
        ASSERT_TRUE(writeFile(mount_ / "nameless", "N", true));
        ASSERT_TRUE(syncFolder(mount_));
        ASSERT_TRUE(writeFile(mount_ / "kept", "changed", false));    // data not synced
        ASSERT_TRUE(writeFile(mount_ / "tmp", "pending", true));       // data synced, name not
        ::rename((mount_ / "tmp").c_str(), (mount_ / "renamed").c_str());
        ASSERT_TRUE(writeFile(mount_ / "unsynced", "U", false));
        EXPECT_EQ(readFile(mount_ / "kept"), "changed");  // readers see every change at once
        cut();
        unmount();

        EXPECT_EQ(readFile(backing_ / "old.txt"), "old");
        EXPECT_EQ(readFile(backing_ / "kept"), "K");
        EXPECT_EQ(readFile(backing_ / "nameless"), "N");
        EXPECT_FALSE(fs::exists(backing_ / "tmp") && fs::exists(backing_ / "renamed"));
        EXPECT_EQ(fs::exists(backing_ / "renamed") ? readFile(backing_ / "renamed") : "", c.renamed);
        // variant 1 keeps the unsynced name, but never the unsynced data
        EXPECT_EQ(fs::exists(backing_ / "unsynced"), std::string(c.variant) == "variant=1");
        if (fs::exists(backing_ / "unsynced")) {
            EXPECT_EQ(fs::file_size(backing_ / "unsynced"), 0u);
        }
        fs::remove(backing_ / "unsynced");
        fs::remove(backing_ / "renamed");
        fs::remove(backing_ / "tmp");
    }
}

TEST_F(PowerLossFs, CutsAfterTheNthCallAndACleanUnmountKeepsEverything)
{
    MOUNT_OR_SKIP("cut_after=3,nokill");
    EXPECT_FALSE(writeFile(mount_ / "a", "A", true));  // create, write, fsync: the third call cuts
    EXPECT_FALSE(writeFile(mount_ / "b", "B", true));
    unmount();
    EXPECT_FALSE(fs::exists(backing_ / "a"));  // its name was never synced
    EXPECT_FALSE(fs::exists(backing_ / "b"));

    MOUNT_OR_SKIP("");
    ASSERT_TRUE(writeFile(mount_ / "c", "C", false));
    fs::create_directory(mount_ / "d");
    ASSERT_TRUE(writeFile(mount_ / "d" / "e", "E", false));
    EXPECT_EQ(readFile(mount_ / ".powerloss"), "calls=5\ncut=0\n");
    unmount();
    EXPECT_EQ(readFile(backing_ / "c"), "C");
    EXPECT_EQ(readFile(backing_ / "d" / "e"), "E");
}

TEST_F(PowerLossFs, AnIgnoredFolderSyncLosesTheName)
{
    MOUNT_OR_SKIP("ignore_fsync=dir");
    ASSERT_TRUE(writeFile(mount_ / "f", "F", true));
    ASSERT_TRUE(syncFolder(mount_));
    cut();
    unmount();
    EXPECT_FALSE(fs::exists(backing_ / "f"));
}

TEST_F(PowerLossFs, ARenameBetweenFoldersIsKeptOrUndoneWholeUnlessSplitIsAsked)
{
    // Over many random prefixes: with whole renames the file is always under exactly one name;
    // split_renames (a file system without a journal) must also give the half that loses it.
    fs::create_directories(backing_ / "a");
    fs::create_directories(backing_ / "b");
    writeFile(backing_ / "a" / "x", "X", false);
    for (const char* split : {"", ",split_renames"}) {
        SCOPED_TRACE(*split ? "split" : "whole");
        bool lost = false;
        for (int seed = 1; seed <= 40; ++seed) {
            MOUNT_OR_SKIP("variant=2,seed=" + std::to_string(seed) + split);
            // other unsynced changes in both folders, so that the prefixes vary
            ASSERT_TRUE(writeFile(mount_ / "a" / "p", "P", true));
            ASSERT_EQ(::rename((mount_ / "a" / "x").c_str(), (mount_ / "b" / "x").c_str()), 0);
            ASSERT_TRUE(writeFile(mount_ / "b" / "q", "Q", true));
            cut();
            unmount();
            const int names = fs::exists(backing_ / "a" / "x") + fs::exists(backing_ / "b" / "x");
            if (!*split) {
                EXPECT_EQ(names, 1) << "seed " << seed;
            }
            lost = lost || names == 0;
            // back to the start for the next seed
            if (fs::exists(backing_ / "b" / "x"))
                fs::rename(backing_ / "b" / "x", backing_ / "a" / "x");
            if (!fs::exists(backing_ / "a" / "x"))
                writeFile(backing_ / "a" / "x", "X", false);
            fs::remove(backing_ / "a" / "p");
            fs::remove(backing_ / "b" / "q");
        }
        EXPECT_EQ(lost, *split != '\0');
    }
}

}  // namespace
