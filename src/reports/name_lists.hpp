#pragma once
// The printed name lists of the report view: phone numbers (kinds 50-53), addresses (60-64),
// field service group lists (70-74), contacts (80-84), emergency contacts (90, 91), phone and
// e-mail (100-104) and special needs (120, 121). Every list but the group lists carries the
// confidentiality line.
#include "reports/page_engine.hpp"

#include <string>
#include <vector>

namespace kelvo {

// The persons a list kind takes in (record indexes in sort order).
std::vector<int> nameListPeople(const CReportContext& ctx, int kind);

// Phone list order: a member without a mobile and a work telephone whose head is listed follows
// the head and gets no line of its own. Each entry: the record and the folded members.
struct CPhoneEntry {
    int record = 0;
    std::vector<int> members;
};
std::vector<CPhoneEntry> phoneListEntries(const CReportContext& ctx, int kind);

void nameListReport(CReportContext& ctx);
void groupListReport(CReportContext& ctx);

} // namespace kelvo
