/*
 * Tests how the report entry form reads, checks and stores one person's monthly report in the open
 * November 2026 report month. Each fixture test adds records, opens a document, and drives a
 * CReportEntry over one record index through its setters, month list, remark steps and ok(). It
 * then checks the stored record words, the totals rows, the late list and the remark table.
 * Several tests save and reopen to prove the totals rebuilt from disk match those counted at
 * entry. Questions and messages go through the fixture's prompter, whose queued answers the tests
 * set before the call that asks.
 */
#include "reporting/report_entry.hpp"

#include "reporting/month_fixture.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::test;
using Ok = CReportEntry::OkResult;

namespace {

// Report month November 2026 (R = 10, parity 0), open; October is month 9 of the same slot.
constexpr CDate kToday{2026, 12, 12};
// Months are zero-based here (0 is January), so November is 10; stored month numbers such as kNov
// + 1 are one-based.
constexpr int kNov = 10;
constexpr int kOct = 9;

// Fixture for the form tests; every test starts with November set to state 1 and opens the
// document on the same day.
class ReportEntry : public CMonthFixture {
protected:
    void SetUp() override { setState(kNov, 1); }
    // Reopening through the fixture after saveAll() is how tests check that stored marks survive a
    // rebuild.
    std::unique_ptr<CKelvoDoc> openDoc() { return open(kToday); }
    // Record indexes are not ids; with one added record the index is 1, which several tests use
    // directly.
    static int indexOf(const CKelvoDoc& doc, uint16_t id) { return doc.indexOfId(id); }
};

} // namespace

// The rule takes the stored hours, the remark and a typed credit, returns the credit allowed and
// may rewrite the remark. Example: 30 hours with "1234" cuts the number to 123, and the 55 limit
// leaves 55 - 30 = 25.
TEST(PioneerCredit, Rule)
{
    struct Case {
        int hours;
        std::string remark;
        int credit;
        int expected;
        std::string remarkAfter;
    };
    // More worked cases: 55 hours leaves no room, so "8" gives 0; "300!" has no 55 limit yet still
    // stops at 255. At 60 hours a credit of 10 gives 0 and the empty remark is left empty rather
    // than getting "0 +Tunnit".
    const Case cases[] = {
        {50, "10 tuntia", 0, 5, "10 tuntia"},   // hours plus credit stay within 55
        {50, "10*", 0, 10, "10*"},              // "*" grants up to 40 beyond the limit
        {50, "30!", 0, 30, "30!"},              // "!" lifts every limit
        {55, "8", 0, 0, "8"},
        {40, "", 12, 12, "12 +Tunnit"},         // the credit is written into an empty remark
        {50, "", 12, 5, "5 +Tunnit"},
        {30, "1234", 0, 25, "1234"},            // the number is cut to three digits
        {10, "300!", 0, 255, "300!"},
        {20, "50*", 0, 40, "50*"},
        {60, "", 10, 0, ""},
        {50, "*10", 8, 5, "*10"},               // a star at position 0 grants nothing extra
    };
    for (const auto& c : cases) {
        // The remark is passed by reference, so each case gets its own copy to compare afterwards.
        std::string r = c.remark;
        EXPECT_EQ(pioneerCredit(c.hours, r, c.credit), c.expected) << c.hours << " " << c.remark;
        EXPECT_EQ(r, c.remarkAfter);
    }
    // A zero credit has no label, which the form uses to hide the credit text.
    EXPECT_EQ(creditLabel(5), "( + 5 Tunnit )");
    EXPECT_EQ(creditLabel(0), "");
}

// Ticking only the shared box is a full report: the hours word stays 0, the BiSt word holds just
// the 0x0800 mark, and totals()[0][8] goes from 0 to 1 while the hours column [0][2] stays 0.
TEST_F(ReportEntry, PublisherWhoOnlySharedCountsAsReported)
{
    add("Liisa", "Aho", 101);
    add("Pekka", "Virta", 102);
    auto doc = openDoc();
    EXPECT_EQ(doc->totals()[0][8], 0);
    CReportEntry e(*doc, indexOf(*doc, 101), prompter);
    // For a plain publisher the auxiliary box is offered but the studies field appears only after
    // the shared box is ticked.
    EXPECT_TRUE(e.auxiliaryVisible());
    EXPECT_FALSE(e.pioneerLabelVisible());
    EXPECT_FALSE(e.studiesVisible());
    e.setShared(true);
    EXPECT_TRUE(e.studiesVisible());
    EXPECT_FALSE(e.hoursVisible()); // publishers report no hours
    EXPECT_EQ(e.ok(), Ok::Stored);
    const CRecord& r = doc->record(indexOf(*doc, 101));
    EXPECT_EQ(r.word(field::Hours, kNov, 0), 0);
    EXPECT_EQ(r.word(field::BiSt, kNov, 0), 0x0800);
    EXPECT_EQ(doc->totals()[0][8], 1);
    EXPECT_EQ(doc->totals()[0][2], 0);
    // Storing also sets the document's last entered id and its modified flag.
    EXPECT_EQ(doc->lastEnteredId(), 101);
    EXPECT_TRUE(doc->modified());
    // The count of an open month goes into the stored month table.
    EXPECT_EQ(doc->monthTable().value(kNov, 0, 0, 8), 1);
}

// Typing a studies count without ticking the box still sets the 0x0800 mark; 3 studies end up as
// 0x0803.
TEST_F(ReportEntry, StudiesWithoutTheBoxTickIt)
{
    add("Liisa", "Aho", 101);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    e.setStudiesText("3");
    EXPECT_EQ(e.ok(), Ok::Stored);
    EXPECT_EQ(doc->record(1).word(field::BiSt, kNov, 0), 0x0803);
}

// The record is made a regular pioneer (Pio byte 2) so the hours field is shown and checked. Each
// refused pair must leave both words at 0 and the document unmodified, with the form still open.
TEST_F(ReportEntry, BadNumbersAreRefusedAndNothingStored)
{
    auto& p = add("Timo", "Aho", 101);
    p.byte(off::Pio, kNov, 0, 2);
    auto doc = openDoc();
    struct Case {
        std::string hours, studies, message;
    };
    // Studies accept only 0 to 63; hours must be a whole number that fits 0 to 65535, so a decimal
    // other than .0 or a second dot is refused.
    const Case refused[] = {
        {"10", "64", "0–63"},   {"10", "3a", "0–63"},   {"12a", "1", "kokonaislukuna"},
        {"65536", "1", "kokonaislukuna"}, {"12.5", "1", "kokonaislukuna"}, {"1.2.0", "1", "kokonaislukuna"},
    };
    for (const auto& c : refused) {
        prompter.messages.clear();
        CReportEntry e(*doc, 1, prompter);
        e.setShared(true);
        e.setHoursText(c.hours);
        e.setStudiesText(c.studies);
        EXPECT_EQ(e.ok(), Ok::Refused) << c.hours << "/" << c.studies;
        EXPECT_FALSE(e.closed());
        EXPECT_TRUE(told(c.message)) << c.hours << "/" << c.studies;
        EXPECT_EQ(doc->record(1).word(field::Hours, kNov, 0), 0);
        EXPECT_EQ(doc->record(1).word(field::BiSt, kNov, 0), 0);
        EXPECT_FALSE(doc->modified());
    }
    // "12.0" counts as 12 and an empty hours field as 0; each pass stores 63 studies with the
    // shared mark, 0x0800 | 63.
    const std::pair<std::string, uint16_t> accepted[] = {{"65535", 65535}, {"12.0", 12}, {"", 0}};
    for (const auto& [text, hours] : accepted) {
        CReportEntry e(*doc, 1, prompter);
        e.setShared(true);
        e.setHoursText(text);
        e.setStudiesText("63");
        if (hours == 0)
            prompter.answers = {CPrompter::Answer::Yes}; // a pioneer's 0 hours are asked about first
        EXPECT_NE(e.ok(), Ok::Refused) << text;
        EXPECT_EQ(doc->record(1).word(field::Hours, kNov, 0), hours);
        EXPECT_EQ(doc->record(1).word(field::BiSt, kNov, 0), 0x0800 | 63);
    }
}

// A report for a month before the report month is written into that month's words. It is listed in
// the late list against report month 11 and added to November's totals.
TEST_F(ReportEntry, LateReportIsListedAndCountedInTheReportMonth)
{
    add("Liisa", "Aho", 101);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    EXPECT_EQ(e.warningText(), "");
    // Pressing the month button shows the list preselected on the report month and hides the
    // buttons, so ok() does nothing until the month is confirmed.
    e.pressChangeMonth();
    EXPECT_TRUE(e.monthListVisible());
    EXPECT_FALSE(e.buttonsVisible());
    EXPECT_EQ(e.monthSelection(), kNov);
    EXPECT_EQ(e.ok(), Ok::Ignored); // OK is hidden while the list is shown
    e.selectMonth(kOct);
    e.confirmMonth();
    EXPECT_EQ(e.monthLabel(), "Lokakuu");
    EXPECT_EQ(e.chosenMonth().text(), "2026-10");
    EXPECT_TRUE(e.late());
    EXPECT_EQ(e.warningText(), "Kaikki muutokset lisätään Marraskuu raporttiin toimistolle");
    e.setShared(true);
    e.setStudiesText("2");
    EXPECT_EQ(e.ok(), Ok::Stored);
    ASSERT_EQ(doc->lateList().size(), 1);
    // A late entry is id, reported month (zero-based) and report month number (one-based).
    EXPECT_EQ(doc->lateList().entries()[0], (CLateEntry{101, kOct, kNov + 1}));
    EXPECT_EQ(doc->record(1).word(field::BiSt, kOct, 0), 0x0802);
    EXPECT_EQ(doc->totals()[0][8], 1);
    // The 2 studies of the late October report count in November's studies column [0][4].
    EXPECT_EQ(doc->totals()[0][4], 2);

    // Saving writes the late mark; a new opening finds the late report again.
    ASSERT_TRUE(doc->saveAll());
    auto again = reopen(kToday);
    ASSERT_EQ(again->lateList().size(), 1);
    EXPECT_EQ(again->totals()[0][8], 1);
}

// Each pass rebuilds the records from scratch. A second person's November report (3 studies) is
// always counted, so the counted late report gives 2 reports and 3 + 4 = 7 studies, and one that
// is not counted gives 1 and 3.
TEST_F(ReportEntry, LateReportOnlyCountsWithinTheSixMonthsTheLateListReaches)
{
    // November 2026: May (six months back) is still reached; April 2026 and December 2025 are not.
    const struct {
        int month;
        bool counted;
        const char* warning;
    } cases[] = {
        {4, true, "Kaikki muutokset lisätään Marraskuu raporttiin toimistolle"},
        {3, false, "Huhtikuu 2026 on yli kuuden kuukauden takana: raportti tallennetaan historiaan, "
                   "mutta sitä EI LASKETA Marraskuu raporttiin toimistolle."},
        {11, false, "Joulukuu 2025 on yli kuuden kuukauden takana: raportti tallennetaan historiaan, "
                    "mutta sitä EI LASKETA Marraskuu raporttiin toimistolle."},
    };
    for (const auto& c : cases) {
        // Drops the records of the previous pass and keeps only the entry at index 0, so Liisa is
        // at index 1 again.
        records.resize(1);
        add("Liisa", "Aho", 101);
        add("Pekka", "Bo", 102).word(off::BiSt, kNov, 0, 0x0803); // this month's report
        auto doc = openDoc();
        CReportEntry e(*doc, 1, prompter);
        e.pressChangeMonth();
        e.selectMonth(c.month);
        e.confirmMonth();
        EXPECT_EQ(e.warningText(), c.warning) << c.month;
        EXPECT_EQ(e.notAdded(), !c.counted);
        e.setShared(true);
        e.setStudiesText("4");
        EXPECT_EQ(e.ok(), Ok::Stored);
        // Stored in any case, as history when it is not counted.
        EXPECT_EQ(doc->record(1).word(field::BiSt, c.month, c.month > kNov ? 1 : 0), 0x0804) << c.month;
        // Only a counted report enters the late list, and that list is what the reopened document
        // counts from.
        EXPECT_EQ(doc->lateList().contains(101, static_cast<uint8_t>(c.month)), c.counted) << c.month;
        const int reports = c.counted ? 2 : 1, studies = c.counted ? 7 : 3;
        EXPECT_EQ(doc->totals()[0][8], reports) << c.month;
        EXPECT_EQ(doc->totals()[0][4], studies) << c.month;
        // The next opening counts exactly what was counted when the report was entered.
        ASSERT_TRUE(doc->saveAll());
        auto again = reopen(kToday);
        EXPECT_EQ(again->totals()[0][8], reports) << c.month;
        EXPECT_EQ(again->totals()[0][4], studies) << c.month;
        EXPECT_EQ(again->record(1).word(field::BiSt, c.month, c.month > kNov ? 1 : 0), 0x0804) << c.month;
    }
}

// When the chosen month already holds a report, the form loads it (studies 1, box ticked) and
// warns that changes are not added. Storing a correction then updates October without a late entry
// or a November count.
TEST_F(ReportEntry, CorrectingAReportedMonthIsNotAddedAgain)
{
    // October was reported (the shared mark, no hours) and counted in October.
    add("Liisa", "Aho", 101).word(off::BiSt, kOct, 0, 0x0801);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    e.pressChangeMonth();
    e.selectMonth(kOct);
    e.confirmMonth();
    EXPECT_EQ(e.studiesText(), "1");
    EXPECT_TRUE(e.shared());
    EXPECT_EQ(e.warningText(), "- VAROITUS -   Olet jo merkinnyt tämän julistajan: Lokakuu kk: Liisa Aho.\n"
                               "Muutoksia EI LISÄTÄ Marraskuu RAPORTTIIN TOIMISTOLLE.");
    EXPECT_TRUE(e.notAdded());
    e.setStudiesText("2");
    EXPECT_EQ(e.ok(), Ok::Stored);
    EXPECT_EQ(doc->record(1).word(field::BiSt, kOct, 0), 0x0802);
    EXPECT_EQ(doc->lateList().size(), 0);
    EXPECT_EQ(doc->totals()[0][8], 0);
}

// Pio byte 3 in both October and November marks a special pioneer; the warning is shown on
// opening. A late October report with 70 hours is stored but neither listed nor counted in the
// special pioneers' row totals()[3].
TEST_F(ReportEntry, SpecialPioneersLateReportIsNeverAdded)
{
    auto& p = add("Erkki", "Erikois", 101);
    p.byte(off::Pio, kOct, 0, 3).byte(off::Pio, kNov, 0, 3);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    EXPECT_EQ(e.pioneerLabel(), "Erikoistienraivaaja");
    EXPECT_EQ(e.warningText(), "Erikoistienraivaajia ei sisällytetä toimistolle menevään raporttiin");
    e.pressChangeMonth();
    e.selectMonth(kOct);
    e.confirmMonth();
    e.setShared(true);
    e.setHoursText("70");
    EXPECT_EQ(e.ok(), Ok::Stored);
    EXPECT_EQ(doc->record(1).word(field::Hours, kOct, 0), 70);
    EXPECT_EQ(doc->lateList().size(), 0);
    EXPECT_EQ(doc->totals()[3][8], 0);
}

// Bit 0x0100 of the service bits makes the record a missionary: no auxiliary box, hours shown once
// shared. The 80 hours are stored, yet none of the three counted rows gains a report; only
// totals()[0][5] rises to 1.
TEST_F(ReportEntry, MissionaryIsStoredButNotCounted)
{
    add("Maija", "Lähetti", 101).r.u16(off::servicebits, 0x0100);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    EXPECT_EQ(e.pioneerLabel(), "Lähetystyöntekijä");
    EXPECT_FALSE(e.auxiliaryVisible());
    e.setShared(true);
    EXPECT_TRUE(e.hoursVisible());
    e.setHoursText("80");
    EXPECT_EQ(e.ok(), Ok::Stored);
    EXPECT_EQ(doc->record(1).word(field::Hours, kNov, 0), 80);
    EXPECT_EQ(doc->totals()[0][8] + doc->totals()[1][8] + doc->totals()[2][8], 0);
    EXPECT_EQ(doc->totals()[0][5], 1);
}

// Checks the form per kind: the low two Pio bits give 1 auxiliary, 2 regular, 3 special, and flags
// byte 2 gives the privilege label.
TEST_F(ReportEntry, FormFollowsThePioneerKind)
{
    add("A", "Julistaja", 101);
    add("B", "Osa-aikainen", 102).byte(off::Pio, kNov, 0, 1);
    add("C", "Vakituinen", 103).byte(off::Pio, kNov, 0, 2).word(off::Hours, kNov, 0, 12);
    add("D", "Vanhin", 104).r.u8(off::flags, 2);
    auto doc = openDoc();

    CReportEntry pub(*doc, indexOf(*doc, 101), prompter);
    EXPECT_FALSE(pub.auxiliary());
    // Ticking the auxiliary box stores Pio bits 1 for November, so the 30 hours land in the
    // auxiliary row totals()[1][2].
    pub.setAuxiliary(true); // an auxiliary pioneer this month reports hours
    pub.setShared(true);
    EXPECT_TRUE(pub.hoursVisible());
    pub.setHoursText("30");
    EXPECT_EQ(pub.ok(), Ok::Stored);
    EXPECT_EQ(doc->record(indexOf(*doc, 101)).byte(field::Pio, kNov, 0) & 3, 1);
    EXPECT_EQ(doc->totals()[1][2], 30);

    CReportEntry aux(*doc, indexOf(*doc, 102), prompter);
    EXPECT_TRUE(aux.auxiliary());
    // An auxiliary pioneer gets no credit label; only the regular pioneer below shows it.
    EXPECT_FALSE(aux.creditLabelVisible());

    CReportEntry reg(*doc, indexOf(*doc, 103), prompter);
    EXPECT_EQ(reg.pioneerLabel(), "Tienraivaaja");
    EXPECT_FALSE(reg.auxiliaryVisible());
    EXPECT_TRUE(reg.shared()); // stored hours tick the box
    EXPECT_TRUE(reg.hoursVisible());
    EXPECT_TRUE(reg.creditLabelVisible());
    EXPECT_EQ(reg.groupLabel(), "Ryhmä 0");
    // Unticking sets both fields to "0" and hides hours, so stored hours can be cleared only by an
    // explicit untick.
    reg.setShared(false); // unticking empties both fields
    EXPECT_EQ(reg.hoursText(), "0");
    EXPECT_EQ(reg.studiesText(), "0");
    EXPECT_FALSE(reg.hoursVisible());

    CReportEntry elder(*doc, indexOf(*doc, 104), prompter);
    EXPECT_EQ(elder.privilegeLabel(), "Vanhin");
    EXPECT_EQ(pub.privilegeLabel(), "");
}

// Enter stores only from the studies field or OK. Moving between fields skips hidden ones, so
// before the box is ticked the next field after Shared is OK.
TEST_F(ReportEntry, EnterWalksTheFormAndStoresFromStudiesOrOk)
{
    add("Liisa", "Aho", 101);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    using F = CReportEntry::Field;
    EXPECT_FALSE(CReportEntry::enterStores(F::Shared));
    EXPECT_TRUE(CReportEntry::enterStores(F::Studies));
    EXPECT_TRUE(CReportEntry::enterStores(F::Ok));
    EXPECT_EQ(e.firstField(), F::Shared);
    EXPECT_EQ(e.nextField(F::Shared), F::Ok); // studies are hidden until the box is ticked
    e.setShared(true);
    // Screen order: the auxiliary box stands above the shared box, the numbers below it.
    EXPECT_EQ(e.nextField(F::Auxiliary), F::Shared);
    EXPECT_EQ(e.nextField(F::Shared), F::Studies);
    EXPECT_EQ(e.nextField(F::Studies), F::Ok);
    EXPECT_EQ(e.previousField(F::Studies), F::Shared);
    // Nothing wraps backwards onto OK.
    EXPECT_EQ(e.previousField(F::Auxiliary), F::Auxiliary);
    // Number fields take digits and the dot, the dot being needed for texts like "12.0".
    EXPECT_TRUE(CReportEntry::acceptsNumberKey(U'7'));
    EXPECT_TRUE(CReportEntry::acceptsNumberKey(U'.'));
    EXPECT_FALSE(CReportEntry::acceptsNumberKey(U'a'));
    e.setStudiesText("12");
    e.zeroField(F::Studies);
    EXPECT_EQ(e.studiesText(), "0");
}

// The remark button shows the remark field and hides the month button. Text must map to CP1252 and
// is cut to 36 characters with a message naming that width.
TEST_F(ReportEntry, RemarkNeedsTwoOksAndIsCutAtTheFieldWidth)
{
    add("Liisa", "Aho", 101);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    e.pressRemarks();
    EXPECT_TRUE(e.remarkFieldVisible());
    EXPECT_FALSE(e.changeMonthVisible());
    EXPECT_FALSE(e.setRemarkText("Sairaana \xE2\x9C\x93")); // U+2713 has no CP1252 byte
    EXPECT_TRUE(told("Huomautuksessa on merkki"));
    EXPECT_EQ(e.remarkText(), "");
    const std::string longText = "Sairaana koko kuukauden, soitti äidilleen joka päivä";
    ASSERT_TRUE(e.setRemarkText(longText));
    EXPECT_TRUE(told("36"));
    // The cut counts characters, not UTF-8 bytes: "ä" is one character, stored as the single
    // CP1252 byte 0xE4.
    EXPECT_EQ(e.remarkText(), "Sairaana koko kuukauden, soitti äidi");
    e.leaveRemarkField();
    EXPECT_EQ(e.remarkStep(), 2);
    // The first OK only ends the remark step; the second stores and puts the remark slot number in
    // the record's Remark word.
    EXPECT_EQ(e.ok(), Ok::RemarkStepEnded);
    EXPECT_FALSE(e.closed());
    EXPECT_EQ(e.ok(), Ok::Stored);
    const uint16_t slot = doc->record(1).word(field::Remark, kNov, 0);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(doc->remarks().at(slot).text(), "Sairaana koko kuukauden, soitti \xE4idi");
    EXPECT_EQ(doc->remarks().at(slot).monthNumber(), kNov + 1);
    EXPECT_EQ(doc->remarks().at(slot).id(), 101);
    // A remark alone is no report.
    EXPECT_EQ(doc->totals()[0][8], 0);
    EXPECT_TRUE(doc->modified());
}

// For a regular pioneer with 50 hours, the number 10 at the start of the remark gives a credit of
// 5, as 50 + 5 reaches the 55 limit. The credit goes to PioCredit while the hours and the regular
// pioneers' totals stay at 50.
TEST_F(ReportEntry, PioneerCreditFromTheRemark)
{
    add("Timo", "Aho", 101).byte(off::Pio, kNov, 0, 2);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    e.setShared(true);
    e.setHoursText("50");
    e.leaveHoursField();
    e.pressRemarks();
    ASSERT_TRUE(e.setRemarkText("10 konventti"));
    e.leaveRemarkField();
    EXPECT_EQ(e.credit(), 5);
    EXPECT_EQ(e.creditLabel(), "( + 5 Tunnit )");
    EXPECT_EQ(e.ok(), Ok::RemarkStepEnded);
    EXPECT_EQ(e.ok(), Ok::Stored);
    EXPECT_EQ(doc->record(1).word(field::PioCredit, kNov, 0), 5);
    EXPECT_EQ(doc->record(1).word(field::Hours, kNov, 0), 50);
    EXPECT_EQ(doc->totals()[2][2], 50);
}

// The table is filled before the form opens, so the form warns at once. The remark cannot be
// stored, yet the report is, with Remark word 0.
TEST_F(ReportEntry, FullRemarkTableIsToldAndTheRestIsStored)
{
    add("Liisa", "Aho", 101);
    auto doc = openDoc();
    CRemark filler;
    filler.setText("x");
    while (!doc->remarks().full())
        doc->remarks().add(filler);
    CReportEntry e(*doc, 1, prompter);
    EXPECT_TRUE(told("Huomautusten tila ei riitä"));
    e.setShared(true);
    e.pressRemarks();
    ASSERT_TRUE(e.setRemarkText("Ei mahdu"));
    e.leaveRemarkField();
    EXPECT_FALSE(e.remarkStored());
    // The first OK ends the remark step; its result is not checked here.
    e.ok();
    EXPECT_EQ(e.ok(), Ok::Stored);
    EXPECT_EQ(doc->record(1).word(field::Remark, kNov, 0), 0);
    EXPECT_EQ(doc->record(1).word(field::BiSt, kNov, 0), 0x0800);
}

// With an existing November report and nothing changed, ok() returns Unchanged and leaves the
// modified flag and last entered id untouched.
TEST_F(ReportEntry, UnchangedReportChangesNothing)
{
    add("Liisa", "Aho", 101).word(off::BiSt, kNov, 0, 0x0801);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    EXPECT_EQ(e.warningText(), "- VAROITUS -   Olet jo merkinnyt tämän julistajan: Marraskuu kk: Liisa Aho.\n"
                               "Kaikki muutokset lisätään Marraskuu raporttiin toimistolle");
    EXPECT_EQ(e.ok(), Ok::Unchanged);
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(doc->lastEnteredId(), 0);
}

// The late list is filled to capacity with other ids. The October report is still stored (0x0800),
// a message containing "täynnä" is shown, and the id is not listed.
TEST_F(ReportEntry, FullLateListIsToldAndTheReportKept)
{
    add("Liisa", "Aho", 101);
    auto doc = openDoc();
    for (int i = 0; i < kLateListCapacity; ++i)
        ASSERT_TRUE(doc->lateList().record(static_cast<uint16_t>(1000 + i), kOct, kNov + 1));
    CReportEntry e(*doc, 1, prompter);
    e.pressChangeMonth();
    e.selectMonth(kOct);
    e.confirmMonth();
    e.setShared(true);
    EXPECT_EQ(e.ok(), Ok::Stored);
    EXPECT_TRUE(told("täynnä"));
    EXPECT_EQ(doc->record(1).word(field::BiSt, kOct, 0), 0x0800);
    EXPECT_FALSE(doc->lateList().contains(101, kOct));
}

// Choosing December while November is the report month selects parity 1. Selecting alone, before
// confirming, already loads that month's stored 4 studies.
TEST_F(ReportEntry, MonthAfterTheReportMonthIsLastYears)
{
    // December is month 11; with November 2026 the report month it is December 2025 (parity 1).
    add("Liisa", "Aho", 101).word(off::BiSt, 11, 1, 0x0804);
    auto doc = openDoc();
    CReportEntry e(*doc, 1, prompter);
    e.pressChangeMonth();
    e.selectMonth(11);
    EXPECT_EQ(e.chosenParity(), 1);
    EXPECT_EQ(e.chosenMonth().text(), "2025-12");
    EXPECT_EQ(e.studiesText(), "4");
}

// Typed figures are never dropped unasked: "Vaihda kk" over typed figures and 0 hours of a pioneer
// or missionary who shared are questions with No as the default.
TEST_F(ReportEntry, TypedFiguresAndZeroHoursAreAskedAbout)
{
    // A regular pioneer and a missionary both need hours, so sharing with 0 hours asks before
    // storing.
    add("Timo", "Aho", 101).byte(off::Pio, kNov, 0, 2);
    add("Maija", "Lähetti", 102).r.u16(off::servicebits, 0x0100);
    auto doc = openDoc();
    {
        CReportEntry e(*doc, indexOf(*doc, 101), prompter);
        e.pressChangeMonth(); // nothing typed: no question
        EXPECT_TRUE(e.monthListVisible());
        e.confirmMonth();
        e.setShared(true);
        e.setHoursText("52");
        prompter.questions.clear();
        // Now hours are typed, so pressing the month button asks once; the default No keeps the
        // list hidden and the typed 52.
        e.pressChangeMonth();
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_NE(prompter.questions[0].find("Kuukaudelle Marraskuu kirjoitettuja lukuja"), std::string::npos);
        EXPECT_FALSE(e.monthListVisible());
        EXPECT_EQ(e.hoursText(), "52");
        prompter.answers = {CPrompter::Answer::Yes};
        e.pressChangeMonth();
        EXPECT_TRUE(e.monthListVisible());
    }
    struct Case {
        uint16_t id;
        const char* question;
    };
    for (const Case& c : {Case{101, "Tienraivaajan tunnit ovat 0. Tallennetaanko silti?"},
                          Case{102, "Lähetystyöntekijän tunnit ovat 0. Tallennetaanko silti?"}}) {
        CReportEntry e(*doc, indexOf(*doc, c.id), prompter);
        e.setShared(true);
        prompter.questions.clear();
        // With no answer queued the question gets No, ok() returns Declined and nothing is stored;
        // a queued Yes then stores the shared mark.
        EXPECT_EQ(e.ok(), Ok::Declined) << c.id;
        EXPECT_EQ(prompter.questions, std::vector<std::string>{c.question});
        EXPECT_FALSE(e.zeroHoursConfirmed());
        EXPECT_EQ(doc->record(indexOf(*doc, c.id)).word(field::BiSt, kNov, 0), 0);
        prompter.answers = {CPrompter::Answer::Yes};
        EXPECT_EQ(e.ok(), Ok::Stored) << c.id;
        EXPECT_TRUE(e.zeroHoursConfirmed());
        EXPECT_EQ(doc->record(indexOf(*doc, c.id)).word(field::BiSt, kNov, 0), 0x0800);
    }
}
