// A whole data folder written byte by byte from the layout tables, opened and saved again.
#include "store/kelvo_doc.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using test::CBytes;
using test::CDiskRecord;

namespace {

constexpr CDate kToday{2026, 12, 12}; // report month November 2026: R = 10, parity 0

std::string scrambled(const std::string& plain)
{
    static const char kKey[] = "Vihko Kuva";
    std::string out = plain;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != kKey[i % 10])
            out[i] = static_cast<char>(out[i] ^ kKey[i % 10]);
    return out;
}

std::string shiftedPlain(const std::string& s) // extension texts: every byte shifted
{
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) + i + 52);
    return out;
}

struct DataSet : ::testing::Test {
    test::CTempFolder dir;
    test::CScriptedPrompter prompter;
    CFixedClock clock{kToday};

    void SetUp() override
    {
        CDiskRecord h = test::diskHeader();
        h.r.u16(194, 11).u16(192, 102).u16(196, 0x8000);
        h.r.u8(137 + 10, 1); // November open (stored shifted as phone3 text: 1 + 52)
        h.r.u8(137, 0);
        // Month states are the header's phone3 field and so lie shifted on disk: the first byte
        // is zero here, so nothing after it is shifted.
        CDiskRecord p;
        p.fname("Liisa").lname("Aho").addr("Hämeenkatu 3 A 5").phone("03-123456").id(102).list(0).needbits(0x8000);
        p.r.str(152, test::shiftedForDisk("06152001")).u8(181, 1).u16(184, 1).u8(239, 0x40);
        p.word(600, 10, 0, 1); // the remark's index in the table, as a save leaves it
        p.word(384, 10, 0, 12).word(528, 10, 0, 0x1802).word(672, 10, 0, 5).byte(202, 10, 0, 2);
        p.byte(744, 10, 0, 26).byte(780, 9, 0, 11); // October's report counted late in November
        dir.write("tdat9.bin", test::mainFile({h, p}));

        CBytes x(192 * 2);
        x.u16(192, 102).str(192 + 2, shiftedPlain("Liisa Maria Aho")).str(192 + 67, shiftedPlain("liisa@example.fi"));
        x.str(192 + 118, shiftedPlain("Lisätieto"));
        dir.write("xten7.dat", x.v);

        CBytes rem(48 * 3);
        rem.str(48, "Sairas").u8(48 + 44, 11).u8(48 + 45, 0).u16(48 + 46, 102);
        dir.write("remark9.dat", rem.v);

        CBytes g(2141);
        g.u8(0, 1).str(1, scrambled("Pekka Virta")).str(481, scrambled("Olli Aho")).str(961, scrambled("Sali"));
        g.str(1441, scrambled("Keskusta")).str(1921, scrambled("10.00")).u8(2101, 6).u8(2121, 1);
        dir.write("bkstudy.dat", g.v);

        CBytes t(1728);
        t.u16(144 * 10 + 36 * 0 + 4 * 5 + 2 * 0, 37);
        dir.write("tcard.dat", t.v);
    }
};

} // namespace

TEST_F(DataSet, EveryFieldDecodes)
{
    CKelvoDoc doc(prompter, clock);
    ASSERT_TRUE(doc.open(dir.path()));
    ASSERT_EQ(doc.count(), 2);
    const CRecord& p = doc.record(1);
    EXPECT_EQ(p.text(field::fname), "Liisa");
    EXPECT_EQ(p.text(field::addr), "Hämeenkatu 3 A 5");
    EXPECT_EQ(p.text(field::phone), "03-123456");
    EXPECT_EQ(dateToExternal(p.text(field::bapdate)), "2001-06-15");
    EXPECT_EQ(p.word(field::Hours, 10, 0), 12);
    EXPECT_EQ(p.word(field::BiSt, 10, 0), 0x1802);
    EXPECT_EQ(p.word(field::PioCredit, 10, 0), 5);
    EXPECT_EQ(p.word(field::Remark, 10, 0), 1);
    EXPECT_EQ(doc.remarks().at(1).text(), "Sairas");

    const CExtension x = doc.extensionOf(1);
    EXPECT_EQ(x.longname, "Liisa Maria Aho");
    EXPECT_EQ(x.email, "liisa@example.fi");
    EXPECT_EQ(x.extra, "Lisätieto");

    EXPECT_EQ(doc.groups().count(), 1);
    EXPECT_EQ(doc.groups().text(1, GroupText::Overseer), "Pekka Virta");
    EXPECT_EQ(doc.groups().text(1, GroupText::Name), "Keskusta");
    EXPECT_EQ(doc.groups().text(1, GroupText::Time), "10.00");
    EXPECT_EQ(doc.groups().day(1), 6);

    ASSERT_EQ(doc.lateList().size(), 1);
    EXPECT_EQ(doc.lateList().entries()[0], (CLateEntry{102, 9, 11}));
    EXPECT_EQ(doc.lastEnteredId(), 102);
    EXPECT_EQ(doc.header().monthState(10), 1);

    // November is open, so its totals are counted and stored: a regular pioneer with 12 hours.
    EXPECT_EQ(doc.totals()[2][8], 1);
    EXPECT_EQ(doc.totals()[2][2], 12);
    EXPECT_EQ(doc.totals()[0][5], 1);
    EXPECT_EQ(doc.monthTable().value(10, 0, 2, 2), 12);
}

TEST_F(DataSet, ResaveWritesTheFilesBack)
{
    const auto main = dir.read("tdat9.bin");
    const auto groups = dir.read("bkstudy.dat");
    const auto remarks = dir.read("remark9.dat");
    CKelvoDoc doc(prompter, clock);
    ASSERT_TRUE(doc.open(dir.path()));
    ASSERT_TRUE(doc.saveAll());
    auto same = [&](const char* name, const std::vector<uint8_t>& before) {
        const auto after = dir.read(name);
        ASSERT_EQ(after.size(), before.size()) << name;
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << name << " byte " << i;
    };
    same("tdat9.bin", main);
    same("bkstudy.dat", groups);
    // Compaction at opening dropped the free third entry; the remark itself is kept.
    std::vector<uint8_t> compacted(remarks.begin(), remarks.begin() + 96);
    same("remark9.dat", compacted);
    // The open month's totals were stored.
    const auto tcard = dir.read("tcard.dat");
    const size_t o = 144 * 10 + 36 * 2 + 4 * 2;
    EXPECT_EQ(tcard[o] | (tcard[o + 1] << 8), 12);
    const auto ruxcfg = dir.read("ruxcfg.cfg");
    EXPECT_EQ(ruxcfg.size(), 7u);
}

TEST_F(DataSet, UnstorableNameCharacterIsReplacedAndTheUserTold)
{
    CKelvoDoc doc(prompter, clock);
    ASSERT_TRUE(doc.open(dir.path()));
    doc.record(1).setText(field::lname, "Abcdefgh\xC4ijk");
    prompter.messages.clear();
    ASSERT_TRUE(doc.saveAll());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("Sukunimi"), std::string::npos);
    EXPECT_NE(prompter.messages[0].find("Ä"), std::string::npos);
    CKelvoDoc again(prompter, clock);
    ASSERT_TRUE(again.open(dir.path()));
    EXPECT_EQ(again.record(1).text(field::lname), "AbcdefghAijk");
}
