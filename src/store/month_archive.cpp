/*
 * Copies the data set into the archive folder of the month before the one being initialised,
 * unless that archive is already current. archiveBeforeInitialising builds the copy and its
 * manifest in a hidden work folder, and writes an updated backup history there too. It makes the
 * whole work tree durable, then hands one list of renames to commitMoves, so the old archive and
 * history are swapped for the new ones together. Problems are gathered as text lines and told once
 * through the prompter at the end.
 */
#include "store/month_archive.hpp"

#include "store/backup_history.hpp"
#include "store/manifest.hpp"
#include "store/move_journal.hpp"
#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/store_strings.hpp"

#include <chrono>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvo {

fs::path archiveFolder(const fs::path& dataFolder, int monthNumber)
{
    return findInFolder(findInFolder(dataFolder, kArchiveRoot), archiveFolderName(monthNumber));
}

bool archiveIsCurrent(const fs::path& folder, CMonth initialised)
{
    std::error_code ec;
    const fs::path main = findInFolder(folder, kArchiveFiles[0]);
    const auto size = fs::file_size(main, ec);
    if (ec || size <= kArchiveMinMainSize)
        return false;
    const auto written = fs::last_write_time(main, ec);
    if (ec)
        return false;
    // The file time is turned into local calendar time, so the test below compares the local month
    // in which the main file was last written.
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return false;
    const int year = local.tm_year + 1900;
    const int month = local.tm_mon; // index
    // Example: when initialising March 2024 (index 2), a main file written on 28 February 2024
    // gives month 1, which is not current, while one written on 1 March 2024 or later is current.
    return year > initialised.year() || (year == initialised.year() && month >= initialised.index());
}

std::string archiveHistoryLabel(CDate today)
{
    // A month outside 1-12 falls back to the first name rather than indexing past the table.
    const int m = today.month >= 1 && today.month <= 12 ? today.month - 1 : 0;
    const std::string name = utf8ToCp1252(txt::kMonthNames[static_cast<size_t>(m)]).text;
    return name + " " + std::to_string(today.day) + " " + std::to_string(today.year) + " (Roll)";
}

CArchiveResult archiveBeforeInitialising(const fs::path& dataFolder, CMonth initialised, CDate today,
                                         CPrompter& prompter)
{
    CArchiveResult res;
    // Initialising January (index 0) writes Kv9_12, and initialising March (index 2) writes Kv9_2.
    const int n = archiveMonthNumberFor(initialised.index());
    res.folder = archiveFolder(dataFolder, n);
    // Returned with outcome Current and the folder as found; nothing is written.
    if (archiveIsCurrent(res.folder, initialised))
        return res;

    res.outcome = CArchiveResult::Outcome::Written;
    // Built whole in a work folder, then moved into place together with its history entry in one
    // commit: a crash leaves the old archive or the new one with its entry, never a half-copied
    // archive that a retry would take for current.
    const fs::path roll = findInFolder(dataFolder, kArchiveRoot);
    const std::string rollName = roll.filename().string();
    // The target is rebuilt under Roll as found, keeping the name findInFolder found for Kv9_n, so
    // the reported folder is the one the renames write.
    const fs::path target = roll / res.folder.filename();
    res.folder = target;
    const std::string workName = ".archive.kelvo-new";
    // The moves are given relative to dataFolder, so the work folder lies directly inside it.
    const fs::path work = dataFolder / workName;
    const fs::path built = work / archiveFolderName(n);
    int e = 0;
    std::vector<CManifestEntry> manifest;
    std::string historyError;
    std::vector<CMove> moves;
    const PathKind rollKind = pathKind(roll);
    const PathKind targetKind = pathKind(target);
    if ((rollKind != PathKind::Missing && rollKind != PathKind::Directory)
        || (targetKind != PathKind::Missing && targetKind != PathKind::Directory)) {
        // Nothing is written through a link: the archive would land outside the data folder.
        const fs::path& odd = rollKind != PathKind::Missing && rollKind != PathKind::Directory ? roll : target;
        res.problems.push_back(odd.string() + ": " + pathKindText(pathKind(odd)));
    } else if (!removeTree(work, &e) || !makePrivateFolders(built, &e) || !makePrivateFolders(roll, &e)) {
        res.problems.push_back("Kansiota ei voitu luoda: " + fileErrorText(e, work));
    } else {
        for (const char* name : kArchiveFiles) {
            std::string why;
            // No entry with an empty reason means the file was not there: it is left out of the
            // manifest and is not a problem.
            if (auto entry = copyIntoSet(findInFolder(dataFolder, name), built / name, name, &why))
                manifest.push_back(*entry);
            else if (!why.empty())
                res.problems.push_back(std::string(name) + ": " + why);
        }
        std::string why;
        // The manifest is written only when every copy succeeded.
        if (res.problems.empty() && !writeManifest(built, manifest, &why))
            res.problems.push_back(why);
    }
    if (res.problems.empty()) {
        // An archive already at the target is first moved aside into the work folder, so the new
        // one can take its name; it then goes away with the work folder.
        if (pathKind(target) != PathKind::Missing)
            moves.push_back({rollName + "/" + target.filename().string(), workName + "/old"});
        moves.push_back({workName + "/" + archiveFolderName(n), rollName + "/" + target.filename().string()});
        // A history failure adds no problem: the archive is still committed, historyRecorded stays
        // false, and the user gets a warning instead.
        if (auto history = historyWithEntry(dataFolder, {archiveHistoryLabel(today), target.string()}, &historyError)) {
            // Written unsynced because syncTree below makes the whole work tree durable before the
            // commit.
            if (writeFileUnsynced(work / kBackupHistoryFile, history->data(), history->size(), &e)) {
                const fs::path current = findInFolder(dataFolder, kBackupHistoryFile);
                if (pathKind(current) != PathKind::Missing)
                    moves.push_back({current.filename().string(), workName + "/buhist.old"});
                moves.push_back({workName + "/" + kBackupHistoryFile, kBackupHistoryFile});
                res.historyRecorded = true;
            } else {
                historyError = fileErrorText(e, work / kBackupHistoryFile);
            }
        }
        CCommitError err;
        fs::path unsynced;
        // Contents must be durable before commitMoves journals the renames that expose them.
        if (!syncTree(work, &e, &unsynced)) {
            res.problems.push_back(fileErrorText(e, unsynced));
        } else if (!commitMoves(dataFolder, MoveKind::Archive, moves, workName, &err)) {
            res.problems.push_back(fileErrorText(err.error, err.path));
            // A journal still present means commitMoves got past its commit point. Recovery then
            // either completes the renames, which drops the problem, or rolls them back, which
            // keeps it.
            if (pathKind(dataFolder / kMoveJournalFile) != PathKind::Missing) {
                // Past the commit point: finish it now, or the next opening does.
                const CMoveRecovery again = recoverMoves(dataFolder);
                if (again.ok && !again.rolledBack)
                    res.problems.pop_back();
            }
        }
    }
    if (!res.problems.empty()) {
        // While a journal remains, recovery still needs the work folder it names, so the folder is
        // kept.
        if (pathKind(dataFolder / kMoveJournalFile) == PathKind::Missing)
            removeTree(work); // the archive as it was stays in place
        res.outcome = CArchiveResult::Outcome::Failed;
        // A failed commit means the history entry did not land either.
        res.historyRecorded = false;
    }

    const std::string folderText = res.folder.string();
    if (!res.problems.empty()) {
        std::string lines;
        for (const auto& p : res.problems)
            lines += (lines.empty() ? "" : "\n") + p;
        prompter.message(formatText(txt::kArchiveFailed, {folderText, lines}), CPrompter::Icon::Error);
    } else if (!res.historyRecorded) {
        prompter.message(formatText(txt::kArchiveHistoryFailed, {folderText, historyError}), CPrompter::Icon::Warning);
    }
    return res;
}

} // namespace kelvo
