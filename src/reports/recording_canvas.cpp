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

CRecordingCanvas::CRecordingCanvas(int dpiX, int dpiY, int screenDpiX, int screenDpiY, bool isScreen)
    : dpiX_(dpiX), dpiY_(dpiY), screenDpiX_(screenDpiX), screenDpiY_(screenDpiY), isScreen_(isScreen)
{
}

void CRecordingCanvas::selectFont(FontRole role, const CReportFont& font)
{
    role_ = role;
    font_ = font;
}

CFontMetrics CRecordingCanvas::modelMetrics(const CReportFont& f)
{
    const int h = std::abs(f.height);
    CFontMetrics m;
    m.height = f.height < 0 ? (h * 115 + 50) / 100 : h;
    m.ascent = (m.height * 80 + 50) / 100;
    m.externalLeading = m.height / 16;
    m.averageWidth = (m.height * (f.weight >= 600 ? 48 : 45) + 50) / 100;
    return m;
}

int CRecordingCanvas::textWidth(std::string_view utf8) const
{
    int chars = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++chars;
    return chars * metrics().averageWidth;
}

void CRecordingCanvas::place(CDrawnItem& item, int absoluteY) const
{
    if (pageLength_ > 0) {
        item.page = absoluteY >= 0 ? absoluteY / pageLength_ : 0;
        item.y = absoluteY - item.page * pageLength_;
    } else {
        item.page = 0;
        item.y = absoluteY;
    }
}

void CRecordingCanvas::text(int x, int y, std::string_view utf8, Align align)
{
    CDrawnItem it;
    it.type = CDrawnItem::Type::Text;
    it.x = x;
    place(it, y);
    it.text = std::string(utf8);
    it.font = role_;
    it.align = align;
    items_.push_back(std::move(it));
}

void CRecordingCanvas::line(int x1, int y1, int x2, int y2, int penWidth)
{
    CDrawnItem it;
    it.type = CDrawnItem::Type::Line;
    it.x = x1;
    place(it, y1);
    it.x2 = x2;
    it.y2 = y2 - (y1 - it.y);
    it.pen = penWidth;
    items_.push_back(std::move(it));
}

void CRecordingCanvas::rect(int left, int top, int right, int bottom, int penWidth)
{
    CDrawnItem it;
    it.type = CDrawnItem::Type::Rect;
    it.x = left;
    place(it, top);
    it.x2 = right;
    it.y2 = bottom - (top - it.y);
    it.pen = penWidth;
    items_.push_back(std::move(it));
}

void CRecordingCanvas::checkBox(int x, int y, int n, bool ticked)
{
    const CCheckBoxGeometry g = checkBoxGeometry(dpiX_, dpiY_, x, y, n);
    CDrawnItem it;
    it.type = CDrawnItem::Type::Box;
    it.x = x;
    place(it, y);
    it.x2 = g.left;
    it.y2 = g.top - (y - it.y);
    it.pen = g.framePen;
    it.ticked = ticked;
    items_.push_back(std::move(it));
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

} // namespace kelvo
