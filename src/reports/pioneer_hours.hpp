#pragma once
// Regular pioneers' hours against the yearly requirement (report kind 47).
#include "reports/page_engine.hpp"

#include <string>

namespace kelvo {

struct CPioneerHoursRow {
    int record = 0;
    int startMonth = 8;        // month index the pioneer service started this service year
    int plannedMonths = 12;
    int elapsed = 0;
    long long hours = 0, credit = 0, total = 0;
    double average = 0;        // total / elapsed
    long long missing = 0;     // planned months x requirement - credit - hours, at least 0
    double perMonth = 0;       // missing / remaining months
    bool lateStart() const { return startMonth != 8; }
};

// 70 hours a month before the service year 2023, then 50.
int monthlyRequirement(const CKelvoDoc& doc);
CPioneerHoursRow pioneerHoursRow(const CKelvoDoc& doc, int record);

void pioneerHoursReport(CReportContext& ctx);

} // namespace kelvo
