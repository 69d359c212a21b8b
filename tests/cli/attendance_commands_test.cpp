/*
 * Runs the attendance and summary commands in-process on a month fixture's data folder and checks
 * each command's exit status and printed JSON. A test first fills the fixture with state and
 * persons, then calls writeMain, and only after that runs commands through cli, which fixes the
 * data folder and today's date. Later commands read what earlier set commands saved, so the order
 * of calls inside a test matters. The refusal cases expect the usage status together with the same
 * wording the dialog gives.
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

class AttendanceCli : public CMonthFixture {
protected:
    // The default today of 2026-10-10 makes September 2026 the report month, and every test relies
    // on that.
    CliRun cli(std::vector<std::string> args, const std::string& today = "2026-10-10")
    {
        return kelvo::test::runCliOn(dir.path(), today, std::move(args));
    }
};

} // namespace

TEST_F(AttendanceCli, SetShowAndExport)
{
    writeMain(); // report month September 2026
    // Zero weeks are not counted as meetings, which gives meetings 2 and total 81. set prints the
    // average rounded to 41, while show below keeps the month average at 40.5.
    CliRun r = cli({"attendance", "set", "--meeting", "0", "--weeks", "40,0,41,0,0"});
    ASSERT_EQ(r.status, 0) << r.err;
    Json j = r.json();
    EXPECT_EQ(j["month"], "2026-09");
    EXPECT_EQ(j["slot"], 0);
    EXPECT_EQ(j["meetings"], 2);
    EXPECT_EQ(j["total"], 81);
    EXPECT_EQ(j["average"], 41);

    // Meeting 1 with --year-row 1 and --month 11 lands on December 2025.
    r = cli({"attendance", "set", "--meeting", "1", "--year-row", "1", "--month", "11", "--weeks", "90,91,0,0,0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["month"], "2025-12");
    EXPECT_EQ(r.json()["slot"], 1);
    // --working addresses October 2026, the month after the report month, and is reported as slot
    // 2.
    r = cli({"attendance", "set", "--meeting", "1", "--working", "--weeks", "5,0,0,0,0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["month"], "2026-10");
    EXPECT_EQ(r.json()["slot"], 2);

    r = cli({"attendance", "show"});
    ASSERT_EQ(r.status, 0) << r.err;
    j = r.json();
    ASSERT_EQ(j["meetings"].size(), 2u);
    EXPECT_EQ(j["meetings"][0]["name"], "Viikkokokous");
    const Json& months = j["meetings"][0]["months"];
    // Each meeting lists 25 months. Index 23 is September 2026, so index 24 is October 2026 and
    // index 14 is December 2025, whose total 181 is 90 + 91.
    ASSERT_EQ(months.size(), 25u);
    EXPECT_EQ(months[23]["month"], "2026-09");
    EXPECT_EQ(months[23]["weeks"], Json::parse("[40,0,41,0,0]"));
    EXPECT_EQ(months[23]["month_average"], 40.5);
    EXPECT_EQ(j["meetings"][1]["months"][14]["total"], 181);
    EXPECT_EQ(j["meetings"][1]["months"][24]["total"], 5);
    // Each averages entry holds one figure per meeting, meeting 0 first.
    EXPECT_EQ(j["averages"]["1"], Json::parse("[41,0]"));
    EXPECT_EQ(j["averages"]["3"], Json::parse("[0,0]"));
    EXPECT_EQ(j["averages"]["service_year"], Json::parse("[41,0]"));

    r = cli({"attendance", "export"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The export is named from the Finnish title and goes under Exports in the data folder.
    EXPECT_EQ(r.json()["path"], (dir.path() / "Exports" / "Läsnäolijamäärät.csv").string());
    EXPECT_EQ(dir.read("Exports/Läsnäolijamäärät.csv").size() > 0, true);
}

TEST_F(AttendanceCli, RefusesWhatTheDialogRefuses)
{
    writeMain();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each case is appended to "attendance set" and must give status 2 with the quoted fragment in
    // the error text. The cases cover non-digits, a figure over 65535, too few weeks, a meeting
    // index past the two meetings, a month outside year row 2, year row 3, and --working combined
    // with --month.
    const Case cases[] = {
        {{"--meeting", "0", "--weeks", "1,2,x,0,0"}, "vain numerot"},
        {{"--meeting", "0", "--weeks", "65536,0,0,0,0"}, "65535"},
        {{"--meeting", "0", "--weeks", "1,2,3"}, "five weekly figures"},
        {{"--meeting", "2", "--weeks", "1,0,0,0,0"}, "--meeting"},
        {{"--meeting", "0", "--month", "10", "--weeks", "1,0,0,0,0"}, "not in year row 2"},
        {{"--meeting", "0", "--year-row", "3", "--weeks", "1,0,0,0,0"}, "--year-row"},
        {{"--meeting", "0", "--working", "--month", "9", "--weeks", "1,0,0,0,0"}, "--working"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"attendance", "set"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(AttendanceCli, SummariesPrintTheirFiguresUnderTheFinnishLabels)
{
    setState(8, 1);
    // Pekka has only a BiSt word. Kalle also has a Pio byte and 12 hours, so he is the one pioneer
    // and the only source of hours.
    auto& p = add("Pekka", "Pee", 101);
    p.word(off::BiSt, 8, 0, 0x0802);
    add("Kalle", "Koo", 102).byte(off::Pio, 8, 0, 2).word(off::Hours, 8, 0, 12).word(off::BiSt, 8, 0, 0x0800);
    writeMain();
    CliRun r = cli({"summary", "quick"});
    ASSERT_EQ(r.status, 0) << r.err;
    Json j = r.json();
    EXPECT_EQ(j["Julistajia:"], 2);
    EXPECT_EQ(j["Syyskuu"]["Tienraivaajia:"], 1);
    EXPECT_EQ(j["Syyskuu"]["Keskim tunt (Tr):"], 12.0);
    // With no hours to average for that group, the figure comes out as null rather than 0.
    EXPECT_TRUE(j["Syyskuu"]["Keskim tunt (Jul):"].is_null());
    EXPECT_EQ(j["Kuluva palvelusvuosi"]["Osa-aikaiset:"], 0);

    r = cli({"summary", "year", "--category", "regular", "--period", "service-year"});
    ASSERT_EQ(r.status, 0) << r.err;
    j = r.json();
    EXPECT_EQ(j["period"], "Kuluva palvelusvuosi");
    EXPECT_EQ(j["months"]["Syyskuu"]["reported"], 1);
    EXPECT_EQ(j["months"]["Syyskuu"]["hours"], 12);
    // A month with no reports appears as null, not as a row of zeros.
    EXPECT_TRUE(j["months"]["Elokuu"].is_null());
    EXPECT_EQ(j["Yht"]["hours"], 12);

    r = cli({"summary", "year", "--category", "publishers"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["months"]["Syyskuu"]["studies"], 2);
    EXPECT_TRUE(r.json()["months"]["Syyskuu"]["hours"].is_null());
    // An unknown --period is a usage error with status 1, not the status 2 of a refused set.
    EXPECT_EQ(cli({"summary", "year", "--period", "7"}).status, 1);
}
