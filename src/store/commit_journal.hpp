#pragma once
// One commit of a whole data set, as databases do it: every new file is written beside its
// target (name + ".kelvo-new") and made durable, then a small journal naming the files is made
// durable (the commit point), then the files are renamed into place and the removals done, then
// the journal goes. Whoever opens the folder next with write rights finishes a committed journal
// or, when the journal is incomplete or absent, throws the new files away; either way the folder
// holds exactly the old or exactly the new data set.
#include "base/file_io.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kJournalFile = ".kelvo-commit";
inline constexpr const char* kNewFileSuffix = ".kelvo-new";

// One change of a commit: new bytes for a file, or (data empty) its removal.
struct CStagedFile {
    std::string name;          // the file's name inside the folder, as it is to be on disk
    std::optional<Bytes> data; // nullopt: the file is removed
};

struct CCommitError {
    std::filesystem::path path;
    int error = 0;
};

// Held by a writer while a commit changes the folder, and by a reader without the folder's lock
// (kelvo-cli info and dump) while it reads the data set, so that the reader never sees half of a
// commit. A byte-range lock on the folder lock file, apart from the lock that writers hold for
// their whole run; without a lock file (no writer has ever been here) it does nothing. A reader
// waits at most `waitSeconds`, then reads all the same.
class CCommitGuard {
public:
    enum class Mode { Write, Read };
    CCommitGuard(const std::filesystem::path& folder, Mode mode, int waitSeconds = 30);
    ~CCommitGuard();
    CCommitGuard(const CCommitGuard&) = delete;
    CCommitGuard& operator=(const CCommitGuard&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Commits the changes to folder. On failure nothing of the old data set has changed (or the
// journal is complete and the next open finishes it) and error names the file and the reason.
bool commitFiles(const std::filesystem::path& folder, const std::vector<CStagedFile>& files,
                 CCommitError* error = nullptr);

struct CRecovery {
    bool completed = false;   // a committed journal was finished
    bool discarded = false;   // an incomplete commit was thrown away
    // A restore, undo or month archive (a move commit) that was cut off.
    bool movesCompleted = false;
    bool movesDiscarded = false;
    int movesKind = 0;        // MoveKind of that commit
    bool movesRolledBack = false; // it could not be finished and was undone
    CCommitError movesStoppedBy;  // what stopped it
    // A restore of an earlier version of the program, cut off in its swap, was rolled back.
    bool oldRestoreRolledBack = false;
    int leftoversRemoved = 0; // temporary files and folders of interrupted saves removed
    bool ok = true;
    CCommitError error;
};

// Brings the folder to a consistent state before anything is read from it: finishes or discards
// a move commit (restore, undo, archive) and a save's commit, removes temporary files and work
// folders of interrupted saves, backups, restores and archives (under Roll/ too), and sets right
// what an interrupted restore of an earlier version left. Only for a process that holds the
// folder's lock.
CRecovery recoverFolder(const std::filesystem::path& folder);

// For readers that may not write (inspection without the lock): the files a committed but
// unfinished journal puts in place, name (lower case) -> new bytes or nullopt for a removal.
// Empty when there is no committed journal.
std::map<std::string, CStagedFile> committedButUnfinished(const std::filesystem::path& folder);

} // namespace kelvo
