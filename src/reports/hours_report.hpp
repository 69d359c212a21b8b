#pragma once
// Twelve-month hours table (report kinds 38-43 and 48).
#include "reports/page_engine.hpp"

#include <array>
#include <string>

namespace kelvo {

struct CHoursCell {
    std::string text;   // "%d" with the fraction glyph, or empty
    bool tick = false;  // a ticked box: reported in a current-form month without a pioneer kind
};

struct CHoursRow {
    int record = 0;
    std::array<CHoursCell, 12> cells; // oldest first, the report month last
    std::string average;              // "%3.1f" or empty
};

// Kinds 42 and 45 look at regular pioneer months, 39 at auxiliary months, the others at all.
CHoursRow hoursRow(const CKelvoDoc& doc, int kind, int record);

void hoursReport(CReportContext& ctx);

} // namespace kelvo
