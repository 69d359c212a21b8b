// bkstudy.dat: the field service group table. Fixtures are built byte by byte from
// the layout table; the scramble is worked out by hand from its rule.
#include "store/groups.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::CTempFolder;

namespace {

const std::string kKey = "Vihko Kuva";

// The scramble rule written out independently: byte i of the text meets key byte i mod 10; a
// byte equal to it stays, any other byte is XORed with it.
std::string scrambled(const std::string& plain)
{
    std::string out = plain;
    for (size_t i = 0; i < out.size(); ++i) {
        const char k = kKey[i % 10];
        if (out[i] != k)
            out[i] = static_cast<char>(out[i] ^ k);
    }
    return out;
}

size_t overseerAt(int g) { return 1 + 24 * static_cast<size_t>(g - 1); }
size_t assistantAt(int g) { return 481 + 24 * static_cast<size_t>(g - 1); }
size_t placeAt(int g) { return 961 + 24 * static_cast<size_t>(g - 1); }
size_t nameAt(int g) { return 1441 + 24 * static_cast<size_t>(g - 1); }
size_t timeAt(int g) { return 1921 + 9 * static_cast<size_t>(g - 1); }
size_t dayAt(int g) { return 2101 + static_cast<size_t>(g - 1); }
size_t flagAt(int g) { return 2121 + static_cast<size_t>(g - 1); }

// A 2141-byte file with two groups in use.
CBytes twoGroupFile()
{
    CBytes f(2141);
    f.u8(0, 2);
    f.str(overseerAt(1), scrambled("Matti Virtanen"));
    f.str(assistantAt(1), scrambled("Pekka Lahtinen"));
    f.str(placeAt(1), scrambled("Koivukuja 3"));
    f.str(nameAt(1), scrambled("Keskusta"));
    f.str(timeAt(1), scrambled("18.30"));
    f.u8(dayAt(1), 2);
    f.u8(flagAt(1), 1);
    f.str(overseerAt(2), scrambled("Pirjo Kallio"));
    f.str(timeAt(2), scrambled("10.00"));
    f.u8(dayAt(2), 6);
    return f;
}

} // namespace

TEST(GroupScramble, RuleByHandAndTwiceRestores)
{
    // "Matti": M^V, a^i, t^h, t^k, i^o
    uint8_t text[24] = {'M', 'a', 't', 't', 'i', 0};
    CGroupTable::scramble(text, sizeof text);
    const uint8_t expected[] = {0x4D ^ 0x56, 0x61 ^ 0x69, 0x74 ^ 0x68, 0x74 ^ 0x6B, 0x69 ^ 0x6F, 0};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(text[i], expected[i]) << i;
    CGroupTable::scramble(text, sizeof text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "Matti");
}

TEST(GroupScramble, KeyByteAtItsPositionStaysAndKeyWraps)
{
    // "Pirjo Kallio": 'i' at 1, ' ' at 5 and 'K' at 6 equal the key bytes there.
    // Position 10 ('i') meets the key's first character 'V' again.
    std::string s = "Pirjo Kallio";
    std::vector<uint8_t> text(s.begin(), s.end());
    text.resize(24, 0);
    CGroupTable::scramble(text.data(), text.size());
    EXPECT_EQ(text[1], 'i');
    EXPECT_EQ(text[5], ' ');
    EXPECT_EQ(text[6], 'K');
    EXPECT_EQ(text[0], 'P' ^ 'V');
    EXPECT_EQ(text[10], 'i' ^ 'V');
    EXPECT_EQ(text[11], 'o' ^ 'i');
    EXPECT_EQ(text[12], 0);
}

TEST(GroupScramble, StopsAtTerminatorAndWidth)
{
    uint8_t text[6] = {'a', 0, 'b', 'c', 'd', 'e'};
    CGroupTable::scramble(text, sizeof text);
    EXPECT_EQ(text[0], 'a' ^ 'V');
    EXPECT_EQ(text[2], 'b'); // after the terminator: untouched
    uint8_t full[4] = {'x', 'x', 'x', 'x'};
    CGroupTable::scramble(full, 3); // no terminator: at most width bytes
    EXPECT_EQ(full[2], 'x' ^ 'h');
    EXPECT_EQ(full[3], 'x');
}

TEST(GroupTable, LoadUnscramblesGroupsInUse)
{
    CTempFolder dir;
    dir.write("bkstudy.dat", twoGroupFile().v);
    CGroupTable t;
    EXPECT_EQ(t.load(CDataFolder(dir.path())), CGroupTable::LoadResult::Loaded);
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.text(1, GroupText::Overseer), "Matti Virtanen");
    EXPECT_EQ(t.text(1, GroupText::Assistant), "Pekka Lahtinen");
    EXPECT_EQ(t.text(1, GroupText::Place), "Koivukuja 3");
    EXPECT_EQ(t.text(1, GroupText::Name), "Keskusta");
    EXPECT_EQ(t.text(1, GroupText::Time), "18.30");
    EXPECT_EQ(t.day(1), 2);
    EXPECT_TRUE(t.nameInUse(1));
    EXPECT_EQ(t.text(2, GroupText::Overseer), "Pirjo Kallio");
    EXPECT_EQ(t.text(2, GroupText::Assistant), "");
    EXPECT_EQ(t.text(2, GroupText::Time), "10.00");
    EXPECT_EQ(t.day(2), 6);
    EXPECT_FALSE(t.nameInUse(2));
}

TEST(GroupTable, GroupsNotInUseAreNotUnscrambled)
{
    CBytes f(2141);
    f.u8(0, 1);
    f.str(overseerAt(1), scrambled("Aino"));
    f.str(overseerAt(2), "Plain"); // beyond the count: taken as it lies
    CTempFolder dir;
    dir.write("bkstudy.dat", f.v);
    CGroupTable t;
    t.load(CDataFolder(dir.path()));
    EXPECT_EQ(t.text(1, GroupText::Overseer), "Aino");
    EXPECT_EQ(t.text(2, GroupText::Overseer), "Plain");
}

TEST(GroupTable, SaveWritesTheLayoutScrambled)
{
    CGroupTable t;
    t.setCount(2);
    t.setText(1, GroupText::Overseer, "Matti Virtanen");
    t.setText(1, GroupText::Assistant, "Pekka Lahtinen");
    t.setText(1, GroupText::Place, "Koivukuja 3");
    t.setText(1, GroupText::Name, "Keskusta");
    t.setText(1, GroupText::Time, "18.30");
    t.setDay(1, 2);
    t.setNameInUse(1, true);
    t.setText(2, GroupText::Overseer, "Pirjo Kallio");
    t.setText(2, GroupText::Time, "10.00");
    t.setDay(2, 6);

    CTempFolder dir;
    ASSERT_TRUE(t.save(CDataFolder(dir.path())));
    EXPECT_EQ(dir.read("bkstudy.dat"), twoGroupFile().v);
    // The table in memory stays plain.
    EXPECT_EQ(t.text(1, GroupText::Overseer), "Matti Virtanen");
}

TEST(GroupTable, KeyCharacterAtMatchingPositionStoredUnchangedAndReadBack)
{
    CGroupTable t;
    t.setCount(1);
    t.setText(1, GroupText::Overseer, "Pirjo Kallio");
    CTempFolder dir;
    CDataFolder folder(dir.path());
    ASSERT_TRUE(t.save(folder));
    auto bytes = dir.read("bkstudy.dat");
    ASSERT_EQ(bytes.size(), 2141u);
    EXPECT_EQ(bytes[overseerAt(1) + 1], 'i');
    EXPECT_EQ(bytes[overseerAt(1) + 5], ' ');
    EXPECT_EQ(bytes[overseerAt(1) + 6], 'K');
    EXPECT_EQ(bytes[overseerAt(1) + 0], 'P' ^ 'V');
    CGroupTable back;
    back.load(folder);
    EXPECT_EQ(back.text(1, GroupText::Overseer), "Pirjo Kallio");
}

TEST(GroupTable, UnchangedLoadAndSaveWritesTheSameBytes)
{
    // Garbage after the terminators, stray bytes in groups beyond the count, unused bytes set.
    CBytes f = twoGroupFile();
    f.u8(overseerAt(1) + 20, 0x99);
    f.u8(timeAt(2) + 7, 0x42);
    f.str(placeAt(5), "not in use");
    f.u8(dayAt(20), 0xEE);
    f.u8(flagAt(20), 7);
    CTempFolder dir;
    dir.write("bkstudy.dat", f.v);
    CDataFolder folder(dir.path());
    CGroupTable t;
    t.load(folder);
    ASSERT_TRUE(t.save(folder));
    EXPECT_EQ(dir.read("bkstudy.dat"), f.v);
}

TEST(GroupTable, OlderLayoutIsConverted)
{
    // 1881 bytes: count, overseer/assistant/place (3 × 20 × 24 from 1), a 12-byte text per
    // group from 1441, meeting time (20 × 9 from 1681), meeting day (20 from 1861).
    CBytes old(1881);
    old.u8(0, 2);
    old.str(1 + 0 * 24, scrambled("Matti Virtanen"));
    old.str(481 + 0 * 24, scrambled("Pekka"));
    old.str(961 + 0 * 24, scrambled("Koivukuja 3"));
    old.str(1441 + 0 * 12, scrambled("Vanha teksti"));
    old.str(1681 + 0 * 9, scrambled("18.30"));
    old.u8(1861 + 0, 3);
    old.str(1 + 1 * 24, scrambled("Pirjo Kallio"));
    old.str(1441 + 1 * 12, scrambled("Toinen"));
    old.str(1681 + 1 * 9, scrambled("10.00"));
    old.u8(1861 + 1, 6);
    old.u8(1861 + 2, 5); // group 3 not in use: not copied
    ASSERT_EQ(old.v.size(), 1881u);

    CTempFolder dir;
    dir.write("bkstudy.dat", old.v);
    CDataFolder folder(dir.path());
    CGroupTable t;
    EXPECT_EQ(t.load(folder), CGroupTable::LoadResult::ConvertedOld);
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.text(1, GroupText::Overseer), "Matti Virtanen");
    EXPECT_EQ(t.text(1, GroupText::Assistant), "Pekka");
    EXPECT_EQ(t.text(1, GroupText::Place), "Koivukuja 3");
    EXPECT_EQ(t.text(1, GroupText::Time), "18.30");
    EXPECT_EQ(t.day(1), 3);
    EXPECT_EQ(t.text(1, GroupText::Name), ""); // the old 12-byte text is dropped
    EXPECT_FALSE(t.nameInUse(1));
    EXPECT_EQ(t.text(2, GroupText::Overseer), "Pirjo Kallio");
    EXPECT_EQ(t.text(2, GroupText::Time), "10.00");
    EXPECT_EQ(t.day(2), 6);
    EXPECT_EQ(t.text(2, GroupText::Name), "");
    EXPECT_EQ(t.day(3), 0);

    // Saving writes the new layout.
    ASSERT_TRUE(t.save(folder));
    CBytes expected(2141);
    expected.u8(0, 2);
    expected.str(overseerAt(1), scrambled("Matti Virtanen"));
    expected.str(assistantAt(1), scrambled("Pekka"));
    expected.str(placeAt(1), scrambled("Koivukuja 3"));
    expected.str(timeAt(1), scrambled("18.30"));
    expected.u8(dayAt(1), 3);
    expected.str(overseerAt(2), scrambled("Pirjo Kallio"));
    expected.str(timeAt(2), scrambled("10.00"));
    expected.u8(dayAt(2), 6);
    EXPECT_EQ(dir.read("bkstudy.dat"), expected.v);
}

TEST(GroupTable, CountAboveTwentyWithGarbageStaysInBounds)
{
    // Every byte non-zero: no text has a terminator, the count byte says 200.
    CBytes f(2141);
    for (size_t i = 0; i < f.v.size(); ++i)
        f.v[i] = static_cast<uint8_t>(0x80 | (i * 37 % 127) | 1);
    f.v[0] = 200;
    CTempFolder dir;
    dir.write("bkstudy.dat", f.v);
    CDataFolder folder(dir.path());
    CGroupTable t;
    EXPECT_EQ(t.load(folder), CGroupTable::LoadResult::Loaded);
    EXPECT_EQ(t.count(), 20);
    EXPECT_EQ(t.text(20, GroupText::Overseer).size(), 24u); // no terminator: the whole field
    EXPECT_EQ(t.text(20, GroupText::Time).size(), 9u);
    EXPECT_EQ(t.text(21, GroupText::Overseer), "");
    EXPECT_EQ(t.text(0, GroupText::Overseer), "");
    EXPECT_EQ(t.day(21), 0);
    ASSERT_TRUE(t.save(folder));
    EXPECT_EQ(dir.read("bkstudy.dat"), f.v); // raw bytes kept, count byte included
}

TEST(GroupTable, OlderLayoutWithCountAboveTwenty)
{
    CBytes old(1881);
    for (size_t i = 0; i < old.v.size(); ++i)
        old.v[i] = 0xA5;
    old.v[0] = 255;
    CTempFolder dir;
    dir.write("bkstudy.dat", old.v);
    CGroupTable t;
    EXPECT_EQ(t.load(CDataFolder(dir.path())), CGroupTable::LoadResult::ConvertedOld);
    EXPECT_EQ(t.count(), 20);
    EXPECT_EQ(t.day(20), 0xA5);
    EXPECT_EQ(t.text(20, GroupText::Name), "");
}

TEST(GroupTable, AFileOfAnotherSizeIsReportedDamaged)
{
    // Neither layout: a cut or lengthened table is reported, never read as a guess (saving the
    // guess would overwrite the file).
    for (size_t size : {size_t{0}, size_t{100}, size_t{2140}, size_t{2501}}) {
        SCOPED_TRACE(size);
        CBytes f = twoGroupFile();
        f.v.resize(size);
        CTempFolder dir;
        dir.write("bkstudy.dat", f.v);
        CDataFolder folder(dir.path());
        auto problems = std::make_shared<std::vector<CFileProblem>>();
        folder.attachProblems(problems);
        CGroupTable t;
        EXPECT_EQ(t.load(folder), CGroupTable::LoadResult::Missing);
        EXPECT_EQ(t.count(), 0);
        ASSERT_EQ(problems->size(), 1u);
        EXPECT_EQ((*problems)[0].name, "bkstudy.dat");
        EXPECT_NE((*problems)[0].reason.find("vaurioitunut"), std::string::npos);
    }
}

TEST(GroupTable, MissingFileAndEmptyTable)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    CGroupTable t;
    t.setCount(3); // cleared by the load
    EXPECT_EQ(t.load(folder), CGroupTable::LoadResult::Missing);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.count(), 0);

    dir.write("bkstudy.dat", twoGroupFile().v);
    EXPECT_TRUE(t.save(folder)); // empty: the old file goes
    EXPECT_FALSE(dir.exists("bkstudy.dat"));
}

TEST(GroupTable, SettersStayInsideTheirFields)
{
    CGroupTable t;
    t.setCount(25);
    EXPECT_EQ(t.count(), 20);
    t.setCount(-1);
    EXPECT_EQ(t.count(), 0);
    t.setText(3, GroupText::Time, "1234567890123"); // 9 bytes wide: 8 characters
    EXPECT_EQ(t.text(3, GroupText::Time), "12345678");
    EXPECT_EQ(t.raw()[timeAt(3) + 8], 0);
    EXPECT_EQ(t.raw()[timeAt(4)], 0);
    t.setText(0, GroupText::Overseer, "x");
    t.setText(21, GroupText::Overseer, "x");
    t.setDay(21, 1);
    t.setNameInUse(0, true);
    int nonZero = 0;
    for (uint8_t b : t.raw())
        nonZero += b != 0;
    EXPECT_EQ(nonZero, 8);
}
