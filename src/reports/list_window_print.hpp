#pragma once
// The list window on paper (and as PDF): the caption as the title, the chosen month, period or
// selection and group under it, and the lines in columns.
#include "reports/list_window.hpp"
#include "reports/page_engine.hpp"

namespace kelvo {

// Lays the list out on the tall canvas (page N is the band N x page length) and sets the page
// count. Each column starts right of the widest text of the column before it, and never before
// the window's tab stop (dialog units of the text font).
void listWindowReport(CReportContext& ctx, const CListWindowModel& model);

} // namespace kelvo
