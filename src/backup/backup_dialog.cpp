/*
 * Holds the logic behind the backup and restore dialog without any widgets: CBackupDialogModel
 * gathers the destination, the automatic backup settings, the backup history and the browsable
 * backups, and makes every text the dialog shows. Setters change a choice and clear the status
 * line; settings changes are written to the profile at once through saveSettings. ok() runs the
 * chosen action: a plain or encrypted backup into the destination, or, after asking, a restore
 * from a history entry, a browsed backup or the undo folder. ok() moves the stored passphrase out
 * and clears it before using it. The helpers at the top turn backup names and month archive labels
 * into dates for sorting and display.
 */
#include "backup/backup_dialog.hpp"

#include "backup/backup_strings.hpp"
#include "backup/encrypted_backup.hpp"
#include "backup/first_start.hpp"
#include "base/codec.hpp"
#include "base/format.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"
#include "store/settings.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// "1 234 567": groups of three with no-break spaces, as Finnish writes figures.
std::string groupedDigits(uintmax_t n)
{
    // Example: 1234567 has 7 digits; a no-break space goes before index 1 and 4, where 7 - i is a
    // multiple of 3, giving "1 234 567".
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\u00a0";
        out += digits[i];
    }
    return out;
}

// The time a backup's name "Kv9_HHMM_20YYMonDD" (folder or .tar.age file) tells.
std::optional<CDateTime> timeOfBackupFolder(const fs::path& folder)
{
    // A path ending in a slash has an empty filename; its parent_path is the same folder without
    // the slash.
    fs::path p = folder;
    if (!p.has_filename())
        p = p.parent_path();
    return parseBackupName(p.filename().string());
}

// Backup folders (Kv9 subfolders) and encrypted backups in a folder, newest first.
std::vector<fs::path> backupsIn(const fs::path& folder)
{
    // Encrypted files are appended after the folders, so only the sort below sets the combined
    // order.
    std::vector<fs::path> out = backupSubfolders(folder);
    for (const auto& f : findBackups(folder))
        if (f.encrypted)
            out.push_back(f.path);
    // A name that tells no time gets an all-zero key and sorts after every dated one; stable_sort
    // keeps such entries in the order found.
    auto key = [](const fs::path& p) {
        const auto t = timeOfBackupFolder(p);
        return t ? std::tuple(t->date.year, t->date.month, t->date.day, t->hour, t->minute) : std::tuple(0, 0, 0, 0, 0);
    };
    std::stable_sort(out.begin(), out.end(), [&](const fs::path& a, const fs::path& b) { return key(a) > key(b); });
    return out;
}

// The name must have the encrypted backup form and the path must be a regular file.
bool isEncryptedBackup(const fs::path& p) { return isEncryptedBackupFile(p) && pathKind(p) == PathKind::Regular; }

// "Joulukuu 14 2026 (Roll)", the label of a month archive: the date it was made.
std::optional<CDate> dateOfArchiveLabel(const std::string& utf8)
{
    static constexpr std::string_view kMark = " (Roll)";
    // The label must be longer than the mark and end with it.
    if (utf8.size() <= kMark.size() || utf8.compare(utf8.size() - kMark.size(), kMark.size(), kMark) != 0)
        return std::nullopt;
    const std::string head = utf8.substr(0, utf8.size() - kMark.size());
    const size_t space = head.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    CDate d;
    d.month = 0;
    // The first word is compared with each name from calendarMonthName; month stays 0 when none
    // matches.
    for (int m = 0; m < 12; ++m)
        if (head.compare(0, space, calendarMonthName(m)) == 0)
            d.month = m + 1;
    // sscanf reads from the space on: " 14 2026" gives day 14 and year 2026. The day must be 1 to
    // 31; the year is not checked.
    if (d.month == 0 || std::sscanf(head.c_str() + space, "%d %d", &d.day, &d.year) != 2 || d.day < 1 || d.day > 31)
        return std::nullopt;
    return d;
}

std::string finnishDate(const CDate& d)
{
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

} // namespace

std::string historyDisplayLabel(const CHistoryEntry& e)
{
    const std::string label = cp1252ToUtf8(e.label);
    // The folder's name holds the time whatever language or form the label was written in.
    if (const auto t = timeOfBackupFolder(e.path)) {
        // A label ending in the as-on-disk mark keeps that mark after the formatted time.
        const std::string mark = cp1252ToUtf8(kAsOnDiskMark);
        const bool asOnDisk = label.size() >= mark.size() && label.compare(label.size() - mark.size(), mark.size(), mark) == 0;
        return finnishDateTime(*t) + (asOnDisk ? mark : std::string());
    }
    // A month archive label is shown as its date, day.month.year, inside kArchiveLabel; any other
    // label is shown as it was stored.
    if (const auto d = dateOfArchiveLabel(label))
        return formatText(txt::kArchiveLabel, {finnishDate(*d)});
    return label;
}

// Pseudo filesystems are never offered; anything under /media/, /run/media/ or /mnt/ is; the root,
// an empty root and the listed system folders are not; anything else is.
bool isOfferedMount(std::string_view root, std::string_view fsType)
{
    static constexpr std::array<std::string_view, 24> kPseudo = {
        "tmpfs",  "devtmpfs", "proc",     "sysfs",      "overlay",   "squashfs", "cgroup",    "cgroup2",
        "autofs", "devpts",   "mqueue",   "debugfs",    "tracefs",   "securityfs", "pstore",  "bpf",
        "configfs", "fusectl", "hugetlbfs", "ramfs",    "efivarfs",  "binfmt_misc", "nsfs",   "rpc_pipefs"};
    if (std::find(kPseudo.begin(), kPseudo.end(), fsType) != kPseudo.end())
        return false;
    // Removable drives are mounted under /media and /run/media, other disks often under /mnt.
    for (std::string_view place : {"/media/", "/run/media/", "/mnt/"})
        if (root.substr(0, place.size()) == place)
            return true;
    if (root == "/" || root.empty())
        return false;
    // Only whole path components match: "/homeshare" is offered, "/home" and "/home/x" are not.
    for (std::string_view system : {"/boot", "/dev", "/efi", "/etc", "/home", "/opt", "/proc", "/run", "/snap",
                                    "/srv", "/sys", "/tmp", "/usr", "/var"})
        if (root.substr(0, system.size()) == system && (root.size() == system.size() || root[system.size()] == '/'))
            return false;
    return true;
}

std::optional<fs::path> newestRecordedBackup(const fs::path& dataFolder)
{
    CBackupHistory h;
    h.load(findInFolder(dataFolder, kBackupHistoryFile));
    for (const auto& e : h.entries()) {
        // Month archive labels are skipped; the first remaining entry, in history order, that is
        // still valid or an existing encrypted file wins.
        if (e.path.empty() || cp1252ToUtf8(e.label).ends_with(" (Roll)"))
            continue;
        if (CBackupHistory::isValid(e) || isEncryptedBackup(e.path))
            return fs::path(e.path);
    }
    return std::nullopt;
}

bool onSameDevice(const fs::path& a, const fs::path& b)
{
    struct stat sa {}, sb {};
    // Both stats must succeed, so a missing path gives false.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

CBackupDialogModel::CBackupDialogModel(CKelvoDoc& doc, Mode mode) : doc_(doc), mode_(mode)
{
    destination_ = backupStartFolder(doc);
    browsed_ = destination_;
    // What killed backups left there goes now, unless a backup running elsewhere still holds it.
    removeUnfinishedBackups(destination_);
    auto_ = readAutoBackupSettings(doc.profile());
    if (mode_ == Mode::Restore) {
        CBackupHistory h;
        h.load(findInFolder(doc.folder().root(), kBackupHistoryFile));
        // An encrypted backup is one file, which the history's folder test does not take.
        for (const auto& e : h.entries())
            if (CBackupHistory::isValid(e) || (!e.path.empty() && isEncryptedBackup(e.path)))
                history_.push_back(e);
        undoAvailable_ = kelvo::undoAvailable(doc.folder().root());
        // Restore opens on the history when it has any entry, otherwise on browsing.
        source_ = history_.empty() ? Source::Browse : Source::History;
        // When the start folder is itself a backup, browsing starts in its parent so its sibling
        // backups are listed.
        if (isBackupFolder(browsed_))
            browsed_ = browsed_.parent_path();
        browseList_ = backupsIn(browsed_);
    }
}

fs::path CBackupDialogModel::dataFolder() const { return doc_.folder().root(); }

std::string CBackupDialogModel::title() const
{
    return std::string(mode_ == Mode::Backup ? txt::kBackupTitle : txt::kRestoreTitle);
}

std::string CBackupDialogModel::statusText() const
{
    // A set status, such as an error or the done message, takes precedence; in Backup mode nothing
    // else is shown.
    if (!status_.empty() || mode_ == Mode::Backup)
        return status_;
    if (source_ == Source::Undo)
        return std::string(txt::kUndoPrompt) + " : " + undoTimeText();
    const std::string src = sourceFolder().string();
    // A source path shorter than 5 characters counts as no choice, the same limit ok() uses.
    return src.size() >= 5 ? formatText(txt::kRestoreOkPrompt, {src}) : std::string();
}

std::string CBackupDialogModel::cancelText() const
{
    return std::string(done_ ? txt::kCloseButton : txt::kCancelButton);
}

std::string CBackupDialogModel::requiredSpaceText() const
{
    return std::string(txt::kRequiredSpace) + ": "
        + formatText(txt::kBytes, {groupedDigits(requiredBackupSpace(doc_.folder().root()))});
}

std::string CBackupDialogModel::destinationText() const
{
    std::string s = destination_.string();
    // Always ends with one '/' for display, also when the destination is empty.
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string CBackupDialogModel::okPromptText() const
{
    return formatText(txt::kBackupOkPrompt, {destinationText()});
}

std::string CBackupDialogModel::chooseDestination(const fs::path& chosen)
{
    fs::path p = chosen;
    if (!p.has_filename())
        p = p.parent_path();
    // A backup folder itself is refused as a destination: the destination becomes its parent, the
    // refusal text is returned and the settings are not written.
    if (isBackupFolder(p)) {
        destination_ = p.parent_path();
        return formatText(txt::kNotHere, {p.string()});
    }
    destination_ = p;
    status_.clear();
    auto_.destination = p.string();
    // Returns the save error text, or an empty string on success.
    return saveSettings();
}

std::string CBackupDialogModel::destinationWarning() const
{
    std::error_code ec;
    // The warning appears only when neither the folder nor its parent exists, as for a folder on a
    // drive that is not plugged in.
    if (fs::is_directory(destination_, ec) || fs::is_directory(destination_.parent_path(), ec))
        return {};
    return formatText(txt::kPlaceMissing, {destination_.string()});
}

std::string CBackupDialogModel::saveSettings()
{
    // While previousMonthView() is true nothing is written and no error is returned.
    if (doc_.previousMonthView())
        return {};
    writeAutoBackupSettings(doc_.profile(), auto_);
    const std::string ini = doc_.profile().serialize();
    std::string why;
    // why carries the write's failure reason into the message.
    if (!writeFileAtomic(findInFolder(doc_.folder().root(), kProfileFile), ini.data(), ini.size(), &why))
        return formatText(txt::kSettingsNotSaved, {why});
    return {};
}

std::string CBackupDialogModel::setEncrypt(bool on)
{
    auto_.encrypt = on;
    status_.clear();
    return saveSettings();
}

std::string CBackupDialogModel::setAutoOn(bool on)
{
    auto_.on = on;
    return saveSettings();
}

std::string CBackupDialogModel::setIntervalDays(int days)
{
    // Example: 0 becomes 1, 400 becomes 365.
    auto_.intervalDays = std::clamp(days, 1, 365);
    return saveSettings();
}

bool CBackupDialogModel::needsPassphrase() const
{
    // Once the backup is done the passphrase is no longer asked for.
    if (mode_ == Mode::Backup)
        return auto_.encrypt && !done_;
    // A restore needs one only for an encrypted file source; the undo folder never does.
    return source_ != Source::Undo && isEncryptedBackupFile(sourceFolder());
}

std::vector<fs::path> CBackupDialogModel::backupsToVerify() const { return backupsIn(destination_); }

std::vector<std::string> CBackupDialogModel::historyLabels() const
{
    std::vector<std::string> out;
    for (const auto& e : history_)
        out.push_back(historyDisplayLabel(e));
    return out;
}

void CBackupDialogModel::setSource(Source s)
{
    // A source with nothing to offer is ignored and the current one stays.
    if (s == Source::History && history_.empty())
        return;
    if (s == Source::Undo && !undoAvailable_)
        return;
    source_ = s;
    status_.clear();
}

void CBackupDialogModel::setUseLatest(bool on)
{
    useLatest_ = on;
    // "Use latest" is history row 0.
    if (on)
        historySelection_ = 0;
    status_.clear();
}

void CBackupDialogModel::selectHistory(int row)
{
    if (row < 0 || row >= static_cast<int>(history_.size()))
        return;
    historySelection_ = row;
    // Picking row 0 turns "use latest" back on; any other row turns it off.
    useLatest_ = row == 0;
    status_.clear();
}

void CBackupDialogModel::browse(const fs::path& chosen)
{
    fs::path p = chosen;
    if (!p.has_filename())
        p = p.parent_path();
    browsed_ = p;
    browseSelection_ = -1;
    // A chosen backup lists only itself; a plain folder lists the backups in it, newest selected,
    // or none with the selection at -1.
    if (isBackupFolder(p) || isEncryptedBackup(p)) {
        browseList_ = {p};
        browseSelection_ = 0;
    } else {
        browseList_ = backupsIn(p);
        if (!browseList_.empty())
            browseSelection_ = 0;
    }
    status_.clear();
}

void CBackupDialogModel::selectBrowse(int row)
{
    // An out-of-range row is ignored, though the status is still cleared.
    if (row >= 0 && row < static_cast<int>(browseList_.size()))
        browseSelection_ = row;
    status_.clear();
}

std::string CBackupDialogModel::groupTitle() const
{
    if (mode_ == Mode::Backup)
        return std::string(txt::kDestinationGroup);
    return source_ == Source::Browse ? std::string(txt::kWhichFolderGroup) : std::string(txt::kFromHistory);
}

fs::path CBackupDialogModel::sourceFolder() const
{
    switch (source_) {
    case Source::History:
        if (history_.empty())
            return {};
        // useLatest_ overrides the selected row.
        return history_[static_cast<size_t>(useLatest_ ? 0 : historySelection_)].path;
    case Source::Browse:
        // A selection of -1 or beyond the list gives an empty path, which ok() treats as no
        // choice.
        return browseSelection_ >= 0 && browseSelection_ < static_cast<int>(browseList_.size())
                   ? browseList_[static_cast<size_t>(browseSelection_)]
                   : fs::path();
    case Source::Undo: return undoFolder(doc_.folder().root());
    }
    return {};
}

std::string CBackupDialogModel::undoTimeText() const
{
    // The undo time is the file time of the first backup file in the undo folder.
    return fileTimeText(findInFolder(undoFolder(doc_.folder().root()), kBackupFiles[0]));
}

std::string CBackupDialogModel::sourceTimeText() const
{
    if (source_ == Source::Undo)
        return undoTimeText();
    if (source_ == Source::History && !history_.empty())
        return historyDisplayLabel(history_[static_cast<size_t>(useLatest_ ? 0 : historySelection_)]);
    const fs::path src = sourceFolder();
    if (const auto t = timeOfBackupFolder(src))
        return finnishDateTime(*t);
    return src.filename().string();
}

std::string CBackupDialogModel::restoreQuestion() const
{
    if (source_ == Source::Undo)
        return formatText(txt::kUndoQuestion, {sourceTimeText()});
    // Into a folder without data (the first start) nothing is replaced: saying otherwise misleads.
    return formatText(holdsDataSet(dataFolder()) ? txt::kRestoreQuestion : txt::kRestoreIntoEmptyQuestion,
                      {sourceTimeText(), sourceFolder().string()});
}

CDateTime CBackupDialogModel::now() const { return localNow(doc_.today()); }

std::string CBackupDialogModel::progressText(const std::string& file) const
{
    return formatText(mode_ == Mode::Backup ? txt::kCopyingFile : txt::kRestoringFile, {file});
}

CBackupDialogModel::OkResult CBackupDialogModel::ok(CPrompter& prompter, const CDateTime& now, const CProgress& progress)
{
    // Reset on every call; only a successful action sets it again.
    outcome_.clear();
    if (mode_ == Mode::Backup) {
        // After a finished backup, OK closes the dialog.
        if (done_)
            return OkResult::Close;
        // The home folder's "Kelvo-varmuuskopiot" is made on first use; a drive that is not
        // plugged in is not: its mount point would take the backup onto this disk.
        std::error_code ec;
        if (!fs::is_directory(destination_, ec) && fs::is_directory(destination_.parent_path(), ec))
            makePrivateFolders(destination_);
        CBackupResult res;
        if (auto_.encrypt) {
            // Moved out and cleared first, so the passphrase does not stay in the model whatever
            // happens next; an empty one starts nothing.
            const std::string pass = std::move(passphrase_);
            passphrase_.clear();
            if (pass.empty())
                return OkResult::Stay;
            // The encrypted result is copied into the common CBackupResult, its file path in place
            // of a folder.
            const auto enc = makeEncryptedBackup(doc_, destination_, now, pass, progress);
            res.ok = enc.ok;
            res.folder = enc.file;
            res.message = enc.message;
            // Kept only after a successful encrypted backup.
            if (enc.ok)
                usedPassphrase_ = pass;
        } else {
            res = makeBackup(doc_, destination_, now, progress);
        }
        if (!res.ok) {
            status_ = std::string(txt::kBackupRetry);
            // The folder-exists case is told by the status line alone; every other failure by name.
            if (res.message != txt::kBackupRetry)
                prompter.message(res.message, CPrompter::Icon::Error);
            return OkResult::Stay;
        }
        // A successful backup may still carry a warning, shown before the done status is set.
        if (!res.message.empty())
            prompter.message(res.message, CPrompter::Icon::Warning);
        status_ = std::string(txt::kBackupDone);
        outcome_ = std::string(txt::kBackupDone) + " " + res.folder.string();
        // done_ turns Cancel into Close and the next OK into Close; Stay keeps the dialog open to
        // show the result.
        done_ = true;
        return OkResult::Stay;
    }

    const fs::path src = sourceFolder();
    // A source shorter than 5 characters, including an empty one, means nothing is chosen.
    if (src.string().size() < 5)
        return OkResult::Stay;
    // The current data goes aside into the undo folder: asked first, No by default.
    if (prompter.ask(restoreQuestion(), CPrompter::Buttons::YesNo, CPrompter::Answer::No) != CPrompter::Answer::Yes)
        return OkResult::Stay;
    // Taken out before the encryption test, so the passphrase is cleared for undo and unencrypted
    // restores too.
    const std::string pass = std::move(passphrase_);
    passphrase_.clear();
    // The undo folder is never treated as an encrypted file.
    const bool encrypted = source_ != Source::Undo && isEncryptedBackupFile(src);
    if (encrypted && pass.empty())
        return OkResult::Stay;
    const CRestoreResult res = encrypted ? restoreEncryptedBackup(doc_, src, pass, prompter, progress)
                                         : restoreDataSet(doc_, src, prompter, progress);
    // A restore the user cancelled shows no message and leaves the dialog open.
    if (res.outcome == CRestoreResult::Outcome::Cancelled)
        return OkResult::Stay;
    if (!res.ok()) {
        prompter.message(res.message, CPrompter::Icon::Error);
        return OkResult::Stay;
    }
    if (!res.message.empty())
        prompter.message(res.message, CPrompter::Icon::Warning);
    if (source_ == Source::Undo)
        outcome_ = std::string(txt::kUndoDone);
    else
        outcome_ = formatText(isEncryptedBackupFile(src) ? txt::kRestoreDoneFromFile : txt::kRestoreDone, {src.string()});
    // The dialog closes only after a successful restore.
    return OkResult::Close;
}

} // namespace kelvo
