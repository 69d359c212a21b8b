#pragma once
// Record-card labels (report kind 30): 20 labels a sheet, 2 columns x 10 rows.
#include "reports/page_engine.hpp"

#include <string>
#include <vector>

namespace kelvo {

struct CLabelPlace {
    int page = 0;
    int column = 0; // 0 left, 1 right
    int row = 0;    // 0-9
    int x = 0, y = 0; // top-left corner on the tall canvas
};

// Where the label in slot `slot` (0-based from the sheet's first position, continuing over the
// sheets) goes.
CLabelPlace labelPlace(const CReportContext& ctx, int slot);
// Sheets for n labels starting at the 0-based position `first` (which may lie beyond a sheet).
int labelPageCount(int first, int n);
// The records to label: the chosen ones in their order, or with the all-publishers flag the
// regular and special pioneers, then the baptized, then the unbaptized publishers.
std::vector<int> labelRecords(const CReportContext& ctx);
// The lines of one label (UTF-8).
std::vector<std::string> labelLines(const CReportContext& ctx, int record);

void labelsReport(CReportContext& ctx);

} // namespace kelvo
