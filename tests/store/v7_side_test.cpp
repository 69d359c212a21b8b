// The version-7 side files: remark7.dat, spcards.dat, oddmo7.dat.
#include "store/remarks.hpp"
#include "store/v7_side.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::CTempFolder;

namespace {

// remark7.dat entry: text in bytes 0-36, month number in 37, u16 id in 38-39.
std::vector<uint8_t> r7(const std::string& text, uint8_t month, uint16_t id)
{
    CBytes b(40);
    b.str(0, text).u8(37, month).u16(38, id);
    return b.v;
}

// remark9.dat entry (48 bytes).
std::vector<uint8_t> r9(const std::string& text, uint8_t month, uint8_t slot, uint16_t id)
{
    CBytes b(48);
    b.str(0, text).u8(44, month).u8(45, slot).u16(46, id);
    return b.v;
}

std::vector<uint8_t> join(const std::vector<std::vector<uint8_t>>& parts)
{
    CBytes f;
    for (const auto& p : parts)
        f.append(p);
    return f.v;
}

std::vector<uint8_t> hdr9() { return std::vector<uint8_t>(48, 0); }

// Report year 2024 (y = 24, even), report month April (R = 3), today in May.
CV7SideContext ctx24()
{
    CV7SideContext c;
    c.reportYear2 = 24;
    c.reportMonth = 3;
    c.todayMonth = 5;
    c.headerRemarkOfReportSlot = 24; // bit 0 = 0 = y mod 2: the report month's entries count
    return c;
}

CRecord person(uint16_t id)
{
    CRecord r;
    r.setId(id);
    return r;
}

} // namespace

// --- remark7.dat --------------------------------------------------------------------------

TEST(V7Remarks, DataFolderFileSlotsFollowTodaysMonth)
{
    CTempFolder dir;
    dir.write("remark7.dat", join({r7("Helmikuu", 2, 100),   // 2 <= 5: y     -> slot 0
                                   r7("Toukokuu", 5, 100),   // 5 <= 5: y     -> slot 0
                                   r7("Kesakuu", 6, 100),    // 6 >  5: y + 1 -> slot 1
                                   r7("Joulukuu", 12, 200),  // 12 > 5        -> slot 1
                                   r7("Huhtikuu", 4, 200),   // report month, header bit 0 = y mod 2
                                   r7("   ", 3, 100),        // blank: not stored
                                   r7("Nolla", 0, 100),      // not a month
                                   r7("Liian", 13, 100),
                                   r7("Pieni id", 3, 10)}));
    convertV7Remarks(CDataFolder(dir.path()), ctx24());
    EXPECT_EQ(dir.read(kRemarkFile), join({hdr9(), r9("Helmikuu", 2, 0, 100), r9("Toukokuu", 5, 0, 100),
                                           r9("Kesakuu", 6, 1, 100), r9("Joulukuu", 12, 1, 200),
                                           r9("Huhtikuu", 4, 0, 200)}));
}

TEST(V7Remarks, ReportMonthIsSkippedWhenTheHeaderSlotHoldsAnotherYear)
{
    CTempFolder dir;
    dir.write("remark7.dat", join({r7("Huhtikuu", 4, 200), r7("Maaliskuu", 3, 200)}));
    auto c = ctx24();
    c.headerRemarkOfReportSlot = 23; // bit 0 = 1, y mod 2 = 0
    convertV7Remarks(CDataFolder(dir.path()), c);
    EXPECT_EQ(dir.read(kRemarkFile), join({hdr9(), r9("Maaliskuu", 3, 0, 200)}));

    // An odd report year: bit 0 must be 1.
    CTempFolder dir2;
    dir2.write("remark7.dat", join({r7("Huhtikuu", 4, 200)}));
    c.reportYear2 = 25;
    c.headerRemarkOfReportSlot = 25;
    convertV7Remarks(CDataFolder(dir2.path()), c);
    EXPECT_EQ(dir2.read(kRemarkFile), join({hdr9(), r9("Huhtikuu", 4, 1, 200)}));
    CTempFolder dir3;
    dir3.write("remark7.dat", join({r7("Huhtikuu", 4, 200)}));
    c.headerRemarkOfReportSlot = 0x0100; // bit 0 = 0
    convertV7Remarks(CDataFolder(dir3.path()), c);
    EXPECT_FALSE(dir3.exists(kRemarkFile));
}

TEST(V7Remarks, ArchivedFileSlotsAndSkipRules)
{
    CTempFolder dir;
    // Subfolders and file found ignoring case.
    dir.write("ROLL/kv7_8/REMARK7.DAT", join({r7("Tyhja siella", 10, 300), // only an empty entry there
                                              r7("Tammikuu", 1, 100),      // 1 < 8: y + 1 -> slot 1
                                              r7("Heinakuu", 7, 100),      // 7 < 8        -> slot 1
                                              r7("Elokuu", 8, 100),        // 8: y         -> slot 0
                                              r7("Olemassa", 9, 300),      // present: skipped
                                              r7("", 3, 100),              // empty: not stored
                                              r7("Huhtikuu", 4, 100)}));   // no report-month rule here
    dir.write(kRemarkFile, join({hdr9(), r9("Vanha", 9, 0, 300), r9("", 10, 0, 300)}));
    auto c = ctx24();
    c.headerRemarkOfReportSlot = 23;
    convertV7Remarks(CDataFolder(dir.path()), c);
    EXPECT_EQ(dir.read(kRemarkFile),
              join({hdr9(), r9("Vanha", 9, 0, 300), r9("Tyhja siella", 10, 0, 300), r9("Tammikuu", 1, 1, 100),
                    r9("Heinakuu", 7, 1, 100), r9("Elokuu", 8, 0, 100), r9("Huhtikuu", 4, 1, 100)}));
}

TEST(V7Remarks, DataFolderFileFirstThenTheArchivedOneSkipsWhatItStored)
{
    // Today in December, y = 24: November is not after today, so remark7.dat puts it in slot
    // y mod 2 = 0; the archived file puts month numbers from 8 on in slot y mod 2 = 0 as well.
    CTempFolder dir;
    dir.write("remark7.dat", join({r7("Nykyinen", 11, 100)}));
    dir.write("Roll/Kv7_8/remark7.dat", join({r7("Arkisto", 11, 100), r7("Toinen", 11, 200)}));
    auto c = ctx24();
    c.todayMonth = 12;
    convertV7Remarks(CDataFolder(dir.path()), c);
    EXPECT_EQ(dir.read(kRemarkFile), join({hdr9(), r9("Nykyinen", 11, 0, 100), r9("Toinen", 11, 0, 200)}));
}

TEST(V7Remarks, BothFilesFollowTheSaveRuleAndTheirOwnSlots)
{
    CTempFolder dir;
    // remark7.dat (today May): September is after May -> (24 + 1) mod 2 = 1; March -> 0.
    dir.write("remark7.dat", join({r7("Uudempi", 9, 100), r7("Maaliskuu", 3, 100)}));
    // Archived: September -> 24 mod 2 = 0; March -> 25 mod 2 = 1. No collisions.
    dir.write("Roll/Kv7_8/remark7.dat", join({r7("Vanhempi", 9, 100), r7("Arkisto", 3, 100)}));
    // remark9.dat's entry for the data folder file's March key is overwritten (the save rule).
    dir.write(kRemarkFile, join({hdr9(), r9("Korvataan", 3, 0, 100)}));
    convertV7Remarks(CDataFolder(dir.path()), ctx24());
    EXPECT_EQ(dir.read(kRemarkFile), join({hdr9(), r9("Maaliskuu", 3, 0, 100), r9("Uudempi", 9, 1, 100),
                                           r9("Vanhempi", 9, 0, 100), r9("Arkisto", 3, 1, 100)}));

    // An odd report year: remark7.dat October (after May) -> 26 -> 0, March -> 25 -> 1;
    // archived October -> 25 -> 1, March -> 26 -> 0.
    CTempFolder dir2;
    dir2.write("remark7.dat", join({r7("Nykyinen", 10, 100), r7("Maalis", 3, 100)}));
    dir2.write("Roll/Kv7_8/remark7.dat", join({r7("Arkisto", 10, 100), r7("Arkisto 3", 3, 100)}));
    auto c = ctx24();
    c.reportYear2 = 25;
    c.headerRemarkOfReportSlot = 25;
    convertV7Remarks(CDataFolder(dir2.path()), c);
    EXPECT_EQ(dir2.read(kRemarkFile), join({hdr9(), r9("Nykyinen", 10, 0, 100), r9("Maalis", 3, 1, 100),
                                            r9("Arkisto", 10, 1, 100), r9("Arkisto 3", 3, 0, 100)}));
}

TEST(V7Remarks, NoFilesWriteNothingAndTruncatedFilesKeepWholeEntries)
{
    CTempFolder dir;
    convertV7Remarks(CDataFolder(dir.path()), ctx24());
    EXPECT_FALSE(dir.exists(kRemarkFile));

    CTempFolder dir2;
    auto bytes = join({r7("Koko", 2, 100), r7("Puolikas", 3, 100)});
    bytes.resize(40 + 30); // the second entry is cut before its month and id
    dir2.write("remark7.dat", bytes);
    convertV7Remarks(CDataFolder(dir2.path()), ctx24());
    EXPECT_EQ(dir2.read(kRemarkFile), join({hdr9(), r9("Koko", 2, 0, 100)}));

    // A text filling all 37 bytes without a terminator.
    CTempFolder dir3;
    dir3.write("remark7.dat", r7(std::string(37, 'k'), 2, 100));
    convertV7Remarks(CDataFolder(dir3.path()), ctx24());
    EXPECT_EQ(dir3.read(kRemarkFile), join({hdr9(), r9(std::string(37, 'k'), 2, 0, 100)}));
}

TEST(V7Remarks, ConvertedRemarksLoadIntoTheTable)
{
    CTempFolder dir;
    dir.write("remark7.dat", join({r7("Sairas", 2, 100), r7("Lomalla", 9, 100)}));
    convertV7Remarks(CDataFolder(dir.path()), ctx24());
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    CRemarkTable t;
    t.load(CDataFolder(dir.path()), recs);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t.at(recs[1].word(field::Remark, 1, 0)).text(), "Sairas");
    EXPECT_EQ(t.at(recs[1].word(field::Remark, 8, 1)).text(), "Lomalla");
}

// --- spcards.dat --------------------------------------------------------------------------

namespace {

// spcards.dat: month m's 36 words at 72·m; word k = base + 100·m + k.
std::vector<uint8_t> cards(uint16_t base, size_t size = 864)
{
    CBytes b(864);
    for (size_t m = 0; m < 12; ++m)
        for (size_t k = 0; k < 36; ++k)
            b.u16(72 * m + 2 * k, static_cast<uint16_t>(base + 100 * m + k));
    b.v.resize(size);
    return b.v;
}

// tcard.dat word k of month m, slot p: byte 144·m + 4·k + 2·p.
uint16_t tcardWord(const std::vector<uint8_t>& f, int m, int k, int p)
{
    const size_t off = 144 * static_cast<size_t>(m) + 4 * static_cast<size_t>(k) + 2 * static_cast<size_t>(p);
    return static_cast<uint16_t>(f[off] | (f[off + 1] << 8));
}

} // namespace

TEST(V7Cards, MonthsGoToTheSlotOfTheirYearArchivedFirst)
{
    CTempFolder dir;
    dir.write("spcards.dat", cards(10000));
    dir.write("roll/KV7_8/Spcards.dat", cards(20000));
    CMonthTable table;
    table.clear();
    convertV7Cards(CDataFolder(dir.path()), table, ctx24()); // y = 24, today May (index 4)

    const auto f = dir.read(kMonthTableFile);
    ASSERT_EQ(f.size(), static_cast<size_t>(kMonthTableSize));
    EXPECT_EQ(std::vector<uint8_t>(table.raw().begin(), table.raw().end()), f);
    for (int m = 0; m < 12; ++m) {
        // Data folder: months after today's (index > 4) belong to y - 1 = 23 (slot 1), the rest
        // to 24 (slot 0). Archived: month numbers below 8 belong to y + 1 = 25 (slot 1), the
        // rest to 24 (slot 0). The data folder's file is applied last and wins a shared slot.
        const int cur = m > 4 ? 1 : 0;
        const int arc = m + 1 < 8 ? 1 : 0;
        for (int k = 0; k < 36; ++k) {
            EXPECT_EQ(tcardWord(f, m, k, cur), 10000 + 100 * m + k) << m << "," << k;
            if (arc != cur) {
                EXPECT_EQ(tcardWord(f, m, k, arc), 20000 + 100 * m + k) << m << "," << k;
            }
        }
        EXPECT_EQ(table.value(m, cur, 1, 2), 10000 + 100 * m + 11); // row 1, value 2 = word 11
    }
    // Month index 4 (May): data folder slot 0, archived slot 1 — both kept.
    EXPECT_EQ(tcardWord(f, 4, 0, 1), 20400);
    // Month index 7 (August): data folder slot 1 (23), archived slot 0 (24).
    EXPECT_EQ(tcardWord(f, 7, 0, 0), 20700);
    EXPECT_EQ(tcardWord(f, 7, 0, 1), 10700);
}

TEST(V7Cards, OddReportYearAndOnlyOneFile)
{
    CTempFolder dir;
    dir.write("Roll/Kv7_8/spcards.dat", cards(30000));
    CMonthTable table;
    table.clear();
    auto c = ctx24();
    c.reportYear2 = 25;
    convertV7Cards(CDataFolder(dir.path()), table, c);
    const auto f = dir.read(kMonthTableFile);
    ASSERT_EQ(f.size(), static_cast<size_t>(kMonthTableSize));
    for (int m = 0; m < 12; ++m) {
        const int arc = m + 1 < 8 ? 0 : 1; // 26 -> 0, 25 -> 1
        EXPECT_EQ(tcardWord(f, m, 35, arc), 30000 + 100 * m + 35);
        EXPECT_EQ(tcardWord(f, m, 35, 1 - arc), 0);
    }
}

TEST(V7Cards, ShortFilesGiveTheirWholeMonthsAndTcardIsAlwaysWritten)
{
    CTempFolder dir;
    dir.write("spcards.dat", cards(10000, 72 * 2 + 40)); // January, February and a part of March
    CMonthTable table;
    table.clear();
    convertV7Cards(CDataFolder(dir.path()), table, ctx24());
    const auto f = dir.read(kMonthTableFile);
    ASSERT_EQ(f.size(), static_cast<size_t>(kMonthTableSize));
    EXPECT_EQ(tcardWord(f, 0, 0, 0), 10000);
    EXPECT_EQ(tcardWord(f, 1, 35, 0), 10135);
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(tcardWord(f, 2, k, 0), 0);

    // Neither file: tcard.dat is still written (from the table as it is).
    CTempFolder dir2;
    CMonthTable t2;
    t2.clear();
    t2.setValue(3, 1, 2, 4, 77);
    convertV7Cards(CDataFolder(dir2.path()), t2, ctx24());
    const auto g = dir2.read(kMonthTableFile);
    ASSERT_EQ(g.size(), static_cast<size_t>(kMonthTableSize));
    EXPECT_EQ(tcardWord(g, 3, 2 * 9 + 4, 1), 77);

    // A longer file: only its first 864 bytes count.
    CTempFolder dir3;
    auto big = cards(10000);
    big.resize(2000, 0xFF);
    dir3.write("spcards.dat", big);
    CMonthTable t3;
    t3.clear();
    convertV7Cards(CDataFolder(dir3.path()), t3, ctx24());
    EXPECT_EQ(t3.value(11, 1, 3, 8), 10000 + 1100 + 35);
}

// --- oddmo7.dat ---------------------------------------------------------------------------

namespace {

std::vector<uint8_t> odd(uint16_t id, uint8_t m, uint8_t v)
{
    CBytes b(4);
    b.u16(0, id).u8(2, m).u8(3, v);
    return b.v;
}

} // namespace

TEST(V7LateMarks, SetsLatemarkOfTheReportYearsSlot)
{
    CTempFolder dir;
    dir.write("oddmo7.dat", join({odd(100, 2, 4), odd(200, 11, 12), odd(999, 1, 1), odd(100, 12, 5),
                                  odd(5, 0, 1), odd(200, 0, 0), odd(100, 3, 13)}));
    std::vector<CRecord> recs{makeHeaderRecord(), person(100), person(200)};
    recs[2].setByte(field::latemark, 0, 0, 9); // cleared by the value 0
    convertV7LateMarks(CDataFolder(dir.path()), recs, ctx24()); // y = 24: slot 0
    EXPECT_EQ(recs[1].byte(field::latemark, 2, 0), 4);
    EXPECT_EQ(recs[2].byte(field::latemark, 11, 0), 12);
    EXPECT_EQ(recs[2].byte(field::latemark, 0, 0), 0);
    EXPECT_EQ(recs[1].byte(field::latemark, 3, 0), 0); // 13 is no late mark
    for (int m = 0; m < 12; ++m)
        for (int p = 1; p < 3; ++p) {
            EXPECT_EQ(recs[1].byte(field::latemark, m, p), 0);
            EXPECT_EQ(recs[2].byte(field::latemark, m, p), 0);
        }
    // The header is never a person.
    CRecord h = makeHeaderRecord();
    EXPECT_EQ(recs[0], h);

    std::vector<CRecord> odd25{makeHeaderRecord(), person(100)};
    auto c = ctx24();
    c.reportYear2 = 25;
    convertV7LateMarks(CDataFolder(dir.path()), odd25, c);
    EXPECT_EQ(odd25[1].byte(field::latemark, 2, 1), 4);
    EXPECT_EQ(odd25[1].byte(field::latemark, 2, 0), 0);
}

TEST(V7LateMarks, AtMost99EntriesAndWholeEntriesOnly)
{
    CTempFolder dir;
    CBytes f;
    for (int i = 0; i < 99; ++i)
        f.append(odd(100, 0, 1));
    f.append(odd(100, 5, 6)); // the 100th entry is not read
    dir.write("oddmo7.dat", f.v);
    std::vector<CRecord> recs{makeHeaderRecord(), person(100)};
    convertV7LateMarks(CDataFolder(dir.path()), recs, ctx24());
    EXPECT_EQ(recs[1].byte(field::latemark, 0, 0), 1);
    EXPECT_EQ(recs[1].byte(field::latemark, 5, 0), 0);

    CTempFolder dir2;
    auto g = join({odd(100, 4, 2), odd(100, 6, 3)});
    g.resize(7); // the second entry lacks its value
    dir2.write("oddmo7.dat", g);
    std::vector<CRecord> r2{makeHeaderRecord(), person(100)};
    convertV7LateMarks(CDataFolder(dir2.path()), r2, ctx24());
    EXPECT_EQ(r2[1].byte(field::latemark, 4, 0), 2);
    EXPECT_EQ(r2[1].byte(field::latemark, 6, 0), 0);

    CTempFolder dir3; // no file: nothing changes
    std::vector<CRecord> r3{makeHeaderRecord(), person(100)};
    convertV7LateMarks(CDataFolder(dir3.path()), r3, ctx24());
    EXPECT_EQ(r3[1], person(100));
}
