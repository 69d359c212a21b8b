#pragma once
// Who has reported, and the monthly totals table T (4 pioneer kinds × 9 values).
#include "store/late_list.hpp"
#include "store/month_table.hpp"
#include "store/record.hpp"

#include <vector>

namespace kelvo {

// A person has reported for slot (m, p) when hours are entered, an hour fraction or a higher
// flag is set, or the shared-in-ministry mark is set.
bool hasReported(const CRecord& r, int m, int p);

// Counts the report month R of report year yy over the active persons (activeIndexes, in list
// order).
CTotals countMonth(const std::vector<CRecord>& records, const std::vector<int>& activeIndexes,
                   const CLateList& late, int R, int yy);

} // namespace kelvo
