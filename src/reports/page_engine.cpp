/*
 * Implements the report page engine's geometry and text helpers: scroll sizes, the print page
 * order, font scaling, and name, date and date-line text. It also implements CReportContext, which
 * every report routine draws through. The context scales the stored fonts to its canvas and
 * derives row heights from font metrics. It measures lines per page in printer units, so screen
 * layout breaks pages where print does. It keeps the current font role in current_, so
 * drawDateLine and drawConfidentiality can switch fonts and then restore the caller's font.
 */
#include "reports/page_engine.hpp"

#include "base/codec.hpp"
#include "base/strings.hpp"
#include "reports/reports_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <cstdio>
#include <cstdlib>

namespace kelvo {

namespace {

// Computes v*num/den in 64 bits and rounds halves away from zero. For example, mulDiv(10, 300, 96)
// gives (3000+48)/96 = 31, and mulDiv(-7, 1, 2) gives -4. A zero denominator yields 0.
int mulDiv(int v, int num, int den)
{
    if (den == 0)
        return 0;
    const long long p = static_cast<long long>(v) * num;
    const long long half = den / 2;
    return static_cast<int>(p >= 0 ? (p + half) / den : -((-p + half) / den));
}

// Strips blanks and NUL bytes from both ends, so fixed-width stored fields compare by their
// content.
std::string trimmed(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\0'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\0'))
        --b;
    return std::string(s.substr(a, b - a));
}

} // namespace

CScrollSizes scrollSizes(const CViewState& v)
{
    CScrollSizes s;
    // Outside report mode (2) every size stays 0.
    if (v.mode != 2)
        return s;
    s.width = v.pageWidth * v.screenDpiX / 10;
    // A page count below 1 counts as one page. At 96 dpi, pageLength 110 and 3 pages give 1056 * 3
    // = 3168.
    s.height = v.pageLength * v.screenDpiY / 10 * (v.pageCount < 1 ? 1 : v.pageCount);
    s.pageX = s.width / 4;
    s.pageY = 4 * v.screenDpiY;
    s.lineX = v.screenDpiX / 10;
    s.lineY = v.screenDpiY / 6;
    return s;
}

std::vector<int> printPageOrder(int first, int last, int copies, bool driverMakesCopies)
{
    std::vector<int> pages;
    // An empty or inverted range, or a first page below 1, prints nothing.
    if (first < 1 || last < first)
        return pages;
    // With driver copies, or a copy count below 1, the range appears once.
    const int rounds = driverMakesCopies || copies < 1 ? 1 : copies;
    for (int c = 0; c < rounds; ++c)
        for (int p = first; p <= last; ++p)
            pages.push_back(p);
    return pages;
}

CReportFont scaleFont(const CReportFont& f, int dpiX, int dpiY, int screenDpiX, int screenDpiY)
{
    CReportFont s = f;
    if (dpiX != screenDpiX)
        s.height = mulDiv(f.height, dpiY, screenDpiY);
    return s;
}

std::string formatReportName(std::string_view fname, std::string_view lname, bool lastNameFirst,
                             std::string_view language)
{
    std::string out;
    if (lastNameFirst)
        out = std::string(lname) + (language == "hun" ? " " : ", ") + std::string(fname);
    else
        out = std::string(fname) + " " + std::string(lname);
    return cp1252ToUtf8(out);
}

std::string formatReportDate(std::string_view stored, bool dayFirst)
{
    const std::string t = trimmed(stored);
    // A text of 4 characters or fewer has no month and day before the year, so it prints as empty.
    // For "05121990": month 5, day "12", year "1990".
    if (t.size() <= 4)
        return {};
    const int month = std::atoi(t.substr(0, 2).c_str());
    // A month outside 1..12 leaves the month name blank instead of indexing out of the table.
    const std::string mon = month >= 1 && month <= 12 ? std::string(txt::kMonthShort[month - 1]) : std::string();
    const std::string day = t.size() >= 4 ? t.substr(2, 2) : std::string();
    const std::string year = t.substr(t.size() - 4);
    const std::string text = dayFirst ? day + " " + mon + " " + year : mon + " " + day + " " + year;
    return cp1252ToUtf8(text);
}

std::string dateLineText(const CDate& d, std::string_view language)
{
    char buf[64];
    if (language == "greek")
        std::snprintf(buf, sizeof buf, " %d/%d/%d", d.day, d.month, d.year);
    else
        std::snprintf(buf, sizeof buf, " %d %s %d", d.day,
                      std::string(txt::kMonthNames[static_cast<size_t>((d.month + 11) % 12)]).c_str(), d.year);
    return std::string(txt::kPrinted) + buf;
}

CReportContext::CReportContext(const CKelvoDoc& d, CCanvas& c, CViewState& v, const CReportFonts& f)
    : doc(d), canvas(c), view(v), fonts(f)
{
}

CReportFont CReportContext::storedFont(FontRole role) const
{
    // The date role has no stored entry and takes its font from the document language's character
    // set.
    if (role == FontRole::Date)
        return dateLineFont(charSetForLanguage(doc.settings().language));
    return fonts[static_cast<size_t>(role)];
}

CReportFont CReportContext::scaledFont(FontRole role) const
{
    return scaleFont(storedFont(role), dpiX(), dpiY(), canvas.screenDpiX(), canvas.screenDpiY());
}

void CReportContext::useFont(FontRole role)
{
    current_ = role;
    canvas.selectFont(role, scaledFont(role));
}

namespace {
int rowHeightFrom(const CFontMetrics& m, int dpiY, bool grid)
{
    int h = m.height + 2 * m.externalLeading;
    if (h < dpiY / 6)
        h = dpiY / 6;
    if (grid)
        h += h / 20;
    return h;
}
} // namespace

int CReportContext::rowHeight() const
{
    const CFontMetrics m = canvas.metricsOf(scaledFont(FontRole::Text));
    return rowHeightFrom(m, dpiY(), doc.settings().grid != 0);
}

int CReportContext::printerRowHeight() const
{
    const CReportFont f = scaleFont(storedFont(FontRole::Text), view.printerDpiX, view.printerDpiY,
                                    canvas.screenDpiX(), canvas.screenDpiY());
    return rowHeightFrom(canvas.metricsOf(f), view.printerDpiY, doc.settings().grid != 0);
}

int CReportContext::linesPerPage() const
{
    const int y = view.printerDpiY;
    // At 300 dpi Letter gives 2700 units and A4 gives 2910. With a 52-unit row that is 51 and 55
    // lines.
    const int area = view.a4 ? 9 * y + y / 2 + y / 5 : 9 * y;
    const int row = printerRowHeight();
    // A zero row height still yields one line, which avoids dividing by zero.
    return row > 0 ? area / row : 1;
}

int CReportContext::topMargin() const
{
    int m = doc.settings().topMargin * dpiY() / 100;
    // A stored margin over one inch falls back to half an inch.
    if (m > dpiY())
        m = dpiY() / 2;
    return m;
}

void CReportContext::drawDateLine(int x, int y)
{
    if (onScreen() || !doc.settings().printDate)
        return;
    // Saves the caller's font role, because useFont overwrites current_.
    const FontRole was = current_;
    useFont(FontRole::Date);
    canvas.text(x, y, dateLineText(doc.today(), doc.settings().language), Align::Right);
    useFont(was);
}

void CReportContext::drawConfidentiality(int titleX, int y, std::string_view title)
{
    const FontRole was = current_;
    useFont(FontRole::Heading);
    // The title is measured in the heading font it was drawn in, so the notice lands just past it.
    const int w = canvas.textWidth(title);
    useFont(FontRole::Text);
    const int blanks = canvas.textWidth("     ");
    canvas.text(titleX + w + blanks, y, txt::kConfidential, Align::Left);
    useFont(was);
}

std::string CReportContext::name(int i, bool lastNameFirst) const
{
    // Index 0 and indexes past the last record give an empty name.
    if (i <= 0 || i >= doc.count())
        return {};
    const CRecord& r = doc.record(i);
    return formatReportName(r.text(field::fname), r.text(field::lname),
                            lastNameFirst || doc.settings().lastNameFirstPrint(), doc.settings().language);
}

std::string CReportContext::date(std::string_view stored) const
{
    return formatReportDate(stored, doc.settings().block[5] != 0);
}

std::string CReportContext::monthName(int m) const
{
    // Wraps any integer into 0..11, so -1 gives 11.
    return std::string(txt::kMonthNames[static_cast<size_t>(((m % 12) + 12) % 12)]);
}

void CReportContext::messagePage(std::string_view title, std::string_view message)
{
    // Sets the page count first, as every report must before drawing.
    setPageCount(1);
    const int L = leftMargin();
    const int top = pageTop(0);
    useFont(FontRole::Heading);
    canvas.text(L, top, title, Align::Left);
    const int h = canvas.metrics().height;
    useFont(FontRole::Text);
    canvas.text(L, top + 2 * h, message, Align::Left);
}

} // namespace kelvo
