#pragma once
// Meeting attendance: meetin9.dat, two blocks of 672 bytes (midweek, weekend).
#include "base/file_io.hpp"
#include "store/data_folder.hpp"

#include <array>
#include <string>

namespace kelvo {

inline constexpr const char* kAttendanceFile = "meetin9.dat";
inline constexpr int kAttendanceBlockSize = 672;

class CAttendance {
public:
    CAttendance() { clear(); }
    // Zero figures and the two meeting names of the string table.
    void clear();
    // Reads what the file holds (a short file leaves the rest zero); the names are replaced
    // by the string-table texts.
    void load(const CDataFolder& folder);
    bool save(const CDataFolder& folder) const;

    // block 0 midweek, 1 weekend; m month index, s slot 0-2.
    std::string name(int block) const; // CP1252
    uint16_t week(int block, int k, int m, int s) const { return k >= 0 && k < 5 ? get(block, 96 + 72 * k, m, s) : 0; }
    void setWeek(int block, int k, int m, int s, uint16_t v)
    {
        if (k >= 0 && k < 5)
            set(block, 96 + 72 * k, m, s, v);
    }
    uint16_t meetings(int block, int m, int s) const { return get(block, 456, m, s); }
    void setMeetings(int block, int m, int s, uint16_t v) { set(block, 456, m, s, v); }
    uint16_t total(int block, int m, int s) const { return get(block, 528, m, s); }
    void setTotal(int block, int m, int s, uint16_t v) { set(block, 528, m, s, v); }
    uint16_t average(int block, int m, int s) const { return get(block, 600, m, s); }
    void setAverage(int block, int m, int s, uint16_t v) { set(block, 600, m, s, v); }

    const std::array<uint8_t, 2 * kAttendanceBlockSize>& raw() const { return raw_; }

private:
    // Out-of-range places (block 0-1, week 0-4, month 0-11, slot 0-2) read 0 and are not written.
    static bool valid(int block, int base, int m, int s)
    {
        return block >= 0 && block < 2 && base >= 96 && base <= 600 && m >= 0 && m < 12 && s >= 0 && s < 3;
    }
    uint16_t get(int block, int base, int m, int s) const
    {
        if (!valid(block, base, m, s))
            return 0;
        return getU16(raw_.data() + block * kAttendanceBlockSize + base + 6 * m + 2 * s);
    }
    void set(int block, int base, int m, int s, uint16_t v)
    {
        if (valid(block, base, m, s))
            putU16(raw_.data() + block * kAttendanceBlockSize + base + 6 * m + 2 * s, v);
    }
    std::array<uint8_t, 2 * kAttendanceBlockSize> raw_{};
};

} // namespace kelvo
