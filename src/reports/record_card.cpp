/*
 * Draws the publisher card and the congregation totals card onto a CCanvas. cardGrids picks one to
 * three grids from the card options: a service year, or the last 6, 12 or 24 months.
 * serviceYearGrid, totalsGrid and periodGrid fill those grids from the report slots, reaching back
 * at most 23 months from the report month. drawRecordCard then lays out the title and header
 * lines, with check boxes placed at percentages of the card width. It draws each grid as a ruled
 * table whose column stops are given in hundredths of an inch.
 */
#include "reports/record_card.hpp"

#include "base/codec.hpp"
#include "base/strings.hpp"
#include "reports/lookback.hpp"
#include "reports/page_engine.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <cstdio>

namespace kelvo {

namespace {

// The check box left edges, each a percentage of the card width W. They are read by listNumber
// with width 2 through the pct lambda in drawRecordCard.
constexpr const char* kCheckPositions = "72 90 02 13 35 61 82";
// The left edges of the grid columns, in hundredths of an inch from L, read with width 3. This
// list is used for current-form grids, and kStopsEarlier is used for earlier-form grids.
constexpr const char* kStopsCurrent = "088 172 250 335 420 505 515";
constexpr const char* kStopsEarlier = "090 165 254 335 420 505 515";

// The n-th number of a fixed-width list ("72 90 …": width 2 at offsets 0, 3, 6 …).
int listNumber(const char* list, int width, int n)
{
    // Each entry is read as decimal digits. For example, with the list "12 34", width 2 and n = 1,
    // reading starts at offset 3 and gives 34. The list must hold at least n + 1 entries, because
    // no bounds are checked.
    int v = 0;
    for (int k = 0; k < width; ++k)
        v = v * 10 + (list[n * (width + 1) + k] - '0');
    return v;
}

// Trailing blanks and NULs are stripped, then leading blanks, before the CP1252 text is converted
// to UTF-8. Blank or empty input gives an empty string.
std::string trimmedUtf(const std::string& cp1252)
{
    std::string s = cp1252;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    size_t a = 0;
    while (a < s.size() && s[a] == ' ')
        ++a;
    return cp1252ToUtf8(s.substr(a));
}

// The record's Remark word is an index into the document's remarks. Zero, an index past the end,
// or a remark owned by another record id all give an empty remark.
std::string remarkText(const CKelvoDoc& doc, const CRecord& r, const CSlot& s)
{
    const uint16_t n = r.word(field::Remark, s.m, s.p);
    if (n == 0 || n >= doc.remarks().size())
        return {};
    const CRemark& rm = doc.remarks().at(n);
    if (rm.id() != r.id())
        return {};
    return trimmedUtf(rm.text());
}

// Zero becomes an empty string, so cells without a figure are left blank rather than showing 0.
std::string num(long long v) { return v ? std::to_string(v) : std::string(); }

// "Palvelusvuosi" card of one service year; back = months from the report month back to the
// grid's August (negative: August lies after the report month).
CCardGrid serviceYearGrid(const CKelvoDoc& doc, const CRecord& r, int yearEnd, bool current, uint8_t hide)
{
    CCardGrid g;
    g.yearEnd = yearEnd;
    // The current form applies from service year 2024 on. That form shows only the studies column
    // and, for pioneers or missionaries, the hours column.
    g.currentForm = yearEnd >= 2024;
    g.currentServiceYear = current;
    // Month counts number months from January 2000, as (year - 2000) * 12 + month index. back is
    // the distance of a month from the report month in those units.
    const int reportCount = doc.reportMonth().count;
    const bool reportInitialised = doc.header().monthState(doc.reportMonthIndex()) != 0;
    // September of the service year: (yearEnd - 1) September.
    const int septCount = (yearEnd - 1 - 2000) * 12 + 8;
    // The earlier form sums all five values per column. quarters collects the hour fractions
    // separately, and they are folded into the hours sum after the loop.
    std::array<long long, 5> sums{};
    int quarters = 0;
    long long pioneerHours = 0;
    int pioneerQuarters = 0;
    // firstReported and lastShown are row indexes within this year. They bound the month count
    // used for the averages.
    int firstReported = -1, lastShown = -1;
    for (int k = 0; k < 12; ++k) {
        const int count = septCount + k;
        CCardMonth row;
        row.m = ((count % 12) + 12) % 12; // a month count before 2000 is negative
        // For example, with the report month March 2025 (count 302), September 2024 (count 296)
        // gives back = 6.
        const int back = reportCount - count;
        // Slots hold 24 months: older or later months stay empty.
        if (back < 0 || back > 23 || (back == 0 && !reportInitialised)) {
            g.months.push_back(row);
            continue;
        }
        const CSlot s = slotBack(doc, back);
        row.empty = false;
        lastShown = k;
        row.shared = reported(r, s);
        if (row.shared && firstReported < 0)
            firstReported = k;
        const int pk = pioneerKind(r, s);
        row.aux = pk == 1;
        row.remark = remarkText(doc, r, s);
        // In the current form, only the hours of pioneer months add to the total.
        if (g.currentForm) {
            row.values[4] = num(studies(r, s));
            if ((pk != 0 || isMissionary(r)) && hoursOf(r, s) != 0)
                row.values[2] = std::to_string(hoursOf(r, s)) + fractionGlyph(fractionCode(r, s));
            if (pk != 0) {
                pioneerHours += hoursOf(r, s);
                pioneerQuarters += fractionCode(r, s);
            }
        } else {
            // value 2 holds the whole hours. The hours cell is overwritten below with its fraction
            // glyph.
            for (int v = 0; v < 5; ++v) {
                const long long value = r.value(v, s.m, s.p);
                sums[static_cast<size_t>(v)] += value;
                row.values[static_cast<size_t>(v)] = num(value);
            }
            quarters += fractionCode(r, s);
            if (hasHours(r, s))
                row.values[2] = std::to_string(hoursOf(r, s)) + fractionGlyph(fractionCode(r, s));
            else if (row.shared)
                row.remark = row.remark.empty() ? std::string("Alle 1 t.") : "Alle 1 t. " + row.remark;
        }
        g.months.push_back(row);
    }
    // hide is a bit mask. The current year uses bit 4 for totals and bit 1 for averages, and the
    // previous year uses bits 8 and 2.
    const bool hideTotals = hide & (current ? 4 : 8);
    const bool hideAverages = hide & (current ? 1 : 2);
    g.totalsShown = !hideTotals;
    if (g.currentForm) {
        if (!hideTotals) {
            CHourSum h;
            h.whole = pioneerHours;
            h.quarters = pioneerQuarters;
            g.hoursTotal = std::to_string(h.total());
        }
        // The current form has no averages. Its only closing value is the pioneer hours total,
        // which is left empty when totals are hidden.
        return g;
    }
    // The months the publisher has been publishing in this year, up to the last month shown.
    const int months = firstReported < 0 ? 0 : lastShown - firstReported + 1;
    // Whole hours from the quarters are added, and a remainder of three quarters rounds up. For
    // example, 7 quarters add 1 + 1 = 2 hours, while 6 quarters add only 1.
    sums[2] += quarters / 4 + (quarters % 4 == 3 ? 1 : 0);
    for (int v = 0; v < 5; ++v) {
        if (!hideTotals)
            g.totals[static_cast<size_t>(v)] = std::to_string(sums[static_cast<size_t>(v)]);
        if (!hideAverages) {
            char buf[32];
            // With no months counted, the averages print 0.0 instead of dividing by zero.
            std::snprintf(buf, sizeof buf, "%3.1f", months ? static_cast<double>(sums[static_cast<size_t>(v)]) / months : 0.0);
            g.averages[static_cast<size_t>(v)] = buf;
        }
    }
    return g;
}

// A totals card's grid of the months firstCount … firstCount + n - 1 (month counts).
CCardGrid totalsGrid(const CKelvoDoc& doc, const CCardOptions& o, int firstCount, int n, int yearEnd, bool current,
                     uint8_t hide)
{
    CCardGrid g;
    g.congregationTotals = true;
    g.yearEnd = yearEnd;
    // yearEnd 0 marks a rolling period, which takes its form from the report month rather than
    // from a service year.
    g.currentForm = yearEnd != 0 ? yearEnd >= 2024 : doc.reportMonth().currentForm();
    g.currentServiceYear = current;
    const int reportCount = doc.reportMonth().count;
    const bool reportInitialised = doc.header().monthState(doc.reportMonthIndex()) != 0;
    std::array<long long, 5> sums{};
    int quarters = 0, shown = 0;
    for (int k = 0; k < n; ++k) {
        const int count = firstCount + k;
        CCardMonth row;
        row.m = ((count % 12) + 12) % 12;
        const int back = reportCount - count;
        if (back < 0 || back > 23 || (back == 0 && !reportInitialised)) {
            g.months.push_back(row);
            continue;
        }
        const CSlot s = slotBack(doc, back);
        const CMonthFigures f = monthFigures(doc, s.m, s.p, o.totalsCategory, o.totalsSource);
        row.empty = false;
        ++shown;
        std::array<long long, 5> v = f.values;
        // In the current form the five value slots are reused for the columns of kTotalsColumns:
        // reports, auxiliary pioneers, hours and studies. Slot 3 is set to zero.
        if (g.currentForm) {
            v = {f.reported, f.auxiliary, f.values[2], 0, f.values[4]};
        } else if (f.reported != 0) {
            row.remark = "Raportteja " + std::to_string(f.reported);
        }
        for (size_t j = 0; j < 5; ++j) {
            sums[j] += v[j];
            row.values[j] = num(v[j]);
        }
        // The hours cell shows the whole hours plus the month's quarters. For example, 40 hours
        // and 6 quarters show 41 followed by the glyph for 2 quarters.
        const long long whole = f.values[2] + f.quarters / 4;
        row.values[2] = whole != 0 || f.quarters % 4 != 0 ? std::to_string(whole) + fractionGlyph(f.quarters % 4) : "";
        quarters += f.quarters;
        g.months.push_back(row);
    }
    // Here the quarter remainder is handled by CHourSum::total rather than by the rounding used in
    // serviceYearGrid.
    CHourSum h;
    h.whole = sums[2];
    h.quarters = quarters;
    sums[2] = h.total();
    const bool hideTotals = hide & (current ? 4 : 8);
    const bool hideAverages = hide & (current ? 1 : 2);
    g.totalsShown = !hideTotals;
    for (size_t j = 0; j < 5; ++j) {
        // Current-form grids leave slot 3 without a total or average. Averages divide by the
        // number of months that were shown.
        if (!g.currentForm || j != 3) {
            if (!hideTotals)
                g.totals[j] = std::to_string(sums[j]);
            if (!hideAverages) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%3.1f", shown ? static_cast<double>(sums[j]) / shown : 0.0);
                g.averages[j] = buf;
            }
        }
    }
    return g;
}

// The rows run from months - 1 back down to 0, so the oldest month comes first and the report
// month comes last.
CCardGrid periodGrid(const CKelvoDoc& doc, const CRecord& r, int months)
{
    CCardGrid g;
    g.currentForm = doc.reportMonth().currentForm();
    const bool reportInitialised = doc.header().monthState(doc.reportMonthIndex()) != 0;
    long long hours = 0;
    int quarters = 0;
    for (int back = months - 1; back >= 0; --back) {
        const CSlot s = slotBack(doc, back);
        CCardMonth row;
        row.m = s.m;
        if (back == 0 && !reportInitialised) {
            g.months.push_back(row);
            continue;
        }
        row.empty = false;
        row.shared = reported(r, s);
        const int pk = pioneerKind(r, s);
        row.aux = pk == 1;
        row.remark = remarkText(doc, r, s);
        if (g.currentForm) {
            row.values[4] = num(studies(r, s));
            // Months that still use the earlier form show their hours for every publisher, not
            // just for pioneers.
            if ((pk != 0 || isMissionary(r) || !s.currentForm()) && hasHours(r, s))
                row.values[2] = std::to_string(hoursOf(r, s)) + fractionGlyph(fractionCode(r, s));
        } else {
            for (int v = 0; v < 5; ++v)
                row.values[static_cast<size_t>(v)] = num(r.value(v, s.m, s.p));
            if (hasHours(r, s))
                row.values[2] = std::to_string(hoursOf(r, s)) + fractionGlyph(fractionCode(r, s));
            else if (row.shared)
                row.remark = row.remark.empty() ? std::string("Alle 1 t.") : "Alle 1 t. " + row.remark;
        }
        // The period total counts the hours of pioneer months and of earlier-form months.
        if (pk != 0 || !s.currentForm()) {
            hours += hoursOf(r, s);
            quarters += fractionCode(r, s);
        }
        g.months.push_back(row);
    }
    CHourSum h;
    h.whole = hours;
    h.quarters = quarters;
    g.hoursTotal = std::to_string(h.total());
    return g;
}

// Headings and their columns: current form (value index per column) and earlier form.
struct CColumn {
    const char* heading;
    int value;   // 0-4 values; -1 the shared box; -2 the auxiliary box; -3 the remark
};
// The value field selects each column's content, following the codes on CColumn. The three tables
// are chosen per grid by its form and by whether it is a totals grid.
const CColumn kCurrentColumns[] = {{"Osallistui", -1},
                                   {"Raamattu- kursseja", 4},
                                   {"Osa-ajan tienraivaaja", -2},
                                   {"Tunteja\u00a0(Jos tienraivaaja tai\u00a0lähetys-työntekijä)", 2},
                                   {"Huomautuksia", -3}};
const CColumn kTotalsColumns[] = {{"Raportteja", 0},
                                  {"Raamattu- kursseja", 4},
                                  {"Osa-ajan tienraivaajia", 1},
                                  {"Tunteja", 2},
                                  {"Huomautuksia", -3}};
const CColumn kEarlierColumns[] = {{"Julkaisuja", 0},          {"Videoiden näyttökertoja", 1}, {"Tunteja", 2},
                                   {"Uusinta- käyntejä", 3},     {"Raamattu- kursseja", 4},      {"Huomautuksia", -3}};

// The urk language switches the face to Times New Roman. Every other language uses Calibri.
CReportFont cardFont(const CKelvoDoc& doc, double points, int dpiY, bool bold)
{
    CReportFont f;
    const bool urk = doc.settings().language == "urk";
    f.face = urk ? "Times New Roman" : "Calibri";
    f.pitchAndFamily = urk ? 18 : 34;
    f.weight = bold ? 700 : 400;
    // The point size is converted to device pixels and rounded, and stored as a negative height.
    // For example, 15 pt at 300 dpi gives 62.5 + 0.5, so the height is -63.
    f.height = -static_cast<int>(points * dpiY / 72.0 + 0.5);
    f.charSet = charSetForLanguage(doc.settings().language);
    return f;
}

// Wraps a heading line further at ordinary blanks and after hyphens to fit a column.
std::vector<std::string> fitHeading(const CCanvas& c, const std::string& text, int width)
{
    std::vector<std::string> out;
    for (const std::string& part : splitCardHeading(text)) {
        std::string rest = part;
        // For each part, the cut is the last blank or post-hyphen position whose prefix fits
        // within width. If no cut fits, the line is kept even though it is too wide.
        while (!rest.empty() && c.textWidth(rest) > width) {
            size_t cut = std::string::npos;
            for (size_t k = 1; k < rest.size(); ++k) {
                const bool blank = rest[k] == ' ';
                const bool hyphen = rest[k - 1] == '-';
                if ((blank || hyphen) && c.textWidth(rest.substr(0, blank ? k : k)) <= width)
                    cut = k;
            }
            if (cut == std::string::npos)
                break;
            out.push_back(rest.substr(0, cut));
            // A cut at a blank drops the blank, while a cut after a hyphen keeps the hyphen on the
            // first line.
            rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
        }
        if (!rest.empty())
            out.push_back(rest);
    }
    return out;
}

} // namespace

// Headings are split in two at the first blank from index 2 on. Failing that, they split after the
// first hyphen from index 4, with the hyphen kept on the first part. For example, "Raamattu-
// kursseja" gives "Raamattu-" and "kursseja".
std::vector<std::string> splitCardHeading(const std::string& utf8)
{
    for (size_t k = 2; k < utf8.size(); ++k)
        if (utf8[k] == ' ')
            return {utf8.substr(0, k), utf8.substr(k + 1)};
    for (size_t k = 4; k < utf8.size(); ++k)
        if (utf8[k] == '-')
            return {utf8.substr(0, k + 1), utf8.substr(k + 1)};
    return {utf8};
}

std::string cardTitle(const CCardOptions& o)
{
    switch (o.view) {
    case CardView::LastSix: return "Viimeiset kuusi kk";
    case CardView::LastTwelve: return o.twentyFour ? "Viimeiset 24 kk" : "Viimeiset 12 kk";
    default: return o.totals ? "SEURAKUNNAN SUMMAT" : "JULISTAJAKORTTI";
    }
}

// The service year of the report month ends in the next calendar year from September (index 8) on.
std::vector<CCardGrid> cardGrids(const CKelvoDoc& doc, int record, const CCardOptions& o)
{
    std::vector<CCardGrid> out;
    const int yearEnd = doc.reportMonth().year() + (doc.reportMonthIndex() >= 8 ? 1 : 0);
    const uint8_t hide = doc.settings().hideAvg;
    if (o.totals) {
        const int reportCount = doc.reportMonth().count;
        if (o.view != CardView::ServiceYear) {
            const int n = o.view == CardView::LastSix ? 6 : o.twentyFour ? 24 : 12;
            // Rolling totals cards always show their totals and averages, because hide is passed
            // as 0.
            return {totalsGrid(doc, o, reportCount - n + 1, n, 0, true, 0)};
        }
        auto year = [&](int end, bool current) {
            return totalsGrid(doc, o, (end - 1 - 2000) * 12 + 8, 12, end, current, hide);
        };
        // With one card per page, only the year chosen by previousYear is built. Otherwise the
        // current year comes first, followed by the previous year.
        if (doc.settings().onePerPage)
            return {o.previousYear ? year(yearEnd - 1, false) : year(yearEnd, true)};
        return {year(yearEnd, true), year(yearEnd - 1, false)};
    }
    // Record 0 is never a publisher, because drawRecordCard uses it for totals cards. An invalid
    // record gives no grids.
    if (record <= 0 || record >= doc.count())
        return out;
    const CRecord& r = doc.record(record);
    if (o.view == CardView::LastSix)
        return {periodGrid(doc, r, 6)};
    if (o.view == CardView::LastTwelve)
        return {periodGrid(doc, r, o.twentyFour ? 24 : 12)};
    if (doc.settings().onePerPage)
        out.push_back(o.previousYear ? serviceYearGrid(doc, r, yearEnd - 1, false, hide)
                                     : serviceYearGrid(doc, r, yearEnd, true, hide));
    else {
        out.push_back(serviceYearGrid(doc, r, yearEnd, true, hide));
        out.push_back(serviceYearGrid(doc, r, yearEnd - 1, false, hide));
    }
    return out;
}

void drawRecordCard(CCanvas& c, const CKelvoDoc& doc, int record, const CCardOptions& o, int position, int originY)
{
    if (!o.totals && (record <= 0 || record >= doc.count()))
        return;
    // Totals cards read doc.record(0) only through the header code, and that code is skipped for
    // totals.
    const CRecord& r = o.totals ? doc.record(0) : doc.record(record);
    const int dpiX = c.dpiX(), dpiY = c.dpiY();
    // Cards are stacked five inches apart. For example, position 0 puts the top one inch below
    // originY, and position 1 puts it six inches below.
    const int T = originY + (5 * position + 1) * dpiY;
    const int L = dpiX / 2;
    // Tall paper narrows the card to 7.25 inches. Otherwise it is 7.5 inches, beginning half an
    // inch in from the left.
    const int W = o.tallPaper ? dpiX * 29 / 4 : dpiX * 15 / 2;
    const int R = L + W;
    auto pct = [&](int n) { return L + W * listNumber(kCheckPositions, 2, n) / 100; };

    // 1. Title, its bottom five eighths of an inch above the card's top.
    c.selectFont(FontRole::Heading, cardFont(doc, 15, dpiY, true));
    const int titleH = c.metrics().height;
    c.text(L + W / 2, T - dpiY * 5 / 8 - titleH, cardTitle(o), Align::Centre);

    // 2-4. Header lines.
    c.selectFont(FontRole::Subheading, cardFont(doc, 12.5, dpiY, true));
    // The header line pitch is the font height plus its external leading plus one fortieth of an
    // inch.
    const int line = c.metrics().height + c.metrics().externalLeading + dpiY / 40;
    int y = T - dpiY * 5 / 8 + dpiY / 12;
    const int boxW = dpiX / 10, boxH = dpiY / 10;
    if (o.totals) {
        c.text(L, y, "Summat:  " + summaryCategoryNames()[static_cast<size_t>(o.totalsCategory)]);
        const std::string cong = trimmedUtf(doc.settings().congName);
        if (!cong.empty())
            c.text(R - W / 80, y, cong, Align::Right);
        y += line;
        c.text(L, y, "Lähde:  " + summarySourceNames()[static_cast<size_t>(o.totalsSource)]);
        y += 2 * line + dpiY / 8;
    } else {
    const std::string name = formatReportName(r.text(field::fname), r.text(field::lname),
                                              doc.settings().lastNameFirstPrint(), doc.settings().language);
    c.text(L, y, "Nimi:  " + name);
    if (doc.settings().prtGrp && r.u8(field::group) != 0)
        c.text(R - W / 80, y, groupDisplayName(doc.groups(), r.u8(field::group)), Align::Right);
    y += line;
    // block[5] chooses day-first date formatting for both the birth and baptism dates.
    const bool dayFirst = doc.settings().block[5] != 0;
    std::string birth = formatReportDate(r.text(field::birdate), dayFirst);
    if (doc.settings().hideBir) {
        // Only the year of birth is shown.
        const std::string t = trimmedUtf(r.text(field::birdate));
        // The last four characters of a trimmed date of eight or more characters are taken as the
        // year. A shorter date shows nothing.
        birth = t.size() >= 8 ? t.substr(t.size() - 4) : std::string();
    }
    // A label that would run into the next box (or past the card's right edge) breaks onto a
    // second line at its soft hyphen (shown as "-") or its blank: the positions and the font are
    // fixed. Returns the lines it took.
    auto box = [&](int n, int yy, bool ticked, std::string_view label, int limit) {
        const int x = pct(n);
        // The box is drawn one box width to the right of its percentage position, and the label
        // follows one twentieth of an inch after the box.
        c.checkBox(x + boxW, yy + boxH + (line - boxH) / 4, 10, ticked);
        const int tx = x + boxW + dpiX / 20;
        constexpr std::string_view kSoftHyphen = "\u00AD";
        const size_t hyphen = label.find(kSoftHyphen);
        std::string whole(label);
        if (hyphen != std::string_view::npos)
            whole.erase(hyphen, kSoftHyphen.size());
        const size_t blank = whole.find(' ');
        // A label that fits on one line, or that has no soft hyphen and no blank to break at, is
        // drawn on one line even if it overflows.
        if (tx + c.textWidth(whole) <= limit || (hyphen == std::string_view::npos && blank == std::string::npos)) {
            c.text(tx, yy, whole);
            return 1;
        }
        if (hyphen != std::string_view::npos) {
            c.text(tx, yy, std::string(label.substr(0, hyphen)) + "-");
            c.text(tx, yy + line, label.substr(hyphen + kSoftHyphen.size()));
        } else {
            c.text(tx, yy, whole.substr(0, blank));
            c.text(tx, yy + line, whole.substr(blank + 1));
        }
        return 2;
    };
    c.text(L, y, "Syntymäaika:  " + birth);
    const uint8_t flags = r.u8(field::flags);
    box(0, y, flags & 0x20, "Mies", R);
    box(1, y, flags & 0x40, "Nainen", R);
    y += line;
    c.text(L, y, "Kastepäivä:  " + formatReportDate(r.text(field::bapdate), dayFirst));
    const bool anointed = r.u8(field::hope) == 'A';
    box(0, y, !anointed, "Muu lammas", R);
    box(1, y, anointed, "Voideltu", R);
    y += line;
    // The pioneer boxes reflect the report month's slot. Kind 2 ticks the regular pioneer box and
    // kind 3 ticks the special pioneer box.
    const int pk = pioneerKind(r, slotBack(doc, 0));
    const int gap = dpiX / 10;
    // Each box in this row may wrap only up to a gap before the next box. The header then advances
    // by the tallest label.
    int lines = box(2, y, isElder(r), "Vanhin", pct(3) - gap);
    lines = std::max(lines, box(3, y, isServant(r), "Avustava palvelija", pct(4) - gap));
    lines = std::max(lines, box(4, y, pk == 2, "Vakituinen tienraivaaja", pct(5) - gap));
    lines = std::max(lines, box(5, y, pk == 3, "Erikois\u00ADtienraivaaja", pct(6) - gap));
    lines = std::max(lines, box(6, y, isMissionary(r), "Lähetys\u00ADtyöntekijä", R));
    y += lines * line + dpiY / 8;
    }

    // Grids.
    const CReportFont gridBold = cardFont(doc, 10, dpiY, true);
    const CReportFont gridNormal = cardFont(doc, 10, dpiY, false);
    const CReportFont headFont = cardFont(doc, 8.5, dpiY, false);
    for (const CCardGrid& g : cardGrids(doc, record, o)) {
        // Each grid builds its columns of ncols + 1 stops, ending at R. Column k spans stops k to
        // k + 1.
        const char* stopList = g.currentForm ? kStopsCurrent : kStopsEarlier;
        const auto* cols = g.congregationTotals && g.currentForm ? kTotalsColumns
                           : g.currentForm                       ? kCurrentColumns
                                                                 : kEarlierColumns;
        const int ncols = g.currentForm ? 5 : 6;
        std::vector<int> stops; // left edges of the columns after the month column
        for (int k = 0; k < ncols; ++k)
            stops.push_back(L + listNumber(stopList, 3, k) * dpiX / 100);
        stops.push_back(R);
        c.selectFont(FontRole::Text, gridNormal);
        const int rowH = c.metrics().height + c.metrics().externalLeading + dpiY / 30;
        // Header row: the service year and the headings.
        c.selectFont(FontRole::Small, headFont);
        std::vector<std::vector<std::string>> heads;
        size_t headLines = 1;
        for (int k = 0; k < ncols; ++k) {
            // Headings are fitted to the column width minus one twentieth of an inch. headLines
            // then takes the tallest heading.
            heads.push_back(fitHeading(c, cols[k].heading, stops[static_cast<size_t>(k) + 1] - stops[static_cast<size_t>(k)] - dpiX / 20));
            headLines = std::max(headLines, heads.back().size());
        }
        const int headLineH = c.metrics().height;
        const int headH = static_cast<int>(headLines) * headLineH + dpiY / 20;
        const int top = y;
        for (int k = 0; k < ncols; ++k) {
            const auto& h = heads[static_cast<size_t>(k)];
            // Every heading is aligned to the bottom of the header row, so shorter headings start
            // lower.
            const int base = top + headH - static_cast<int>(h.size()) * headLineH - dpiY / 40;
            for (size_t j = 0; j < h.size(); ++j) {
                if (cols[k].value == -3)
                    c.text(stops[static_cast<size_t>(k)] + dpiX / 20, base + static_cast<int>(j) * headLineH, h[j]);
                else
                    c.text(stops[static_cast<size_t>(k) + 1] - dpiX / 25, base + static_cast<int>(j) * headLineH, h[j],
                           Align::Right);
            }
        }
        c.selectFont(FontRole::Text, gridBold);
        // The service year label is drawn only for service-year grids. Rolling periods have
        // yearEnd 0.
        if (g.yearEnd) {
            c.text(L + dpiX / 25, top + dpiY / 40, "Palvelusvuosi");
            c.text(L + dpiX / 25, top + dpiY / 40 + c.metrics().height, std::to_string(g.yearEnd));
        }
        int rows = static_cast<int>(g.months.size());
        // Earlier-form service years and all totals grids get both a totals row and an averages
        // row. Current-form grids with an hours total get a single totals row that shows hours
        // only.
        const bool closing = (!g.currentForm && g.yearEnd != 0) || g.congregationTotals;
        const bool lastRow = g.currentForm && !g.hoursTotal.empty();
        int yy = top + headH;
        auto cellRight = [&](int k) { return stops[static_cast<size_t>(k) + 1] - dpiX / 25; };
        for (const CCardMonth& m : g.months) {
            c.selectFont(FontRole::Text, gridBold);
            c.text(L + dpiX / 25, yy + dpiY / 60, txt::kMonthNames[static_cast<size_t>(m.m)]);
            c.selectFont(FontRole::Text, gridNormal);
            if (!m.empty) {
                for (int k = 0; k < ncols; ++k) {
                    const int v = cols[k].value;
                    const int mid = (stops[static_cast<size_t>(k)] + stops[static_cast<size_t>(k) + 1]) / 2;
                    // Check boxes are centred in their column and vertically in the row. Nothing
                    // is drawn for an unchecked month.
                    if (v == -1 && m.shared)
                        c.checkBox(mid + boxW / 2, yy + rowH - (rowH - boxH) / 2, 10, true);
                    else if (v == -2 && m.aux)
                        c.checkBox(mid + boxW / 2, yy + rowH - (rowH - boxH) / 2, 10, true);
                    else if (v == -3) {
                        // A remark is clipped to its row, from its column to the card's right
                        // edge. A long remark is cut off rather than drawn past the ruling.
                        c.clip(stops[static_cast<size_t>(k)], yy, R, yy + rowH);
                        c.text(stops[static_cast<size_t>(k)] + dpiX / 20, yy + dpiY / 60, m.remark);
                        c.resetClip();
                    } else if (v >= 0 && !m.values[static_cast<size_t>(v)].empty())
                        c.text(cellRight(k), yy + dpiY / 60, m.values[static_cast<size_t>(v)], Align::Right);
                }
            }
            yy += rowH;
        }
        // Each closing row adds to rows, so the horizontal rules below also cover the closing
        // rows.
        auto closingRow = [&](const char* label, const std::array<std::string, 5>& values) {
            c.selectFont(FontRole::Text, gridBold);
            c.text(L + dpiX / 25, yy + dpiY / 60, label);
            c.selectFont(FontRole::Text, gridNormal);
            for (int k = 0; k < ncols; ++k)
                if (cols[k].value >= 0 && !values[static_cast<size_t>(cols[k].value)].empty())
                    c.text(cellRight(k), yy + dpiY / 60, values[static_cast<size_t>(cols[k].value)], Align::Right);
            yy += rowH;
            ++rows;
        };
        if (closing) {
            closingRow("Yhteensä", g.totals);
            closingRow("Keskiarvo", g.averages);
        } else if (lastRow) {
            std::array<std::string, 5> v{};
            v[2] = g.hoursTotal;
            closingRow("Yhteensä", v);
        }
        // Ruling.
        const int bottom = yy;
        c.rect(L, top, R, bottom, std::max(1, dpiX / 100));
        for (int k = 0; k < ncols; ++k)
            c.line(stops[static_cast<size_t>(k)], top, stops[static_cast<size_t>(k)], bottom, std::max(1, dpiX / 150));
        // Rows 0 to rows are ruled, and the first rule below the headings is twice as thick as the
        // row rules.
        for (int k = 0; k <= rows; ++k) {
            const int ly = top + headH + k * rowH;
            c.line(L, ly, R, ly, std::max(1, dpiX / (k == 0 ? 100 : 200)));
        }
        // The next grid starts a quarter inch below this grid's bottom rule.
        y = bottom + dpiY / 4;
    }
}

} // namespace kelvo
