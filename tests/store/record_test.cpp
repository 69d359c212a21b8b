#include "store/record.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvo;

TEST(Record, FreshHeaderOnDisk)
{
    CRecord h = makeHeaderRecord();
    EXPECT_EQ(h.text(field::fname), " ");
    EXPECT_EQ(h.text(field::lname), "A");
    shiftText(h, +1);
    EXPECT_EQ(h.u8(23), 'u');
    EXPECT_EQ(h.u8(2), ' ' + 52);
    // Nothing else but the two names differs from zero.
    for (int i = 0; i < kRecordSize; ++i) {
        if (i != 2 && i != 23) {
            EXPECT_EQ(h.u8(i), 0) << i;
        }
    }
}

TEST(Record, ShiftMatchesHandShiftedBytesAndRoundTrips)
{
    CRecord r;
    r.setText(field::fname, "Matti");
    r.setText(field::lname, "J\xE4rvinen");
    r.setText(field::addr, "Koulukatu 5 B 12");
    r.setText(field::phone, "040-1234567");
    r.setText(field::bapdate, "06152001");
    r.setText(field::dpa, "I\x05");
    const CRecord plain = r;
    shiftText(r, +1);
    const auto disk = test::shiftedForDisk("J\xE4rvinen", true);
    EXPECT_EQ(r.text(field::lname), disk);
    EXPECT_EQ(r.text(field::dpa), "I\x05"); // dpa is never shifted
    shiftText(r, -1);
    EXPECT_EQ(r, plain);
}

TEST(Record, ExemptByte204InNamesAndAddress)
{
    CRecord r;
    std::string addr(40, 'x');
    addr[10] = static_cast<char>(204);
    addr[35] = static_cast<char>(204);
    r.setText(field::addr, addr);
    std::string name = "Ab";
    name += static_cast<char>(204);
    r.setText(field::fname, name);
    shiftText(r, +1);
    EXPECT_EQ(r.u8(field::addr.offset + 10), 204);
    EXPECT_EQ(r.u8(field::addr.offset + 35), 35); // (204 + 87) mod 256
    EXPECT_EQ(r.u8(field::fname.offset + 2), 204);
    shiftText(r, -1);
    EXPECT_EQ(r.text(field::addr), addr);
    EXPECT_EQ(r.text(field::fname), name);
}

TEST(Record, ShiftForcesTerminators)
{
    CRecord r;
    for (int i = field::fname.offset; i < field::fname.offset + field::fname.width; ++i)
        r.setU8(i, 'a');
    shiftText(r, +1);
    EXPECT_EQ(r.u8(22), 0);
}

TEST(Record, UnstorableCharacterIsReplacedAndNothingAfterItIsLost)
{
    // Ä (0xC4) at position 8 of a name would be stored as 0 and cut the name there.
    CRecord r;
    r.setText(field::fname, "Abcdefgh\xC4ijk");
    r.setText(field::phone, "123");
    const auto fixed = fixUnstorableChars(r);
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0].field, &field::fname);
    EXPECT_EQ(fixed[0].position, 8);
    EXPECT_EQ(fixed[0].original, 0xC4);
    EXPECT_EQ(fixed[0].replacement, 'A');
    shiftText(r, +1);
    shiftText(r, -1);
    EXPECT_EQ(r.text(field::fname), "AbcdefghAijk");

    // A byte that would be stored as the exempt 204 would read back as 204: also replaced.
    CRecord s;
    std::string n = "abcdefghijklmn";
    n[14 - 1] = static_cast<char>(152 - 13); // stored as 204 at position 13
    s.setText(field::lname, n);
    EXPECT_EQ(fixUnstorableChars(s).size(), 1u);

    // Ordinary Finnish names need nothing.
    CRecord t;
    t.setText(field::fname, "\xC4iti \xD6hman");
    t.setText(field::addr, "H\xE4meenkatu 12 A 3");
    EXPECT_TRUE(fixUnstorableChars(t).empty());
}

// Every byte value at every position of a name, the address and a phone number: a text that
// nothing was replaced in comes back from the disk shift as it was, and a replacement is only
// made where the text would not have come back.
TEST(Record, EveryByteEitherSurvivesTheShiftOrIsReplaced)
{
    auto roundTrip = [](CRecord r) {
        shiftText(r, +1);
        shiftText(r, -1);
        return r;
    };
    for (const CTextField* f : {&field::fname, &field::addr, &field::phone}) {
        for (int pos = 0; pos < f->width - 1; ++pos) {
            for (int b = 1; b < 256; ++b) {
                std::string text(static_cast<size_t>(pos), 'a');
                text += static_cast<char>(b);
                CRecord original;
                original.setText(*f, text);
                CRecord fixed = original;
                const bool replaced = !fixUnstorableChars(fixed).empty();
                ASSERT_EQ(roundTrip(fixed).text(*f), fixed.text(*f)) << f->name << " " << pos << " " << b;
                ASSERT_EQ(replaced, roundTrip(original).text(*f) != text) << f->name << " " << pos << " " << b;
            }
        }
    }
}

TEST(Record, BibleStudyWordAndValues)
{
    CRecord r;
    r.setWord(field::BiSt, 4, 1, 0x2803);
    EXPECT_EQ(r.value(4, 4, 1), 3);
    EXPECT_EQ((r.word(field::BiSt, 4, 1) >> kFractionShift) & 3, 2);
    EXPECT_TRUE(r.word(field::BiSt, 4, 1) & kSharedBit);
    EXPECT_EQ(r.value(5, 4, 1), 0);
    // Element (m, p) of a word array lies at base + 6m + 2p.
    r.setWord(field::Hours, 11, 1, 0x1234);
    EXPECT_EQ(r.u8(384 + 66 + 2), 0x34);
    EXPECT_EQ(r.u8(384 + 66 + 3), 0x12);
    r.writeReport(2, 0, {1, 2, 3, 4, 5}, 3);
    EXPECT_EQ(r.word(field::Plcmts, 2, 0), 1);
    EXPECT_EQ(r.word(field::BiSt, 2, 0), 0x3005);
}

TEST(Record, NeedbitsNormalised)
{
    CRecord r;
    r.setU16(field::needbits, 0x0007);
    normaliseNeedbits(r);
    EXPECT_EQ(r.u16(field::needbits), 0x8000);
    r.setU16(field::needbits, 0x8005);
    normaliseNeedbits(r);
    EXPECT_EQ(r.u16(field::needbits), 0x8005);
}

TEST(Record, DisplayName)
{
    CRecord r;
    r.setText(field::fname, "Liisa");
    r.setText(field::lname, "Aho ");
    EXPECT_EQ(displayName(r, false), "Liisa Aho ");
    EXPECT_EQ(displayName(r, true), "Aho , Liisa");
    EXPECT_EQ(displayName(r, false, "hun"), "Aho  Liisa");
}

TEST(Record, DatesAndYearBytes)
{
    struct Case { const char* stored; const char* external; };
    for (const Case& c : {Case{"09152001", "2001-09-15"}, Case{" 09152001 ", "2001-09-15"}, Case{"0915", ""},
                          Case{"        ", ""}, Case{"", ""}})
        EXPECT_EQ(dateToExternal(c.stored), c.external) << c.stored;
    EXPECT_EQ(dateFromExternal("2001-09-15"), "09152001");
    EXPECT_EQ(dateFromExternal(" 2001-09-15 "), "09152001");
    EXPECT_EQ(dateFromExternal("2001-9-15"), "");
    EXPECT_EQ(dateFromExternal("20x1-09-15"), "");

    EXPECT_EQ(yearFromByte(24), 2024);
    EXPECT_EQ(yearFromByte(207), 1951);
    EXPECT_EQ(yearToByte(1999), 255);
    EXPECT_EQ(yearToByte(2024), 24);
    EXPECT_EQ(yearFromByte(yearToByte(2200)), 2200);
}

namespace {

std::vector<uint8_t> v7Record()
{
    return std::vector<uint8_t>(kV7RecordSize, 0);
}

} // namespace

TEST(Record, Version7Conversion)
{
    // Today 2026-12-12, report month November 2026 (R = 10, y = 26).
    const CV7Context ctx{26, 12, 10, 26};
    auto h = v7Record();
    h[312 + 10] = 26; // November: this year
    h[312 + 3] = 25;  // April: last year
    h[312 + 5] = 23;  // June: more than two years back -> empty
    h[300 + 10] = 0x52;
    const auto T = v7MonthYearTable(h.data(), ctx);
    EXPECT_EQ(T[10], 26);
    EXPECT_EQ(T[3], 25);
    EXPECT_EQ(T[5], 0);

    auto v = v7Record();
    test::CBytes b(kV7RecordSize);
    b.str(2, "Matti").u16(182, 345).u8(200, 0).u8(214, 7).u8(215, 0x22);
    b.u8(202 + 10, 2).u8(216 + 10, 0x34).u8(288 + 10, 0x12).u8(228 + 10, 5).u8(240 + 10, 61);
    b.u8(252 + 10, 0x10).u8(276 + 10, 0xC0).u8(264 + 10, 0x45).u8(300 + 10, 0x02).u8(324 + 10, 9);
    b.u8(240 + 5, 99); // June holds data too old to keep
    const CRecord r = convertV7Record(b.v.data(), T, ctx, false);
    EXPECT_EQ(r.text(field::fname), "Matti");
    EXPECT_EQ(r.id(), 345);
    EXPECT_EQ(r.u8(field::statusyear), 7);
    EXPECT_EQ(r.u8(field::flags), 0x22);
    const int p = 0; // November of 26: parity 0
    EXPECT_EQ(r.byte(field::Pio, 10, p), 2);
    EXPECT_EQ(r.word(field::Plcmts, 10, p), 0x134);
    EXPECT_EQ(r.word(field::Videos, 10, p), 0x205);
    EXPECT_EQ(r.word(field::Hours, 10, p), 61);
    EXPECT_EQ(r.word(field::RVs, 10, p), 0x310);
    EXPECT_EQ(r.word(field::BiSt, 10, p), 0x2005);
    EXPECT_EQ(r.byte(field::slotyear, 10, p), 26);
    EXPECT_EQ(r.word(field::PioCredit, 10, p), 9);
    EXPECT_EQ(r.word(field::Hours, 5, 0) + r.word(field::Hours, 5, 1), 0);
    EXPECT_EQ(r.u16(field::needbits), 0);

    const CRecord hdr = convertV7Record(h.data(), T, ctx, true);
    EXPECT_EQ(hdr.monthState(10), 2);                 // byte 312 + R equals y
    EXPECT_EQ(hdr.word(field::BiSt, 10, 0), 0x2000);  // 0x52 << 12, 16 bits
    EXPECT_EQ(hdr.word(field::Remark, 10, 0), 26);
    EXPECT_EQ(hdr.word(field::Remark, 3, 1), 25);
}
