// A commit of renames that cannot be finished after its commit point goes back to the old state,
// at once or at the next opening, and says what stopped it.
#include "store/commit_journal.hpp"
#include "store/move_journal.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// "a" can move; "c" cannot, because a file stands where its destination folder would be.
std::vector<CMove> blockedMoves(const CTempFolder& dir)
{
    dir.write("a", bytesOf("A"));
    dir.write("c", bytesOf("C"));
    dir.write("d", bytesOf("D"));
    dir.write("work/new", bytesOf("N"));
    return {{"a", "work/a"}, {"work/new", "a"}, {"c", "d/x"}};
}

} // namespace

TEST(MoveJournal, ACommitThatCannotFinishIsRolledBackAndSaysWhy)
{
    CTempFolder dir;
    const auto moves = blockedMoves(dir);
    CCommitError err;
    bool committed = false;
    EXPECT_FALSE(commitMoves(dir.path(), MoveKind::Restore, moves, "work", &err, &committed));
    EXPECT_TRUE(committed);
    EXPECT_TRUE(fs::exists(dir / kMoveJournalFile));

    const CRecovery r = recoverFolder(dir.path());
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.movesRolledBack);
    EXPECT_EQ(r.movesStoppedBy.error, ENOTDIR);
    EXPECT_EQ(dir.read("a"), bytesOf("A"));
    EXPECT_EQ(dir.read("c"), bytesOf("C"));
    EXPECT_EQ(dir.read("d"), bytesOf("D"));
    for (const char* gone : {kMoveJournalFile, kMoveProgressFile, kMoveRollBackFile, "work"})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
}

TEST(MoveJournal, ARollBackCutShortGoesOnBackwardsAtTheNextOpening)
{
    CTempFolder dir;
    const auto moves = blockedMoves(dir);
    EXPECT_FALSE(commitMoves(dir.path(), MoveKind::Undo, moves, "work"));
    // Cut off right after the marker: the rename of the first run is still made.
    dir.write(kMoveRollBackFile, bytesOf("20 " + (dir / "d").string()));
    const CRecovery r = recoverFolder(dir.path());
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.movesRolledBack);
    EXPECT_EQ(r.movesStoppedBy.path, dir / "d");
    EXPECT_EQ(dir.read("a"), bytesOf("A"));
    EXPECT_FALSE(fs::exists(dir / kMoveJournalFile));
}

TEST(MoveJournal, AFolderLeftUnderBothNamesByAPowerCutIsTakenAsMovedOnlyWhenBothHoldTheSame)
{
    // The cut kept the folder's new name (made durable first) but not the removal of the old one.
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "the same files" : "other files");
        CTempFolder dir;
        dir.write("d/x", bytesOf("X"));
        dir.write("e/x", bytesOf(same ? "X" : "YY"));
        dir.write("w/keep", bytesOf("w"));
        dir.write(kMoveJournalFile, bytesOf("KELVO-MOVES 1\nKIND restore\nWORK w\nM d\te\nEND 1\n"));
        dir.write(kMoveProgressFile, {});
        const CRecovery r = recoverFolder(dir.path());
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(fs::exists(dir / kMoveJournalFile));
        if (same) {
            EXPECT_TRUE(r.movesCompleted);
            EXPECT_FALSE(fs::exists(dir / "d"));
            EXPECT_EQ(dir.read("e/x"), bytesOf("X"));
        } else {
            // Not a copy of it: nothing is removed, and the change goes back.
            EXPECT_TRUE(r.movesRolledBack);
            EXPECT_EQ(dir.read("d/x"), bytesOf("X"));
            EXPECT_EQ(dir.read("e/x"), bytesOf("YY"));
        }
    }
}
