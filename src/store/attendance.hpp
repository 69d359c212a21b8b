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
    uint16_t week(int block, int k, int m, int s) const { return get(block, 96 + 72 * k, m, s); }
    void setWeek(int block, int k, int m, int s, uint16_t v) { set(block, 96 + 72 * k, m, s, v); }
    uint16_t meetings(int block, int m, int s) const { return get(block, 456, m, s); }
    void setMeetings(int block, int m, int s, uint16_t v) { set(block, 456, m, s, v); }
    uint16_t total(int block, int m, int s) const { return get(block, 528, m, s); }
    void setTotal(int block, int m, int s, uint16_t v) { set(block, 528, m, s, v); }
    uint16_t average(int block, int m, int s) const { return get(block, 600, m, s); }
    void setAverage(int block, int m, int s, uint16_t v) { set(block, 600, m, s, v); }

    const std::array<uint8_t, 2 * kAttendanceBlockSize>& raw() const { return raw_; }

private:
    uint16_t get(int block, int base, int m, int s) const
    {
        return getU16(raw_.data() + block * kAttendanceBlockSize + base + 6 * m + 2 * s);
    }
    void set(int block, int base, int m, int s, uint16_t v)
    {
        putU16(raw_.data() + block * kAttendanceBlockSize + base + 6 * m + 2 * s, v);
    }
    std::array<uint8_t, 2 * kAttendanceBlockSize> raw_{};
};

} // namespace kelvo
