/*
 * Drives the month dialog, month initialisation, month closing, archive menus, late-report
 * clearing, report-month switching and the month picker against a data folder that the fixture
 * writes record by record. Each test sets month states and person records in the fixture, writes
 * them with open() under a fixed date, and then checks the dialog model, the document and the
 * files left on disk. Month indices are zero-based in setState, monthState and CMonth::of, while
 * month text is one-based, so CMonth::of(26, 9) reads "2026-10". Years of opposite parity use
 * different slots: months of 2026 use slot 0 and months of 2027 use slot 1.
 */
#include "reporting/month_cycle.hpp"

#include "reporting/month_fixture.hpp"
#include "reporting/month_picker.hpp"
#include "reporting/reporting_hub.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelvo;
using namespace kelvo::test;
using Answer = CPrompter::Answer;

namespace {

// Adds nothing to the fixture; it exists so the tests below share one suite name.
class MonthCycle : public CMonthFixture {};

// Copies raw file bytes into a string so that stored text can be compared directly.
std::string fileText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

} // namespace

TEST_F(MonthCycle, MonthDialogButtons)
{
    // One dialog scenario: the open date, the month states to set, and the expected visibility and
    // text of each button. Texts whose button is hidden are left empty and are not checked.
    struct Case {
        CDate today;
        std::vector<std::pair<int, uint8_t>> states;
        bool cont;
        std::string contText;
        std::string init;
        bool next;
        std::string nextText;
        bool suggestion;
    };
    // States are 1 for an initialised month and 2 for a closed one. Every other month stays 0.
    const Case cases[] = {
        // December never initialised, opened in January: only Initialise.
        {{2027, 1, 10}, {}, false, "", "Alusta ja avaa raportit Joulukuu", false, "", false},
        // October not initialised, September still open, first week: Continue goes on with September.
        {{2026, 11, 3}, {{8, 1}}, true, "Avaa uudestaan ja jatka Syyskuu raporttien käsittelyä",
         "Alusta ja avaa raportit Lokakuu", false, "", false},
        {{2026, 11, 8}, {{8, 1}}, false, "", "Alusta ja avaa raportit Lokakuu", false, "", false},
        // A closed month can be reopened or initialised again.
        {{2026, 12, 12}, {{10, 2}}, true, "Avaa uudestaan ja jatka Marraskuu raporttien käsittelyä",
         "Alusta uudelleen ja avaa raporttitiedosto Marraskuu", false, "", false},
        // From the 25th the next month can be initialised early.
        {{2026, 11, 26}, {{9, 2}}, true, "Avaa uudestaan ja jatka Lokakuu raporttien käsittelyä",
         "Alusta uudelleen ja avaa raporttitiedosto Lokakuu", true, "Alusta ja avaa raportit Marraskuu", true},
    };
    for (const auto& c : cases) {
        // Keeps only the header record and resets it to a fresh disk header, so states set by an
        // earlier case never leak into the next one.
        records.resize(1);
        header() = diskHeader();
        for (auto [m, s] : c.states)
            setState(m, s);
        // open() writes the main file again and opens it with the clock set to the case's date.
        auto doc = open(c.today);
        ASSERT_TRUE(monthDialogNeeded(*doc));
        CMonthDialogModel dlg(*doc, prompter);
        // Labels failures with the date, for example "11/3", because every case runs inside one
        // test.
        const std::string at = std::to_string(c.today.month) + "/" + std::to_string(c.today.day);
        EXPECT_EQ(dlg.continueVisible(), c.cont) << at;
        if (c.cont) {
            EXPECT_EQ(dlg.continueText(), c.contText) << at;
        }
        EXPECT_EQ(dlg.initialiseText(), c.init) << at;
        EXPECT_EQ(dlg.initialiseNextVisible(), c.next) << at;
        if (c.next) {
            EXPECT_EQ(dlg.initialiseNextText(), c.nextText) << at;
        }
        EXPECT_EQ(dlg.suggestionVisible(), c.suggestion) << at;
        EXPECT_EQ(CMonthDialogModel::title(), "Raporttilomakkeet");
    }
}

// With all states 0, opening on 10 January makes December 2026 the report month, and initialising
// it needs no confirmation.
TEST_F(MonthCycle, InitialisingANeverInitialisedMonthAsksNothing)
{
    auto doc = open({2027, 1, 10});
    CMonthDialogModel dlg(*doc, prompter);
    ASSERT_TRUE(dlg.pressInitialise());
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(dlg.initialiseRequested());
    EXPECT_EQ(dlg.month().text(), "2026-12");
    EXPECT_TRUE(acceptMonthDialog(*doc, dlg, prompter));
    EXPECT_EQ(doc->header().monthState(11), 1);
    EXPECT_EQ(doc->header().monthState(0), 0);
    EXPECT_EQ(monthPaneText(*doc), "  Kuukausi = Joulukuu");
    // December initialised in January belongs to the year before.
    EXPECT_EQ(doc->header().word(field::Remark, 11, 0), 26);
}

// November is closed and December is open, so initialising November asks first. Cancel must leave
// every state unchanged and the document unmodified.
TEST_F(MonthCycle, ReinitialisingAsksAndCancelKeepsTheDialogOpen)
{
    setState(10, 2);
    setState(11, 1);
    auto doc = open({2026, 12, 12});
    CMonthDialogModel dlg(*doc, prompter);
    prompter.answers = {Answer::Cancel};
    EXPECT_FALSE(dlg.pressInitialise());
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], "Haluatko varmasti alustaa Marraskuu.\n\nPaina OK alustaaksesi Marraskuu.");
    EXPECT_FALSE(dlg.accepted());
    EXPECT_EQ(doc->header().monthState(10), 2);
    EXPECT_EQ(doc->header().monthState(11), 1);
    EXPECT_FALSE(doc->modified());

    // Confirming initialises November and clears December's state to 0.
    prompter.answers = {Answer::Ok};
    EXPECT_TRUE(dlg.pressInitialise());
    EXPECT_EQ(doc->header().monthState(10), 1);
    EXPECT_EQ(doc->header().monthState(11), 0);

    // On days 1-5 no question is asked.
    setState(10, 2);
    auto early = open({2026, 12, 3});
    CMonthDialogModel quiet(*early, prompter);
    EXPECT_TRUE(quiet.pressInitialise());
    // reopen() clears earlier questions, so this check counts only the press on the 3rd.
    EXPECT_TRUE(prompter.questions.empty());
}

// On 3 November, Continue selects September, which is still in state 1, rather than the report
// month October. Accepting must not initialise or archive anything.
TEST_F(MonthCycle, ContinueInTheFirstWeekGoesOnWithThePreviousMonth)
{
    setState(8, 1);
    auto doc = open({2026, 11, 3});
    CMonthDialogModel dlg(*doc, prompter);
    ASSERT_TRUE(dlg.pressContinue());
    EXPECT_FALSE(dlg.initialiseRequested());
    EXPECT_EQ(dlg.month().text(), "2026-09");
    EXPECT_TRUE(acceptMonthDialog(*doc, dlg, prompter));
    EXPECT_EQ(doc->reportMonth().text(), "2026-09");
    EXPECT_EQ(doc->header().monthState(8), 1);
    EXPECT_TRUE(doc->modified());
    EXPECT_FALSE(monthDialogNeeded(*doc));
    EXPECT_FALSE(std::filesystem::exists(dir / "Roll")); // continuing archives nothing
}

// On 26 November, with October closed, the report month is still October until the next month is
// started early.
TEST_F(MonthCycle, EarlyStartOfTheNextMonth)
{
    setState(9, 2);
    auto doc = open({2026, 11, 26});
    EXPECT_EQ(doc->reportMonth().text(), "2026-10");
    CMonthDialogModel dlg(*doc, prompter);
    prompter.answers = {Answer::Ok};
    ASSERT_TRUE(dlg.pressInitialiseNext());
    ASSERT_EQ(prompter.questions.size(), 1u); // an early start is always confirmed
    EXPECT_NE(prompter.questions[0].find("Marraskuu"), std::string::npos);
    EXPECT_EQ(dlg.month().text(), "2026-11");
    // The test expects these exact early-start values; the year is two digits.
    EXPECT_EQ(doc->settings().earlyYear, 26);
    EXPECT_EQ(doc->settings().earlyMonth, 12);
    EXPECT_TRUE(acceptMonthDialog(*doc, dlg, prompter));
    EXPECT_EQ(doc->reportMonth().text(), "2026-11");
    EXPECT_EQ(doc->header().monthState(10), 1);
    // The archive folder's suffix is the one-based number of the archived month: Kv9_10 holds
    // October here, and Kv9_12 holds December in the January test.
    EXPECT_TRUE(std::filesystem::exists(dir / "Roll" / "Kv9_10" / "tdat9.bin"));
    ASSERT_TRUE(doc->saveAll());
    doc->close();

    // Later that month the program works in November at once.
    auto later = reopen({2026, 11, 28});
    EXPECT_EQ(later->reportMonth().text(), "2026-11");
    EXPECT_FALSE(monthDialogNeeded(*later));
    CMonthDialogModel noNext(*later, prompter);
    EXPECT_FALSE(noNext.initialiseNextVisible()); // an early start is recorded
    later->close();

    // From the 1st the normal rule gives the same month and the early values are forgotten.
    auto december = reopen({2026, 12, 1});
    EXPECT_EQ(december->reportMonth().text(), "2026-11");
    EXPECT_EQ(december->settings().earlyYear, 0);
}

TEST_F(MonthCycle, InitialiseEmptiesTheSlotAndCarriesPioneersForward)
{
    // Initialising November 2026 (D = 10, P = 0) on 3 December; October is month 9, slot 0.
    setState(9, 1);
    // Only the low 12 bits of this header word should survive initialising: 0xF123 becomes 0x0123.
    header().word(off::BiSt, 10, 0, 0xF123);
    // Reija's pioneer kind in October is 2, and it must replace the 0x80 already in November. Her
    // November figures and her late mark must all be cleared.
    add("Reija", "Vakituinen", 101)
        .byte(off::Pio, 9, 0, 2)
        .byte(off::Pio, 10, 0, 0x80)
        .word(off::Hours, 10, 0, 40)
        .word(off::BiSt, 10, 0, 0x0805)
        .word(off::PioCredit, 10, 0, 3)
        .byte(off::latemark, 9, 0, 11);
    // Aino's kind 1 in October is not carried forward, so her November kind ends as 0. Jatta has
    // no October kind, yet flag 0x08 gives her kind 1.
    add("Aino", "Osa-aikainen", 102).byte(off::Pio, 9, 0, 1);
    add("Jatta", "Jatkuva", 103).r.u8(off::flags, 0x08);
    add("Eero", "Erikois", 104).byte(off::Pio, 9, 0, 3);
    // A person with status, status month and status year set has all three cleared by
    // initialising.
    auto& fresh = add("Uuno", "Uusi", 105);
    fresh.r.u8(off::status, 0x51);
    fresh.r.u16(off::statusmonth, 100);
    fresh.r.u8(off::statusyear, 0x51);
    // The last argument is the list. The list-2 student loses November hours and remark; of the
    // two list-3 people, status 0xB0 is removed, status 0x30 stays.
    add("Raamattu", "Oppilas", 106, 2).word(off::Hours, 10, 0, 5);
    add("Muutti", "Pois", 107, 3).r.u8(off::status, 0xB0);
    add("Muutti", "Aiemmin", 108, 3).word(off::Hours, 10, 0, 9).r.u8(off::status, 0x30);
    // Remark entry 1 belongs to Reija (id 101) and entry 2 to the student (id 106), each 48 bytes
    // after the zero header entry.
    dir.write("remark9.dat", CRemarkFile().add("vanha huomautus", 11, 0, 101).add("oppilaan", 11, 0, 106).b.v);
    CBytes tcard(1728);
    tcard.u16(144 * 9 + 36 * 0 + 4 * 7 + 2 * 0, 6); // October's hour quarters, row 0
    dir.write("tcard.dat", tcard.v);
    CBytes meetings(2 * 672);
    meetings.u16(96 + 6 * 10 + 2 * 2, 7);  // block 0, week 0, November's working slot
    meetings.u16(96 + 6 * 11 + 2 * 2, 9);  // December's working slot
    dir.write("meetin9.dat", meetings.v);

    auto doc = open({2026, 12, 3});
    // Reija's October late mark puts exactly one entry on the late list before initialising.
    ASSERT_EQ(doc->lateList().size(), 1);
    CMonthDialogModel dlg(*doc, prompter);
    ASSERT_TRUE(dlg.pressInitialise());
    ASSERT_TRUE(acceptMonthDialog(*doc, dlg, prompter));

    auto rec = [&](uint16_t id) -> const CRecord& { return doc->record(doc->indexOfId(id)); };
    EXPECT_EQ(rec(101).byte(field::Pio, 10, 0), 2);
    EXPECT_EQ(rec(102).byte(field::Pio, 10, 0), 0);
    EXPECT_EQ(rec(103).byte(field::Pio, 10, 0), 1);
    EXPECT_EQ(rec(104).byte(field::Pio, 10, 0), 3);
    EXPECT_EQ(rec(101).word(field::Hours, 10, 0), 0);
    EXPECT_EQ(rec(101).word(field::BiSt, 10, 0), 0);
    EXPECT_EQ(rec(101).word(field::PioCredit, 10, 0), 0);
    EXPECT_EQ(rec(101).word(field::Remark, 10, 0), 0);
    EXPECT_EQ(rec(105).u8(field::status), 0);
    EXPECT_EQ(rec(105).u16(field::statusmonth), 0);
    EXPECT_EQ(rec(105).u8(field::statusyear), 0);
    EXPECT_EQ(rec(106).word(field::Hours, 10, 0), 0);
    EXPECT_EQ(rec(106).word(field::Remark, 10, 0), 0);
    // An index of 0 means the id is no longer found, because index 0 is the header.
    EXPECT_EQ(doc->indexOfId(107), 0); // moved away two years ago this month: gone
    EXPECT_EQ(rec(108).word(field::Hours, 10, 0), 0);
    EXPECT_EQ(doc->countList(kListMoved), 1);

    EXPECT_EQ(doc->header().word(field::Remark, 10, 0), 26);
    EXPECT_EQ(doc->header().word(field::BiSt, 10, 0), 0x0123);
    // The expected value comes from the October timecard word written above.
    EXPECT_EQ(doc->monthTable().value(9, 0, 0, 7), 4);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(doc->header().monthState(m), m == 10 ? 1 : 0) << m;
    EXPECT_EQ(doc->lateList().size(), 0);
    EXPECT_EQ(doc->lastEnteredId(), 0);
    // Attendance for the initialised month survives, while the following month's working slot is
    // cleared.
    EXPECT_EQ(doc->attendance().week(0, 0, 10, 0), 7);
    EXPECT_EQ(doc->attendance().week(0, 0, 11, 2), 0);
    EXPECT_TRUE(doc->modified());

    // The active person's remark is emptied with the next Save all (never half a save); the
    // student's text stays.
    ASSERT_TRUE(doc->saveAll());
    const auto remarks = dir.read("remark9.dat");
    ASSERT_GE(remarks.size(), 3u * 48);
    EXPECT_EQ(remarks[48], 0);
    EXPECT_EQ(fileText({remarks.begin() + 96, remarks.begin() + 104}), "oppilaan");

    // The data set was archived for October, with a history entry.
    EXPECT_EQ(dir.read("Roll/Kv9_10/tdat9.bin").size(), 9u * 816);
    EXPECT_TRUE(dir.exists("Roll/Kv9_10/remark9.dat"));
    EXPECT_FALSE(dir.exists("Roll/Kv9_10/xten7.dat"));
    const auto history = dir.read("buhist.dat");
    ASSERT_EQ(history.size(), 5120u);
    // The history entry begins with the date the month was initialised, followed by "(Roll)".
    EXPECT_EQ(fileText({history.begin(), history.begin() + 22}), "Joulukuu 3 2026 (Roll)");
}

// December 2026 sits in slot 0 and January 2027 in slot 1. Initialising January copies kind 2
// across slots and writes year 27 into its header remark word.
TEST_F(MonthCycle, JanuaryTakesThePioneerKindFromDecemberOfTheOtherParity)
{
    setState(11, 1);
    add("Reija", "Vakituinen", 101).byte(off::Pio, 11, 0, 2);
    auto doc = open({2027, 2, 2});
    ASSERT_EQ(doc->reportMonth().text(), "2027-01");
    // Calls initialiseMonth directly, without the dialog, and checks that the archive was actually
    // written.
    const CInitialiseResult res = initialiseMonth(*doc, doc->reportMonth(), prompter);
    EXPECT_EQ(res.archive.outcome, CArchiveResult::Outcome::Written);
    EXPECT_EQ(doc->record(1).byte(field::Pio, 0, 1), 2);
    EXPECT_EQ(doc->header().word(field::Remark, 0, 1), 27);
    EXPECT_TRUE(dir.exists("Roll/Kv9_12/tdat9.bin"));
}

// All 285 people are on list 1 (inactive). Initialising must remove 35 of them to reach 250.
TEST_F(MonthCycle, LongInactiveListLosesItsOldestDownTo250)
{
    setState(9, 1);
    // 40 inactive since 2020 (20 in February, 20 in March) and 245 since this year.
    for (int i = 0; i < 285; ++i) {
        auto& r = add("P", "Toimeton" + std::to_string(1000 + i), static_cast<uint16_t>(200 + i), 1);
        const bool old = i < 40;
        r.r.u8(off::statusyear, old ? 20 : 26);
        // The high nibble of status alternates between 2 and 3 for the 40 old entries and is 6 for
        // the recent ones. All 20 with nibble 2 go, then 15 of the 20 with nibble 3, leaving 5.
        r.r.u8(off::status, static_cast<uint8_t>((old ? (i % 2 ? 2 : 3) : 6) << 4));
    }
    auto doc = open({2026, 12, 3});
    const CInitialiseResult res = initialiseMonth(*doc, doc->reportMonth(), prompter);
    EXPECT_EQ(res.inactiveRemoved, 35);
    EXPECT_EQ(doc->countList(kListInactive), 250);
    int oldLeft = 0;
    for (int i : doc->listIndexes(kListInactive)) {
        if (doc->record(i).u8(field::statusyear) == 20) {
            ++oldLeft;
            EXPECT_EQ(doc->record(i).u8(field::status) >> 4, 3); // February's went first
        }
    }
    EXPECT_EQ(oldLeft, 5);
}

// With November open, closing the month sets it to 2 and makes the month dialog needed again.
TEST_F(MonthCycle, CloseMonthAndTheMonthMenus)
{
    setState(10, 1);
    add("Liisa", "Aho", 101).byte(off::latemark, 9, 0, 11);
    auto doc = open({2026, 12, 12});
    EXPECT_FALSE(earlierReportsMenuPresent(*doc));
    closeMonth(*doc);
    EXPECT_EQ(doc->header().monthState(10), 2);
    EXPECT_TRUE(doc->modified());
    EXPECT_TRUE(monthDialogNeeded(*doc));

    // Archives are found whatever the case of the folder names.
    dir.write("roll/KV9_10/TDAT9.BIN", std::vector<uint8_t>(816, 0));
    doc->findAvailableArchives();
    ASSERT_TRUE(earlierReportsMenuPresent(*doc));
    const auto items = earlierReportsItems(*doc);
    // The menu lists six months back from October. Only October has an archive, so only its item
    // is enabled.
    ASSERT_EQ(items.size(), 6u);
    const char* names[] = {"Lokakuu", "Syyskuu", "Elokuu", "Heinäkuu", "Kesäkuu", "Toukokuu"};
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(items[n].text, names[n]);
        EXPECT_EQ(items[n].enabled, n == 0);
    }

    // "Poista entiset raportit" is enabled by F11 and asks with Cancel as the default.
    CFormerReportsCommand former;
    EXPECT_FALSE(former.enabled());
    ASSERT_EQ(doc->lateList().size(), 1);
    former.onF11(*doc);
    ASSERT_TRUE(former.enabled());
    // No answer is queued, so the prompt's default, Cancel, is taken and the late list stays.
    EXPECT_FALSE(former.run(*doc, prompter));
    EXPECT_EQ(prompter.questions.back(), "Valitse OK, niin 1 myöhästynyt raportti poistetaan.");
    EXPECT_EQ(doc->lateList().size(), 1);
    prompter.answers = {Answer::Ok};
    EXPECT_TRUE(former.run(*doc, prompter));
    EXPECT_EQ(doc->lateList().size(), 0);
    EXPECT_FALSE(former.enabled());
    // F11 enables the command only while the late list has entries.
    former.onF11(*doc); // an empty list enables nothing
    EXPECT_FALSE(former.enabled());
}

TEST_F(MonthCycle, AnotherReportMonthKeepsUnsavedWork)
{
    setState(10, 1);
    add("Liisa", "Aho", 101);
    auto doc = open({2026, 12, 12});
    // Writes a November-entered late report for October that is not yet saved.
    doc->record(1).setWord(field::BiSt, 9, 0, 0x0801); // an unsaved late report for October
    ASSERT_TRUE(doc->lateList().record(101, 9, 11));
    // Switching to October hides November's late list without dropping the unsaved record word;
    // switching back restores the entry and its total.
    doc->changeReportMonth(CMonth::of(26, 9));
    EXPECT_EQ(doc->reportMonth().text(), "2026-10");
    EXPECT_EQ(doc->lateList().size(), 0);
    EXPECT_EQ(doc->record(1).word(field::BiSt, 9, 0), 0x0801);
    doc->changeReportMonth(CMonth::of(26, 10));
    ASSERT_EQ(doc->lateList().size(), 1);
    EXPECT_EQ(doc->lateList().entries()[0], (CLateEntry{101, 9, 11}));
    EXPECT_EQ(doc->totals()[0][8], 1);
}

TEST(MonthPicker, Modes)
{
    // The picker's first argument is a one-based month, 0 meaning none, and the list selection is
    // zero-based: 3 selects item 2, March.
    const CMonth nov2026 = CMonth::of(26, 10);
    CMonthPicker plain(3, "Kk jolloin Liisa Aho elvytettiin", kPickerPlain, nov2026);
    EXPECT_EQ(CMonthPicker::title(), "Valitse kuukausi");
    EXPECT_EQ(plain.monthItems().size(), 12u);
    EXPECT_EQ(plain.monthSelection(), 2);
    EXPECT_FALSE(plain.yearListVisible());
    EXPECT_FALSE(plain.regularVisible());
    EXPECT_EQ(plain.result().month, 3);
    EXPECT_EQ(plain.result().year, 2026);
    // Index 11 is December, which lies after November 2026, so it resolves to 2025.
    plain.selectMonth(11); // December has not come yet this year
    EXPECT_EQ(plain.result().month, 12);
    EXPECT_EQ(plain.result().year, 2025);

    CMonthPicker withYear(11, "Kk jolloin tuli toimettomaksi", kPickerWithYear, nov2026);
    ASSERT_TRUE(withYear.yearListVisible());
    const auto years = withYear.yearItems();
    EXPECT_EQ(years.front(), "1950");
    EXPECT_EQ(years.back(), "2026");
    EXPECT_EQ(withYear.yearSelection(), 2026 - 1950);
    // The year list follows the same rule and steps back one year when December is chosen.
    withYear.selectMonth(11);
    EXPECT_EQ(withYear.yearSelection(), 2025 - 1950); // the year list steps back
    // Once a year is picked explicitly, a later month choice keeps it: item 4 gives May 2019.
    withYear.selectYear(2019 - 1950);
    withYear.selectMonth(4);
    EXPECT_EQ(withYear.result().year, 2019);
    EXPECT_EQ(withYear.result().month, 5);

    CMonthPicker regular(0, "Kk jolloin palasi", kPickerRegular, nov2026);
    // With no month given, nothing can be accepted until a month is selected.
    EXPECT_FALSE(regular.canAccept());
    ASSERT_TRUE(regular.regularVisible());
    regular.selectMonth(9);
    EXPECT_EQ(regular.result().mode, kPickerRegular);
    regular.setRegular(true);
    EXPECT_EQ(regular.result().mode, kPickerRegularOn);
}
