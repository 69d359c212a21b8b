#pragma once
// The two on-screen summaries: "Nopea yhteenveto" (figures of the report month, the service year
// and the last six months) and "Vuosi/kuukausi yhteenveto toiminnasta" (twelve months of reports,
// studies and hours, from the records or from the stored monthly totals) with its printed grid.
#include "reports/canvas.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// --- Quick summary ---
struct CSummaryLine {
    std::string label;             // UTF-8, as the dialog shows it ("Julistajia:")
    bool isAverage = false;
    int count = 0;                 // counts: "%3d"
    std::optional<double> average; // averages: "%4.1f"; none = shown empty
    std::string text() const;
};
struct CSummaryFrame {
    std::string caption; // "" for the lines outside a frame
    std::vector<CSummaryLine> lines;
};
struct CQuickSummary {
    std::vector<CSummaryFrame> frames;
    const CSummaryLine* find(std::string_view caption, std::string_view label) const;
};
CQuickSummary quickSummary(const CKelvoDoc& doc);
std::string quickSummaryTitle(); // "Nopea yhteenveto"

// --- Year/month summary ---
enum class SummaryCategory { All = 0, Publishers, Auxiliary, Regular };
enum class SummarySource { Records = 0, History };
enum class SummaryPeriod { Twelve = 0, Six, ServiceYear };

// One month's congregation figures of a category, from the records or the stored totals.
struct CMonthFigures {
    int reported = 0;                // reports
    int auxiliary = 0;               // of them, auxiliary pioneers
    std::array<long long, 5> values{}; // placements, videos, whole hours (pioneers), return visits, studies
    int quarters = 0;                // hour quarters with the hours
    long long hours() const { return values[2] + quarters / 4 + (quarters % 4 == 3 ? 1 : 0); }
};
CMonthFigures monthFigures(const CKelvoDoc& doc, int m, int p, SummaryCategory category, SummarySource source);

struct CYearSummaryRow {
    int month = 0;            // month index
    int count = 0;            // month count (yy * 12 + m)
    bool shown = false;       // inside the period (and, for the report month, initialised)
    int reported = 0;
    long long studies = 0;
    long long hours = 0;
};
struct CYearSummary {
    std::array<CYearSummaryRow, 12> rows{}; // oldest first, the report month last
    bool hoursColumn = true;                // empty for the category "Julistajat"
    int months = 12;                        // divisor of the averages
    long long studiesSum = 0, hoursSum = 0;
    double studiesAverage = 0, hoursAverage = 0;
};
CYearSummary yearSummary(const CKelvoDoc& doc, SummaryCategory category, SummarySource source,
                         SummaryPeriod period);

// Texts of the year/month summary dialog and its grid (UTF-8).
std::string yearSummaryTitle(); // "Vuosi/kuukausi yhteenveto toiminnasta"
std::array<std::string, 4> summaryCategoryNames();
std::array<std::string, 2> summarySourceNames();
std::string summaryPeriodName(SummaryPeriod p);   // "Viimeiset 12 kk", …
std::string summaryPeriodButton(SummaryPeriod p); // "&Yht/Keskim Viimeiset 12 kk"
SummaryPeriod nextSummaryPeriod(SummaryPeriod p);
std::array<std::string, 3> yearSummaryColumns();
// Cell texts of row r (0-11) and of the "Yht" (12) and "Keskim" (13) rows: label, then the
// three columns; zero prints empty.
std::array<std::string, 4> yearSummaryCells(const CYearSummary& s, int r);

// Draws the grid (title, column titles, 14 rows) on one page of a canvas from (left, top) with
// the given fonts (already scaled to the canvas).
void drawYearSummaryGrid(CCanvas& canvas, const CYearSummary& s, std::string_view title, const CReportFont& heading,
                         const CReportFont& topic, const CReportFont& text);

} // namespace kelvo
