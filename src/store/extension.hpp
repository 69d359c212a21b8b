#pragma once
// Extension records: xten7.dat, 192-byte entries (long name, e-mail, extra text, shifted).
#include "base/file_io.hpp"
#include "store/data_folder.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr int kExtensionEntrySize = 192;
inline constexpr int kExtensionCapacity = 601;
inline constexpr const char* kExtensionFile = "xten7.dat";

struct CExtension {        // plain CP1252 texts
    std::string longname;  // at most 64
    std::string email;     // at most 50
    std::string extra;     // at most 71

    bool empty() const { return longname.empty() && email.empty() && extra.empty(); }
    friend bool operator==(const CExtension&, const CExtension&) = default;
};

// A text counts as present when it holds at least one letter.
bool extensionTextPresent(std::string_view cp1252);

class CExtensionFile {
public:
    // Reads xten7.dat: at most kExtensionCapacity entries are known.
    void load(const CDataFolder& folder);
    int count() const { return static_cast<int>(entries_.size()); }

    // The entry n (1 … count - 1) when it belongs to id; the texts come unshifted.
    std::optional<CExtension> read(int n, uint16_t id) const;

    // The write rule: overwrites the id's entry, else reuses the first all-zero entry, else
    // appends (an empty file first gets entry 0). It works on the whole file as it is on disk
    // (entries beyond the known ones are kept) and then refreshes the known entries. Only
    // entry numbers below kExtensionCapacity are used, since no other could be read back.
    // Returns the entry number, 0 when the file could not be read whole or written, or has
    // no room below the capacity. replaced (optional) counts characters that the
    // shift could not store and that were replaced by look-alikes.
    int write(const CDataFolder& folder, uint16_t id, const CExtension& ext, int* replaced = nullptr);

    // Builds the 192-byte entry (shifted) for id.
    static std::array<uint8_t, kExtensionEntrySize> encode(uint16_t id, const CExtension& ext, int* replaced = nullptr);
    static CExtension decode(const std::array<uint8_t, kExtensionEntrySize>& entry);

private:
    // The known entries: the first kExtensionCapacity whole entries of a file image.
    void setEntries(const Bytes& file);

    std::vector<std::array<uint8_t, kExtensionEntrySize>> entries_;
};

} // namespace kelvo
