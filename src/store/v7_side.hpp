#pragma once
// The side files of a version-7 data set, converted once together with tdat7.bin.
#include "store/data_folder.hpp"
#include "store/month_table.hpp"
#include "store/record.hpp"

#include <vector>

namespace kelvo {

struct CV7SideContext {
    int reportMonth = 0;     // R
    int reportYear2 = 0;     // y
    int todayMonth = 1;      // today's month number 1-12
    uint16_t headerRemarkOfReportSlot = 0; // header Remark word of the report month's slot
};

// remark7.dat of the data folder and of Roll/Kv7_8: stored into remark9.dat by the save rule.
void convertV7Remarks(const CDataFolder& folder, const CV7SideContext& ctx);
// spcards.dat of Roll/Kv7_8 and of the data folder into the month table; tcard.dat is written.
void convertV7Cards(const CDataFolder& folder, CMonthTable& table, const CV7SideContext& ctx);
// oddmo7.dat (at most 99 entries): each sets a person's latemark.
void convertV7LateMarks(const CDataFolder& folder, std::vector<CRecord>& records, const CV7SideContext& ctx);

} // namespace kelvo
