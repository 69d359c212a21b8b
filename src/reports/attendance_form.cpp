/*
 * Builds and draws the printed attendance form of one meeting. attendanceYear gathers the twelve
 * months September to August of one service year from the document's attendance data, keeping only
 * months inside the 24 months that end at the report month. drawAttendanceForm calls it twice and
 * lays the previous and the current year side by side as two framed tables on a single page.
 * Column widths come from a text setting parsed by columnPercents. Full or short column titles and
 * month names are chosen once, depending on whether the long titles fit the value columns.
 */
#include "reports/attendance_form.hpp"

#include "base/codec.hpp"
#include "base/strings.hpp"
#include "reporting/attendance_rules.hpp"
#include "reporting/attendance_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <cstdio>
#include <sstream>
#include <vector>

namespace kelvo {

namespace {

// Two decimals, padded to at least four characters; snprintf truncates into the 32-byte buffer
// rather than writing past it.
std::string fixed2(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4.2f", v);
    return buf;
}

// The column widths of the form in percent of a year's table ("25 25 25 25").
std::vector<int> columnPercents()
{
    // Reads whitespace-separated integers until the first non-number. Any result other than
    // exactly four values falls back to equal quarters, so callers can index pct[0..3] without
    // checking. The sum of the four values is not checked.
    std::vector<int> p;
    std::istringstream in{std::string(txt::kFormColumnWidths)};
    int v = 0;
    while (in >> v)
        p.push_back(v);
    if (p.size() != 4)
        p = {25, 25, 25, 25};
    return p;
}

} // namespace

CAttendanceYear attendanceYear(const CKelvoDoc& doc, int block, bool previous)
{
    const CMonth report = doc.reportMonth();
    CAttendanceYear y;
    // Month index 8 is September, which starts a service year. Example: report month March 2024
    // (index 2) gives startYear 2023, or 2022 with `previous`; October 2024 (index 9) gives 2024.
    y.startYear = report.year() - (report.index() >= 8 ? 0 : 1) - (previous ? 1 : 0);
    const CAttendance& a = doc.attendance();
    double sum = 0;
    int withAverage = 0;
    for (int i = 0; i < 12; ++i) {
        // i runs September first: i=0 gives m=8, i=3 gives December (11), i=4 wraps to January
        // (0), which lies in startYear + 1.
        const int m = (8 + i) % 12;
        const int year = y.startYear + (m >= 8 ? 0 : 1);
        const CMonth month = CMonth::of(year - 2000, m);
        auto& out = y.months[static_cast<size_t>(i)];
        out.month = m;
        // A slot holds the month of two years: only the last 24 months are this table's.
        out.known = month.count <= report.count && month.count > report.count - 24;
        // Months outside the window keep zero figures, do not count towards averagePresent, and
        // print only their name.
        if (!out.known)
            continue;
        out.meetings = a.meetings(block, m, month.parity());
        out.total = a.total(block, m, month.parity());
        out.average = attendanceMonthAverage(a, block, m, month.parity());
        // Only months with meetings enter the mean, so a month without meetings does not pull it
        // towards zero. Example: month averages 40.0 and 50.0 plus one month without meetings give
        // 45.0.
        if (out.meetings > 0) {
            sum += out.average;
            ++withAverage;
        }
    }
    // Without any month holding meetings, averagePresent stays empty and the form prints no figure
    // for it.
    if (withAverage > 0)
        y.averagePresent = sum / withAverage;
    return y;
}

void drawAttendanceForm(CReportContext& ctx, int block)
{
    ctx.setPageCount(1);
    CCanvas& c = ctx.canvas;
    const int dx = ctx.dpiX();
    const int left = ctx.leftMargin();
    const int right = dx * 8; // 8 inches: half an inch from the edge of a Letter or A4 sheet
    const int gap = dx / 4;
    // Example: 600 dpi and a left margin of 300 give right 4800, gap 150 and tableWidth (4800 -
    // 300 - 150) / 2 = 2175.
    const int tableWidth = (right - left - gap) / 2;
    int y = ctx.pageTop(0);

    ctx.useFont(FontRole::Heading);
    c.text(left, y, txt::kAttendanceFormTitle);
    // The date line starts at 7.25 inches.
    ctx.drawDateLine(dx * 29 / 4, y);
    y += c.metrics().height * 3 / 2;
    ctx.useFont(FontRole::Subheading);
    c.text(left, y, cp1252ToUtf8(ctx.doc.attendance().name(block)));
    y += c.metrics().height * 2;

    const std::vector<int> pct = columnPercents();
    std::array<int, 5> stops{}; // left edge of each column, then the table's right edge
    // Fills stops from x0 with the percent widths. The right edge is set from tableWidth instead
    // of the running sum, so integer truncation never shortens the table. Example: 25% of 2175 is
    // 543 per column, which sums to 2172, yet stops[4] is x0 + 2175.
    auto columns = [&](int x0) {
        int x = x0;
        for (size_t k = 0; k < 4; ++k) {
            stops[k] = x;
            x += tableWidth * pct[k] / 100;
        }
        stops[4] = x0 + tableWidth;
    };

    // The full column titles, or the short ones when they do not fit the columns.
    ctx.useFont(FontRole::Topic);
    const int pad = dx / 20;
    const int colWidth = tableWidth * pct[1] / 100 - pad;
    // Measured in the Topic font the titles are drawn in, against the second column's width less
    // the padding. Only the meetings and average titles are tested. One decision covers both
    // halves and also selects the short month names.
    const bool compact = c.textWidth(txt::kFormMeetings) > colWidth || c.textWidth(txt::kFormAverage) > colWidth;
    const std::array<std::string_view, 3> titles =
        compact ? std::array<std::string_view, 3>{txt::kFormCompactColumns[0], txt::kFormCompactColumns[1],
                                                  txt::kFormCompactColumns[2]}
                : std::array<std::string_view, 3>{txt::kFormMeetings, txt::kFormTotal, txt::kFormAverage};

    const int topicRow = c.metrics().height * 3 / 2;
    ctx.useFont(FontRole::Text);
    // Text rows are at least one and a half text lines tall, even when the context's row height is
    // smaller.
    const int row = std::max(ctx.rowHeight(), c.metrics().height * 3 / 2);
    const int tableTop = y;

    for (int half = 0; half < 2; ++half) {
        // Half 0 is the previous service year, on the left; half 1 is the current one, on the
        // right.
        const CAttendanceYear year = attendanceYear(ctx.doc, block, half == 0);
        columns(left + half * (tableWidth + gap));
        int ty = tableTop;
        ctx.useFont(FontRole::Topic);
        c.text(stops[0], ty,
               std::string(txt::kServiceYear) + " " + std::to_string(year.startYear) + "-" + std::to_string(year.startYear + 1));
        ty += topicRow;
        for (size_t k = 0; k < 3; ++k)
            c.text(stops[k + 2] - pad, ty, titles[k], Align::Right);
        ty += topicRow;
        // The rule sits a sixth of a heading row above the first month row, below the titles.
        c.line(stops[0], ty - topicRow / 6, stops[4], ty - topicRow / 6);

        ctx.useFont(FontRole::Text);
        for (const auto& m : year.months) {
            const std::string name(compact ? txt::kMonthShort[static_cast<size_t>(m.month)]
                                           : txt::kMonthNames[static_cast<size_t>(m.month)]);
            c.text(stops[0], ty, name);
            if (m.known && m.meetings > 0) {
                c.text(stops[2] - pad, ty, std::to_string(m.meetings), Align::Right);
                c.text(stops[3] - pad, ty, std::to_string(m.total), Align::Right);
                c.text(stops[4] - pad, ty, fixed2(m.average), Align::Right);
            }
            ty += row;
        }
        c.line(stops[0], ty, stops[4], ty);
        ty += row / 3;
        ctx.useFont(FontRole::Topic);
        c.text(stops[0], ty, txt::kFormAveragePresent);
        if (year.averagePresent)
            c.text(stops[4] - pad, ty, fixed2(*year.averagePresent), Align::Right);
        // The frame encloses the year heading, the rows and the average line, with a little
        // padding on each side.
        c.rect(stops[0] - pad, tableTop - topicRow / 4, stops[4] + pad / 2, ty + topicRow);
    }
}

} // namespace kelvo
