// The editor's date lists: typed months, days and years, keys, stored text and age line.
#include "people/date_lists.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace kelvo;

namespace {

constexpr int kYear2025 = 25; // today's two-digit year

// Types the characters one by one into one list.
void typeAll(CDateLists& d, DatePart part, const std::string& keys)
{
    for (char c : keys)
        d.type(part, static_cast<unsigned char>(c));
}

} // namespace

TEST(DateLists, ListsEndNextYear)
{
    CDateLists d(kYear2025, 6);
    const auto years = d.yearEntries();
    ASSERT_EQ(years.size(), 122u);
    EXPECT_EQ(years[1], "1906");
    EXPECT_EQ(years.back(), "2026");
    EXPECT_EQ(d.monthEntries()[1], "Tam");
    EXPECT_EQ(d.dayEntries()[31], "31");
}

TEST(DateLists, TypedYears)
{
    struct Case {
        std::string keys;
        int year;
    };
    const Case cases[] = {
        {"85", 1985}, {"25", 2025}, {"26", 1926}, {"00", 2000}, {"1985", 1985}, {"2003", 2003},
        {"19", 2019},   // "19" and "20" wait for two more digits but select meanwhile
        {"4207", 2007}, // "42" is not "19"/"20": typing restarts with "0", "7"
        {"1900", 2019}, // not in the list: the selection stays
    };
    for (const auto& c : cases) {
        CDateLists d(kYear2025, 6);
        typeAll(d, DatePart::Year, c.keys);
        EXPECT_EQ(d.year(), c.year) << c.keys;
    }
}

TEST(DateLists, TypedMonthsAndDays)
{
    struct Case {
        DatePart part;
        std::string keys;
        int selection;
    };
    const Case cases[] = {
        {DatePart::Month, "h", 2},    {DatePart::Month, "hu", 4},  {DatePart::Month, "hei", 7},
        {DatePart::Month, "HEI", 7},  {DatePart::Month, "tou", 5}, {DatePart::Month, "kx", 6},
        {DatePart::Month, "mas", 9},  // "mas" matches nothing: the search restarts from "s"
        {DatePart::Month, "12", 12},  {DatePart::Month, "13", 3}, {DatePart::Month, "05", 5},
        {DatePart::Month, "123", 3},  {DatePart::Month, "t5", 5},
        {DatePart::Day, "31", 31},    {DatePart::Day, "35", 5},   {DatePart::Day, "07", 7},
        {DatePart::Day, "x", 0},
    };
    for (const auto& c : cases) {
        CDateLists d(kYear2025, 6);
        typeAll(d, c.part, c.keys);
        EXPECT_EQ(c.part == DatePart::Month ? d.month() : d.day(), c.selection) << c.keys;
    }
    // Leaving a list starts the typing afresh.
    CDateLists d(kYear2025, 6);
    typeAll(d, DatePart::Day, "1");
    d.leave(DatePart::Day);
    typeAll(d, DatePart::Day, "2");
    EXPECT_EQ(d.day(), 2);
}

TEST(DateLists, Keys)
{
    CDateLists d(kYear2025, 8);
    EXPECT_EQ(d.key(DatePart::Month, DateKey::Up), FocusMove::Stay);
    EXPECT_EQ(d.month(), 12); // from the blank entry up wraps to December
    d.key(DatePart::Month, DateKey::Down);
    EXPECT_EQ(d.month(), 0);
    d.key(DatePart::Day, DateKey::Up);
    EXPECT_EQ(d.day(), 31);
    d.key(DatePart::Year, DateKey::Up);
    EXPECT_EQ(d.year(), 2026);
    d.key(DatePart::Year, DateKey::Down);
    EXPECT_EQ(d.year(), 0);
    d.key(DatePart::Day, DateKey::Delete);
    EXPECT_EQ(d.day(), 0);
    EXPECT_EQ(d.type(DatePart::Month, '.'), FocusMove::Next);
    EXPECT_EQ(d.type(DatePart::Day, '/'), FocusMove::Next);
    EXPECT_EQ(d.key(DatePart::Day, DateKey::Left), FocusMove::Previous);
    EXPECT_EQ(d.key(DatePart::Month, DateKey::Right), FocusMove::Next);
    d.setMonth(4);
    EXPECT_EQ(d.type(DatePart::Month, ' '), FocusMove::Stay);
    EXPECT_EQ(d.month(), 0);
}

TEST(DateLists, StoredText)
{
    CDateLists birth(kYear2025, 6), baptism(kYear2025, 8);
    EXPECT_EQ(birth.stored(), "      ");
    birth.setMonth(5); // a month without a year is no date
    EXPECT_EQ(birth.stored(), "      ");
    birth.setDate(1985, 5, 7);
    EXPECT_EQ(birth.stored(), "05071985");
    EXPECT_TRUE(birth.complete());
    birth.setDay(0);
    EXPECT_EQ(birth.stored(), "05  1985");
    EXPECT_FALSE(birth.complete());
    EXPECT_EQ(baptism.stored(), "        ");
    EXPECT_FALSE(baptism.setDate(1900, 1, 1));

    // Loading selects the parts that are in their lists.
    baptism.load("09152001");
    EXPECT_EQ(baptism.stored(), "09152001");
    baptism.load("13402001");
    EXPECT_EQ(baptism.month(), 0);
    EXPECT_EQ(baptism.day(), 0);
    EXPECT_EQ(baptism.year(), 2001);
    baptism.load("0915180");
    EXPECT_EQ(baptism.year(), 0);
    baptism.load("  151990");
    EXPECT_EQ(baptism.stored(), "        ");
}

TEST(DateLists, AgeLine)
{
    CDateLists d(kYear2025, 6);
    const CDate today{2025, 12, 12};
    EXPECT_EQ(d.ageLine(today), "");
    d.setDate(1980, 12, 12);
    EXPECT_EQ(d.ageLine(today), "45 v");
    d.setDate(1980, 12, 13);
    EXPECT_EQ(d.ageLine(today), "44 v");
    d.setDay(0); // a blank day counts as the first
    EXPECT_EQ(d.ageLine(today), "45 v");
    d.setDate(2026, 1, 1);
    EXPECT_EQ(d.ageLine(today), "");
}
