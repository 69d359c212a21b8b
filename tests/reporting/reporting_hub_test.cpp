/*
 * Tests the reporting hub that lists people for the open report month, together with the group
 * texts, the totals grid and the late list it relies on. Fixture tests add records, open a
 * document on the same day and build a CReportingHub over it. Reports entered through CReportEntry
 * then reach the hub's rows only when afterEntry() is called. The free tests check the pure
 * helpers: group selector texts, the grid built from a CTotals table for a given month, and late
 * list capacity.
 */
#include "reporting/reporting_hub.hpp"
#include "store/group_rules.hpp"

#include "store/late_list.hpp"
#include "reporting/month_fixture.hpp"
#include "reporting/report_entry.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr CDate kToday{2026, 12, 12}; // report month November 2026

class Hub : public CMonthFixture {
protected:
    // November (month 10) is set to state 1, the same open report month the day implies.
    void SetUp() override { setState(10, 1); }
};

// Collects the display names of the hub rows in their shown order.
std::vector<std::string> names(const CReportingHub& hub)
{
    std::vector<std::string> out;
    for (const auto& r : hub.rows())
        out.push_back(r.name);
    return out;
}

// Collects the texts of grid row r; the grid is indexed row first, then column.
std::vector<std::string> row(const CTotalsGrid& g, int r)
{
    std::vector<std::string> out;
    for (const auto& c : g[static_cast<size_t>(r)])
        out.push_back(c.text);
    return out;
}

} // namespace

// Opening the hub sets January, two months after November, back to state 0. The record added with
// a fourth argument of 1 is left out of both the count in the title and the rows.
TEST_F(Hub, OpeningTextsAndTheMonthAfterNext)
{
    setState(0, 2); // January: the month after next is cleared whenever the hub opens
    add("Liisa", "Aho", 101);
    add("Pekka", "Virta", 102);
    add("Passiivi", "Anna", 103, 1);
    auto doc = open(kToday);
    doc->setLastEnteredId(102);
    CReportingHub hub(*doc);
    EXPECT_EQ(doc->header().monthState(0), 0);
    EXPECT_EQ(hub.title(), "Marraskuu Raportointi - 2 Julistajia");
    EXPECT_EQ(hub.closeButtonText(), "Sulje Marraskuu raportti. (Raportointi suoritettu)");
    EXPECT_EQ(hub.fileLabel(), "Lisää Marraskuu raportit tiedostosta ->");
    EXPECT_EQ(hub.lastEnteredName(), "Pekka Virta");
    EXPECT_EQ(names(hub), (std::vector<std::string>{"Liisa Aho", "Pekka Virta"}));
    EXPECT_EQ(hub.selection(), 0);
    // Closing the report month puts November into state 2.
    hub.closeMonth();
    EXPECT_EQ(doc->header().monthState(10), 2);
}

// The selector shows the overseer after "Ryhmä n", or the group name when it is marked in use and
// longer than one character. Otherwise it falls back to "KPR # n".
TEST(HubGroups, SelectorTexts)
{
    CGroupTable groups;
    groups.setCount(3);
    groups.setText(1, GroupText::Overseer, "Matti Virtanen");
    groups.setText(2, GroupText::Overseer, "Ville Salo");
    groups.setText(2, GroupText::Name, "Pohjoinen");
    groups.setNameInUse(2, true);
    groups.setText(3, GroupText::Name, "X");
    groups.setNameInUse(3, true);
    EXPECT_EQ(hubGroupText(groups, 1), "Ryhmä 1 - Matti Virtanen");
    EXPECT_EQ(hubGroupText(groups, 2), "Pohjoinen");
    EXPECT_EQ(hubGroupText(groups, 3), "KPR # 3"); // a one-character name is not shown
    // groupDisplayName ignores the overseer and gives "" for a group past the count (4 of 3).
    EXPECT_EQ(groupDisplayName(groups, 1), "KPR # 1");
    EXPECT_EQ(groupDisplayName(groups, 4), "");
    groups.setText(1, GroupText::Overseer, "");
    EXPECT_EQ(hubGroupText(groups, 1), "Ryhmä 1");
}

// Rows within a group come sorted by last name (Kivi, Salo, Virta), and selectedRecord maps the
// row number back to a record index.
TEST_F(Hub, GroupAndOnlyMissingFilters)
{
    add("Liisa", "Aho", 101).r.u8(off::group, 1);
    add("Pekka", "Virta", 102).r.u8(off::group, 2);
    add("Ulla", "Salo", 103).r.u8(off::group, 2);
    add("Timo", "Kivi", 104).r.u8(off::group, 2);
    auto doc = open(kToday);
    doc->groups().setCount(2);
    doc->groups().setText(1, GroupText::Overseer, "Liisa Aho");
    doc->groups().setText(2, GroupText::Overseer, "Pekka Virta");
    CReportingHub hub(*doc);
    EXPECT_EQ(hub.groupItems(), (std::vector<std::string>{"Seurakunta", "Ryhmä 1 - Liisa Aho", "Ryhmä 2 - Pekka Virta"}));
    EXPECT_EQ(hub.groupSelection(), 0);
    hub.selectGroup(2);
    EXPECT_EQ(names(hub), (std::vector<std::string>{"Timo Kivi", "Ulla Salo", "Pekka Virta"}));
    hub.select(2);
    EXPECT_EQ(hub.selectedRecord(), doc->indexOfId(102));

    // A report with only the shared mark and a report with only a remark both count as given.
    CReportEntry shared(*doc, doc->indexOfId(104), prompter);
    shared.setShared(true);
    shared.ok();
    CReportEntry remark(*doc, doc->indexOfId(103), prompter);
    remark.pressRemarks();
    ASSERT_TRUE(remark.setRemarkText("Raportti tulossa"));
    remark.ok();
    remark.ok();
    // afterEntry refills the rows only while the missing-only filter is on, so all three rows stay
    // until the filter is set.
    hub.afterEntry();
    EXPECT_EQ(hub.rows().size(), 3u); // refilled only when the missing are listed
    hub.setOnlyMissing(true);
    EXPECT_EQ(names(hub), (std::vector<std::string>{"Pekka Virta"}));
    EXPECT_EQ(hub.selection(), 0); // the old selection is past the end
    // Filters combine: group 1 with missing-only shows Liisa, and once she reports the list is
    // empty and the selection yields record 0.
    hub.selectGroup(1);
    EXPECT_EQ(names(hub), (std::vector<std::string>{"Liisa Aho"}));
    CReportEntry last(*doc, doc->indexOfId(101), prompter);
    last.setShared(true);
    last.ok();
    hub.afterEntry();
    EXPECT_TRUE(hub.rows().empty());
    EXPECT_EQ(hub.selectedRecord(), 0); // OK does nothing
}

// Rows of T are publishers, auxiliary, regular and special pioneers; column 8 feeds "Jul", 2 the
// hours, 7 the quarters and 4 "Rt". The Yht row adds the first three rows only: 30 + 3 + 4 = 37
// and 9 + 2 + 5 = 16.
TEST(TotalsGrid, ColumnsBeforeAndAfterTheReportingChange)
{
    CTotals T{};
    T[0] = {0, 0, 0, 0, 9, 40, 0, 0, 30};   // publishers
    T[1] = {1, 2, 45, 3, 2, 0, 0, 2, 3};    // auxiliary pioneers, with half an hour
    T[2] = {4, 5, 300, 6, 5, 0, 0, 7, 4};   // regular pioneers, 7 quarters
    T[3] = {0, 0, 130, 0, 1, 0, 0, 0, 1};   // special pioneers are not shown
    const CTotalsGrid current = totalsGrid(T, CMonth::of(26, 10));
    EXPECT_EQ(row(current, 0), (std::vector<std::string>{"", "Jul", "", "", "Tunnit", "", "Rt"}));
    EXPECT_EQ(row(current, 1), (std::vector<std::string>{"Yht", "37", "", "", "346", "", "16"}));
    EXPECT_EQ(row(current, 2), (std::vector<std::string>{"Jul", "30", "", "", "", "", "9"}));
    // Hours add column 7 as quarters: 45 with 2 quarters shows 45½, and 300 with 7 quarters shows
    // 301¾.
    EXPECT_EQ(row(current, 3), (std::vector<std::string>{"Osa-a", "3", "", "", "45½", "", "2"}));
    EXPECT_EQ(row(current, 4), (std::vector<std::string>{"Tienr", "4", "", "", "301¾", "", "5"}));
    EXPECT_TRUE(current[1][1].number);
    EXPECT_FALSE(current[1][0].number);

    // September 2023 (month count 284) still has the five-value form.
    const CTotalsGrid old = totalsGrid(T, CMonth{kReportingChange});
    // The older form fills three more columns from columns 0, 1 and 3 of each row: 1 + 4 = 5, 2 +
    // 5 = 7, 3 + 6 = 9. The publishers row shows "0" there.
    EXPECT_EQ(row(old, 0), (std::vector<std::string>{"", "Jul", "Julk.", "Videot", "Tunnit", "Uk", "Rt"}));
    EXPECT_EQ(row(old, 2), (std::vector<std::string>{"Jul", "30", "0", "0", "0", "0", "9"}));
    EXPECT_EQ(row(old, 1), (std::vector<std::string>{"Yht", "37", "5", "7", "346", "9", "16"}));
    EXPECT_EQ(row(totalsGrid(T, CMonth{kReportingChange + 1}), 0)[2], "");
}

// Recording an id and month already listed removes the earlier entry and appends the new one. At
// capacity a new pair is refused, but a replacement is still accepted without growing the list.
TEST(LateList, RecordReplacesAndStopsAtCapacity)
{
    CLateList list;
    ASSERT_TRUE(list.record(101, 9, 11));
    ASSERT_TRUE(list.record(102, 9, 11));
    ASSERT_TRUE(list.record(101, 9, 11)); // the earlier entry moves to the end
    EXPECT_EQ(list.entries(), (std::vector<CLateEntry>{{102, 9, 11}, {101, 9, 11}}));
    for (int i = list.size(); i < kLateListCapacity; ++i)
        ASSERT_TRUE(list.record(static_cast<uint16_t>(1000 + i), 8, 11));
    EXPECT_FALSE(list.record(999, 9, 11));
    EXPECT_TRUE(list.record(101, 9, 11)); // a replacement still fits
    EXPECT_EQ(list.size(), kLateListCapacity);
}

// Each record carries a late mark for October with report month 11 and a shared October report.
// Opening must list all 230, and saving and reopening must keep the list and count all 230 in
// November's totals.
TEST_F(Hub, RebuildReadsEveryLateMarkSoSavingKeepsThem)
{
    // 230 late reports for October counted in November: more than the classic rebuild's 200.
    for (int i = 0; i < 230; ++i)
        add("P", "Myohassa" + std::to_string(1000 + i), static_cast<uint16_t>(200 + i))
            .byte(off::latemark, 9, 0, 11)
            .word(off::BiSt, 9, 0, 0x0800);
    auto doc = open(kToday);
    EXPECT_EQ(doc->lateList().size(), 230);
    ASSERT_TRUE(doc->saveAll());
    auto again = reopen(kToday);
    EXPECT_EQ(again->lateList().size(), 230);
    EXPECT_EQ(again->totals()[0][8], 230);
}
