/*
 * Runs the command line in-process for info, usage errors, a password-protected set, demo
 * generation with dump and resave, and option checks on report and list. Each test works in a
 * fresh temporary folder. Commands that need data first build a set with demo, then pass --data
 * and --today on every call so results do not follow the clock. In these tests status 0 means
 * success and 1 a malformed command line or value. Status 2 means the data refuses: a missing
 * folder, a wrong password, an existing set or an unknown id.
 */
#include "cli/cli_runner.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using kelvo::test::CTempFolder;
using Json = nlohmann::json;

using kelvo::test::CliRun;

namespace {

// This wrapper adds nothing, so every call passes its own --data and --today.
CliRun cli(std::vector<std::string> args)
{
    return kelvo::test::runCli(std::move(args));
}

} // namespace

TEST(Cli, InfoOnAnEmptyFolder)
{
    CTempFolder dir;
    // The report month is the one before today: 2027-01-10 gives December 2026, month index 11,
    // year 26.
    const CliRun r = cli({"--data", dir.path(), "--today", "2027-01-10", "info"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = r.json();
    EXPECT_EQ(j["today"], "2027-01-10");
    EXPECT_EQ(j["report_month"], "2026-12");
    EXPECT_EQ(j["report_month_index"], 11);
    EXPECT_EQ(j["report_year"], 26);
    EXPECT_EQ(j["counts"]["active"], 0);
    EXPECT_EQ(j["password_set"], false);
    EXPECT_EQ(j["modified"], false);
    EXPECT_EQ(j["read_only"], false);
    // Besides the one start-up notice, info on an empty folder creates no undo file.
    ASSERT_EQ(j["messages"].size(), 1u); // the start-up notice
    EXPECT_FALSE(dir.exists("rmkundo.dat"));
}

TEST(Cli, UsageAndInputErrors)
{
    CTempFolder dir;
    EXPECT_EQ(cli({}).status, 1);
    EXPECT_EQ(cli({"frobnicate"}).status, 1);
    // Month 13 makes the date invalid, so it is a usage error.
    EXPECT_EQ(cli({"--data", dir.path(), "--today", "2026-13-01", "info"}).status, 1);
    // A data folder that does not exist is a refusal, status 2, with a message.
    const CliRun missing = cli({"--data", (dir / "nowhere").string(), "info"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(missing.err.empty());
    EXPECT_EQ(cli({"demo", (dir / "x").string(), "--persons", "0"}).status, 1);
}

TEST(Cli, ProtectedDataSetNeedsThePassword)
{
    CTempFolder dir;
    // The main file's header carries the password "Salainen". The lowercase attempt below fails,
    // so the comparison is case-sensitive.
    dir.write("tdat9.bin", kelvo::test::mainFile({kelvo::test::diskHeader("Salainen")}));
    const CliRun none = cli({"--data", dir.path(), "info"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("--password"), std::string::npos);
    EXPECT_EQ(cli({"--data", dir.path(), "--password", "salainen", "info"}).status, 2);
    const CliRun ok = cli({"--data", dir.path(), "--password", "Salainen", "info"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.json()["password_set"], true);
}

TEST(Cli, DemoDumpAndResave)
{
    CTempFolder dir;
    const std::string data = (dir / "demo").string();
    // A fixed seed makes the demo data repeatable. More than 20 of the 40 persons come out active.
    const CliRun demo = cli({"--today", "2026-12-12", "demo", data, "--persons", "40", "--seed", "7"});
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_GT(demo.json()["counts"]["active"].get<int>(), 20);
    // demo never writes into a folder that already holds a data set.
    EXPECT_EQ(cli({"--today", "2026-12-12", "demo", data}).status, 2); // never over a data set

    const CliRun dump = cli({"--data", data, "--today", "2026-12-12", "dump"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const Json j = dump.json();
    ASSERT_EQ(j["persons"].size(), 40u);
    const Json& p = j["persons"][0];
    // Every key the dump writes for a person must be present.
    for (const char* key : {"index", "id", "fname", "lname", "addr", "phone", "phone2", "phone3", "bapdate",
                            "birdate", "dpa", "dpaset", "hope", "group", "xten", "emerg", "household", "specneed",
                            "statusmonth", "servicebits", "needbits", "list", "status", "statusyear", "flags",
                            "longname", "email", "extra", "months"})
        EXPECT_TRUE(p.contains(key)) << key;
    // Each person has 24 month slots, and slot 3 carries m 1 and p 1.
    ASSERT_EQ(p["months"].size(), 24u);
    EXPECT_EQ(p["months"][3]["m"], 1);
    EXPECT_EQ(p["months"][3]["p"], 1);
    // These check the shapes of the dump: 24 remarks, 20 groups, tcard as 12 × 2 × 4 × 9, and two
    // meetings of five weeks each.
    EXPECT_EQ(j["header"]["Remark"].size(), 24u);
    EXPECT_EQ(j["groups"]["groups"].size(), 20u);
    EXPECT_EQ(j["tcard"].size(), 12u);
    EXPECT_EQ(j["tcard"][0].size(), 2u);
    EXPECT_EQ(j["tcard"][0][0].size(), 4u);
    EXPECT_EQ(j["tcard"][0][0][0].size(), 9u);
    ASSERT_EQ(j["attendance"].size(), 2u);
    EXPECT_EQ(j["attendance"][0]["name"], "Viikkokokous");
    EXPECT_EQ(j["attendance"][0]["weeks"].size(), 5u);

    // Saving what was opened writes the same main file again.
    ASSERT_EQ(cli({"--data", data, "--today", "2026-12-12", "resave"}).status, 0);
    // The first resave may rewrite what demo produced, so only the second is compared. It must
    // report no modification and leave the main file byte-identical.
    const auto main = dir.read("demo/tdat9.bin");
    const CliRun resave = cli({"--data", data, "--today", "2026-12-12", "resave"});
    ASSERT_EQ(resave.status, 0) << resave.err;
    EXPECT_EQ(resave.json()["modified"], false);
    EXPECT_EQ(dir.read("demo/tdat9.bin"), main);
}

TEST(Cli, ReportAndListOptionsThatMakeNoSenseAreUsageErrors)
{
    CTempFolder dir;
    const std::string data = (dir / "demo").string();
    ASSERT_EQ(cli({"--today", "2026-12-12", "demo", data, "--persons", "40", "--seed", "7"}).status, 0);
    // run puts --data and --today in front of each case's arguments.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", data, "--today", "2026-12-12"});
        return cli(args);
    };
    // Malformed options give status 1. A well-formed --labels that names an id nobody has gives
    // status 2.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"report", "2"}, 1},                      // a group report without --group
        {{"report", "2", "--group", "99"}, 1},
        {{"report", "999"}, 1},                    // no such kind
        {{"report", "30", "--labels", "x,1"}, 1},  // not ids
        {{"report", "30", "--labels", "5"}, 2},    // nobody has the id
        {{"list", "nonsense"}, 1},
        {{"list", "new", "--group", "1"}, 1},      // a list without a group choice
        {{"list", "no-report", "--choice", "12"}, 1},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << r.err;
        // Every refusal, of either status, also writes a reason to standard error.
        EXPECT_FALSE(r.err.empty());
    }
    // The list as the window prints it.
    const std::string pdf = (dir / "list.pdf").string();
    // The 40-person demo list fits on one A4 page. The output must begin with the PDF signature
    // "%PDF".
    const CliRun list = run({"list", "no-report", "--pdf", pdf, "--paper", "a4"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.json()["pages"], 1);
    const auto bytes = dir.read("list.pdf");
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
}
