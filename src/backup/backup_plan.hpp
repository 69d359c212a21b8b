#pragma once
// Automatic backups and their upkeep: when one is due, which old ones go, and the check of a
// backup (folder or .tar.age) against its manifest.
#include "backup/backup_rules.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class CProfileFile;

// The settings of automatic backups, section "Varmuuskopiointi" of kelvo.ini.
inline constexpr const char* kAutoSection = "Varmuuskopiointi";
struct CAutoBackupSettings {
    bool on = true;
    int intervalDays = 7;
    std::string destination; // empty: defaultBackupDestination()
    bool encrypt = false;
};
CAutoBackupSettings readAutoBackupSettings(const CProfileFile& profile);
void writeAutoBackupSettings(CProfileFile& profile, const CAutoBackupSettings& s);

// "Kelvo-varmuuskopiot" in the home folder: off the data folder, so that one lost disk or folder
// does not take the data and its backups together.
std::filesystem::path defaultBackupDestination();

// The time in a backup's name "Kv9_HHMM_20YYMonDD" (or the same with ".tar.age"); nullopt for
// any other name: nothing else in a destination is taken for Kelvo's.
std::optional<CDateTime> parseBackupName(std::string_view name);

struct CFoundBackup {
    std::filesystem::path path;
    CDateTime when;
    bool encrypted = false;
};
// Kelvo's backups in a folder, newest first: Kv9_ folders with a manifest and Kv9_ .tar.age files.
std::vector<CFoundBackup> findBackups(const std::filesystem::path& folder);

// Days from the newest backup to today; a backup is due when none exists or this reaches the
// interval (a weekly backup falls on the same weekday).
bool backupDue(const std::vector<CFoundBackup>& newestFirst, CDate today, int intervalDays);

// The retention rule over backups newest first: keep the newest 10 and the newest of each of the
// last 12 calendar months (today's month among them); the newest good one is never removed.
// Returns the indexes to remove.
struct CRetained {
    CDateTime when;
    bool good = true;
};
std::vector<size_t> backupsToRemove(const std::vector<CRetained>& newestFirst, CDate today);

// The check of one backup against its manifest.
struct CVerifyResult {
    enum class Status { Good, Damaged, CannotCheck };
    Status status = Status::CannotCheck;
    std::filesystem::path path;
    std::string detail; // Finnish; names the damaged file
};
CVerifyResult verifyBackup(const std::filesystem::path& path, const std::optional<std::string>& passphrase);
std::string verifyStatusText(CVerifyResult::Status s);

// Work folders of a backup being made in the destination (younger than ten minutes): another
// backup runs there now, and nothing is removed meanwhile.
bool backupRunningIn(const std::filesystem::path& folder);

} // namespace kelvo

namespace kelvo {

class CKelvoDoc;

struct CAutoBackupResult {
    bool ok = true;          // false: a backup was due and could not be made, or it fails its check
    bool made = false;
    std::filesystem::path backup;
    CVerifyResult verify;    // of the backup just made
    std::vector<std::filesystem::path> removed;
    std::string message;     // Finnish
};
// The automatic backup of leaving the program: when the newest backup in destination is older
// than the interval (or always with force), a backup (encrypted when the settings say so) is
// made, checked, and the destination pruned by the retention rule. The destination is created.
CAutoBackupResult runAutoBackup(CKelvoDoc& doc, const std::filesystem::path& destination, const CDateTime& now,
                                const CAutoBackupSettings& settings, const std::optional<std::string>& passphrase);

} // namespace kelvo
