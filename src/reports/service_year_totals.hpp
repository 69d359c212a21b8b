#pragma once
// Service-year totals per publisher (report kinds 44-46), September to the report month.
#include "reports/page_engine.hpp"

#include <string>

namespace kelvo {

struct CYearTotalsRow {
    int record = 0;
    int reported = 0;   // months reported
    long long studies = 0;
    int aux = 0;        // auxiliary-pioneer months
    long long hours = 0; // four quarters carried into an hour, the remainder dropped
};

CYearTotalsRow yearTotalsRow(const CKelvoDoc& doc, int record);
// "Palvelusvuoden yhteismäärät  Syyskuu -" and the report month.
std::string serviceYearTitle(const CKelvoDoc& doc);

void serviceYearTotalsReport(CReportContext& ctx);

} // namespace kelvo
