#pragma once
// Backup: the twelve files of a data set (and the archives of the six months before the report
// month) copied into a new time-stamped folder Kv9_HHMM_20YYMonDD, recorded in buhist.dat.
#include "base/platform.hpp"
#include "store/backup_history.hpp"
#include "store/data_files.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// The backup set, always in this order.
inline constexpr const std::array<const char*, 12>& kBackupFiles = kDataSetFiles;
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
// Added to the history label of a backup of a read-only data set, copied as it was on disk.
inline constexpr const char* kAsOnDiskMark = " (vain luku)";

// Local date and time of day. The date comes from the program's clock (so --today pins it),
// the time of day from the system.
struct CDateTime {
    CDate date;
    int hour = 0;   // 0-23
    int minute = 0; // 0-59
};
CDateTime localNow(const CClock& clock);
CDateTime localNow(CDate today);

// "14.12.2026 klo 0.27", as the backup windows show times.
std::string finnishDateTime(const CDateTime& t);
// The local time a file was last written, in the same form; empty when it cannot be read.
std::string fileTimeText(const std::filesystem::path& file);

// "Kv9_HHMM_20YYMonDD" (English month abbreviation, as the C library writes %b).
std::string backupFolderName(const CDateTime& t);
// The history label of a backup: the Finnish date and 24-hour time, e.g. "3.11.2026 klo 9.05".
// Always within 51 characters.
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

// Called with the file name before each file is copied.
using CProgress = std::function<void(const std::string& file)>;

struct CBackupResult {
    bool ok = false;
    std::filesystem::path folder;      // the backup folder (made or attempted)
    std::vector<std::string> copied;   // relative paths, in copying order
    std::string failedFile;            // relative path of the file that failed, if any
    std::string message;               // UTF-8: what went wrong (empty on success)
    bool historyRecorded = false;
    bool asOnDisk = false;             // a read-only data set, copied without saving it first
    std::vector<std::string> skippedLinks; // archive months behind a link, not copied
};

// Removes the work folders (".Kv9_….kelvo-new") that killed backups left in destination; one
// that a running backup is building (it holds a lock on it) stays.
void removeUnfinishedBackups(const std::filesystem::path& destination);

// The backup of the dialog's OK: saves the data set (a read-only one is copied as it is on disk),
// builds the copy of the twelve files and the available snapshot months with its manifest in a
// work folder inside destination and renames it into place whole, adds the history entry and
// writes the "Kopioi" settings. Only regular files are copied: a link or a device in a data
// file's place refuses the backup. A failure names the file, and nothing is left behind.
// An encrypted backup builds a plain copy as its source, reads it once and removes it: that copy
// is neither made durable nor recorded.
struct CBackupWay {
    bool durable = true;
    bool record = true;
};

CBackupResult makeBackup(CKelvoDoc& doc, const std::filesystem::path& destination, const CDateTime& now,
                         const CProgress& progress = {}, const CBackupWay& way = {});

// Adds the history entry for the backup `made` (a folder or a file, durable already) and writes
// the "Kopioi" settings; problems go to res.message, res.historyRecorded says whether the entry
// went in.
void recordBackup(CKelvoDoc& doc, const std::filesystem::path& destination, const std::filesystem::path& made,
                  const CDateTime& now, CBackupResult& res);

} // namespace kelvo
