/*
 * Tests the backup history kept in buhist.dat: ten fixed entries of 512 bytes, each a label field
 * and a path field. Parsing and serializing must reproduce the file byte for byte, adding puts the
 * newest entry first and drops the oldest beyond ten, and text that does not fit its field is
 * refused rather than cut. The tests also cover which entries count as valid, judged by their
 * folder's contents, and writing the history into a data folder, where a failed write must leave
 * the old file in place.
 */
#include "store/backup_history.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using test::CBytes;
using test::CTempFolder;

namespace {

// One entry as laid out in buhist.dat: label at 0 (52 bytes), path at 52 (460 bytes).
CBytes entryBytes(const std::string& label, const std::string& path)
{
    CBytes e(512);
    e.str(0, label).str(52, path);
    return e;
}

} // namespace

TEST(BackupHistory, ReadsTheLayoutAndAddsNewestFirstKeepingTen)
{
    CBytes file;
    file.append(entryBytes("Marraskuu 3 2026 (Roll)", "/data/Roll/Kv9_10").v);
    file.append(entryBytes("3.11.2026 9:05 AP", "/backups/Kv9_0905_2026Nov03").v);
    // Padding to 5120 bytes gives ten entries, so the round trip through serialize compares whole
    // files.
    file.grow(5120);
    const CBackupHistory h = CBackupHistory::parse(file.v);
    EXPECT_EQ(h.entries()[0], (CHistoryEntry{"Marraskuu 3 2026 (Roll)", "/data/Roll/Kv9_10"}));
    EXPECT_EQ(h.entries()[1].path, "/backups/Kv9_0905_2026Nov03");
    EXPECT_TRUE(h.entries()[2].empty());
    EXPECT_EQ(h.serialize(), file.v);

    CBackupHistory grown = h;
    // The two parsed entries plus ten new ones make twelve, so the two parsed ones fall off the
    // end.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(grown.add({"L" + std::to_string(i), "/p/" + std::to_string(i)}));
    EXPECT_EQ(grown.entries()[0].label, "L9");
    EXPECT_EQ(grown.entries()[9].label, "L0"); // the two oldest were dropped
    const Bytes bytes = grown.serialize();
    ASSERT_EQ(bytes.size(), 5120u);
    // The newest entry's path starts at byte 52, just after the 52-byte label field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 52), "/p/9");
}

TEST(BackupHistory, ShortGarbageAndOverlongInput)
{
    // A file cut inside its second entry gives the first entry only.
    CBytes cut = entryBytes("Tammikuu 2 2027 (Roll)", "/d/Roll/Kv9_12");
    // 100 bytes are far short of the 512 a second entry needs, so no second entry is read.
    cut.append(CBytes(100).v);
    const CBackupHistory h = CBackupHistory::parse(cut.v);
    EXPECT_EQ(h.entries()[0].label, "Tammikuu 2 2027 (Roll)");
    EXPECT_TRUE(h.entries()[1].empty());

    // Texts without a terminator stop at their field's width.
    CBytes full(512);
    for (size_t i = 0; i < 512; ++i)
        full.u8(i, 'x');
    const CBackupHistory g = CBackupHistory::parse(full.v);
    EXPECT_EQ(g.entries()[0].label.size(), 52u);
    EXPECT_EQ(g.entries()[0].path.size(), 460u);

    CBackupHistory e;
    std::string error;
    // The longest text each field accepts is one byte shorter than the field, which is 459 for a
    // path and 51 for a label.
    EXPECT_FALSE(e.add({"ok", std::string(460, 'p')}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(e.add({std::string(52, 'l'), "/p"}));
    EXPECT_TRUE(e.entries()[0].empty()); // nothing was cut and stored
    EXPECT_TRUE(e.add({std::string(51, 'l'), std::string(459, 'p')}));
}

TEST(BackupHistory, ValidEntriesHoldADataSet)
{
    CTempFolder dir;
    dir.write("small/tdat9.bin", std::vector<uint8_t>(500, 1));
    // "big" is the only valid entry, at index 0 because it was added last: its 501-byte main file
    // is found despite the uppercase name, while "small" has only 500 bytes and "gone" has no
    // folder.
    dir.write("big/TDAT9.BIN", std::vector<uint8_t>(501, 1));
    CBackupHistory h;
    ASSERT_TRUE(h.add({"gone", (dir / "gone").string()}));
    ASSERT_TRUE(h.add({"small", (dir / "small").string()}));
    ASSERT_TRUE(h.add({"big", (dir / "big").string()}));
    EXPECT_EQ(h.validEntries(), (std::vector<int>{0}));
}

TEST(BackupHistory, RecordInTheDataFolder)
{
    CTempFolder dir;
    // Missing: an empty history, written whole with the new entry.
    ASSERT_TRUE(recordInHistory(dir.path(), {"Joulukuu 3 2026 (Roll)", "/d/Roll/Kv9_10"}));
    ASSERT_TRUE(recordInHistory(dir.path(), {"Tammikuu 4 2027 (Roll)", "/d/Roll/Kv9_11"}));
    const auto bytes = dir.read("buhist.dat");
    ASSERT_EQ(bytes.size(), 5120u);
    CBackupHistory h;
    h.load(dir / "buhist.dat");
    EXPECT_EQ(h.entries()[0].label, "Tammikuu 4 2027 (Roll)");
    EXPECT_EQ(h.entries()[1].label, "Joulukuu 3 2026 (Roll)");

    // A failed write leaves the old history as it was.
    {
        test::CWritesFail fail;
        std::string error;
        EXPECT_FALSE(recordInHistory(dir.path(), {"x", "/y"}, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(dir.read("buhist.dat"), bytes);
}
