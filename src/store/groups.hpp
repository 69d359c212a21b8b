#pragma once
// The field service group table: bkstudy.dat (2141 bytes; older layout 1881 bytes).
#include "base/file_io.hpp"
#include "store/data_folder.hpp"

#include <array>
#include <string>

namespace kelvo {

inline constexpr int kGroupCount = 20;
inline constexpr int kGroupFileSize = 2141;
inline constexpr int kOldGroupFileSize = 1881;
inline constexpr const char* kGroupFile = "bkstudy.dat";

enum class GroupText { Overseer, Assistant, Place, Name, Time };

class CGroupTable {
public:
    enum class LoadResult { Missing, Loaded, ConvertedOld };

    void clear() { raw_.fill(0); }
    // Groups in use (0-20; a larger stored count is read as 20).
    int count() const;
    void setCount(int n);

    // g = 1 … 20; texts are plain CP1252 in memory.
    std::string text(int g, GroupText t) const;
    void setText(int g, GroupText t, std::string_view cp1252);
    uint8_t day(int g) const;
    void setDay(int g, uint8_t d);
    bool nameInUse(int g) const;
    void setNameInUse(int g, bool on);

    bool empty() const; // every byte zero

    // Reads bkstudy.dat: exactly 1881 bytes is the older layout, converted (the caller marks
    // the data changed); otherwise up to 2141 bytes are read. Texts are unscrambled.
    LoadResult load(const CDataFolder& folder);
    // Deletes bkstudy.dat and, unless the table is empty, writes it (scrambled). False on failure.
    bool save(const CDataFolder& folder) const;

    const std::array<uint8_t, kGroupFileSize>& raw() const { return raw_; }

    // The scramble with the key "Vihko Kuva"; applying it twice restores the text. Walks the
    // text up to its terminator (at most width bytes).
    static void scramble(uint8_t* text, size_t width);

private:
    std::array<uint8_t, kGroupFileSize> raw_{}; // unscrambled
};

} // namespace kelvo
