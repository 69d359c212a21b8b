// Deleting, reactivating and taking over persons; ids; the publisher list and its add flow.
#include "people/list_moves.hpp"
#include "people/publisher_list.hpp"

#include "people/people_fixture.hpp"
#include "store/kelvo_doc.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::CBytes;
using kelvo::test::diskPerson;
using kelvo::test::kR;
using kelvo::test::kSlot;

namespace {

// remark9.dat: a zero header, then 48-byte entries (text, month number, slot, id).
std::vector<uint8_t> remarkFile(const std::vector<std::tuple<std::string, int, int, uint16_t>>& entries)
{
    // The first 48 zero bytes are the header. Each entry puts the text at 0, the month byte at 44,
    // the slot at 45 and the id as 16 bits at 46.
    CBytes f(48);
    for (const auto& [text, month, slot, id] : entries) {
        CBytes e(48);
        e.str(0, text).u8(44, static_cast<uint8_t>(month)).u8(45, static_cast<uint8_t>(slot)).u16(46, id);
        f.append(e.v);
    }
    return f.v;
}

// tappt.dat: 32-byte entries (id, kind, start text).
std::vector<uint8_t> appointmentFile(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    // No header here. Every entry gets the same start text, so only id and kind vary.
    CBytes f;
    for (const auto& [id, kind] : entries) {
        CBytes e(32);
        e.u16(0, id).u16(2, kind).str(4, "01012020");
        f.append(e.v);
    }
    return f.v;
}

using ListMoves = test::PeopleFixture;

} // namespace

// Deleting person 101 for good must also remove every reference to it. Its household member's link
// at offset 188 is cleared. Its appointments and late-list entry go, and lastEnteredId is reset.
// Its remark is blanked, while entries for 103 stay.
TEST_F(ListMoves, PermanentDeletionLeavesNoDanglingReference)
{
    auto head = diskPerson("Liisa", "Aho", 101);
    test::flags(head, 0x04);
    auto member = diskPerson("Eero", "Aho", 102);
    member.r.u16(188, 101);
    auto other = diskPerson("Olli", "Virtanen", 103);
    dir.write("remark9.dat", remarkFile({{"Sairas", 10, 1, 101}, {"Lomalla", 10, 1, 103}}));
    dir.write("tappt.dat", appointmentFile({{101, 2}, {103, 1}, {101, 20}}));
    open({head, member, other});
    doc->lateList().record(101, 9, kR + 1);
    doc->lateList().record(103, 9, kR + 1);
    doc->setLastEnteredId(101);

    deletePermanently(*doc, indexOf(101));
    // indexOf returns 0 when the id is not found, since index 0 is the header record. count() 3 is
    // the header plus the two persons left.
    EXPECT_EQ(indexOf(101), 0);
    EXPECT_EQ(doc->count(), 3);
    EXPECT_EQ(person(102).u16(field::household), 0);
    EXPECT_EQ(doc->appointments().size(), 1);
    EXPECT_EQ(doc->appointments().at(0).id(), 103);
    ASSERT_EQ(doc->lateList().size(), 1);
    EXPECT_EQ(doc->lateList().entries()[0].id, 103);
    EXPECT_EQ(doc->lastEnteredId(), 0);
    EXPECT_EQ(doc->countList(kListActive), 2);
    EXPECT_TRUE(doc->modified());

    // Saved and opened again: the remark is gone from the file, the other one stays, and a
    // new person who gets id 101 inherits nothing.
    ASSERT_TRUE(doc->saveAll());
    const auto remarks = dir.read("remark9.dat");
    // The file keeps the header and both entries, but the first byte of 101's entry text at offset
    // 48 is zero.
    ASSERT_GE(remarks.size(), 3u * 48);
    EXPECT_EQ(remarks[48], 0);
    reopen();
    EXPECT_EQ(doc->remarks().size(), 2);
    EXPECT_EQ(doc->remarks().at(1).id(), 103);
    // With no id asked for, 100 is given. Asking for 101 now succeeds, because no record holds it
    // any more.
    EXPECT_EQ(newPersonId(*doc), 100);
    EXPECT_EQ(newPersonId(*doc, 101), 101);
}

// Temporary deletion clears the status and cuts the flags from 0xFF to 0x64. It writes the date as
// 75 * 256 + 3 for March 2025, and unlinks the household member and the appointments.
TEST_F(ListMoves, TemporaryDeletion)
{
    auto p = diskPerson("Liisa", "Aho", 101);
    test::flags(p, 0xFF);
    p.r.u8(201, 0x31);
    auto member = diskPerson("Eero", "Aho", 102);
    member.r.u16(188, 101);
    dir.write("tappt.dat", appointmentFile({{101, 2}}));
    open({p, member});
    ASSERT_TRUE(deleteTemporarily(*doc, indexOf(101), 3, 2025));
    const CRecord& r = person(101);
    EXPECT_EQ(r.list(), kListDeleted);
    EXPECT_EQ(r.u8(field::status), 0);
    EXPECT_EQ(r.u8(field::flags), 0x64);
    EXPECT_EQ(r.u16(field::statusmonth), 75 * 256 + 3);
    EXPECT_EQ(person(102).u16(field::household), 0);
    EXPECT_EQ(doc->appointments().size(), 0);
    EXPECT_EQ(doc->countList(kListDeleted), 1);

    // A full deleted list refuses with a message and changes nothing.
    CRecord deleted;
    deleted.setList(kListDeleted);
    // Blank deleted records with ids from 1000 fill the list to kDeletedCapacity. rebuildIndexes
    // runs after each append so countList sees the new record.
    for (uint16_t id = 1000; doc->countList(kListDeleted) < kDeletedCapacity; ++id) {
        deleted.setId(id);
        doc->append(deleted);
        doc->rebuildIndexes();
    }
    const CRecord before = person(102);
    // Modified is reset so the check after the refusal shows only what the refusal itself did.
    doc->setModified(false);
    EXPECT_FALSE(deleteTemporarily(*doc, indexOf(102), 3, 2025));
    EXPECT_EQ(person(102), before);
    EXPECT_FALSE(doc->modified());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "Eero Aho ei voi siirtää: listalla Poistetut on jo enimmäismäärä 299 henkilöä.");
}

// Inactive since 1-based month 3. Reactivating in month 6 clears the zero-based indexes 3 to 5
// (April to June), hours and Pio alike. Indexes 1 and 2 keep their 10 hours. The remark at index 4
// is cleared in the record and in the remark file. statusmonth becomes 25 * 12 + 5 = 305.
TEST_F(ListMoves, ReactivationClearsTheGapMonths)
{
    // Inactive since March 2025 (status month 3, year byte 25).
    auto p = diskPerson("Liisa", "Aho", 101, kListInactive);
    p.r.u8(201, 0x30).u8(238, 25);
    test::flags(p, 0xFF);
    for (int m : {1, 2, 3, 4, 5})
        p.word(384, m, kSlot, 10).byte(202, m, kSlot, 2);
    p.word(600, 4, kSlot, 1);
    dir.write("remark9.dat", remarkFile({{"Huhtikuu", 5, 1, 101}}));
    open({p});
    ASSERT_EQ(person(101).word(field::Remark, 4, kSlot), 1);

    reactivate(*doc, indexOf(101), 6); // June: June, May and April are cleared
    const CRecord& r = person(101);
    EXPECT_EQ(r.list(), kListActive);
    EXPECT_EQ(r.u8(field::status), 0x62);
    EXPECT_EQ(r.u8(field::statusyear), 0x62);
    EXPECT_EQ(r.u16(field::statusmonth), 25 * 12 + 5);
    EXPECT_EQ(r.u8(field::flags), 0x64);
    for (int m : {3, 4, 5}) {
        EXPECT_EQ(r.word(field::Hours, m, kSlot), 0) << m;
        EXPECT_EQ(r.byte(field::Pio, m, kSlot), 0) << m;
    }
    for (int m : {1, 2})
        EXPECT_EQ(r.word(field::Hours, m, kSlot), 10) << m;
    EXPECT_EQ(r.word(field::Remark, 4, kSlot), 0);
    EXPECT_EQ(doc->remarks().at(1).text(), "");
    EXPECT_EQ(doc->countList(kListActive), 1);
}

TEST_F(ListMoves, ReactivationInJanuaryOfADecemberMonth)
{
    // The clock is 10 January 2026, so the report month is December 2025.
    clock.set({2026, 1, 10}); // report month December 2025
    auto p = diskPerson("Liisa", "Aho", 101, kListInactive);
    p.r.u8(201, 0xB0).u8(238, 25); // inactive since November 2025
    p.word(384, 10, 1, 7).word(384, 11, 1, 8).word(384, 11, 0, 9);
    open({p});
    // Inactive since November, reactivated in December: only index 11 of slot 1 is cleared.
    // November, and December of the other slot, keep their hours.
    reactivate(*doc, indexOf(101), 12);
    // One month of gap: December 2025 only, not a year back.
    EXPECT_EQ(person(101).word(field::Hours, 11, 1), 0);
    EXPECT_EQ(person(101).word(field::Hours, 10, 1), 7);
    EXPECT_EQ(person(101).word(field::Hours, 11, 0), 9);
}

// Taking over a Bible student zeroes offsets 240 to 599, where the conductor's name and the report
// data lie. It changes the Pio byte at index 3 from 0x06 to 0x04. The choice shows students but
// not inactive persons, because there are none.
TEST_F(ListMoves, BibleStudentBecomesAPublisher)
{
    auto s = diskPerson("Ville", "Oppilas", 2000, kListBibleStudent);
    s.r.str(240, "Pekka Laine"); // the conductor's name lives in the report area
    s.byte(202, 3, 0, 0x06);
    open({s});
    CPublisherListModel list(*doc);
    ASSERT_EQ(list.startAdding(), CPublisherListModel::AddStart::Choice);
    const CAddChoiceModel choice = list.addChoice();
    EXPECT_TRUE(choice.visible(CAddChoiceModel::Choice::FromStudents));
    EXPECT_FALSE(choice.visible(CAddChoiceModel::Choice::FromInactive));
    CPublisherListModel students = list.studentChooser();
    EXPECT_EQ(students.title(), "Raamatuntutkisteluoppilaat");
    EXPECT_EQ(students.lines(), (std::vector<std::string>{"Ville Oppilas"}));
    EXPECT_EQ(students.editText(), "&Valitse");
    EXPECT_FALSE(students.addVisible());
    CMonthPicker picker = list.takeOverPicker(students.selectedIndex());
    EXPECT_EQ(picker.caption(), "Kk jolloin Ville Oppilas aloitti julistajana");
    // Index 11 is December, later than the report month, so it is taken as 2024. The status
    // becomes 12 * 16 + 1 = 0xC1 and statusmonth 24 * 12 + 11.
    picker.selectMonth(11); // December: last year
    list.takeOver(students.selectedIndex(), picker);

    const CRecord& r = person(2000);
    EXPECT_EQ(r.list(), kListActive);
    EXPECT_EQ(r.u8(field::status), 0xC1);
    EXPECT_EQ(r.u8(field::statusyear), 0xC1);
    EXPECT_EQ(r.u16(field::statusmonth), 24 * 12 + 11);
    EXPECT_EQ(r.text(field::fname), "Ville");
    for (int off = 240; off < 600; ++off)
        ASSERT_EQ(r.u8(off), 0) << off;
    EXPECT_EQ(r.byte(field::Pio, 3, 0), 0x04);
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"Ville Oppilas"}));
    list.close();
    EXPECT_TRUE(doc->modified());
}

// The publisher list holds active persons only, sorted by last name, so Aho comes before Virtanen.
// Reactivating the one inactive person empties both source lists, so the next add goes straight to
// the editor.
TEST_F(ListMoves, PublisherListAndAddFlow)
{
    open({diskPerson("Olli", "Virtanen", 103), diskPerson("Liisa", "Aho", 101),
          diskPerson("Anna", "Passiivi", 104, kListInactive)});
    CPublisherListModel list(*doc);
    EXPECT_EQ(list.title(), "Valitse julistaja");
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"Liisa Aho", "Olli Virtanen"}));
    EXPECT_EQ(list.editText(), "&Muokkaa...");
    EXPECT_EQ(list.closeText(), "&Sulje");
    list.select(1);
    EXPECT_EQ(list.editTarget(), indexOf(103));

    ASSERT_EQ(list.startAdding(), CPublisherListModel::AddStart::Choice);
    CPublisherListModel inactive = list.inactiveChooser();
    CMonthPicker picker = list.reactivatePicker(inactive.selectedIndex());
    EXPECT_EQ(picker.caption(), "Kk jolloin Anna Passiivi elvytettiin");
    list.reactivate(inactive.selectedIndex(), picker);
    EXPECT_EQ(person(104).list(), kListActive);
    EXPECT_EQ(list.count(), 3);

    // With both lists empty, adding goes straight to the editor.
    EXPECT_EQ(list.startAdding(), CPublisherListModel::AddStart::Editor);
    CPublisherListModel chooser(*doc, CPublisherListModel::Mode::Chooser);
    EXPECT_FALSE(chooser.addVisible());
    EXPECT_EQ(chooser.closeText(), "&Peruuta");
}

// The delete dialog starts permanent, with no date shown, the month kR + 1 and the year 2025.
// Choosing temporary with month 0 writes 75 * 256. The session's copy source pointed at the
// deleted person and is reset to 0.
TEST_F(ListMoves, EditorDeletesAndClearsTheCopySource)
{
    open({diskPerson("Liisa", "Aho", 101), diskPerson("Olli", "Virtanen", 103)});
    CPublisherListModel list(*doc);
    list.session().copySource = 101;
    CPublisherEditor ed(*doc, list.session(), indexOf(101));
    CDeleteDialogModel dialog = ed.deleteDialog();
    EXPECT_EQ(dialog.title(), "Liisa Aho");
    EXPECT_TRUE(dialog.permanent());
    EXPECT_FALSE(dialog.dateVisible());
    EXPECT_EQ(dialog.month(), kR + 1);
    EXPECT_EQ(dialog.year(), 2025);
    EXPECT_EQ(dialog.yearEntries().front(), "1950");
    EXPECT_EQ(dialog.yearEntries().back(), "2025");
    dialog.setPermanent(false);
    dialog.setMonth(0);
    ed.deletePublisher(dialog);
    EXPECT_EQ(person(101).list(), kListDeleted);
    EXPECT_EQ(person(101).u16(field::statusmonth), 75 * 256);
    EXPECT_EQ(list.session().copySource, 0);
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"Olli Virtanen"}));
}
