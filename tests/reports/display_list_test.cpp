// The display list every surface paints from: which items a page holds, the fonts and clips the
// items carry, and text measured with the surface's font measure.
#include "reports/recording_canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kelvo;

namespace {

// A measure whose widths are easy to check: 10 units a byte, cell height from the font height.
class CTenPerByte : public CFontMeasure {
public:
    CFontMetrics metrics(const CReportFont& f) const override
    {
        CFontMetrics m;
        m.height = f.height < 0 ? -f.height : f.height;
        m.ascent = m.height * 3 / 4;
        return m;
    }
    int textWidth(const CReportFont&, std::string_view s) const override { return static_cast<int>(s.size()) * 10; }
};

CReportFont font(int height, int weight = 400)
{
    CReportFont f;
    f.height = height;
    f.weight = weight;
    f.face = "Arial";
    return f;
}

std::vector<uint32_t> onPage(const CRecordingCanvas& c, int page)
{
    const auto s = c.pageItems(page);
    return {s.begin(), s.end()};
}

} // namespace

TEST(DisplayList, APageHoldsItsOwnItemsAndWhatReachesOverItsEdges)
{
    CTenPerByte measure;
    CRecordingCanvas c(300, 300, 96, 96, false, &measure);
    c.setPageLength(1000);
    c.selectFont(FontRole::Text, font(-50));
    c.text(10, 100, "page one", Align::Left);               // 0
    c.text(10, 2100, "page three", Align::Left);            // 1
    c.text(10, 980, "over the first break", Align::Left);   // 2: its cell reaches onto page two
    c.line(0, 1500, 0, 3500, 4);               // 3: from page two over page three to page four
    c.rect(5, 995, 50, 1200, 1);               // 4: starts on page one, ends on page two
    c.checkBox(200, 2100, 10, true);           // 5: anchored on page three, its square is there too

    EXPECT_EQ(onPage(c, 0), (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_EQ(onPage(c, 1), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(onPage(c, 2), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(onPage(c, 3), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(onPage(c, 4).empty());
    EXPECT_TRUE(onPage(c, -1).empty());
    // The anchor's page and the position within it stay what they were.
    EXPECT_EQ(c.items()[2].page, 0);
    EXPECT_EQ(c.items()[2].y, 980);
    EXPECT_EQ(c.items()[3].page, 1);
    EXPECT_EQ(c.items()[3].y2, 2500);

    // Drawing more rebuilds the index.
    c.text(10, 4200, "page five", Align::Left);
    EXPECT_EQ(onPage(c, 4), (std::vector<uint32_t>{6}));
}

TEST(DisplayList, WithoutAPageLengthEverythingIsOnePage)
{
    CRecordingCanvas c(300, 300);
    c.text(0, 5000, "far down", Align::Left);
    c.text(0, 10, "top", Align::Left);
    EXPECT_EQ(onPage(c, 0), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(c.pagesUsed(), 1);
}

TEST(DisplayList, TextIsPlacedWithTheSurfacesOwnWidths)
{
    CTenPerByte measure;
    CRecordingCanvas c(300, 300, 96, 96, false, &measure);
    c.setPageLength(3300);
    c.selectFont(FontRole::Text, font(-40));
    c.text(500, 0, "abcd", Align::Right);
    c.text(500, 0, "abcd", Align::Centre);
    c.text(500, 0, "abcd", Align::Left);
    EXPECT_EQ(c.items()[0].left, 460);
    EXPECT_EQ(c.items()[1].left, 480);
    EXPECT_EQ(c.items()[2].left, 500);
    EXPECT_EQ(c.items()[0].x, 500); // the anchor is kept for the callers that read it
    EXPECT_EQ(c.textWidth("abc"), 30);
    EXPECT_EQ(c.metrics().height, 40);
    EXPECT_EQ(c.metricsOf(font(-12)).height, 12);
}

TEST(DisplayList, ItemsCarryTheirFontAndClipEachFontKeptOnce)
{
    CRecordingCanvas c(300, 300);
    c.setPageLength(3300);
    c.selectFont(FontRole::Heading, font(-60, 700));
    c.text(0, 0, "title", Align::Left);
    c.selectFont(FontRole::Text, font(-40));
    c.text(0, 100, "row", Align::Left);
    c.clip(100, 200, 400, 260);
    c.text(100, 200, "a remark longer than its cell", Align::Left);
    c.clip(100, 200, 400, 260); // the same cell again
    c.text(100, 200, "more", Align::Left);
    c.resetClip();
    c.selectFont(FontRole::Heading, font(-60, 700));
    c.text(0, 300, "title again", Align::Left);

    ASSERT_EQ(c.items().size(), 5u);
    // One entry per distinct font (plus the starting one).
    EXPECT_EQ(c.fonts().size(), 3u);
    EXPECT_EQ(c.items()[0].fontIndex, c.items()[4].fontIndex);
    EXPECT_NE(c.items()[0].fontIndex, c.items()[1].fontIndex);
    EXPECT_EQ(c.fonts()[c.items()[0].fontIndex].weight, 700);
    EXPECT_EQ(c.items()[4].font, FontRole::Heading);
    EXPECT_EQ(c.items()[1].clipIndex, 0u);
    EXPECT_NE(c.items()[2].clipIndex, 0u);
    EXPECT_EQ(c.items()[2].clipIndex, c.items()[3].clipIndex);
    EXPECT_EQ(c.items()[4].clipIndex, 0u);
    const CClipRect& r = c.clips()[c.items()[2].clipIndex];
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 260);
    // Model metrics without a measure: a -40 character height is a 46-unit cell.
    EXPECT_EQ(c.fontMetrics(c.items()[1].fontIndex).height, 46);

    c.clear();
    EXPECT_TRUE(c.items().empty());
    EXPECT_EQ(c.fonts().size(), 1u);
    EXPECT_EQ(c.clips().size(), 1u);
}
