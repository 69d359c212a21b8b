/*
 * Gives access to the month table, a 1728-byte buffer of 16-bit words: 12 months × 2 parity slots
 * × 4 rows × 9 values × 2 bytes. Every place is reached through value and setValue, which compute
 * the byte offset and ignore places out of range; load and save move the buffer whole.
 */
#include "store/month_table.hpp"

#include <algorithm>

namespace kelvo {

CTotals CMonthTable::totals(int m, int p) const
{
    CTotals T{};
    if (!validSlot(m, p))
        return T;
    // The two parity words of a value sit side by side. For example, m=1, p=1, t=2, u=3 lies at
    // 144+72+12+2 = byte 230.
    for (int t = 0; t < 4; ++t)
        for (int u = 0; u < 9; ++u)
            T[static_cast<size_t>(t)][static_cast<size_t>(u)] = value(m, p, t, u);
    return T;
}

void CMonthTable::setTotals(int m, int p, const CTotals& T)
{
    if (!validSlot(m, p))
        return;
    for (int t = 0; t < 4; ++t)
        for (int u = 0; u < 9; ++u)
            setValue(m, p, t, u, T[static_cast<size_t>(t)][static_cast<size_t>(u)]);
}

void CMonthTable::setMonthWords(int m, int p, const std::array<uint16_t, 36>& words)
{
    if (!validSlot(m, p))
        return;
    for (int k = 0; k < 36; ++k)
        setValue(m, p, k / 9, k % 9, words[static_cast<size_t>(k)]);
}

bool CMonthTable::load(const CDataFolder& folder)
{
    // Cleared first, so any failed load leaves the table all zero.
    raw_.fill(0);
    auto r = folder.read(kMonthTableFile, kMonthTableSize);
    if (!r)
        return false;
    // A file of any other size is reported as damaged, and the table stays zero.
    if (r->fileSize != static_cast<uint64_t>(kMonthTableSize)) {
        folder.reportDamage(kMonthTableFile, "koko " + std::to_string(r->fileSize) + " tavua, pitäisi olla "
                                                 + std::to_string(kMonthTableSize));
        return false;
    }
    std::copy(r->data.begin(), r->data.end(), raw_.begin()); // a short file leaves the rest zero
    return true;
}

bool CMonthTable::save(const CDataFolder& folder) const
{
    return folder.write(kMonthTableFile, raw_.data(), raw_.size());
}

} // namespace kelvo
