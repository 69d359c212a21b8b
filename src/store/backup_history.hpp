#pragma once
// buhist.dat: the history of the ten latest backups and month archives, newest first.
//   entry of 512 bytes:  0  52  label, zero-terminated (CP1252)
//                       52 460  full path of the backup folder, zero-terminated
#include "base/file_io.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kBackupHistoryFile = "buhist.dat";
inline constexpr int kHistoryEntries = 10;
inline constexpr int kHistoryEntrySize = 512;
inline constexpr int kHistoryLabelWidth = 52;
inline constexpr int kHistoryPathWidth = 460;
inline constexpr int kHistoryFileSize = kHistoryEntries * kHistoryEntrySize;
// A backup whose tdat9.bin is not larger than this holds no data set.
inline constexpr uint64_t kBackupMinMainSize = 500;

struct CHistoryEntry {
    std::string label; // CP1252
    std::string path;  // the folder's path as the file system spells it
    bool empty() const { return label.empty() && path.empty(); }
    friend bool operator==(const CHistoryEntry&, const CHistoryEntry&) = default;
};

class CBackupHistory {
public:
    // A missing, unreadable or short file reads as far as it has whole entries; the rest is empty.
    void load(const std::filesystem::path& file);
    static CBackupHistory parse(const Bytes& bytes);
    Bytes serialize() const;
    // Writes all ten entries atomically. False (with the reason) when the file cannot be written.
    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

    const std::array<CHistoryEntry, kHistoryEntries>& entries() const { return entries_; }

    // Puts the entry first and moves the others down one place (the tenth is dropped). A label or
    // path that does not fit its field is refused (a cut path would name another folder).
    bool add(const CHistoryEntry& e, std::string* error = nullptr);

    // An entry counts when its folder exists and that folder's tdat9.bin is larger than 500 bytes.
    static bool isValid(const CHistoryEntry& e);
    // Indexes of the valid entries, newest first.
    std::vector<int> validEntries() const;

private:
    std::array<CHistoryEntry, kHistoryEntries> entries_{};
};

// The history file of a data folder with one entry added, as bytes to be written; nullopt (with
// the reason) when the file there cannot be read whole or is damaged: it is never written over.
std::optional<Bytes> historyWithEntry(const std::filesystem::path& dataFolder, const CHistoryEntry& e,
                                      std::string* error = nullptr);
// Adds one entry to the history file of a data folder (read, add, write back atomically).
bool recordInHistory(const std::filesystem::path& dataFolder, const CHistoryEntry& e, std::string* error = nullptr);

} // namespace kelvo
