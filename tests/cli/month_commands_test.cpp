/*
 * Exercises the month commands (open, continue, init, close, enter) and info through the
 * command-line runner, on data that CMonthFixture builds in a temporary folder. Each test marks
 * month states with setState, adds persons, and writes the data file with writeMain before running
 * the CLI. It then checks the JSON the command prints, or reads the saved records back with a
 * fresh dump. The tests expect exit status 0 for success, 2 for a refusal and 1 for a usage error,
 * and expect a refusal to leave the data file untouched.
 */
#include "cli/cli_runner.hpp"

#include "reporting/month_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace kelvo::test;
using Json = nlohmann::json;

using kelvo::test::CliRun;

namespace {

class MonthCli : public CMonthFixture {
protected:
    // Unlike the other suites, each call passes its own "today", because the report month and the
    // early-initialisation window both depend on the date.
    CliRun cli(const std::string& today, std::vector<std::string> args)
    {
        return kelvo::test::runCliOn(dir.path(), today, std::move(args));
    }
    // Runs a fresh "dump" on every call, so the result is what was saved to disk rather than what
    // one command held in memory. It searches by person id, then month index m and slot p, and
    // returns an empty JSON value when nothing matches.
    Json person(const std::string& today, int id, int m, int p)
    {
        const Json dump = cli(today, {"dump"}).json();
        for (const auto& person : dump["persons"])
            if (person["id"] == id)
                for (const auto& month : person["months"])
                    if (month["m"] == m && month["p"] == p)
                        return month;
        return {};
    }
};

// Every test except the early-initialisation one runs on this date, so month index 10 is the month
// that enter and close act on.
const std::string kDay = "2026-12-12"; // report month November 2026 (index 10)

} // namespace

TEST_F(MonthCli, AMonthWorkedThrough)
{
    // Month 10 starts in state 2, which the later steps show to be closed: close sets it to 2, and
    // init or continue sets it to 1. Timo is a pioneer in November through his Pio byte of 2.
    setState(10, 2);
    add("Liisa", "Aho", 101);
    add("Pekka", "Virta", 102);
    add("Timo", "Kivi", 103).byte(off::Pio, 10, 0, 2);
    writeMain();

    // A closed month cannot be opened; the error points the user at "month init" instead.
    CliRun r = cli(kDay, {"month", "open"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("month init"), std::string::npos);

    // continue reopens the closed month without emptying it; "modified" false shows that the
    // change was saved at once.
    r = cli(kDay, {"month", "continue"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["month_states"][10], 1);
    EXPECT_EQ(r.json()["modified"], false); // saved
    EXPECT_EQ(cli(kDay, {"month", "init"}).status, 2); // the dialog is not shown for an open month

    // In totals row 0, column 8 counts reports and column 4 sums studies, so Liisa's report gives
    // 1 and 2.
    r = cli(kDay, {"enter", "--id", "101", "--shared", "1", "--studies", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["totals"][0][8], 1);
    EXPECT_EQ(r.json()["totals"][0][4], 2);
    EXPECT_EQ(r.json()["last_entered"], 101);

    // A report for month 9, given while month 10 is open, counts as one late report and still adds
    // to the report count, which goes from 1 to 2.
    r = cli(kDay, {"enter", "--id", "102", "--month", "9", "--shared", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["late_reports"], 1);
    EXPECT_EQ(r.json()["totals"][0][8], 2);

    // Timo's 50 hours land in totals row 2, column 2. The dump then shows PioCredit 5 and the
    // remark text as it was given.
    r = cli(kDay, {"enter", "--id", "103", "--hours", "50", "--remark", "10 konventti"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["totals"][2][2], 50);
    const Json timo = person(kDay, 103, 10, 0);
    EXPECT_EQ(timo["PioCredit"], 5);
    EXPECT_EQ(timo["remark_text"], "10 konventti");

    // This enter gives only a remark, no other report fields; the stored BiSt. word of Liisa's
    // existing report is expected to be 0x0802.
    r = cli(kDay, {"enter", "--id", "101", "--remark", "Vain huomautus"}); // a remark-only change
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(person(kDay, 101, 10, 0)["BiSt."], 0x0802);

    // Once the month is closed, entering into it is refused with status 2.
    r = cli(kDay, {"month", "close"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["month_states"][10], 2);
    EXPECT_EQ(cli(kDay, {"enter", "--id", "101", "--shared", "1"}).status, 2);

    // Initialising again: the question is answered OK; the month is emptied and archived.
    r = cli(kDay, {"month", "init"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["month_states"][10], 1);
    EXPECT_EQ(r.json()["totals"][0][8], 0);
    EXPECT_EQ(r.json()["late_reports"], 0);
    EXPECT_TRUE(dir.exists("Roll/Kv9_10/tdat9.bin"));
    EXPECT_EQ(person(kDay, 103, 10, 0)["Pio"], 0);
}

TEST_F(MonthCli, ALateReportBeyondTheLateListsReachIsStoredAsHistoryAndSaidSo)
{
    // Month 10 is open. Liisa already has a November report word, and Pekka has nothing.
    setState(10, 1);
    add("Liisa", "Aho", 101).word(off::BiSt, 10, 0, 0x0802);
    add("Pekka", "Virta", 102);
    writeMain();
    // Month 3 lies further back than the late list reaches. late_reports therefore stays 0, yet
    // the report still counts towards the open month's totals (1 report, 2 studies).
    CliRun r = cli(kDay, {"enter", "--id", "102", "--month", "3", "--shared", "1", "--studies", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["late_reports"], 0);
    EXPECT_EQ(r.json()["totals"][0][8], 1);
    EXPECT_EQ(r.json()["totals"][0][4], 2);
    bool told = false;
    const Json info = r.json();
    for (const auto& m : info["messages"])
        told = told || m.get<std::string>().find("Huhtikuu 2026 on yli kuuden kuukauden takana") != std::string::npos;
    EXPECT_TRUE(told) << r.out;
    // The report is stored in Pekka's own month 3, slot 0, with its own BiSt. word.
    EXPECT_EQ(person(kDay, 102, 3, 0)["BiSt."], 0x0804);
    // Reopened, the month counts the same.
    r = cli(kDay, {"info"});
    EXPECT_EQ(r.json()["totals"][0][8], 1);
    EXPECT_EQ(r.json()["totals"][0][4], 2);
}

// The dialog asks before storing a pioneer's 0 hours; a script's options say what it means, so the
// report is stored and the warning told.
TEST_F(MonthCli, APioneersZeroHoursAreStoredWithAWarning)
{
    setState(10, 1);
    add("Timo", "Kivi", 103).byte(off::Pio, 10, 0, 2);
    writeMain();
    const CliRun r = cli(kDay, {"enter", "--id", "103", "--shared", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The warning goes to stderr while the command still succeeds. Hours stay 0 and the report
    // word is stored.
    EXPECT_NE(r.err.find("Tunnit ovat 0; raportti tallennettiin silti."), std::string::npos) << r.err;
    EXPECT_EQ(person(kDay, 103, 10, 0)["BiSt."], 0x0800);
    EXPECT_EQ(person(kDay, 103, 10, 0)["Hours"], 0);
}

TEST_F(MonthCli, BadEntriesStoreNothing)
{
    setState(10, 1);
    add("Liisa", "Aho", 101);
    add("Anna", "Passiivi", 102, 1);
    add("Timo", "Kivi", 103).byte(off::Pio, 10, 0, 2);
    writeMain();
    // The file is resaved through the CLI before the snapshot, so the byte comparison below
    // measures only what a bad enter might write, not differences from the fixture's own layout.
    ASSERT_EQ(cli(kDay, {"resave"}).status, 0);
    const auto before = dir.read("tdat9.bin");
    // The cases, in order: unknown id; inactive person (Anna was added on list 1); studies out of
    // range; hours that are not a number; hours too large; month 12, which is out of range; shared
    // not 0 or 1; an auxiliary flag for a pioneer; hours for a non-pioneer.
    const std::vector<std::vector<std::string>> bad = {
        {"--id", "999", "--shared", "1"},    {"--id", "102", "--shared", "1"},
        {"--id", "101", "--studies", "64"},  {"--id", "103", "--hours", "5x"},
        {"--id", "103", "--hours", "70000"}, {"--id", "101", "--month", "12"},
        {"--id", "101", "--shared", "2"},    {"--id", "103", "--aux", "1"},
        {"--id", "101", "--hours", "5"},
    };
    // args is copied by value so that "enter" can be put in front; afterwards args[2] is the id
    // and args[3] the first option being tested.
    for (auto args : bad) {
        args.insert(args.begin(), "enter");
        const CliRun r = cli(kDay, args);
        EXPECT_EQ(r.status, 2) << args[2] << " " << args[3];
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(dir.read("tdat9.bin"), before);
    // An id that cannot be parsed is a usage error (status 1), unlike the refusals above, which
    // return 2.
    EXPECT_EQ(cli(kDay, {"enter", "--id", "abc"}).status, 1); // a usage error
}

TEST_F(MonthCli, OpenAndEarlyInitialisation)
{
    // October and December are closed and November is left at its initial state.
    setState(9, 2);
    setState(11, 2);
    writeMain();
    // On 20 November the early start for the coming month is refused; it is offered only from the
    // 25th.
    EXPECT_EQ(cli("2026-11-20", {"month", "init", "--next"}).status, 2); // offered only from the 25th

    // An early init on 26 November makes November 2026 the report month and opens it (state 1). It
    // clears month index 0, and it records the early state in kelvo.ini as an [Early] section with
    // Month=12.
    CliRun r = cli("2026-11-26", {"month", "init", "--next"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["report_month"], "2026-11");
    EXPECT_EQ(r.json()["month_states"][10], 1);
    EXPECT_EQ(r.json()["month_states"][0], 0); // the hub opened: the month after next is cleared
    const auto ini = dir.read("kelvo.ini");
    const std::string text(ini.begin(), ini.end());
    EXPECT_NE(text.find("[Early]"), std::string::npos);
    EXPECT_NE(text.find("Month=12"), std::string::npos);

    // Two days later a plain open still finds November as the report month, which shows that the
    // early setting in kelvo.ini is read back.
    r = cli("2026-11-28", {"month", "open"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["report_month"], "2026-11");
}
