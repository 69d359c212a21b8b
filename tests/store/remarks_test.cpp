// remark9.dat and the remark table: load and compaction, the save rule, the undo copy.
#include "store/remarks.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::CTempFolder;

namespace {

// One 48-byte remark9.dat entry built from the layout table.
std::vector<uint8_t> entry(const std::string& text, uint8_t month, uint8_t slot, uint16_t id)
{
    // The layout puts the text at offset 0, with 44 bytes before the month byte at 44, then the
    // slot at 45 and the 16-bit id at 46. The month is 1-based here, so 3 is the word at month
    // index 2.
    CBytes b(48);
    b.str(0, text).u8(44, month).u8(45, slot).u16(46, id);
    return b.v;
}

// Each file built here starts with this zero block as entry 0. The table's index 0 stands for it,
// and storeInFile puts entries after it, not over it.
std::vector<uint8_t> header() { return std::vector<uint8_t>(48, 0); }

// Entries are joined with no padding, so a file is 48 bytes per entry: a header plus two entries
// is 144.
std::vector<uint8_t> file(const std::vector<std::vector<uint8_t>>& entries)
{
    CBytes f;
    for (const auto& e : entries)
        f.append(e);
    return f.v;
}

// Only the id is set; load links a remark to a record by this id, not by the record's position.
CRecord person(uint16_t id)
{
    CRecord r;
    r.setId(id);
    return r;
}

// m is 0-based while file months are 1-based, and the word holds the remark's table index, with 0
// meaning none.
uint16_t remarkWord(const CRecord& r, int m, int p) { return r.word(field::Remark, m, p); }

} // namespace

// --- load and compaction ------------------------------------------------------------------

TEST(RemarksLoad, FileWithoutAWholeEntryIsLeftUntouchedAndGivesNoRemarks)
{
    CTempFolder dir;
    // Header and 47 bytes of an entry: 95 bytes.
    auto bytes = file({header(), entry("Sairas", 3, 0, 100)});
    // 95 bytes is one short of a header plus one entry (96), so no whole entry follows the header.
    bytes.resize(95);
    dir.write(kRemarkFile, bytes);

    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    recs[0].setWord(field::Remark, 2, 0, 24);  // the header's slot years stay
    recs[1].setWord(field::Remark, 2, 0, 7);   // a person's old words are cleared
    recs[1].setWord(field::Remark, 5, 1, 1);

    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    // Size 1 is the header alone. The person's old words are still zeroed while record 0's are
    // kept, and with nothing to compact the file is not rewritten.
    EXPECT_EQ(t.size(), 1);
    EXPECT_EQ(remarkWord(recs[1], 2, 0), 0);
    EXPECT_EQ(remarkWord(recs[1], 5, 1), 0);
    EXPECT_EQ(remarkWord(recs[0], 2, 0), 24);
    EXPECT_EQ(dir.read(kRemarkFile), bytes);
    EXPECT_FALSE(t.lastLoad().compacted);
}

TEST(RemarksLoad, TheOnlyRemarkOfAFileIsLoaded)
{
    CTempFolder dir;
    const auto bytes = file({header(), entry("Sairas", 3, 0, 100)}); // 96 bytes
    dir.write(kRemarkFile, bytes);
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.at(1).text(), "Sairas");
    // Month 3 lands at index 2, slot 0, and the value 1 is the remark's position in the table.
    EXPECT_EQ(remarkWord(recs[1], 2, 0), 1);
    EXPECT_EQ(dir.read(kRemarkFile), bytes);
}

TEST(RemarksLoad, MissingFileGivesAnEmptyTable)
{
    CTempFolder dir;
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    // Only the header is present, and load does not create a missing file.
    EXPECT_EQ(t.size(), 1);
    EXPECT_FALSE(dir.exists(kRemarkFile));
}

TEST(RemarksLoad, FileOf144BytesIsReadAndLinked)
{
    CTempFolder dir;
    const auto bytes = file({header(), entry("Sairas", 3, 0, 100), entry("Lomalla", 12, 1, 200)});
    ASSERT_EQ(bytes.size(), 144u);
    dir.write(kRemarkFile, bytes);

    // The records are in the opposite order to the file's ids, so recs[2] (id 100) gets index 1
    // and recs[1] (id 200) gets index 2.
    std::vector<CRecord> recs{makeHeaderRecord(), person(200), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t.at(1).text(), "Sairas");
    EXPECT_EQ(t.at(2).text(), "Lomalla");
    EXPECT_EQ(remarkWord(recs[2], 2, 0), 1);  // id 100: March, slot 0
    EXPECT_EQ(remarkWord(recs[1], 11, 1), 2); // id 200: December, slot 1
    // find takes the file's 1-based month and returns the table index, or 0 when no remark has
    // that id, month and slot.
    EXPECT_EQ(t.find(100, 3, 0), 1);
    EXPECT_EQ(t.find(200, 12, 1), 2);
    EXPECT_EQ(t.find(200, 12, 0), 0);
    // Nothing to compact: the file stays byte for byte.
    EXPECT_EQ(dir.read(kRemarkFile), bytes);
    EXPECT_FALSE(t.lastLoad().rewritten);
}

TEST(RemarksLoad, LaterDuplicateWinsAndTheEarlierIsDroppedFromTheFile)
{
    CTempFolder dir;
    // Vanha and Uusi share id 100, month 3 and slot 1. Muu differs only in slot, which is part of
    // the key, so it survives.
    dir.write(kRemarkFile, file({header(), entry("Vanha", 3, 1, 100), entry("Muu", 3, 0, 100),
                                 entry("Uusi", 3, 1, 100), entry("Toinen", 3, 1, 200)}));
    std::vector<CRecord> recs{makeHeaderRecord(), person(100), person(200)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);

    // Header plus Muu, Uusi and Toinen: Vanha is gone from both the table and the rewritten file,
    // and the survivors keep their file order.
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t.at(remarkWord(recs[1], 2, 1)).text(), "Uusi");
    EXPECT_EQ(t.at(remarkWord(recs[1], 2, 0)).text(), "Muu");
    EXPECT_EQ(t.at(remarkWord(recs[2], 2, 1)).text(), "Toinen");
    EXPECT_EQ(dir.read(kRemarkFile),
              file({header(), entry("Muu", 3, 0, 100), entry("Uusi", 3, 1, 100), entry("Toinen", 3, 1, 200)}));
    EXPECT_TRUE(t.lastLoad().rewritten);
}

TEST(RemarksLoad, LaterBlankEntryDoesNotReplaceAnEarlierRemark)
{
    CTempFolder dir;
    // The second entry's text is only spaces, so it counts as no remark: it neither replaces
    // Sairas nor stays in the file.
    dir.write(kRemarkFile, file({header(), entry("Sairas", 5, 0, 100), entry("   ", 5, 0, 100)}));
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.at(remarkWord(recs[1], 4, 0)).text(), "Sairas");
    EXPECT_EQ(dir.read(kRemarkFile), file({header(), entry("Sairas", 5, 0, 100)}));
}

TEST(RemarksLoad, IgnoresFreeEmptyAndUnknownEntries)
{
    CTempFolder dir;
    dir.write(kRemarkFile, file({header(),
                                 entry("Kuukausi 0", 0, 0, 100),
                                 entry("Id 10", 2, 0, 10),
                                 entry("Id 0", 2, 0, 0),
                                 entry("", 2, 0, 100),
                                 entry("  ", 3, 0, 100),
                                 entry("Ei ketaan", 2, 0, 999),
                                 entry("Kuukausi 13", 13, 0, 100),
                                 std::vector<uint8_t>(48, 0),
                                 entry("Hyva", 6, 0, 100)}));
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);

    // Only Hyva is usable. Month 0 and 13, ids 10 and 0, empty or blank text and the all-zero
    // block are all dropped, and id 999 has no record here, so it stays only in the file.
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.at(1).text(), "Hyva");
    EXPECT_EQ(remarkWord(recs[1], 5, 0), 1);
    // Every other word stays 0, including March slot 0, whose only entry was blank.
    for (int m = 0; m < 12; ++m)
        for (int p = 0; p < 3; ++p)
            if (m != 5 || p != 0) {
                EXPECT_EQ(remarkWord(recs[1], m, p), 0) << m << "," << p;
            }
    // Entries that can never name a remark are dropped from the file. An entry whose id belongs
    // to nobody now is kept: the file does not depend on which persons happen to be loaded.
    EXPECT_EQ(dir.read(kRemarkFile), file({header(), entry("Ei ketaan", 2, 0, 999), entry("Hyva", 6, 0, 100)}));
}

TEST(RemarksLoad, SlotIsReadAsItsLowBitAndByte43IsForced)
{
    CTempFolder dir;
    // Slot 3 keeps only its low bit, giving 1, and the 44 text bytes run into the month byte with
    // no terminator.
    auto long44 = entry(std::string(44, 'x'), 7, 3, 100); // no terminator inside the text field
    dir.write(kRemarkFile, file({header(), long44, entry("B", 8, 0, 100)}));
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    // Header, the 43-x remark and B: byte 43 is zeroed, so the text is cut to 43 characters.
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(remarkWord(recs[1], 6, 1), 1);
    EXPECT_EQ(t.at(1).text(), std::string(43, 'x'));
    EXPECT_EQ(t.at(1).slot(), 1);
    // Both changes reach the disk as slot 1 and 43 characters, so this file is rewritten even
    // though it has no duplicate or unusable entry.
    EXPECT_EQ(dir.read(kRemarkFile), file({header(), entry(std::string(43, 'x'), 7, 1, 100), entry("B", 8, 0, 100)}));
}

TEST(RemarksLoad, DuplicateIdsLinkTheFirstPerson)
{
    CTempFolder dir;
    dir.write(kRemarkFile, file({header(), entry("A", 1, 0, 100), entry("B", 2, 0, 100)}));
    // Two records share id 100; both remarks go to the first of them, recs[1], and recs[2] stays
    // empty.
    std::vector<CRecord> recs{makeHeaderRecord(), person(100), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    EXPECT_EQ(remarkWord(recs[1], 0, 0), 1);
    EXPECT_EQ(remarkWord(recs[1], 1, 0), 2);
    EXPECT_EQ(remarkWord(recs[2], 0, 0), 0);
}

TEST(RemarksLoad, TruncatedAndGarbageFiles)
{
    {
        // A trailing part entry is not an entry: it is dropped when the file is compacted.
        CTempFolder dir;
        auto bytes = file({header(), entry("A", 1, 0, 100), entry("B", 2, 0, 100)});
        const auto whole = bytes;
        // 20 bytes of 0x55 form a trailing part entry, shorter than the 48 bytes an entry needs.
        bytes.insert(bytes.end(), 20, 0x55);
        dir.write(kRemarkFile, bytes);
        std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
        CRemarkTable t;
        t.load(CDataFolder(dir.path()), recs);
        // Header plus A and B; the tail is neither loaded nor kept.
        EXPECT_EQ(t.size(), 3);
        EXPECT_EQ(dir.read(kRemarkFile), whole);
    }
    {
        // Pseudo-random bytes: every entry that enters the table is a usable one of a person.
        CTempFolder dir;
        // 300 whole entries plus 17 stray bytes, so the file also ends with a part entry.
        std::vector<uint8_t> junk(48 * 300 + 17);
        uint32_t s = 12345;
        for (auto& b : junk) {
            // A fixed-seed linear congruential step that wraps at 2^32, so every run gets the same
            // bytes; each byte takes bits 16 to 23.
            s = s * 1103515245u + 12345u;
            b = static_cast<uint8_t>(s >> 16);
        }
        // Make a few entries belong to a person.
        for (size_t i = 5; i < 300; i += 7) {
            junk[i * 48 + 44] = static_cast<uint8_t>(1 + i % 12);
            junk[i * 48 + 46] = 0x2C;
            junk[i * 48 + 47] = 0x01; // id 300
        }
        dir.write(kRemarkFile, junk);
        std::vector<CRecord> recs{makeHeaderRecord(), person(300)};
        CRemarkTable t;
        t.load(CDataFolder(dir.path()), recs);
        // At least one forced entry gets in, and every loaded entry must be a valid one for id 300
        // with byte 43 zeroed.
        EXPECT_GT(t.size(), 1);
        for (int i = 1; i < t.size(); ++i) {
            EXPECT_EQ(t.at(i).id(), 300);
            EXPECT_GE(t.at(i).monthNumber(), 1);
            EXPECT_LE(t.at(i).monthNumber(), 12);
            EXPECT_EQ(t.at(i).b[43], 0);
        }
        // Every linked word must be a real table index.
        for (int m = 0; m < 12; ++m)
            for (int p = 0; p < 3; ++p)
                EXPECT_LT(remarkWord(recs[1], m, p), t.size());
        // The rewritten file starts with a zero header and holds whole entries.
        const auto after = dir.read(kRemarkFile);
        // The rewrite replaces the random first block with a zero header and drops the 17 stray
        // bytes.
        ASSERT_GE(after.size(), 48u);
        EXPECT_EQ(after.size() % 48, 0u);
        EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 48), header());
    }
}

TEST(RemarksLoad, FailedRewriteStillBuildsTheTableFromTheCompactedEntries)
{
    CTempFolder dir;
    // Compaction drops Vanha, overtaken by Uusi, and also drops the empty April entry, so this
    // file needs a rewrite.
    const auto bytes = file({header(), entry("Vanha", 3, 1, 100), entry("", 4, 0, 100),
                             entry("Uusi", 3, 1, 100), entry("Muu", 9, 0, 100)});
    dir.write(kRemarkFile, bytes);
    CDataFolder folder(dir.path());
    std::vector<std::string> failed;
    folder.setWriteFailureHandler([&](const std::string& p) { failed.push_back(p); });
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    CRemarkTable t;
    {
        // Writes fail only while noWrites is alive, so the rewrite inside load fails.
        test::CWritesFail noWrites;
        t.load(folder, recs);
    }
    // The folder's handler is called once with the remark file's path, and rewritten stays false.
    EXPECT_TRUE(t.lastLoad().rewriteFailed);
    EXPECT_FALSE(t.lastLoad().rewritten);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find(kRemarkFile), std::string::npos);
    EXPECT_EQ(dir.read(kRemarkFile), bytes); // the old file is untouched
    // The table is still the compacted one: header, Uusi and Muu, with Vanha and the empty entry
    // left out.
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t.at(remarkWord(recs[1], 2, 1)).text(), "Uusi");
    EXPECT_EQ(t.at(remarkWord(recs[1], 8, 0)).text(), "Muu");
}

namespace {

// Enough persons for n distinct (month, slot, id) keys: 24 per person, ids from 1000.
std::vector<CRecord> personsFor(size_t n)
{
    std::vector<CRecord> recs{makeHeaderRecord()};
    // (n + 23) / 24 rounds up, so 3900 keys need 163 persons, with ids 1000 to 1162.
    for (size_t i = 0; i < (n + 23) / 24; ++i)
        recs.push_back(person(static_cast<uint16_t>(1000 + i)));
    return recs;
}

std::vector<uint8_t> keyedEntry(size_t k, const std::string& text)
{
    // k % 24 spans 12 months by 2 slots, so k = 25 is month 1, slot 1, id 1001, and every k gets
    // its own key.
    return entry(text, static_cast<uint8_t>(1 + (k % 24) / 2), static_cast<uint8_t>(k % 2),
                 static_cast<uint16_t>(1000 + k / 24));
}

} // namespace

TEST(RemarksLoad, EntriesBeyondTheLoadLimitStayInTheFile)
{
    // 3898 entries fill the load limit; two more follow.
    CTempFolder dir;
    CBytes f;
    f.append(header());
    for (size_t k = 0; k < 3900; ++k)
        f.append(keyedEntry(k, "R" + std::to_string(k)));
    dir.write(kRemarkFile, f.v);
    auto recs = personsFor(3900);
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    // Header plus the first 3898 entries. Table index is k + 1, so index 3898 holds k = 3897.
    EXPECT_EQ(t.size(), 3899);
    EXPECT_EQ(t.lastLoad().entriesNotLoaded, 2);
    EXPECT_EQ(t.at(3898).text(), "R3897");
    // Nothing was dropped, so the file is not rewritten and the entries beyond the limit stay on
    // disk.
    EXPECT_EQ(dir.read(kRemarkFile), f.v); // nothing compacted, nothing lost
    // Entry 3899 (k = 3898) did not enter the table, so its person's word stays 0.
    EXPECT_EQ(remarkWord(recs[1 + 3898 / 24], (3898 % 24) / 2, 3898 % 2), 0);

    // Saving the table keeps the two entries the table does not know.
    ASSERT_TRUE(t.save(CDataFolder(dir.path())));
    // save merges into the file as it is on disk, so the two unloaded entries survive untouched.
    EXPECT_EQ(dir.read(kRemarkFile), f.v);
}

TEST(RemarksLoad, CompactionKeepsEntriesBeyondTheLimitAndLetsThemIn)
{
    // The first ten entries inside the limit are free; five valid entries lie beyond it.
    CTempFolder dir;
    CBytes f;
    f.append(header());
    // Ten free entries (empty text, month 0, id 0) take the first ten places inside the limit.
    for (size_t k = 0; k < 10; ++k)
        f.append(entry("", 0, 0, 0));
    // k from 10 to 3902 gives 3893 valid entries: 3888 lie inside the limit of 3898 and five lie
    // beyond it.
    for (size_t k = 10; k < 3898 + 5; ++k)
        f.append(keyedEntry(k, "R" + std::to_string(k)));
    dir.write(kRemarkFile, f.v);
    auto recs = personsFor(3903);
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);

    // The file: a zero header, then the 3893 valid entries in their order.
    CBytes expect;
    expect.append(header());
    for (size_t k = 10; k < 3903; ++k)
        expect.append(keyedEntry(k, "R" + std::to_string(k)));
    // The free entries are gone and the valid ones keep their order.
    EXPECT_EQ(dir.read(kRemarkFile), expect.v);
    // Re-read after compaction: all 3893 now lie inside the limit.
    EXPECT_EQ(t.size(), 3894);
    EXPECT_EQ(t.lastLoad().entriesNotLoaded, 0);
    EXPECT_EQ(t.at(3893).text(), "R3902");
    // k = 3902 gives id 1162 in recs[163], and 3902 % 24 = 14 gives month index 7, slot 0; its
    // table index is 3893.
    EXPECT_EQ(remarkWord(recs[1 + 3902 / 24], (3902 % 24) / 2, 3902 % 2), 3893);
}

TEST(RemarksLoad, DuplicatesBeyondTheLimitAreNotTakenForWinners)
{
    // A later entry for the same key beyond the limit does not drop the one the table can hold.
    CTempFolder dir;
    CBytes f;
    f.append(header());
    for (size_t k = 0; k < 3898; ++k)
        f.append(keyedEntry(k, "R" + std::to_string(k)));
    // Repeats k = 0's key (month 1, slot 0, id 1000) as entry 3899, one past the limit.
    f.append(keyedEntry(0, "Later"));
    dir.write(kRemarkFile, f.v);
    auto recs = personsFor(3898);
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    EXPECT_EQ(t.size(), 3899);
    // R0 keeps the word: a later entry beyond the limit does not count as a winner, so nothing is
    // dropped and the file stays as written.
    EXPECT_EQ(t.at(remarkWord(recs[1], 0, 0)).text(), "R0");
    EXPECT_EQ(dir.read(kRemarkFile), f.v);
}

// --- the save rule ------------------------------------------------------------------------

TEST(RemarksSave, StoreInFileOverwritesTheSameIdMonthAndSlot)
{
    Bytes f = file({header(), entry("A", 3, 0, 100), entry("B", 3, 1, 100), entry("C", 3, 0, 200)});
    CRemark r;
    r.setText("Uusi");
    r.setMonthNumber(3);
    r.setSlot(1);
    r.setId(100);
    // storeInFile works on the file's bytes: an entry with the same id, month and slot is
    // overwritten in place, while A (another slot) and C (another id) stay.
    CRemarkTable::storeInFile(f, r);
    EXPECT_EQ(f, file({header(), entry("A", 3, 0, 100), entry("Uusi", 3, 1, 100), entry("C", 3, 0, 200)}));
}

TEST(RemarksSave, StoreInFileUsesTheFirstEmptyTextElseAppends)
{
    // The entry for month 5, id 300 has empty text, so it counts as free despite its month and id.
    Bytes f = file({header(), entry("A", 3, 0, 100), entry("", 5, 0, 300), entry("", 0, 0, 0)});
    CRemark r;
    r.setText("Uusi");
    r.setMonthNumber(4);
    r.setSlot(0);
    r.setId(100);
    // No entry has id 100, month 4, slot 0, so the first free entry after the header, the one for
    // id 300, is overwritten.
    CRemarkTable::storeInFile(f, r);
    EXPECT_EQ(f, file({header(), entry("A", 3, 0, 100), entry("Uusi", 4, 0, 100), entry("", 0, 0, 0)}));

    CRemark s;
    s.setText("Toinen");
    s.setMonthNumber(4);
    s.setSlot(1);
    s.setId(100);
    // Toinen takes the remaining free entry at the end. Kolmas has no match and finds no free
    // entry left, so it is appended.
    CRemarkTable::storeInFile(f, s);
    CRemark u;
    u.setText("Kolmas");
    u.setMonthNumber(4);
    u.setSlot(1);
    u.setId(200);
    CRemarkTable::storeInFile(f, u);
    EXPECT_EQ(f, file({header(), entry("A", 3, 0, 100), entry("Uusi", 4, 0, 100), entry("Toinen", 4, 1, 100),
                       entry("Kolmas", 4, 1, 200)}));
}

TEST(RemarksSave, StoreInFileNeverTouchesTheHeaderAndForcesByte43)
{
    // The header's text is empty too, but it is never reused; an empty file gets the header.
    Bytes f;
    CRemark r;
    r.setText("X");
    r.setMonthNumber(1);
    r.setSlot(0);
    r.setId(0); // even an entry that looks like the header
    // An empty file first gets the zero header, and the id 0 entry goes after it, not over it.
    CRemarkTable::storeInFile(f, r);
    EXPECT_EQ(f, file({header(), entry("X", 1, 0, 0)}));

    // 30 bytes cannot hold a header, so they are replaced by a zero header before the entry is
    // appended.
    Bytes g(30, 0x77); // a short file: replaced by a zero header
    CRemark w;
    for (int i = 0; i < 44; ++i)
        w.b[static_cast<size_t>(i)] = 'w';
    w.setMonthNumber(2);
    w.setId(100);
    // All 44 text bytes are 'w' with no terminator. Byte 43 is zeroed on store, leaving 43
    // characters, and the unset slot stays 0.
    CRemarkTable::storeInFile(g, w);
    EXPECT_EQ(g, file({header(), entry(std::string(43, 'w'), 2, 0, 100)}));

    Bytes h = file({header(), entry("A", 1, 0, 100)});
    h.insert(h.end(), 10, 0x11); // a part entry is dropped before appending
    CRemark v;
    v.setText("V");
    v.setMonthNumber(2);
    v.setId(100);
    // The 10 trailing bytes are cut before the entry is appended, so the result holds only whole
    // entries.
    CRemarkTable::storeInFile(h, v);
    EXPECT_EQ(h, file({header(), entry("A", 1, 0, 100), entry("V", 2, 0, 100)}));
}

TEST(RemarksSave, SaveAppliesTheTableToTheFileAsItIsOnDisk)
{
    CTempFolder dir;
    dir.write(kRemarkFile, file({header(), entry("A", 1, 0, 100), entry("B", 2, 0, 100)}));
    CDataFolder folder(dir.path());
    std::vector<CRecord> recs{makeHeaderRecord(), person(100), person(200)};
    CRemarkTable t;
    // After load, index 1 is A and index 2 is B.
    t.load(folder, recs);
    ASSERT_EQ(t.size(), 3);

    t.at(1).setText("A2");  // changed
    t.at(2).setText("");    // emptied: the file's entry is emptied too
    CRemark n;
    n.setText("Uusi");
    n.setMonthNumber(6);
    n.setSlot(1);
    n.setId(200);
    // add returns the new remark's table index.
    EXPECT_EQ(t.add(n), 3);
    CRemark prepared; // an emptied remark with no entry in the file adds nothing
    prepared.setMonthNumber(7);
    prepared.setId(200);
    EXPECT_EQ(t.add(prepared), 4);
    // An all-default remark has empty text and is not stored, like the emptied remark above that
    // has no file entry to empty.
    EXPECT_EQ(t.add(CRemark{}), 5); // a free entry is never stored

    // Meanwhile another entry reached the file (as month initialisation writes it back).
    auto disk = dir.read(kRemarkFile);
    CBytes more;
    more.append(disk).append(entry("Levy", 9, 0, 100));
    // The file on disk now holds an entry the table never loaded.
    dir.write(kRemarkFile, more.v);

    // save reads the file as it now is. A becomes A2 and B's entry is emptied, so Uusi, with no
    // match, takes that first empty entry. prepared and CRemark{} write nothing, and Levy stays.
    ASSERT_TRUE(t.save(folder));
    EXPECT_EQ(dir.read(kRemarkFile), file({header(), entry("A2", 1, 0, 100), entry("Uusi", 6, 1, 200),
                                           entry("Levy", 9, 0, 100)}));
}

TEST(RemarksSave, SaveWithoutFileOrRemarksCreatesNothing)
{
    CTempFolder dir;
    CRemarkTable t;
    // With no file and only the header in the table, save succeeds without creating a file.
    EXPECT_TRUE(t.save(CDataFolder(dir.path())));
    EXPECT_FALSE(dir.exists(kRemarkFile));

    CRemark r;
    r.setText("Eka");
    r.setMonthNumber(1);
    r.setId(100);
    t.add(r);
    // With one remark, save creates the file with a zero header first.
    EXPECT_TRUE(t.save(CDataFolder(dir.path())));
    EXPECT_EQ(dir.read(kRemarkFile), file({header(), entry("Eka", 1, 0, 100)}));
}

TEST(RemarksSave, SaveReportsAFailedWrite)
{
    CTempFolder dir;
    const auto bytes = file({header(), entry("A", 1, 0, 100)});
    dir.write(kRemarkFile, bytes);
    CRemarkTable t;
    CRemark r;
    r.setText("B");
    r.setMonthNumber(2);
    r.setId(100);
    t.add(r);
    CDataFolder folder(dir.path());
    int failures = 0;
    folder.setWriteFailureHandler([&](const std::string&) { ++failures; });
    bool ok = true;
    {
        test::CWritesFail noWrites;
        // The write fails inside this scope.
        ok = t.save(folder);
    }
    // save returns false, the handler runs once, and the old file is left as it was.
    EXPECT_FALSE(ok);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(dir.read(kRemarkFile), bytes);
}

// --- the table ----------------------------------------------------------------------------

TEST(RemarksTable, FindAddClearAndCapacity)
{
    CRemarkTable t;
    EXPECT_EQ(t.size(), 1);
    EXPECT_EQ(t.find(0, 0, 0), 0); // the header is never found
    CRemark r;
    r.setText("X");
    r.setMonthNumber(5);
    r.setSlot(1);
    r.setId(150);
    // add returns the new index; the key is id 150, month 5, slot 1.
    EXPECT_EQ(t.add(r), 1);
    EXPECT_EQ(t.find(150, 5, 1), 1);
    EXPECT_EQ(t.find(150, 5, 0), 0);
    EXPECT_EQ(t.find(151, 5, 1), 0);
    // add accepts the same remark again and again, so the table fills with duplicates up to
    // kRemarkCapacity.
    while (!t.full())
        t.add(r);
    EXPECT_EQ(t.size(), kRemarkCapacity);
    // When the table is full, add returns 0 and the size stays the same.
    EXPECT_EQ(t.add(r), 0);
    EXPECT_EQ(t.size(), kRemarkCapacity);
    // clear goes back to the header alone.
    t.clear();
    EXPECT_EQ(t.size(), 1);
}

// --- the undo copy ------------------------------------------------------------------------

TEST(RemarksUndo, RestoreBringsBackTheFileAsItWasAtOpening)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    const auto bytes = file({header(), entry("A", 1, 0, 100), entry("B", 2, 1, 200)});
    dir.write(kRemarkFile, bytes);
    // makeUndoCopy copies the remark file byte for byte to kRemarkUndoFile.
    ASSERT_TRUE(CRemarkTable::makeUndoCopy(folder));
    EXPECT_EQ(dir.read(kRemarkUndoFile), bytes);

    dir.write(kRemarkFile, file({header(), entry("Muutettu", 1, 0, 100)}));
    // restoreFromUndo copies the undo file back over the later change.
    ASSERT_TRUE(CRemarkTable::restoreFromUndo(folder));
    EXPECT_EQ(dir.read(kRemarkFile), bytes);

    // removeUndo deletes the copy.
    CRemarkTable::removeUndo(folder);
    EXPECT_FALSE(dir.exists(kRemarkUndoFile));
}

TEST(RemarksUndo, NoRemarkFileAtOpeningMeansNoneAfterRestore)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    // With no remark file, makeUndoCopy still succeeds, and restoring removes the file created
    // since.
    ASSERT_TRUE(CRemarkTable::makeUndoCopy(folder));
    dir.write(kRemarkFile, file({header(), entry("Uusi", 1, 0, 100)}));
    ASSERT_TRUE(CRemarkTable::restoreFromUndo(folder));
    EXPECT_FALSE(dir.exists(kRemarkFile));
}

TEST(RemarksUndo, WithoutAnUndoCopyNothingIsTouched)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    const auto bytes = file({header(), entry("A", 1, 0, 100)});
    dir.write(kRemarkFile, bytes);
    // Without an undo file, restore returns false and leaves the remark file as it is.
    EXPECT_FALSE(CRemarkTable::restoreFromUndo(folder));
    EXPECT_EQ(dir.read(kRemarkFile), bytes);
}

TEST(RemarksUndo, AFailedUndoCopyLeavesNoStaleCopy)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    // An undo file left from an earlier session.
    dir.write(kRemarkUndoFile, file({header(), entry("Vanha istunto", 1, 0, 100)}));
    const auto bytes = file({header(), entry("A", 1, 0, 100)});
    dir.write(kRemarkFile, bytes);
    bool ok = true;
    {
        test::CWritesFail noWrites;
        // A failed copy also removes the old undo file, so a later restore cannot bring back a
        // stale file.
        ok = CRemarkTable::makeUndoCopy(folder);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(dir.exists(kRemarkUndoFile));
    EXPECT_FALSE(CRemarkTable::restoreFromUndo(folder));
    EXPECT_EQ(dir.read(kRemarkFile), bytes);
}
