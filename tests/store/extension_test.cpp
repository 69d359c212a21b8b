// xten7.dat: the extension records, read and write.
#include "store/extension.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::CTempFolder;
using kelvo::test::shiftedForDisk;

namespace {

// One 192-byte entry from the layout table: id at 0, longname at 2, email at 67, extra at 118,
// every text byte shifted from the field's own position 0 (the plain shift, no exemptions).
std::vector<uint8_t> xentry(uint16_t id, const std::string& longname, const std::string& email,
                            const std::string& extra)
{
    // The buffer starts all zero, so a text shorter than its field is followed by a zero
    // terminator, and bytes 190 and 191 (after the 72-byte extra field at 118) stay zero.
    CBytes b(192);
    // Each text is shifted on its own, so the shift counts from the start of that field and not
    // from the start of the entry.
    b.u16(0, id).str(2, shiftedForDisk(longname)).str(67, shiftedForDisk(email)).str(118, shiftedForDisk(extra));
    return b.v;
}

// An all-zero entry stands for entry 0 and for the free entries that a write may reuse.
std::vector<uint8_t> zeroEntry() { return std::vector<uint8_t>(192, 0); }

// Entries are appended in order, so entry n starts at byte n * 192 of the result.
std::vector<uint8_t> join(const std::vector<std::vector<uint8_t>>& entries)
{
    CBytes f;
    for (const auto& e : entries)
        f.append(e);
    return f.v;
}

// Slices entry n out of a whole file; the file must hold at least n + 1 entries, or the iterators
// run past its end.
std::vector<uint8_t> entryOf(const std::vector<uint8_t>& file, size_t n)
{
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(n * 192),
                                file.begin() + static_cast<std::ptrdiff_t>((n + 1) * 192));
}

} // namespace

// read(n, id) returns texts only when entry n's stored id equals id, and it undoes the on-disk
// shift.
TEST(ExtensionRead, MatchingIdGivesTheUnshiftedTexts)
{
    CTempFolder dir;
    dir.write(kExtensionFile, join({zeroEntry(), xentry(100, "Matti Meik\xE4l\xE4inen", "matti@example.fi", "Ei soittoja"),
                                    xentry(200, "Liisa", "", "")}));
    CExtensionFile x;
    x.load(CDataFolder(dir.path()));
    // The count covers entry 0 as well, so three entries on disk give 3.
    EXPECT_EQ(x.count(), 3);
    auto e = x.read(1, 100);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->longname, "Matti Meik\xE4l\xE4inen");
    EXPECT_EQ(e->email, "matti@example.fi");
    EXPECT_EQ(e->extra, "Ei soittoja");
    auto f = x.read(2, 200);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->longname, "Liisa");
    // A field that begins with its terminator reads back as an empty string.
    EXPECT_TRUE(f->email.empty());
}

TEST(ExtensionRead, WrongIdOrNumberIsNotFound)
{
    CTempFolder dir;
    dir.write(kExtensionFile, join({zeroEntry(), xentry(100, "Matti", "", ""), xentry(200, "Liisa", "", "")}));
    CExtensionFile x;
    x.load(CDataFolder(dir.path()));
    // Both the number and the id must match: entry 1 holds id 100, so asking it for 200 finds
    // nothing.
    EXPECT_FALSE(x.read(1, 200).has_value());
    EXPECT_FALSE(x.read(2, 100).has_value());
    EXPECT_FALSE(x.read(0, 0).has_value()); // entry 0 is never a person's
    // Number 3 equals the count, one past the last entry.
    EXPECT_FALSE(x.read(3, 100).has_value());
    // A negative number is rejected, not wrapped round to a large index.
    EXPECT_FALSE(x.read(-1, 100).has_value());
}

TEST(ExtensionRead, TextsAreForcedToTheirMaximumLengths)
{
    // Every text byte set, no terminators anywhere: 64, 50 and 71 characters come back.
    CBytes b(192);
    b.u16(0, 100);
    // 65 characters fill longname from offset 2 to 66, so no terminator is left; the reader still
    // stops at 64.
    b.str(2, shiftedForDisk(std::string(65, 'a')));
    // 51 characters fill email from 67 to 117, right up to the start of extra.
    b.str(67, shiftedForDisk(std::string(51, 'b')));
    b.str(118, shiftedForDisk(std::string(74, 'c'))); // runs into the two unused bytes
    CTempFolder dir;
    dir.write(kExtensionFile, join({zeroEntry(), b.v}));
    CExtensionFile x;
    x.load(CDataFolder(dir.path()));
    auto e = x.read(1, 100);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->longname, std::string(64, 'a'));
    EXPECT_EQ(e->email, std::string(50, 'b'));
    // Even with all 74 bytes from 118 to the entry's end set, extra is capped at 71 characters.
    EXPECT_EQ(e->extra, std::string(71, 'c'));
}

TEST(ExtensionRead, MissingTruncatedAndLongFiles)
{
    {
        CTempFolder dir;
        CExtensionFile x;
        x.load(CDataFolder(dir.path()));
        // A missing file loads as zero entries, and read then finds nothing.
        EXPECT_EQ(x.count(), 0);
        EXPECT_FALSE(x.read(1, 100).has_value());
    }
    {
        // A trailing part entry is not known.
        CTempFolder dir;
        auto bytes = join({zeroEntry(), xentry(100, "Matti", "", "")});
        auto part = xentry(200, "Liisa", "", "");
        // Only the first 100 of the third entry's 192 bytes are written, so the count stays at the
        // two whole entries.
        bytes.insert(bytes.end(), part.begin(), part.begin() + 100);
        dir.write(kExtensionFile, bytes);
        CExtensionFile x;
        x.load(CDataFolder(dir.path()));
        EXPECT_EQ(x.count(), 2);
        EXPECT_FALSE(x.read(2, 200).has_value());
    }
    {
        // At most 601 entries are known.
        CTempFolder dir;
        std::vector<std::vector<uint8_t>> es{zeroEntry()};
        // With entry 0, this writes 700 entries, more than the capacity.
        for (uint16_t i = 1; i < 700; ++i)
            es.push_back(xentry(static_cast<uint16_t>(1000 + i), "N" + std::to_string(i), "", ""));
        dir.write(kExtensionFile, join(es));
        CExtensionFile x;
        x.load(CDataFolder(dir.path()));
        // The count stops at kExtensionCapacity, so entries 0 to 600 are known and 601 to 699 are
        // not.
        EXPECT_EQ(x.count(), kExtensionCapacity);
        ASSERT_TRUE(x.read(600, 1600).has_value());
        EXPECT_EQ(x.read(600, 1600).value().longname, "N600");
        // Entry 601 lies on disk with a matching id, but it is past the capacity.
        EXPECT_FALSE(x.read(601, 1601).has_value());
    }
}

TEST(ExtensionEncode, RoundTripAndUnstorableCharacters)
{
    // The fields are given in the order longname, email, extra.
    const CExtension e{"\xC5sa \xD6stberg", "asa@example.se", "Kuuro \x96 viittomakieli"};
    int replaced = -1;
    // encode returns one 192-byte entry and reports, through the pointer, how many characters it
    // had to replace.
    auto bytes = CExtensionFile::encode(321, e, &replaced);
    // None of these characters becomes zero after the shift, so nothing is replaced and the bytes
    // equal the hand-built entry.
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              xentry(321, "\xC5sa \xD6stberg", "asa@example.se", "Kuuro \x96 viittomakieli"));
    // decode undoes encode exactly when nothing was replaced.
    EXPECT_EQ(CExtensionFile::decode(bytes), e);

    // 0xCC at position 0 and 0xC4 at position 8 would be stored as 0 and cut the text.
    const CExtension bad{"\xCCkonen", "", "Anna-Lii\xC4"};
    auto b2 = CExtensionFile::encode(5, bad, &replaced);
    // Both characters named above are counted, one in longname and one in extra.
    EXPECT_EQ(replaced, 2);
    const CExtension back = CExtensionFile::decode(b2);
    // The replacement keeps the text whole instead of letting a zero byte end it at position 0.
    EXPECT_EQ(back.longname, "Ikonen");
    EXPECT_EQ(back.extra, "Anna-LiiA");

    // Texts longer than their fields are cut to 64, 50 and 71 characters.
    const CExtension big{std::string(80, 'L'), std::string(80, 'E'), std::string(80, 'X')};
    // The replaced-count pointer is left out here, so encode works without it.
    const CExtension cut = CExtensionFile::decode(CExtensionFile::encode(7, big));
    EXPECT_EQ(cut.longname.size(), 64u);
    EXPECT_EQ(cut.email.size(), 50u);
    EXPECT_EQ(cut.extra.size(), 71u);
}

TEST(ExtensionWrite, OverwritesTheIdsOwnEntry)
{
    CTempFolder dir;
    // Four entries, the last one free, so a wrong reuse of entry 3 would show.
    const auto before = join({zeroEntry(), xentry(100, "A", "", ""), xentry(200, "B", "", ""), zeroEntry()});
    dir.write(kExtensionFile, before);
    CExtensionFile x;
    CDataFolder folder(dir.path());
    x.load(folder);
    const CExtension e{"Bertta", "b@example.fi", ""};
    // write returns the number of the entry it wrote, here the one already holding id 200.
    EXPECT_EQ(x.write(folder, 200, e), 2);
    const auto after = dir.read(kExtensionFile);
    // Overwriting in place leaves the file size unchanged.
    ASSERT_EQ(after.size(), 4u * 192);
    EXPECT_EQ(entryOf(after, 0), zeroEntry());
    // Entries other than the target stay byte for byte as they were.
    EXPECT_EQ(entryOf(after, 1), entryOf(before, 1));
    EXPECT_EQ(entryOf(after, 2), xentry(200, "Bertta", "b@example.fi", ""));
    EXPECT_EQ(entryOf(after, 3), zeroEntry()); // not reused: the id had its own entry
    EXPECT_EQ(x.read(2, 200), e);               // the known entries are refreshed
}

TEST(ExtensionWrite, ReusesTheFirstZeroEntryWhenTheFileHasThree)
{
    CTempFolder dir;
    // Entry 1 is in use, so entry 2 is the first all-zero entry after entry 0.
    dir.write(kExtensionFile, join({zeroEntry(), xentry(100, "A", "", ""), zeroEntry(), zeroEntry()}));
    CExtensionFile x;
    CDataFolder folder(dir.path());
    x.load(folder);
    // Id 300 has no entry, so the first zero entry, 2, is reused instead of appending.
    EXPECT_EQ(x.write(folder, 300, CExtension{"C", "", ""}), 2);
    const auto after = dir.read(kExtensionFile);
    ASSERT_EQ(after.size(), 4u * 192);
    EXPECT_EQ(entryOf(after, 2), xentry(300, "C", "", ""));
    // Only one free entry is used, and the file does not grow.
    EXPECT_EQ(entryOf(after, 3), zeroEntry());
}

TEST(ExtensionWrite, AppendsWhenTheFileHasFewerThanThreeOrNoZeroEntry)
{
    {
        // Two entries, entry 1 all zero: not reused (rule 2 needs three), appended as 2.
        CTempFolder dir;
        // Entry 1 is all zero, but the file has only two entries.
        dir.write(kExtensionFile, join({zeroEntry(), zeroEntry()}));
        CExtensionFile x;
        CDataFolder folder(dir.path());
        x.load(folder);
        // The new entry is appended as number 2, and the zero entry 1 is left alone.
        EXPECT_EQ(x.write(folder, 300, CExtension{"C", "", ""}), 2);
        EXPECT_EQ(dir.read(kExtensionFile), join({zeroEntry(), zeroEntry(), xentry(300, "C", "", "")}));
    }
    {
        // No zero entry: appended.
        CTempFolder dir;
        dir.write(kExtensionFile, join({zeroEntry(), xentry(100, "A", "", ""), xentry(200, "B", "", "")}));
        CExtensionFile x;
        CDataFolder folder(dir.path());
        x.load(folder);
        // No entry from 1 on is all zero, so the entry goes to the end as number 3.
        EXPECT_EQ(x.write(folder, 300, CExtension{"C", "", ""}), 3);
        EXPECT_EQ(entryOf(dir.read(kExtensionFile), 3), xentry(300, "C", "", ""));
        // The count in memory grows with the appended entry.
        EXPECT_EQ(x.count(), 4);
    }
    {
        // A file with only entry 0 belonging to nobody: the id match needs two entries.
        CTempFolder dir;
        // Entry 0 holds id 300, but entry 0 is never matched to an id.
        dir.write(kExtensionFile, join({xentry(300, "Z", "", "")}));
        CExtensionFile x;
        CDataFolder folder(dir.path());
        x.load(folder);
        // The id match skips entry 0, so a new entry 1 is appended.
        EXPECT_EQ(x.write(folder, 300, CExtension{"C", "", ""}), 1);
        // Entry 0 keeps its bytes; it is not cleared to zero.
        EXPECT_EQ(dir.read(kExtensionFile), join({xentry(300, "Z", "", ""), xentry(300, "C", "", "")}));
    }
}

TEST(ExtensionWrite, AnEmptyOrMissingFileFirstGetsEntryZero)
{
    CTempFolder dir;
    CExtensionFile x;
    CDataFolder folder(dir.path());
    x.load(folder);
    // With no file, the write first puts an all-zero entry 0 and then the new entry as 1.
    EXPECT_EQ(x.write(folder, 100, CExtension{"Matti", "m@example.fi", "Lis\xE4tieto"}), 1);
    EXPECT_EQ(dir.read(kExtensionFile), join({zeroEntry(), xentry(100, "Matti", "m@example.fi", "Lis\xE4tieto")}));
    // After the write, memory knows both entries, so the read below works without a new load.
    EXPECT_EQ(x.count(), 2);
    EXPECT_EQ(x.read(1, 100).value().extra, "Lis\xE4tieto");

    CTempFolder dir2;
    // An empty file is handled like a missing one.
    dir2.write(kExtensionFile, {});
    CDataFolder folder2(dir2.path());
    // x still holds the state of the first folder, yet the result follows the file in folder2,
    // because write works from the file on disk.
    EXPECT_EQ(x.write(folder2, 100, CExtension{"Matti", "", ""}), 1);
    EXPECT_EQ(dir2.read(kExtensionFile), join({zeroEntry(), xentry(100, "Matti", "", "")}));
}

TEST(ExtensionWrite, WorksOnTheFileOnDiskAndKeepsEntriesBeyondTheKnownOnes)
{
    CTempFolder dir;
    std::vector<std::vector<uint8_t>> es{zeroEntry()};
    for (uint16_t i = 1; i < 700; ++i)
        es.push_back(xentry(static_cast<uint16_t>(1000 + i), "N" + std::to_string(i), "", ""));
    // Entry 5 is made free, the only zero entry below the capacity.
    es[5] = zeroEntry();
    dir.write(kExtensionFile, join(es));
    CExtensionFile x;
    CDataFolder folder(dir.path());
    x.load(folder);

    // Another entry changed on disk after the load; the write keeps it.
    auto disk = dir.read(kExtensionFile);
    const auto other = xentry(1009, "Muutettu", "", "");
    // Entry 9 is changed on disk after the load, so memory no longer matches the file.
    std::copy(other.begin(), other.end(), disk.begin() + 9 * 192);
    dir.write(kExtensionFile, disk);

    // Id 1003 has its own entry 3, which is overwritten.
    EXPECT_EQ(x.write(folder, 1003, CExtension{"Kolmas", "", ""}), 3);
    auto after = dir.read(kExtensionFile);
    // The 99 entries beyond the capacity are kept, so the size stays at 700 entries.
    ASSERT_EQ(after.size(), 700u * 192);
    EXPECT_EQ(entryOf(after, 3), xentry(1003, "Kolmas", "", ""));
    // Only the target entry is replaced; the rest comes from the current file, not from memory.
    EXPECT_EQ(entryOf(after, 9), other);
    EXPECT_EQ(entryOf(after, 650), es[650]);
    // After the write, memory is reloaded from disk, so the changed entry 9 is seen.
    EXPECT_EQ(x.read(9, 1009).value().longname, "Muutettu");

    // A new id goes into the zero entry 5; nothing beyond is touched.
    EXPECT_EQ(x.write(folder, 2000, CExtension{"Uusi", "", ""}), 5);
    after = dir.read(kExtensionFile);
    ASSERT_EQ(after.size(), 700u * 192);
    EXPECT_EQ(entryOf(after, 699), es[699]);

    // An id whose only entry lies beyond the known ones cannot be linked to it; with no free
    // entry below the capacity the write is refused and the file stays as it is.
    const auto full = after;
    // Id 1650 sits only at entry 650, past the capacity, and entry 5 is now taken, so no entry is
    // left: 0 means refused.
    EXPECT_EQ(x.write(folder, 1650, CExtension{"Kaukana", "", ""}), 0);
    EXPECT_EQ(dir.read(kExtensionFile), full);
}

TEST(ExtensionWrite, ATrailingPartEntryIsKeptAndFilledUp)
{
    CTempFolder dir;
    auto bytes = join({zeroEntry(), xentry(100, "A", "", ""), zeroEntry()});
    // Appends 100 bytes of a partial fourth entry.
    bytes.insert(bytes.end(), 100, 0x41);
    dir.write(kExtensionFile, bytes);
    CExtensionFile x;
    CDataFolder folder(dir.path());
    x.load(folder);
    // The partial entry is not counted.
    EXPECT_EQ(x.count(), 3);
    // Four entries on disk now (the part one filled up), so the zero entry 2 is reused.
    EXPECT_EQ(x.write(folder, 200, CExtension{"B", "", ""}), 2);
    const auto after = dir.read(kExtensionFile);
    ASSERT_EQ(after.size(), 4u * 192);
    // The 100 existing bytes of the partial entry are kept.
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 3 * 192, after.begin() + 3 * 192 + 100),
              std::vector<uint8_t>(100, 0x41));
    // The partial entry is padded with 92 zero bytes up to a whole 192-byte entry.
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 3 * 192 + 100, after.end()), std::vector<uint8_t>(92, 0));
}

TEST(ExtensionWrite, AFailedWriteReturnsZeroAndKeepsTheFile)
{
    CTempFolder dir;
    const auto bytes = join({zeroEntry(), xentry(100, "A", "", "")});
    dir.write(kExtensionFile, bytes);
    CExtensionFile x;
    CDataFolder folder(dir.path());
    int failures = 0;
    // The handler is called with a string for each write that fails.
    folder.setWriteFailureHandler([&](const std::string&) { ++failures; });
    x.load(folder);
    int n = -1;
    {
        // Writes fail only while this object lives, so the checks after the block can read the
        // file.
        test::CWritesFail noWrites;
        n = x.write(folder, 100, CExtension{"B", "", ""});
    }
    // 0 is the failure result, since no real entry is written as 0.
    EXPECT_EQ(n, 0);
    // One failed write calls the handler exactly once.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(dir.read(kExtensionFile), bytes);
    EXPECT_EQ(x.read(1, 100).value().longname, "A"); // memory still matches the file
}

TEST(ExtensionWrite, CountsReplacedCharacters)
{
    CTempFolder dir;
    CExtensionFile x;
    CDataFolder folder(dir.path());
    int replaced = -1;
    // With no file, the write creates it, and the text lands as entry 1.
    EXPECT_EQ(x.write(folder, 100, CExtension{"\xCCkonen", "", ""}, &replaced), 1);
    // Only the one character that would become zero is counted.
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(x.read(1, 100).value().longname, "Ikonen");
}

TEST(ExtensionText, PresentWhenItHoldsALetter)
{
    // Empty text and text without any letter count as absent.
    EXPECT_FALSE(extensionTextPresent(""));
    EXPECT_FALSE(extensionTextPresent("   "));
    // Digits, spaces and punctuation alone do not make a text present.
    EXPECT_FALSE(extensionTextPresent("040-123 4567"));
    EXPECT_FALSE(extensionTextPresent("@.-_ \xD7\xF7"));
    // One letter among digits is enough.
    EXPECT_TRUE(extensionTextPresent("1a"));
    EXPECT_TRUE(extensionTextPresent("Z"));
    EXPECT_TRUE(extensionTextPresent("\xE4"));
    EXPECT_TRUE(extensionTextPresent("\xC0"));
    EXPECT_TRUE(extensionTextPresent("\xFF"));
    for (char c : std::string("\x8A\x8C\x8E\x9A\x9C\x9E\x9F"))
        EXPECT_TRUE(extensionTextPresent(std::string(1, c))) << static_cast<int>(static_cast<uint8_t>(c));
    EXPECT_FALSE(extensionTextPresent("\x80\x96\xA0\xBF"));
}
