// kelvo-cli first-start: a new congregation, an existing folder checked and copied, both only into
// a data folder that holds no data set.
#include "cli/cli_runner.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>

using kelvo::test::CliRun;
using kelvo::test::CTempFolder;
using kelvo::test::runCli;
using kelvo::test::runCliOn;
namespace fs = std::filesystem;

TEST(FirstStartCli, NewCongregationIsSavedOnceAndOnlyIntoAnEmptyFolder)
{
    CTempFolder dir;
    // One group is made for each --overseer. The save happens inside the command, so modified is
    // false afterwards.
    const CliRun made = runCliOn(dir.path(), "2026-03-14",
                                 {"first-start", "new", "--name", "Järvelä", "--email", "sihteeri@esimerkki.fi",
                                  "--overseer", "Matti Mäkelä", "--overseer", "Pekka Aho"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.json()["groups"], 2);
    EXPECT_FALSE(made.json()["modified"].get<bool>());
    EXPECT_TRUE(dir.exists("tdat9.bin"));

    // A second run in the same folder is refused, status 2, because a data set now exists.
    const CliRun again = runCliOn(dir.path(), "2026-03-14", {"first-start", "new", "--name", "Toinen"});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("already holds a data set"), std::string::npos);

    // Refusals name the fault and write nothing.
    CTempFolder empty;
    // Each refusal needs status 1 and its message, and the empty folder must still have no main
    // file afterwards. The blank overseer is reported as group 1's.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {{{"--name", ""}, "Anna seurakunnan nimi"},
                   {{"--name", "Pikkula", "--email", "ei-osoite"}, "ei kelpaa"},
                   {{"--name", "Pikkula", "--overseer", " "}, "ryhmän 1 valvojan"}};
    for (const auto& r : refused) {
        std::vector<std::string> args = {"first-start", "new"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const CliRun run = runCliOn(empty.path(), "2026-03-14", args);
        EXPECT_EQ(run.status, 1) << r.says;
        EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
        EXPECT_FALSE(empty.exists("tdat9.bin"));
    }
}

TEST(FirstStartCli, AnExistingFolderIsCheckedThenCopied)
{
    CTempFolder dir;
    const std::string other = (dir.path() / "toinen").string();
    // The source is a 25-person demo set in a subfolder. The target data folder is created empty.
    ASSERT_EQ(runCli({"--today", "2026-03-14", "demo", other, "--persons", "25"}).status, 0);
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);

    // check only reports on the source, here its 25 persons.
    const CliRun ok = runCliOn(data, "2026-03-14", {"first-start", "check", other});
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.json()["persons"], 25);

    const fs::path notData = dir.path() / "kuvat";
    fs::create_directories(notData);
    std::ofstream(notData / "loma.jpg") << "x";
    // A folder holding only a picture is not a data folder. The problem is given in the JSON
    // output with status 2.
    const CliRun no = runCliOn(data, "2026-03-14", {"first-start", "check", notData.string()});
    EXPECT_EQ(no.status, 2);
    EXPECT_NE(no.json()["problem"].get<std::string>().find("ei ole Kelvon tietokansio"), std::string::npos);

    const CliRun copied = runCliOn(data, "2026-03-14", {"first-start", "copy", other});
    ASSERT_EQ(copied.status, 0) << copied.err;
    int persons = 0;
    const auto info = copied.json();
    // copy prints counts per category, and together they must come to all 25 persons.
    for (const auto& n : info["counts"])
        persons += n.get<int>();
    EXPECT_EQ(persons, 25) << copied.out;
    // After the copy the target holds a data set, so a second copy is refused.
    EXPECT_EQ(runCliOn(data, "2026-03-14", {"first-start", "copy", other}).status, 2); // not over a data set
}
