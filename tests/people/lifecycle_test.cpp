// The six-month rule, moving away and back, restoring, the inactive, deleted and moved dialogs
// and the reduced inactive/deleted editor.
#include "people/lifecycle.hpp"

#include "people/people_fixture.hpp"
#include "store/kelvo_doc.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::CDiskRecord;
using kelvo::test::diskPerson;

namespace {

// Record offsets passed to CDiskRecord::word, whose arguments read as offset, zero-based month
// index, year slot and value.
constexpr int kHours = 384, kBiSt = 528;

// Adds two helpers to the people fixture: one builds stored inactive persons, the other reads back
// the names of a result.
struct LifecycleTest : kelvo::test::PeopleFixture {
    // An inactive person as stored: status high nibble = month, statusyear = year byte.
    static CDiskRecord inactive(const std::string& first, uint16_t id, int month, int year)
    {
        // The last name is shared, so name order inside a list is decided by the first name alone.
        CDiskRecord r = diskPerson(first, "Toimeton", id, kListInactive);
        // Offset 201 is the byte the tests later read as field::status, with the month in the high
        // nibble. For example, month 3 is stored as 0x30.
        r.r.u8(201, static_cast<uint8_t>(month * 16));
        r.r.u8(238, yearToByte(year));
        return r;
    }
    // Keeps the order of the indexes, so comparing vectors also checks the order in which the code
    // under test returned them.
    std::vector<std::string> names(const std::vector<int>& indexes) const
    {
        std::vector<std::string> out;
        for (int i : indexes)
            out.push_back(doc->record(i).text(field::fname));
        return out;
    }
};

// The window is counted back from the report month over two year slots. A person is proposed when
// no hours or mark falls inside it. Syys (month index 8, slot 1) is inside; Elo (index 7) is one
// month too early. Tammi's mark at kBiSt in slot 0 counts as activity. Vanha's January sits in
// slot 1, so it means 2025, not 2026. Toim is not proposed because it is already inactive.
TEST_F(LifecycleTest, SixMonthRuleLooksBackAcrossTheYearWithTheOtherParity)
{
    // Report month February 2026: the window is Feb and Jan 2026 (slot 0) and Dec-Sep 2025
    // (slot 1).
    open({diskPerson("Syys", "A", 101).word(kHours, 8, 1, 3),       // September 2025: inside
          diskPerson("Elo", "B", 102).word(kHours, 7, 1, 3),        // August 2025: outside
          diskPerson("Tammi", "C", 103).word(kBiSt, 0, 0, 0x0800),  // January 2026 shared mark
          diskPerson("Vanha", "D", 104).word(kHours, 0, 1, 5),      // January 2025: the other year
          diskPerson("Toim", "E", 105, kListInactive)});
    // Two-digit year and zero-based month: (26, 1) is February 2026, which makes 2026 slot 0 and
    // 2025 slot 1.
    doc->changeReportMonth(CMonth::of(26, 1));
    EXPECT_EQ(names(sixMonthProposals(*doc)), (std::vector<std::string>{"Elo", "Vanha"}));
}

// Month index 4 is May and 5 is June. With November as the report month, only Touko falls outside
// the six-month window.
TEST_F(LifecycleTest, ReportSevenMonthsBackIsProposed)
{
    // Report month November 2025: the window is June-November, so a report in May (the seventh
    // month, counting November) no longer counts and one in June still does.
    open({diskPerson("Touko", "A", 101).word(kHours, 4, 1, 2), diskPerson("Kesa", "B", 102).word(kHours, 5, 1, 2)});
    // Guards the premise: the fixture clock at 12 December 2025 must give November 2025, or the
    // window shifts.
    ASSERT_EQ(doc->reportMonth().text(), "2025-11");
    EXPECT_EQ(names(sixMonthProposals(*doc)), (std::vector<std::string>{"Touko"}));
}

// Moving away an inactive person records where they came from. Offset 170 gets 'I' and 171 keeps
// the old status month. The status then takes the moving month, 9 * 16. Undoing reads both bytes
// back, so no month is asked, and clears them.
TEST_F(LifecycleTest, MoveAwayFromInactiveReturnsToInactiveWithTheOldMonth)
{
    open({inactive("Ina", 101, 3, 2024)});
    const int i = indexOf(101);
    ASSERT_TRUE(moveAway(*doc, i, 9));
    const CRecord& moved = person(101);
    EXPECT_EQ(moved.list(), kListMoved);
    EXPECT_EQ(moved.u8(170), 'I');
    EXPECT_EQ(moved.u8(171), 3);
    EXPECT_EQ(moved.u8(field::status), 9 * 16);
    EXPECT_TRUE(returnsToInactive(*doc, indexOf(101)));
    ASSERT_TRUE(undoMove(*doc, indexOf(101), 0, false)); // no month question
    const CRecord& back = person(101);
    EXPECT_EQ(back.list(), kListInactive);
    EXPECT_EQ(back.u8(field::status), 3 * 16);
    EXPECT_EQ(back.u8(170), 0);
    EXPECT_EQ(back.u8(171), 0);
}

// Undoing a move from the active list asks for a month and a regular flag. Month 5 gives 5 * 16 +
// 4 = 0x54 when regular and 5 * 16 = 0x50 when not. The same value goes to statusyear.
TEST_F(LifecycleTest, MovedActivePublisherReturnsAsRegularOrIrregular)
{
    struct Case {
        bool regular;
        uint8_t status;
    } cases[] = {{true, 5 * 16 + 4}, {false, 5 * 16}};
    for (const auto& c : cases) {
        // open() rewrites the folder and builds a new document, so the two cases share no state.
        open({diskPerson("Muutti", "A", 101).word(184, 0, 0, 0)});
        CRecord& r = doc->record(indexOf(101));
        r.setU16(field::xten, 7);
        r.setU16(field::household, 300);
        // moveAway clears xten and household, which were set just above to make the clearing
        // visible.
        ASSERT_TRUE(moveAway(*doc, indexOf(101), 4));
        EXPECT_EQ(person(101).u16(field::xten), 0);
        EXPECT_EQ(person(101).u16(field::household), 0);
        EXPECT_FALSE(returnsToInactive(*doc, indexOf(101)));
        ASSERT_TRUE(undoMove(*doc, indexOf(101), 5, c.regular));
        EXPECT_EQ(person(101).list(), kListActive);
        EXPECT_EQ(person(101).u8(field::status), c.status);
        EXPECT_EQ(person(101).u8(field::statusyear), c.status);
    }
}

// kMovedCapacity moved persons, with ids from 200, fill the list. One more move must then fail.
TEST_F(LifecycleTest, FullListsRefuseWithAMessageAndChangeNothing)
{
    std::vector<CDiskRecord> persons;
    for (uint16_t k = 0; k < kMovedCapacity; ++k)
        persons.push_back(diskPerson("M" + std::to_string(k), "Muuttanut", static_cast<uint16_t>(200 + k), kListMoved));
    persons.push_back(diskPerson("Viimeinen", "A", 101));
    open(persons);
    const CRecord before = person(101);
    EXPECT_FALSE(moveAway(*doc, indexOf(101), 4));
    // The refusal must leave the record byte for byte as it was, show exactly one message and
    // leave the document unmodified.
    EXPECT_EQ(person(101), before);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("199"), std::string::npos);
    EXPECT_FALSE(doc->modified());
}

// Offset 192 is the 16-bit date read as field::statusmonth. Its high byte is the year and its low
// byte the month; 75 reads back as 2025 in the deleted-editor test.
TEST_F(LifecycleTest, RestoredPersonIsReactivatedWithAZeroDate)
{
    CDiskRecord d = diskPerson("Pois", "A", 101, kListDeleted);
    d.r.u16(192, (75 << 8) | 3);
    d.r.u8(239, 0xFF);
    open({d});
    // Restoring with month 6 sets status and statusyear to 6 * 16 + 2 and zeroes the date. It also
    // cuts the flags from 0xFF to exactly the three bits checked below.
    ASSERT_TRUE(restoreDeleted(*doc, indexOf(101), 6));
    const CRecord& r = person(101);
    EXPECT_EQ(r.list(), kListActive);
    EXPECT_EQ(r.u8(field::status), 6 * 16 + 2);
    EXPECT_EQ(r.u8(field::statusyear), 6 * 16 + 2);
    EXPECT_EQ(r.u16(field::statusmonth), 0);
    EXPECT_EQ(r.u8(field::flags), 0x04 | 0x20 | 0x40);
    // A second restore fails because the person is now on the active list, not the deleted one.
    EXPECT_FALSE(restoreDeleted(*doc, indexOf(101), 6)); // no longer deleted
}

// Status months here are 1-based: 10 is October and 12 is December. With November 2025 as the
// report month, LastSix keeps June and October 2025. Last12 keeps December 2024 through November
// 2025, so it drops October 2024. Over12 also collects Ilman, whose month is 0.
TEST_F(LifecycleTest, InactiveFiltersByWhenThePersonBecameInactive)
{
    // Report month November 2025.
    open({inactive("Lok25", 101, 10, 2025), inactive("Kes25", 102, 6, 2025), inactive("Maa25", 103, 3, 2025),
          inactive("Jou24", 104, 12, 2024), inactive("Lok24", 105, 10, 2024), inactive("Ilman", 106, 0, 2025),
          inactive("Vanha", 107, 5, 2020)});
    CInactiveDialogModel m(*doc, CInactiveDialogModel::Mode::Inactive);
    using F = CInactiveDialogModel::Filter;
    struct Case {
        F filter;
        std::vector<std::string> names;
    } cases[] = {
        {F::LastSix, {"Kes25", "Lok25"}},
        {F::ServiceYear, {"Lok25"}},
        {F::Last12, {"Jou24", "Kes25", "Lok25", "Maa25"}},
        {F::Over12, {"Ilman", "Lok24", "Vanha"}},
        {F::All, {"Ilman", "Jou24", "Kes25", "Lok24", "Lok25", "Maa25", "Vanha"}},
    };
    // The loops step cycleFilter until the wanted filter comes up, so the test does not depend on
    // the order of the cycle.
    EXPECT_EQ(m.filter(), F::All);
    for (const auto& c : cases) {
        while (m.filter() != c.filter)
            m.cycleFilter();
        EXPECT_EQ(names(m.indexes(CInactiveDialogModel::Side::Left)), c.names) << m.filterText();
    }
    while (m.filter() != F::All)
        m.cycleFilter();
    // Each line is name, tab, year, two spaces and a three-letter month abbreviation. Ilman's
    // month 0 leaves the abbreviation empty and sorts first by name.
    const auto lines = m.lines(CInactiveDialogModel::Side::Left);
    EXPECT_EQ(lines[1], "Jou24 Toimeton\t2024  Jou");
    EXPECT_EQ(lines[0], "Ilman Toimeton\t2025  ");
}

// Ahkera reported in index 10, November 2025, the report month. Only Hiljainen is proposed. The
// dialog opens on the right-hand proposals side with the first proposal selected.
TEST_F(LifecycleTest, InactiveDialogOpensOnTheProposalsAndMovesOne)
{
    open({diskPerson("Hiljainen", "A", 101), diskPerson("Ahkera", "B", 102).word(kHours, 10, 1, 4),
          inactive("Ina", 103, 2, 2025)});
    CInactiveDialogModel m(*doc, CInactiveDialogModel::Mode::Inactive);
    using S = CInactiveDialogModel::Side;
    EXPECT_EQ(m.side(), S::Right);
    EXPECT_EQ(m.actionText(), "Siirrä toimettomiin");
    EXPECT_FALSE(m.editVisible());
    EXPECT_EQ(m.selectedName(), "Hiljainen A");
    // actionPicker fills the picker's caption with the selected name and shows its year list.
    CMonthPicker picker(1, "", 0, doc->reportMonth());
    ASSERT_TRUE(m.actionPicker(picker));
    EXPECT_EQ(picker.caption(), "Kk jolloin Hiljainen A tuli toimettomaksi");
    EXPECT_TRUE(picker.yearListVisible());
    // December chosen with the current year belongs to the year before.
    ASSERT_TRUE(m.act(CMonthPick{12, 2025, 10}));
    // December is later than the November report month. So the year 2025 given with it is stored
    // as 2024.
    EXPECT_EQ(person(101).list(), kListInactive);
    EXPECT_EQ(person(101).u8(field::statusyear), yearToByte(2024));
    // The proposal leaves the right side and joins Ina on the left, which lists inactive persons.
    EXPECT_TRUE(m.indexes(S::Right).empty());
    EXPECT_EQ(m.indexes(S::Left).size(), 2u);

    // On the left side the action becomes reactivation, and permanent deletion becomes available.
    m.setSide(S::Left);
    EXPECT_EQ(m.actionText(), "Elvytetty");
    EXPECT_TRUE(m.deleteVisible());
}

// Deleted mode has no right side. Its lines show the month abbreviation and year from offset 192.
// Month 0 gives five spaces before 2020.
TEST_F(LifecycleTest, DeletedModeListsTheDeletionDateAndRestores)
{
    CDiskRecord a = diskPerson("Maalis", "A", 101, kListDeleted);
    a.r.u16(192, (75 << 8) | 3);
    CDiskRecord b = diskPerson("Ilman", "B", 102, kListDeleted);
    b.r.u16(192, (70 << 8) | 0);
    open({a, b});
    CInactiveDialogModel m(*doc, CInactiveDialogModel::Mode::Deleted);
    EXPECT_FALSE(m.rightVisible());
    EXPECT_EQ(m.title(), "Muokkaa – Poista pysyvästi – Palauta");
    // In name order (last name first), as every list of persons.
    EXPECT_EQ(m.lines(CInactiveDialogModel::Side::Left),
              (std::vector<std::string>{"Maalis A\tMaa 2025", "Ilman B\t     2020"}));
    EXPECT_EQ(m.actionText(), "Palauta");
    m.select(CInactiveDialogModel::Side::Left, 0);
    EXPECT_EQ(m.deleteQuestion(), "Haluatko todella poistaa: Maalis A?");
    // After the restore the left list is one shorter, and the selection stays at index 0 instead
    // of pointing past the end.
    ASSERT_TRUE(m.act(CMonthPick{5, 2025, 0}));
    EXPECT_EQ(person(101).list(), kListActive);
    EXPECT_EQ(m.selected(CInactiveDialogModel::Side::Left), 0); // the list got shorter
}

// Moved persons show the month from their status high nibble. Ilman C, with status 0, is not
// listed at all. The right side lists active persons without a report for the report month.
// Irregular mode switches it to inactive persons.
TEST_F(LifecycleTest, MovedDialogFiltersAndUndoes)
{
    CDiskRecord a = diskPerson("Loka", "A", 101, kListMoved);
    a.r.u8(201, 10 * 16);
    CDiskRecord b = diskPerson("Touko", "B", 102, kListMoved);
    b.r.u8(201, 5 * 16);
    CDiskRecord c = diskPerson("Ilman", "C", 103, kListMoved);
    open({a, b, c, diskPerson("Aktiivi", "D", 104), inactive("Ina", 105, 1, 2025)});
    CMovedDialogModel m(*doc);
    using S = CMovedDialogModel::Side;
    EXPECT_EQ(m.rightTitle(), "Ei raporttia Marraskuu ");
    EXPECT_EQ(m.lines(S::Left), (std::vector<std::string>{"Loka A\tLok", "Touko B\tTou"}));
    // One step of the filter keeps only moves from June to November, which drops Touko's May.
    m.cycleFilter(); // last six months: June-November
    EXPECT_EQ(m.lines(S::Left), (std::vector<std::string>{"Loka A\tLok"}));
    EXPECT_EQ(m.lines(S::Right), (std::vector<std::string>{"Aktiivi D"}));
    m.setIrregular(true);
    EXPECT_EQ(m.lines(S::Right), (std::vector<std::string>{"Ina Toimeton"}));
    EXPECT_EQ(m.actionText(), "< < &Siirrä < <");

    m.setSide(S::Left);
    EXPECT_TRUE(m.undoVisible());
    EXPECT_EQ(m.undoQuestion(), "Haluatko todella kumota muuton: Loka A?");
    // Loka has no 'I' origin mark at offset 170. So undoing asks for a month and shows the regular
    // check.
    EXPECT_TRUE(m.undoNeedsMonth());
    CMonthPicker picker(1, "", 0, doc->reportMonth());
    ASSERT_TRUE(m.undoPicker(picker));
    EXPECT_TRUE(picker.regularVisible());
    // Month 11 with the regular option gives 11 * 16 + 4.
    ASSERT_TRUE(m.undoSelected(CMonthPick{11, 2025, kPickerRegularOn}));
    EXPECT_EQ(person(101).list(), kListActive);
    EXPECT_EQ(person(101).u8(field::status), 11 * 16 + 4);
}

// The editor reads the month from the status nibble and the year from the year byte.
TEST_F(LifecycleTest, InactiveEditorSavesTheMonthYearAndTheListMark)
{
    open({inactive("Ina", 101, 2, 2025)});
    CEditorSession session;
    CInactiveEditor ed(*doc, session, indexOf(101));
    EXPECT_EQ(ed.month(), 2);
    EXPECT_EQ(ed.year(), 2025);
    EXPECT_EQ(ed.dateTitle(), "tuli toimettomaksi");
    // December is later than the November report month, so 2026 is refused and the stored year
    // becomes 2024. The group list mark sets bit 0x80 of the flags. The person stays inactive.
    ed.setMonth(12); // later than November in the report year: the year before
    EXPECT_FALSE(ed.setYear(2026));
    ed.setGroupListMark(true);
    ASSERT_EQ(ed.save(), CPublisherEditor::SaveResult::Saved);
    const CRecord& r = person(101);
    EXPECT_EQ(r.u8(field::status), 12 * 16);
    EXPECT_EQ(r.u8(field::statusyear), yearToByte(2024));
    EXPECT_EQ(r.u8(field::flags) & 0x80, 0x80);
    EXPECT_EQ(r.list(), kListInactive);
}

// The reduced form still edits texts, dates, checks and group. Dates are stored as mmddyyyy text.
// Saving for the side dialog resets changed(). The status month is not touched, and the consent
// date adds an appointment entry for id 101 with kind 20.
TEST_F(LifecycleTest, InactiveEditorEditsTheWholeReducedForm)
{
    open({inactive("Ina", 101, 2, 2025)});
    CEditorSession session;
    CInactiveEditor ed(*doc, session, indexOf(101));
    using Text = CPublisherEditor::Text;
    using Check = CPublisherEditor::Check;
    using Date = CPublisherEditor::Date;
    CPublisherEditor& e = ed.editor();
    EXPECT_FALSE(ed.changed());
    e.setText(Text::Address, "Kirkkotie 1");
    e.setText(Text::Work, "09-555");
    e.date(Date::Birth).setDate(1960, 4, 2);
    e.date(Date::Baptism).setDate(1980, 6, 14);
    e.setChecked(Check::Female, true);
    e.setChecked(Check::Head, true);
    e.setChecked(Check::Consent, true);
    e.date(Date::Consent).setDate(2024, 1, 5);
    e.setGroup(3);
    EXPECT_TRUE(ed.changed());
    ASSERT_TRUE(ed.saveForSideDialog());
    EXPECT_FALSE(ed.changed());
    const CRecord& r = person(101);
    EXPECT_EQ(r.text(field::addr), "Kirkkotie 1");
    EXPECT_EQ(r.text(field::phone3), "09-555");
    EXPECT_EQ(r.text(field::birdate), "04021960");
    EXPECT_EQ(r.text(field::bapdate), "06141980");
    EXPECT_EQ(r.u8(field::flags), 0x04 | 0x40);
    EXPECT_EQ(r.u8(field::group), 3);
    EXPECT_EQ(r.u8(field::status), 2 * 16); // the inactive month stays
    EXPECT_EQ(r.list(), kListInactive);
    EXPECT_GE(doc->appointments().find(101, 20), 0);
}

// The deleted editor edits the date at offset 192. Saving July 2024 writes (74 << 8) | 7, one year
// byte lower than the 75 that stands for 2025.
TEST_F(LifecycleTest, DeletedEditorStoresTheDeletionDate)
{
    CDiskRecord d = diskPerson("Pois", "A", 101, kListDeleted);
    d.r.u16(192, (75 << 8) | 3);
    open({d});
    CEditorSession session;
    CInactiveEditor ed(*doc, session, indexOf(101));
    EXPECT_TRUE(ed.deletedMode());
    EXPECT_EQ(ed.month(), 3);
    EXPECT_EQ(ed.year(), 2025);
    ed.setMonth(7);
    ASSERT_TRUE(ed.setYear(2024));
    ASSERT_EQ(ed.save(), CPublisherEditor::SaveResult::Saved);
    EXPECT_EQ(person(101).u16(field::statusmonth), (74 << 8) | 7);
}

} // namespace
