#pragma once
// The late-report list: reports entered for a month before the report month, counted in the
// month in which they were entered.
#include "store/record.hpp"

#include <cstdint>
#include <vector>

namespace kelvo {

inline constexpr int kLateListCapacity = 250;
// The rebuild after loading reads the late marks of this many months before the report month.
inline constexpr int kLateListReach = 6;

// True when a late report for month index lateMonth is found again by the rebuild with report
// month R: only then can it be counted in R's report, before and after the data set is reopened.
inline bool withinLateReach(int lateMonth, int R)
{
    const int back = ((R - lateMonth) % 12 + 12) % 12;
    return back >= 1 && back <= kLateListReach;
}

struct CLateEntry {
    uint16_t id = 0;
    uint8_t month = 0;     // month index of the month the report belongs to
    uint8_t countedIn = 0; // report month index + 1 when it was entered
    friend bool operator==(const CLateEntry&, const CLateEntry&) = default;
};

class CLateList {
public:
    void clear() { entries_.clear(); }
    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<CLateEntry>& entries() const { return entries_; }

    // Records a late report: a new entry goes after the last; an earlier entry for the same id
    // and month is removed. False when the list is full and the entry could not be added.
    bool record(uint16_t id, uint8_t lateMonth, uint8_t countedIn);
    bool full() const { return size() >= kLateListCapacity; }
    bool contains(uint16_t id, uint8_t lateMonth) const;

    // Rebuild from the latemark bytes of the six months before the report month R of report
    // year yy (active persons only). It reads as many entries as the list holds: a rebuild that
    // stopped earlier would lose the other marks at the next save, which rewrites them all.
    void rebuild(const std::vector<CRecord>& records, int R, int yy);
    // Writes the list into the latemark bytes: every byte equal to R + 1 is cleared, then set
    // again from the entries.
    void writeLatemarks(std::vector<CRecord>& records, int R, int yy) const;

private:
    std::vector<CLateEntry> entries_;
};

} // namespace kelvo
