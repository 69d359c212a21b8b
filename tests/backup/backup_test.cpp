/*
 * Tests folder backups: the folder name and history label built from a time, how a backup folder
 * is recognised, and what makeBackup copies, records and refuses. Each fixture test opens
 * CBackupFixture's data set, backs it up into dest, then checks dest, the data folder's buhist.dat
 * and kelvo.ini. A failing backup must leave neither a folder in dest nor a history entry. The
 * manifest tests pin fingerprints to fixed values, so that manifests written now still verify
 * later.
 */
#include "backup/backup_rules.hpp"

#include "backup/backup_fixture.hpp"
#include "backup/backup_strings.hpp"
#include "base/codec.hpp"
#include "store/manifest.hpp"
#include "store/month_archive.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;

// The folder name is hour and minute as four digits, then year, English month abbreviation and
// two-digit day. The label drops leading zeros and writes the time with "klo". For example, 9:07
// on 5 March 2026 gives Kv9_0907_2026Mar05 and 5.3.2026 klo 9.07, while midnight gives 0.00 rather
// than 12.00.
TEST(BackupNames, FolderNameAndHistoryLabel)
{
    struct Case {
        CDateTime t;
        const char* folder;
        const char* label; // UTF-8
    };
    const Case cases[] = {
        {{{2026, 3, 5}, 9, 7}, "Kv9_0907_2026Mar05", "5.3.2026 klo 9.07"},
        {{{2027, 12, 31}, 0, 0}, "Kv9_0000_2027Dec31", "31.12.2027 klo 0.00"},
        {{{2026, 6, 1}, 12, 30}, "Kv9_1230_2026Jun01", "1.6.2026 klo 12.30"},
        {{{2026, 7, 14}, 23, 59}, "Kv9_2359_2026Jul14", "14.7.2026 klo 23.59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backupFolderName(c.t), c.folder);
        // backupHistoryLabel returns CP-1252 bytes, so the UTF-8 expectation is converted before
        // the comparison.
        EXPECT_EQ(backupHistoryLabel(c.t), utf8ToCp1252(c.label).text);
    }
    // The longest label of any month still fits the 52-byte field with its terminator.
    for (int m = 1; m <= 12; ++m)
        EXPECT_LE(backupHistoryLabel({{2026, m, 28}, 22, 59}).size(), kHistoryLabelMax) << m;
}

TEST(BackupNames, BackupFolderIsRecognisedByItsLastComponent)
{
    // Only the last component counts, and a trailing slash is ignored. The short month-archive
    // names under Roll, such as Kv9_3, also count, while a Kv9_ prefix on a parent folder does
    // not.
    EXPECT_TRUE(isBackupFolder("/media/usb/Kv9_0907_2026Mar05"));
    EXPECT_TRUE(isBackupFolder("/media/usb/Kv9_0907_2026Mar05/"));
    EXPECT_TRUE(isBackupFolder("/data/Roll/Kv9_3"));
    EXPECT_FALSE(isBackupFolder("/media/Kv9_usb/backups"));
    EXPECT_FALSE(isBackupFolder("/media/usb/kv9_0907")); // the test is case-sensitive
    EXPECT_FALSE(isBackupFolder("/media/usb/Kv90907"));
}

class Backup : public CBackupFixture {};

TEST_F(Backup, CopiesTheSetRecordsTheHistoryAndWritesTheSettings)
{
    auto doc = openDataSet();
    // An archive of October (one month back from November) travels with the backup.
    dir.write("Roll/Kv9_10/tdat9.bin", std::vector<uint8_t>(1632, 7));
    dir.write("Roll/Kv9_10/tcard.dat", std::vector<uint8_t>(1728, 3));
    dir.write("Roll/Kv9_2/tdat9.bin", std::vector<uint8_t>(1632, 9)); // nine months back: not a snapshot month
    // The rescan runs after the archive files are written, so the document knows both Kv9_10 and
    // Kv9_2 when makeBackup decides which archives go along.
    doc->findAvailableArchives();

    uint64_t sum = 0;
    for (const char* f : kBackupFiles) {
        if (dir.exists(f))
            sum += fs::file_size(dir / f);
    }
    // The required space is seven times the summed size of those files in the main list that
    // exist. The archive files are not part of this sum.
    EXPECT_EQ(requiredBackupSpace(dir.path()), 7 * sum);

    std::vector<std::string> progress;
    const CDateTime now{today, 14, 5};
    // The callback gets each relative path as it is copied. Collecting the paths lets the test
    // check both the order and that they match res.copied.
    const CBackupResult res = makeBackup(*doc, dest.path(), now, [&](const std::string& f) { progress.push_back(f); });
    ASSERT_TRUE(res.ok) << res.message;
    EXPECT_EQ(res.folder, dest / "Kv9_1405_2026Dec12");
    // On the new backup folder only the owner's read, write and search bits are set. Group and
    // others get none.
    EXPECT_EQ((fs::status(res.folder).permissions() & fs::perms::all), fs::perms::owner_all);
    for (const char* f : kBackupFiles) {
        if (dir.exists(f) && std::string(f) != "kelvo.ini") { // the settings gain the Kopioi keys afterwards
            EXPECT_EQ(dest.read(std::string("Kv9_1405_2026Dec12/") + f), dir.read(f)) << f;
        }
    }
    EXPECT_TRUE(dest.exists("Kv9_1405_2026Dec12/kelvo.ini"));
    EXPECT_FALSE(dest.exists("Kv9_1405_2026Dec12/xten7.dat")); // a file the data set lacks is skipped
    EXPECT_EQ(dest.read("Kv9_1405_2026Dec12/Roll/Kv9_10/tdat9.bin"), std::vector<uint8_t>(1632, 7));
    EXPECT_EQ(dest.read("Kv9_1405_2026Dec12/Roll/Kv9_10/tcard.dat"), std::vector<uint8_t>(1728, 3));
    EXPECT_FALSE(dest.exists("Kv9_1405_2026Dec12/Roll/Kv9_2/tdat9.bin"));
    EXPECT_EQ(progress, res.copied);
    // The main file is copied first and the archive files last, so progress ends inside
    // Roll/Kv9_10.
    EXPECT_EQ(progress.front(), "tdat9.bin");
    EXPECT_EQ(progress.back(), "Roll/Kv9_10/tcard.dat");

    CBackupHistory h;
    h.load(dir / "buhist.dat");
    // Entry 0 holds the newest backup. validEntries lists the indexes in use, here only the one
    // just written.
    EXPECT_EQ(h.entries()[0].path, res.folder.string());
    EXPECT_EQ(h.entries()[0].label, backupHistoryLabel(now));
    EXPECT_EQ(h.validEntries(), std::vector<int>{0});

    CProfileFile ini;
    ASSERT_TRUE(ini.loadFrom(dir / "kelvo.ini"));
    // The destination is remembered under Kopioi/Polku, and the date under Last as year-month-day.
    // Existing keys such as Raportit/CongName survive the rewrite, and backupStartFolder then
    // offers the remembered folder.
    EXPECT_EQ(ini.getString("Kopioi", "Polku"), dest.path().string());
    EXPECT_EQ(ini.getString("Kopioi", "Last"), "2026-12-12");
    EXPECT_EQ(ini.getString("Raportit", "CongName"), "Keskusta");
    EXPECT_EQ(backupStartFolder(*doc), dest.path());
}

TEST_F(Backup, SecondBackupWithinTheMinuteIsRefusedAndRecordsNothing)
{
    auto doc = openDataSet();
    const CDateTime now{today, 8, 0};
    ASSERT_TRUE(makeBackup(*doc, dest.path(), now).ok);
    const auto history = dir.read("buhist.dat");
    // The same minute yields the same folder name, so the second call is refused with the retry
    // text. The history bytes stay exactly as the first backup left them.
    const CBackupResult again = makeBackup(*doc, dest.path(), now);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, std::string(txt::kBackupRetry));
    EXPECT_EQ(dir.read("buhist.dat"), history);
    EXPECT_TRUE(dest.exists("Kv9_0800_2026Dec12/tdat9.bin")); // the first backup is untouched
}

TEST_F(Backup, MissingDestinationSaysWhatFailedNotTryAgain)
{
    auto doc = openDataSet();
    // The parent folder does not exist. The message then says the folder cannot be created and
    // includes the missing name, instead of suggesting a retry.
    const CBackupResult r = makeBackup(*doc, dest.path() / "puuttuu", CDateTime{today, 8, 0});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message, std::string(txt::kBackupRetry));
    EXPECT_NE(r.message.find("Varmuuskopiokansiota ei voi luoda"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("puuttuu"), std::string::npos) << r.message;
}

TEST_F(Backup, SavesUnsavedChangesFirst)
{
    auto doc = openDataSet();
    doc->record(1).setText(field::addr, "Kirkkotie 3");
    doc->setModified();
    // The document is saved before the copy. Modified is therefore cleared, and the backup's main
    // file equals the freshly saved one.
    ASSERT_TRUE(makeBackup(*doc, dest.path(), {today, 10, 10}).ok);
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(dest.read("Kv9_1010_2026Dec12/tdat9.bin"), dir.read("tdat9.bin"));
}

TEST_F(Backup, AFailedCopyNamesTheFileRemovesTheHalfBackupAndRecordsNothing)
{
    auto doc = openDataSet();
    const fs::path folder = dest / "Kv9_1010_2026Dec12";
    // The copy of spneed.dat cannot take its place: a folder of that name is in the way.
    const CBackupResult res = makeBackup(*doc, dest.path(), {today, 10, 10}, [&](const std::string& f) {
        if (f == "spneed.dat") {
            // The copy is assembled in the hidden work folder: a dot, the final name, then
            // .kelvo-new. A non-empty folder created at spneed.dat's place while its progress call
            // runs makes only that copy fail.
            fs::create_directories(dest / ".Kv9_1010_2026Dec12.kelvo-new" / "spneed.dat" / "x");
        }
    });
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.failedFile, "spneed.dat");
    EXPECT_NE(res.message.find("spneed.dat"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(dest.path())); // the work folder went too
    EXPECT_FALSE(dir.exists("buhist.dat"));
}

TEST_F(Backup, AFailedSaveMakesNoBackup)
{
    auto doc = openDataSet();
    doc->setModified();
    // While fail is alive, writes fail. The modified document cannot be saved first, so no backup
    // is started and dest stays empty.
    CWritesFail fail;
    const CBackupResult res = makeBackup(*doc, dest.path(), {today, 10, 10});
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.message, std::string(txt::kBackupSaveFailed));
    EXPECT_TRUE(fs::is_empty(dest.path()));
}

TEST_F(Backup, TheEleventhBackupDropsTheOldest)
{
    auto doc = openDataSet();
    // Eleven backups, one minute apart from 9:00 to 9:10. The history keeps ten of them, newest
    // first, so 9:00 drops out and index 9 is 9:01.
    for (int minute = 0; minute < 11; ++minute)
        ASSERT_TRUE(makeBackup(*doc, dest.path(), {today, 9, minute}).ok);
    CBackupHistory h;
    h.load(dir / "buhist.dat");
    EXPECT_EQ(h.entries()[0].path, (dest / "Kv9_0910_2026Dec12").string());
    EXPECT_EQ(h.entries()[9].path, (dest / "Kv9_0901_2026Dec12").string());
    EXPECT_EQ(h.validEntries().size(), 10u);
}

// Fingerprints pinned to values of other implementations (xxhsum -H1; FNV-1a's published ones):
// a manifest written today must verify after any rewrite of the code.
TEST(Manifest, FingerprintsAreXxh64AndTheFirstVersionsFnv1a)
{
    auto counting = [](int n) {
        // counting(n) yields the bytes 0, 1, ..., n-1. The chosen lengths reach the different tail
        // paths noted beside them.
        std::vector<uint8_t> b(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            b[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        return b;
    };
    const std::vector<uint8_t> abc = {'a', 'b', 'c'};
    EXPECT_EQ(fingerprint(std::vector<uint8_t>{}), 0xef46db3751d8e999ull);
    EXPECT_EQ(fingerprint(abc), 0x44bc2cf5ad770999ull);
    EXPECT_EQ(fingerprint(counting(37)), 0xd93fa2dfee5c24c9ull);  // a stripe, four bytes, one
    EXPECT_EQ(fingerprint(counting(45)), 0x10fdd84d6409abdfull);  // a stripe, eight, four, one
    EXPECT_EQ(fingerprint(counting(100)), 0x6ac1e58032166597ull); // three stripes, four
    EXPECT_EQ(fingerprintV1(std::vector<uint8_t>{}), 0xcbf29ce484222325ull);
    EXPECT_EQ(fingerprintV1(abc), 0xe71fa2190541574bull);

    // A version 1 manifest carries an FNV-1a fingerprint and a version 2 manifest an XXH64 one.
    // matchesEntry checks each entry by its own version's hash.
    const auto v1 = parseManifest("KELVO-MANIFEST 1\n3 e71fa2190541574b abc\nEND 1\n");
    ASSERT_TRUE(v1.has_value());
    EXPECT_TRUE(matchesEntry(v1->at(0), abc));
    const auto v2 = parseManifest("KELVO-MANIFEST 2\n3 44bc2cf5ad770999 abc\nEND 1\n");
    ASSERT_TRUE(v2.has_value());
    EXPECT_TRUE(matchesEntry(v2->at(0), abc));
    EXPECT_FALSE(matchesEntry(v2->at(0), {'a', 'b', 'd'}));
    // A size that differs fails the match even when the hash is not the deciding factor.
    EXPECT_FALSE(matchesEntry(v1->at(0), {'a', 'b'}));
    // Written back, each keeps its version.
    EXPECT_EQ(parseManifest(manifestText(*v1)), v1);
    EXPECT_EQ(parseManifest(manifestText(*v2)), v2);
    // A version number other than 1 or 2, such as 3, is not parsed.
    EXPECT_FALSE(parseManifest("KELVO-MANIFEST 3\n3 44bc2cf5ad770999 abc\nEND 1\n").has_value());
}

TEST_F(Backup, TheManifestListsEveryFileCopiedWithItsSizeAndFingerprint)
{
    auto doc = openDataSet();
    const CBackupResult res = makeBackup(*doc, dest.path(), {today, 11, 0});
    ASSERT_TRUE(res.ok) << res.message;
    const auto text = dest.read("Kv9_1100_2026Dec12/kelvo-manifest.txt");
    const auto entries = parseManifest(std::string(text.begin(), text.end()));
    ASSERT_TRUE(entries.has_value());
    // There is one manifest entry per copied file. Each entry's size and fingerprint are checked
    // against the bytes actually in the backup.
    ASSERT_EQ(entries->size(), res.copied.size());
    for (const auto& e : *entries) {
        const auto bytes = dest.read("Kv9_1100_2026Dec12/" + e.path);
        EXPECT_EQ(e.size, bytes.size()) << e.path;
        EXPECT_EQ(e.fingerprint, fingerprint(bytes)) << e.path;
    }
}

TEST_F(Backup, AReadOnlyDataSetIsBackedUpAsItIsOnDisk)
{
    openDataSet();
    // A cut extension file makes the data set read-only: it cannot be saved, but it can be copied.
    dir.write("xten7.dat", std::vector<uint8_t>(300, 1));
    dir.write("ruxcfg.cfg", std::vector<uint8_t>(7, 0));
    // Reopening with the extension files present makes the document read-only. makeBackup then
    // copies the files as they are instead of saving first.
    auto doc = reopen(today);
    ASSERT_TRUE(doc->readOnly());
    const auto ini = dir.read("kelvo.ini");
    const CDateTime now{today, 12, 0};
    const CBackupResult res = makeBackup(*doc, dest.path(), now);
    ASSERT_TRUE(res.ok) << res.message;
    // Such a backup is flagged asOnDisk. Its message mentions "vain luku", and its history label
    // gets kAsOnDiskMark appended.
    EXPECT_TRUE(res.asOnDisk);
    EXPECT_EQ(dest.read("Kv9_1200_2026Dec12/xten7.dat"), std::vector<uint8_t>(300, 1));
    EXPECT_EQ(dir.read("kelvo.ini"), ini); // a damaged set's files are not written over
    EXPECT_NE(res.message.find("vain luku"), std::string::npos);
    CBackupHistory h;
    h.load(dir / "buhist.dat");
    EXPECT_EQ(h.entries()[0].label, backupHistoryLabel(now) + kAsOnDiskMark);
}

TEST_F(Backup, ALinkInADataFilesPlaceRefusesTheBackup)
{
    openDataSet();
    dest.write("elsewhere/secret", {1, 2, 3});
    // A symbolic link stands where tlt15.dat belongs, pointing outside the data folder.
    fs::create_symlink(dest / "elsewhere/secret", dir / "tlt15.dat");
    auto doc = reopen(today);
    EXPECT_TRUE(doc->readOnly()); // a save would replace the link by a plain file
    const CBackupResult res = makeBackup(*doc, dest.path(), {today, 13, 0});
    // The backup is refused, naming the file and mentioning "linkki", and no backup folder is left
    // behind.
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.failedFile, "tlt15.dat");
    EXPECT_NE(res.message.find("linkki"), std::string::npos) << res.message;
    EXPECT_FALSE(fs::exists(dest / "Kv9_1300_2026Dec12"));
}
