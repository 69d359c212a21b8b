// Side files: tappt.dat, emerg.dat/emerg1.dat, spneed.dat, meetin9.dat, tcard.dat.
// Fixtures are built byte by byte from the layout tables.
#include "store/appointments.hpp"
#include "store/attendance.hpp"
#include "store/contacts.hpp"
#include "store/month_table.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::CTempFolder;

namespace {

// A tappt.dat entry: id, kind, start text at 4 (9 bytes), end text at 13 (9 bytes), zero to 32.
CBytes appointment(uint16_t id, uint16_t kind, const std::string& start, const std::string& end)
{
    // The 32 bytes start zeroed, so an empty end text leaves bytes 13 to 31 zero, and an
    // 8-character text leaves its terminator in the ninth byte of its field.
    CBytes e(32);
    e.u16(0, id).u16(2, kind).str(4, start).str(13, end);
    return e;
}

// Builds n entries with ids 100, 101, and so on, all of kind 1 with the same start text. For
// example, n = 1501 gives ids 100 to 1600 in a file of 1501 · 32 = 48032 bytes, one entry over the
// table's limit.
CBytes appointments(int n)
{
    CBytes f;
    for (int i = 0; i < n; ++i)
        f.append(appointment(static_cast<uint16_t>(100 + i), 1, "01012020", "").v);
    return f;
}

// An emerg.dat entry: number, contact at 2, info at 98, phones at 194/210/226, JT at 242.
CBytes emergency(uint16_t number, const std::string& contact, const std::string& homePhone = "", uint8_t jw = 0)
{
    // Only the number, contact, first phone (offset 194) and the byte at 242 are filled. Info at
    // 98 and phones 1 and 2 (210, 226) stay zero unless a test adds them.
    CBytes e(256);
    e.u16(0, number).str(2, contact).str(194, homePhone).u8(242, jw);
    return e;
}

// A 96-byte entry with its number at 0 and text from 2. The field holds at most 93 characters, so
// byte 95 is always a terminator.
CBytes specialNeed(uint16_t number, const std::string& text)
{
    CBytes e(96);
    e.u16(0, number).str(2, text);
    return e;
}

// A minimal person record that refers to one emergency number. These records are what the
// emergency filter checks references against.
CRecord personWithEmerg(uint16_t id, uint16_t emerg)
{
    CRecord r;
    r.setId(id);
    r.setU16(field::emerg, emerg);
    return r;
}

} // namespace

// ---------------------------------------------------------------- appointments (tappt.dat)

TEST(Appointments, LoadsEntriesFromTheLayout)
{
    // Two entries share id 101 with different kinds, so a lookup must match both id and kind.
    CBytes f;
    f.append(appointment(101, 2, "03152010", "").v);
    f.append(appointment(101, 20, "05252018", "").v);
    f.append(appointment(102, 3, "09012019", "08312021").v);
    CTempFolder dir;
    dir.write("tappt.dat", f.v);
    CAppointmentTable t;
    // Starts true so the test shows that load itself resets the flag.
    bool truncated = true;
    t.load(CDataFolder(dir.path()), &truncated);
    EXPECT_FALSE(truncated);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t.at(2).id(), 102);
    EXPECT_EQ(t.at(2).kind(), 3);
    EXPECT_EQ(t.at(2).start(), "09012019");
    EXPECT_EQ(t.at(2).end(), "08312021");
    // (101, 20) is the second entry, index 1. (101, 1) fails because only the kind differs.
    EXPECT_EQ(t.find(101, 20), 1);
    EXPECT_EQ(t.find(101, 1), -1);
    EXPECT_EQ(t.find(999, 2), -1);
}

TEST(Appointments, LoadStopsAt1500AndReportsTruncation)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    CAppointmentTable t;
    bool truncated = false;

    // 1501 entries: the first 1500 are kept, and the last kept one, index 1499, has id 100 + 1499
    // = 1599.
    dir.write("tappt.dat", appointments(1501).v);
    t.load(folder, &truncated);
    EXPECT_EQ(t.size(), 1500);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(t.at(1499).id(), 100 + 1499);

    // Exactly 1500 is not truncation. The size staying 1500 also shows that load replaces the
    // earlier contents rather than appending to them.
    dir.write("tappt.dat", appointments(1500).v);
    t.load(folder, &truncated);
    EXPECT_EQ(t.size(), 1500);
    EXPECT_FALSE(truncated);

    t.load(folder); // the out parameter is optional
    EXPECT_EQ(t.size(), 1500);
}

TEST(Appointments, PartialLastEntryAndMissingFile)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    CAppointmentTable t;
    bool truncated = true;
    // With no file the table is empty, and the flag is cleared rather than left as it was.
    t.load(folder, &truncated);
    EXPECT_EQ(t.size(), 0);
    EXPECT_FALSE(truncated);

    CBytes f = appointments(2);
    // A 10-byte tail, shorter than one 32-byte entry, is dropped and does not count as truncation.
    f.append(CBytes(10).u16(0, 555).v);
    dir.write("tappt.dat", f.v);
    t.load(folder, &truncated);
    EXPECT_EQ(t.size(), 2);
    EXPECT_FALSE(truncated);
}

TEST(Appointments, SaveWritesTheEntriesByteForByte)
{
    CAppointmentTable t;
    // This end text of eight spaces does not reach the file, because the set on the third call
    // replaces both texts of (101, 2) and keeps it at index 0.
    ASSERT_TRUE(t.set(101, 2, "03152010", "        "));
    ASSERT_TRUE(t.set(102, 20, "05252018", ""));
    ASSERT_TRUE(t.set(101, 2, "04012011", "")); // same (id, kind): overwritten in place
    EXPECT_EQ(t.size(), 2);
    CTempFolder dir;
    // Save writes 32 bytes per entry, in table order.
    ASSERT_TRUE(t.save(CDataFolder(dir.path())));
    CBytes expected;
    expected.append(appointment(101, 2, "04012011", "").v);
    expected.append(appointment(102, 20, "05252018", "").v);
    EXPECT_EQ(dir.read("tappt.dat"), expected.v);
}

TEST(Appointments, TextsAreCutToEightCharacters)
{
    CAppointmentTable t;
    // A 10-character start and a 9-character end are both cut to 8. Bytes 12 (4 + 8) and 21 (13 +
    // 8) then hold the terminators.
    t.set(101, 1, "0101202099", "123456789");
    EXPECT_EQ(t.at(0).start(), "01012020");
    EXPECT_EQ(t.at(0).end(), "12345678");
    EXPECT_EQ(t.at(0).b[12], 0);
    EXPECT_EQ(t.at(0).b[21], 0);
}

TEST(Appointments, FullTableRefusesNewEntriesButUpdatesOldOnes)
{
    CTempFolder dir;
    dir.write("tappt.dat", appointments(1500).v);
    CDataFolder folder(dir.path());
    CAppointmentTable t;
    t.load(folder);
    // In a full table a new (id, kind) pair is refused with false, while an existing pair such as
    // (100, 1) is still updated and returns true.
    EXPECT_FALSE(t.set(9999, 1, "01012020", ""));
    EXPECT_EQ(t.size(), 1500);
    EXPECT_TRUE(t.set(100, 1, "02022022", ""));
    EXPECT_EQ(t.at(0).start(), "02022022");
    ASSERT_TRUE(t.save(folder));
    // 1500 · 32 = 48000 bytes: the refused entry was never added.
    EXPECT_EQ(dir.read("tappt.dat").size(), 1500u * 32);
}

TEST(Appointments, EmptyTableRemovesTheFile)
{
    CTempFolder dir;
    dir.write("tappt.dat", appointments(3).v);
    CDataFolder folder(dir.path());
    CAppointmentTable t;
    t.load(folder);
    // removePerson drops every entry with that id. Here ids 100 and 101 each own one of the three
    // entries.
    t.removePerson(100);
    t.removePerson(101);
    EXPECT_EQ(t.size(), 1);
    t.removePerson(102);
    EXPECT_EQ(t.size(), 0);
    // Saving an empty table deletes the file and still reports success. The later save, with no
    // file left to delete, also succeeds.
    EXPECT_TRUE(t.save(folder));
    EXPECT_FALSE(dir.exists("tappt.dat"));
    t.load(folder);
    EXPECT_EQ(t.size(), 0); // removed appointments do not come back
    EXPECT_TRUE(t.save(folder)); // nothing to remove: still fine
}

TEST(Appointments, RemovePersonKeepsOthersInOrder)
{
    CAppointmentTable t;
    // Id 101 has two entries here, at indices 0 and 2. Both go, and 102 and 103 keep their
    // relative order.
    t.set(101, 1, "01012020", "");
    t.set(102, 3, "02012020", "");
    t.set(101, 20, "03012020", "");
    t.set(103, 2, "04012020", "");
    t.removePerson(101);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.at(0).id(), 102);
    EXPECT_EQ(t.at(1).id(), 103);
}

// ---------------------------------------------------------------- emergency contacts (emerg.dat)

TEST(EmergencyContacts, FilterKeepsReferencedNumbersAboveNineOnce)
{
    // With filtering on, load keeps an entry only if its number is above 9, some person refers to
    // it and it is the first entry with that number. The kept entries are rewritten to emerg.dat
    // in their file order.
    CBytes f;
    f.append(emergency(12, "Liisa Virtanen", "0401234567", 1).v); // kept
    f.append(emergency(0, "free slot").v);                        // number 0: dropped
    f.append(emergency(5, "low number").v);                       // ≤ 9: dropped even if referenced
    f.append(emergency(15, "Kalle Koski").v);                     // kept
    f.append(emergency(12, "repeat of 12").v);                    // repeat: dropped
    f.append(emergency(99, "nobody refers").v);                   // unreferenced: dropped
    f.append(emergency(20, "Aino Niemi").v);                      // kept
    CTempFolder dir;
    dir.write("emerg.dat", f.v);

    CRecord header = makeHeaderRecord();
    header.setU16(field::emerg, 99); // the header is not a person
    // Person 104 refers to 5, which is still dropped for being 9 or less. Person 105 repeats 12,
    // which keeps only one copy.
    std::vector<CRecord> recs{header, personWithEmerg(101, 12), personWithEmerg(102, 15),
                              personWithEmerg(103, 20), personWithEmerg(104, 5),
                              personWithEmerg(105, 12)};
    CEmergencyTable t;
    // The third argument turns the filter on. The filtered bytes replace emerg.dat, and no
    // emerg1.dat is left behind.
    t.load(CDataFolder(dir.path()), recs, true);

    CBytes expected;
    expected.append(emergency(12, "Liisa Virtanen", "0401234567", 1).v);
    expected.append(emergency(15, "Kalle Koski").v);
    expected.append(emergency(20, "Aino Niemi").v);
    EXPECT_EQ(dir.read("emerg.dat"), expected.v);
    EXPECT_FALSE(dir.exists("emerg1.dat"));

    ASSERT_EQ(t.size(), 3);
    ASSERT_NE(t.find(12), nullptr);
    EXPECT_EQ(t.find(12)->contact(), "Liisa Virtanen");
    EXPECT_EQ(t.find(12)->phone(0), "0401234567");
    // The byte 1 at offset 242 reads back as true.
    EXPECT_TRUE(t.find(12)->jw());
    EXPECT_EQ(t.find(20)->contact(), "Aino Niemi");
    EXPECT_EQ(t.find(99), nullptr);
    EXPECT_EQ(t.find(5), nullptr);
}

TEST(EmergencyContacts, NoKeptEntryLeavesTheFileAsItWas)
{
    CBytes f;
    f.append(emergency(12, "Liisa").v);
    f.append(emergency(0, "").v);
    CTempFolder dir;
    dir.write("emerg.dat", f.v);
    dir.write("emerg1.dat", CBytes(256).u16(0, 44).v); // a stale filter file: Save all removes it
    // The persons refer only to 0 and 30, neither a valid kept entry, so filtering finds nothing
    // to keep and leaves emerg.dat untouched.
    std::vector<CRecord> recs{makeHeaderRecord(), personWithEmerg(101, 0), personWithEmerg(102, 30)};
    CEmergencyTable t;
    t.load(CDataFolder(dir.path()), recs, true);
    EXPECT_EQ(dir.read("emerg.dat"), f.v);
    EXPECT_TRUE(dir.exists("emerg1.dat")); // loading writes nothing
    // The table holds the file as it is.
    EXPECT_EQ(t.size(), 2);
    EXPECT_NE(t.find(12), nullptr);
}

TEST(EmergencyContacts, NoFilterWithoutPersonsOrInPreviousMonthView)
{
    CBytes f;
    f.append(emergency(12, "Liisa").v);
    f.append(emergency(13, "Unused").v);
    CTempFolder dir;
    dir.write("emerg.dat", f.v);
    CDataFolder folder(dir.path());
    CEmergencyTable t;

    // A record list holding only the header means there are no references to filter by. The file
    // is untouched and both entries load.
    t.load(folder, {makeHeaderRecord()}, true); // only the header: no person
    EXPECT_EQ(dir.read("emerg.dat"), f.v);
    EXPECT_EQ(t.size(), 2);

    // With the flag false no filtering happens even though a person refers to 12, so the
    // unreferenced 13 survives.
    t.load(folder, {makeHeaderRecord(), personWithEmerg(101, 12)}, false); // previous-month view
    EXPECT_EQ(dir.read("emerg.dat"), f.v);
    EXPECT_EQ(t.size(), 2);
    EXPECT_NE(t.find(13), nullptr);
}

TEST(EmergencyContacts, AtMost1000EntriesAndPartialIgnored)
{
    CBytes f;
    // Numbers run from 10 to 1010. The first 1000, numbers 10 to 1009, are kept, and the trailing
    // 100-byte partial entry is ignored.
    for (int i = 0; i < 1001; ++i)
        f.append(emergency(static_cast<uint16_t>(10 + i), "x").v);
    f.append(CBytes(100).u16(0, 5000).v);
    CTempFolder dir;
    dir.write("emerg.dat", f.v);
    CEmergencyTable t;
    t.load(CDataFolder(dir.path()), {makeHeaderRecord()}, false);
    EXPECT_EQ(t.size(), 1000);
    EXPECT_NE(t.find(1009), nullptr);
    EXPECT_EQ(t.find(1010), nullptr);
}

TEST(EmergencyContacts, FilterReadsAtMost1000Entries)
{
    // Entry 1001 is never scanned. The filter finds nothing to keep among the first 1000, so the
    // file stays as is, and the capped load also leaves 12 out.
    CBytes f;
    for (int i = 0; i < 1000; ++i)
        f.append(emergency(0, "").v);
    f.append(emergency(12, "beyond the limit").v);
    CTempFolder dir;
    dir.write("emerg.dat", f.v);
    CEmergencyTable t;
    t.load(CDataFolder(dir.path()), {makeHeaderRecord(), personWithEmerg(101, 12)}, true);
    EXPECT_EQ(dir.read("emerg.dat"), f.v); // nothing kept among the first 1000
    EXPECT_EQ(t.find(12), nullptr);
}

TEST(EmergencyContacts, SaveWritesTheTable)
{
    CEmergencyTable t;
    CEmergencyContact c;
    // The setters fill the same layout: number at 0, contact at 2, phone 0 at 194 and the flag at
    // 242.
    c.setNumber(10);
    c.setContact("Liisa Virtanen");
    c.setPhone(0, "0401234567");
    c.setJw(true);
    t.entries().push_back(c);
    CEmergencyContact d;
    d.setNumber(11);
    d.setContact("Kalle");
    d.setInfo("Naapuri");
    d.setPhone(2, "09123");
    t.entries().push_back(d);
    CTempFolder dir;
    CDataFolder folder(dir.path());
    ASSERT_TRUE(t.save(folder));
    CBytes expected;
    expected.append(emergency(10, "Liisa Virtanen", "0401234567", 1).v);
    // Info goes to 98 and phone index 2 to 226.
    expected.append(emergency(11, "Kalle").str(98, "Naapuri").str(226, "09123").v);
    EXPECT_EQ(dir.read("emerg.dat"), expected.v);

    CEmergencyTable back;
    // Reading back with only the header record means no filter, so both entries return.
    back.load(folder, {makeHeaderRecord()}, true);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.find(11)->info(), "Naapuri");
    EXPECT_EQ(back.find(11)->phone(2), "09123");
    // Byte 242 was never set for this entry, so the flag reads false.
    EXPECT_FALSE(back.find(11)->jw());
}

// ---------------------------------------------------------------- special needs (spneed.dat)

TEST(SpecialNeeds, LoadFindSave)
{
    // The number-0 entry still takes a slot (size 3), but find never returns it.
    CBytes f;
    f.append(specialNeed(10, "Pyörätuoli").v);
    f.append(specialNeed(0, "").v);
    f.append(specialNeed(11, "Kuulolaite").v);
    CTempFolder dir;
    dir.write("spneed.dat", f.v);
    CDataFolder folder(dir.path());
    CSpecialNeedsTable t;
    t.load(folder);
    ASSERT_EQ(t.size(), 3);
    ASSERT_NE(t.find(11), nullptr);
    EXPECT_EQ(t.find(11)->text(), "Kuulolaite");
    EXPECT_EQ(t.find(0), nullptr);
    EXPECT_EQ(t.find(12), nullptr);

    // Editing entries() in place changes the middle slot, and save keeps slot order.
    t.entries()[1].setNumber(12);
    t.entries()[1].setText("Näkövamma");
    ASSERT_TRUE(t.save(folder));
    CBytes expected;
    expected.append(specialNeed(10, "Pyörätuoli").v);
    expected.append(specialNeed(12, "Näkövamma").v);
    expected.append(specialNeed(11, "Kuulolaite").v);
    EXPECT_EQ(dir.read("spneed.dat"), expected.v);
}

TEST(SpecialNeeds, AtMost1000Entries)
{
    CBytes f;
    // Numbers 10 to 1010. Load keeps 1000, so 1010 is missing.
    for (int i = 0; i < 1001; ++i)
        f.append(specialNeed(static_cast<uint16_t>(10 + i), "tarve").v);
    CTempFolder dir;
    dir.write("spneed.dat", f.v);
    CSpecialNeedsTable t;
    t.load(CDataFolder(dir.path()));
    EXPECT_EQ(t.size(), 1000);
    EXPECT_EQ(t.find(1010), nullptr);
}

TEST(SpecialNeeds, TextIsCutToItsField)
{
    CSpecialNeed n;
    // 200 characters are cut to 93, the room between offset 2 and the terminator at 95.
    n.setText(std::string(200, 'a'));
    EXPECT_EQ(n.text().size(), 93u);
    EXPECT_EQ(n.b[95], 0);
}

// ---------------------------------------------------------------- attendance (meetin9.dat)

TEST(Attendance, LoadReplacesTheNamesAndKeepsTheFigures)
{
    // Block b at 672·b: name (96), weeks k at 96 + 72k, meetings 456, total 528, average 600;
    // element (m, s) at 6m + 2s.
    CBytes f(1344);
    f.str(0, "Palvelukokous ja muuta pitkää tekstiä");
    f.u8(95, 'Z');                               // no terminator in the old name
    // 96 + 0 + 18 + 2 = byte 116.
    f.u16(96 + 72 * 0 + 6 * 3 + 2 * 1, 40);      // block 0, week 1, April, slot 1
    f.u16(96 + 72 * 2 + 6 * 3 + 2 * 1, 41);      // week 3
    f.u16(456 + 6 * 3 + 2 * 1, 2);
    f.u16(528 + 6 * 3 + 2 * 1, 81);
    f.u16(600 + 6 * 3 + 2 * 1, 41);
    f.str(672, "Julkinen kokous");
    // 672 + 96 + 288 + 66 + 4 = byte 1126.
    f.u16(672 + 96 + 72 * 4 + 6 * 11 + 2 * 2, 77); // block 1, week 5, December, working slot
    f.u16(672 + 600 + 6 * 11 + 2 * 0, 65);
    CTempFolder dir;
    dir.write("meetin9.dat", f.v);
    CAttendance a;
    a.load(CDataFolder(dir.path()));

    // Load always puts the fixed names in place, whatever names the file held.
    EXPECT_EQ(a.name(0), "Viikkokokous");
    EXPECT_EQ(a.name(1), "Viikonlopun kokous");
    // The fixed name fills bytes 0 to 11, so bytes 12 to 95 must all be zero. That includes the
    // old long name and the 'Z' at 95.
    for (size_t i = 12; i < 96; ++i)
        ASSERT_EQ(a.raw()[i], 0) << i; // the whole old name is gone
    EXPECT_EQ(a.week(0, 0, 3, 1), 40);
    // Week index 1 was never written, so it reads 0.
    EXPECT_EQ(a.week(0, 1, 3, 1), 0);
    EXPECT_EQ(a.week(0, 2, 3, 1), 41);
    EXPECT_EQ(a.meetings(0, 3, 1), 2);
    EXPECT_EQ(a.total(0, 3, 1), 81);
    EXPECT_EQ(a.average(0, 3, 1), 41);
    EXPECT_EQ(a.week(1, 4, 11, 2), 77);
    EXPECT_EQ(a.average(1, 11, 0), 65);
    EXPECT_EQ(a.week(1, 4, 11, 1), 0);
}

TEST(Attendance, ClearAndMissingFileGiveZerosAndNames)
{
    // A new object already holds both fixed names and zero figures.
    CAttendance a;
    EXPECT_EQ(a.name(0), "Viikkokokous");
    EXPECT_EQ(a.name(1), "Viikonlopun kokous");
    a.setWeek(0, 0, 0, 0, 12);
    a.setTotal(1, 5, 1, 300);
    // clear zeroes every figure but restores the names.
    a.clear();
    EXPECT_EQ(a.week(0, 0, 0, 0), 0);
    EXPECT_EQ(a.total(1, 5, 1), 0);
    EXPECT_EQ(a.name(1), "Viikonlopun kokous");

    a.setWeek(0, 0, 0, 0, 12);
    CTempFolder dir;
    // A missing file acts like clear: figures zeroed, names set.
    a.load(CDataFolder(dir.path()));
    EXPECT_EQ(a.week(0, 0, 0, 0), 0);
    EXPECT_EQ(a.name(0), "Viikkokokous");

    // The full image is two 672-byte blocks in which only the names are nonzero.
    CBytes expected(1344);
    expected.str(0, "Viikkokokous").str(672, "Viikonlopun kokous");
    EXPECT_EQ(std::vector<uint8_t>(a.raw().begin(), a.raw().end()), expected.v);
}

TEST(Attendance, ShortFileLeavesTheRestZero)
{
    CBytes f(200);
    // 96 + 6 = byte 102: block 0, week 0, February, slot 0. It lies within the 200 bytes the file
    // has.
    f.u16(96 + 6 * 1, 33);
    CTempFolder dir;
    dir.write("meetin9.dat", f.v);
    CAttendance a;
    a.setAverage(1, 0, 0, 9);
    // The bytes beyond the short file are zeroed, so the average set just before is lost.
    a.load(CDataFolder(dir.path()));
    EXPECT_EQ(a.week(0, 0, 1, 0), 33);
    EXPECT_EQ(a.average(1, 0, 0), 0);
    EXPECT_EQ(a.name(1), "Viikonlopun kokous");
}

TEST(Attendance, SaveWritesBothBlocks)
{
    CAttendance a;
    // Written at byte 116, with meetings at 456 + 20 = 476. Block 1 gets its September total at
    // 672 + 528 + 48 = 1248 and its average at 1320.
    a.setWeek(0, 0, 3, 1, 40);
    a.setMeetings(0, 3, 1, 1);
    a.setTotal(1, 8, 0, 500);
    a.setAverage(1, 8, 0, 100);
    CTempFolder dir;
    CDataFolder folder(dir.path());
    ASSERT_TRUE(a.save(folder));
    CBytes expected(1344);
    expected.str(0, "Viikkokokous").str(672, "Viikonlopun kokous");
    expected.u16(96 + 6 * 3 + 2, 40).u16(456 + 6 * 3 + 2, 1);
    expected.u16(672 + 528 + 6 * 8, 500).u16(672 + 600 + 6 * 8, 100);
    EXPECT_EQ(dir.read("meetin9.dat"), expected.v);

    CAttendance back;
    back.load(folder);
    // Loading the saved file gives back the identical image.
    EXPECT_EQ(back.raw(), a.raw());
}

TEST(Attendance, OutOfRangePlacesAreIgnored)
{
    CAttendance a;
    const auto before = a.raw();
    // Each call has exactly one index out of range: week 5, block 2, month 12, slot 3 or block -1.
    // None of them writes anything.
    a.setWeek(0, 5, 0, 0, 1);
    a.setWeek(2, 0, 0, 0, 1);
    a.setTotal(0, 12, 0, 1);
    a.setAverage(0, 0, 3, 1);
    a.setMeetings(-1, 0, 0, 1);
    EXPECT_EQ(a.raw(), before);
    EXPECT_EQ(a.week(0, 5, 0, 0), 0);
    // An out-of-range block has an empty name.
    EXPECT_EQ(a.name(2), "");
}

// ---------------------------------------------------------------- stored month table (tcard.dat)

TEST(MonthTable, ValueOffsets)
{
    CMonthTable t;
    // The byte is 144·month + 36·row + 4·value + 2·slot, stored little-endian.
    t.setValue(3, 1, 2, 5, 0x1234); // 144·3 + 36·2 + 4·5 + 2·1 = 526
    EXPECT_EQ(t.raw()[526], 0x34);
    EXPECT_EQ(t.raw()[527], 0x12);
    t.setValue(11, 1, 3, 8, 0xBEEF); // the last word: 1584 + 108 + 32 + 2 = 1726
    EXPECT_EQ(t.raw()[1726], 0xEF);
    EXPECT_EQ(t.raw()[1727], 0xBE);
    // All-zero indices land on byte 0.
    t.setValue(0, 0, 0, 0, 7);
    EXPECT_EQ(t.raw()[0], 7);
    EXPECT_EQ(t.value(3, 1, 2, 5), 0x1234);
    // The other slot at the same place is untouched.
    EXPECT_EQ(t.value(3, 0, 2, 5), 0);
}

TEST(MonthTable, MonthWordsGoToRowAndValue)
{
    // Word k of a month is row k / 9, value k % 9. For example, k = 35 is row 3, value 8, at byte
    // 144·7 + 140 + 2 for slot 1.
    std::array<uint16_t, 36> words{};
    for (int k = 0; k < 36; ++k)
        words[static_cast<size_t>(k)] = static_cast<uint16_t>(1000 + k);
    CMonthTable t;
    t.setMonthWords(7, 1, words);
    for (int k = 0; k < 36; ++k) {
        // word k of the month: byte 144·m + 4·k + 2·p
        const size_t off = 144 * 7 + 4 * static_cast<size_t>(k) + 2;
        EXPECT_EQ(t.raw()[off] | (t.raw()[off + 1] << 8), 1000 + k) << k;
        EXPECT_EQ(t.value(7, 1, k / 9, k % 9), 1000 + k) << k;
        EXPECT_EQ(t.value(7, 0, k / 9, k % 9), 0) << k;
    }
    // totals returns the 4 × 9 values of one month and slot.
    const CTotals T = t.totals(7, 1);
    EXPECT_EQ(T[0][5], 1005);
    EXPECT_EQ(T[3][8], 1035);
}

TEST(MonthTable, TotalsRoundTrip)
{
    // T[r][u] = 100r + u, so row 1, value 3 holds 103.
    CTotals T{};
    for (int r = 0; r < 4; ++r)
        for (int u = 0; u < 9; ++u)
            T[static_cast<size_t>(r)][static_cast<size_t>(u)] = static_cast<uint16_t>(r * 100 + u);
    CMonthTable t;
    t.setTotals(2, 0, T);
    EXPECT_EQ(t.totals(2, 0), T);
    EXPECT_EQ(t.totals(2, 1), CTotals{});
    EXPECT_EQ(t.value(2, 0, 1, 3), 103);
    // out of range: nothing written, zeros read
    const auto before = t.raw();
    // In turn, month 12, slot 2, row 4 and value 9 are each out of range.
    t.setTotals(12, 0, T);
    t.setTotals(0, 2, T);
    t.setValue(0, 0, 4, 0, 1);
    t.setValue(0, 0, 0, 9, 1);
    EXPECT_EQ(t.raw(), before);
    // A negative month reads as all zeros.
    EXPECT_EQ(t.totals(-1, 0), CTotals{});
}

TEST(MonthTable, LoadAndSaveWholeBlock)
{
    CBytes f(1728);
    // 1152 + 20 = byte 1172.
    f.u16(144 * 8 + 36 * 0 + 4 * 5 + 2 * 0, 87); // September, slot 0, row 0 value 5
    // 72 + 8 + 2 = byte 82: January, slot 1, row 2, value 2.
    f.u16(144 * 0 + 36 * 2 + 4 * 2 + 2 * 1, 450);
    CTempFolder dir;
    dir.write("tcard.dat", f.v);
    CDataFolder folder(dir.path());
    CMonthTable t;
    EXPECT_TRUE(t.load(folder));
    EXPECT_EQ(t.value(8, 0, 0, 5), 87);
    EXPECT_EQ(t.value(0, 1, 2, 2), 450);
    t.setValue(1, 0, 1, 1, 3);
    ASSERT_TRUE(t.save(folder));
    // (1, 0, 1, 1) is 144 + 36 + 4 = byte 184. The save rewrites the whole 1728-byte image, so
    // only this word differs from the loaded file.
    f.u16(144 + 36 + 4, 3);
    EXPECT_EQ(dir.read("tcard.dat"), f.v);
}

TEST(MonthTable, ShortAndMissingFiles)
{
    CTempFolder dir;
    CDataFolder folder(dir.path());
    CMonthTable t;
    // A missing file makes load return false and clears the value set before it.
    t.setValue(0, 0, 0, 0, 5);
    EXPECT_FALSE(t.load(folder));
    EXPECT_EQ(t.value(0, 0, 0, 0), 0);

    // A short file is a damaged one: reported, and the table stays empty.
    auto problems = std::make_shared<std::vector<CFileProblem>>();
    // The folder records file problems in this shared list, and load reports through it.
    folder.attachProblems(problems);
    // A 10-byte file is shorter than the 1728-byte block. Load returns false and takes nothing,
    // not even the 9 at byte 4, which is month 0, row 0, value 1.
    dir.write("tcard.dat", CBytes(10).u16(4, 9).v);
    t.setValue(5, 0, 0, 0, 5);
    EXPECT_FALSE(t.load(folder));
    EXPECT_EQ(t.value(0, 0, 0, 1), 0);
    EXPECT_EQ(t.value(5, 0, 0, 0), 0);
    ASSERT_EQ(problems->size(), 1u);
    // Exactly one problem is recorded, and its reason text names the 10-byte size.
    EXPECT_NE((*problems)[0].reason.find("koko 10 tavua"), std::string::npos);
}
