// The list window's printout: the title on every page, every line once, the columns at their
// stops.
#include "reports/list_window_print.hpp"
#include "reports/recording_canvas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvo;

namespace {

// Builds n lines numbered from 1, each with a name, an "040 i" number and a fixed "050", so order
// and column stops can be checked.
std::vector<CListLine> numbered(int n)
{
    std::vector<CListLine> out;
    for (int i = 0; i < n; ++i)
        out.push_back(CListLine{i + 1, {"Nimi " + std::to_string(i), "040 " + std::to_string(i), "050"}});
    return out;
}

} // namespace

TEST(ListWindowPrint, LinesFlowOverPagesEachWithItsTitleNoneLost)
{
    CRecordingCanvas c(300, 300);
    const int page = 300 * 10; // a printable area of ten inches
    c.setPageLength(page);
    const auto lines = numbered(200);
    const int pages = drawListWindowPages(c, "Ei raporttia ( 200 )", "Ryhmä 1  -  Valvoja", lines, page);
    ASSERT_GT(pages, 2);
    EXPECT_EQ(c.pagesUsed(), pages);
    // One counter per page; each title must appear exactly once on its page.
    std::vector<int> titles(static_cast<size_t>(pages), 0);
    int names = 0;
    for (const CDrawnItem& it : c.items()) {
        if (it.text == "Ei raporttia ( 200 )")
            ++titles[static_cast<size_t>(it.page)];
        if (it.text.rfind("Nimi ", 0) == 0) {
            // Names are checked in the order they are drawn, so a skipped or repeated line fails
            // here.
            EXPECT_EQ(it.text, "Nimi " + std::to_string(names));
            ++names;
            // Within the page, above its bottom half inch, below the title block.
            EXPECT_LE(it.y + c.fontMetrics(it.fontIndex).height, page - 150) << it.text;
            EXPECT_GT(it.y, 300) << it.text;
        }
        if (it.text.rfind("040 ", 0) == 0) {
            // The second column stops at the 150-unit margin plus 3 inches (900); the third stops
            // 0.75 inch (225) further on.
            EXPECT_EQ(it.x, 150 + 900) << it.text;
        }
        if (it.text == "050") {
            EXPECT_EQ(it.x, 150 + 900 + 225);
        }
    }
    EXPECT_EQ(names, 200);
    for (int t : titles)
        EXPECT_EQ(t, 1);
}

TEST(ListWindowPrint, AColumnTheOneBeforeReachesIntoMovesRight)
{
    CRecordingCanvas c(300, 300);
    c.setPageLength(3000);
    // The first line's home number overruns the third column's stop, and the second line's name
    // overruns the second column's stop.
    const std::vector<CListLine> lines = {
        {1, {"Lyhyt", "03 210 8558 3300", "041 790 4698"}},
        {2, {"Hyvin pitkä nimi jonka sarake ei riitä millään", "040 1"}},
    };
    drawListWindowPages(c, "Ei raporttia ( 2 )", "", lines, 3000);
    auto item = [&](const std::string& text) {
        for (const CDrawnItem& it : c.items())
            if (it.text == text)
                return it;
        ADD_FAILURE() << text;
        return CDrawnItem{};
    };
    const CDrawnItem home = item("03 210 8558 3300");
    EXPECT_EQ(home.x, 150 + 900);
    // Selects the recorded font first, so textWidth measures the text with the font it was drawn
    // in.
    c.selectFont(FontRole::Text, c.fonts()[home.fontIndex]);
    const int homeEnd = home.x + c.textWidth(home.text);
    EXPECT_GT(homeEnd + 300 / 8, 150 + 900 + 225); // wider than its stop ...
    // A column pushed along starts an eighth of an inch (37 units) after the end of the text
    // before it.
    EXPECT_EQ(item("041 790 4698").x, homeEnd + 300 / 8); // ... so the mobile follows it
    const CDrawnItem name = item("Hyvin pitkä nimi jonka sarake ei riitä millään");
    EXPECT_EQ(item("040 1").x, name.x + c.textWidth(name.text) + 300 / 8);
}

TEST(ListWindowPrint, AnEmptyListIsOnePageAndATinyPageStillTakesALine)
{
    CRecordingCanvas c(300, 300);
    c.setPageLength(3000);
    // With no lines, only the title is drawn and one page is still counted.
    EXPECT_EQ(drawListWindowPages(c, "Muuttaneet ( 0 )", "", {}, 3000), 1);
    EXPECT_EQ(c.texts(), (std::vector<std::string>{"Muuttaneet ( 0 )"}));

    CRecordingCanvas tiny(300, 300);
    tiny.setPageLength(400);
    // A 400-unit page holds only the title block and one line, so 3 lines take 3 pages rather than
    // looping with zero lines per page.
    EXPECT_EQ(drawListWindowPages(tiny, "Otsikko", "", numbered(3), 400), 3);
}
