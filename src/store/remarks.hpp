#pragma once
// Monthly remarks: remark9.dat (48-byte entries, entry 0 a zero header), the in-memory remark
// table and the undo copy rmkundo.dat.
#include "base/file_io.hpp"
#include "store/data_folder.hpp"
#include "store/record.hpp"

#include <array>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr int kRemarkEntrySize = 48;
inline constexpr int kRemarkCapacity = 3900;   // table entries, index 0 included
inline constexpr int kRemarkTextWidth = 44;    // at most 43 characters
inline constexpr const char* kRemarkFile = "remark9.dat";
inline constexpr const char* kRemarkUndoFile = "rmkundo.dat";
// A file shorter than its header and one whole entry is left alone. (A threshold of three entries
// would hide a data set's only remark.)
inline constexpr int kRemarkMinLoadSize = 2 * kRemarkEntrySize;
inline constexpr int kRemarkLoadLimit = 3898;  // entries read after the header at load

struct CRemark {
    std::array<uint8_t, kRemarkEntrySize> b{};

    std::string text() const { return fieldText(b.data(), kRemarkTextWidth); } // CP1252
    void setText(std::string_view cp1252) { setFieldText(b.data(), kRemarkTextWidth, cp1252); }
    uint8_t monthNumber() const { return b[44]; } // 1-12, 0 = free
    void setMonthNumber(uint8_t v) { b[44] = v; }
    uint8_t slot() const { return b[45]; }
    void setSlot(uint8_t v) { b[45] = v; }
    uint16_t id() const { return getU16(b.data() + 46); }
    void setId(uint16_t v) { putU16(b.data() + 46, v); }
    bool isFree() const { return monthNumber() == 0 || id() <= 10; }
};

// What the last load found; the caller may tell the user (texts kTableCut, kCannotCreate).
struct CRemarkLoadInfo {
    bool compacted = false;     // the file was longer than 143 bytes and was compacted
    bool rewritten = false;     // the compacted file differed from the old one and was written
    bool rewriteFailed = false; // writing it failed (the table still comes from the compacted entries)
    int entriesNotLoaded = 0;   // entries beyond the load limit: kept in the file, not in the table
};

class CRemarkTable {
public:
    CRemarkTable() { clear(); }

    // Only the header entry remains.
    void clear();
    int size() const { return static_cast<int>(entries_.size()); } // header included
    bool full() const { return size() >= kRemarkCapacity; }
    const CRemark& at(int i) const { return entries_[static_cast<size_t>(i)]; }
    CRemark& at(int i) { return entries_[static_cast<size_t>(i)]; }

    // Load with compaction (opening and reload, after the undo copy is made): clears every
    // person's Remark words, compacts remark9.dat when it is longer than 143 bytes, reads it into
    // the table and links each remark to its person (records[0] is the header).
    // Compaction covers the header and the first 3898 entries: it drops entries that can never
    // name a remark (month number 0 or above 12, id 10 or less, a blank text) and, of several
    // with the same month number, slot and id, all but the last; slots are stored as slot & 1.
    // Entries of ids that belong to nobody stay in the file (they are only left out of the
    // table), and so do all entries beyond the first 3898, unchanged. The file is written only
    // when this changes it; when the write fails the table still comes from the compacted
    // entries. Then at most 3898 compacted entries are read into the table.
    // mayWrite off (an archived month being viewed) compacts in memory only.
    void load(const CDataFolder& folder, std::vector<CRecord>& records, bool mayWrite = true);

    const CRemarkLoadInfo& lastLoad() const { return lastLoad_; }

    // The save rule: every table entry overwrites the file's entry of the same id, month and
    // slot, else the first entry with an empty text, else it is appended. Works on remark9.dat
    // as it is on disk and writes it atomically (only when it changes). Free table entries
    // (month number 0 or above 12, id 10 or less) are not stored, nor is an emptied remark
    // that has no entry in the file. False when the file could not be read whole or written
    // (it is then left as it was).
    bool save(const CDataFolder& folder) const;

    // Index of the table entry for (id, month number 1-12, slot), 0 when none.
    int find(uint16_t id, int monthNumber, int slot) const;
    // Appends an entry; its index, or 0 when the table is full.
    int add(const CRemark& r);

    // The save rule applied to the bytes of a remark file (used by save and the version-7
    // conversion). An empty or short file first gets its zero header.
    // Entry 0 (the header) is never matched or reused. A trailing part entry is dropped.
    static void storeInFile(Bytes& file, const CRemark& entry);
    // Number (1 …) of the file's first entry with that id, month number and slot; 0 when none.
    static int findInFile(const Bytes& file, uint16_t id, int monthNumber, int slot);

    // remark9.dat -> rmkundo.dat. When there is no remark9.dat the undo copy is an empty file,
    // so that restoring removes a remark9.dat created later.
    static bool makeUndoCopy(const CDataFolder& folder);
    // rmkundo.dat -> remark9.dat (an empty undo copy removes remark9.dat). Without an undo copy
    // nothing is touched and the result is false.
    static bool restoreFromUndo(const CDataFolder& folder);
    static void removeUndo(const CDataFolder& folder);

private:
    std::vector<CRemark> entries_;
    CRemarkLoadInfo lastLoad_;
};

} // namespace kelvo
