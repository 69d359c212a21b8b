#include "store/move_journal.hpp"

#include "store/manifest.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

constexpr std::string_view kMagic = "KELVO-MOVES 1";
constexpr const char* kJournalWork = ".kelvo-moves.tmp";

const char* kindWord(MoveKind k)
{
    switch (k) {
    case MoveKind::Restore: return "restore";
    case MoveKind::Undo: return "undo";
    case MoveKind::Archive: return "archive";
    }
    return "restore";
}

} // namespace

std::string moveJournalText(MoveKind kind, const std::vector<CMove>& moves, const std::string& work)
{
    std::string t = std::string(kMagic) + "\nKIND " + kindWord(kind) + "\nWORK " + work + "\n";
    for (const auto& m : moves)
        t += "M " + m.from + "\t" + m.to + "\n";
    t += "END " + std::to_string(moves.size()) + "\n";
    return t;
}

CMoveJournal parseMoveJournal(std::string_view text)
{
    CMoveJournal j;
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos)
            return j;
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    if (lines.size() < 4 || lines[0] != kMagic || lines[1].substr(0, 5) != "KIND " || lines[2].substr(0, 5) != "WORK ")
        return j;
    const std::string_view kind = lines[1].substr(5);
    if (kind == "restore")
        j.kind = MoveKind::Restore;
    else if (kind == "undo")
        j.kind = MoveKind::Undo;
    else if (kind == "archive")
        j.kind = MoveKind::Archive;
    else
        return j;
    j.work = std::string(lines[2].substr(5));
    if (!isSafeRelativePath(j.work))
        return j;
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        const std::string_view l = lines[i];
        const size_t tab = l.find('\t');
        if (l.substr(0, 2) != "M " || tab == std::string_view::npos)
            return j;
        CMove m{std::string(l.substr(2, tab - 2)), std::string(l.substr(tab + 1))};
        if (!isSafeRelativePath(m.from) || !isSafeRelativePath(m.to))
            return j;
        j.moves.push_back(std::move(m));
    }
    j.complete = lines.back() == "END " + std::to_string(j.moves.size());
    if (!j.complete)
        j.moves.clear();
    return j;
}

namespace {

CMoveJournal readJournal(const fs::path& folder)
{
    const CCheckedRead r = readRegularFile(folder / kMoveJournalFile, 1 << 20);
    if (r.status != CCheckedRead::Status::Ok)
        return {};
    return parseMoveJournal(std::string_view(reinterpret_cast<const char*>(r.data.data()), r.data.size()));
}

// Renames recorded as made: one byte a rename.
size_t movesDone(const fs::path& folder, size_t total)
{
    uint64_t size = 0;
    if (pathKind(folder / kMoveProgressFile, &size) != PathKind::Regular)
        return 0;
    return static_cast<size_t>(std::min<uint64_t>(size, total));
}

bool failWith(CCommitError* err, const fs::path& p, int e)
{
    if (err)
        *err = {p, e};
    return false;
}

// Whether two relative paths are the same or one lies inside the other.
bool overlaps(const std::string& a, const std::string& b)
{
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    return longer.compare(0, shorter.size(), shorter) == 0
           && (longer.size() == shorter.size() || longer[shorter.size()] == '/');
}

// Whether two folders hold the same names with the same sizes, all the way down.
bool sameTree(const fs::path& a, const fs::path& b)
{
    auto list = [](const fs::path& root) {
        std::vector<std::pair<std::string, uint64_t>> out;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            uint64_t size = 0;
            const PathKind k = pathKind(it->path(), &size);
            out.emplace_back(it->path().lexically_relative(root).generic_string(), k == PathKind::Regular ? size : ~0ull);
        }
        std::sort(out.begin(), out.end());
        return ec ? std::vector<std::pair<std::string, uint64_t>>{{"?", 0}} : out;
    };
    return list(a) == list(b);
}

std::string folderOf(const std::string& rel)
{
    const size_t slash = rel.rfind('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

// The end of the run of moves from `first` in which no path meets another of the run: within it
// the order of the renames does not matter, and a rename whose source is gone was made. No folder
// of a run is both a source and a destination, so that every destination folder can be made
// durable before any source folder: a power cut between the two then leaves a file under both
// names, never under neither.
size_t runEnd(const std::vector<CMove>& moves, size_t first)
{
    std::vector<const std::string*> seen;
    std::vector<std::string> sources, destinations;
    size_t end = first;
    for (; end < moves.size(); ++end) {
        const CMove& m = moves[end];
        if (overlaps(m.from, m.to))
            break;
        for (const std::string* p : seen)
            if (overlaps(*p, m.from) || overlaps(*p, m.to))
                return std::max(end, first + 1);
        const std::string from = folderOf(m.from), to = folderOf(m.to);
        if (end > first
            && (from == to || std::find(destinations.begin(), destinations.end(), from) != destinations.end()
                || std::find(sources.begin(), sources.end(), to) != sources.end()))
            break;
        seen.push_back(&m.from);
        seen.push_back(&m.to);
        sources.push_back(from);
        destinations.push_back(to);
    }
    return std::max(end, first + 1);
}

// Makes the renames from the first one without a mark, a run at a time: the run's renames, then
// its folders made durable, then its marks. Cut short inside a run, the run is made again from its
// start, which finds its finished renames by their missing sources.
bool apply(const fs::path& folder, const std::vector<CMove>& moves, CCommitError* err, bool again = false)
{
    int e = 0;
    fs::path failed;
    for (size_t i = movesDone(folder, moves.size()); i < moves.size();) {
        const size_t end = runEnd(moves, i);
        // Folders the run moves into are made first, and their names made durable: a rename
        // into a folder whose own name a power cut can take would lose what was moved.
        CDurableSet created;
        for (size_t k = i; k < end; ++k) {
            const fs::path from = folder / moves[k].from;
            if (pathKind(from) == PathKind::Missing)
                continue;
            std::vector<fs::path> missing;
            for (fs::path p = (folder / moves[k].to).parent_path(); pathKind(p) == PathKind::Missing && p != folder;
                 p = p.parent_path())
                missing.push_back(p);
            if (missing.empty())
                continue;
            if (!makePrivateFolders(missing.front(), &e))
                return failWith(err, missing.front(), e);
            for (const fs::path& p : missing) {
                created.addFolder(p);
                created.addFolder(p.parent_path());
            }
        }
        if (!created.finish(&e, &failed))
            return failWith(err, failed, e);
        CDurableSet arrived, left;
        for (size_t k = i; k < end; ++k) {
            const fs::path from = folder / moves[k].from;
            const fs::path to = folder / moves[k].to;
            if (pathKind(from) == PathKind::Missing)
                continue;
            if (again && pathKind(from) == PathKind::Directory && pathKind(to) == PathKind::Directory
                && sameTree(from, to)) {
                // Made before a power cut that kept the folder's new name (made durable first)
                // but not the removal of its old one: what is left there is a stale copy, and a
                // rename cannot go over a folder that is not empty.
                if (!removeTree(from, &e))
                    return failWith(err, from, e);
                left.addFolder(from.parent_path());
                continue;
            }
            if (!renamePath(from, to, &e))
                return failWith(err, to, e);
            arrived.addFolder(to.parent_path());
            left.addFolder(from.parent_path());
        }
        // Where the files went first, then where they came from.
        if (!arrived.finish(&e, &failed) || !left.finish(&e, &failed))
            return failWith(err, failed, e);
        const std::string marks(end - i, '1');
        if (!appendFileDurable(folder / kMoveProgressFile, marks.data(), marks.size(), &e))
            return failWith(err, folder / kMoveProgressFile, e);
        i = end;
    }
    return true;
}

bool finish(const fs::path& folder, const std::string& work, CCommitError* err)
{
    int e = 0;
    if (!removePath(folder / kMoveJournalFile, &e) || !syncFolder(folder, &e))
        return failWith(err, folder / kMoveJournalFile, e);
    // What is left is rubbish: the opening's clean-up removes it if this is cut short.
    removePath(folder / kMoveProgressFile);
    if (!work.empty())
        removeTree(folder / work);
    syncFolder(folder);
    return true;
}

// Undoes the renames that were made, the last first: a rename whose destination holds something
// and whose source is free was made. Made durable before the journal goes.
bool rollBack(const fs::path& folder, const std::vector<CMove>& moves, CCommitError* err)
{
    int e = 0;
    fs::path failed;
    for (size_t k = moves.size(); k-- > 0;) {
        const fs::path from = folder / moves[k].from;
        const fs::path to = folder / moves[k].to;
        if (pathKind(to) == PathKind::Missing || pathKind(from) != PathKind::Missing)
            continue;
        if (!makePrivateFolders(from.parent_path(), &e))
            return failWith(err, from.parent_path(), e);
        CDurableSet parents;
        parents.addFolder(from.parent_path().parent_path());
        if (!parents.finish(&e, &failed))
            return failWith(err, failed, e);
        if (!renamePath(to, from, &e))
            return failWith(err, from, e);
        // One rename at a time, where it went first: a roll-back is rare and never loses a file.
        CDurableSet arrived, left;
        arrived.addFolder(from.parent_path());
        left.addFolder(to.parent_path());
        if (!arrived.finish(&e, &failed) || !left.finish(&e, &failed))
            return failWith(err, failed, e);
    }
    return true;
}

// "<errno> <path>": what stopped the commit, for the message of the opening that rolls it back.
std::string stopText(const CCommitError& error) { return std::to_string(error.error) + " " + error.path.string(); }

CCommitError parseStop(const fs::path& folder)
{
    const CCheckedRead r = readRegularFile(folder / kMoveRollBackFile, 1 << 16);
    if (r.status != CCheckedRead::Status::Ok)
        return {};
    const std::string t(r.data.begin(), r.data.end());
    const size_t sp = t.find(' ');
    CCommitError e;
    if (sp == std::string::npos)
        return e;
    e.error = std::atoi(t.substr(0, sp).c_str());
    e.path = t.substr(sp + 1);
    return e;
}

// A commit that cannot be finished goes back: the folder holds the old data again, and the
// marker (written first) makes an opening cut off in the middle go on backwards too.
bool rollBackCommit(const fs::path& folder, const CMoveJournal& j, const CCommitError& stop, CCommitError* err)
{
    int e = 0;
    if (pathKind(folder / kMoveRollBackFile) == PathKind::Missing) {
        const std::string text = stopText(stop);
        if (!writeFileDurable(folder / kMoveRollBackFile, text.data(), text.size(), &e) || !syncFolder(folder, &e))
            return failWith(err, folder / kMoveRollBackFile, e);
    }
    if (!rollBack(folder, j.moves, err))
        return false;
    if (!removePath(folder / kMoveJournalFile, &e) || !syncFolder(folder, &e))
        return failWith(err, folder / kMoveJournalFile, e);
    removePath(folder / kMoveProgressFile);
    removePath(folder / kMoveRollBackFile);
    if (!j.work.empty())
        removeTree(folder / j.work);
    syncFolder(folder);
    return true;
}

} // namespace

bool commitMoves(const fs::path& folder, MoveKind kind, const std::vector<CMove>& moves, const std::string& work,
                 CCommitError* err, bool* committed)
{
    int e = 0;
    if (committed)
        *committed = false;
    for (const auto& m : moves)
        if (!isSafeRelativePath(m.from) || !isSafeRelativePath(m.to))
            return failWith(err, folder / m.from, EINVAL);
    if (!work.empty() && !isSafeRelativePath(work))
        return failWith(err, folder / work, EINVAL);
    // Readers (kelvo-cli info and dump) wait for the renames: they see the old or the new set.
    const CCommitGuard guard(folder, CCommitGuard::Mode::Write);
    // The progress file exists, empty, before the commit point and its name is made durable with
    // the journal's: a mark whose file a power cut could take would let recovery make a finished
    // run again over what later runs moved into place.
    if (!writeFileDurable(folder / kMoveProgressFile, "", 0, &e)) {
        removePath(folder / kMoveProgressFile);
        return failWith(err, folder / kMoveProgressFile, e);
    }
    const std::string text = moveJournalText(kind, moves, work);
    if (!writeFileDurable(folder / kJournalWork, text.data(), text.size(), &e)) {
        removePath(folder / kJournalWork);
        removePath(folder / kMoveProgressFile);
        return failWith(err, folder / kMoveJournalFile, e);
    }
    if (!renamePath(folder / kJournalWork, folder / kMoveJournalFile, &e)) {
        removePath(folder / kJournalWork);
        removePath(folder / kMoveProgressFile);
        return failWith(err, folder / kMoveJournalFile, e);
    }
    if (!syncFolder(folder, &e)) {
        // Whether the journal is durable is for the next opening to see; nothing is lost.
        if (committed)
            *committed = true;
        return failWith(err, folder, e);
    }
    if (committed)
        *committed = true;
    if (!apply(folder, moves, err))
        return false;
    return finish(folder, work, err);
}

CMoveRecovery recoverMoves(const fs::path& folder, bool guardHeld)
{
    CMoveRecovery r;
    if (pathKind(folder / kMoveJournalFile) == PathKind::Missing) {
        removePath(folder / kJournalWork);
        return r;
    }
    r.found = true;
    std::optional<CCommitGuard> guard;
    if (!guardHeld)
        guard.emplace(folder, CCommitGuard::Mode::Write);
    const CMoveJournal j = readJournal(folder);
    r.kind = j.kind;
    if (!j.complete) {
        int e = 0;
        if (!removePath(folder / kMoveJournalFile, &e)) {
            r.ok = false;
            r.error = {folder / kMoveJournalFile, e};
            return r;
        }
        removePath(folder / kMoveProgressFile);
        if (!j.work.empty())
            removeTree(folder / j.work);
        syncFolder(folder);
        r.discarded = true;
        return r;
    }
    if (pathKind(folder / kMoveRollBackFile) == PathKind::Missing) {
        CCommitError stop;
        if (apply(folder, j.moves, &stop, true)) {
            if (!finish(folder, j.work, &r.error)) {
                r.ok = false;
                return r;
            }
            r.completed = true;
            return r;
        }
        r.stoppedBy = stop;
    } else {
        r.stoppedBy = parseStop(folder);
    }
    if (!rollBackCommit(folder, j, r.stoppedBy, &r.error)) {
        r.ok = false;
        return r;
    }
    r.rolledBack = true;
    return r;
}

std::map<std::string, std::optional<fs::path>> movedButUnfinished(const fs::path& folder)
{
    std::map<std::string, std::optional<fs::path>> out;
    if (pathKind(folder / kMoveJournalFile) == PathKind::Missing)
        return out;
    const CMoveJournal j = readJournal(folder);
    if (!j.complete || pathKind(folder / kMoveRollBackFile) != PathKind::Missing)
        return out;
    for (size_t i = movesDone(folder, j.moves.size()); i < j.moves.size(); ++i) {
        const CMove& m = j.moves[i];
        if (pathKind(folder / m.from) == PathKind::Missing)
            continue; // made already
        if (m.to.find('/') == std::string::npos)
            out[fileNameKey(m.to)] = folder / m.from;
        else if (m.from.find('/') == std::string::npos && !out.count(fileNameKey(m.from)))
            out[fileNameKey(m.from)] = std::nullopt;
    }
    return out;
}

} // namespace kelvo
