// kelvo-cli's people-over-time commands: the lifecycle rules from the command line, their
// refusals, and the six-month proposals in info.
#include "cli/cli_runner.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

using kelvo::test::CTempFolder;
using Json = nlohmann::json;

using kelvo::test::CliRun;

namespace {

// Each test gets its own empty temporary folder as the data folder, so the data file starts absent
// and ids begin afresh.
struct LifecycleCommands : ::testing::Test {
    CTempFolder dir;

    // Today 12 December 2025: the report month is November 2025.
    CliRun cli(std::vector<std::string> args)
    {
        // The fixed date makes the report month the same on every run, whatever day the tests are
        // run.
        return kelvo::test::runCliOn(dir.path(), "2025-12-12", std::move(args));
    }
    // Adds a person through the CLI, records a failure without stopping the test, and returns the
    // id read from the printed JSON.
    int add(const std::string& first, const std::string& last)
    {
        const CliRun r = cli({"person", "add", "--fname", first, "--lname", last});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.json()["id"].get<int>();
    }
};

} // namespace

TEST_F(LifecycleCommands, InfoProposesTheSilentAndInactivateReactivateRoundTrip)
{
    const int aino = add("Aino", "Aalto");
    const int id = add("Pekka", "Virta");
    // The report month has to be initialised before enter accepts Aino's report.
    ASSERT_EQ(cli({"month", "init"}).status, 0);
    const CliRun entered = cli({"enter", "--id", std::to_string(aino), "--shared", "1"});
    ASSERT_EQ(entered.status, 0) << entered.err;

    // Pekka has reported nothing for six months: proposed; Aino reported this month: not.
    const Json info = cli({"info"}).json();
    // Aino reported for the report month, so only Pekka, with no report in the last six months, is
    // proposed.
    ASSERT_EQ(info["six_month_proposals"].size(), 1u);
    EXPECT_EQ(info["six_month_proposals"][0]["id"], id);

    // Inactivating in month 3 moves Pekka to list 1 and stores the month times 16 (3 × 16 = 48) as
    // status, with 25 as statusyear.
    CliRun r = cli({"person", "inactivate", "--id", std::to_string(id), "--month", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["list"], 1);
    EXPECT_EQ(r.json()["status"], 3 * 16);
    EXPECT_EQ(r.json()["statusyear"], 25);
    // An inactive person is no longer proposed, so the list is empty.
    EXPECT_TRUE(cli({"info"}).json()["six_month_proposals"].empty());

    // Reactivating in month 10 puts him back on list 0, with status 10 × 16 + 2 = 162.
    r = cli({"person", "reactivate", "--id", std::to_string(id), "--month", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["list"], 0);
    EXPECT_EQ(r.json()["status"], 10 * 16 + 2);
}

TEST_F(LifecycleCommands, ANewFolderIsMadeOwnerOnly)
{
    const auto folder = dir.path() / "uusi";
    // The folder does not exist yet; the first person add must create it as well as the data file
    // inside it.
    const CliRun r = kelvo::test::runCliOn(folder, "2025-12-12", {"person", "add", "--fname", "Aino", "--lname", "Aalto"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "tdat9.bin"));
    // Masking with perms::all compares only the permission bits, which must be exactly the owner's
    // rwx (0700).
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(LifecycleCommands, RefusalsChangeNothing)
{
    const int id = add("Pekka", "Virta");
    // A byte snapshot taken after the one successful add; the refusals below must leave it exactly
    // as it is.
    const auto before = dir.read("tdat9.bin");
    // Id 9999 does not exist, and Pekka is neither inactive nor moved, so each command must fail
    // with a nonzero status and a message on stderr.
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"person", "inactivate", "--id", "9999", "--month", "3"},
             {"person", "reactivate", "--id", std::to_string(id), "--month", "3"}, // not inactive
             {"person", "undo-move", "--id", std::to_string(id), "--month", "3"},  // not moved
             {"household", "add", "--head", std::to_string(id), "--member", "9999"},
         }) {
        const CliRun r = cli(args);
        EXPECT_NE(r.status, 0) << args[1];
        EXPECT_FALSE(r.err.empty()) << args[1];
    }
    // Month 13 is out of range and is rejected as a usage error, status 1, before any data is
    // touched.
    EXPECT_EQ(cli({"person", "inactivate", "--id", std::to_string(id), "--month", "13"}).status, 1); // usage
    EXPECT_EQ(dir.read("tdat9.bin"), before);
}
