// The report history editor: its month lists, hours text, storing the form, late marks,
// remarks and the totals mode.
#include "reporting/history_editor.hpp"

#include "people/people_fixture.hpp"
#include "store/kelvo_doc.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::diskPerson;
using Field = CHistoryEditor::Field;

namespace {

// Byte offsets of the record fields as written by diskPerson. They are used where the field ids of
// a loaded record are not available.
constexpr int kHours = 384, kBiSt = 528, kLatemark = 780, kPio = 202;

struct HistoryTest : kelvo::test::PeopleFixture {};

TEST(HistoryHours, DecimalsAreNormalisedByTheirFirstDigit)
{
    struct Case {
        const char* typed;
        const char* shown;
        long whole;
        int fraction;
    } cases[] = {
        {"2.5", "2.5", 2, 2},  {"2.9", "2.75", 2, 3}, {"3.3", "3.25", 3, 1}, {"3.45", "3.5", 3, 2},
        {"7", "7", 7, 0},      {".5", "0.5", 0, 2},   {"3.0", "3", 3, 0},    {"3.", "3", 3, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseHours(c.typed), c.shown) << c.typed;
        long whole = -1;
        int fraction = -1;
        ASSERT_TRUE(parseHours(c.typed, whole, fraction)) << c.typed;
        EXPECT_EQ(whole, c.whole) << c.typed;
        EXPECT_EQ(fraction, c.fraction) << c.typed;
    }
    long w;
    int f;
    // A leading letter is refused, and so is 70000 whole hours.
    EXPECT_FALSE(parseHours("x2", w, f));
    EXPECT_FALSE(parseHours("70000", w, f));
}

TEST_F(HistoryTest, MonthListsFollowTheReportMonthAndItsState)
{
    open({diskPerson("Aino", "A", 101)});
    doc->changeReportMonth(CMonth::of(25, 2)); // March 2025
    struct Case {
        int monthState;
        int row;
        std::vector<int> months;
    } cases[] = {
        {0, 2, {0, 1}},
        {0, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {1, 0, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        doc->header().setMonthState(2, static_cast<uint8_t>(c.monthState));
        CHistoryEditor ed(*doc);
        EXPECT_EQ(ed.yearRows(), (std::vector<std::string>{"2023", "2024", "2025"}));
        EXPECT_EQ(ed.yearRow(), 2);
        EXPECT_EQ(ed.month(), 1); // the month before the report month
        ed.selectYearRow(c.row);
        EXPECT_EQ(ed.months(), c.months) << c.row << " state " << c.monthState;
    }
}

TEST_F(HistoryTest, LessThanOneHourInAnOldFormMonth)
{
    // Hours of 0 in June of the older year: the month uses the old form, so the less-than-one-hour
    // mark is offered. Setting it disables the hours field.
    open({diskPerson("Aino", "A", 101).word(kHours, 5, 1, 0)});
    doc->changeReportMonth(CMonth::of(24, 9)); // October 2024: June 2023 is in the window
    CHistoryEditor ed(*doc, indexOf(101));
    ed.selectYearRow(1);
    ed.selectMonth(5);
    ASSERT_FALSE(ed.currentForm());
    EXPECT_TRUE(ed.lessThanOneVisible());
    ed.setShared(true);
    EXPECT_FALSE(ed.enabled(Field::Hours));
    ASSERT_TRUE(ed.store());
    EXPECT_EQ(ed.copy().word(field::Hours, 5, 1), 0);
    EXPECT_EQ(ed.copy().word(field::BiSt, 5, 1), kSharedBit);
    ed.setText(Field::Hours, "3"); // whole hours clear the mark
    EXPECT_FALSE(ed.shared());
    ed.setText(Field::Hours, "2.9");
    ed.leaveHours();
    EXPECT_EQ(ed.text(Field::Hours), "2.75");
    ASSERT_TRUE(ed.close());
    const CRecord& r = person(101);
    EXPECT_EQ(r.word(field::Hours, 5, 1), 2);
    // 2.9 is stored as 2 whole hours with fraction 3, and the shared bit is gone because the typed
    // hours cleared it.
    EXPECT_EQ(r.word(field::BiSt, 5, 1), 3 << kFractionShift);
    EXPECT_TRUE(doc->modified());
}

TEST_F(HistoryTest, CurrentFormHidesTheOldValuesAndTakesSharedFromTheFigures)
{
    open({diskPerson("Aino", "A", 101)});
    CHistoryEditor ed(*doc, indexOf(101)); // October 2025 opens
    ASSERT_TRUE(ed.currentForm());
    EXPECT_EQ(ed.month(), 9);
    EXPECT_FALSE(ed.visible(Field::Placements));
    EXPECT_FALSE(ed.visible(Field::Hours));
    ed.setShared(true);
    EXPECT_TRUE(ed.visible(Field::Studies));
    // Hours and credit appear only once a pioneer kind is chosen. Regular is stored as 2 in the
    // low two bits of Pio.
    EXPECT_FALSE(ed.visible(Field::Hours)); // hours only for pioneers
    ed.setPioneer(CHistoryEditor::Pioneer::Regular, true);
    EXPECT_TRUE(ed.visible(Field::Hours));
    EXPECT_TRUE(ed.visible(Field::Credit));
    ed.setText(Field::Hours, "52");
    ed.setText(Field::Credit, "3");
    ed.setText(Field::Studies, "2");
    ASSERT_TRUE(ed.close());
    const CRecord& r = person(101);
    EXPECT_EQ(r.word(field::Hours, 9, 1), 52);
    EXPECT_EQ(r.word(field::BiSt, 9, 1), kSharedBit | 2);
    EXPECT_EQ(r.byte(field::Pio, 9, 1) & 3, 2);
    EXPECT_EQ(r.word(field::PioCredit, 9, 1), 3);
}

TEST_F(HistoryTest, OutOfRangeValuesAreRefusedAndNothingIsWritten)
{
    open({diskPerson("Aino", "A", 101).word(kBiSt, 9, 1, 0x0802)});
    CHistoryEditor ed(*doc, indexOf(101));
    // 1024 studies is refused with one message and nothing is written. While the form holds the
    // bad value, changing month is refused too.
    ed.setText(Field::Studies, "1024");
    EXPECT_FALSE(ed.store());
    EXPECT_EQ(prompter.messages.size(), 1u);
    ed.selectMonth(8); // refused too: the form stays on October
    EXPECT_EQ(ed.month(), 9);
    ed.setText(Field::Studies, "5");
    ASSERT_TRUE(ed.close());
    // The stored 0x0802 keeps its shared bit, so typing 5 studies gives 0x0805.
    EXPECT_EQ(person(101).word(field::BiSt, 9, 1), 0x0805);
}

TEST_F(HistoryTest, UntickingTheLateMarkTakesTheReportOutOfTheLateList)
{
    // A late report of October counted in November (R + 1 = 11), and a mark counted in
    // another month that the box does not show.
    open({diskPerson("Aino", "A", 101)
              .word(kHours, 9, 1, 4)
              .byte(kLatemark, 9, 1, 11)
              .word(kHours, 8, 1, 4)
              .byte(kLatemark, 8, 1, 10)});
    ASSERT_TRUE(doc->lateList().contains(101, 9));
    CHistoryEditor ed(*doc, indexOf(101));
    ASSERT_EQ(ed.month(), 9);
    EXPECT_TRUE(ed.lateVisible());
    // Clearing the box removes the October mark (11) and its late-list entry. September's mark of
    // 10 is not shown in the box and survives.
    ed.setLate(false);
    ed.selectMonth(8);
    EXPECT_FALSE(ed.lateVisible());
    ASSERT_TRUE(ed.close());
    EXPECT_EQ(person(101).byte(field::latemark, 9, 1), 0);
    EXPECT_EQ(person(101).byte(field::latemark, 8, 1), 10); // kept
    EXPECT_FALSE(doc->lateList().contains(101, 9));
}

TEST_F(HistoryTest, RemarksAreStoredAndAnotherPersonsRemarkIsLeftAlone)
{
    // remark9.dat: entry 1 belongs to 102 for October slot 1; 101's word wrongly points at it.
    CBytes f(48);
    CBytes e(48);
    // Entry layout: text, then month at 44 (10 for October), slot at 45 and owner id at 46.
    // Because entry 1 belongs to 102, saving Aino's remark must create a new entry rather than
    // overwrite it.
    e.str(0, "Toisen huomautus").u8(44, 10).u8(45, 1).u16(46, 102);
    f.append(e.v);
    dir.write("remark9.dat", f.v);
    open({diskPerson("Aino", "A", 101), diskPerson("Beata", "B", 102)});
    doc->record(indexOf(101)).setWord(field::Remark, 9, 1, 1);
    CHistoryEditor ed(*doc, indexOf(101));
    ASSERT_TRUE(ed.setRemark("Oma huomautus"));
    ed.leaveRemark();
    ASSERT_TRUE(ed.close());
    EXPECT_EQ(doc->remarks().at(1).text(), "Toisen huomautus");
    const int own = person(101).word(field::Remark, 9, 1);
    ASSERT_GT(own, 1);
    EXPECT_EQ(doc->remarks().at(own).text(), "Oma huomautus");
    EXPECT_EQ(doc->remarks().at(own).id(), 101);
}

TEST_F(HistoryTest, UnchangedFormWritesNothing)
{
    open({diskPerson("Aino", "A", 101).word(kHours, 9, 1, 4).word(kBiSt, 9, 1, kSharedBit).byte(kPio, 9, 1, 0xC2)});
    CHistoryEditor ed(*doc);
    // Moving between rows without editing must neither mark the document modified nor rewrite Pio
    // 0xC2, whose high bits the form does not show.
    ed.selectPerson(0);
    ed.selectYearRow(1);
    ed.selectYearRow(2);
    ASSERT_TRUE(ed.close());
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(person(101).byte(field::Pio, 9, 1), 0xC2);
}

TEST_F(HistoryTest, TotalsModeEditsTheMonthTable)
{
    open({diskPerson("Aino", "A", 101)});
    // The month table holds October's hours for rows 2 and 3 at column 2 (100 and 40). The
    // combined entry shows their sum, 140, and cannot be edited.
    doc->monthTable().setValue(9, 1, 2, 2, 100);
    doc->monthTable().setValue(9, 1, 3, 2, 40);
    doc->setModified(false);
    CHistoryEditor ed(*doc, 0, true);
    ASSERT_TRUE(ed.totalsMode());
    EXPECT_EQ(ed.persons(), (std::vector<std::string>{"Julistajat", "Osa-aikaisia tienraivaajia",
                                                       "Vakituiset ja erikoistienraivaajat", "Julistajia"}));
    ed.selectPerson(2);
    EXPECT_TRUE(ed.totalsSubVisible());
    EXPECT_EQ(ed.text(Field::Hours), "140"); // both rows summed
    EXPECT_FALSE(ed.enabled(Field::Hours));
    EXPECT_EQ(ed.creditLabel(), "Vakituiset ja erikoistien...");
    ed.setTotalsSub(CHistoryEditor::TotalsSub::Special);
    EXPECT_EQ(ed.text(Field::Hours), "40");
    // In the Special sub-entry "41.5" is stored as 41 hours in column 2, with the half as 2 in
    // column 7. The combined row 2 keeps its 100.
    ed.setText(Field::Hours, "41.5");
    ed.selectPerson(3);
    EXPECT_FALSE(ed.visible(Field::Hours));
    // Person 3's credit of 57 goes to row 0, column 5 of the table.
    ed.setText(Field::Credit, "57");
    ASSERT_TRUE(ed.close());
    EXPECT_EQ(doc->monthTable().value(9, 1, 3, 2), 41);
    EXPECT_EQ(doc->monthTable().value(9, 1, 3, 7), 2);
    EXPECT_EQ(doc->monthTable().value(9, 1, 2, 2), 100);
    EXPECT_EQ(doc->monthTable().value(9, 1, 0, 5), 57);
    EXPECT_TRUE(doc->modified());
}

TEST_F(HistoryTest, PersonOfAnotherListIsShownAloneUpToHisStatusMonth)
{
    auto ina = diskPerson("Ina", "A", 101, kListInactive);
    // Ina is on the inactive list. The status bytes at 201 and 238 limit her months to January to
    // May 2025, she is shown alone, and the totals are not offered.
    ina.r.u8(201, 6 * 16);
    ina.r.u8(238, yearToByte(2025));
    open({ina, diskPerson("Beata", "B", 102)});
    CHistoryEditor ed(*doc, indexOf(101));
    EXPECT_EQ(ed.persons().size(), 1u);
    EXPECT_EQ(ed.months(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(ed.advanceVisible());
    EXPECT_FALSE(ed.totalsAvailable());
}

} // namespace
