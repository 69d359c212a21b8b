#pragma once
// Congregation statistics (report kind 20): one page of counts and averages.
#include "reports/page_engine.hpp"

#include <array>

namespace kelvo {

struct CStatistics {
    int publishers = 0, regular = 0, baptized = 0, pioneers = 0, elders = 0, servants = 0, specials = 0;
    // Month, six months, service year.
    std::array<int, 3> aux{}, newOnes{}, inactive{}, reactivated{}, moved{};
    // Years since baptism (unbaptized, under a year, 1-4, 5-9, 10-19, 20-29, 30 and more) and
    // ages (under 20, 20-29, …, 70 and more).
    std::array<int, 7> baptismYears{}, ages{};
};

CStatistics computeStatistics(const CKelvoDoc& doc);

void statisticsReport(CReportContext& ctx);

} // namespace kelvo
