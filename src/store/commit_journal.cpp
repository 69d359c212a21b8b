/*
 * Carries out the folder's all-or-nothing commit and the recovery done when the folder is next
 * opened with write rights. commitFiles writes and syncs each new file beside its target, then
 * renames a fully written journal in, which is the commit point. apply then renames the new files
 * into place and does the removals, and finishJournal drops the journal. recoverFolder, under the
 * write guard, settles move commits, finishes or discards a save journal, settles earlier-version
 * restores and undos, and removes leftovers.
 */
#include "store/commit_journal.hpp"

#include "store/data_files.hpp"
#include "store/folder_lock.hpp"
#include "store/move_journal.hpp"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

constexpr const char* kMagic = "KELVO-COMMIT 1";
constexpr const char* kJournalWork = ".kelvo-commit.tmp";

// A name must be one path component that fits on one journal line; a slash, newline or zero byte
// would break the folder/name join or the line format.
bool validName(const std::string& n)
{
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos
        && n.find('\0') == std::string::npos && n.find('\n') == std::string::npos;
}

// lstat does not follow symbolic links, so a link to a folder does not count as a folder here, and
// pathExists sees a dangling link as existing.
bool isDirectory(const fs::path& p)
{
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const fs::path& p)
{
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0;
}

fs::path newFile(const fs::path& folder, const std::string& name) { return folder / (name + kNewFileSuffix); }

struct CJournal {
    bool complete = false;
    std::vector<CStagedFile> entries; // data unset for both kinds; write = has_value() with empty bytes
};

std::string journalText(const std::vector<CStagedFile>& files)
{
    std::string t = std::string(kMagic) + "\n";
    for (const auto& f : files)
        t += (f.data ? "W " : "D ") + f.name + "\n";
    t += "END " + std::to_string(files.size()) + "\n";
    return t;
}

CJournal readJournal(const fs::path& folder)
{
    CJournal j;
    const CCheckedRead r = readFileChecked(folder / kJournalFile, 1 << 20);
    if (r.status != CCheckedRead::Status::Ok)
        return j;
    const std::string text(r.data.begin(), r.data.end());
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            return j; // an unfinished last line: the journal was never committed
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    if (lines.size() < 2 || lines.front() != kMagic)
        return j;
    // Every line between the magic line and the last one must be W or D, a space and a valid name;
    // a single bad line rejects the whole journal.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() < 3 || (l[0] != 'W' && l[0] != 'D') || l[1] != ' ' || !validName(l.substr(2)))
            return j;
        // Only the kind is recorded: a write gets empty bytes, since the new bytes themselves sit
        // in the .kelvo-new file.
        j.entries.push_back({l.substr(2), l[0] == 'W' ? std::optional<Bytes>(Bytes{}) : std::nullopt});
    }
    // The count in the END line must match the entries read, e.g. two entries need "END 2", so a
    // journal cut between lines is discarded.
    j.complete = lines.back() == "END " + std::to_string(j.entries.size());
    if (!j.complete)
        j.entries.clear();
    return j;
}

// Puts a committed journal's files in place; false with the failing path.
bool apply(const fs::path& folder, const std::vector<CStagedFile>& entries, CCommitError* err)
{
    int e = 0;
    // Can run again after a partial run: a write whose new file is already gone was renamed
    // earlier, and a removal of an absent file does nothing.
    for (const auto& f : entries) {
        const fs::path target = folder / f.name;
        if (f.data) {
            const fs::path src = newFile(folder, f.name);
            if (!pathExists(src))
                continue; // renamed before the interruption
            if (!renamePath(src, target, &e)) {
                if (err)
                    *err = {target, e};
                return false;
            }
        } else if (pathExists(target) && !isDirectory(target)) {
            if (!removePath(target, &e)) {
                if (err)
                    *err = {target, e};
                return false;
            }
        }
    }
    if (!syncFolder(folder, &e)) {
        if (err)
            *err = {folder, e};
        return false;
    }
    return true;
}

bool finishJournal(const fs::path& folder, CCommitError* err)
{
    int e = 0;
    // The journal goes only after apply succeeded; if removing it fails, the next recovery applies
    // the same journal again.
    if (!removePath(folder / kJournalFile, &e) || !syncFolder(folder, &e)) {
        if (err)
            *err = {folder / kJournalFile, e};
        return false;
    }
    return true;
}

// Used on failures before the commit point; removal errors are ignored and the old data set stays
// as it was.
void discardNewFiles(const fs::path& folder, const std::vector<CStagedFile>& files)
{
    for (const auto& f : files)
        if (f.data)
            removePath(newFile(folder, f.name));
    removePath(folder / kJournalWork);
}

bool isLeftoverFile(const std::string& name)
{
    // Matches names such as ".x.tmp42": a leading dot, any text, then ".tmp" and digits at the
    // end.
    static const std::regex atomicTemp(R"(^\..+\.tmp[0-9]+$)");
    if (name == kJournalWork)
        return true;
    if (name.size() > std::string(kNewFileSuffix).size()
        && name.compare(name.size() - std::string(kNewFileSuffix).size(), std::string::npos, kNewFileSuffix) == 0)
        return true;
    return std::regex_match(name, atomicTemp);
}

// Interrupted folder replacements (archive months): a work folder is thrown away; an old
// folder whose replacement never arrived is put back.
int cleanFolderReplacements(const fs::path& parent)
{
    int removed = 0;
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    for (const auto& p : entries) {
        const std::string n = p.filename().string();
        auto endsWith = [&](const std::string& suf) {
            return n.size() > suf.size() + 1 && n[0] == '.' && n.compare(n.size() - suf.size(), std::string::npos, suf) == 0;
        };
        if (!isDirectory(p))
            continue;
        if (endsWith(".kelvo-new")) {
            if (removeTree(p))
                ++removed;
        } else if (endsWith(".kelvo-old")) {
            // Strips the leading dot and the suffix: ".Kv9_3.kelvo-old" has 16 characters, and 16
            // - 1 - 10 = 5 characters taken from position 1 give "Kv9_3".
            const fs::path target = parent / n.substr(1, n.size() - 1 - std::string(".kelvo-old").size());
            if (!pathExists(target)) {
                if (renamePath(p, target))
                    ++removed;
            } else if (removeTree(p)) {
                ++removed;
            }
        }
    }
    if (removed > 0)
        syncFolder(parent);
    return removed;
}

} // namespace

CCommitGuard::CCommitGuard(const fs::path& folder, Mode mode, int waitSeconds)
{
    const fs::path lock = folder / kLockFile;
    // O_NOFOLLOW refuses a lock file that is a symbolic link; a missing lock file leaves fd_
    // negative and held_ false, so the guard does nothing.
    fd_ = ::open(lock.c_str(), (mode == Mode::Write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0)
        return;
    struct flock fl{};
    // Write takes an exclusive lock and Read a shared lock on byte 1, so readers exclude a writer
    // but not one another.
    fl.l_type = mode == Mode::Write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 1; // byte 0 is never locked; the whole-run lock is a flock() on the file
    fl.l_len = 1;
    if (mode == Mode::Write) {
        held_ = ::fcntl(fd_, F_OFD_SETLKW, &fl) == 0;
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    // A reader polls every 10 ms while the lock is busy; any other error or the deadline ends the
    // loop with held_ false, which held() reports.
    while (!(held_ = ::fcntl(fd_, F_OFD_SETLK, &fl) == 0) && (errno == EAGAIN || errno == EACCES)
           && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

CCommitGuard::~CCommitGuard()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the byte-range lock with it
}

bool commitFiles(const fs::path& folder, const std::vector<CStagedFile>& files, CCommitError* err)
{
    int e = 0;
    // Every failure before the commit point ends here: the error is recorded and the staged files
    // are discarded.
    auto failAt = [&](const fs::path& p) {
        if (err)
            *err = {p, e};
        discardNewFiles(folder, files);
        return false;
    };
    if (files.empty())
        return true;
    // The guard stays held until return, so apply and the journal's removal happen under it too.
    const CCommitGuard guard(folder, CCommitGuard::Mode::Write);
    // A folder standing in a file's place would stop the renames after the commit point.
    for (const auto& f : files) {
        // All names are checked before anything is written, so a bad name or a folder in a
        // target's place fails with no file created: EINVAL for the name, EISDIR for the folder.
        if (!validName(f.name) || isDirectory(folder / f.name)) {
            e = validName(f.name) ? EISDIR : EINVAL;
            return failAt(folder / f.name);
        }
    }
    for (const auto& f : files) {
        if (!f.data)
            continue;
        if (!writeFileDurable(newFile(folder, f.name), f.data->data(), f.data->size(), &e))
            return failAt(folder / f.name);
    }
    if (!syncFolder(folder, &e))
        return failAt(folder);
    const std::string journal = journalText(files);
    // Written under a work name and then renamed, so the journal appears under its real name only
    // once fully written.
    if (!writeFileDurable(folder / kJournalWork, journal.data(), journal.size(), &e))
        return failAt(folder / kJournalFile);
    if (!renamePath(folder / kJournalWork, folder / kJournalFile, &e))
        return failAt(folder / kJournalFile);
    if (!syncFolder(folder, &e)) {
        // The journal may or may not be durable; the next open decides. Nothing is lost.
        if (err)
            *err = {folder, e};
        return false;
    }
    // Committed: from here the new data set is the data set.
    if (!apply(folder, files, err))
        return false; // the journal stays; the next open finishes the commit
    return finishJournal(folder, err);
}

namespace {

// An earlier version restored through ".restore-staging": the source copied to new/, each current
// file moved to old/ before the staged one was moved in, and "swap-done" written after the last
// rename. Cut off before that, the files moved aside go back; either way the folder goes.
bool rollBackOldRestore(const fs::path& folder)
{
    const fs::path staging = folder / ".restore-staging";
    if (!isDirectory(staging))
        return false;
    // Without the swap-done marker the swap was cut off, so each file moved to old/ replaces the
    // current one; with the marker the new files stay and only the staging folder is removed.
    if (pathKind(staging / "swap-done") == PathKind::Missing) {
        const fs::path old = staging / "old";
        for (const char* name : kDataSetFiles) {
            const fs::path moved = old / name;
            if (pathKind(moved) != PathKind::Regular)
                continue;
            const fs::path current = findInFolder(folder, name);
            if (pathKind(current) == PathKind::Regular && !removePath(current))
                return false;
            if (!renamePath(moved, folder / name))
                return false;
        }
        const fs::path oldRoll = old / "Roll";
        for (int m = 1; m <= 12; ++m) {
            const fs::path moved = oldRoll / ("Kv9_" + std::to_string(m));
            if (!isDirectory(moved))
                continue;
            const fs::path roll = findInFolder(folder, "Roll");
            if (!makePrivateFolders(roll))
                return false;
            const fs::path current = findInFolder(roll, "Kv9_" + std::to_string(m));
            if (pathKind(current) != PathKind::Missing && !removeTree(current))
                return false;
            if (!renamePath(moved, roll / ("Kv9_" + std::to_string(m))))
                return false;
        }
        syncFolder(folder);
    }
    return removeTree(staging) && syncFolder(folder);
}

// An earlier version's undo kept the state before the undo in "unrestore_tmp" and swapped it into
// "unrestore" at the very end. When the data folder already holds what unrestore holds, the undo
// itself was done and only the swap is missing; otherwise the undo never happened.
bool settleOldUndo(const fs::path& folder)
{
    const fs::path tmp = findInFolder(folder, "unrestore_tmp");
    if (!isDirectory(tmp))
        return false;
    const fs::path undo = findInFolder(folder, "unrestore");
    const CCheckedRead now = readRegularFile(findInFolder(folder, "tdat9.bin"), 64ull << 20);
    const CCheckedRead kept = readRegularFile(findInFolder(undo, "tdat9.bin"), 64ull << 20);
    const CCheckedRead before = readRegularFile(findInFolder(tmp, "tdat9.bin"), 64ull << 20);
    // The undo counts as done only when all three tdat9.bin files read, the one before the undo
    // held more than 500 bytes, and the folder's current file equals the one in unrestore.
    const bool undone = now.status == CCheckedRead::Status::Ok && kept.status == CCheckedRead::Status::Ok
        && before.status == CCheckedRead::Status::Ok && before.fileSize > 500 && now.data == kept.data;
    if (undone) {
        const fs::path aside = folder / ".unrestore.kelvo-old";
        // The old unrestore is first moved to .unrestore.kelvo-old, after any earlier folder of
        // that name is cleared, so that tmp can take its name; the aside copy is deleted after the
        // sync, and a failure there is ignored.
        if (!removeTree(aside) || (isDirectory(undo) && !renamePath(undo, aside)) || !renamePath(tmp, folder / "unrestore"))
            return false;
        syncFolder(folder);
        removeTree(aside);
    } else if (!removeTree(tmp)) {
        return false;
    }
    return syncFolder(folder);
}

} // namespace

CRecovery recoverFolder(const fs::path& folder)
{
    CRecovery r;
    const CCommitGuard guard(folder, CCommitGuard::Mode::Write);
    // Move commits are settled first, and a failure there stops recovery before the save journal
    // is looked at.
    const CMoveRecovery moves = recoverMoves(folder, true);
    if (!moves.ok) {
        r.ok = false;
        r.error = moves.error;
        return r;
    }
    r.movesCompleted = moves.completed;
    r.movesDiscarded = moves.discarded;
    r.movesRolledBack = moves.rolledBack;
    r.movesStoppedBy = moves.stoppedBy;
    r.movesKind = static_cast<int>(moves.kind);
    // A journal that reads as committed is finished; any other journal, including an unreadable
    // one, is removed, which discards its commit, and its staged files go with the leftovers
    // below.
    if (pathKind(folder / kJournalFile) != PathKind::Missing) {
        CJournal j = readJournal(folder);
        if (j.complete) {
            if (!apply(folder, j.entries, &r.error) || !finishJournal(folder, &r.error)) {
                r.ok = false;
                return r;
            }
            r.completed = true;
        } else {
            int e = 0;
            if (!removePath(folder / kJournalFile, &e)) {
                r.ok = false;
                r.error = {folder / kJournalFile, e};
                return r;
            }
            r.discarded = true;
        }
    }
    r.oldRestoreRolledBack = rollBackOldRestore(folder);
    if (settleOldUndo(folder))
        ++r.leftoversRemoved;
    std::error_code ec;
    std::vector<fs::path> leftovers, workFolders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isDirectory(it->path())) {
            // Work folders of restores and of backups made into the data folder.
            if (name.size() > 11 && name[0] == '.' && name.compare(name.size() - 10, 10, ".kelvo-new") == 0)
                workFolders.push_back(it->path());
        } else if (isLeftoverFile(name) || name == kMoveProgressFile || name == kMoveRollBackFile) {
            leftovers.push_back(it->path());
        }
    }
    for (const auto& p : leftovers) {
        int e = 0;
        if (removePath(p, &e))
            ++r.leftoversRemoved;
    }
    for (const auto& p : workFolders)
        if (removeTree(p))
            ++r.leftoversRemoved;
    if (!leftovers.empty() || !workFolders.empty())
        syncFolder(folder);
    const fs::path roll = findInFolder(folder, "Roll");
    if (isDirectory(roll))
        r.leftoversRemoved += cleanFolderReplacements(roll);
    return r;
}

std::map<std::string, CStagedFile> committedButUnfinished(const fs::path& folder)
{
    std::map<std::string, CStagedFile> out;
    // Lets a reader without write rights see what a committed journal puts in place without
    // applying it.
    if (!pathExists(folder / kJournalFile))
        return out;
    const CJournal j = readJournal(folder);
    if (!j.complete)
        return out;
    for (const auto& f : j.entries) {
        if (!f.data) {
            out[fileNameKey(f.name)] = {f.name, std::nullopt};
            continue;
        }
        // A staged file that is gone or unreadable, such as one that apply already renamed, is
        // left out of the map.
        CCheckedRead r = readFileChecked(newFile(folder, f.name));
        if (r.status == CCheckedRead::Status::Ok)
            out[fileNameKey(f.name)] = {f.name, std::move(r.data)};
    }
    return out;
}

} // namespace kelvo
