// kelvo-cli takes the program's lock for every command that may write and refuses, with the
// program's message, while another holds the folder; info and dump neither lock nor write.
#include "cli/cli_runner.hpp"
#include "store/folder_lock.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace kelvo;
namespace fs = std::filesystem;

using kelvo::test::CliRun;

namespace {

// The wrapper fixes today, so only the folder and the arguments vary.
CliRun runCli(const fs::path& dir, std::vector<std::string> args)
{
    return kelvo::test::runCliOn(dir, "2026-12-12", std::move(args));
}

} // namespace

TEST(CliLock, WritingCommandsWaitForNobodyAndReadingOnesNeedNoLock)
{
    test::CTempFolder dir;
    // resave on an empty folder writes a main file, and it is kept to compare against later.
    ASSERT_EQ(runCli(dir.path(), {"resave"}).status, 0);
    const auto saved = dir.read("tdat9.bin");

    CFolderLock program;
    // This lock is taken the way the program takes it. While it is held, each writing command must
    // exit with status 3 and the program's message, leaving the main file unchanged.
    ASSERT_EQ(program.acquire(dir.path()), CFolderLock::Result::Locked);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"resave"}, {"person", "add", "--fname", "Pekka", "--lname", "Lahde"}}) {
        const CliRun r = runCli(dir.path(), args);
        EXPECT_EQ(r.status, 3) << args[0];
        EXPECT_NE(r.err.find("on jo käytössä toisessa Kelvossa"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.read("tdat9.bin"), saved);
    // info and dump still succeed while the lock is held.
    EXPECT_EQ(runCli(dir.path(), {"info"}).status, 0);
    EXPECT_EQ(runCli(dir.path(), {"dump"}).status, 0);

    program.release();
    // Once the lock is released, the same person add succeeds.
    EXPECT_EQ(runCli(dir.path(), {"person", "add", "--fname", "Pekka", "--lname", "Lahde"}).status, 0);
}

TEST(CliLock, InfoAndDumpWriteNothing)
{
    test::CTempFolder dir;
    ASSERT_EQ(runCli(dir.path(), {"resave"}).status, 0);
    // A remark file that opening would compact, and a committed save not yet finished.
    test::CBytes rem(48 * 3);
    // Two remark records after an empty first one. The byte at 44 and the word at 46 are set the
    // same way in both.
    rem.str(48, "A").u8(48 + 44, 11).u16(48 + 46, 100).str(96, "B").u8(96 + 44, 11).u16(96 + 46, 100);
    dir.write("remark9.dat", rem.v);
    dir.write("tcard.dat.kelvo-new", std::vector<uint8_t>(1728, 1));
    const std::string journal = "KELVO-COMMIT 1\nW tcard.dat\nEND 1\n";
    dir.write(".kelvo-commit", std::vector<uint8_t>(journal.begin(), journal.end()));
    // Every file is snapshotted by name. Had info or dump compacted the remark file or finished
    // the journaled save, the maps would differ.
    std::map<std::string, std::vector<uint8_t>> before;
    for (const auto& e : fs::directory_iterator(dir.path()))
        before[e.path().filename().string()] = dir.read(e.path().filename().string());

    EXPECT_EQ(runCli(dir.path(), {"info"}).status, 0);
    EXPECT_EQ(runCli(dir.path(), {"dump"}).status, 0);
    std::map<std::string, std::vector<uint8_t>> after;
    for (const auto& e : fs::directory_iterator(dir.path()))
        after[e.path().filename().string()] = dir.read(e.path().filename().string());
    EXPECT_EQ(after, before);
}
