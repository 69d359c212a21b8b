#pragma once
// The publisher record card ("JULISTAJAKORTTI"): the header with the personal data and check
// boxes, and the ruled grid of one or two service years (or of the last 6, 12 or 24 months).
// Drawn on any canvas in its own device units; printed one card a page.
#include "reports/canvas.hpp"
#include "reports/summaries.hpp"

#include <array>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

enum class CardView { ServiceYear, LastSix, LastTwelve };

struct CCardOptions {
    CardView view = CardView::ServiceYear;
    bool twentyFour = false;    // "Viimeiset 12 kk" shows 24 months
    bool previousYear = false;  // with one service year a page: the previous one
    bool tallPaper = false;     // A4: the card is 7.25 inches wide, else 7.5
    // "Summat": the congregation's monthly totals of a category instead of a publisher's reports.
    bool totals = false;
    SummaryCategory totalsCategory = SummaryCategory::All;
    SummarySource totalsSource = SummarySource::Records;
};

// One month row of the grid.
struct CCardMonth {
    int m = 0;                 // month index
    bool empty = true;         // after the report month, or the report month not initialised
    bool shared = false;       // reported (the "Osallistui" box)
    bool aux = false;          // auxiliary pioneer that month
    std::array<std::string, 5> values; // earlier form: the five values; current form: [4] studies, [2] hours
    std::string remark;        // UTF-8
};

struct CCardGrid {
    int yearEnd = 0;           // the service year's ending calendar year (0 for period views)
    bool currentForm = true;
    bool currentServiceYear = true;
    std::vector<CCardMonth> months;
    // Earlier form: totals and averages of the five values (empty when hidden); current form:
    // the hours total of pioneer months (empty when hidden).
    std::array<std::string, 5> totals;
    std::array<std::string, 5> averages;
    std::string hoursTotal;
    bool totalsShown = true;
    // A totals card's grid: current form values [0] reports, [1] auxiliary pioneers, [2] hours,
    // [4] studies; earlier form the five values with the reports in the remark.
    bool congregationTotals = false;
};

// The grids the card shows: the current and the previous service year, or one of them with the
// one-service-year-a-page setting, or one period grid. A totals card ignores the record.
std::vector<CCardGrid> cardGrids(const CKelvoDoc& doc, int record, const CCardOptions& options);

// The card's title: "JULISTAJAKORTTI" ("SEURAKUNNAN SUMMAT" for totals) or the period text.
std::string cardTitle(const CCardOptions& options);

// Splits a column heading over two lines: at its first ordinary blank after its second
// character, else at its first "-" after its fourth character (kept on the first line).
std::vector<std::string> splitCardHeading(const std::string& utf8);

// Draws the card at position 0 or 1 of a page whose top is at originY (a totals card with any
// record, 0 included).
void drawRecordCard(CCanvas& canvas, const CKelvoDoc& doc, int record, const CCardOptions& options,
                    int position = 0, int originY = 0);

} // namespace kelvo
