/*
 * Implements the recording canvas: each drawing call becomes a CDrawnItem holding its
 * page-relative position, its absolute vertical extent on the tall canvas, and indexes into font
 * and clip tables that selectFont and clip keep up to date. place() splits a position into page
 * and y using the page length set at drawing time, so setPageLength belongs before drawing. Text
 * widths come from the font measure when one is given, else from modelMetrics. pageItems builds a
 * per-page list of item numbers from the extents when it is first asked, and every new item throws
 * that list away.
 */
#include "reports/recording_canvas.hpp"

#include <algorithm>
#include <cstdlib>

namespace kelvo {

const char* itemTypeName(CDrawnItem::Type t)
{
    switch (t) {
    case CDrawnItem::Type::Text: return "text";
    case CDrawnItem::Type::Line: return "line";
    case CDrawnItem::Type::Rect: return "rect";
    case CDrawnItem::Type::Box: return "box";
    }
    // Reached only for a value outside the listed enumerators, which then gets the first name
    // rather than none.
    return "text";
}

const char* fontRoleName(FontRole r)
{
    switch (r) {
    case FontRole::Heading: return "heading";
    case FontRole::Subheading: return "subheading";
    case FontRole::Topic: return "topic";
    case FontRole::Text: return "text";
    case FontRole::Small: return "small";
    case FontRole::Date: return "date";
    }
    // As above, an unlisted role falls back to the plain text name.
    return "text";
}

const char* alignName(Align a)
{
    switch (a) {
    case Align::Left: return "left";
    case Align::Right: return "right";
    case Align::Centre: return "centre";
    }
    return "left";
}

CRecordingCanvas::CRecordingCanvas(int dpiX, int dpiY, int screenDpiX, int screenDpiY, bool isScreen,
                                   const CFontMeasure* measure)
    : dpiX_(dpiX), dpiY_(dpiY), screenDpiX_(screenDpiX), screenDpiY_(screenDpiY), isScreen_(isScreen),
      measure_(measure)
{
    // clear() seeds entry 0 of the font and clip tables that items refer to by index, so it has to
    // run before any drawing.
    clear();
}

void CRecordingCanvas::clear()
{
    items_.clear();
    // Restarting each table with exactly one entry keeps index 0 meaning the default font and no
    // clip; pageLength_ is left as it was.
    fonts_.assign(1, CReportFont{});
    fontMetrics_.assign(1, metricsOf(fonts_[0]));
    clips_.assign(1, CClipRect{});
    font_ = 0;
    clip_ = 0;
    metrics_ = fontMetrics_[0];
    indexed_ = false;
}

void CRecordingCanvas::setPageLength(int deviceUnits)
{
    // Items already recorded keep the page and y they were given; only the page index, rebuilt
    // from top and bottom, follows the new length.
    pageLength_ = deviceUnits;
    indexed_ = false;
}

void CRecordingCanvas::selectFont(FontRole role, const CReportFont& font)
{
    role_ = role;
    // A font equal to the current one skips the search. For a new font, find's end position equals
    // the old size, which is the index push_back then gives it; the index is taken before
    // push_back can move the storage.
    if (!(fonts_[font_] == font)) {
        // Reports switch among a handful of fonts; a linear search is the cheapest lookup.
        const auto it = std::find(fonts_.begin(), fonts_.end(), font);
        font_ = static_cast<uint32_t>(it - fonts_.begin());
        if (it == fonts_.end()) {
            fonts_.push_back(font);
            fontMetrics_.push_back(metricsOf(font));
        }
    }
    metrics_ = fontMetrics_[font_];
}

CFontMetrics CRecordingCanvas::modelMetrics(const CReportFont& f)
{
    const int h = std::abs(f.height);
    CFontMetrics m;
    // Each step adds 50 before dividing by 100 to round to nearest. Height -20: cell
    // (20*115+50)/100 = 23, ascent 18, external leading 23/16 = 1, average width 10 (11 at weight
    // 600 or more).
    m.height = f.height < 0 ? (h * 115 + 50) / 100 : h;
    m.ascent = (m.height * 80 + 50) / 100;
    m.externalLeading = m.height / 16;
    m.averageWidth = (m.height * (f.weight >= 600 ? 48 : 45) + 50) / 100;
    return m;
}

CFontMetrics CRecordingCanvas::metricsOf(const CReportFont& f) const
{
    return measure_ ? measure_->metrics(f) : modelMetrics(f);
}

int CRecordingCanvas::textWidth(std::string_view utf8) const
{
    if (measure_)
        return measure_->textWidth(fonts_[font_], utf8);
    int chars = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), one per character: "Äiti"
    // is 5 bytes and 4 characters, so 40 units at average width 10.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++chars;
    return chars * metrics_.averageWidth;
}

void CRecordingCanvas::place(CDrawnItem& item, int absoluteY, int top, int bottom)
{
    if (pageLength_ > 0) {
        // With page length 1000, absoluteY 2350 gives page 2 and y 350. A negative y stays on page
        // 0 and keeps its negative value. top and bottom stay absolute and are ordered by min and
        // max.
        item.page = absoluteY >= 0 ? absoluteY / pageLength_ : 0;
        item.y = absoluteY - item.page * pageLength_;
    } else {
        item.page = 0;
        item.y = absoluteY;
    }
    item.top = std::min(top, bottom);
    item.bottom = std::max(top, bottom);
}

void CRecordingCanvas::push(CDrawnItem&& item)
{
    item.fontIndex = font_;
    item.clipIndex = clip_;
    items_.push_back(std::move(item));
    indexed_ = false;
}

void CRecordingCanvas::text(int x, int y, std::string_view utf8, Align align)
{
    CDrawnItem it;
    it.type = CDrawnItem::Type::Text;
    it.x = x;
    place(it, y, y, y + metrics_.height);
    it.left = x;
    // Only non-left text that is not empty is measured. Right alignment puts the left edge at x
    // minus the width, centre at x minus half of it: width 40 at x 100 gives 60 or 80.
    if (align != Align::Left && !utf8.empty()) {
        const int w = textWidth(utf8);
        it.left = align == Align::Right ? x - w : x - w / 2;
    }
    it.text = std::string(utf8);
    it.font = role_;
    it.align = align;
    push(std::move(it));
}

void CRecordingCanvas::line(int x1, int y1, int x2, int y2, int penWidth)
{
    CDrawnItem it;
    it.type = CDrawnItem::Type::Line;
    it.x = x1;
    // Half the pen, rounded up and never below 1: pen 3 gives 2, pen 0 or 1 gives 1. This widens
    // the extent so a page break through the stroke puts the line on both pages.
    const int half = (std::max(penWidth, 1) + 1) / 2;
    place(it, y1, std::min(y1, y2) - half, std::max(y1, y2) + half);
    it.x2 = x2;
    // y1 - it.y is the start point's page offset, so the end point is measured from that same
    // page. y1 2350, y2 2600 at length 1000 give y 350 and y2 600, which can pass the page length.
    it.y2 = y2 - (y1 - it.y);
    it.pen = penWidth;
    push(std::move(it));
}

void CRecordingCanvas::rect(int left, int top, int right, int bottom, int penWidth)
{
    CDrawnItem it;
    it.type = CDrawnItem::Type::Rect;
    it.x = left;
    const int half = (std::max(penWidth, 1) + 1) / 2;
    place(it, top, std::min(top, bottom) - half, std::max(top, bottom) + half);
    it.x2 = right;
    // The bottom, like a line's end point, is kept relative to the page of the top.
    it.y2 = bottom - (top - it.y);
    it.pen = penWidth;
    push(std::move(it));
}

void CRecordingCanvas::checkBox(int x, int y, int n, bool ticked)
{
    const CCheckBoxGeometry g = checkBoxGeometry(dpiX_, dpiY_, x, y, n);
    CDrawnItem it;
    it.type = CDrawnItem::Type::Box;
    it.x = x;
    // The tick's round caps reach a pen width beyond its points.
    place(it, y, std::min(g.top, g.ty[2]) - g.tickPen, y + g.tickPen);
    it.x2 = g.left;
    // The frame's left and top from the geometry go in x2 and y2, with the top made relative to
    // the page of y.
    it.y2 = g.top - (y - it.y);
    it.pen = g.framePen;
    it.ticked = ticked;
    push(std::move(it));
}

void CRecordingCanvas::clip(int left, int top, int right, int bottom)
{
    const CClipRect& last = clips_.back();
    // While only the "no clip" entry exists, the first rectangle is always appended, even an
    // all-zero one, so index 0 keeps meaning none. After that, only a repeat of the last rectangle
    // reuses its entry.
    if (clips_.size() == 1 || last.left != left || last.top != top || last.right != right || last.bottom != bottom)
        clips_.push_back(CClipRect{left, top, right, bottom});
    clip_ = static_cast<uint32_t>(clips_.size() - 1);
}

std::vector<std::string> CRecordingCanvas::texts() const
{
    std::vector<std::string> out;
    for (const CDrawnItem& it : items_)
        if (it.type == CDrawnItem::Type::Text)
            out.push_back(it.text);
    return out;
}

int CRecordingCanvas::pagesUsed() const
{
    int last = 0;
    for (const CDrawnItem& it : items_)
        last = std::max(last, it.page);
    return last + 1;
}

std::span<const uint32_t> CRecordingCanvas::pageItems(int page) const
{
    auto pagesOf = [this](const CDrawnItem& it) {
        // Without a page length every item belongs to page 0. Negative extents clamp to page 0. An
        // item with top 950 and bottom 1050 at length 1000 is listed on pages 0 and 1.
        if (pageLength_ <= 0)
            return std::pair{0, 0};
        const int first = std::max(0, it.top) / pageLength_;
        return std::pair{first, std::max(first, std::max(0, it.bottom) / pageLength_)};
    };
    if (!indexed_) {
        // Counting pass, then the lists, so the index is two flat arrays.
        std::vector<uint32_t> counts;
        for (const CDrawnItem& it : items_) {
            const auto [first, last] = pagesOf(it);
            if (static_cast<size_t>(last) >= counts.size())
                counts.resize(static_cast<size_t>(last) + 1, 0);
            for (int p = first; p <= last; ++p)
                ++counts[static_cast<size_t>(p)];
        }
        // Prefix sums: pageStart_[p] is the first slot of page p, so counts {2, 1} give {0, 2, 3}.
        pageStart_.assign(counts.size() + 1, 0);
        for (size_t p = 0; p < counts.size(); ++p)
            pageStart_[p + 1] = pageStart_[p] + counts[p];
        pageList_.assign(pageStart_.back(), 0);
        // fill holds each page's next free slot. Filling in ascending k keeps the items of a page
        // in drawing order.
        std::vector<uint32_t> fill(pageStart_.begin(), pageStart_.end() - 1);
        for (uint32_t k = 0; k < items_.size(); ++k) {
            const auto [first, last] = pagesOf(items_[k]);
            for (int p = first; p <= last; ++p)
                pageList_[fill[static_cast<size_t>(p)]++] = k;
        }
        indexed_ = true;
    }
    // A page past the last extent gets an empty span. The span points into pageList_, which a
    // rebuild after further drawing may reallocate, so it is not kept across drawing calls.
    if (page < 0 || static_cast<size_t>(page) + 1 >= pageStart_.size())
        return {};
    return {pageList_.data() + pageStart_[static_cast<size_t>(page)],
            pageList_.data() + pageStart_[static_cast<size_t>(page) + 1]};
}

} // namespace kelvo
