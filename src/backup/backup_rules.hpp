#pragma once
// Backup: the twelve files of a data set (and the archives of the six months before the report
// month) copied into a new time-stamped folder Kv9_HHMM_20YYMonDD, recorded in buhist.dat.
#include "base/platform.hpp"
#include "store/backup_history.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// The backup set, always in this order.
inline constexpr std::array<const char*, 12> kBackupFiles = {
    "tdat9.bin", "xten7.dat", "remark9.dat", "tappt.dat", "emerg.dat",  "meetin9.dat",
    "tcard.dat", "spneed.dat", "kelvo.ini",  "ruxcfg.cfg", "bkstudy.dat", "tlt15.dat"};
// Files of the old version, cleared from a folder (other than the data folder) before a restore
// writes into it.
inline constexpr std::array<const char*, 7> kOldVersionFiles = {
    "tdat7.bin", "remark7.dat", "oddmo7.dat", "tinac7.dat", "tmove7.dat", "tnopu7.dat", "tdele7.dat"};
inline constexpr const char* kBackupFolderPrefix = "Kv9_";
inline constexpr const char* kBackupSection = "Kopioi";
inline constexpr const char* kBackupPathKey = "Polku";
inline constexpr const char* kBackupLastKey = "Last";
// A history label must fit its 52-byte field with the terminator.
inline constexpr size_t kHistoryLabelMax = 51;

// Local date and time of day. The date comes from the program's clock (so --today pins it),
// the time of day from the system.
struct CDateTime {
    CDate date;
    int hour = 0;   // 0-23
    int minute = 0; // 0-59
};
CDateTime localNow(const CClock& clock);
CDateTime localNow(CDate today);

// "Kv9_HHMM_20YYMonDD" (English month abbreviation, as the C library writes %b).
std::string backupFolderName(const CDateTime& t);
// The history label of a backup (CP1252): Finnish long date, hour without a leading zero,
// minutes and the AP/IP mark, e.g. "3. marraskuuta 2026 9:05 AP". Always within 51 characters.
std::string backupHistoryLabel(const CDateTime& t);
// True when the folder's last path component begins with "Kv9_" (a backup or archive folder).
bool isBackupFolder(const std::filesystem::path& folder);

// The "Kopioi"/"Polku" setting as a folder: the data folder when unset or not an existing folder.
std::filesystem::path backupStartFolder(CKelvoDoc& doc);
// The archives of the six months before the report month: month numbers 1-12 (offset 1 first)
// and whether each is available.
std::array<int, 6> snapshotMonths(const CKelvoDoc& doc);
// Seven times the sum of the sizes of the twelve files in the data folder.
uint64_t requiredBackupSpace(const std::filesystem::path& dataFolder);

// Copies one file and reads the copy back: true only when the copy holds the same bytes.
// The copy is readable by its owner only.
bool copyFileVerified(const std::filesystem::path& src, const std::filesystem::path& dst, std::string* error);
// Creates a folder (and missing parents) readable by its owner only.
bool makeOwnerFolder(const std::filesystem::path& folder, std::string* error);

// Called with the file name before each file is copied.
using CProgress = std::function<void(const std::string& file)>;

struct CBackupResult {
    bool ok = false;
    std::filesystem::path folder;      // the backup folder (made or attempted)
    std::vector<std::string> copied;   // relative paths, in copying order
    std::string failedFile;            // relative path of the file that failed, if any
    std::string message;               // UTF-8: what went wrong (empty on success)
    bool historyRecorded = false;
};

// The backup of the dialog's OK: saves the data set, creates the folder inside destination,
// copies the twelve files and the available snapshot months, adds the history entry and writes
// the "Kopioi" settings. Success only when every existing file was copied whole; a failure
// names the file, and the half-made folder is removed.
CBackupResult makeBackup(CKelvoDoc& doc, const std::filesystem::path& destination, const CDateTime& now,
                         const CProgress& progress = {});

} // namespace kelvo
