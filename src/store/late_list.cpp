/*
 * Keeps the late-report list in memory and moves it to and from the latemark bytes of the records.
 * rebuild reads entries back from the marks of the months before report month R; writeLatemarks
 * clears every mark equal to R + 1, then sets one from each entry. record keeps at most one entry
 * per id and month.
 */
#include "store/late_list.hpp"

#include "store/calendar.hpp"


namespace kelvo {

bool CLateList::record(uint16_t id, uint8_t lateMonth, uint8_t countedIn)
{
    // A repeat of the same id and month is moved to the end even when the list is full, since it
    // takes no new place.
    for (int i = size() - 1; i >= 0; --i) {
        if (entries_[static_cast<size_t>(i)].id == id && entries_[static_cast<size_t>(i)].month == lateMonth) {
            entries_.erase(entries_.begin() + i);
            entries_.push_back({id, lateMonth, countedIn});
            return true;
        }
    }
    if (full())
        return false;
    entries_.push_back({id, lateMonth, countedIn});
    return true;
}

bool CLateList::contains(uint16_t id, uint8_t lateMonth) const
{
    for (const auto& e : entries_)
        if (e.id == id && e.month == lateMonth)
            return true;
    return false;
}

void CLateList::rebuild(const std::vector<CRecord>& records, int R, int yy)
{
    entries_.clear();
    int k = R;
    // Brings yy's parity into 0 or 1, also for a negative yy.
    int q = ((yy % 2) + 2) % 2;
    for (int j = 0; j < kLateListReach; ++j) {
        k = k - 1;
        if (k < 0)
            k = 11;
        // Stepping back from month 0 to 11 crosses into the year before, so the parity flips; with
        // R = 1 and yy = 24, month 0 is read with parity 0 and month 11 with parity 1.
        if (k == 11)
            q ^= 1;
        for (size_t i = 1; i < records.size(); ++i) {
            if (full())
                return;
            const CRecord& r = records[i];
            // Only marks equal to R + 1 were counted in report month R.
            if (r.list() == kListActive && r.byte(field::latemark, k, q) == R + 1)
                entries_.push_back({r.id(), static_cast<uint8_t>(k), static_cast<uint8_t>(R + 1)});
        }
    }
}

void CLateList::writeLatemarks(std::vector<CRecord>& records, int R, int yy) const
{
    for (size_t i = 1; i < records.size(); ++i) {
        CRecord& r = records[i];
        // All three parities of all twelve months are cleared, so no earlier mark for R lingers.
        for (int m = 0; m < 12; ++m)
            for (int p = 0; p < 3; ++p)
                if (r.byte(field::latemark, m, p) == R + 1)
                    r.setByte(field::latemark, m, p, 0);
    }
    if (entries_.empty())
        return;
    const CRecordsById byId(records, 10);
    for (const auto& e : entries_) {
        const size_t at = byId.find(e.id);
        // Index 0 is the lookup's "not found"; ids 0-9 are never found, and a month index above 11
        // has no byte.
        if (at == 0 || e.month > 11)
            continue;
        records[at].setByte(field::latemark, e.month, parityOf(e.month, R, yy), e.countedIn);
    }
}

} // namespace kelvo
