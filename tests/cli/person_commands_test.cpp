// kelvo-cli person add|edit|delete, student add|edit and group set: the editors' rules from the
// command line.
#include "cli/cli_runner.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using kelvo::test::CTempFolder;
using Json = nlohmann::json;

using kelvo::test::CliRun;

namespace {

// Each test starts from an empty temporary data folder, so the first publisher gets id 100 and the
// first student id 2000.
struct PersonCommands : ::testing::Test {
    CTempFolder dir;

    // Today 12 December 2025: the report month is November 2025 (index 10, slot 1).
    CliRun cli(std::vector<std::string> args)
    {
        return kelvo::test::runCliOn(dir.path(), "2025-12-12", std::move(args));
    }
    // Reads the saved file through a separate CLI run, so what it shows is what was written, not
    // what the previous command held.
    Json dump() { return cli({"dump"}).json(); }
};

} // namespace

TEST_F(PersonCommands, AddEditAndDeleteAPublisher)
{
    // Every field option is given at once, so a single add checks how each one is stored.
    const CliRun added = cli({"person", "add", "--fname", "Pekka", "--lname", "Lähde", "--addr", "Kivikatu 1",
                           "--male", "--elder", "--pioneer", "regular", "--birth", "1970-05-07", "--baptism",
                           "1990-06-15", "--email", "pekka@example.org", "--status", "new", "--status-month", "9",
                           "--consent", "2024-03-15"});
    ASSERT_EQ(added.status, 0) << added.err;
    const Json p = added.json();
    EXPECT_EQ(p["id"], 100);
    EXPECT_EQ(p["lname"], "Lähde");
    EXPECT_EQ(p["flags"], 0x20 | 2);
    // Dates are stored as MMDDYYYY text: 1970-05-07 becomes "05071970" and 1990-06-15 becomes
    // "06151990".
    EXPECT_EQ(p["birdate"], "05071970");
    EXPECT_EQ(p["bapdate"], "06151990");
    // Status "new" with status month 9 gives 9 × 16 + 1 = 0x91. statusmonth is the two-digit year
    // times 12 plus the zero-based month: 25 × 12 + 8 = 308.
    EXPECT_EQ(p["status"], 0x91);
    EXPECT_EQ(p["statusmonth"], 25 * 12 + 8);
    EXPECT_EQ(p["email"], "pekka@example.org");
    EXPECT_EQ(p["hope"], int('O'));
    // months is indexed as month × 2 + slot, so 10 × 2 + 1 = 21 is November 2025. There the
    // regular pioneer has Pio 2.
    EXPECT_EQ(p["months"][10 * 2 + 1]["Pio"], 2);

    // Saved: a fresh opening sees the person and the appointment entries of the markers.
    Json d = dump();
    ASSERT_EQ(d["persons"].size(), 1u);
    bool elder = false, regular = false, consent = false;
    // The markers are saved as appointment entries of kinds 2, 3 and 20; the consent keeps its
    // date as its start, in the same MMDDYYYY form.
    for (const auto& a : d["appointments"]) {
        elder |= a["id"] == 100 && a["kind"] == 2;
        regular |= a["id"] == 100 && a["kind"] == 3;
        consent |= a["id"] == 100 && a["kind"] == 20 && a["start"] == "03152024";
    }
    EXPECT_TRUE(elder && regular && consent);

    // "Nainen" clears the brother's privilege, as the box does in the dialog.
    const CliRun sister = cli({"person", "edit", "--id", "100", "--female", "--no-consent", "--pioneer", "none",
                                  "--deaf"});
    ASSERT_EQ(sister.status, 0) << sister.err;
    EXPECT_EQ(sister.json()["flags"], 0x40);
    EXPECT_EQ(sister.json()["needbits"], 0x8001);
    EXPECT_EQ(sister.json()["months"][21]["Pio"], 0);

    // A temporary delete in month 3 of 2025 moves the person to list 4. statusmonth is 75 × 256 +
    // 3 = 19203.
    const CliRun temp = cli({"person", "delete", "--id", "100", "--temporary", "--month", "3", "--year", "2025"});
    ASSERT_EQ(temp.status, 0) << temp.err;
    EXPECT_EQ(temp.json()["list"], 4);
    EXPECT_EQ(temp.json()["statusmonth"], 75 * 256 + 3);
    // A delete without --temporary removes the person for good, so the dump has no persons left.
    const CliRun gone = cli({"person", "delete", "--id", "100"});
    ASSERT_EQ(gone.status, 0) << gone.err;
    EXPECT_EQ(gone.json()["deleted"], 100);
    EXPECT_TRUE(dump()["persons"].empty());
}

TEST_F(PersonCommands, BadInputIsRefusedAndNothingIsWritten)
{
    // Aino Aho already exists, so the case that differs only in letter case counts as a duplicate
    // name.
    ASSERT_EQ(cli({"person", "add", "--fname", "Aino", "--lname", "Aho"}).status, 0);
    const auto before = dir.read("tdat9.bin");
    struct Case {
        std::vector<std::string> args;
        std::string inErr;
    };
    // Each case is paired with a fragment expected in the error message. Besides the length limits
    // and the unstorable "Ł", the cases cover an undefined group, a future or impossible birth
    // date, a household id that is not a head, a female elder, an unknown id, and a month given
    // without --temporary.
    const Case cases[] = {
        {{"person", "add", "--fname", "Aino-Marjatta-L", "--lname", "Aho"}, "enintään 14 merkkiä; siinä on nyt 15"},
        {{"person", "add", "--lname", "Łukasiewicz"}, "Merkkiä \"Ł\" ei voi tallentaa kenttään Sukunimi"},
        {{"person", "add", "--fname", "Aino", "--lname", "aho"}, "tuplanimi"},
        {{"person", "add", "--fname", "Eero"}, "--lname"},
        {{"person", "add", "--lname", "Uusi", "--group", "3"}, "group 3 is not defined"},
        {{"person", "add", "--lname", "Uusi", "--birth", "2027-01-01"}, "is not in the list"},
        {{"person", "add", "--lname", "Uusi", "--birth", "1990-02-30"}, "is not a date"},
        {{"person", "add", "--lname", "Uusi", "--household", "100"}, "ei ole perheenpää"},
        {{"person", "add", "--lname", "Uusi", "--other-group"}, "not in use"},
        {{"person", "add", "--lname", "Uusi", "--female", "--elder"}, "--female"},
        {{"person", "edit", "--id", "555", "--lname", "X"}, "no person has the id 555"},
        {{"person", "delete", "--id", "100", "--month", "3"}, "--temporary"},
        {{"group", "set", "--number", "1", "--overseer", "Marja-Liisa Korkeamäkinen"}, "enintään 23 merkkiä"},
    };
    // Every refusal must return 2, name the fault, print nothing on stdout, and leave the data
    // file byte for byte as it was.
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args[1] << " " << c.inErr;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(dir.read("tdat9.bin"), before) << c.inErr;
    }
    // The refused group set must not create the group file either.
    EXPECT_FALSE(dir.exists("bkstudy.dat"));
}

TEST_F(PersonCommands, GroupsFamiliesAndLists)
{
    ASSERT_EQ(cli({"person", "add", "--fname", "Matti", "--lname", "Virtanen", "--male", "--elder", "--head"}).status, 0);
    // With --overseer-id the overseer's name is taken from person 100; the group count is then 1.
    CliRun g = cli({"group", "set", "--number", "1", "--overseer-id", "100", "--name", "Keskusta", "--day", "2",
                 "--time", "18.30"});
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(g.json()["overseer"], "Matti Virtanen");
    EXPECT_EQ(g.json()["display_name"], "Keskusta");
    EXPECT_EQ(g.json()["overseer_title"], "Valvoja: Matti Virtanen");
    EXPECT_EQ(g.json()["count"], 1);

    // Group 3 before group 2: the count stops at the first group without an overseer.
    g = cli({"group", "set", "--number", "3", "--overseer", "Kalle Kolmas"});
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(g.json()["defined"], false);
    EXPECT_NE(g.err.find("not defined"), std::string::npos);
    ASSERT_EQ(cli({"group", "set", "--number", "2", "--overseer", "Toka Valvoja"}).status, 0);
    g = cli({"group", "set", "--number", "3", "--place", "Sali"});
    EXPECT_EQ(g.json()["count"], 3);

    const CliRun member = cli({"person", "add", "--fname", "Aino", "--lname", "Virtanen", "--female", "--household",
                            "100", "--group", "1"});
    ASSERT_EQ(member.status, 0) << member.err;
    EXPECT_EQ(member.json()["household"], 100);
    EXPECT_EQ(member.json()["group"], 1);

    // Inactive from December 2025 gives status 12 × 16 = 0xC0. Because today is 12 December 2025,
    // the year stored is the previous one, 24.
    const CliRun inactive = cli({"person", "add", "--fname", "Anna", "--lname", "Passiivi", "--list", "inactive",
                              "--inactive-month", "12", "--inactive-year", "2025"});
    ASSERT_EQ(inactive.status, 0) << inactive.err;
    EXPECT_EQ(inactive.json()["list"], 1);
    EXPECT_EQ(inactive.json()["status"], 0xC0);
    EXPECT_EQ(inactive.json()["statusyear"], 24); // December 2025 is not yet: last year's
    // Students are numbered from 2000 on list 2, apart from the publishers' ids from 100.
    const CliRun student = cli({"person", "add", "--fname", "Ville", "--lname", "Oppilas", "--list", "student"});
    ASSERT_EQ(student.status, 0) << student.err;
    EXPECT_EQ(student.json()["id"], 2000);
    EXPECT_EQ(student.json()["list"], 2);

    // Deleting the head of the family unlinks the member.
    ASSERT_EQ(cli({"person", "delete", "--id", "100"}).status, 0);
    const Json d = dump();
    for (const auto& p : d["persons"])
        EXPECT_EQ(p["household"], 0) << p["lname"];
}

TEST_F(PersonCommands, StudentsGetTheEditorsFieldsOfTheirForm)
{
    // Head 100 and groups 1 and 2 must exist before a student can name them as household, group
    // and conductor.
    ASSERT_EQ(cli({"person", "add", "--fname", "Matti", "--lname", "Virtanen", "--male", "--elder", "--head"}).status, 0);
    ASSERT_EQ(cli({"group", "set", "--number", "1", "--overseer-id", "100"}).status, 0);
    ASSERT_EQ(cli({"group", "set", "--number", "2", "--overseer", "Toka Valvoja"}).status, 0);
    // The mobile number goes into phone2, and the conductor id is shown as the conductor's name.
    CliRun s = cli({"student", "add", "--fname", "Ville", "--lname", "Oppilas", "--addr", "Kivikatu 2", "--mobile",
                    "050-1", "--male", "--deaf", "--group", "2", "--household", "100", "--consent", "2025-02-03",
                    "--conductor-id", "100"});
    ASSERT_EQ(s.status, 0) << s.err;
    Json j = s.json();
    EXPECT_EQ(j["id"], 2000);
    EXPECT_EQ(j["list"], 2);
    EXPECT_EQ(j["group"], 2);
    EXPECT_EQ(j["household"], 100);
    EXPECT_EQ(j["phone2"], "050-1");
    EXPECT_EQ(j["conductor"], "Matti Virtanen");

    // --no-conductor empties the conductor, and the group change moves the student to group 1.
    s = cli({"student", "edit", "--id", "2000", "--female", "--no-deaf", "--group", "1", "--no-conductor"});
    ASSERT_EQ(s.status, 0) << s.err;
    j = s.json();
    EXPECT_EQ(j["group"], 1);
    EXPECT_EQ(j["conductor"], "");

    // The group's lists now carry the student.
    const CliRun list = cli({"list", "bible-students", "--group", "1"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.json()["lines"].size(), 1u);

    // What a student's form does not have is refused, and nothing is written.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--id", "2000", "--status", "new"},
                                                {"--id", "2000", "--pioneer", "regular"},
                                                {"--id", "2000", "--birth", "1990-01-01"},
                                                {"--id", "100", "--group", "1"},
                                                {"--id", "2000", "--group", "7"}}) {
        std::vector<std::string> args{"student", "edit"};
        args.insert(args.end(), bad.begin(), bad.end());
        const CliRun r = cli(args);
        EXPECT_NE(r.status, 0) << bad[2];
        EXPECT_TRUE(r.out.empty()) << bad[2];
    }
    // person edit keeps to the same form.
    const CliRun viaPerson = cli({"person", "edit", "--id", "2000", "--elder"});
    EXPECT_EQ(viaPerson.status, 2);
    EXPECT_NE(viaPerson.err.find("not part of this person's editor"), std::string::npos) << viaPerson.err;
}

TEST_F(PersonCommands, TheTotalsCardFromTheRecordsAndTheStoredTotals)
{
    ASSERT_EQ(cli({"person", "add", "--fname", "Matti", "--lname", "Virtanen"}).status, 0);
    // The totals card for publishers from the sent report has a title, category and source label,
    // and two grids.
    const CliRun card = cli({"card", "--totals", "--category", "publishers", "--source", "sent"});
    ASSERT_EQ(card.status, 0) << card.err;
    const Json j = card.json();
    EXPECT_EQ(j["title"], "SEURAKUNNAN SUMMAT");
    EXPECT_EQ(j["category"], "Julistajat");
    EXPECT_EQ(j["source"], "Beteliin lähetettävä raportti");
    EXPECT_EQ(j["grids"].size(), 2u);
    // --totals and --id cannot be combined, and card without either is refused.
    EXPECT_EQ(cli({"card", "--totals", "--id", "100"}).status, 2);
    EXPECT_EQ(cli({"card"}).status, 2);
}
