#include "backup/restore.hpp"

#include "backup/backup_strings.hpp"
#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/commit_record.hpp"
#include "store/contacts.hpp"
#include "store/data_files.hpp"
#include "store/extension.hpp"
#include "store/groups.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_archive.hpp"
#include "store/move_journal.hpp"
#include "store/settings.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// The name of the data set's file that `name` is (any case), or nullptr.
const char* dataSetName(const std::string& name)
{
    for (const char* f : kBackupFiles)
        if (sameFileName(name, f))
            return f;
    return nullptr;
}

// A copy cut off by an earlier version: its single-file writes left ".NAME.tmpNNN" behind.
bool isCutCopy(const std::string& n)
{
    if (n.size() < 3 || n[0] != '.')
        return false;
    if (n.size() > 10 && n.compare(n.size() - 10, 10, ".kelvo-new") == 0)
        return true;
    const size_t t = n.rfind(".tmp");
    if (t == std::string::npos || t + 4 >= n.size())
        return false;
    return std::all_of(n.begin() + static_cast<std::ptrdiff_t>(t + 4), n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string fileProblem(const std::string& rel, const std::string& why) { return rel + ": " + why; }

// A folder of a backup made before manifests existed, or a month archive: every file the set
// has must be a regular file of a possible length, and no copy may have been cut off.
std::string legacyProblem(const fs::path& folder, const std::string& prefix, std::vector<CRestoreSource::File>& files)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (isCutCopy(n))
            return formatText(txt::kSourceCutCopy, {prefix + n});
    }
    if (ec)
        return fileErrorText(ec.value(), folder);
    for (const char* name : kBackupFiles) {
        const fs::path p = findInFolder(folder, name);
        uint64_t size = 0;
        const PathKind kind = pathKind(p, &size);
        if (kind == PathKind::Missing)
            continue;
        if (kind != PathKind::Regular)
            return fileProblem(prefix + name, pathKindText(kind));
        const std::string why = dataFileLengthProblem(name, size);
        if (!why.empty())
            return fileProblem(prefix + name, why);
        files.push_back({prefix + name, p, std::nullopt});
    }
    return {};
}

// The files a saved data set always has, and those its records refer to: a backup of an earlier
// version that lacks one was cut off while it was copied.
std::string missingFromLegacySet(const fs::path& source, const std::vector<CRestoreSource::File>& files,
                                 const Bytes& main)
{
    std::set<std::string> have;
    for (const auto& f : files)
        have.insert(f.rel);
    for (const char* always : {kProfileFile, kBlockFile})
        if (!have.count(always))
            return formatText(txt::kSourceLacksFile, {always, (source / always).string()});
    bool group = false, xten = false, emerg = false, specneed = false;
    for (size_t off = kRecordSize; off + kRecordSize <= main.size(); off += kRecordSize) {
        const uint8_t* r = main.data() + off;
        group = group || r[field::group] != 0;
        xten = xten || getU16(r + field::xten) != 0;
        emerg = emerg || getU16(r + field::emerg) != 0;
        specneed = specneed || getU16(r + field::specneed) != 0;
    }
    const std::pair<bool, const char*> refs[] = {
        {group, kGroupFile}, {xten, kExtensionFile}, {emerg, kEmergencyFile}, {specneed, kSpecialNeedsFile}};
    for (const auto& [used, name] : refs)
        if (used && !have.count(name))
            return formatText(txt::kSourceLacksReferred, {name});
    return {};
}

std::string manifestProblem(const fs::path& source, const std::array<int, 6>& months, CRestoreSource& out)
{
    const fs::path mf = source / kManifestFile;
    const CCheckedRead text = readRegularFile(mf, 1 << 20);
    if (text.status != CCheckedRead::Status::Ok)
        return fileProblem(kManifestFile, fileErrorReason(text.error));
    const auto entries = parseManifest(std::string_view(reinterpret_cast<const char*>(text.data.data()), text.data.size()));
    if (!entries)
        return formatText(txt::kSourceManifestBroken, {mf.string()});
    for (const auto& e : *entries) {
        // "NAME" or "Roll/Kv9_M/NAME" of the six snapshot months; anything else is not restored.
        std::string rel;
        fs::path path;
        const size_t slash = e.path.rfind('/');
        const char* name = dataSetName(e.path.substr(slash == std::string::npos ? 0 : slash + 1));
        if (!name)
            continue;
        if (slash == std::string::npos) {
            rel = name;
            path = findInFolder(source, name);
        } else {
            const std::string dir = e.path.substr(0, slash);
            bool found = false;
            for (int m : months) {
                if (sameFileName(dir, archiveSubfolder(m))) {
                    rel = archiveSubfolder(m) + "/" + name;
                    path = findInFolder(archiveFolder(source, m), name);
                    found = true;
                }
            }
            if (!found)
                continue;
        }
        uint64_t size = 0;
        const PathKind kind = pathKind(path, &size);
        if (kind == PathKind::Missing)
            return formatText(txt::kSourceListedMissing, {rel});
        if (kind != PathKind::Regular)
            return fileProblem(rel, pathKindText(kind));
        if (size != e.size)
            return fileProblem(rel, formatText("koko %1 tavua, luettelon mukaan %2", {std::to_string(size), std::to_string(e.size)}));
        if (size > kDataFileMaxBytes)
            return fileProblem(rel, dataFileLengthProblem(name, size));
        out.files.push_back({rel, path, e});
    }
    for (int m : months)
        for (const auto& f : out.files)
            if (f.rel == archiveSubfolder(m) + "/" + kBackupFiles[0] && std::find(out.months.begin(), out.months.end(), m) == out.months.end())
                out.months.push_back(m);
    return {};
}

std::string relativeTo(const fs::path& p, const fs::path& base) { return p.lexically_relative(base).generic_string(); }

// The undo manifest's line for a regular file moved into the undo set: fingerprinted when it can
// be read, else listed unread. Links and folders in a file's place are moved but not listed.
std::optional<CManifestEntry> undoEntry(const fs::path& file, const std::string& rel)
{
    uint64_t size = 0;
    if (pathKind(file, &size) != PathKind::Regular)
        return std::nullopt;
    const CCheckedRead r = readRegularFile(file, kDataFileMaxBytes);
    if (r.status == CCheckedRead::Status::Ok)
        return CManifestEntry{rel, r.fileSize, fingerprint(r.data)};
    CManifestEntry e{rel, size, 0};
    e.unread = true;
    return e;
}

// Whether the process may rename path out of its folder (and, for a folder, change its "..").
bool mayMove(const fs::path& path, int* error)
{
    if (::access(path.parent_path().c_str(), W_OK | X_OK) != 0) {
        *error = errno;
        return false;
    }
    if (pathKind(path) == PathKind::Directory && ::access(path.c_str(), W_OK) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

// What would stop the renames after the commit point, found before it: a source that may not be
// moved, or a destination folder that is a link or may not be written. "" when none.
std::string moveProblem(const fs::path& folder, const std::vector<CMove>& moves)
{
    int e = 0;
    // A rename through a linked folder (Roll or a month as a link) would move what lies outside.
    auto linkOnTheWay = [&](const std::string& rel) -> std::string {
        fs::path p = folder;
        const fs::path r(rel);
        for (auto it = r.begin(); it != r.end() && std::next(it) != r.end(); ++it) {
            p /= *it;
            if (pathKind(p) == PathKind::Link)
                return fileErrorText(ELOOP, p);
        }
        return {};
    };
    for (const CMove& m : moves) {
        for (const std::string* rel : {&m.from, &m.to})
            if (std::string why = linkOnTheWay(*rel); !why.empty())
                return why;
        const fs::path from = folder / m.from;
        if (pathKind(from) != PathKind::Missing && !mayMove(from, &e))
            return fileErrorText(e, from);
        // The nearest folder that exists on the destination's way must be a real, writable one.
        fs::path p = (folder / m.to).parent_path();
        while (pathKind(p) == PathKind::Missing && p != folder)
            p = p.parent_path();
        const PathKind k = pathKind(p);
        if (k == PathKind::Link)
            return fileErrorText(ELOOP, p);
        if (k != PathKind::Directory)
            return fileErrorText(ENOTDIR, p);
        if (::access(p.c_str(), W_OK | X_OK) != 0)
            return fileErrorText(errno, p);
    }
    return {};
}

} // namespace

fs::path undoFolder(const fs::path& dataFolder) { return findInFolder(dataFolder, kUndoFolder); }

bool undoAvailable(const fs::path& dataFolder)
{
    uint64_t size = 0;
    return pathKind(findInFolder(undoFolder(dataFolder), kBackupFiles[0]), &size) == PathKind::Regular
        && size > kBackupMinMainSize;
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

CRestoreSource examineRestoreSource(const fs::path& source, const std::array<int, 6>& months)
{
    CRestoreSource out;
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        out.problem = formatText(txt::kSourceUnreadable, {source.string()});
        return out;
    }
    const PathKind manifestKind = pathKind(source / kManifestFile);
    out.hasManifest = manifestKind != PathKind::Missing;
    out.hasRoll = pathKind(findInFolder(source, kArchiveRoot)) == PathKind::Directory;
    if (out.hasManifest) {
        out.problem = manifestProblem(source, months, out);
    } else {
        out.problem = legacyProblem(source, "", out.files);
        for (size_t i = 0; out.problem.empty() && i < months.size(); ++i) {
            const fs::path archive = archiveFolder(source, months[i]);
            if (pathKind(findInFolder(archive, kBackupFiles[0])) == PathKind::Missing)
                continue;
            out.problem = legacyProblem(archive, archiveSubfolder(months[i]) + "/", out.files);
            out.months.push_back(months[i]);
        }
    }
    if (!out.problem.empty())
        return out;

    // The main file decides: Kelvo's, within capacity, holding a data set.
    const auto main = std::find_if(out.files.begin(), out.files.end(), [](const auto& f) { return f.rel == kBackupFiles[0]; });
    if (main == out.files.end()) {
        out.problem = formatText(txt::kSourceLacksFile, {kBackupFiles[0], (source / kBackupFiles[0]).string()});
        return out;
    }
    uint64_t size = 0;
    pathKind(main->path, &size);
    const std::string why = dataFileLengthProblem(kBackupFiles[0], size);
    if (!why.empty()) {
        out.problem = fileProblem(kBackupFiles[0], why);
        return out;
    }
    const CCheckedRead r = readRegularFile(main->path, kDataFileMaxBytes);
    if (r.status != CCheckedRead::Status::Ok) {
        out.problem = fileProblem(kBackupFiles[0], fileErrorText(r.error, main->path));
        return out;
    }
    if (!looksLikeMainFileHeader(r.data.data(), r.data.size())) {
        out.problem = formatText(txt::kSourceNotKelvo, {main->path.string()});
        return out;
    }
    out.header.assign(r.data.begin(), r.data.begin() + kRecordSize);
    if (!out.hasManifest)
        out.problem = missingFromLegacySet(source, out.files, r.data);
    return out;
}

CRestoreResult restoreDataSet(CKelvoDoc& doc, const fs::path& source, CPrompter& prompter, const CProgress& progress,
                              const CRestoreOptions& options)
{
    CRestoreResult res;
    res.source = source;
    const fs::path data = doc.folder().root();
    auto fail = [&](std::string message, std::string file = {}) {
        res.outcome = CRestoreResult::Outcome::Failed;
        res.message = std::move(message);
        res.failedFile = std::move(file);
        res.restored.clear();
        return res;
    };
    if (doc.previousMonthView())
        return fail("Palautus ei ole käytettävissä aiemman kuukauden näkymässä.");
    if (sameFolder(source, data))
        return fail(std::string(txt::kSourceIsDataFolder));
    res.undoing = sameFolder(source, undoFolder(data));

    const auto months = snapshotMonths(doc);
    const CRestoreSource src = examineRestoreSource(source, months);
    if (!src.problem.empty())
        return fail(formatText(txt::kSourceNotWhole, {source.string(), src.problem}));

    // The source's header record decides whether its password is asked.
    CRecord header;
    std::memcpy(header.data(), src.header.data(), kRecordSize);
    if (header.text(field::lname) != "A")
        shiftText(header, -1);
    const std::string password = header.text(field::fname);
    if (password != " " && !prompter.askPassword(txt::kAskPassword, cp1252ToUtf8(password))) {
        res.outcome = CRestoreResult::Outcome::Cancelled;
        return res;
    }

    // A backup without a manifest cannot say what it should hold: what the data set has and it
    // lacks would vanish from the data folder, so the user decides.
    if (!src.hasManifest) {
        for (const char* name : kBackupFiles)
            if (pathKind(findInFolder(data, name)) != PathKind::Missing
                && std::none_of(src.files.begin(), src.files.end(), [&](const auto& f) { return f.rel == name; }))
                res.lacking.push_back(name);
        if (src.hasRoll)
            for (int m : months)
                if (pathKind(archiveFolder(data, m)) != PathKind::Missing
                    && std::find(src.months.begin(), src.months.end(), m) == src.months.end())
                    res.lacking.push_back(archiveSubfolder(m));
        if (!res.lacking.empty() && !options.allowMissing) {
            std::string list;
            for (const auto& l : res.lacking)
                list += "  " + l + "\n";
            list.pop_back();
            const auto a = prompter.ask(formatText(txt::kRestoreLacksQuestion, {source.string(), list}),
                                        CPrompter::Buttons::YesNo, CPrompter::Answer::No, CPrompter::Icon::Warning);
            if (a != CPrompter::Answer::Yes) {
                auto r = fail(formatText(txt::kRestoreLacksRefused, {source.string(), list}));
                r.lacking = res.lacking;
                return r;
            }
        }
    }

    // Unsaved changes would be lost without a trace: kept, they go into the undo folder.
    if (doc.modified() && !doc.readOnly()) {
        const auto a = prompter.ask(txt::kRestoreSaveQuestion, CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes);
        if (a == CPrompter::Answer::Cancel) {
            res.outcome = CRestoreResult::Outcome::Cancelled;
            return res;
        }
        if (a == CPrompter::Answer::Yes && !doc.saveAll())
            return fail(std::string(txt::kBackupSaveFailed));
    }

    // 1. Everything new is made durable in the work folder; the data folder is not touched.
    const std::string workName = kRestoreWorkFolder;
    const fs::path work = data / workName;
    int e = 0;
    auto failBeforeCommit = [&](const std::string& file, const std::string& why) {
        removeTree(work);
        return fail(formatText(txt::kRestoreFailed, {file, why}), file);
    };
    auto makeFolder = [&](const fs::path& f) { return makePrivateFolders(f, &e); };
    if (!removeTree(work, &e) || !makeFolder(work / "undo"))
        return failBeforeCommit(workName, fileErrorText(e, work));

    std::vector<CMove> moves;
    const fs::path roll = findInFolder(data, kArchiveRoot);
    const std::string rollName = roll.filename().string();

    // The undo set: the current files move there; the manifest says what it holds.
    std::vector<CManifestEntry> undoManifest;
    for (const char* name : kBackupFiles) {
        const fs::path current = findInFolder(data, name);
        const PathKind kind = pathKind(current);
        if (kind == PathKind::Missing)
            continue;
        moves.push_back({current.filename().string(), workName + "/undo/" + name});
        // A rename needs no read right: a file that cannot be read goes into the undo set all the
        // same, listed without a fingerprint, and an undo brings it back as it was.
        if (auto entry = undoEntry(current, name))
            undoManifest.push_back(*entry);
    }
    const auto& available = doc.availableArchives();
    for (size_t i = 0; i < months.size(); ++i) {
        const int m = months[i];
        const fs::path current = archiveFolder(data, m);
        if (pathKind(current) != PathKind::Directory)
            continue;
        const std::string rel = archiveSubfolder(m);
        if (src.hasRoll) {
            // The source's Roll replaces these: they move into the undo set (or away).
            moves.push_back({relativeTo(current, data), workName + (available[i] ? "/undo/" + rel : "/trash/" + rel)});
            if (!available[i])
                continue;
            for (const char* name : kBackupFiles)
                if (auto entry = undoEntry(findInFolder(current, name), rel + "/" + name))
                    undoManifest.push_back(*entry);
        } else if (available[i]) {
            // They stay where they are; the undo set gets copies.
            if (!makeFolder(work / "undo" / rel))
                return failBeforeCommit(rel, fileErrorText(e, work / "undo" / rel));
            for (const char* name : kBackupFiles) {
                std::string why;
                if (auto entry = copyIntoSet(findInFolder(current, name), work / "undo" / rel / name, rel + "/" + name, &why))
                    undoManifest.push_back(*entry);
                else if (!why.empty())
                    return failBeforeCommit(rel + "/" + name, why);
            }
        }
    }
    std::string why;
    if (!writeManifest(work / "undo", undoManifest, &why))
        return failBeforeCommit(kManifestFile, why);
    // Where the other moves out of the data folder go: with these, in one run of renames.
    const size_t outgoingEnd = moves.size();

    // The new files: copied from the source and checked against its manifest, or, when undoing,
    // moved out of the undo folder after their fingerprints have been checked.
    std::map<int, std::vector<CManifestEntry>> monthManifests;
    std::vector<CManifestEntry> newSet; // the record of the data files the commit puts in place
    for (const auto& f : src.files) {
        if (progress)
            progress(f.rel);
        const size_t slash = f.rel.rfind('/');
        if (f.expected && f.expected->unread) {
            // Only an undo set lists such a file: it goes back by a rename, unread as it came.
            if (!res.undoing)
                return failBeforeCommit(f.rel, fileErrorText(EACCES, f.path));
            if (slash == std::string::npos) {
                moves.push_back({relativeTo(f.path, data), f.rel});
                newSet.push_back(*f.expected);
                newSet.back().path = f.rel;
            } else {
                monthManifests[std::stoi(f.rel.substr(f.rel.find('_') + 1))].push_back(*f.expected);
            }
            res.restored.push_back(f.rel);
            continue;
        }
        const CCheckedRead r = readRegularFile(f.path, kDataFileMaxBytes);
        if (r.status != CCheckedRead::Status::Ok)
            return failBeforeCommit(f.rel, fileErrorText(r.error, f.path));
        const uint64_t print = fingerprint(r.data);
        if (f.expected && (r.fileSize != f.expected->size || !matchesEntry(*f.expected, r.data)))
            return failBeforeCommit(f.rel, std::string(txt::kSourceCopyDiffers));
        if (slash != std::string::npos) {
            const int m = std::stoi(f.rel.substr(f.rel.find('_') + 1));
            monthManifests[m].push_back({f.rel.substr(slash + 1), r.fileSize, print});
        } else {
            newSet.push_back({f.rel, r.fileSize, print});
        }
        if (res.undoing) {
            if (slash == std::string::npos)
                moves.push_back({relativeTo(f.path, data), f.rel});
        } else {
            const fs::path to = work / "new" / f.rel;
            if (!makeFolder(to.parent_path()))
                return failBeforeCommit(f.rel, fileErrorText(e, to.parent_path()));
            if (!writeFileUnsynced(to, r.data.data(), r.data.size(), &e))
                return failBeforeCommit(f.rel, fileErrorText(e, to));
            if (slash == std::string::npos)
                moves.push_back({workName + "/new/" + f.rel, f.rel});
        }
        res.restored.push_back(f.rel);
    }
    for (const auto& [m, entries] : monthManifests) {
        const std::string rel = archiveSubfolder(m);
        if (!res.undoing && !writeManifest(work / "new" / rel, entries, &why))
            return failBeforeCommit(rel, why);
        const fs::path from = res.undoing ? archiveFolder(source, m) : work / "new" / rel;
        moves.push_back({relativeTo(from, data), rollName + "/" + archiveFolderName(m)});
    }
    // The undo set takes the undo folder's place; the one there before goes.
    // The record of the restored files moves in with them.
    const std::string record = recordOf(newSet);
    if (!writeFileUnsynced(work / "record", record.data(), record.size(), &e))
        return failBeforeCommit(kRecordFile, fileErrorText(e, work / "record"));
    // Whatever stands in the undo folder's place (a link included) goes with the work folder;
    // nothing is written through it. An undo takes its files out of it first.
    std::vector<CMove> outgoing;
    if (pathKind(data / kRecordFile) != PathKind::Missing)
        outgoing.push_back({kRecordFile, workName + "/old-record"});
    const fs::path oldUndo = undoFolder(data);
    const bool undoGoesFirst = pathKind(oldUndo) != PathKind::Missing && !res.undoing;
    if (undoGoesFirst)
        outgoing.push_back({oldUndo.filename().string(), workName + "/old-undo"});
    moves.insert(moves.begin() + static_cast<std::ptrdiff_t>(outgoingEnd), outgoing.begin(), outgoing.end());
    moves.push_back({workName + "/record", kRecordFile});
    if (pathKind(oldUndo) != PathKind::Missing && !undoGoesFirst)
        moves.push_back({oldUndo.filename().string(), workName + "/old-undo"});
    moves.push_back({workName + "/undo", kUndoFolder});
    const std::string blocked = moveProblem(data, moves);
    if (!blocked.empty()) {
        removeTree(work);
        return fail(formatText(txt::kRestoreBlocked, {blocked}));
    }

    // Every copy and folder of the work folder is on disk before the first rename.
    fs::path unsynced;
    if (!syncTree(work, &e, &unsynced))
        return failBeforeCommit(relativeTo(unsynced, data), fileErrorText(e, unsynced));

    // 2. The commit: the renames, journaled.
    CCommitError err;
    bool committed = false;
    if (!commitMoves(data, res.undoing ? MoveKind::Undo : MoveKind::Restore, moves, workName, &err, &committed)) {
        if (!committed)
            return failBeforeCommit(relativeTo(err.path, data), fileErrorReason(err.error));
        res.changed = true;
        const CMoveRecovery again = recoverMoves(data);
        if (!again.ok) {
            doc.setReadOnly(formatText(txt::kRestoreUnfinished, {fileErrorText(err.error, err.path)}));
            return fail(formatText(txt::kRestoreUnfinished, {fileErrorText(err.error, err.path)}));
        }
        if (again.rolledBack) {
            res.changed = false;
            return fail(formatText(txt::kRestoreBlocked, {fileErrorText(again.stoppedBy.error, again.stoppedBy.path)}));
        }
    }
    res.changed = true;

    // 3. The document from the restored folder, its settings file included. Closing first drops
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
