#pragma once
// A change of the data folder made of renames: a restore, the undo of one, a month archive with
// its history entry. Everything the renames bring in is first made durable in a work folder
// inside the data folder; then a journal listing the renames is made durable (the commit point);
// then the renames are made one by one, each followed by a durable mark in a progress file; then
// the journal goes and the work folder with it. Whoever opens the folder next with write rights
// finishes a committed journal from the first rename without a mark, or, when there is no whole
// journal, throws the work folder away: the folder holds exactly the old or exactly the new data.
#include "store/commit_journal.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr const char* kMoveJournalFile = ".kelvo-moves";
inline constexpr const char* kMoveProgressFile = ".kelvo-moves.done";
// Written when a committed change cannot be finished and is being rolled back: "<errno> <path>"
// of what stopped it.
inline constexpr const char* kMoveRollBackFile = ".kelvo-moves.back";

// One rename, both paths relative to the folder ('/' between folders). The destination is free
// when its turn comes (an earlier rename has moved away what stood there).
struct CMove {
    std::string from;
    std::string to;
};

// What the commit is, for the message at the next opening when it has to be finished there.
enum class MoveKind { Restore, Undo, Archive };

// Commits the renames in order; workFolder (relative) is removed afterwards. False with the path
// and reason: before the commit point nothing has changed; after it the journal stays and the
// next opening (or recoverMoves) finishes the commit.
bool commitMoves(const std::filesystem::path& folder, MoveKind kind, const std::vector<CMove>& moves,
                 const std::string& workFolder, CCommitError* error = nullptr, bool* committed = nullptr);

struct CMoveRecovery {
    bool found = false;     // there was a journal
    bool completed = false; // a committed change was finished
    bool discarded = false; // an unfinished journal was thrown away
    bool rolledBack = false; // a committed change that could not be finished was undone
    CCommitError stoppedBy;  // what stopped it
    MoveKind kind = MoveKind::Restore;
    bool ok = true;
    CCommitError error;
};

// The journal's text as read: complete only when its end line counts its renames and every path
// stays inside the folder.
struct CMoveJournal {
    bool complete = false;
    MoveKind kind = MoveKind::Restore;
    std::string work;
    std::vector<CMove> moves;
};
CMoveJournal parseMoveJournal(std::string_view text);
std::string moveJournalText(MoveKind kind, const std::vector<CMove>& moves, const std::string& workFolder);

// Finishes or discards a move commit; one that cannot be finished (a rename refused) is rolled
// back, so that the folder holds the old data and opens. Only for a process that holds the folder's lock; readers
// are kept out meanwhile unless the caller holds the commit guard already (guardHeld).
CMoveRecovery recoverMoves(const std::filesystem::path& folder, bool guardHeld = false);

// For readers that may not write: where each file of the folder itself (not of its subfolders)
// is once a committed but unfinished move commit is done. Name (lower case) -> the path that
// holds its bytes now, or nullopt when the commit removes it. Empty without such a commit.
std::map<std::string, std::optional<std::filesystem::path>> movedButUnfinished(const std::filesystem::path& folder);

} // namespace kelvo
