#include "backup/backup_dialog.hpp"

#include "backup/backup_strings.hpp"
#include "base/codec.hpp"
#include "base/format.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"

#include <array>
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
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\u00a0";
        out += digits[i];
    }
    return out;
}

int monthOfAbbreviation(std::string_view s)
{
    static constexpr std::array<std::string_view, 12> kAbbr = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (size_t i = 0; i < kAbbr.size(); ++i)
        if (s == kAbbr[i])
            return static_cast<int>(i) + 1;
    return 0;
}

// The time a backup folder's name "Kv9_HHMM_20YYMonDD" tells; nullopt for any other name.
std::optional<CDateTime> timeOfBackupFolder(const fs::path& folder)
{
    fs::path p = folder;
    if (!p.has_filename())
        p = p.parent_path();
    const std::string n = p.filename().string();
    if (n.size() != 18 || n.compare(0, 4, "Kv9_") != 0 || n[8] != '_')
        return std::nullopt;
    auto number = [&n](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (n[i] < '0' || n[i] > '9')
                return -1;
            v = v * 10 + (n[i] - '0');
        }
        return v;
    };
    CDateTime t;
    t.hour = number(4, 2);
    t.minute = number(6, 2);
    t.date.year = number(9, 4);
    t.date.month = monthOfAbbreviation(std::string_view(n).substr(13, 3));
    t.date.day = number(16, 2);
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.date.year < 0 || t.date.month == 0
        || t.date.day < 1 || t.date.day > 31)
        return std::nullopt;
    return t;
}

// "Joulukuu 14 2026 (Roll)", the label of a month archive: the date it was made.
std::optional<CDate> dateOfArchiveLabel(const std::string& utf8)
{
    static constexpr std::string_view kMark = " (Roll)";
    if (utf8.size() <= kMark.size() || utf8.compare(utf8.size() - kMark.size(), kMark.size(), kMark) != 0)
        return std::nullopt;
    const std::string head = utf8.substr(0, utf8.size() - kMark.size());
    const size_t space = head.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    CDate d;
    d.month = 0;
    for (int m = 0; m < 12; ++m)
        if (head.compare(0, space, calendarMonthName(m)) == 0)
            d.month = m + 1;
    if (d.month == 0 || std::sscanf(head.c_str() + space, "%d %d", &d.day, &d.year) != 2 || d.day < 1 || d.day > 31)
        return std::nullopt;
    return d;
}

std::string finnishDate(const CDate& d)
{
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

// The time a file was last written, as the dialog shows times.
std::string fileTime(const fs::path& file)
{
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    if (ec)
        return {};
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    return finnishDateTime({{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min});
}

} // namespace

std::string finnishDateTime(const CDateTime& t)
{
    char minutes[8];
    std::snprintf(minutes, sizeof minutes, "%02d", t.minute % 60);
    return finnishDate(t.date) + " klo " + std::to_string(t.hour) + "." + minutes;
}

std::string historyDisplayLabel(const CHistoryEntry& e)
{
    const std::string label = cp1252ToUtf8(e.label);
    // The folder's name holds the time whatever language or form the label was written in.
    if (const auto t = timeOfBackupFolder(e.path)) {
        const std::string mark = cp1252ToUtf8(kAsOnDiskMark);
        const bool asOnDisk = label.size() >= mark.size() && label.compare(label.size() - mark.size(), mark.size(), mark) == 0;
        return finnishDateTime(*t) + (asOnDisk ? mark : std::string());
    }
    if (const auto d = dateOfArchiveLabel(label))
        return formatText(txt::kArchiveLabel, {finnishDate(*d)});
    return label;
}

CBackupDialogModel::CBackupDialogModel(CKelvoDoc& doc, Mode mode) : doc_(doc), mode_(mode)
{
    destination_ = backupStartFolder(doc);
    browsed_ = destination_;
    // What killed backups left there goes now, unless a backup running elsewhere still holds it.
    removeUnfinishedBackups(destination_);
    if (mode_ == Mode::Restore) {
        CBackupHistory h;
        h.load(findInFolder(doc.folder().root(), kBackupHistoryFile));
        for (int i : h.validEntries())
            history_.push_back(h.entries()[static_cast<size_t>(i)]);
        undoAvailable_ = kelvo::undoAvailable(doc.folder().root());
        source_ = history_.empty() ? Source::Browse : Source::History;
        if (isBackupFolder(browsed_))
            browsed_ = browsed_.parent_path();
        browseList_ = backupSubfolders(browsed_);
    }
}

std::string CBackupDialogModel::title() const
{
    return std::string(mode_ == Mode::Backup ? txt::kBackupTitle : txt::kRestoreTitle);
}

std::string CBackupDialogModel::statusText() const
{
    if (!status_.empty() || mode_ == Mode::Backup)
        return status_;
    if (source_ == Source::Undo)
        return std::string(txt::kUndoPrompt) + " : " + undoTimeText();
    const std::string src = sourceFolder().string();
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
    if (isBackupFolder(p)) {
        destination_ = p.parent_path();
        return formatText(txt::kNotHere, {p.string()});
    }
    destination_ = p;
    status_.clear();
    return {};
}

std::vector<std::string> CBackupDialogModel::historyLabels() const
{
    std::vector<std::string> out;
    for (const auto& e : history_)
        out.push_back(historyDisplayLabel(e));
    return out;
}

void CBackupDialogModel::setSource(Source s)
{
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
    if (on)
        historySelection_ = 0;
    status_.clear();
}

void CBackupDialogModel::selectHistory(int row)
{
    if (row < 0 || row >= static_cast<int>(history_.size()))
        return;
    historySelection_ = row;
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
    if (isBackupFolder(p)) {
        browseList_ = {p};
        browseSelection_ = 0;
    } else {
        browseList_ = backupSubfolders(p);
        if (!browseList_.empty())
            browseSelection_ = 0;
    }
    status_.clear();
}

void CBackupDialogModel::selectBrowse(int row)
{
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
        return history_[static_cast<size_t>(useLatest_ ? 0 : historySelection_)].path;
    case Source::Browse:
        return browseSelection_ >= 0 && browseSelection_ < static_cast<int>(browseList_.size())
                   ? browseList_[static_cast<size_t>(browseSelection_)]
                   : fs::path();
    case Source::Undo: return undoFolder(doc_.folder().root());
    }
    return {};
}

std::string CBackupDialogModel::undoTimeText() const
{
    return fileTime(findInFolder(undoFolder(doc_.folder().root()), kBackupFiles[0]));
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
    return formatText(txt::kRestoreQuestion, {sourceTimeText(), sourceFolder().string()});
}

CDateTime CBackupDialogModel::now() const { return localNow(doc_.today()); }

std::string CBackupDialogModel::progressText(const std::string& file) const
{
    return formatText(mode_ == Mode::Backup ? txt::kCopyingFile : txt::kRestoringFile, {file});
}

CBackupDialogModel::OkResult CBackupDialogModel::ok(CPrompter& prompter, const CDateTime& now, const CProgress& progress)
{
    outcome_.clear();
    if (mode_ == Mode::Backup) {
        if (done_)
            return OkResult::Close;
        const CBackupResult res = makeBackup(doc_, destination_, now, progress);
        if (!res.ok) {
            status_ = std::string(txt::kBackupRetry);
            // The folder-exists case is told by the status line alone; every other failure by name.
            if (res.message != txt::kBackupRetry)
                prompter.message(res.message, CPrompter::Icon::Error);
            return OkResult::Stay;
        }
        if (!res.message.empty())
            prompter.message(res.message, CPrompter::Icon::Warning);
        status_ = std::string(txt::kBackupDone);
        outcome_ = std::string(txt::kBackupDone) + " " + res.folder.string();
        done_ = true;
        return OkResult::Stay;
    }

    const fs::path src = sourceFolder();
    if (src.string().size() < 5)
        return OkResult::Stay;
    // The current data goes aside into the undo folder: asked first, No by default.
    if (prompter.ask(restoreQuestion(), CPrompter::Buttons::YesNo, CPrompter::Answer::No) != CPrompter::Answer::Yes)
        return OkResult::Stay;
    const CRestoreResult res = restoreDataSet(doc_, src, prompter, progress);
    if (res.outcome == CRestoreResult::Outcome::Cancelled)
        return OkResult::Stay;
    if (!res.ok()) {
        prompter.message(res.message, CPrompter::Icon::Error);
        return OkResult::Stay;
    }
    if (!res.message.empty())
        prompter.message(res.message, CPrompter::Icon::Warning);
    outcome_ = source_ == Source::Undo ? std::string(txt::kUndoDone) : formatText(txt::kRestoreDone, {src.string()});
    return OkResult::Close;
}

} // namespace kelvo
