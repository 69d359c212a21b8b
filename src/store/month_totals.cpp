/*
 * Decides whether a person has reported for a month slot, and adds up a month's totals by pioneer
 * kind. countMonth walks the active records and skips those with service bits 0x0180 set. For each
 * remaining person it adds their late-list entries, then the report month itself, each through
 * add.
 */
#include "store/month_totals.hpp"

namespace kelvo {

bool hasReported(const CRecord& r, int m, int p)
{
    const uint16_t w = r.word(field::BiSt, m, p);
    // Any bit at or above 0x1000 counts as reported, as does the shared bit.
    return r.word(field::Hours, m, p) != 0 || w >= 0x1000 || (w & kSharedBit) != 0;
}

namespace {

void add(CTotals& T, const CRecord& r, int m, int p, int k)
{
    // Column 8 counts reporters and column 4 sums their masked studies. Columns 0-3 are summed
    // only for kinds 1-3.
    T[k][8] += 1;
    T[k][4] += r.word(field::BiSt, m, p) & kStudiesMask;
    if (k != 0)
        for (int u = 0; u < 4; ++u)
            T[k][u] += r.value(u, m, p);
}

} // namespace

CTotals countMonth(const std::vector<CRecord>& records, const std::vector<int>& activeIndexes,
                   const CLateList& late, int R, int yy)
{
    CTotals T{};
    // Keeps parity at 0 or 1 even for a negative year: yy=-3 gives (-1+2)%2 = 1.
    const int parity = ((yy % 2) + 2) % 2;
    for (int idx : activeIndexes) {
        const CRecord& r = records[static_cast<size_t>(idx)];
        if (r.u16(field::servicebits) & 0x0180) // special full-time servant or missionary
            continue;
        for (const auto& e : late.entries()) {
            if (e.id != r.id() || e.month > 11)
                continue;
            const int w = e.month;
            // Example: with R=3 and yy=2024, a late month 5 is read from parity slot 1 and a late
            // month 2 from slot 0.
            const int q = w > R ? (yy + 1) % 2 : parity;
            // Late entries of kind 3 are not added, while the report month's own entry is added
            // for any kind.
            const int k = r.byte(field::Pio, w, q) & 3;
            if (hasReported(r, w, q) && k < 3)
                add(T, r, w, q, k);
        }
        if (hasReported(r, R, parity))
            add(T, r, R, parity, r.byte(field::Pio, R, parity) & 3);
    }
    // Overwritten with the number of active persons, including those skipped above.
    T[0][5] = static_cast<uint16_t>(activeIndexes.size());
    return T;
}

} // namespace kelvo
