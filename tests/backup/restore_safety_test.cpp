// A restore, its undo and a backup never lose data: stopped at any file operation, the next
// opening shows exactly the old or the new data set and a backup folder is whole or absent; a
// restore source that is not whole, or holds anything but regular files, is refused before the
// data folder is touched.
#include "backup/backup_rules.hpp"
#include "backup/backup_strings.hpp"
#include "backup/restore.hpp"
#include "store/commit_record.hpp"
#include "store/folder_lock.hpp"
#include "store/kelvo_doc.hpp"
#include "store/manifest.hpp"
#include "store/month_archive.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr CDate kToday{2026, 12, 12}; // report month November: snapshot months 10, 9, … 5

// Forwards to folderSnapshot, leaving out the names in `skip`; the result maps each relative name
// to its bytes, and snapshots are compared whole with == and !=, so a single differing byte
// anywhere fails a check.
Snapshot snapshot(const fs::path& root, const std::vector<std::string>& skip = {}) { return folderSnapshot(root, skip); }

// The data set as the user has it: the data folder without the undo folder, the history and the
// lock.
Snapshot dataSet(const fs::path& dir) { return snapshot(dir, {"unrestore", "buhist.dat", ".kelvo.lock", ".kelvo-record"}); }

std::string describe(const Snapshot& s)
{
    std::string out;
    for (const auto& [name, bytes] : s)
        out += name + " (" + std::to_string(bytes.size()) + ") ";
    return out;
}

// Copies the characters of a text one to one into bytes, for text files such as kelvo.ini, a
// journal or a manifest.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Two persons (one with a group, an extension entry and an emergency contact) and every side file.
void writeDataSet(const CTempFolder& dir, const std::string& address)
{
    // The address passed in is the only thing that differs between the two data sets makeFolder
    // writes, so the old and new main files differ while every side file stays the same.
    CDiskRecord a;
    a.fname("Liisa").lname("Aho").addr(address).id(102).list(0).needbits(0x8000);
    a.r.u8(181, 1).u16(184, 1).u16(186, 10);
    CDiskRecord b;
    b.fname("Pekka").lname("Virta").id(103).list(0).needbits(0x8000);
    // The main file holds the disk header followed by the two records.
    dir.write("tdat9.bin", mainFile({diskHeader(), a, b}));
    // Two 192-byte entries; the second one starts with 102, the id of the first person. Cutting
    // the file to 192 bytes therefore drops exactly one whole entry.
    dir.write("xten7.dat", CBytes(192 * 2).u16(192, 102).v);
    // Three 48-byte entries; only the second is filled, and its last two bytes hold 102, the id of
    // the first person.
    dir.write("remark9.dat", CBytes(48 * 3).str(48, "Sairas").u8(48 + 44, 11).u16(48 + 46, 102).v);
    // One 32-byte entry that starts with 103, the id of the second person.
    dir.write("tappt.dat", CBytes(32).u16(0, 103).u16(2, 1).str(4, "01012020").v);
    dir.write("emerg.dat", CBytes(256).u16(0, 10).v);
    dir.write("meetin9.dat", CBytes(1344).u16(96 + 60, 40).v);
    dir.write("tcard.dat", CBytes(1728).u16(1440, 3).v);
    dir.write("spneed.dat", CBytes(96).u16(0, 10).str(2, "Pyoratuoli").v);
    dir.write("kelvo.ini", bytesOf("[Raportit]\r\nCongName=Keskusta\r\n"));
    dir.write("ruxcfg.cfg", std::vector<uint8_t>(7, 0));
    dir.write("bkstudy.dat", CBytes(2141).u8(0, 1).u8(2101, 2).v);
    dir.write("tlt15.dat", CBytes(32).u16(0, 102).u8(2 + 22, 1).v);
}

// A month archive of October (one of the snapshot months) in the data folder.
void writeArchive(const CTempFolder& dir, uint8_t fill)
{
    // Each archive file is one byte repeated. The fill tells the states apart: the old state has 1
    // and the new state has 2, and the reader test checks the first byte of the archive's
    // tdat9.bin for exactly that.
    dir.write("Roll/Kv9_10/tdat9.bin", std::vector<uint8_t>(1632, fill));
    dir.write("Roll/Kv9_10/tcard.dat", std::vector<uint8_t>(1728, fill));
}

void copyTree(const fs::path& from, const fs::path& to)
{
    // Copies recursively and overwrites existing files, so copying into a temporary folder that
    // already exists merges the tree into it.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The fixed clock makes backup folder names repeatable. `dest` receives backups. `backup` is
// filled by the first makeFolder call and reused by every later one, so each trial restores the
// same bytes.
struct RestoreSafety : ::testing::Test {
    CFixedClock clock{kToday};
    CTempFolder dest;
    fs::path backup; // a backup of the data set with the address "Vanha katu 1" and archive fill 1

    // The fault injected into fileops lives outside any one document. Clearing it here keeps an
    // assertion that left a loop early from passing a pending fault on to the next test.
    void TearDown() override { fileops::clearFault(); }

    // Uses EXPECT rather than ASSERT so the document is still returned when opening fails. The
    // prompter's last message, if there is one, explains the failure.
    std::unique_ptr<CKelvoDoc> open(const fs::path& dir, CScriptedPrompter& p)
    {
        auto doc = std::make_unique<CKelvoDoc>(p, clock);
        EXPECT_TRUE(doc->open(dir)) << (p.messages.empty() ? "" : p.messages.back());
        return doc;
    }

    // The data folder of the tests: backed up (once), then changed and saved.
    void makeFolder(const CTempFolder& dir)
    {
        // Writes the old state first: address "Vanha katu 1" and archive fill 1.
        writeDataSet(dir, "Vanha katu 1");
        writeArchive(dir, 1);
        // Only the first call backs up. Later folders reuse that backup and never run one of their
        // own.
        if (backup.empty()) {
            CScriptedPrompter p;
            auto doc = open(dir.path(), p);
            // The time 9:00 goes into the backup folder's name, as in "Kv9_0900_2026Dec12" checked
            // by the backup test.
            const CBackupResult b = makeBackup(*doc, dest.path(), {kToday, 9, 0});
            ASSERT_TRUE(b.ok) << b.message;
            backup = b.folder;
            // The backup writes its history into the data folder. Removing it makes this folder
            // match the ones made by later calls, which skip the backup.
            fs::remove(dir / "buhist.dat");
        }
        // Overwrites with the new state, so the folder holds the new data and the backup holds the
        // old data.
        writeDataSet(dir, "Uusi katu 2");
        writeArchive(dir, 2);
    }

    // Besides needing the folder to open, this fails the test when an interrupted operation leaves
    // the folder opening read-only.
    bool opensClean(const fs::path& dir)
    {
        CScriptedPrompter p;
        CKelvoDoc doc(p, clock);
        const bool ok = doc.open(dir);
        EXPECT_FALSE(doc.readOnly()) << doc.readOnlyReason();
        return ok;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Stopped at every file operation

TEST_F(RestoreSafety, EveryInterruptedStepOfARestoreLeavesTheOldOrTheRestoredDataSet)
{
    // A measuring run. One uninterrupted restore counts its file operations, and the loops below
    // then stop at each of them in turn.
    CTempFolder ref;
    makeFolder(ref);
    const Snapshot before = dataSet(ref.path());
    int total = 0;
    {
        CScriptedPrompter p;
        auto doc = open(ref.path(), p);
        // The count is reset only after opening, so `total` covers the restore alone. The fault
        // below is likewise armed after opening, so the operation numbers match.
        fileops::resetCount();
        const CRestoreResult r = restoreDataSet(*doc, backup, p);
        ASSERT_TRUE(r.ok()) << r.message;
        total = fileops::count();
    }
    const Snapshot after = dataSet(ref.path());
    // Here `before` is the new state in the folder and `after` is the backup's old state. If they
    // were equal, the loop could not tell a finished restore from an untouched one.
    ASSERT_NE(before, after);
    ASSERT_EQ(snapshot(ref / "unrestore", {"kelvo-manifest.txt"}), before); // the undo set holds what was there
    // A lower bound showing that the counter really sees the restore's operations.
    ASSERT_GT(total, 20);

    // With 0 the injected fault is taken as a stop, caught as fileops::CStopped below. With
    // ENOSPC, operation n fails with a full-disk error and the restore must report it itself.
    for (int error : {0, ENOSPC}) {
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE("error " + std::to_string(error) + ", operation " + std::to_string(n));
            CTempFolder dir;
            // Every trial starts from a fresh folder holding the new state. makeFolder no longer
            // backs up, because `backup` is already set.
            makeFolder(dir);
            ASSERT_EQ(dataSet(dir.path()), before);
            bool restored = false;
            {
                CScriptedPrompter p;
                auto doc = open(dir.path(), p);
                fileops::failAt(n, error);
                try {
                    const CRestoreResult r = restoreDataSet(*doc, backup, p);
                    restored = r.ok();
                    // A failure with `changed` false promises the user an untouched data set, so
                    // that is checked while the document is still open.
                    if (!r.ok() && !r.changed) {
                        // Still running, and told that nothing changed: that must be true.
                        EXPECT_EQ(dataSet(dir.path()), before) << r.message;
                        EXPECT_NE(r.message.find("ennallaan"), std::string::npos) << r.message;
                    }
                } catch (const fileops::CStopped&) {
                }
                // Cleared before reopening, so the recovery that runs at opening is not itself
                // interrupted.
                fileops::clearFault();
            }
            ASSERT_TRUE(opensClean(dir.path()));
            const Snapshot now = dataSet(dir.path());
            // The core rule: after a stop at any operation, the folder holds exactly one whole
            // state, never a mix of files from both.
            EXPECT_TRUE(now == before || now == after) << describe(now);
            if (restored) {
                EXPECT_EQ(now, after);
            }
            // Whenever the restore took effect, the undo set must be complete enough to bring the
            // old state back in full.
            if (now == after) {
                // The state before the restore is whole in the undo folder.
                CScriptedPrompter p;
                auto doc = open(dir.path(), p);
                const CRestoreResult undo = restoreDataSet(*doc, undoFolder(dir.path()), p);
                ASSERT_TRUE(undo.ok()) << undo.message;
                EXPECT_EQ(dataSet(dir.path()), before);
            }
            // Nothing of the work is left once the folder has been opened.
            for (const auto& [name, bytes] : snapshot(dir.path(), {kRecordFile}))
                EXPECT_EQ(name.find(".kelvo"), std::string::npos) << name;
        }
    }
}

TEST_F(RestoreSafety, EveryInterruptedStepOfAnUndoLeavesOneStateOrTheOther)
{
    // Restores the backup once, then copies that restored folder, together with its undo set, as
    // the start of every trial.
    CTempFolder ref;
    makeFolder(ref);
    const Snapshot original = dataSet(ref.path());
    {
        CScriptedPrompter p;
        auto doc = open(ref.path(), p);
        ASSERT_TRUE(restoreDataSet(*doc, backup, p).ok());
    }
    CTempFolder start;
    copyTree(ref.path(), start.path());
    const Snapshot restored = dataSet(ref.path());
    int total = 0;
    {
        CScriptedPrompter p;
        auto doc = open(ref.path(), p);
        fileops::resetCount();
        // Measures one uninterrupted undo, which must bring back the original state.
        const CRestoreResult r = restoreDataSet(*doc, undoFolder(ref.path()), p);
        ASSERT_TRUE(r.ok()) << r.message;
        total = fileops::count();
    }
    ASSERT_EQ(dataSet(ref.path()), original);

    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        CTempFolder dir;
        // Each trial begins from the restored state and its undo folder, copied fresh.
        copyTree(start.path(), dir.path());
        {
            CScriptedPrompter p;
            auto doc = open(dir.path(), p);
            fileops::failAt(n, 0);
            try {
                restoreDataSet(*doc, undoFolder(dir.path()), p);
            } catch (const fileops::CStopped&) {
            }
            fileops::clearFault();
        }
        ASSERT_TRUE(opensClean(dir.path()));
        const Snapshot now = dataSet(dir.path());
        // `restored` is the state the undo starts from and `original` is the state it leads to.
        ASSERT_TRUE(now == restored || now == original) << describe(now);
        // A second undo always brings back the other state: the undo set is never half made.
        CScriptedPrompter p;
        auto doc = open(dir.path(), p);
        const CRestoreResult again = restoreDataSet(*doc, undoFolder(dir.path()), p);
        ASSERT_TRUE(again.ok()) << again.message;
        // Whichever state the stop left, one more undo must give the other. This shows that each
        // completed undo wrote a whole undo set of its own.
        EXPECT_EQ(dataSet(dir.path()), now == restored ? original : restored);
    }
}

TEST_F(RestoreSafety, AStoppedBackupLeavesNoFolderOrAWholeOne)
{
    // Backs up into the data folder itself, so the backup folder sits inside the folder that is
    // reopened and checked.
    CTempFolder ref;
    writeDataSet(ref, "Vanha katu 1");
    writeArchive(ref, 1);
    int total = 0;
    {
        CScriptedPrompter p;
        auto doc = open(ref.path(), p);
        fileops::resetCount();
        ASSERT_TRUE(makeBackup(*doc, ref.path(), {kToday, 9, 0}).ok);
        total = fileops::count();
    }
    // The folder name carries the fixed date and the time 9:00. Every trial uses the same name, so
    // it can be compared with this reference.
    const Snapshot whole = snapshot(ref / "Kv9_0900_2026Dec12");
    ASSERT_TRUE(whole.count("kelvo-manifest.txt"));
    ASSERT_TRUE(whole.count("Roll/Kv9_10/tdat9.bin"));

    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        CTempFolder dir;
        writeDataSet(dir, "Vanha katu 1");
        writeArchive(dir, 1);
        {
            CScriptedPrompter p;
            auto doc = open(dir.path(), p);
            fileops::failAt(n, 0);
            try {
                makeBackup(*doc, dir.path(), {kToday, 9, 0});
            } catch (const fileops::CStopped&) {
            }
            fileops::clearFault();
        }
        ASSERT_TRUE(opensClean(dir.path()));
        const fs::path folder = dir / "Kv9_0900_2026Dec12";
        // A stopped backup may leave no folder. If the folder does exist, its contents must equal
        // those of the uninterrupted run.
        if (fs::exists(folder)) {
            EXPECT_EQ(snapshot(folder), whole);
        }
        // After the reopening, no top-level name may still carry the work suffix ".kelvo-new".
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".kelvo-new"), std::string::npos) << e.path();
    }
}

TEST_F(RestoreSafety, AnArchiveAndItsHistoryEntryArriveTogether)
{
    // The month is made from the values 26 and 11, and the archive lands in Roll/Kv9_11.
    const CMonth december = CMonth::of(26, 11);
    int total = 0;
    {
        CTempFolder ref;
        writeDataSet(ref, "Vanha katu 1");
        CScriptedPrompter p;
        fileops::resetCount();
        // Measures an uninterrupted archive and checks that it was actually written.
        ASSERT_EQ(archiveBeforeInitialising(ref.path(), december, kToday, p).outcome, CArchiveResult::Outcome::Written);
        total = fileops::count();
    }
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        CTempFolder dir;
        writeDataSet(dir, "Vanha katu 1");
        {
            CScriptedPrompter p;
            fileops::failAt(n, 0);
            try {
                archiveBeforeInitialising(dir.path(), december, kToday, p);
            } catch (const fileops::CStopped&) {
            }
            fileops::clearFault();
        }
        ASSERT_TRUE(opensClean(dir.path()));
        CBackupHistory h;
        h.load(dir / "buhist.dat");
        // The archive folder must exist exactly when the first history entry names it. A stop must
        // never leave an archive without its entry, or an entry without its archive.
        const bool recorded = h.entries()[0].path == (dir / "Roll" / "Kv9_11").string();
        EXPECT_EQ(fs::exists(dir / "Roll" / "Kv9_11"), recorded);
    }
}

// ---------------------------------------------------------------------------------------------
// Restore sources that are not whole

TEST_F(RestoreSafety, ASourceThatIsNotWholeOrNotPlainFilesIsRefusedBeforeAnythingChanges)
{
    CTempFolder dir;
    makeFolder(dir);
    // This snapshot covers the whole folder, so the undo folder and the history must stay
    // untouched as well.
    const Snapshot before = snapshot(dir.path());
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage; // applied to a copy of the backup
        const char* said;                            // part of the message
    };
    const std::vector<Case> cases = {
        {"a folder in xten7.dat's place", [](const fs::path& b) { fs::remove(b / "xten7.dat"); fs::create_directory(b / "xten7.dat"); }, "xten7.dat"},
        {"a link in xten7.dat's place", [](const fs::path& b) { fs::remove(b / "xten7.dat"); fs::create_symlink("/etc/passwd", b / "xten7.dat"); }, "linkki"},
        {"a file the manifest lists is missing", [](const fs::path& b) { fs::remove(b / "bkstudy.dat"); }, "bkstudy.dat"},
        {"a file shorter than the manifest says", [](const fs::path& b) { fs::resize_file(b / "tcard.dat", 100); }, "tcard.dat"},
        {"a file changed since the backup", [](const fs::path& b) { std::ofstream(b / "spneed.dat", std::ios::in | std::ios::out | std::ios::binary).write("X", 1); }, "luettelo"},
        {"a manifest cut short", [](const fs::path& b) { fs::resize_file(b / "kelvo-manifest.txt", fs::file_size(b / "kelvo-manifest.txt") - 3); }, "luettelo"},
        {"a main file of one gigabyte", [](const fs::path& b) {
             // The 1 GiB size comes from resizing; no data is written. Without a manifest, the
             // refusal must come from checking the main file itself.
             fs::resize_file(b / "tdat9.bin", 1ull << 30);
             fs::remove(b / "kelvo-manifest.txt");
         }, "tdat9.bin"},
        {"a main file that is not Kelvo's", [](const fs::path& b) {
             // A file of one repeated byte in the main file's place, with no manifest to fall back
             // on.
             std::vector<uint8_t> junk(816 * 3, 0x5A);
             std::ofstream(b / "tdat9.bin", std::ios::binary).write(reinterpret_cast<const char*>(junk.data()), static_cast<std::streamsize>(junk.size()));
             fs::remove(b / "kelvo-manifest.txt");
         }, "ei ole Kelvon tietotiedosto"},
        // Backups of earlier versions have no manifest: they must hold every file a save writes.
        {"an old backup cut off before kelvo.ini", [](const fs::path& b) {
             // Drops kelvo.ini and every file after it in writeDataSet's order, as a copy cut off
             // part way would.
             for (const char* f : {"kelvo-manifest.txt", "kelvo.ini", "ruxcfg.cfg", "bkstudy.dat", "tlt15.dat"})
                 fs::remove(b / f);
         }, "kelvo.ini"},
        {"an old backup without the groups its persons are in", [](const fs::path& b) {
             fs::remove(b / "kelvo-manifest.txt");
             fs::remove(b / "bkstudy.dat");
         }, "bkstudy.dat"},
        {"an old backup with a file cut off by a copy", [](const fs::path& b) {
             fs::remove(b / "kelvo-manifest.txt");
             // A hidden temporary name next to tcard.dat, like one a copy leaves while still
             // running.
             std::ofstream(b / ".tcard.dat.tmp123456") << "x";
         }, "kesken"},
        {"an old backup with a cut extension file", [](const fs::path& b) {
             fs::remove(b / "kelvo-manifest.txt");
             // 300 bytes is 192 + 108, not a whole number of 192-byte entries, so the file ends in
             // the middle of its second entry.
             fs::resize_file(b / "xten7.dat", 300);
         }, "xten7.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy named like a backup. The old copy is removed first so no
        // earlier damage carries over.
        const fs::path copy = dest / "Kv9_1111_2026Dec12";
        fs::remove_all(copy);
        copyTree(backup, copy);
        c.damage(copy);
        CScriptedPrompter p;
        // A password is ready, but the count checked below must stay at 0. Refusal has to come
        // before any password prompt.
        p.passwords = {"x"};
        auto doc = open(dir.path(), p);
        const CRestoreResult r = restoreDataSet(*doc, copy, p);
        EXPECT_EQ(r.outcome, CRestoreResult::Outcome::Failed);
        EXPECT_NE(r.message.find(c.said), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("ennallaan"), std::string::npos) << r.message;
        EXPECT_EQ(p.passwordPrompts, 0);
        EXPECT_FALSE(r.changed);
        // The whole folder must still equal the snapshot taken before the loop after each refused
        // case.
        EXPECT_EQ(snapshot(dir.path()), before);
    }
    // A whole old backup (no manifest, nothing missing) still restores.
    const fs::path old = dest / "Kv9_1112_2026Dec12";
    // The same backup without its manifest, and with nothing missing, is accepted.
    copyTree(backup, old);
    fs::remove(old / "kelvo-manifest.txt");
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    const CRestoreResult r = restoreDataSet(*doc, old, p);
    EXPECT_TRUE(r.ok()) << r.message;
}

// Backups made when manifests carried FNV-1a fingerprints restore; one that no longer matches
// is refused.
TEST_F(RestoreSafety, ABackupWithAFirstVersionManifestStillRestores)
{
    // The 64-bit FNV-1a offset basis and prime. Each byte is XORed in and the result multiplied,
    // wrapping modulo 2^64.
    auto fnv1a = [](const std::vector<uint8_t>& bytes) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (uint8_t b : bytes)
            h = (h ^ b) * 0x100000001b3ull;
        return h;
    };
    CTempFolder dir;
    makeFolder(dir);
    const fs::path old = dest / "Kv9_1113_2026Dec12";
    copyTree(backup, old);
    fs::remove(old / "kelvo-manifest.txt");
    // Builds a version 1 manifest: a header line, one line per file of size, 16 hex digits and
    // relative name, then END with the number of lines. A 7-byte ruxcfg.cfg, for example, gives "7
    // " followed by its 16 hex digits and " ruxcfg.cfg".
    std::string text = "KELVO-MANIFEST 1\n";
    int n = 0;
    for (const auto& [rel, bytes] : snapshot(old)) {
        // Names ending in '/' are skipped. They neither get a manifest line nor count toward END.
        if (rel.back() == '/')
            continue;
        char hex[17];
        // %016llx pads the value to exactly 16 hex digits, so every line has the same layout.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
        text += std::to_string(bytes.size()) + " " + hex + " " + rel + "\n";
        ++n;
    }
    text += "END " + std::to_string(n) + "\n";
    std::ofstream(old / "kelvo-manifest.txt", std::ios::binary) << text;
    // The expected contents, taken before the first restore and without the manifest.
    const Snapshot wanted = snapshot(old, {"kelvo-manifest.txt"});
    {
        // One byte changed: the old fingerprint sees it.
        const fs::path changed = dest / "Kv9_1114_2026Dec12";
        copyTree(old, changed);
        // Opening with in|out keeps the file's length and overwrites only its first byte.
        // tcard.dat starts with a zero byte, so writing 0x7f surely changes it, and only the
        // fingerprint can catch the change.
        std::ofstream(changed / "tcard.dat", std::ios::in | std::ios::out | std::ios::binary).write("\x7f", 1);
        CScriptedPrompter p;
        auto doc = open(dir.path(), p);
        const CRestoreResult r = restoreDataSet(*doc, changed, p);
        EXPECT_EQ(r.outcome, CRestoreResult::Outcome::Failed) << r.message;
        EXPECT_NE(r.message.find("tcard.dat"), std::string::npos) << r.message;
    }
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    const CRestoreResult r = restoreDataSet(*doc, old, p);
    ASSERT_TRUE(r.ok()) << r.message;
    const Snapshot now = dataSet(dir.path());
    // Compares only names outside Roll/ that do not end in '/'.
    for (const auto& [rel, bytes] : wanted) {
        if (rel.find("Roll/") != 0 && rel.back() != '/') {
            EXPECT_EQ(now.at(rel), bytes) << rel;
        }
    }
}

TEST_F(RestoreSafety, AnIncompleteUndoSetIsRefused)
{
    CTempFolder dir;
    makeFolder(dir);
    {
        CScriptedPrompter p;
        auto doc = open(dir.path(), p);
        ASSERT_TRUE(restoreDataSet(*doc, backup, p).ok());
    }
    // The undo set still has its manifest, which lists tcard.dat, so the missing file must be
    // caught.
    fs::remove(dir / "unrestore" / "tcard.dat");
    const Snapshot before = snapshot(dir.path());
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    const CRestoreResult r = restoreDataSet(*doc, undoFolder(dir.path()), p);
    EXPECT_EQ(r.outcome, CRestoreResult::Outcome::Failed);
    EXPECT_NE(r.message.find("tcard.dat"), std::string::npos) << r.message;
    // The whole-folder snapshot shows the refused undo wrote nothing, not even into the undo
    // folder.
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(RestoreSafety, AnInterruptedRestoreOfAnEarlierVersionIsRolledBackAtOpening)
{
    CTempFolder dir;
    writeDataSet(dir, "Vanha katu 1");
    // Taken before the staging layout below moves and replaces files.
    const Snapshot before = dataSet(dir.path());
    // As the earlier version left it when cut off in its swap: tdat9.bin and xten7.dat moved
    // aside, the staged tdat9.bin moved in, xten7.dat's not yet.
    fs::create_directories(dir / ".restore-staging/old");
    fs::create_directories(dir / ".restore-staging/new");
    fs::rename(dir / "tdat9.bin", dir / ".restore-staging/old/tdat9.bin");
    fs::rename(dir / "xten7.dat", dir / ".restore-staging/old/xten7.dat");
    // The replacement main file holds only a header, so it surely differs from the one moved
    // aside.
    dir.write("tdat9.bin", mainFile({diskHeader()}));
    dir.write(".restore-staging/new/xten7.dat", std::vector<uint8_t>(192, 0));
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    // Opening must notice the old-style staging folder, put the moved-aside files back and report
    // that it did so.
    EXPECT_TRUE(doc->lastRecovery().oldRestoreRolledBack);
    EXPECT_EQ(dataSet(dir.path()), before);
    EXPECT_FALSE(fs::exists(dir / ".restore-staging"));
}

TEST_F(RestoreSafety, InspectionSeesACommittedRestoreAsFinishedAndWritesNothing)
{
    CTempFolder dir;
    makeFolder(dir);
    const Snapshot before = snapshot(dir.path());
    // The journal of a restore cut off right after its commit point.
    dir.write(".restore.kelvo-new/new/tdat9.bin", mainFile({diskHeader(), CDiskRecord().fname("Ulla").lname("Ek").id(300).needbits(0x8000)}));
    dir.write(".restore.kelvo-new/undo/kelvo-manifest.txt", bytesOf(manifestText({})));
    // The journal lists three moves: the current main file into the work folder's undo set, the
    // staged main file into place, and the undo set to "unrestore". END gives the number of moves.
    // None has been carried out yet.
    const std::string journal = "KELVO-MOVES 1\nKIND restore\nWORK .restore.kelvo-new\n"
                                "M tdat9.bin\t.restore.kelvo-new/undo/tdat9.bin\n"
                                "M .restore.kelvo-new/new/tdat9.bin\ttdat9.bin\n"
                                "M .restore.kelvo-new/undo\tunrestore\nEND 3\n";
    dir.write(".kelvo-moves", bytesOf(journal));
    // Taken with the journal in place, so the inspection below can be held to having written
    // nothing at all.
    const Snapshot interrupted = snapshot(dir.path());
    {
        CScriptedPrompter p;
        CKelvoDoc doc(p, clock);
        // In inspect-only mode, opening must show the committed result (the record read from the
        // staged file) without carrying out a single move.
        doc.setInspectOnly(true);
        ASSERT_TRUE(doc.open(dir.path()));
        ASSERT_EQ(doc.count(), 2);
        EXPECT_EQ(doc.record(1).text(field::fname), "Ulla");
        EXPECT_EQ(snapshot(dir.path()), interrupted);
    }
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    // A normal opening then carries out the journal's moves, puts the old main file into the undo
    // set and removes both the journal and the work folder.
    EXPECT_TRUE(doc->lastRecovery().movesCompleted);
    EXPECT_EQ(doc->record(1).text(field::fname), "Ulla");
    EXPECT_EQ(dir.read("unrestore/tdat9.bin"), before.at("tdat9.bin"));
    EXPECT_FALSE(fs::exists(dir / ".kelvo-moves"));
    EXPECT_FALSE(fs::exists(dir / ".restore.kelvo-new"));
}

// ---------------------------------------------------------------------------------------------
// Edges where data could still go without a word

namespace {

// The backup without its manifest (as backups of earlier versions are), lacking `lack`.
fs::path legacyCopy(const fs::path& backup, const CTempFolder& where, const std::string& lack)
{
    // The copy keeps the backup's folder name, but inside a different parent folder.
    const fs::path copy = where / backup.filename();
    copyTree(backup, copy);
    fs::remove(copy / kManifestFile);
    // remove_all removes a whole month folder such as Roll/Kv9_10 as readily as a single file.
    fs::remove_all(copy / lack);
    return copy;
}

} // namespace

TEST_F(RestoreSafety, ASourceWithoutManifestThatLacksWhatTheDataSetHasIsRestoredOnlyWhenTheUserSaysSo)
{
    // Each item exists in the data set but not in the source, which has no manifest to say it
    // should be absent.
    for (const std::string lack : {"tlt15.dat", "remark9.dat", "tcard.dat", "Roll/Kv9_10"}) {
        SCOPED_TRACE(lack);
        CTempFolder dir, where;
        makeFolder(dir);
        const fs::path source = legacyCopy(backup, where, lack);
        const Snapshot before = dataSet(dir.path());

        // A prompter with no scripted answers falls back to each question's default.
        CScriptedPrompter p; // answers the question with its default: No
        auto doc = open(dir.path(), p);
        const CRestoreResult refused = restoreDataSet(*doc, source, p);
        EXPECT_EQ(refused.outcome, CRestoreResult::Outcome::Failed);
        // `lacking` must name exactly the one missing item, no more.
        EXPECT_EQ(refused.lacking, std::vector<std::string>{lack});
        ASSERT_EQ(p.questions.size(), 1u);
        EXPECT_NE(p.questions[0].find(lack), std::string::npos) << p.questions[0];
        EXPECT_NE(refused.message.find(lack), std::string::npos) << refused.message;
        EXPECT_EQ(dataSet(dir.path()), before);

        CRestoreOptions allow;
        allow.allowMissing = true;
        // With allowMissing set, the same source restores. The lacking item is then gone from the
        // data folder, since the restore replaces the data set with the source's.
        const CRestoreResult restored = restoreDataSet(*doc, source, p, {}, allow);
        ASSERT_TRUE(restored.ok()) << restored.message;
        EXPECT_FALSE(fs::exists(dir / lack));
        // What the source lacked is in the undo set and comes back with the undo.
        ASSERT_TRUE(restoreDataSet(*doc, undoFolder(dir.path()), p).ok());
        EXPECT_EQ(dataSet(dir.path()), before);
    }
}

TEST_F(RestoreSafety, AnUndoSetWithoutManifestThatLacksAFileAsksToo)
{
    CTempFolder dir;
    makeFolder(dir);
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    ASSERT_TRUE(restoreDataSet(*doc, backup, p).ok());
    // With the manifest gone, nothing says the missing tlt15.dat was meant to be absent.
    fs::remove(dir / "unrestore" / kManifestFile);
    fs::remove(dir / "unrestore" / "tlt15.dat");
    const Snapshot before = dataSet(dir.path());
    // With no scripted answer, the question gets its default answer, so the undo is refused and
    // nothing changes.
    const CRestoreResult r = restoreDataSet(*doc, undoFolder(dir.path()), p);
    EXPECT_EQ(r.outcome, CRestoreResult::Outcome::Failed);
    EXPECT_EQ(r.lacking, std::vector<std::string>{"tlt15.dat"}) << r.message;
    EXPECT_EQ(dataSet(dir.path()), before);
}

TEST_F(RestoreSafety, AFileThatCouldNotBeReadGoesIntoTheUndoSetAndComesBack)
{
    CTempFolder dir;
    makeFolder(dir);
    const Snapshot before = dataSet(dir.path());
    // Root reads files regardless of permissions, so the unreadable case can only be set up for
    // other users.
    if (::geteuid() != 0) {
        // As the user meets it: a file nobody may read opens the data set read-only.
        fs::permissions(dir / "xten7.dat", fs::perms::none);
        {
            CScriptedPrompter p;
            auto doc = open(dir.path(), p);
            EXPECT_TRUE(doc->readOnly());
            ASSERT_TRUE(restoreDataSet(*doc, backup, p).ok());
            const std::string undoManifest = [&] { auto b = dir.read("unrestore/kelvo-manifest.txt"); return std::string(b.begin(), b.end()); }();
            // In the undo manifest, an unread file has "-" in place of its fingerprint.
            EXPECT_NE(undoManifest.find(" - xten7.dat"), std::string::npos) << undoManifest;
            ASSERT_TRUE(restoreDataSet(*doc, undoFolder(dir.path()), p).ok());
        }
        // Read permission is restored so dataSet can read the file for the comparison and the
        // temporary folder can be cleaned up.
        fs::permissions(dir / "xten7.dat", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(dataSet(dir.path()), before);
        return;
    }
    // Root reads every file: the undo set's unread line is written by hand.
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    ASSERT_TRUE(restoreDataSet(*doc, backup, p).ok());
    auto text = dir.read("unrestore/kelvo-manifest.txt");
    std::string manifest(text.begin(), text.end());
    const size_t at = manifest.find(" xten7.dat\n");
    ASSERT_NE(at, std::string::npos);
    // Replaces the 16 hex digits before the name with "-". A line reading "384 " followed by 16
    // hex digits and " xten7.dat" becomes "384 - xten7.dat", matching what an unread file would
    // have produced.
    manifest.replace(at - 16, 16, "-");
    dir.write("unrestore/kelvo-manifest.txt", bytesOf(manifest));
    const CRestoreResult r = restoreDataSet(*doc, undoFolder(dir.path()), p);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(dataSet(dir.path()), before);
}

TEST_F(RestoreSafety, DataFilesChangedOutsideKelvoOpenReadOnlyUntilAccepted)
{
    // Each case changes one data file behind the document's back after a save has written the
    // record.
    struct Case {
        const char* what;
        std::function<void(const CTempFolder&)> change;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"xten7.dat cut at a whole entry", [](const CTempFolder& d) { auto b = d.read("xten7.dat"); b.resize(192); d.writeBehindKelvo("xten7.dat", b); }, "xten7.dat"},
        {"tdat9.bin cut at a whole record", [](const CTempFolder& d) { auto b = d.read("tdat9.bin"); b.resize(b.size() - kRecordSize); d.writeBehindKelvo("tdat9.bin", b); }, "tdat9.bin"},
        {"remark9.dat of the same size, other bytes", [](const CTempFolder& d) { auto b = d.read("remark9.dat"); b[50] ^= 0x20; d.writeBehindKelvo("remark9.dat", b); }, "remark9.dat"},
        {"tappt.dat removed", [](const CTempFolder& d) { fs::remove(d / "tappt.dat"); }, "tappt.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder dir;
        writeDataSet(dir, "Katu 1");
        {
            CScriptedPrompter p;
            auto doc = open(dir.path(), p);
            doc->setModified();
            // The first save writes the record file that later openings compare against.
            ASSERT_TRUE(doc->saveAll());
        }
        ASSERT_TRUE(fs::exists(dir / kRecordFile));
        c.change(dir);
        const Snapshot changed = snapshot(dir.path());
        {
            CScriptedPrompter p; // No to accepting them
            auto doc = open(dir.path(), p);
            // The single question names the changed file. Its default answer, No, leaves the
            // document read-only.
            ASSERT_EQ(p.questions.size(), 1u);
            EXPECT_NE(p.questions[0].find(c.file), std::string::npos) << p.questions[0];
            EXPECT_TRUE(doc->readOnly());
            EXPECT_NE(doc->readOnlyReason().find(c.file), std::string::npos) << doc->readOnlyReason();
            doc->setModified();
            // A read-only document refuses to save, so the changed files stay exactly as they were
            // found.
            EXPECT_FALSE(doc->saveAll());
        }
        EXPECT_EQ(snapshot(dir.path()), changed);
        {
            CScriptedPrompter p;
            // Answering Yes accepts the changed files and opens the document writable.
            p.answers = {CPrompter::Answer::Yes};
            auto doc = open(dir.path(), p);
            EXPECT_FALSE(doc->readOnly()) << doc->readOnlyReason();
        }
        CScriptedPrompter p;
        auto doc = open(dir.path(), p);
        // The acceptance outlasts that opening: the next one asks nothing and stays writable.
        EXPECT_TRUE(p.questions.empty());
        EXPECT_FALSE(doc->readOnly());
    }
}

TEST_F(RestoreSafety, AFolderWithoutARecordOpensAsBeforeAndGetsOneAtItsFirstSave)
{
    CTempFolder dir;
    writeDataSet(dir, "Katu 1");
    CScriptedPrompter p;
    auto doc = open(dir.path(), p);
    EXPECT_FALSE(doc->readOnly());
    EXPECT_TRUE(p.questions.empty());
    // Opening alone writes no record. Only a save creates one.
    EXPECT_FALSE(fs::exists(dir / kRecordFile));
    doc->setModified();
    ASSERT_TRUE(doc->saveAll());
    // The record file is read with the same parser as a manifest.
    const auto record = parseManifest([&] { auto b = dir.read(kRecordFile); return std::string(b.begin(), b.end()); }());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size(), 11u); // every data file but the settings file
    // Right after the save, the folder matches its new record.
    EXPECT_TRUE(compareWithRecord(dir.path()).differences.empty());
}

TEST_F(RestoreSafety, NothingIsFollowedOrWrittenThroughALink)
{
    CTempFolder outside;
    outside.write("keep.txt", bytesOf("ulkopuolinen"));
    const Snapshot outsideBefore = snapshot(outside.path());
    {
        SCOPED_TRACE("unrestore as a link");
        CTempFolder dir;
        makeFolder(dir);
        // The undo folder is a link to a folder outside the data folder.
        fs::create_directory_symlink(outside.path(), dir / "unrestore");
        CScriptedPrompter p;
        auto doc = open(dir.path(), p);
        const CRestoreResult r = restoreDataSet(*doc, backup, p);
        ASSERT_TRUE(r.ok()) << r.message;
        // After the restore, the undo folder is a real directory, and the folder the link pointed
        // to is unchanged.
        EXPECT_EQ(pathKind(dir / "unrestore"), PathKind::Directory);
        EXPECT_EQ(snapshot(outside.path()), outsideBefore);
    }
    {
        SCOPED_TRACE("Roll as a link");
        CTempFolder dir;
        makeFolder(dir);
        // The month archives are moved outside and Roll is replaced by a link to them.
        copyTree(dir / "Roll", outside / "Roll");
        fs::remove_all(dir / "Roll");
        fs::create_directory_symlink(outside / "Roll", dir / "Roll");
        const Snapshot linked = snapshot(outside.path());
        const Snapshot before = snapshot(dir.path());
        CScriptedPrompter p;
        auto doc = open(dir.path(), p);
        const CRestoreResult r = restoreDataSet(*doc, backup, p);
        // The restore is refused, names Roll and leaves the folder as it was.
        EXPECT_EQ(r.outcome, CRestoreResult::Outcome::Failed);
        EXPECT_NE(r.message.find("Roll"), std::string::npos) << r.message;
        EXPECT_EQ(snapshot(dir.path()), before);
        // The month archive is not written there either.
        const CArchiveResult a = archiveBeforeInitialising(dir.path(), CMonth::of(26, 11), kToday, p);
        EXPECT_EQ(a.outcome, CArchiveResult::Outcome::Failed);
        EXPECT_EQ(snapshot(outside.path()), linked);
        fs::remove_all(outside / "Roll");
    }
    {
        SCOPED_TRACE("a month archive as a link");
        CTempFolder dir;
        makeFolder(dir);
        copyTree(dir / "Roll/Kv9_10", outside / "Kv9_10");
        fs::remove_all(dir / "Roll/Kv9_10");
        fs::create_directory_symlink(outside / "Kv9_10", dir / "Roll/Kv9_10");
        CScriptedPrompter p;
        auto doc = open(dir.path(), p);
        // The backup still succeeds, leaves out the linked month folder and reports it both in
        // `skippedLinks` and in its message.
        const CBackupResult b = makeBackup(*doc, dest.path(), {kToday, 10, 0});
        ASSERT_TRUE(b.ok) << b.message;
        EXPECT_FALSE(fs::exists(b.folder / "Roll/Kv9_10"));
        EXPECT_EQ(b.skippedLinks.size(), 1u);
        EXPECT_NE(b.message.find("Kv9_10"), std::string::npos) << b.message;
        fs::remove_all(outside / "Kv9_10");
    }
    {
        SCOPED_TRACE("the lock file as a second name of another file");
        CTempFolder dir;
        writeDataSet(dir, "Katu 1");
        // The lock file's name is made a second hard link to a file outside the data folder.
        fs::create_hard_link(outside / "keep.txt", dir / kLockFile);
        CFolderLock lock;
        // Acquiring the lock fails with EMLINK and leaves the outside file untouched.
        EXPECT_EQ(lock.acquire(dir.path()), CFolderLock::Result::Failed);
        EXPECT_EQ(lock.error(), EMLINK);
        EXPECT_EQ(snapshot(outside.path()), outsideBefore);
    }
}

TEST_F(RestoreSafety, WorkFoldersOfKilledBackupsGoAtTheNextBackupUnlessABackupHoldsThem)
{
    CTempFolder dir;
    makeFolder(dir);
    // Work folders of backups are hidden names ending in ".kelvo-new". The first one stands for a
    // killed backup.
    const fs::path killed = dest / ".Kv9_0900_2026Dec12.kelvo-new";
    const fs::path running = dest / ".Kv9_0901_2026Dec12.kelvo-new";
    fs::create_directories(killed / "Roll");
    fs::create_directories(running);
    // An exclusive flock on the second folder's descriptor makes it look like a backup that is
    // still running.
    const int fd = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // Only the unlocked folder goes. The locked one stays until its lock is released, and the
    // second call then removes it.
    removeUnfinishedBackups(dest.path());
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running));
    ::close(fd);
    removeUnfinishedBackups(dest.path());
    EXPECT_FALSE(fs::exists(running));
}

TEST_F(RestoreSafety, AReaderNeverSeesHalfOfARestoreOrUndo)
{
    CTempFolder dir;
    makeFolder(dir);
    {
        // The lock is acquired once and released at the end of this block. From then on the lock
        // file exists for the readers' guard to lock.
        CFolderLock made; // the lock file, which the readers' guard locks, exists from here on
        ASSERT_EQ(made.acquire(dir.path()), CFolderLock::Result::Locked);
    }
    // The two whole states: the backup's (its main file, archive fill 1) and the current one.
    const auto oldMain = readFile(backup / "tdat9.bin", UINT64_MAX)->data;
    const auto newMain = dir.read("tdat9.bin");
    ASSERT_NE(oldMain, newMain);
    // Under the read guard, classifies the main file and the October archive. "old" needs the
    // backup's main file with fill 1, "new" needs the current main file with fill 2, and any other
    // pairing counts as "mixed".
    auto state = [&]() -> std::string {
        const CCommitGuard guard(dir.path(), CCommitGuard::Mode::Read);
        const auto main = readFile(dir / "tdat9.bin", UINT64_MAX);
        const auto month = readFile(dir / "Roll/Kv9_10/tdat9.bin", UINT64_MAX);
        if (!main || !month || month->data.empty())
            return "missing";
        if (main->data == oldMain && month->data[0] == 1)
            return "old";
        if (main->data == newMain && month->data[0] == 2)
            return "new";
        return "mixed";
    };
    // The child restores and undoes 25 times each while the parent keeps reading. Exit codes 2 and
    // 3 tell a failed opening from a failed restore or undo.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CFolderLock lock;
        lock.acquire(dir.path());
        CScriptedPrompter p;
        CKelvoDoc doc(p, clock);
        if (!doc.open(dir.path()))
            ::_exit(2);
        for (int i = 0; i < 25; ++i)
            if (!restoreDataSet(doc, backup, p).ok() || !restoreDataSet(doc, undoFolder(dir.path()), p).ok())
                ::_exit(3);
        ::_exit(0);
    }
    std::map<std::string, int> seen;
    int status = 0;
    // Polls until the child has finished, then reads one last time so the final state is counted
    // as well.
    while (::waitpid(child, &status, WNOHANG) == 0)
        ++seen[state()];
    ++seen[state()];
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Every read must see one whole state. The counts of old and new reads are printed to show
    // that both states really were seen.
    EXPECT_EQ(seen["mixed"], 0) << "old " << seen["old"] << ", new " << seen["new"];
    EXPECT_EQ(seen["missing"], 0);
}
