// "Julistajan tila": preselection, the proposed month and year, and the bytes OK stores.
#include "people/status_dialog.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using Choice = CStatusDialogModel::Choice;

namespace {

const CMonth kReport = CMonth::of(25, 10); // November 2025, month count 310

CRecord withStatus(uint8_t status, uint8_t copy, uint16_t statusMonth)
{
    CRecord r;
    r.setU8(field::status, status);
    r.setU8(field::statusyear, copy);
    r.setU16(field::statusmonth, statusMonth);
    return r;
}

} // namespace

TEST(StatusDialog, Preselection)
{
    struct Case {
        uint8_t status, copy;
        Choice expected;
    };
    const Case cases[] = {
        {0x31, 0, Choice::NewPublisher}, {0x54, 0, Choice::MovedRegular}, {0x72, 0, Choice::Reactivated},
        {0x50, 0x34, Choice::MovedRegular}, // no kind in the status byte: the copy is tried
        {0x00, 0x00, Choice::None},         {0x03, 0x08, Choice::None},
    };
    for (const auto& c : cases) {
        CStatusDialogModel d(withStatus(c.status, c.copy, 0), "Aino Aho", kReport);
        EXPECT_EQ(d.choice(), c.expected) << int(c.status);
    }
    CStatusDialogModel d(CRecord{}, "Aino Aho", kReport);
    EXPECT_EQ(d.caption(), "Aino Aho tilanne");
}

TEST(StatusDialog, ProposedMonthAndYears)
{
    // A stored month up to 23 months back is proposed; the current month otherwise.
    CStatusDialogModel recent(withStatus(0x31, 0x31, 25 * 12 + 2), "", kReport); // March 2025
    EXPECT_EQ(recent.month(), 3);
    EXPECT_EQ(recent.chosenYear(), 2025);
    CStatusDialogModel lastYear(withStatus(0x31, 0x31, 24 * 12 + 11), "", kReport); // December 2024
    EXPECT_EQ(lastYear.month(), 12);
    EXPECT_EQ(lastYear.yearEntries(), (std::vector<std::string>{"2023", "2024"}));
    EXPECT_EQ(lastYear.chosenYear(), 2024);
    CStatusDialogModel old(withStatus(0x31, 0x31, 310 - 24), "", kReport);
    EXPECT_EQ(old.month(), 11);
    EXPECT_EQ(old.chosenYear(), 2025);
    CStatusDialogModel future(withStatus(0x31, 0x31, 311), "", kReport);
    EXPECT_EQ(future.month(), 11);

    // A month later than the report month belongs to the year before.
    CStatusDialogModel d(CRecord{}, "", kReport);
    EXPECT_EQ(d.yearEntries(), (std::vector<std::string>{"2024", "2025"}));
    d.setMonth(12);
    EXPECT_EQ(d.yearEntries(), (std::vector<std::string>{"2023", "2024"}));
    EXPECT_EQ(d.chosenYear(), 2024);

    // Which lists show.
    d.setChoice(Choice::MovedRegular);
    EXPECT_TRUE(d.monthVisible());
    EXPECT_FALSE(d.yearVisible());
    d.setChoice(Choice::MovedIrregular);
    EXPECT_FALSE(d.monthVisible());
    d.setChoice(Choice::Reactivated);
    EXPECT_TRUE(d.yearVisible());
}

TEST(StatusDialog, StoredBytes)
{
    struct Case {
        Choice choice;
        int month, yearSel;
        uint16_t statusMonthBefore;
        uint8_t status;
        uint16_t statusMonth;
    };
    const Case cases[] = {
        {Choice::MovedIrregular, 5, 1, 0, 0x50, 0},
        {Choice::MovedRegular, 9, 1, 0, 0x94, 0},
        {Choice::NewPublisher, 10, 1, 0, 0xA1, 25 * 12 + 9},
        {Choice::Reactivated, 3, 1, 0, 0x32, 25 * 12 + 2},
        // Twelve months old: the kind stays, the month goes.
        {Choice::NewPublisher, 11, 0, 0, 0x01, 24 * 12 + 10},
        {Choice::NewPublisher, 12, 1, 0, 0xC1, 24 * 12 + 11},
        // An old stored month does not take the month of a move just chosen.
        {Choice::MovedRegular, 4, 1, 20 * 12, 0x44, 20 * 12},
        {Choice::Clear, 4, 1, 25 * 12, 0x00, 0},
    };
    for (const auto& c : cases) {
        CRecord r = withStatus(0x72, 0x72, c.statusMonthBefore);
        CStatusDialogModel d(r, "", kReport);
        d.setChoice(c.choice);
        d.setMonth(c.month);
        d.setYearSelection(c.yearSel);
        d.apply(r);
        EXPECT_EQ(r.u8(field::status), c.status) << CStatusDialogModel::choiceText(c.choice) << " " << c.month;
        EXPECT_EQ(r.u8(field::statusyear), c.status);
        EXPECT_EQ(r.u16(field::statusmonth), c.statusMonth);
    }
    // No choice: OK changes nothing.
    CRecord r = withStatus(0x70, 0x33, 300);
    CStatusDialogModel(r, "", kReport).apply(r);
    EXPECT_EQ(r.u8(field::statusyear), 0x33);
}
