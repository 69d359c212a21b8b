/*
 * Tests of CKelvoDoc opening a data folder, repairing and sorting its records, and saving every
 * file together. Each test writes files into the fixture's temporary folder, opens a document that
 * uses a scripted prompter and a fixed clock, and then checks counts, record order, ids, prompter
 * messages and questions, and the saved bytes. The prompter keeps every message and question and
 * answers from queued lists, so tests clear those lists just before the step they check. A save is
 * checked as one commit: a failure leaves the main file unchanged, keeps the document modified and
 * names the file in a message.
 */
#include "store/kelvo_doc.hpp"

#include "base/strings.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvo;
using test::CDiskRecord;
using test::CTempFolder;

namespace {

// Report month November 2026 (R = 10, y = 26, parity 0).
constexpr CDate kToday{2026, 12, 12};

// Builds a disk person record with the given names, id and list number. In these tests list 0
// counts as active, 1 as inactive and 5 as circuit overseer.
CDiskRecord person(const std::string& first, const std::string& last, uint16_t id, uint8_t list = 0)
{
    CDiskRecord r;
    // Setting needbits to 0x8000 here makes the record match what reading and saving leave on
    // disk, so byte-for-byte round trips compare equal.
    r.fname(first).lname(last).id(id).list(list).needbits(0x8000);
    return r;
}

// A header as a save would leave it for report month November (servicebits = R + 1).
CDiskRecord savedHeader()
{
    CDiskRecord h = test::diskHeader();
    // Offset 194 holds servicebits. The empty-folder test reads back the value 11 at byte 194
    // after a save, which is report month index 10 plus 1.
    h.r.u16(194, 11);
    h.needbits(0x8000); // every record read gets its needbits marked valid, the header too
    return h;
}

// Each test gets its own folder. The prompter and clock are shared by every document a test opens,
// so messages from successive opens pile up in one prompter.
struct DocFixture : ::testing::Test {
    CTempFolder dir;
    test::CScriptedPrompter prompter;
    CFixedClock clock{kToday};

    // A failed open is recorded as a test failure, but the document is still returned so the test
    // can inspect it.
    std::unique_ptr<CKelvoDoc> open()
    {
        auto doc = std::make_unique<CKelvoDoc>(prompter, clock);
        EXPECT_TRUE(doc->open(dir.path()));
        return doc;
    }
    // Starts at index 1 because index 0 holds the header: an empty folder opens with count() equal
    // to 1.
    std::vector<std::string> lastNames(const CKelvoDoc& doc)
    {
        std::vector<std::string> out;
        for (int i = 1; i < doc.count(); ++i)
            out.push_back(doc.record(i).text(field::lname));
        return out;
    }
};

} // namespace

TEST_F(DocFixture, EmptyFolderOpensAsFreshDataSetAndSavesTheHeader)
{
    auto doc = open();
    // A fresh data set holds only the header, is unmodified, and takes report month index 10 and
    // year 26 from the clock.
    EXPECT_EQ(doc->count(), 1);
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(doc->reportMonthIndex(), 10);
    EXPECT_EQ(doc->reportYear(), 26);
    // The start-up notice is the one message.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find(std::string(txt::kNotice2)), std::string::npos);
    ASSERT_TRUE(doc->saveAll());
    const auto bytes = dir.read("tdat9.bin");
    // 816 bytes is one record, the header alone.
    ASSERT_EQ(bytes.size(), 816u);
    EXPECT_EQ(bytes[23], 'u');
    EXPECT_EQ(bytes[2], ' ' + 52);
    EXPECT_EQ(bytes[194], 11); // report month index + 1
    EXPECT_TRUE(dir.exists("kelvo.ini"));
    EXPECT_TRUE(dir.exists("ruxcfg.cfg"));
    // The main file must be created with owner read and write only (0600), whatever the umask
    // allows.
    struct stat st{};
    ASSERT_EQ(::stat((dir / "tdat9.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DocFixture, EmergencyContactsAndSpecialNeedsEditedInMemoryAreSavedBySaveAll)
{
    auto p = person("Liisa", "Aho", 102);
    // Offsets 186 and 190 hold the person's emergency number and special-need number, which match
    // the numbers of the entries added below.
    p.r.u16(186, 10); // emerg
    p.r.u16(190, 11); // specneed
    dir.write("tdat9.bin", test::mainFile({savedHeader(), p}));
    {
        auto doc = open();
        CEmergencyContact e;
        e.setNumber(10);
        e.setContact("Risto Ahola");
        e.setPhone(1, "040 123");
        doc->emergency().entries().push_back(e);
        CSpecialNeed n;
        n.setNumber(11);
        n.setText("Pyoratuoli");
        doc->specialNeeds().entries().push_back(n);
        // Editing the lists in memory does not mark the document changed, so the test marks it
        // before saving.
        doc->setModified();
        ASSERT_TRUE(doc->saveAll());
    }
    const auto emerg = dir.read("emerg.dat");
    // emerg.dat is written as a 256-byte block: the entry number sits in byte 0 and the contact
    // name starts at byte 2.
    ASSERT_EQ(emerg.size(), 256u);
    EXPECT_EQ(emerg[0], 10);
    EXPECT_EQ(std::string(emerg.begin() + 2, emerg.begin() + 13), "Risto Ahola");
    const auto needs = dir.read("spneed.dat");
    ASSERT_EQ(needs.size(), 96u);
    EXPECT_EQ(needs[0], 11);
    // Reopening finds both entries by number, which shows they read back as saved.
    auto again = open();
    ASSERT_NE(again->emergency().find(10), nullptr);
    ASSERT_NE(again->specialNeeds().find(11), nullptr);
}

TEST_F(DocFixture, AHeaderWithoutTheTextMarkerIsAFailedSaveNotASilentOne)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("Liisa", "Aho", 102)}));
    const auto before = dir.read("tdat9.bin");
    auto doc = open();
    // Clearing the opening messages makes back() the message from this save.
    prompter.messages.clear();
    // Overwriting the header's last-name text is what makes the next save fail. The test expects
    // false, a message naming tdat9.bin, the document still modified and the file unchanged.
    doc->header().setText(field::lname, "B");
    doc->setModified();
    EXPECT_FALSE(doc->saveAll());
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_NE(prompter.messages.back().find("tdat9.bin ei tallennettu"), std::string::npos) << prompter.messages.back();
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(dir.read("tdat9.bin"), before);
}

TEST_F(DocFixture, SortsByLastNameWithTheCircuitOverseerLast)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("Aapo", "Kierros", 30003, 5),
                                           person("Eino", "\xD6hman", 101), person("Liisa", "aho", 102),
                                           person("Pekka", "Zetterberg", 103), person("Anna", "Aho", 104, 1)}));
    auto doc = open();
    // "Aho" sorts before "aho", and "Zetterberg" sorts before the name starting with byte 0xD6.
    // The circuit overseer (list 5) sorts last whatever its name.
    EXPECT_EQ(lastNames(*doc), (std::vector<std::string>{"Aho", "aho", "Zetterberg", "\xD6hman", "Kierros"}));
    EXPECT_EQ(doc->coIndex(), 5);
    // Anna Aho is on list 1, so the active list holds the three records at indexes 2 to 4.
    EXPECT_EQ(doc->countList(kListActive), 3);
    EXPECT_EQ(doc->countList(kListInactive), 1);
    EXPECT_EQ(doc->listIndexes(kListActive), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(doc->indexOfId(104), 1);
}

TEST_F(DocFixture, UnchangedOpenAndSaveWritesTheSameMainFile)
{
    auto h = savedHeader();
    auto a = person("Liisa", "Aho", 102);
    // Fills an address, a phone, hour and BiSt words and a byte so the round trip covers more than
    // names. None of the BiSt words (offset 528) has bit 0x0800 set.
    a.addr("Koulukatu 5").phone("040-123").word(384, 3, 1, 12).word(528, 3, 1, 0x1002).byte(202, 3, 1, 2);
    auto b = person("Pekka", "Virtanen", 103);
    // A raw value at offset 196 must also survive open and save unchanged.
    b.r.u16(196, 0x8003);
    const auto image = test::mainFile({h, a, b});
    dir.write("tdat9.bin", image);
    auto doc = open();
    ASSERT_TRUE(doc->saveAll());
    const auto after = dir.read("tdat9.bin");
    ASSERT_EQ(after.size(), image.size());
    for (size_t i = 0; i < image.size(); ++i)
        EXPECT_EQ(after[i], image[i]) << "record " << i / 816 << " offset " << i % 816;
    // No BiSt word carries a shared mark, so no marks file is written.
    EXPECT_FALSE(dir.exists("tlt15.dat"));
}

TEST_F(DocFixture, ShortMainFileIsIgnoredAndVersion7IsConverted)
{
    // 400 bytes is less than one 816-byte record, so this main file is not used and the version 7
    // files are read instead.
    dir.write("tdat9.bin", std::vector<uint8_t>(400, 0x41));
    test::CBytes v7h(336), v7p(336), inactive;
    v7h.str(2, test::shiftedForDisk(" ", true)).str(23, test::shiftedForDisk("A", true)).u8(312 + 10, 26);
    v7p.str(2, test::shiftedForDisk("Matti", true)).str(23, test::shiftedForDisk("Nieminen", true)).u16(182, 120);
    v7p.u8(240 + 10, 7);
    dir.write("tdat7.bin", test::CBytes().append(v7h.v).append(v7p.v).v);
    // 301 inactive version 7 records are written; only 300 are kept, and the prompter must be told
    // about the cut.
    for (int i = 0; i < 301; ++i) {
        test::CBytes r(336);
        r.str(23, test::shiftedForDisk("Passiivinen", true)).u16(182, static_cast<uint16_t>(200 + i));
        inactive.append(r.v);
    }
    dir.write("tinac7.dat", inactive.v);
    auto doc = open();
    EXPECT_TRUE(doc->converted());
    // Converted data counts as a change, so it waits for saveAll to be written.
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(doc->countList(kListActive), 1);
    EXPECT_EQ(doc->countList(kListInactive), 300);
    const CRecord& m = doc->record(doc->indexOfId(120));
    EXPECT_EQ(m.text(field::fname), "Matti");
    // The version 7 byte at 240 + 10 becomes the Hours word of month 10, slot 0.
    EXPECT_EQ(m.word(field::Hours, 10, 0), 7);
    EXPECT_EQ(doc->header().text(field::lname), "A");
    // The report month's state follows the header's slot year.
    EXPECT_EQ(doc->header().monthState(10), 1);
    bool toldAboutCut = false;
    for (const auto& msg : prompter.messages)
        toldAboutCut |= msg.find("tinac7.dat") != std::string::npos;
    EXPECT_TRUE(toldAboutCut);
}

TEST_F(DocFixture, DuplicateNameQuestion)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("Vode", "Zezudeza", 101),
                                           person("Anna", "Passiivi", 102, 1)}));
    auto doc = open();
    // Clearing the questions asked while opening makes the count below start at zero.
    prompter.questions.clear();

    // The same name, other case and a trailing blank, as an active publisher: asked; No keeps both apart.
    CRecord dup;
    dup.setText(field::fname, "vode");
    // Lower case and a trailing blank still match "Vode Zezudeza", so the comparison ignores case
    // and trailing blanks.
    dup.setText(field::lname, "zezudeza ");
    dup.setId(150);
    ASSERT_TRUE(doc->append(dup));
    prompter.answers = {CPrompter::Answer::No};
    // With the answer No, placeAndCheck returns 0 and both records stay (count 3: header plus
    // two). The question quotes the earlier record's spelling.
    EXPECT_EQ(doc->placeAndCheck(doc->count() - 1, true), 0);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], "Vode Zezudeza on tuplanimi.\n\nVaihdetaanko aikaisemmat tiedot?");
    EXPECT_EQ(doc->count(), 3);

    // Yes: the new record replaces the earlier one.
    ASSERT_TRUE(doc->append(dup));
    prompter.answers = {CPrompter::Answer::Yes};
    // With Yes it returns 1 and the new record replaces the old one, so the count stays 3.
    EXPECT_EQ(doc->placeAndCheck(doc->count() - 1, true), 1);
    EXPECT_EQ(doc->count(), 3);
    // Indexes are rebuilt before looking up ids. indexOfId returns 0, the header's index, for an
    // id nobody has.
    doc->rebuildIndexes();
    EXPECT_NE(doc->indexOfId(150), 0);
    EXPECT_EQ(doc->indexOfId(101), 0);

    // A namesake on the inactive list does not count.
    CRecord other;
    other.setText(field::fname, "Anna");
    other.setText(field::lname, "Passiivi");
    other.setId(151);
    ASSERT_TRUE(doc->append(other));
    // Anna Passiivi is on list 1, so placing her namesake returns 1 without asking: the question
    // count stays at 2.
    EXPECT_EQ(doc->placeAndCheck(doc->count() - 1, true), 1);
    EXPECT_EQ(doc->count(), 4);
    EXPECT_EQ(prompter.questions.size(), 2u);
}

TEST_F(DocFixture, PlaceMovesARecordBothWays)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("A", "Aho", 101), person("B", "Koski", 102),
                                           person("C", "Salo", 103)}));
    auto doc = open();
    doc->record(1).setText(field::lname, "Virta"); // renamed: moves down
    // Passing false for a renamed record moves it down to its sorted place. Passing true for an
    // appended record moves it up.
    EXPECT_EQ(doc->placeAndCheck(1, false), 1);
    EXPECT_EQ(lastNames(*doc), (std::vector<std::string>{"Koski", "Salo", "Virta"}));
    CRecord n;
    n.setText(field::lname, "Ahonen");
    n.setId(104);
    ASSERT_TRUE(doc->append(n)); // added: moves up
    EXPECT_EQ(doc->placeAndCheck(doc->count() - 1, true), 1);
    EXPECT_EQ(lastNames(*doc), (std::vector<std::string>{"Ahonen", "Koski", "Salo", "Virta"}));
}

TEST_F(DocFixture, DuplicateCircuitOverseerAndDuplicateIds)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("A", "Kierros", 30003, 5),
                                           person("B", "Kierros", 30003, 5), person("C", "Aho", 101),
                                           person("D", "Berg", 101), person("E", "Ek", 102)}));
    auto doc = open();
    int dupCo = 0;
    for (const auto& m : prompter.messages)
        dupCo += m == txt::kDuplicateCo;
    EXPECT_EQ(dupCo, 1);
    EXPECT_EQ(doc->countList(kListCircuitOverseer), 1);
    EXPECT_TRUE(doc->modified());
    // The later Aho/Berg duplicate gets the smallest free id from 101 up; 102 is taken.
    EXPECT_EQ(doc->record(1).id(), 101);
    EXPECT_EQ(doc->record(2).id(), 103);
    // The two Kierros records, both read with id 30003 and sorted to the end, must end up with
    // different ids.
    EXPECT_NE(doc->record(4).id(), doc->record(5).id());
}

// Two circuit overseers (a damaged file) once traded places at every sort, so each save and
// opening moved them.
TEST_F(DocFixture, TwoCircuitOverseersSortByNameAndStayInPlace)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("B", "Valvoja", 201, 5), person("A", "Kierros", 202, 5),
                                           person("C", "Aho", 101)}));
    const std::vector<std::string> expected{"Aho", "Kierros", "Valvoja"};
    auto doc = open();
    EXPECT_EQ(lastNames(*doc), expected);
    EXPECT_EQ(doc->record(2).id(), 202);
    // compare must order the two overseers by name in both directions, or the sort would keep
    // swapping them.
    EXPECT_LT(doc->compare(1, 2), 0);
    EXPECT_LT(doc->compare(2, 3), 0);
    EXPECT_GT(doc->compare(3, 2), 0);
    doc->setModified();
    // After a save and reopen, the order and the kept id 202 are the same.
    ASSERT_TRUE(doc->saveAll());
    doc.reset();
    auto again = open();
    EXPECT_EQ(lastNames(*again), expected);
    EXPECT_EQ(again->record(2).id(), 202);
}

// A person with an id no lookup finds (0-9), or with a duplicate id, gets a fresh id at opening;
// the late reports read under the old ids must follow, or the save drops them or moves them onto
// the person who kept the id.
TEST_F(DocFixture, RepairedIdsKeepTheirLateReports)
{
    // Gives a record a late mark of 11 and 7 hours in month 5, slot 0.
    auto late = [](CDiskRecord r) { return r.byte(field::latemark, 5, 0, 11).word(field::Hours, 5, 0, 7); };
    dir.write("tdat9.bin", test::mainFile({savedHeader(), late(person("A", "Aho", 0)), person("C", "Berg", 101),
                                           late(person("D", "Ek", 101))}));
    auto lateOf = [](const CKelvoDoc& doc) {
        std::vector<int> marks;
        for (int i = 1; i < doc.count(); ++i)
            marks.push_back(doc.record(i).byte(field::latemark, 5, 0));
        return marks;
    };
    auto doc = open();
    EXPECT_EQ(lastNames(*doc), (std::vector<std::string>{"Aho", "Berg", "Ek"}));
    // Id 0 is replaced at opening by a fresh id of at least 100.
    EXPECT_GE(doc->record(1).id(), 100);
    // Two late reports are listed, those of Aho and Ek, and not one of Berg, who kept id 101.
    EXPECT_EQ(doc->lateList().size(), 2);
    const CTotals counted = doc->totals();
    ASSERT_TRUE(doc->saveAll());
    // After the save the late marks are still on Aho and Ek, and Berg has none.
    EXPECT_EQ(lateOf(*doc), (std::vector<int>{11, 0, 11}));
    doc.reset();

    auto again = open();
    EXPECT_EQ(lateOf(*again), (std::vector<int>{11, 0, 11}));
    EXPECT_EQ(again->lateList().size(), 2);
    // The totals counted before saving are unchanged after the reopen.
    EXPECT_EQ(again->totals(), counted);
}

// No free id lies above 65535: a duplicate of it once kept its id, and the save moved its late
// reports onto the other person with that id (who is not counted), so the month's totals changed
// at every second save.
TEST_F(DocFixture, ADuplicateOfTheHighestIdIsRepairedToo)
{
    auto late = [](CDiskRecord r) { return r.byte(field::latemark, 5, 0, 11).word(field::Hours, 5, 0, 7); };
    CDiskRecord moved = person("C", "Berg", 0xFFFF);
    // List 3 keeps Berg out of the counts, so a late report moved onto Berg would change the
    // totals.
    moved.list(3); // moved away: not counted
    dir.write("tdat9.bin", test::mainFile({savedHeader(), moved, late(person("D", "Ek", 0xFFFF))}));
    auto doc = open();
    // The test looks up Ek's index instead of assuming where the sort put it.
    const int ek = doc->record(1).text(field::lname) == "Ek" ? 1 : 2;
    EXPECT_NE(doc->record(1).id(), doc->record(2).id());
    EXPECT_EQ(doc->lateList().size(), 1);
    const CTotals counted = doc->totals();
    ASSERT_TRUE(doc->saveAll());
    doc.reset();

    auto again = open();
    EXPECT_EQ(again->record(ek).byte(field::latemark, 5, 0), 11);
    // 3 - ek picks the other of indexes 1 and 2.
    EXPECT_EQ(again->record(3 - ek).byte(field::latemark, 5, 0), 0);
    EXPECT_EQ(again->lateList().size(), 1);
    EXPECT_EQ(again->totals(), counted);
}

TEST_F(DocFixture, OverCapacityOpensReadOnlyAndRefusesToSave)
{
    std::vector<CDiskRecord> recs{savedHeader()};
    // The header plus kRecordCapacity + 4 people is 5 records more than capacity.
    for (int i = 1; i < kRecordCapacity + 5; ++i)
        recs.push_back(person("N", "P" + std::to_string(i), static_cast<uint16_t>(100 + i)));
    const auto image = test::mainFile(recs);
    dir.write("tdat9.bin", image);
    auto doc = open();
    EXPECT_TRUE(doc->readOnly());
    // Opening keeps only kRecordCapacity records and makes the document read-only, so saving would
    // drop data. saveAll refuses and the file stays unchanged.
    EXPECT_EQ(doc->count(), kRecordCapacity);
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_NE(prompter.messages[0].find("1515"), std::string::npos) << prompter.messages[0];
    EXPECT_FALSE(doc->saveAll());
    EXPECT_EQ(dir.read("tdat9.bin"), image);
}

TEST_F(DocFixture, GarbageAndTruncatedFilesOpen)
{
    std::vector<uint8_t> garbage(816 * 3 + 100);
    // A fixed formula gives the same bytes on every run, so any failure can be repeated.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 7919 + 13);
    // The header plus three full 816-byte records plus 100 trailing bytes: count 4 shows the
    // partial tail is dropped.
    auto withHeader = test::mainFile({savedHeader()});
    withHeader.insert(withHeader.end(), garbage.begin(), garbage.end());
    dir.write("tdat9.bin", withHeader);
    // Each side file is cut to a length that ends mid-entry.
    dir.write("remark9.dat", std::vector<uint8_t>(garbage.begin(), garbage.begin() + 1000));
    dir.write("bkstudy.dat", std::vector<uint8_t>(garbage.begin(), garbage.begin() + 77));
    dir.write("xten7.dat", std::vector<uint8_t>(garbage.begin(), garbage.begin() + 500));
    dir.write("meetin9.dat", std::vector<uint8_t>(garbage.begin(), garbage.begin() + 3));
    dir.write("tcard.dat", garbage);
    dir.write("tlt15.dat", std::vector<uint8_t>(garbage.begin(), garbage.begin() + 45));
    dir.write("kelvo.ini", std::vector<uint8_t>(garbage.begin(), garbage.begin() + 300));
    auto doc = open();
    EXPECT_EQ(doc->count(), 4);
    // The result is not checked; only the open and the save completing is tested here.
    doc->saveAll();
}

TEST_F(DocFixture, UnwritableFolderNamesTheFileAndNeverReportsSuccess)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("Liisa", "Aho", 102)}));
    const auto before = dir.read("tdat9.bin");
    auto doc = open();
    doc->setModified();
    prompter.messages.clear();
    {
        // Writes fail only while noWrites is alive.
        test::CWritesFail noWrites;
        EXPECT_FALSE(doc->saveAll());
    }
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(dir.read("tdat9.bin"), before);
    // The one commit stops at its first file: that file is named with the reason.
    bool named = false;
    for (const auto& m : prompter.messages)
        named |= m.rfind("Uutta tiedostoa ei voi luoda: ", 0) == 0 && m.find("Syy") == std::string::npos
            && m.find("tiedosto on liian suuri") != std::string::npos;
    EXPECT_TRUE(named) << (prompter.messages.empty() ? "" : prompter.messages.back());
    // Leaving after the failed save still asks, and a failed save keeps the program open.
    {
        test::CWritesFail noWrites;
        prompter.answers = {CPrompter::Answer::Yes};
        // Leaving still asks about the unsaved changes, and after a Yes that fails to save, leave
        // reports SaveFailed instead of closing.
        EXPECT_EQ(doc->leave(), CKelvoDoc::LeaveResult::SaveFailed);
    }
}

TEST_F(DocFixture, FailedWriteIsReportedWithItsPath)
{
    // A folder standing where tdat9.bin should be makes the save fail, even for root.
    auto doc = open();
    std::filesystem::create_directory(dir / "tdat9.bin");
    // The inner folder makes tdat9.bin a non-empty folder, which can be neither removed nor
    // replaced by a file.
    std::filesystem::create_directory(dir / "tdat9.bin" / "x");
    prompter.messages.clear();
    EXPECT_FALSE(doc->saveAll());
    ASSERT_FALSE(prompter.messages.empty());
    // rfind with position 0 checks that the message starts with the prefix.
    EXPECT_EQ(prompter.messages[0].rfind("Uutta tiedostoa ei voi luoda: ", 0), 0u);
    EXPECT_NE(prompter.messages[0].find("tdat9.bin"), std::string::npos);
    EXPECT_NE(prompter.messages[0].find("hakemisto tiedoston paikalla"), std::string::npos) << prompter.messages[0];
    // One commit: no other file was written either, and the folder in the way is still there.
    EXPECT_FALSE(dir.exists("meetin9.dat"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "tdat9.bin" / "x"));
}

TEST_F(DocFixture, LeavingWithoutSavingLeavesTheRemarksAsTheyWere)
{
    dir.write("tdat9.bin", test::mainFile({savedHeader(), person("Liisa", "Aho", 102)}));
    test::CBytes rem(48 * 3);
    // Entry 1 of the 48-byte remark records starts at byte 48. Its bytes 44 to 47 hold 11, 0 and
    // id 102, and opening links remark 1 to that person's month index 10.
    rem.str(48, "Hyvä kuukausi").u8(48 + 44, 11).u8(48 + 45, 0).u16(48 + 46, 102);
    dir.write("remark9.dat", rem.v);
    const auto before = dir.read("remark9.dat");
    {
        auto doc = open();
        EXPECT_FALSE(dir.exists("rmkundo.dat")); // nothing is written before Save all
        EXPECT_EQ(doc->record(1).word(field::Remark, 10, 0), 1);
        doc->remarks().at(1).setText("Muutettu");
        doc->setModified();
        prompter.answers = {CPrompter::Answer::No};
        // Answering No closes without saving, so remark9.dat stays as it was and no rmkundo.dat
        // appears.
        EXPECT_EQ(doc->leave(), CKelvoDoc::LeaveResult::Closed);
    }
    EXPECT_EQ(dir.read("remark9.dat"), before);
    EXPECT_FALSE(dir.exists("rmkundo.dat"));
}

TEST_F(DocFixture, LeaveCancelStaysAndYesSaves)
{
    auto doc = open();
    doc->setModified();
    prompter.answers = {CPrompter::Answer::Cancel};
    // Cancel keeps the document open and writes nothing. A later Yes saves and closes.
    EXPECT_EQ(doc->leave(), CKelvoDoc::LeaveResult::Cancelled);
    EXPECT_FALSE(dir.exists("tdat9.bin"));
    prompter.answers = {CPrompter::Answer::Yes};
    EXPECT_EQ(doc->leave(), CKelvoDoc::LeaveResult::Closed);
    EXPECT_TRUE(dir.exists("tdat9.bin"));
    EXPECT_EQ(prompter.questions.back(), txt::kSaveChanges);
}

TEST_F(DocFixture, StaleEarlyStartValuesAreClearedByTheNextSaveWithoutAQuestion)
{
    // Today is the 12th: the early-start values of an earlier month are no change of the
    // secretary's. Leaving asks nothing and writes nothing; the next save clears them.
    dir.write("kelvo.ini", std::vector<uint8_t>{'[', 'E', 'a', 'r', 'l', 'y', ']', '\n', 'Y', 'e', 'a', 'r', '=', '2', '6',
                                                '\n', 'M', 'o', 'n', 't', 'h', '=', '1', '2', '\n'});
    auto doc = open();
    EXPECT_FALSE(doc->modified());
    EXPECT_EQ(doc->reportMonthIndex(), 10);
    EXPECT_EQ(doc->leave(), CKelvoDoc::LeaveResult::Closed);
    EXPECT_TRUE(prompter.questions.empty());
    // The file keeps its 25 bytes: leaving wrote nothing.
    EXPECT_EQ(dir.read("kelvo.ini").size(), 25u);

    auto again = open();
    EXPECT_FALSE(again->modified());
    ASSERT_TRUE(again->saveAll());
    const auto ini = dir.read("kelvo.ini");
    const std::string text(ini.begin(), ini.end());
    // The next save writes zeros for both values with CRLF line ends.
    EXPECT_NE(text.find("[Early]\r\nYear=0\r\nMonth=0\r\n"), std::string::npos) << text;
}

TEST_F(DocFixture, WrongPasswordTouchesNoFile)
{
    dir.write("tdat9.bin", test::mainFile({test::diskHeader("Salainen"), person("Liisa", "Aho", 102)}));
    // Stored early-start values would be cleared on the 12th; a failed start must not write them.
    dir.write("kelvo.ini", std::vector<uint8_t>{'[', 'E', 'a', 'r', 'l', 'y', ']', '\n', 'Y', 'e', 'a', 'r', '=', '2', '6', '\n'});
    // Lists the folder's file names sorted, so the sets before and after can be compared.
    const auto files = [&] {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = files();
    // "salainen" differs from the stored "Salainen" only in case and is refused, so the password
    // check is case-sensitive.
    prompter.passwords = {"salainen"};
    CKelvoDoc doc(prompter, clock);
    EXPECT_FALSE(doc.open(dir.path()));
    EXPECT_EQ(files(), before);
    EXPECT_EQ(dir.read("kelvo.ini").size(), 16u);

    prompter.passwords = {"Salainen"};
    CKelvoDoc doc2(prompter, clock);
    EXPECT_TRUE(doc2.open(dir.path()));
    EXPECT_TRUE(doc2.passwordSet());
}

TEST_F(DocFixture, SharedMarksOfOlderMonthsGoToTheirOwnFileAndComeBack)
{
    // Report month November 2026 (R = 10): December slots (m > R) keep their marks in tlt15.dat.
    auto p = person("Liisa", "Aho", 102);
    // Month index 11 is after the report month R = 10, so this mark is moved to tlt15.dat.
    p.word(528, 11, 0, 0x0800);               // December, mark only: comes back
    p.word(528, 11, 1, 0x0800).word(384, 11, 1, 3); // mark with hours: not restored
    p.word(528, 5, 0, 0x0803);                // June 2026 stays in the main file
    dir.write("tdat9.bin", test::mainFile({savedHeader(), p}));
    auto doc = open();
    ASSERT_TRUE(doc->saveAll());
    const auto tlt = dir.read("tlt15.dat");
    ASSERT_EQ(tlt.size(), 32u);
    // Each 32-byte entry starts with the person's id as a little-endian 16-bit value.
    EXPECT_EQ(tlt[0] | (tlt[1] << 8), 102);
    // The entry byte for month m, slot p is at 2 + 2m + p.
    EXPECT_EQ(tlt[2 + 2 * 11 + 0], 1);
    EXPECT_EQ(tlt[2 + 2 * 11 + 1], 1);
    EXPECT_EQ(tlt[2 + 2 * 5 + 0], 0);
    const auto main = dir.read("tdat9.bin");
    // Reads a little-endian word of record 1 (file offset 816). Each month takes 6 bytes at base +
    // 6m, with 2 bytes per slot.
    auto word = [&](size_t base, int m, int pp) { size_t o = 816 + base + 6 * m + 2 * pp; return main[o] | (main[o + 1] << 8); };
    EXPECT_EQ(word(528, 11, 0), 0);
    EXPECT_EQ(word(528, 5, 0), 0x0803);
    // After the save the mark is back in memory for slot 0. Slot 1 has hours, so its mark is not
    // restored.
    EXPECT_EQ(doc->record(1).word(field::BiSt, 11, 0), 0x0800);
    EXPECT_EQ(doc->record(1).word(field::BiSt, 11, 1), 0);
}

TEST_F(DocFixture, Version7SideFilesConvertOnlyAfterThePassword)
{
    test::CBytes v7h(336), v7p(336), rem7(40);
    v7h.str(2, test::shiftedForDisk("Avain", true)).str(23, test::shiftedForDisk("A", true)).u8(312 + 10, 26);
    v7p.str(23, test::shiftedForDisk("Nieminen", true)).u16(182, 120);
    dir.write("tdat7.bin", test::CBytes().append(v7h.v).append(v7p.v).v);
    // The version 7 remark holds its text at byte 0, month byte 10 at 37 and id 120 at 38. It
    // shows up under month index 9.
    rem7.str(0, "Sairaana").u8(37, 10).u16(38, 120); // October
    dir.write("remark7.dat", rem7.v);

    prompter.passwords = {"väärä"};
    CKelvoDoc refused(prompter, clock);
    EXPECT_FALSE(refused.open(dir.path()));
    // The refused open must not write any converted side file.
    EXPECT_FALSE(dir.exists("remark9.dat"));
    EXPECT_FALSE(dir.exists("tcard.dat"));

    prompter.passwords = {"Avain"};
    auto doc = open();
    const CRecord& p = doc->record(doc->indexOfId(120));
    const uint16_t r = p.word(field::Remark, 9, 0);
    ASSERT_NE(r, 0);
    EXPECT_EQ(doc->remarks().at(r).text(), "Sairaana");
    // The converted files wait for Save all: opening writes nothing.
    EXPECT_FALSE(dir.exists("tcard.dat"));
    EXPECT_FALSE(dir.exists("remark9.dat"));
    EXPECT_TRUE(doc->modified());
    ASSERT_TRUE(doc->saveAll());
    EXPECT_TRUE(dir.exists("tcard.dat"));
    EXPECT_TRUE(dir.exists("remark9.dat"));
}
