#pragma once
// Three- and six-month averages per publisher (report kinds 5-11).
#include "reports/page_engine.hpp"

namespace kelvo {

struct CAverageRow {
    int record = 0;
    int reported3 = 0, reported6 = 0; // months reported among the last 3 / 6
    double studies3 = 0, studies6 = 0;
    int aux3 = 0, aux6 = 0;           // auxiliary-pioneer months
    double hours3 = 0, hours6 = 0;    // pioneer months with hours only
};

CAverageRow averageRow(const CKelvoDoc& doc, int record);

void averagesReport(CReportContext& ctx);

} // namespace kelvo
