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

// remark7.dat of the data folder, then that of Roll/Kv7_8 (folders found ignoring case): every
// whole 40-byte entry with a non-blank text, a month number 1-12 and an id above 10 is stored
// into remark9.dat by the save rule. Data folder file: slot (y + 1 if the month number is after
// today's, else y) mod 2, the report month skipped unless bit 0 of headerRemarkOfReportSlot is
// y mod 2. Archived file: slot (y + 1 if the month number is below 8, else y) mod 2, skipped
// when remark9.dat already has a non-blank entry for that id, month and slot. remark9.dat is
// written only when it changes, and never when it exists but cannot be read whole.
void convertV7Remarks(const CDataFolder& folder, const CV7SideContext& ctx);
// spcards.dat of Roll/Kv7_8 and then of the data folder into the month table (each whole month
// of the first 864 bytes, under the slot of its year); tcard.dat is then always written.
void convertV7Cards(const CDataFolder& folder, CMonthTable& table, const CV7SideContext& ctx);
// oddmo7.dat (at most 99 whole entries): each sets the latemark (month index, report year's
// parity) of the first person with the id. Month indexes above 11, ids that belong to nobody
// and values above 12 (no late mark means that) are ignored.
void convertV7LateMarks(const CDataFolder& folder, std::vector<CRecord>& records, const CV7SideContext& ctx);

} // namespace kelvo
