#include "reports/congregation_report.hpp"

#include "reports/report_kinds.hpp"

namespace kelvo {

void congregationReport(CReportContext& ctx)
{
    notYetAvailable(ctx);
}

} // namespace kelvo
