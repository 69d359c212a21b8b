#pragma once
// emerg.dat (256-byte emergency-contact records, at most 1000) and spneed.dat (96-byte
// special-needs records). Persons refer to them by the record number stored in the entry.
#include "store/data_folder.hpp"
#include "store/record.hpp"

#include <array>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kEmergencyFile = "emerg.dat";
inline constexpr const char* kEmergencyFilterFile = "emerg1.dat";
inline constexpr const char* kSpecialNeedsFile = "spneed.dat";
inline constexpr int kEmergencyEntrySize = 256;
inline constexpr int kEmergencyCapacity = 1000;
inline constexpr int kSpecialNeedsEntrySize = 96;
inline constexpr int kSpecialNeedsCapacity = 1000;

struct CEmergencyContact {
    std::array<uint8_t, kEmergencyEntrySize> b{};

    uint16_t number() const { return getU16(b.data()); }        // 10 or more; 0 = free
    void setNumber(uint16_t v) { putU16(b.data(), v); }
    std::string contact() const { return fieldText(b.data() + 2, 96); }
    void setContact(std::string_view s) { setFieldText(b.data() + 2, 96, s); }
    std::string info() const { return fieldText(b.data() + 98, 96); }
    void setInfo(std::string_view s) { setFieldText(b.data() + 98, 96, s); }
    std::string phone(int i) const { return fieldText(b.data() + 194 + 16 * i, 16); } // 0 home, 1 mobile, 2 work
    void setPhone(int i, std::string_view s) { setFieldText(b.data() + 194 + 16 * i, 16, s); }
    bool jw() const { return b[242] != 0; }
    void setJw(bool on) { b[242] = on ? 1 : 0; }
};

struct CSpecialNeed {
    std::array<uint8_t, kSpecialNeedsEntrySize> b{};

    uint16_t number() const { return getU16(b.data()); }
    void setNumber(uint16_t v) { putU16(b.data(), v); }
    std::string text() const { return fieldText(b.data() + 2, kSpecialNeedsEntrySize - 2); }
    void setText(std::string_view s) { setFieldText(b.data() + 2, kSpecialNeedsEntrySize - 2, s); }
};

class CEmergencyTable {
public:
    void clear() { entries_.clear(); }
    // Load with the emerg1.dat filter: keeps the entries whose number is above 9, is the
    // `emerg` of a person and is not a repeat; when any was kept, the filtered file replaces
    // emerg.dat. The filter runs only when filter is true (not in a previous-month view) and
    // there is at least one person.
    void load(const CDataFolder& folder, const std::vector<CRecord>& records, bool filter);
    bool save(const CDataFolder& folder) const;

    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<CEmergencyContact>& entries() const { return entries_; }
    std::vector<CEmergencyContact>& entries() { return entries_; }
    // The entry with that number, or nullptr.
    const CEmergencyContact* find(uint16_t number) const;

private:
    std::vector<CEmergencyContact> entries_;
};

class CSpecialNeedsTable {
public:
    void clear() { entries_.clear(); }
    void load(const CDataFolder& folder);
    bool save(const CDataFolder& folder) const;

    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<CSpecialNeed>& entries() const { return entries_; }
    std::vector<CSpecialNeed>& entries() { return entries_; }
    const CSpecialNeed* find(uint16_t number) const;

private:
    std::vector<CSpecialNeed> entries_;
};

} // namespace kelvo
