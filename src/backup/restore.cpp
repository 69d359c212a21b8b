#include "backup/restore.hpp"

#include "backup/backup_strings.hpp"
#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_archive.hpp"
#include "store/settings.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

constexpr const char* kStagedNew = "new";
constexpr const char* kStagedOld = "old";
// Written once every rename of a swap has been made: the staging folder is then only rubbish.
constexpr const char* kSwapDone = "swap-done";

std::string snapshotRel(int m) { return std::string(kArchiveRoot) + "/Kv9_" + std::to_string(m); }

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Deletes the clearing set from a folder (the old-version files too when it is not the data
// folder).
void clearFolder(const fs::path& folder, bool alsoOldVersion)
{
    for (const char* name : kBackupFiles)
        removeFile(findInFolder(folder, name));
    if (alsoOldVersion)
        for (const char* name : kOldVersionFiles)
            removeFile(findInFolder(folder, name));
}

struct CCopyFailure {
    std::string file;
    std::string why;
};

// Copies the twelve files (those that exist) and the given snapshot months of `from` into
// `to`, each read back. The first failure is returned.
std::optional<CCopyFailure> copyDataSet(const fs::path& from, const fs::path& to, const std::vector<int>& months,
                                        const CProgress& progress, std::vector<std::string>* copied)
{
    auto copyFiles = [&](const fs::path& src, const fs::path& dst, const std::string& prefix) -> std::optional<CCopyFailure> {
        std::string why;
        if (!makeOwnerFolder(dst, &why))
            return CCopyFailure{prefix.empty() ? dst.filename().string() : prefix, why};
        for (const char* name : kBackupFiles) {
            const fs::path file = findInFolder(src, name);
            if (!fileExists(file))
                continue;
            const std::string rel = prefix + name;
            if (progress)
                progress(rel);
            if (!copyFileVerified(file, dst / name, &why))
                return CCopyFailure{rel, why};
            if (copied)
                copied->push_back(rel);
        }
        return std::nullopt;
    };
    if (auto f = copyFiles(from, to, ""))
        return f;
    for (int m : months)
        if (auto f = copyFiles(archiveFolder(from, m), to / kArchiveRoot / ("Kv9_" + std::to_string(m)),
                               snapshotRel(m) + "/"))
            return f;
    return std::nullopt;
}

// The swap as a list of renames that can be undone in reverse order.
class CSwap {
public:
    bool move(const fs::path& from, const fs::path& to, std::string* why)
    {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            *why = ec.message();
            return false;
        }
        done_.emplace_back(from, to);
        return true;
    }
    void rollBack()
    {
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            std::error_code ec;
            fs::rename(it->second, it->first, ec);
        }
        done_.clear();
    }

private:
    std::vector<std::pair<fs::path, fs::path>> done_;
};

std::string fileTimeText(const fs::path& file)
{
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    if (ec)
        return {};
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M", &local);
    return buf;
}

} // namespace

fs::path undoFolder(const fs::path& dataFolder) { return findInFolder(dataFolder, kUndoFolder); }

fs::path undoTempFolder(const fs::path& dataFolder)
{
    return findInFolder(dataFolder, std::string(kUndoFolder) + kUndoTempSuffix);
}

bool undoAvailable(const fs::path& dataFolder)
{
    std::error_code ec;
    const auto size = fs::file_size(findInFolder(undoFolder(dataFolder), kBackupFiles[0]), ec);
    return !ec && size > kBackupMinMainSize;
}

std::string undoStatusText(const fs::path& dataFolder)
{
    return std::string(txt::kUndoPrompt) + " : " + fileTimeText(findInFolder(undoFolder(dataFolder), kBackupFiles[0]));
}

std::vector<fs::path> backupSubfolders(const fs::path& folder)
{
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_directory(e2) || it->path().filename().string().rfind("Kv9", 0) != 0)
            continue;
        found.emplace_back(fs::last_write_time(it->path(), e2), it->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    std::vector<fs::path> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

bool recoverInterruptedRestore(const fs::path& dataFolder)
{
    const fs::path staging = dataFolder / kStagingFolder;
    std::error_code ec;
    if (!fs::is_directory(staging, ec))
        return false;
    if (!fileExists(staging / kSwapDone)) {
        // The swap was cut off: put every file moved aside back in place.
        const fs::path old = staging / kStagedOld;
        for (const char* name : kBackupFiles) {
            const fs::path moved = old / name;
            if (fileExists(moved)) {
                removeFile(findInFolder(dataFolder, name));
                fs::rename(moved, dataFolder / name, ec);
            }
        }
        for (int m = 1; m <= 12; ++m) {
            const fs::path moved = old / kArchiveRoot / ("Kv9_" + std::to_string(m));
            if (fs::is_directory(moved, ec)) {
                fs::remove_all(archiveFolder(dataFolder, m), ec);
                makePrivateFolders(dataFolder / kArchiveRoot);
                fs::rename(moved, dataFolder / kArchiveRoot / ("Kv9_" + std::to_string(m)), ec);
            }
        }
    }
    fs::remove_all(staging, ec);
    return true;
}

CRestoreResult restoreDataSet(CKelvoDoc& doc, const fs::path& source, CPrompter& prompter, const CProgress& progress)
{
    CRestoreResult res;
    res.source = source;
    const fs::path data = doc.folder().root();
    auto fail = [&](std::string message, std::string file = {}) {
        res.outcome = CRestoreResult::Outcome::Failed;
        res.message = std::move(message);
        res.failedFile = std::move(file);
        return res;
    };
    if (doc.previousMonthView())
        return fail("Palautus ei ole käytettävissä aiemman kuukauden näkymässä.");
    if (sameFolder(source, data))
        return fail(std::string(txt::kSourceIsDataFolder));

    // The source's header record decides whether its password is asked.
    const fs::path sourceMain = findInFolder(source, kBackupFiles[0]);
    auto head = readFile(sourceMain, kRecordSize);
    if (!head || head->data.size() < static_cast<size_t>(kRecordSize))
        return fail(formatText(txt::kSourceUnreadable, {sourceMain.string()}), kBackupFiles[0]);
    CRecord header;
    std::memcpy(header.data(), head->data.data(), kRecordSize);
    if (header.text(field::lname) != "A")
        shiftText(header, -1);
    const std::string password = header.text(field::fname);
    if (password != " " && !prompter.askPassword(txt::kAskPassword, cp1252ToUtf8(password))) {
        res.outcome = CRestoreResult::Outcome::Cancelled;
        return res;
    }

    // Unsaved changes would be lost without a trace: kept, they go into the undo folder.
    if (doc.modified()) {
        const auto a = prompter.ask(txt::kRestoreSaveQuestion, CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes);
        if (a == CPrompter::Answer::Cancel) {
            res.outcome = CRestoreResult::Outcome::Cancelled;
            return res;
        }
        if (a == CPrompter::Answer::Yes && !doc.saveAll())
            return fail(std::string(txt::kBackupSaveFailed));
    }

    recoverInterruptedRestore(data);
    res.undoing = sameFolder(source, undoFolder(data));
    const fs::path staging = data / kStagingFolder;
    const fs::path stagedNew = staging / kStagedNew;
    const fs::path stagedOld = staging / kStagedOld;
    std::error_code ec;
    auto dropStaging = [&] { fs::remove_all(staging, ec); };

    // 1. The source into the staging folder, every file read back.
    std::vector<int> sourceMonths;
    const auto months = snapshotMonths(doc);
    for (int m : months)
        if (fileExists(findInFolder(archiveFolder(source, m), kBackupFiles[0])))
            sourceMonths.push_back(m);
    const bool sourceHasRoll = fs::is_directory(findInFolder(source, kArchiveRoot), ec);
    std::string why;
    if (!makeOwnerFolder(stagedNew, &why))
        return fail(formatText(txt::kRestoreFailed, {staging.string(), why}), kStagingFolder);
    if (auto f = copyDataSet(source, stagedNew, sourceMonths, progress, &res.restored)) {
        dropStaging();
        res.restored.clear();
        return fail(formatText(txt::kRestoreFailed, {f->file, f->why}), f->file);
    }

    // 2. The current data into the undo folder (the undo-temporary one while undoing).
    const fs::path target = res.undoing ? data / (std::string(kUndoFolder) + kUndoTempSuffix) : data / kUndoFolder;
    if (!makeOwnerFolder(target, &why)) {
        dropStaging();
        res.restored.clear();
        return fail(formatText(txt::kUndoSaveFailed, {target.string(), why}), target.filename().string());
    }
    clearFolder(target, true);
    for (int m : months) {
        const fs::path snap = archiveFolder(target, m);
        clearFolder(snap, true);
        fs::remove(snap, ec);
    }
    std::vector<int> currentMonths;
    const auto& available = doc.availableArchives();
    for (size_t i = 0; i < months.size(); ++i)
        if (available[i])
            currentMonths.push_back(months[i]);
    if (auto f = copyDataSet(data, target, currentMonths, {}, nullptr)) {
        dropStaging();
        res.restored.clear();
        return fail(formatText(txt::kUndoSaveFailed, {f->file, f->why}), f->file);
    }

    // 3. The swap: each old file moved aside, the staged one moved in.
    CSwap swap;
    auto swapFailed = [&](const std::string& file) {
        swap.rollBack();
        dropStaging();
        res.restored.clear();
        return fail(formatText(txt::kRestoreFailed, {file, why}), file);
    };
    if (!makeOwnerFolder(stagedOld / kArchiveRoot, &why))
        return swapFailed(kStagingFolder);
    for (const char* name : kBackupFiles) {
        if (progress)
            progress(name);
        const fs::path current = findInFolder(data, name);
        if (fileExists(current) && !swap.move(current, stagedOld / name, &why))
            return swapFailed(name);
        if (fileExists(stagedNew / name) && !swap.move(stagedNew / name, data / name, &why))
            return swapFailed(name);
    }
    if (sourceHasRoll) {
        for (int m : months) {
            const std::string rel = snapshotRel(m);
            const fs::path current = archiveFolder(data, m);
            if (fs::is_directory(current, ec) && !swap.move(current, stagedOld / kArchiveRoot / current.filename(), &why))
                return swapFailed(rel);
            const fs::path staged = stagedNew / kArchiveRoot / ("Kv9_" + std::to_string(m));
            if (!fs::is_directory(staged, ec))
                continue;
            if (!makeOwnerFolder(data / kArchiveRoot, &why))
                return swapFailed(rel);
            if (!swap.move(staged, findInFolder(data, kArchiveRoot) / ("Kv9_" + std::to_string(m)), &why))
                return swapFailed(rel);
        }
    }
    writeFileAtomic(staging / kSwapDone, Bytes{});
    dropStaging();

    // 4. After an undo, the state before it becomes the one a further undo brings back.
    if (res.undoing) {
        fs::remove_all(undoFolder(data), ec);
        fs::rename(target, data / kUndoFolder, ec);
        if (ec)
            res.message = "Kumoamiskansiota ei voitu vaihtaa: " + ec.message();
    }

    // 5. The document from the restored folder, its settings file included. Closing first drops
    // whatever was waiting for the next Save all: it belongs to the data that was replaced.
    doc.close();
    CProfileFile profile;
    profile.loadFrom(findInFolder(data, kProfileFile));
    doc.profile() = profile;
    doc.settings().read(doc.profile());
    doc.reload();
    doc.findAvailableArchives();
    res.outcome = CRestoreResult::Outcome::Restored;
    return res;
}

} // namespace kelvo
