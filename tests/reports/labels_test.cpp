// Record-card labels: the 2 x 10 grid, the first position and the sheets that follow.
#include "reports/labels.hpp"

#include "reports/cards_fixture.hpp"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Fixture that seeds a given number of card records and makes them, in order, the label selection.
class Labels : public CCardsFixture {
protected:
    void people(int n)
    {
        // Records get numbers 100 to 99 + n and last names "T100" upward, so each label's text can
        // be found by its number.
        for (int i = 0; i < n; ++i)
            add("Tarra", "T" + std::to_string(100 + i), static_cast<uint16_t>(100 + i));
        openOn({2026, 12, 12});
        // Without the clear, a selection left in the view would come before these records and
        // shift every slot.
        view.labelRecords.clear();
        for (int i = 0; i < n; ++i)
            view.labelRecords.push_back(index(static_cast<uint16_t>(100 + i)));
    }
};

} // namespace

TEST_F(Labels, GridGeometryOnLetterAndA4)
{
    people(1);
    auto ctx = context();
    // Position 4 (slot 3): second row, right column.
    const CLabelPlace p = labelPlace(*ctx, 3);
    EXPECT_EQ(p.row, 1);
    EXPECT_EQ(p.column, 1);
    // Margins are converted from hundredths of an inch to 300-dpi units; a margin of 50 becomes
    // 150.
    const int left = doc->settings().labelLeftMargin * 300 / 100;
    const int top = doc->settings().topMargin * 300 / 100;
    // The right column lies 4 inches in, plus a gap: 300 / 5 = 60 units on Letter, and 300 / 20 =
    // 15 on A4 below.
    EXPECT_EQ(p.x, left + 4 * 300 + 300 / 5);
    EXPECT_EQ(p.y, top + 300);
    view.setPaperA4(true);
    const CLabelPlace a4 = labelPlace(*ctx, 21); // second sheet, first row, right column
    EXPECT_EQ(a4.page, 1);
    EXPECT_EQ(a4.x, left + 4 * 300 + 300 / 20);
    EXPECT_EQ(a4.y, 12 * 300 + top);
}

TEST_F(Labels, PageCountFollowsTheFirstPositionAndTheNumberOfLabels)
{
    const struct {
        int first, n, pages;
    } cases[] = {{0, 20, 1}, {3, 20, 2}, {0, 21, 2}, {19, 1, 1}, {19, 2, 2}, {25, 3, 2}, {0, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(labelPageCount(c.first, c.n), c.pages) << c.first << " " << c.n;
}

TEST_F(Labels, MoreLabelsThanASheetHoldsGoOnTheNextSheetNothingDropped)
{
    people(23);
    view.labelFirst = 3; // position 4
    // 3 empty slots plus 23 labels make 26 slots. T116 is the 17th label, at slot 3 + 16 = 19.
    // T117 lands at slot 20, the first on sheet two.
    EXPECT_EQ(draw(30), 2);
    for (int i = 0; i < 23; ++i)
        EXPECT_TRUE(find("Tarra T" + std::to_string(100 + i))) << i;
    EXPECT_EQ(find("Tarra T100")->page, 0);
    EXPECT_EQ(find("Tarra T116")->page, 0); // slot 19: the last of the first sheet
    EXPECT_EQ(find("Tarra T117")->page, 1);
    EXPECT_EQ(find("Tarra T122")->page, 1);
}

TEST_F(Labels, AFirstPositionBeyondTheSheetStartsOnTheNextSheet)
{
    people(2);
    // 24 + 2 = 26 slots, so both labels fall on the second sheet and the first stays blank.
    view.labelFirst = 24;
    EXPECT_EQ(draw(30), 2);
    EXPECT_EQ(find("Tarra T100")->page, 1);
    EXPECT_EQ(find("Tarra T101")->page, 1);
}

TEST_F(Labels, AllPublishersComeInThreePassesAndLabelsCarryTheirItems)
{
    auto& u = add("Uuno", "Aalto", 101); // unbaptized, sorts first
    u.r.u8(off::flags, 0x20);
    auto& b = add("Bertta", "Beck", 102); // baptized sister, anointed
    text(b, 152, "05101990");
    b.r.u8(off::flags, 0x40).u8(180, 'A');
    auto& p = add("Pauli", "Cee", 103); // regular pioneer this month, elder
    p.r.u8(off::flags, 0x22);
    p.byte(off::Pio, 10, 0, 2);
    text(p, 107, "040123");
    text(p, 122, "0501");
    openOn({2026, 12, 12});
    view.labelAll = true;
    auto ctx = context();
    // With labelAll set, the selection comes from the pass order and not from view.labelRecords:
    // 103, then 102, then 101.
    EXPECT_EQ(labelRecords(*ctx), (std::vector<int>{index(103), index(102), index(101)}));
    const auto lines = labelLines(*ctx, index(103));
    EXPECT_EQ(lines[1], "Mies [X]    Muu lammas");
    EXPECT_EQ(lines[2], "040123  /  0501");
    EXPECT_EQ(lines[4], "[X] Vanhin    [X] Vakituinen tienraivaaja");
    EXPECT_EQ(labelLines(*ctx, index(101))[3], "Syntymäaika:     Kastamaton julistaja");
    EXPECT_EQ(labelLines(*ctx, index(102))[1], "Nainen [X]    Voideltu");
}

TEST_F(Labels, AnEmptySelectionDrawsOneHonestPage)
{
    people(0);
    // An empty selection still produces a page, which carries the no-labels message.
    EXPECT_EQ(draw(30), 1);
    EXPECT_TRUE(drawn("Tarroja ei ole valittu."));
}
