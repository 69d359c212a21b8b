#pragma once
// tcard.dat: the stored month table of congregation totals, 1728 bytes read and written whole.
#include "base/file_io.hpp"
#include "store/data_folder.hpp"

#include <array>

namespace kelvo {

inline constexpr const char* kMonthTableFile = "tcard.dat";
inline constexpr int kMonthTableSize = 1728;

// The totals of one month: 4 rows (pioneer kind) × 9 values.
using CTotals = std::array<std::array<uint16_t, 9>, 4>;

class CMonthTable {
public:
    void clear() { raw_.fill(0); }
    // Value u of row t for month m and parity p. Out-of-range places read 0 and are not written.
    uint16_t value(int m, int p, int t, int u) const
    {
        return valid(m, p, t, u) ? getU16(raw_.data() + offset(m, p, t, u)) : 0;
    }
    void setValue(int m, int p, int t, int u, uint16_t v)
    {
        if (valid(m, p, t, u))
            putU16(raw_.data() + offset(m, p, t, u), v);
    }
    CTotals totals(int m, int p) const;
    void setTotals(int m, int p, const CTotals& T);
    // The 36 words of month m, slot p, in file order (word k = row k / 9, value k % 9).
    void setMonthWords(int m, int p, const std::array<uint16_t, 36>& words);

    // Reads up to 1728 bytes when the file exists (a short file leaves the rest zero).
    bool load(const CDataFolder& folder);
    bool save(const CDataFolder& folder) const;

    const std::array<uint8_t, kMonthTableSize>& raw() const { return raw_; }

private:
    static int offset(int m, int p, int t, int u) { return 144 * m + 36 * t + 4 * u + 2 * p; }
    static bool validSlot(int m, int p) { return m >= 0 && m < 12 && p >= 0 && p < 2; }
    static bool valid(int m, int p, int t, int u) { return validSlot(m, p) && t >= 0 && t < 4 && u >= 0 && u < 9; }
    std::array<uint8_t, kMonthTableSize> raw_{};
};

} // namespace kelvo
