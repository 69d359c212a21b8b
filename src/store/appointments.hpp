#pragma once
// tappt.dat: dated appointments. A 32-byte entry is laid out as
//   0  u16  person id
//   2  u16  kind (1 ministerial servant, 2 elder, 3 regular pioneer, 4 continuous auxiliary
//           pioneer, 5 special pioneer, 20 consent; 0 = removed)
//   4  9    start date, 8 characters MMDDYYYY, zero-terminated
//   13 9    end date, 8 characters MMDDYYYY, zero-terminated
//   22 10   zero
#include "store/data_folder.hpp"

#include <array>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kAppointmentFile = "tappt.dat";
inline constexpr int kAppointmentEntrySize = 32;
inline constexpr int kAppointmentCapacity = 1500;

struct CAppointment {
    std::array<uint8_t, kAppointmentEntrySize> b{};

    uint16_t id() const { return getU16(b.data()); }
    void setId(uint16_t v) { putU16(b.data(), v); }
    uint16_t kind() const { return getU16(b.data() + 2); }
    void setKind(uint16_t v) { putU16(b.data() + 2, v); }
    std::string start() const { return fieldText(b.data() + 4, 9); }
    void setStart(std::string_view s) { setFieldText(b.data() + 4, 9, s); }
    std::string end() const { return fieldText(b.data() + 13, 9); }
    void setEnd(std::string_view s) { setFieldText(b.data() + 13, 9, s); }
};

class CAppointmentTable {
public:
    void clear() { entries_.clear(); }
    // Reads at most 1500 entries; truncated (optional) tells whether the file held more.
    void load(const CDataFolder& folder, bool* truncated = nullptr);
    // Writes the entries (1 to 1500); an empty table removes the file, so removed
    // appointments do not come back.
    bool save(const CDataFolder& folder) const;

    int size() const { return static_cast<int>(entries_.size()); }
    const CAppointment& at(int i) const { return entries_[static_cast<size_t>(i)]; }
    const std::vector<CAppointment>& entries() const { return entries_; }

    // Index of the entry (id, kind), -1 when none.
    int find(uint16_t id, uint16_t kind) const;
    // Writes the texts to (id, kind), appending an entry when there is none. False when the
    // table is full.
    bool set(uint16_t id, uint16_t kind, std::string_view start, std::string_view end);
    // Removes every entry of a person (permanent deletion).
    void removePerson(uint16_t id);

private:
    std::vector<CAppointment> entries_;
};

} // namespace kelvo
