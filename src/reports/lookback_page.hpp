#pragma once
// The page frame shared by the look-back reports (averages, statistics, twelve-month hours,
// service-year totals, pioneer hours): which publishers a kind takes in, its subtitle, the row
// height and the title block of each page.
#include "reports/page_engine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct CRecord;

struct CLookbackLayout {
    int row = 1;     // row height on this surface
    int lines = 1;   // rows per page (printer units)
    int left = 0;    // left margin
    int dpiX = 1;    // horizontal units per inch for layout (11/12 of the real one on the screen)
    int bodyRows = 1; // body rows per page (rows 4 … lines - 1)
    int x(double inchesFromLeft) const { return left + static_cast<int>(inchesFromLeft * dpiX); }
};

// Row height: text height plus twice its external leading, at least a sixth of an inch; one
// twentieth more (at least one unit) with dividing lines. heightOnly: the statistics' rule.
CLookbackLayout lookbackLayout(CReportContext& ctx, bool heightOnly = false);

// Whether a publisher belongs to the scope of a look-back kind (5-11, 38-48).
bool inLookbackScope(const CReportContext& ctx, int kind, const CRecord& r);
// The record indexes of the active publishers in the scope, in sort order.
std::vector<int> lookbackPublishers(const CReportContext& ctx, int kind);
// The scope's subtitle, with " - " and the congregation name for scopes that are not a group.
std::string lookbackSubtitle(const CReportContext& ctx, int kind);

// Title (heading font) a fifth of an inch above the top margin, the date line at 7.5 inches,
// the subtitle (subheading font) half a row below the top margin.
void drawLookbackTitle(CReportContext& ctx, const CLookbackLayout& l, int page, std::string_view title,
                       std::string_view subtitle);
// y of row r (0-based) of page `page`.
inline int rowY(const CReportContext& ctx, const CLookbackLayout& l, int page, int r)
{
    return ctx.pageTop(page) + r * l.row;
}

// printf into a std::string.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The page count of `rows` body rows, at least 1.
inline int pagesFor(int rows, int perPage) { return perPage <= 0 || rows <= 0 ? 1 : (rows + perPage - 1) / perPage; }

} // namespace kelvo
