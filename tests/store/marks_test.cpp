// tlt15.dat: the shared-in-ministry marks of older months: move-out and move-in.
#include "store/marks.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::CTempFolder;

namespace {

CRecord person(uint16_t id)
{
    CRecord r;
    r.setId(id);
    return r;
}

uint16_t bist(const CRecord& r, int m, int p) { return r.word(field::BiSt, m, p); }

// Entry byte of month index m, slot p.
size_t markAt(int m, int p) { return 2 + 2 * static_cast<size_t>(m) + static_cast<size_t>(p); }

} // namespace

TEST(MarksOut, MovesOnlyMonthsAfterTheReportMonthOnceReportingChanged)
{
    // Report year 2026 (y = 26, even), report month March (R = 2): every year number is past
    // the change (Y = 25 for slot 0, 26 for slot 1), so only months after R move out.
    std::vector<CRecord> recs{makeHeaderRecord(), person(101), person(102), person(103)};
    recs[1].setWord(field::BiSt, 0, 0, 0x0800);
    recs[1].setWord(field::BiSt, 2, 1, 0x0802);
    recs[1].setWord(field::BiSt, 3, 1, 0x0803); // moves; studies kept
    recs[1].setWord(field::BiSt, 11, 0, 0x0800); // moves
    recs[2].setWord(field::BiSt, 1, 0, 0x0800); // stays: no entry for 102
    recs[3].setWord(field::BiSt, 5, 0, 0x0003); // no mark at all

    CTempFolder dir;
    ASSERT_TRUE(moveMarksOut(CDataFolder(dir.path()), recs, 26, 2));

    CBytes expected(32);
    expected.u16(0, 101).u8(markAt(3, 1), 1).u8(markAt(11, 0), 1);
    EXPECT_EQ(dir.read("tlt15.dat"), expected.v);

    EXPECT_EQ(bist(recs[1], 3, 1), 0x0003); // bit 11 cleared in the record
    EXPECT_EQ(bist(recs[1], 11, 0), 0x0000);
    EXPECT_EQ(bist(recs[1], 0, 0), 0x0800); // kept
    EXPECT_EQ(bist(recs[1], 2, 1), 0x0802);
    EXPECT_EQ(bist(recs[2], 1, 0), 0x0800);
    EXPECT_EQ(bist(recs[3], 5, 0), 0x0003);
}

TEST(MarksOut, MonthsUpToTheReportingChangeMove)
{
    // y = 23 (odd), R = 5: slot 0 has Y = 23, so months 0-8 (month count ≤ 284) move, and months
    // 6-11 move as later than R; slot 1 has Y = 24, so only months 6-11 move.
    std::vector<CRecord> recs{makeHeaderRecord(), person(200)};
    for (int m = 0; m < 12; ++m)
        for (int p = 0; p < 2; ++p)
            recs[1].setWord(field::BiSt, m, p, 0x0800);

    CTempFolder dir;
    ASSERT_TRUE(moveMarksOut(CDataFolder(dir.path()), recs, 23, 5));

    CBytes expected(32);
    expected.u16(0, 200);
    for (int m = 0; m < 12; ++m)
        expected.u8(markAt(m, 0), 1);
    for (int m = 6; m < 12; ++m)
        expected.u8(markAt(m, 1), 1);
    EXPECT_EQ(dir.read("tlt15.dat"), expected.v);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(bist(recs[1], m, 0), 0) << m;
        EXPECT_EQ(bist(recs[1], m, 1), m <= 5 ? 0x0800 : 0) << m;
    }
}

TEST(MarksOut, BoundaryOfTheReportingChange)
{
    // y = 23, R = 11 (no month is after R): slot 0 has Y = 23, so September (month count
    // 23·12 + 8 = 284) moves and October (285) stays.
    std::vector<CRecord> recs{makeHeaderRecord(), person(300)};
    recs[1].setWord(field::BiSt, 8, 0, 0x0800);
    recs[1].setWord(field::BiSt, 9, 0, 0x0800);
    CTempFolder dir;
    ASSERT_TRUE(moveMarksOut(CDataFolder(dir.path()), recs, 23, 11));
    CBytes expected(32);
    expected.u16(0, 300).u8(markAt(8, 0), 1);
    EXPECT_EQ(dir.read("tlt15.dat"), expected.v);
    EXPECT_EQ(bist(recs[1], 8, 0), 0);
    EXPECT_EQ(bist(recs[1], 9, 0), 0x0800);
}

TEST(MarksOut, EntriesFollowRecordOrderAndHeaderIsSkipped)
{
    std::vector<CRecord> recs{makeHeaderRecord(), person(150), person(120)};
    recs[0].setWord(field::BiSt, 10, 0, 0x0800); // header bits are per-month flags, not marks
    recs[1].setWord(field::BiSt, 10, 1, 0x0800);
    recs[2].setWord(field::BiSt, 9, 0, 0x0801);
    CTempFolder dir;
    ASSERT_TRUE(moveMarksOut(CDataFolder(dir.path()), recs, 26, 2));
    CBytes expected(64);
    expected.u16(0, 150).u8(markAt(10, 1), 1);
    expected.u16(32, 120).u8(32 + markAt(9, 0), 1);
    EXPECT_EQ(dir.read("tlt15.dat"), expected.v);
    EXPECT_EQ(bist(recs[0], 10, 0), 0x0800);
    EXPECT_EQ(bist(recs[2], 9, 0), 0x0001);
}

TEST(MarksOut, NoMarkDeletesTheOldFileAndWritesNone)
{
    CTempFolder dir;
    dir.write("tlt15.dat", CBytes(32).u16(0, 101).u8(markAt(1, 0), 1).v);
    std::vector<CRecord> recs{makeHeaderRecord(), person(101)};
    recs[1].setWord(field::Hours, 1, 0, 5);
    ASSERT_TRUE(moveMarksOut(CDataFolder(dir.path()), recs, 26, 2));
    EXPECT_FALSE(dir.exists("tlt15.dat"));
}

TEST(MarksOut, MarksOnlyInStayingMonthsGiveAnEmptyFile)
{
    // A mark exists, so the file is created as in the classic program; no entry qualifies.
    CTempFolder dir;
    std::vector<CRecord> recs{makeHeaderRecord(), person(101)};
    recs[1].setWord(field::BiSt, 1, 0, 0x0800);
    ASSERT_TRUE(moveMarksOut(CDataFolder(dir.path()), recs, 26, 2));
    EXPECT_TRUE(dir.exists("tlt15.dat"));
    EXPECT_TRUE(dir.read("tlt15.dat").empty());
    EXPECT_EQ(bist(recs[1], 1, 0), 0x0800);
}

TEST(MarksOut, WriteFailureLeavesTheMarksInTheRecords)
{
    CTempFolder dir;
    // A folder of that name cannot be removed (not empty) nor replaced by a file.
    std::filesystem::create_directories(dir / "tlt15.dat" / "x");
    std::vector<CRecord> recs{makeHeaderRecord(), person(101)};
    recs[1].setWord(field::BiSt, 5, 0, 0x0800);
    CDataFolder folder(dir.path());
    std::string failed;
    folder.setWriteFailureHandler([&](const std::string& p) { failed = p; });
    EXPECT_FALSE(moveMarksOut(folder, recs, 26, 2));
    EXPECT_EQ(bist(recs[1], 5, 0), 0x0800);
    EXPECT_NE(failed.find("tlt15.dat"), std::string::npos);
}

TEST(MarksIn, RestoresOnlyWhereNoHoursAndNoFraction)
{
    std::vector<CRecord> recs{makeHeaderRecord(), person(101), person(102)};
    recs[1].setWord(field::Hours, 4, 0, 2);      // whole hours: not restored
    recs[1].setWord(field::BiSt, 5, 0, 0x1000);  // hour fraction ¼: not restored
    recs[1].setWord(field::BiSt, 6, 0, 0x0002);  // restored, studies kept
    recs[1].setWord(field::BiSt, 7, 1, 0x03FF);  // below 4096: restored

    CBytes f(32);
    f.u16(0, 101).u8(markAt(3, 1), 1).u8(markAt(4, 0), 1).u8(markAt(5, 0), 1).u8(markAt(6, 0), 1).u8(markAt(7, 1), 1);
    CTempFolder dir;
    dir.write("tlt15.dat", f.v);
    moveMarksIn(CDataFolder(dir.path()), recs);

    EXPECT_EQ(bist(recs[1], 3, 1), 0x0800);
    EXPECT_EQ(bist(recs[1], 4, 0), 0x0000);
    EXPECT_EQ(bist(recs[1], 5, 0), 0x1000);
    EXPECT_EQ(bist(recs[1], 6, 0), 0x0802);
    EXPECT_EQ(bist(recs[1], 7, 1), 0x0BFF);
    EXPECT_EQ(bist(recs[1], 3, 0), 0x0000); // the other slot untouched
    EXPECT_EQ(recs[2], person(102));
}

TEST(MarksIn, UnknownIdsAndPartialLastEntryAreIgnored)
{
    std::vector<CRecord> recs{makeHeaderRecord(), person(101)};
    CBytes f(32);
    f.u16(0, 555).u8(markAt(0, 0), 1);          // nobody has id 555
    CBytes partial(20);
    partial.u16(0, 101).u8(markAt(1, 0), 1);    // only 20 of 32 bytes
    f.append(partial.v);
    CTempFolder dir;
    dir.write("tlt15.dat", f.v);
    const auto before = recs;
    moveMarksIn(CDataFolder(dir.path()), recs);
    EXPECT_EQ(recs, before);
}

TEST(MarksIn, MissingFileChangesNothing)
{
    std::vector<CRecord> recs{makeHeaderRecord(), person(101)};
    const auto before = recs;
    CTempFolder dir;
    moveMarksIn(CDataFolder(dir.path()), recs);
    EXPECT_EQ(recs, before);
}

TEST(Marks, OutThenInRestoresTheRecords)
{
    std::vector<CRecord> recs{makeHeaderRecord(), person(101), person(102)};
    recs[1].setWord(field::BiSt, 0, 0, 0x0800);
    recs[1].setWord(field::BiSt, 9, 1, 0x0805);
    recs[2].setWord(field::BiSt, 11, 0, 0x0800);
    const auto before = recs;
    CTempFolder dir;
    CDataFolder folder(dir.path());
    ASSERT_TRUE(moveMarksOut(folder, recs, 23, 8));
    EXPECT_NE(recs, before);
    moveMarksIn(folder, recs);
    EXPECT_EQ(recs, before);
}
