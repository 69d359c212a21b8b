#pragma once
// The report page engine: the view state every report reads, and the report context handed to
// every report routine (fonts scaled to the surface, row height and lines per page in printer
// units, page bands and margins, the date line, name and date formats).
//
// A report routine (see report_kinds.hpp) must: select its fonts through ctx.useFont (never
// canvas.selectFont with stored heights), compute its row height and lines per page through the
// context, call ctx.setPageCount before drawing, and draw at absolute positions on the tall
// canvas: page N (0-based) is the band N x ctx.pageLengthUnits() ... (N+1) x pageLengthUnits().
// It must not assume that it draws on the screen.
#include "base/platform.hpp"
#include "reports/canvas.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class CKelvoDoc;

struct CViewState {
    int mode = 1;                // 1 main menu, 2 a report is shown
    int kind = 1;                // report kind (report_kinds.hpp)
    int group = 0;               // selected group, 1..n (0 = all where a kind allows it)
    bool printAllGroups = false; // set by the group picker's print buttons: print without dialog
    bool printDirect = false;
    int pageLength = 110;        // tenths of an inch; 120 while printing on A4
    int pageWidth = 80;          // tenths of an inch
    int pageCount = 1;           // set by the report routine while laying out, at least 1
    int screenDpiX = 96, screenDpiY = 96;
    int printerDpiX = 300, printerDpiY = 300; // 300 x 300 when there is no printer
    bool a4 = false;             // set while a print job runs on A4 paper
    // Copies emulation (driver cannot make copies): extra copies still to print, last page.
    bool driverCopies = true;
    int extraCopies = 0;
    int lastPage = 1;
    // Label selection (kind 30), emergency-form selection (kind 96), special-needs value (120).
    std::vector<int> labelRecords;
    bool labelAll = false;
    int labelFirst = 0;          // 0-19
    std::vector<int> formRecords;
    uint16_t specialNeeds = 0;

    // Paper: Letter 110 tenths, A4 120 tenths with the A4 flag.
    void setPaperA4(bool on)
    {
        a4 = on;
        pageLength = on ? 120 : 110;
    }
};

// Scroll sizes of the report window in screen units (display mode 2).
struct CScrollSizes {
    int width = 0, height = 0;       // page width x (page length x page count)
    int pageX = 0, pageY = 0;        // a quarter of the width; 4 inches
    int lineX = 0, lineY = 0;        // a tenth of an inch; a sixth of an inch
};
CScrollSizes scrollSizes(const CViewState& view);

// The order in which a job prints its pages: the range first..last, repeated for each copy when
// the view makes the copies (the driver cannot), else once. 3 pages, 2 copies: 1 2 3 1 2 3.
std::vector<int> printPageOrder(int first, int last, int copies, bool driverMakesCopies);

// Font scaling: the stored height is in screen units; on a surface whose resolution differs from
// the screen's it is multiplied by dpiY / screenDpiY (rounded to the nearest unit).
CReportFont scaleFont(const CReportFont& f, int dpiX, int dpiY, int screenDpiX, int screenDpiY);

// Name format: last name first ("%s, %s"; "hun": "%s %s") when the print setting is on or the
// report asks for it, else first name, a blank, last name. CP1252 in, UTF-8 out.
std::string formatReportName(std::string_view fname, std::string_view lname, bool lastNameFirst,
                             std::string_view language);
// Date format: a stored MMDDYYYY text as "Tou 05 1990" (alternative: "05 Tou 1990"); a trimmed
// text of 4 characters or fewer prints as nothing.
std::string formatReportDate(std::string_view stored, bool dayFirst);
// "Tulostettu 5 Toukokuu 2026" (greek: "Tulostettu 5/5/2026").
std::string dateLineText(const CDate& today, std::string_view language);

class CReportContext {
public:
    CReportContext(const CKelvoDoc& doc, CCanvas& canvas, CViewState& view, const CReportFonts& fonts);

    const CKelvoDoc& doc;
    CCanvas& canvas;
    CViewState& view;
    const CReportFonts& fonts;

    int dpiX() const { return canvas.dpiX(); }
    int dpiY() const { return canvas.dpiY(); }
    // The screen view (the date line is never drawn there).
    bool onScreen() const { return canvas.isScreen(); }

    // The stored font of a role (the date font for FontRole::Date), scaled to this surface.
    CReportFont scaledFont(FontRole role) const;
    // Makes it the canvas's current font.
    void useFont(FontRole role);

    // Row height of the monthly reports on this surface: text-font character height plus twice
    // its external leading, at least a sixth of an inch, a twentieth more with dividing lines.
    int rowHeight() const;
    // The same in printer units.
    int printerRowHeight() const;
    // Rows per page in printer units: 9 inches (9.7 on A4) / printer row height.
    int linesPerPage() const;
    // Page length in this surface's units, and the top of page `page`'s first row.
    int pageLengthUnits() const { return view.pageLength * dpiY() / 10; }
    int pageWidthUnits() const { return view.pageWidth * dpiX() / 10; }
    int topMargin() const;
    int pageTop(int page) const { return page * pageLengthUnits() + topMargin(); }
    int leftMargin() const { return dpiX() / 2; }

    // The date line, right-aligned at x: only off the screen and with the print-date setting on.
    // Restores the font that was current.
    void drawDateLine(int x, int y);
    // "( Luottamuksellinen - Älä kopioi )" on the title line after a title drawn at titleX in the
    // heading font, five blanks after it.
    void drawConfidentiality(int titleX, int y, std::string_view title);

    // Names (record index) and stored dates with the report settings, UTF-8.
    std::string name(int recordIndex, bool lastNameFirst = false) const;
    std::string date(std::string_view stored) const;
    std::string monthName(int m) const;

    // The page count, at least 1.
    void setPageCount(int n) { view.pageCount = n < 1 ? 1 : n; }

    // One honest page with a title and a message (no data, not yet available).
    void messagePage(std::string_view title, std::string_view message);

private:
    CReportFont storedFont(FontRole role) const;
    CFontMetrics fontMetricsAt(int dpiX, int dpiY) const;
    FontRole current_ = FontRole::Text;
};

} // namespace kelvo
