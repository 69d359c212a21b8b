/*
 * Tests the round trip of a group's reports between the secretary's data folder and an overseer
 * who has only a file. "collect build" writes the group's .t09 file, which the overseer's show and
 * enter read. enter writes to the .t19 beside it, and "collect import" reads that .t19 back into
 * the secretary's data. The overseer commands get only a date and a file path, never a data
 * folder. The refusal test checks that bad input or a cut-off file writes no .t19 and leaves the
 * .t09 as it was.
 */
#include "cli/cli_runner.hpp"

#include "reporting/collect_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kelvo::test;
using Json = nlohmann::json;

namespace {

const std::string kDay = "2026-12-12"; // report month November 2026 (index 10, parity 0)
constexpr int kNov = 10;

// The secretary's data set: group 1 is Liisa Aho (reported November), Pekka Virta and Timo Kivi.
class OverseerCli : public CMonthFixture {
protected:
    // Month 10 is open. Group 1 is defined in bkstudy.dat through CGroupFile, and all three
    // persons get the same byte at offset 181 set to 1. Only Liisa has a November report word.
    void SetUp() override
    {
        setState(kNov, 1);
        dir.write("bkstudy.dat", CGroupFile{}.group(1, "Liisa Aho", "").b.v);
        add("Liisa", "Aho", 101).word(off::BiSt, kNov, 0, 0x0801).r.u8(181, 1);
        add("Timo", "Kivi", 103).r.u8(181, 1);
        add("Pekka", "Virta", 102).r.u8(181, 1);
        writeMain();
        // These are the paths of the group's outgoing (.t09) and returned (.t19) files. The tests
        // compare them with the paths that the commands print.
        t09 = (dir.path() / "Ryhm\xC3\xA4" "1.t09").string();
        t19 = (dir.path() / "Ryhm\xC3\xA4" "1.t19").string();
    }
    CliRun secretary(std::vector<std::string> args) { return runCliOn(dir.path(), kDay, std::move(args)); }
    // The overseer's commands run with no data folder at all.
    CliRun overseer(std::vector<std::string> args)
    {
        // The date is given as a global option in front of the subcommand, because runCli is used
        // without a data folder.
        args.insert(args.begin(), {"--today", kDay, "overseer"});
        return runCli(std::move(args));
    }
    std::string t09, t19;
};

} // namespace

TEST_F(OverseerCli, RoundTripThroughTheCommands)
{
    // The secretary's e-mail given here travels inside the .t09 and is shown again to the
    // overseer.
    ASSERT_EQ(secretary({"collect", "build", "--group", "1", "--secretary-email", "sihteeri@srk.fi"}).status, 0);

    CliRun r = overseer({"show", t09});
    ASSERT_EQ(r.status, 0) << r.err;
    Json j = r.json();
    EXPECT_EQ(j["group"], 1);
    EXPECT_EQ(j["month"], "2026-11");
    EXPECT_EQ(j["email"], "sihteeri@srk.fi");
    EXPECT_EQ(j["return_file"], t19);
    // Two of the three have no November report yet, so missing is 2.
    EXPECT_EQ(j["missing"], 2);
    ASSERT_EQ(j["publishers"].size(), 3u);
    EXPECT_EQ(j["publishers"][0]["name"], "Timo Kivi");
    EXPECT_EQ(j["publishers"][2]["name"], "Liisa Aho");
    // Liisa's last month shows her stored report in short form, one study.
    EXPECT_EQ(j["publishers"][2]["months"].back()["text"], "\xE2\x9C\x93 1 rt");

    // The first enter reads the .t09 and saves to the .t19, as read_from and saved_to report.
    r = overseer({"enter", t09, "--id", "102", "--shared", "1", "--studies", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    j = r.json();
    EXPECT_EQ(j["read_from"], t09);
    EXPECT_EQ(j["saved_to"], t19);
    EXPECT_EQ(j["publisher"]["months"].back()["studies"], 3);
    // Entering into the .t09 again continues the .t19.
    r = overseer({"enter", t09, "--id", "103", "--shared", "1", "--remark", "Sairaana"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["read_from"], t19);
    // Month 9 is October 2026, before the file's month, so it is marked late and carries a warning
    // that the change goes into November's report.
    r = overseer({"enter", t19, "--id", "101", "--month", "9", "--shared", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    j = r.json();
    EXPECT_TRUE(j["late"]);
    EXPECT_EQ(j["month"], "2026-10");
    EXPECT_EQ(j["warning"], "Kaikki muutokset lis\xC3\xA4t\xC3\xA4\xC3\xA4n Marraskuu raporttiin toimistolle");

    // Pekka and Timo now have November reports, and Liisa already had one, so nothing is missing.
    r = overseer({"show", t19});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["missing"], 0);

    // Importing with "--select all" brings in all three lines, in Liisa, Timo, Pekka order.
    // Liisa's line is labelled "(Lok)", and Timo's remark comes across in the file part.
    r = secretary({"collect", "import", t19, "--select", "all"});
    ASSERT_EQ(r.status, 0) << r.err;
    j = r.json();
    ASSERT_EQ(j["lines"].size(), 3u);
    EXPECT_EQ(j["lines"][0]["name"], "Liisa Aho (Lok)");
    EXPECT_EQ(j["lines"][1]["name"], "Timo Kivi");
    EXPECT_EQ(j["lines"][1]["file"]["remark_text"], "Sairaana");
    EXPECT_EQ(j["lines"][2]["name"], "Pekka Virta");
    EXPECT_EQ(j["imported"], 3);
}

TEST_F(OverseerCli, RefusalsSayWhy)
{
    // No e-mail this time; "good" keeps the intact .t09 so that a cut-off copy can be made from it
    // below.
    ASSERT_EQ(secretary({"collect", "build", "--group", "1"}).status, 0);
    const std::vector<uint8_t> good = dir.read("Ryhm\xC3\xA4" "1.t09");

    // The three refusals come before anything is written: an unknown id, hours for someone who is
    // not a pioneer, and month 12, which is out of range. None of them may create the .t19.
    CliRun r = overseer({"enter", t09, "--id", "999", "--shared", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no publisher with id 999"), std::string::npos) << r.err;
    r = overseer({"enter", t09, "--id", "102", "--hours", "5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("hours are entered only for pioneers"), std::string::npos) << r.err;
    EXPECT_EQ(overseer({"enter", t09, "--id", "102", "--month", "12"}).status, 2);
    EXPECT_FALSE(dir.exists("Ryhm\xC3\xA4" "1.t19"));

    // The .t09 is cut to its first 900 bytes. Both show and enter must then refuse with a message
    // containing "katkennut", writing no .t19 and leaving the cut file byte for byte.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 900);
    dir.write("Ryhm\xC3\xA4" "1.t09", cut);
    for (const char* command : {"show", "enter"}) {
        r = command == std::string("show") ? overseer({"show", t09}) : overseer({"enter", t09, "--id", "102", "--shared", "1"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("katkennut"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(dir.exists("Ryhm\xC3\xA4" "1.t19"));
    EXPECT_EQ(dir.read("Ryhm\xC3\xA4" "1.t09"), cut);
}
