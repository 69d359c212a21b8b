#pragma once
// A canvas that keeps every drawn item with its page and position. Its font metrics come from a
// fixed model of the font description (no font files), so tests and kelvo-cli give the same
// layout on every machine.
#include "reports/canvas.hpp"

#include <string>
#include <vector>

namespace kelvo {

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
};

const char* itemTypeName(CDrawnItem::Type t);    // text, line, rect, box
const char* fontRoleName(FontRole r);            // heading, subheading, topic, text, small, date
const char* alignName(Align a);                  // left, right, centre

class CRecordingCanvas : public CCanvas {
public:
    // isScreen: whether this stands for the screen view.
    CRecordingCanvas(int dpiX, int dpiY, int screenDpiX = 96, int screenDpiY = 96, bool isScreen = false);

    // The page length in device units that splits the tall canvas into pages (0: one page).
    void setPageLength(int deviceUnits) { pageLength_ = deviceUnits; }
    int pageLength() const { return pageLength_; }

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    int screenDpiX() const override { return screenDpiX_; }
    int screenDpiY() const override { return screenDpiY_; }
    bool isScreen() const override { return isScreen_; }

    void selectFont(FontRole role, const CReportFont& font) override;
    CFontMetrics metrics() const override { return modelMetrics(font_); }
    CFontMetrics metricsOf(const CReportFont& f) const override { return modelMetrics(f); }
    int textWidth(std::string_view utf8) const override;

    void text(int x, int y, std::string_view utf8, Align align) override;
    void line(int x1, int y1, int x2, int y2, int penWidth) override;
    void rect(int left, int top, int right, int bottom, int penWidth) override;
    void checkBox(int x, int y, int n, bool ticked) override;
    void clip(int, int, int, int) override {}
    void resetClip() override {}

    // The model: a negative height is the character height, the cell adds 15 %; the average
    // width is 45 % of the cell (48 % bold); external leading is a sixteenth of the cell.
    static CFontMetrics modelMetrics(const CReportFont& f);

    const std::vector<CDrawnItem>& items() const { return items_; }
    const CReportFont& currentFont() const { return font_; }
    FontRole currentRole() const { return role_; }
    // The texts in drawing order (for tests).
    std::vector<std::string> texts() const;
    // The number of pages that hold at least one item (at least 1).
    int pagesUsed() const;
    void clear() { items_.clear(); }

private:
    void place(CDrawnItem& item, int absoluteY) const;

    int dpiX_, dpiY_, screenDpiX_, screenDpiY_;
    bool isScreen_;
    int pageLength_ = 0;
    CReportFont font_;
    FontRole role_ = FontRole::Text;
    std::vector<CDrawnItem> items_;
};

} // namespace kelvo
