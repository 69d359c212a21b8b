#pragma once
// Emergency-contact forms (report kinds 95 and 96): one page per household.
#include "reports/page_engine.hpp"

#include <vector>

namespace kelvo {

// The persons who get a form: every household head and everyone without a household (95), or
// the households of the chosen publishers (96), each once, in sort order.
std::vector<int> emergencyFormRecords(const CReportContext& ctx);

void emergencyFormsReport(CReportContext& ctx);

} // namespace kelvo
