#pragma once
// The rules of the dialog "Varmuuskopioi" (backup) and, with the title "Palauta", restore:
// texts, the destination and its "Selaa", the three ways of choosing a restore source, and OK.
#include "backup/backup_plan.hpp"
#include "backup/backup_rules.hpp"
#include "backup/restore.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// A history entry as the restore list shows it (UTF-8): the time of a backup in Finnish, taken
// from its folder's name, so that labels written in other forms and languages read the same;
// a month archive's date with "(kuukausiarkisto)".
std::string historyDisplayLabel(const CHistoryEntry& e);

// Whether a mounted file system is a place for backups: removable drives and mounted folders,
// not the system's own mounts nor pseudo file systems.
bool isOfferedMount(std::string_view root, std::string_view fsType);

// The newest backup the history names (folder or .tar.age; month archives are no backups), and
// whether it lies on the same device as the data folder.
std::optional<std::filesystem::path> newestRecordedBackup(const std::filesystem::path& dataFolder);
bool onSameDevice(const std::filesystem::path& a, const std::filesystem::path& b);

class CBackupDialogModel {
public:
    enum class Mode { Backup, Restore };
    enum class Source { History, Browse, Undo };
    enum class OkResult { Stay, Close };

    CBackupDialogModel(CKelvoDoc& doc, Mode mode);

    Mode mode() const { return mode_; }
    std::filesystem::path dataFolder() const;
    std::string title() const;       // UTF-8
    std::string statusText() const;  // the status line
    std::string cancelText() const;  // "Peruuta", "Sulje" after a backup
    bool done() const { return done_; }

    // --- Backup ---
    std::string requiredSpaceText() const; // "Vaadittu levytila: 1 234 567 tavua"
    // The destination with a trailing separator, as shown.
    std::string destinationText() const;
    const std::filesystem::path& destination() const { return destination_; }
    std::string okPromptText() const;
    // "Selaa": a backup folder is refused (the message is returned and the parent is taken);
    // otherwise the chosen folder becomes the destination and the text is empty.
    std::string chooseDestination(const std::filesystem::path& chosen);
    // The destination's folder is missing (a drive that is not plugged in): the text says so.
    std::string destinationWarning() const;

    // Encryption, and the automatic backups (section "Varmuuskopiointi" of kelvo.ini). Every
    // change is written at once; the text returned names a failure, else it is empty.
    bool encrypt() const { return auto_.encrypt; }
    std::string setEncrypt(bool on);
    const CAutoBackupSettings& autoSettings() const { return auto_; }
    std::string setAutoOn(bool on);
    std::string setIntervalDays(int days);
    // OK needs a passphrase first: an encrypted backup, or a restore from a .tar.age file.
    bool needsPassphrase() const;
    void setPassphrase(std::string p) { passphrase_ = std::move(p); }
    // The passphrase OK used for the encrypted backup it made (for the keyring), else empty.
    const std::string& usedPassphrase() const { return usedPassphrase_; }

    // "Tarkista varmuuskopiot": the backups in the destination, newest first (folders, with or
    // without a manifest, and .tar.age files).
    std::vector<std::filesystem::path> backupsToVerify() const;

    // --- Restore ---
    bool historyAvailable() const { return !history_.empty(); }
    std::vector<std::string> historyLabels() const; // UTF-8, newest first
    bool undoAvailable() const { return undoAvailable_; }
    Source source() const { return source_; }
    void setSource(Source s);
    bool useLatest() const { return useLatest_; }
    void setUseLatest(bool on);
    int historySelection() const { return historySelection_; }
    void selectHistory(int row);
    // "Selaa" in browse mode: a backup folder or a .tar.age file is the source itself; any other
    // folder lists its "Kv9" subfolders and .tar.age files to choose from.
    void browse(const std::filesystem::path& chosen);
    const std::vector<std::filesystem::path>& browseList() const { return browseList_; }
    int browseSelection() const { return browseSelection_; }
    void selectBrowse(int row);
    std::string groupTitle() const;
    std::filesystem::path sourceFolder() const;

    // The question OK asks before a restore or an undo: which backup (its time) and that the
    // current data goes to the undo folder.
    std::string restoreQuestion() const;

    // OK. Backup: makes it (the first OK) or closes (after success). Restore: asks restoreQuestion
    // (default No), then restores and closes, or stays with the reason shown through the prompter.
    OkResult ok(CPrompter& prompter, const CDateTime& now, const CProgress& progress = {});
    // The document's today with the time of day.
    CDateTime now() const;
    // What the last OK did, for the caller's status pane (UTF-8; empty when nothing).
    const std::string& outcomeText() const { return outcome_; }
    // Status line while a file is copied.
    std::string progressText(const std::string& file) const;

private:
    std::string undoTimeText() const;
    std::string sourceTimeText() const;
    std::string saveSettings();

    CKelvoDoc& doc_;
    Mode mode_;
    std::filesystem::path destination_;
    std::string status_;
    std::string outcome_;
    bool done_ = false;
    CAutoBackupSettings auto_;
    std::string passphrase_;
    std::string usedPassphrase_;

    std::vector<CHistoryEntry> history_; // the valid entries, newest first
    bool undoAvailable_ = false;
    Source source_ = Source::Browse;
    bool useLatest_ = true;
    int historySelection_ = 0;
    std::filesystem::path browsed_;
    std::vector<std::filesystem::path> browseList_;
    int browseSelection_ = -1;
};

} // namespace kelvo
