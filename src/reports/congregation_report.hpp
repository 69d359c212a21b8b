#pragma once
// The monthly congregation report and its variants: kinds 1 (pioneers, then groups), 110
// (alphabetical), 2 (one group), 3 (totals only) and 4 (meeting page).
#include "reports/page_engine.hpp"

namespace kelvo {

void congregationReport(CReportContext& ctx);

} // namespace kelvo
