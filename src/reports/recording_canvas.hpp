#pragma once
// The display list: a canvas that keeps every drawn item with its page, position, font and clip.
// A report is laid out into it once, measured with the fonts of the surface it is meant for (the
// font measure), and every surface then paints a page from that page's items only (pageItems).
// Without a font measure the metrics come from a fixed model of the font description (no font
// files), so tests give the same layout on every machine.
#include "reports/canvas.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvo {

// Font metrics and text widths of the surface a layout is meant for. Fonts are already scaled
// to that surface (device units).
class CFontMeasure {
public:
    virtual ~CFontMeasure() = default;
    virtual CFontMetrics metrics(const CReportFont& font) const = 0;
    virtual int textWidth(const CReportFont& font, std::string_view utf8) const = 0;
};

struct CDrawnItem {
    enum class Type : uint8_t { Text, Line, Rect, Box };
    Type type = Type::Text;
    int page = 0;       // 0-based page of the tall canvas
    int x = 0, y = 0;   // y within the page; text: anchor and cell top; box: bottom-right corner
    int x2 = 0, y2 = 0; // line: end point; rect: right, bottom; box: left, top (y within page)
    int pen = 0;
    std::string text;   // UTF-8
    FontRole font = FontRole::Text;
    Align align = Align::Left;
    bool ticked = false;
    // For painting: the text's left edge after alignment, the vertical extent on the tall canvas
    // (what the item can cover, pens and the text cell included), the font (fonts()) and the
    // clip (clips(); 0 for none).
    int left = 0;
    int top = 0, bottom = 0;
    uint32_t fontIndex = 0;
    uint32_t clipIndex = 0;
};

// A clip rectangle on the tall canvas.
struct CClipRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

const char* itemTypeName(CDrawnItem::Type t);    // text, line, rect, box
const char* fontRoleName(FontRole r);            // heading, subheading, topic, text, small, date
const char* alignName(Align a);                  // left, right, centre

class CRecordingCanvas : public CCanvas {
public:
    // isScreen: whether this stands for the screen view. measure: the surface's fonts (nullptr:
    // the model); it is used while drawing only and must outlive that.
    CRecordingCanvas(int dpiX, int dpiY, int screenDpiX = 96, int screenDpiY = 96, bool isScreen = false,
                     const CFontMeasure* measure = nullptr);

    // The page length in device units that splits the tall canvas into pages (0: one page).
    void setPageLength(int deviceUnits);
    int pageLength() const { return pageLength_; }

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    int screenDpiX() const override { return screenDpiX_; }
    int screenDpiY() const override { return screenDpiY_; }
    bool isScreen() const override { return isScreen_; }

    void selectFont(FontRole role, const CReportFont& font) override;
    CFontMetrics metrics() const override { return metrics_; }
    CFontMetrics metricsOf(const CReportFont& f) const override;
    int textWidth(std::string_view utf8) const override;

    void text(int x, int y, std::string_view utf8, Align align) override;
    void line(int x1, int y1, int x2, int y2, int penWidth) override;
    void rect(int left, int top, int right, int bottom, int penWidth) override;
    void checkBox(int x, int y, int n, bool ticked) override;
    void clip(int left, int top, int right, int bottom) override;
    void resetClip() override { clip_ = 0; }

    // The model: a negative height is the character height, the cell adds 15 %; the average
    // width is 45 % of the cell (48 % bold); external leading is a sixteenth of the cell.
    static CFontMetrics modelMetrics(const CReportFont& f);

    const std::vector<CDrawnItem>& items() const { return items_; }
    // Every font the items use, and its metrics on the measured surface.
    const std::vector<CReportFont>& fonts() const { return fonts_; }
    const CFontMetrics& fontMetrics(size_t index) const { return fontMetrics_[index]; }
    // Clip rectangles; index 0 is "no clip".
    const std::vector<CClipRect>& clips() const { return clips_; }
    const CReportFont& currentFont() const { return fonts_[font_]; }
    FontRole currentRole() const { return role_; }
    // The texts in drawing order (for tests).
    std::vector<std::string> texts() const;
    // The number of pages that hold at least one item (at least 1).
    int pagesUsed() const;
    // The indexes into items() of what can show on a page (0-based), in drawing order. An item
    // that reaches over a page break belongs to both pages.
    std::span<const uint32_t> pageItems(int page) const;
    void clear();

private:
    void place(CDrawnItem& item, int absoluteY, int top, int bottom);
    void push(CDrawnItem&& item);

    int dpiX_, dpiY_, screenDpiX_, screenDpiY_;
    bool isScreen_;
    const CFontMeasure* measure_;
    int pageLength_ = 0;
    std::vector<CReportFont> fonts_;
    std::vector<CFontMetrics> fontMetrics_;
    std::vector<CClipRect> clips_;
    uint32_t font_ = 0;
    uint32_t clip_ = 0;
    CFontMetrics metrics_;
    FontRole role_ = FontRole::Text;
    std::vector<CDrawnItem> items_;
    // The page index, built when first asked for: pageStart_[p] .. pageStart_[p + 1] in pageList_.
    mutable std::vector<uint32_t> pageStart_;
    mutable std::vector<uint32_t> pageList_;
    mutable bool indexed_ = false;
};

} // namespace kelvo
