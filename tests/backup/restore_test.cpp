/*
 * Tests restoreDataSet on a data set that has one backup and then a later saved change, so the
 * backup and the data folder differ. A successful restore must copy the backup's files into the
 * data folder, move the replaced files into an unrestore folder that a later restore can undo, and
 * reload the document. Failed or cancelled restores must leave the files or the in-memory edits as
 * they were. A separate test checks which folders backupSubfolders lists and in what order.
 */
#include "backup/restore.hpp"

#include "backup/backup_fixture.hpp"
#include "backup/backup_strings.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;
using Outcome = CRestoreResult::Outcome;

namespace {

class Restore : public CBackupFixture {
protected:
    // Restores are done through this document, so the tests read its records afterwards to see
    // whether it was reloaded from the restored files.
    std::unique_ptr<CKelvoDoc> doc;
    // The folder that makeBackup created under dest.
    fs::path backup;

    // A data set with one backup, then changed and saved: Liisa Aho's address differs.
    void SetUp() override
    {
        doc = openDataSet();
        // The backup is made before the address edit below, so restoring it brings back the
        // earlier address.
        const CBackupResult b = makeBackup(*doc, dest.path(), {today, 9, 0});
        ASSERT_TRUE(b.ok) << b.message;
        backup = b.folder;
        doc->record(1).setText(field::addr, "Uusi osoite 5");
        doc->setModified();
        ASSERT_TRUE(doc->saveAll());
    }
    // Reads record 1's address through the document rather than from disk, so it shows which files
    // the document was last loaded from.
    std::string firstAddress() const { return doc->record(1).text(field::addr); }
};

} // namespace

TEST_F(Restore, RestoresTheBackupKeepsTheUndoAndReloads)
{
    // The main file as saved after the edit, to compare with the copy the restore keeps under
    // unrestore.
    const auto before = dir.read("tdat9.bin");
    std::vector<std::string> progress;
    // The callback receives each file name as it is handled; here the names are only collected to
    // see that it was called.
    const CRestoreResult res = restoreDataSet(*doc, backup, prompter, [&](const std::string& f) { progress.push_back(f); });
    ASSERT_TRUE(res.ok()) << res.message;
    EXPECT_FALSE(res.undoing);
    // Each backup file that exists in this backup must now match its copy in the data folder byte
    // for byte. dest.read takes a path relative to dest, hence fs::relative.
    for (const char* f : kBackupFiles) {
        if (fs::exists(backup / f)) {
            EXPECT_EQ(dir.read(f), dest.read(fs::relative(backup / f, dest.path()).string())) << f;
        }
    }
    EXPECT_EQ(dir.read("unrestore/tdat9.bin"), before);
    EXPECT_EQ(res.restored.front(), "tdat9.bin");
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(firstAddress(), "");     // the document was reloaded from the restored files
    // The work folder the restore builds in must be removed once the restore succeeds.
    EXPECT_FALSE(fs::exists(dir / kRestoreWorkFolder));
    EXPECT_TRUE(dir.exists("unrestore/kelvo-manifest.txt"));
    EXPECT_TRUE(undoAvailable(dir.path()));
    // The status text must begin with the undo prompt followed by " : ".
    EXPECT_EQ(undoStatusText(dir.path()).rfind(std::string(txt::kUndoPrompt) + " : ", 0), 0u);
}

TEST_F(Restore, UndoingTwiceReturnsToTheRestoredState)
{
    ASSERT_TRUE(restoreDataSet(*doc, backup, prompter).ok());
    const auto restored = snapshot(dir.path());

    // Restoring from the undo folder is reported as undoing and brings back the edited, saved
    // address.
    const CRestoreResult undo = restoreDataSet(*doc, undoFolder(dir.path()), prompter);
    ASSERT_TRUE(undo.ok()) << undo.message;
    EXPECT_TRUE(undo.undoing);
    EXPECT_EQ(firstAddress(), "Uusi osoite 5");
    EXPECT_FALSE(fs::exists(dir / "unrestore_tmp"));

    // A second restore from the undo folder swaps back again, so the first restore's result
    // returns.
    ASSERT_TRUE(restoreDataSet(*doc, undoFolder(dir.path()), prompter).ok());
    EXPECT_EQ(firstAddress(), "");
    auto now = snapshot(dir.path());
    // buhist.dat is left out of the comparison; every other file must equal the state after the
    // first restore.
    now.erase("buhist.dat");
    auto expected = restored;
    expected.erase("buhist.dat");
    EXPECT_EQ(now, expected);
}

TEST_F(Restore, ASourceFileVanishingMidCopyLeavesTheDataFolderAsItWas)
{
    const auto before = snapshot(dir.path());
    // When the callback reports spneed.dat, it deletes that file from the backup, so reading it
    // during the copy fails.
    const CRestoreResult res = restoreDataSet(*doc, backup, prompter, [&](const std::string& f) {
        if (f == "spneed.dat")
            fs::remove(backup / "spneed.dat");
    });
    EXPECT_EQ(res.outcome, Outcome::Failed);
    EXPECT_EQ(res.failedFile, "spneed.dat");
    EXPECT_NE(res.message.find("spneed.dat"), std::string::npos);
    // On failure nothing is reported as restored, the data folder equals the earlier snapshot and
    // the document keeps the edited address.
    EXPECT_TRUE(res.restored.empty());
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(firstAddress(), "Uusi osoite 5");
}

TEST_F(Restore, AProtectedSourceAsksItsPassword)
{
    const fs::path src = dest / "Kv9_0101_2026Jan01";
    // A backup of an earlier version: no manifest, the files a save always writes.
    dest.write("Kv9_0101_2026Jan01/tdat9.bin", mainFile({diskHeader("sala"), CDiskRecord().fname("Ulla").lname("Ek").id(300).needbits(0x8000)}));
    dest.write("Kv9_0101_2026Jan01/kelvo.ini", bytesOf("[Raportit]\r\n"));
    dest.write("Kv9_0101_2026Jan01/ruxcfg.cfg", std::vector<uint8_t>(7, 0));
    const auto before = snapshot(dir.path());

    // A password that does not match the header makes the restore stop as Cancelled, with the data
    // folder untouched.
    prompter.passwords = {"väärä"};
    EXPECT_EQ(restoreDataSet(*doc, src, prompter).outcome, Outcome::Cancelled);
    EXPECT_EQ(snapshot(dir.path()), before);

    prompter.passwords = {"sala"};
    prompter.answers = {CPrompter::Answer::Yes}; // to restoring a backup that lacks files the data set has
    const CRestoreResult res = restoreDataSet(*doc, src, prompter);
    ASSERT_TRUE(res.ok()) << res.message;
    // The data set's files that this source lacks are listed in this order, and the answer above
    // lets the restore go on.
    EXPECT_EQ(res.lacking, (std::vector<std::string>{"meetin9.dat", "tcard.dat", "spneed.dat"}));
    // The prompter persists across both calls, so each restore asked once.
    EXPECT_EQ(prompter.passwordPrompts, 2);
    EXPECT_EQ(doc->count(), 2);
    EXPECT_EQ(doc->record(1).text(field::fname), "Ulla");
    // A file the source lacks is removed from the data folder but kept under unrestore, so an undo
    // can bring it back.
    EXPECT_FALSE(dir.exists("meetin9.dat")); // files the source lacks are gone from the data folder
    EXPECT_TRUE(dir.exists("unrestore/meetin9.dat"));
}

TEST_F(Restore, ASourceWithoutAMainFileRestoresNothing)
{
    fs::create_directories(dest / "Kv9_tyhja");
    const auto before = snapshot(dir.path());
    const CRestoreResult res = restoreDataSet(*doc, dest / "Kv9_tyhja", prompter);
    EXPECT_EQ(res.outcome, Outcome::Failed);
    // The failure message names the missing main file.
    EXPECT_NE(res.message.find("tdat9.bin"), std::string::npos);
    EXPECT_EQ(snapshot(dir.path()), before);
    // Restoring from the data folder itself is refused with this exact message.
    EXPECT_EQ(restoreDataSet(*doc, dir.path(), prompter).message, std::string(txt::kSourceIsDataFolder));
}

TEST_F(Restore, SnapshotMonthsComeFromTheSource)
{
    // Report month November: the snapshot months are 10, 9, … 5. The backup has October's.
    dir.write("Roll/Kv9_10/tdat9.bin", std::vector<uint8_t>(1632, 1));
    doc->findAvailableArchives();
    const CBackupResult withArchive = makeBackup(*doc, dest.path(), {today, 9, 30});
    ASSERT_TRUE(withArchive.ok) << withArchive.message;
    // After the backup, October's snapshot is changed, and a September snapshot and a February one
    // are added.
    dir.write("Roll/Kv9_10/tdat9.bin", std::vector<uint8_t>(1632, 2));
    dir.write("Roll/Kv9_9/tdat9.bin", std::vector<uint8_t>(1632, 3));
    dir.write("Roll/Kv9_2/tdat9.bin", std::vector<uint8_t>(1632, 4));
    doc->findAvailableArchives();
    ASSERT_TRUE(restoreDataSet(*doc, withArchive.folder, prompter).ok());
    EXPECT_EQ(dir.read("Roll/Kv9_10/tdat9.bin"), std::vector<uint8_t>(1632, 1));
    EXPECT_FALSE(fs::exists(dir / "Roll/Kv9_9"));                              // emptied: the source has a Roll folder
    EXPECT_EQ(dir.read("Roll/Kv9_2/tdat9.bin"), std::vector<uint8_t>(1632, 4)); // not a snapshot month
    // The replaced snapshots are kept under unrestore/Roll for an undo.
    EXPECT_EQ(dir.read("unrestore/Roll/Kv9_10/tdat9.bin"), std::vector<uint8_t>(1632, 2));
    EXPECT_EQ(dir.read("unrestore/Roll/Kv9_9/tdat9.bin"), std::vector<uint8_t>(1632, 3));
}

TEST_F(Restore, UnsavedChangesAreAskedAbout)
{
    // An edit that is not saved yet.
    doc->record(2).setText(field::addr, "Kesken");
    doc->setModified();
    prompter.answers = {CPrompter::Answer::Cancel};
    // Answering Cancel stops the restore and the unsaved edit stays in memory.
    EXPECT_EQ(restoreDataSet(*doc, backup, prompter).outcome, Outcome::Cancelled);
    EXPECT_EQ(doc->record(2).text(field::addr), "Kesken");

    prompter.answers = {CPrompter::Answer::Yes};
    // Answering Yes lets the restore go on; the edit reaches the undo folder, as the separate
    // document opened on unrestore shows.
    ASSERT_TRUE(restoreDataSet(*doc, backup, prompter).ok());
    auto undone = std::make_unique<CKelvoDoc>(prompter, clock);
    // The saved change is in the undo folder.
    ASSERT_TRUE(undone->open(dir / "unrestore"));
    EXPECT_EQ(undone->record(2).text(field::addr), "Kesken");
}

TEST(RestoreBrowse, ListsOnlyKv9SubfoldersNewestFirst)
{
    CTempFolder d;
    // Only directories whose names start with Kv9_ are listed: Muut is not, and Kv9_tiedosto is a
    // file.
    fs::create_directories(d / "Kv9_0800_2026Jan01");
    fs::create_directories(d / "Muut");
    fs::create_directories(d / "Kv9_0900_2026Feb01");
    d.write("Kv9_tiedosto", {1});
    // The January folder is made two days older, so it is the older of the two by modification
    // time.
    fs::last_write_time(d / "Kv9_0800_2026Jan01", fs::file_time_type::clock::now() - std::chrono::hours(48));
    const auto subs = backupSubfolders(d.path());
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0].filename(), "Kv9_0900_2026Feb01");
    EXPECT_EQ(subs[1].filename(), "Kv9_0800_2026Jan01");
}
