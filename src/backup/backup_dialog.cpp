#include "backup/backup_dialog.hpp"

#include "backup/backup_strings.hpp"
#include "base/codec.hpp"
#include "base/format.hpp"
#include "store/kelvo_doc.hpp"

namespace fs = std::filesystem;

namespace kelvo {

CBackupDialogModel::CBackupDialogModel(CKelvoDoc& doc, Mode mode) : doc_(doc), mode_(mode)
{
    destination_ = backupStartFolder(doc);
    browsed_ = destination_;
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
        return undoStatusText(doc_.folder().root());
    const std::string src = sourceFolder().string();
    return src.size() >= 5 ? formatText(txt::kRestoreOkPrompt, {src}) : std::string();
}

std::string CBackupDialogModel::cancelText() const
{
    return std::string(done_ ? txt::kCloseButton : txt::kCancelButton);
}

std::string CBackupDialogModel::requiredSpaceText() const
{
    return std::string(txt::kRequiredSpace) + ": " + std::to_string(requiredBackupSpace(doc_.folder().root())) + " bytes";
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
        out.push_back(cp1252ToUtf8(e.label));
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
    const CRestoreResult res = restoreDataSet(doc_, src, prompter, progress);
    if (res.outcome == CRestoreResult::Outcome::Cancelled)
        return OkResult::Stay;
    if (!res.ok()) {
        prompter.message(res.message, CPrompter::Icon::Error);
        return OkResult::Stay;
    }
    if (!res.message.empty())
        prompter.message(res.message, CPrompter::Icon::Warning);
    outcome_ = formatText(txt::kRestoreDone, {src.string()});
    return OkResult::Close;
}

} // namespace kelvo
