// The file layer: missing versus unreadable, the Finnish reasons, owner-only folders, the
// counted operations that fault injection relies on, and the folder swap.
#include "base/file_io.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvo;
namespace fs = std::filesystem;

TEST(FileIo, ACheckedReadTellsMissingFromFailed)
{
    test::CTempFolder dir;
    dir.write("a.dat", {1, 2, 3});
    // A directory with a file's name, and a link to a file that does not exist.
    fs::create_directory(dir / "folder.dat");
    fs::create_symlink(dir / "gone.dat", dir / "dangling.dat");

    // The size limit caps the data at 2 bytes, while fileSize still reports the whole 3-byte file.
    const CCheckedRead ok = readFileChecked(dir / "a.dat", 2);
    EXPECT_EQ(ok.status, CCheckedRead::Status::Ok);
    EXPECT_EQ(ok.data, (Bytes{1, 2}));
    EXPECT_EQ(ok.fileSize, 3u);

    EXPECT_EQ(readFileChecked(dir / "none.dat").status, CCheckedRead::Status::Missing);
    const CCheckedRead d = readFileChecked(dir / "folder.dat");
    EXPECT_EQ(d.status, CCheckedRead::Status::Failed);
    EXPECT_EQ(d.error, EISDIR);
    // A dangling link counts as Failed, not Missing.
    EXPECT_EQ(readFileChecked(dir / "dangling.dat").status, CCheckedRead::Status::Failed);
    EXPECT_FALSE(readFile(dir / "folder.dat"));

    // Root ignores file permissions, so the refused case can only be seen as another user.
    if (::geteuid() != 0) {
        dir.write("locked.dat", {1});
        fs::permissions(dir / "locked.dat", fs::perms::none);
        const CCheckedRead l = readFileChecked(dir / "locked.dat");
        EXPECT_EQ(l.status, CCheckedRead::Status::Failed);
        EXPECT_EQ(l.error, EACCES);
    } else {
        std::fprintf(stderr, "[ note ] the refused-file case is skipped: the tests run as root\n");
    }
}

TEST(FileIo, ReasonsAreFinnishAndNameThePath)
{
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "levy täynnä"}, {EACCES, "ei oikeuksia"}, {EPERM, "ei oikeuksia"},
        {EISDIR, "hakemisto tiedoston paikalla"}, {EROFS, "levy on vain luettavissa"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(fileErrorReason(error), text);
    // The path is added in parentheses after the reason.
    EXPECT_EQ(fileErrorText(ENOSPC, "/data/tdat9.bin"), "levy täynnä (/data/tdat9.bin)");
}

TEST(FileIo, FoldersAreMadeOwnerOnly)
{
    test::CTempFolder dir;
    // With a zero umask the permissions seen come from makePrivateFolders alone; the old mask is
    // put back at once.
    const mode_t old = ::umask(0);
    const bool made = makePrivateFolders(dir / "a" / "b");
    ::umask(old);
    ASSERT_TRUE(made);
    // The intermediate folder is made owner-only too, not only the last one.
    EXPECT_EQ(fs::status(dir / "a").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);
    dir.write("file", {1});
    int error = 0;
    // A file in the way fails the call and reports ENOTDIR through the out parameter.
    EXPECT_FALSE(makePrivateFolders(dir / "file", &error));
    EXPECT_EQ(error, ENOTDIR);
}

TEST(FileIo, TheChosenOperationFailsOrStops)
{
    test::CTempFolder dir;
    // A clean write counts its operations, giving the number of steps to fail one by one below.
    fileops::resetCount();
    ASSERT_TRUE(writeFileAtomic(dir / "x.dat", Bytes{1}));
    const int steps = fileops::count();
    EXPECT_GE(steps, 5); // create, write, fsync, rename, folder sync

    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(n);
        fileops::failAt(n, ENOSPC);
        std::string error;
        const bool ok = writeFileAtomic(dir / "x.dat", Bytes{2, 2}, &error);
        fileops::clearFault();
        // A fault need not make the write fail, so the reason text is checked only when it does.
        if (!ok) {
            EXPECT_NE(error.find("levy täynnä"), std::string::npos) << error;
        }
        // Either the old or the new file, never a part of one.
        const auto now = dir.read("x.dat");
        EXPECT_TRUE(now == (Bytes{1}) || now == (Bytes{2, 2}));
        // Each round starts again from the one-byte content.
        ASSERT_TRUE(writeFileAtomic(dir / "x.dat", Bytes{1}));
    }
    // An error of 0 makes the chosen operation throw CStopped instead of failing, and the file
    // keeps its old content.
    fileops::failAt(1, 0);
    EXPECT_THROW(writeFileAtomic(dir / "x.dat", Bytes{3}), fileops::CStopped);
    fileops::clearFault();
    EXPECT_EQ(dir.read("x.dat"), (Bytes{1}));
}

TEST(FileIo, AFolderIsReplacedWholeOrNotAtAll)
{
    test::CTempFolder dir;
    fs::create_directory(dir / "Kv9_3");
    dir.write("Kv9_3/old.dat", {1});
    auto build = [&] {
        const fs::path work = siblingWorkFolder(dir / "Kv9_3");
        // A work folder left from an earlier round is cleared before new.dat is written into it.
        removeTree(work);
        makePrivateFolders(work);
        writeFileDurable(work / "new.dat", "\2", 1);
        return work;
    };
    // A clean replace counts its operations, and it leaves no old-side folder behind.
    fileops::resetCount();
    ASSERT_TRUE(replaceFolder(build(), dir / "Kv9_3"));
    const int steps = fileops::count();
    EXPECT_TRUE(dir.exists("Kv9_3/new.dat"));
    EXPECT_FALSE(dir.exists("Kv9_3/old.dat"));
    EXPECT_FALSE(fs::exists(siblingOldFolder(dir / "Kv9_3")));

    // Each step is failed with EIO in turn. The folder must then hold only the old file or only
    // the new one; a true result means the new one, and a false one must give the EIO reason text.
    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(n);
        fs::remove_all(dir / "Kv9_3");
        fs::create_directory(dir / "Kv9_3");
        dir.write("Kv9_3/old.dat", {1});
        const fs::path work = build();
        fileops::failAt(n, EIO);
        std::string error;
        const bool ok = replaceFolder(work, dir / "Kv9_3", &error);
        fileops::clearFault();
        const bool isNew = dir.exists("Kv9_3/new.dat") && !dir.exists("Kv9_3/old.dat");
        const bool isOld = dir.exists("Kv9_3/old.dat") && !dir.exists("Kv9_3/new.dat");
        EXPECT_TRUE(isNew || isOld);
        if (ok)
            EXPECT_TRUE(isNew);
        else
            EXPECT_NE(error.find("luku- tai kirjoitusvirhe"), std::string::npos) << error;
    }
}
