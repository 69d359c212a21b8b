/*
 * Exercises both directions of the group collection file: writing and mailing a group's file from
 * the dialog, and reading a returned file back into the records. The Collection fixture writes the
 * extension, group and remark files and four records to disk, then opens the document on the
 * report date. Writing goes through CCollectionDialog, with the fake mailer and the prompter
 * standing in for mail and messages. Reading goes from readCollectionFile through wrongMonthText
 * and collectionLines to a CImportModel, whose takeOver writes the records, the late list and the
 * totals.
 */
#include "reporting/collection_file.hpp"
#include "reporting/collection_import.hpp"

#include "reporting/collect_fixture.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Report month November 2026 (R = 10, parity 0), open.
constexpr CDate kToday{2026, 12, 12};
// Month indices are zero-based: kMar = 2 is March and kDec = 11 is December. kDec is used both for
// the month after the report month and for last year's December in parity slot 1.
constexpr int kNov = 10, kOct = 9, kDec = 11, kMar = 2;

struct CMail {
    std::string to, subject, body, attachment;
};

// Stores every call, then returns the failure text. The tests expect send() to succeed while it
// stays empty, and to fail once it is set.
class CFakeMailer : public CMailer {
public:
    std::vector<CMail> sent;
    std::string failure;
    std::string sendMail(std::string_view to, std::string_view subject, std::string_view body,
                         std::string_view attachment) override
    {
        sent.push_back({std::string(to), std::string(subject), std::string(body), std::string(attachment)});
        return failure;
    }
};

// Group 1: Liisa Aho (overseer, reported November with a remark, a remark in March too),
// Pekka Virta (assistant, a late report for October), Timo Kivi (nothing). Group 2: Outi Salo.
class Collection : public CMonthFixture {
protected:
    // The extension entries' numbers from x.add go at record offset 184. Byte 181 holds the group,
    // so Liisa, Pekka and Timo form group 1 and Outi alone forms group 2. The remark entries are
    // given one-based months (3, 11) that land in the kMar and kNov slots. Liisa's BiSt 0x0803 is
    // the shared mark 0x0800 with 3 studies. Pekka's October late mark kNov + 1 counts that report
    // in November, which makes it the only late-list entry.
    void SetUp() override
    {
        setState(kNov, 1);
        CExtensionBytes x;
        const uint16_t lx = x.add(101, "liisa@example.fi");
        const uint16_t px = x.add(102, "pekka@example.fi");
        dir.write("xten7.dat", x.b.v);
        dir.write("bkstudy.dat", CGroupFile{}.group(1, "Liisa Aho", "Pekka Virta").group(2, "Outi Salo", "").b.v);
        dir.write("remark9.dat", CRemarkFile{}.add("Maaliskuu", 3, 0, 101).add("Hyv\xE4 kuukausi", 11, 0, 101).b.v);
        auto& liisa = add("Liisa", "Aho", 101).word(off::BiSt, kNov, 0, 0x0803).word(off::Plcmts, kNov, 0, 5);
        liisa.r.u8(181, 1).u16(184, lx);
        auto& pekka = add("Pekka", "Virta", 102).word(off::BiSt, kOct, 0, 0x0800).byte(off::latemark, kOct, 0, kNov + 1);
        pekka.r.u8(181, 1).u16(184, px);
        add("Timo", "Kivi", 103).r.u8(181, 1);
        add("Outi", "Salo", 104).r.u8(181, 2);
        // The secretary address is set after open so that the dialog's header write picks it up
        // from the settings.
        doc = open(kToday);
        doc->settings().secretaryEmail = "sihteeri@srk.fi";
    }
    std::unique_ptr<CKelvoDoc> doc;
    CFakeMailer mailer;
};

// Little-endian: bytes {0x03, 0x08} read as 0x0803.
uint16_t u16at(const std::vector<uint8_t>& b, size_t off) { return static_cast<uint16_t>(b[off] | (b[off + 1] << 8)); }

} // namespace

TEST_F(Collection, FileLayout)
{
    // Each field keeps 6 bytes per month, one word per parity. This parity-1 word is therefore
    // checked at Remark + 6 * 5 + 2.
    doc->record(doc->indexOfId(101)).setWord(field::Remark, 5, 1, 2); // other parity: copied as it is
    ASSERT_EQ(doc->lateList().size(), 1);
    CCollectionDialog dialog(*doc, 1, prompter, &mailer);
    ASSERT_TRUE(dialog.save());
    const std::vector<uint8_t> f = dir.read("Ryhm\xC3\xA4" "1.t09");
    // A header and three group-1 records of 816 bytes each, plus two 48-byte remark entries: 3264
    // + 96 = 3360 bytes.
    ASSERT_EQ(f.size(), 816u * 4 + 48 * 2);

    // Header: unshifted; only e-mail, count, group, remark count and month are set.
    std::vector<uint8_t> header(816, 0);
    // The 15 address characters at offset 44 have no terminator of their own; the zeros of the
    // expected header end them.
    for (size_t i = 0; i < 15; ++i)
        header[44 + i] = static_cast<uint8_t>("sihteeri@srk.fi"[i]);
    header[180] = 3;
    header[181] = 1;
    header[184] = 2;
    header[238] = kNov;
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 816), header);

    // Liisa: names shifted, e-mail in addr (shifted), remarks renumbered in month order.
    const size_t l = 816;
    EXPECT_EQ(std::string(f.begin() + l + 2, f.begin() + l + 7), shiftedForDisk("Liisa", true));
    EXPECT_EQ(std::string(f.begin() + l + 44, f.begin() + l + 60), shiftedForDisk("liisa@example.fi", false, true));
    EXPECT_EQ(f[l + 60], 0);
    // Liisa's March and November remarks become entries 1 and 2 of this file, whatever numbers
    // they had in remark9.dat.
    EXPECT_EQ(u16at(f, l + off::Remark + 6 * kMar), 1);
    EXPECT_EQ(u16at(f, l + off::Remark + 6 * kNov), 2);
    EXPECT_EQ(u16at(f, l + off::Remark + 6 * 5 + 2), 2);
    EXPECT_EQ(u16at(f, l + off::BiSt + 6 * kNov), 0x0803);
    // Bytes 152 to 169 hold the two date fields. Liisa has no late report, so all of them must be
    // zero.
    for (size_t i = 152; i < 170; ++i)
        EXPECT_EQ(f[l + i], 0) << i;

    // Pekka (third in list order, after Kivi): the late October report sets byte 155 + 9; the
    // rest of both date fields is zero.
    const size_t p = 3 * 816;
    // Pekka's October late mark sets byte 155 + 9 = 164 and nothing else in the range.
    for (size_t i = 152; i < 170; ++i)
        EXPECT_EQ(f[p + i], i == 164 ? 1 : 0) << i;

    // Remark entries: 48 bytes, zero-padded.
    const size_t r = 4 * 816;
    // Each entry is read as a C string, so the test also relies on a zero following the text
    // inside the 48 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[r])), "Maaliskuu");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[r + 48])), "Hyv\xE4 kuukausi");
    EXPECT_EQ(f[r + 47], 0);
    EXPECT_TRUE(told("Ryhm\xC3\xA4" "1.t09 on tallennettu."));
}

// The December values are set on purpose: the file for the month after must show that month's slot
// emptied. Hours and credit are zeroed, and the Pio byte loses its 0x04 bit (0x06 becomes 0x02).
// The Pio stride is 3 bytes per month, against 6 for words.
TEST_F(Collection, EmptiedSlotAndAddressRules)
{
    // December of the older even year sits in the slot the month after the report month uses.
    const int liisa = doc->indexOfId(101);
    doc->record(liisa).setWord(field::Hours, kDec, 0, 5);
    doc->record(liisa).setByte(field::Pio, kDec, 0, 0x06);
    doc->record(liisa).setWord(field::PioCredit, kDec, 0, 3);

    // A secretary address with "@" at position 1 is stored by the dialog but not written into
    // the header, which wants it at position 2 or later.
    struct Case {
        std::string typed, setting;
        bool inHeader;
    };
    for (const Case& c : {Case{"a@b.fi", "a@b.fi", false}, Case{"ab@c.fi", "ab@c.fi", true}, Case{"@x.fi", "", false},
                          Case{"ei osoite", "", false}}) {
        CCollectionDialog dialog(*doc, 1, prompter, &mailer);
        dialog.setNextMonth(true);
        dialog.setEmailField(c.typed);
        ASSERT_TRUE(dialog.save());
        EXPECT_EQ(doc->settings().secretaryEmail, c.setting) << c.typed;
        const std::vector<uint8_t> f = dir.read("Ryhm\xC3\xA4" "1.t09");
        // After setNextMonth the header's month byte is December, not the report month.
        EXPECT_EQ(f[238], kDec);
        EXPECT_EQ(f[44] != 0, c.inHeader) << c.typed;
        EXPECT_EQ(u16at(f, 816 + off::Hours + 6 * kDec), 0);
        EXPECT_EQ(u16at(f, 816 + off::PioCredit + 6 * kDec), 0);
        EXPECT_EQ(f[816 + off::Pio + 3 * kDec], 0x02);
    }
}

// In group 1, Liisa and Pekka are shown as missing for November because Pekka only reported
// October late. Choosing an empty file counts Liisa as missing too, which gives 3.
TEST_F(Collection, DialogCountsAndRecipients)
{
    CCollectionDialog dialog(*doc, 1, prompter, &mailer);
    EXPECT_EQ(dialog.title(), "Rakennetaan keräysluetteloa ryhmälle 1 - Kk = Marraskuu");
    EXPECT_EQ(dialog.leaderText(), "Johtaja: Liisa Aho");
    EXPECT_EQ(dialog.publishersText(), "Julistajat:  3");
    EXPECT_EQ(dialog.missingText(), "Puuttuvat raportit:  2");
    EXPECT_TRUE(dialog.emptyVisible());
    EXPECT_EQ(dialog.emptyText(), "Valmista uusi (tyhjä) keräysluettelo: Marraskuu");
    dialog.setEmpty(true);
    EXPECT_EQ(dialog.missingText(), "Puuttuvat raportit:  3");
    EXPECT_EQ(dialog.sendText(), "Luo ja lähetä tiedosto osoitteeseen liisa@example.fi");
    EXPECT_TRUE(dialog.assistantVisible());
    doc->setModified(false);
    // Switching the recipient to the assistant marks the document modified, so the test clears the
    // flag first.
    dialog.setToAssistant(true);
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(dialog.recipientAddress(), "pekka@example.fi");

    // The month after: nobody has reported, so no empty option; all three are missing.
    dialog.setNextMonth(true);
    EXPECT_FALSE(dialog.emptyVisible());
    EXPECT_EQ(dialog.missingText(), "Puuttuvat raportit:  3");

    // Group 2: no address for the overseer; everyone reported: collecting is done.
    dialog.setGroup(2);
    dialog.setNextMonth(false);
    EXPECT_FALSE(dialog.sendEnabled());
    EXPECT_EQ(dialog.sendText(), "Ei sähköpostiosoitetta: Outi Salo");
    EXPECT_TRUE(dialog.saveEnabled());
    // Once Outi's November report is stored, nothing is left to collect and saving is disabled
    // with its own text.
    doc->record(doc->indexOfId(104)).setWord(field::BiSt, kNov, 0, 0x0800);
    EXPECT_FALSE(dialog.saveEnabled());
    EXPECT_EQ(dialog.saveText(), "Kerääminen valmis");
}

TEST_F(Collection, SendAndItsFailures)
{
    CCollectionDialog dialog(*doc, 1, prompter, &mailer);
    // send() saves the file first; the mail then carries the full path of the saved file as its
    // attachment.
    ASSERT_TRUE(dialog.send());
    ASSERT_EQ(mailer.sent.size(), 1u);
    EXPECT_EQ(mailer.sent[0].to, "liisa@example.fi");
    EXPECT_EQ(mailer.sent[0].subject, "Keräystiedosto - Marraskuu - Ryhmä 1");
    EXPECT_EQ(mailer.sent[0].body, "Liitetiedoston voi avata Kelvolla. Palauta päivitetty .t19-tiedosto.");
    EXPECT_EQ(mailer.sent[0].attachment, (dir.path() / "Ryhm\xC3\xA4" "1.t09").string());

    // A mailer that fails: the failure is told, the file stays saved, no success.
    mailer.failure = "sähköpostiohjelma ei ottanut viestiä vastaan";
    // Old messages are cleared so that told() can only match what the failing send reports.
    prompter.messages.clear();
    EXPECT_FALSE(dialog.send());
    EXPECT_TRUE(told("Sähköpostia ei voitu lähettää: sähköpostiohjelma ei ottanut viestiä vastaan."));
    // After a failed send the user is told the file's path and the recipient, so the file can be
    // sent by hand.
    EXPECT_TRUE(told((dir.path() / "Ryhm\xC3\xA4" "1.t09").string() + "\nLähetä se itse liitteenä osoitteeseen liisa@example.fi."));
    EXPECT_TRUE(dir.exists("Ryhm\xC3\xA4" "1.t09"));

    // No mail system at all.
    CCollectionDialog noMail(*doc, 1, prompter, nullptr);
    EXPECT_FALSE(noMail.send());
    EXPECT_TRUE(told("Sähköpostia ei voitu lähettää: sähköpostin lähetys ei ole käytettävissä."));
}

TEST_F(Collection, FileThatCannotBeWrittenIsNoSuccess)
{
    // CWritesFail makes file writes fail only while it is in scope. Both save and send must fail
    // there, and send must not reach the mailer.
    CCollectionDialog dialog(*doc, 1, prompter, &mailer);
    {
        CWritesFail fail;
        EXPECT_FALSE(dialog.save());
        EXPECT_FALSE(dialog.send());
    }
    EXPECT_TRUE(mailer.sent.empty());
    EXPECT_TRUE(told("Uutta tiedostoa ei voi luoda"));
    EXPECT_FALSE(told("on tallennettu"));
}

// --- Import ---------------------------------------------------------------------------------

TEST_F(Collection, ImportLinesAndTakeOver)
{
    // CT19 builds the bytes of a returned file for November, group 1, with records added by name
    // rather than by id.
    CT19 t(kNov, 1);
    // Liisa: 5 studies now; placements 0 in the file must not erase her 5.
    t.add("Liisa", "Aho").word(off::BiSt, kNov, 0, 0x0805);
    // Pekka: shared in November with a remark; a late October report with hours as auxiliary.
    auto& pekka = t.add("Pekka", "Virta").word(off::BiSt, kNov, 0, 0x0800).word(off::Remark, kNov, 0, 1);
    pekka.word(off::Hours, kOct, 0, 4).word(off::BiSt, kOct, 0, 0x0800).byte(off::Pio, kOct, 0, 1);
    // Byte 164 is October's late byte (155 + 9), which turns Pekka's October figures into a
    // late-report line.
    pekka.r.u8(164, 1);
    t.add("Timo", "Kivi");             // nothing new
    t.add("Outo", "Nimi").word(off::BiSt, kNov, 0, 0x0801); // nobody here
    t.remarks = {"Uusi huomautus"};
    const std::vector<uint8_t> bytes = t.bytes();

    const CCollectionFile file = readCollectionFile(bytes.data(), bytes.size());
    ASSERT_TRUE(file.ok);
    EXPECT_TRUE(wrongMonthText(*doc, file).empty());
    const CCollectionLines lines = collectionLines(*doc, file);
    // Three lines come out: Liisa's replacement, Pekka's November report and his late October
    // report, marked "(Lok)". Timo brings nothing new and gives no line. "Outo Nimi" matches
    // nobody and goes to the problems instead.
    ASSERT_EQ(lines.lines.size(), 3u);
    EXPECT_EQ(lines.lines[0].name, "Liisa Aho");
    EXPECT_TRUE(lines.lines[0].replacement);
    EXPECT_EQ(lines.lines[1].name, "Pekka Virta");
    EXPECT_FALSE(lines.lines[1].replacement);
    EXPECT_EQ(lines.lines[2].name, "Pekka Virta (Lok)");
    EXPECT_TRUE(lines.lines[2].late);
    EXPECT_FALSE(lines.lines[2].replacement);
    ASSERT_EQ(lines.problems.size(), 1u);
    EXPECT_NE(lines.problems[0].find("Outo Nimi"), std::string::npos);

    CImportModel model(*doc, prompter, CImportModel::Mode::Collection, lines.lines, lines.problems);
    EXPECT_EQ(model.availableText(), "Kirjattavissa olevat raportit = 3");
    // previewRow(row, true) shows the file's figure and previewRow(row, false) the stored one:
    // here 5 studies in the file against the 3 on disk.
    EXPECT_FALSE(model.importVisible());
    EXPECT_EQ(model.previewRow(0, true)[4], "5");
    EXPECT_EQ(model.previewRow(0, false)[4], "3");
    EXPECT_NE(model.tooltip(2).find("Myöhästynyt raportti – Lokakuu"), std::string::npos);
    model.selectAll();
    EXPECT_EQ(model.selectedText(), "Valitut raportit = 3");
    EXPECT_EQ(model.takeOver(), 3);

    const CRecord& liisa = doc->record(doc->indexOfId(101));
    EXPECT_EQ(liisa.word(field::BiSt, kNov, 0), 0x0805);
    // Placements stay 5 because a zero in the file never replaces a stored figure (see
    // WhatCountsAsNew).
    EXPECT_EQ(liisa.word(field::Plcmts, kNov, 0), 5);
    const CRecord& p = doc->record(doc->indexOfId(102));
    EXPECT_EQ(p.word(field::BiSt, kNov, 0), 0x0800);
    // The imported remark text gets a new entry in the document's remarks; Pekka's November word
    // holds that entry's number.
    EXPECT_EQ(doc->remarks().at(p.word(field::Remark, kNov, 0)).text(), "Uusi huomautus");
    EXPECT_EQ(p.word(field::Hours, kOct, 0), 4);
    EXPECT_EQ(p.byte(field::Pio, kOct, 0), 1);
    EXPECT_TRUE(doc->lateList().contains(102, kOct));
    EXPECT_TRUE(doc->modified());
    // Totals recounted: Liisa and Pekka for November, Pekka's late October as auxiliary.
    EXPECT_EQ(doc->totals()[0][8], 2);
    EXPECT_EQ(doc->totals()[1][8], 1);
    EXPECT_EQ(doc->totals()[1][2], 4);
}

// A late October report with Pio 3 and 70 hours is still offered and taken over. The hours are
// stored, but the report is not added to the late list.
TEST_F(Collection, SpecialPioneerLateReportIsNotListed)
{
    doc->lateList().clear();
    CT19 t(kNov, 1);
    auto& pekka = t.add("Pekka", "Virta").word(off::Hours, kOct, 0, 70).byte(off::Pio, kOct, 0, 3);
    pekka.r.u8(164, 1);
    const auto bytes = t.bytes();
    const CCollectionLines lines = collectionLines(*doc, readCollectionFile(bytes.data(), bytes.size()));
    ASSERT_EQ(lines.lines.size(), 1u);
    CImportModel model(*doc, prompter, CImportModel::Mode::Collection, lines.lines);
    model.selectAll();
    model.takeOver();
    EXPECT_EQ(doc->record(doc->indexOfId(102)).word(field::Hours, kOct, 0), 70);
    EXPECT_FALSE(doc->lateList().contains(102, kOct));
}

TEST_F(Collection, LateReportBeyondTheLateListsReachIsTakenOverAsHistory)
{
    doc->lateList().clear();
    // The totals are recounted first so that `counted` is a baseline. Afterwards the totals must
    // grow by exactly the one report the late list reaches.
    doc->countReportMonth();
    CT19 t(kNov, 1);
    // Timo: late reports for March 2026 and December 2025 (eight and eleven months back), and
    // October, which the late list reaches.
    auto& timo = t.add("Timo", "Kivi").word(off::BiSt, kMar, 0, 0x0802).word(off::BiSt, kDec, 1, 0x0801);
    timo.word(off::BiSt, kOct, 0, 0x0803);
    timo.r.u8(collectionLateByte(kMar), 1).u8(collectionLateByte(kDec), 1).u8(collectionLateByte(kOct), 1);
    const auto bytes = t.bytes();
    const CCollectionLines lines = collectionLines(*doc, readCollectionFile(bytes.data(), bytes.size()));
    ASSERT_EQ(lines.lines.size(), 3u);
    CImportModel model(*doc, prompter, CImportModel::Mode::Collection, lines.lines);
    for (int i = 0; i < 3; ++i) {
        const bool reached = lines.lines[static_cast<size_t>(i)].month == kOct;
        // Only the two reports beyond the late list's reach carry the "not counted in November"
        // tooltip; October does not.
        EXPECT_EQ(model.tooltip(i).find("EI LASKETA Marraskuu raporttiin") == std::string::npos, reached) << i;
    }
    const int counted = doc->totals()[0][8];
    model.selectAll();
    EXPECT_EQ(model.takeOver(), 3);

    const CRecord& r = doc->record(doc->indexOfId(103));
    EXPECT_EQ(r.word(field::BiSt, kMar, 0), 0x0802);
    EXPECT_EQ(r.word(field::BiSt, kDec, 1), 0x0801);
    EXPECT_FALSE(doc->lateList().contains(103, kMar));
    EXPECT_FALSE(doc->lateList().contains(103, kDec));
    EXPECT_TRUE(doc->lateList().contains(103, kOct));
    // All three reports are written to the record, but only October enters the late list and
    // raises the November count by one.
    EXPECT_EQ(doc->totals()[0][8], counted + 1);
    EXPECT_TRUE(told("Maaliskuu 2026 on yli kuuden kuukauden takana"));
    EXPECT_TRUE(told("Joulukuu 2025 on yli kuuden kuukauden takana"));
    EXPECT_TRUE(told("Timo Kivi"));

    // Saving and reopening must reproduce the same count and history, so none of this lives only
    // in memory.
    ASSERT_TRUE(doc->saveAll());
    auto again = reopen(kToday);
    EXPECT_EQ(again->totals()[0][8], counted + 1);
    EXPECT_EQ(again->record(again->indexOfId(103)).word(field::BiSt, kMar, 0), 0x0802);
}

TEST_F(Collection, WrongMonthAndRenamedPublisher)
{
    // This file was made for October while November is being collected. wrongMonthText returns the
    // refusal, and collectionLines then gives no lines at all.
    CT19 t(kOct, 1);
    t.add("Liisa", "Ahola").word(off::BiSt, kNov, 0, 0x0801);
    const auto bytes = t.bytes();
    const CCollectionFile file = readCollectionFile(bytes.data(), bytes.size());
    EXPECT_EQ(wrongMonthText(*doc, file),
              "Väärä kuukausi!\n\nTämä .t19-tiedosto on kuukauden Lokakuu raportit.\n\nNyt kerätään kuukauden Marraskuu raportteja.");
    EXPECT_TRUE(collectionLines(*doc, file).lines.empty());
}

TEST(CollectionFileRead, BadInput)
{
    // Builds a valid file with `whole` records and one remark entry, then overwrites the declared
    // record count at byte 180. It then cuts or pads the file to the header, the records and
    // `extra` bytes, so 48 extra bytes keep exactly one remark entry.
    auto withRecords = [](int declared, int whole, size_t extra) {
        CT19 t(kNov, 1);
        for (int i = 0; i < whole; ++i)
            t.add("A" + std::to_string(i), "B").word(off::Remark, kNov, 0, 1);
        t.remarks = {"Yksi"};
        auto b = t.bytes();
        b[180] = static_cast<uint8_t>(declared);
        b.resize(816 * static_cast<size_t>(1 + whole) + extra);
        return b;
    };
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t records, remarks;
        bool problems;
    };
    // An entry of 48 'x' bytes has no terminating zero. It is still read, as 43 characters
    // (checked below).
    std::vector<uint8_t> unterminated = withRecords(1, 1, 48);
    std::fill(unterminated.end() - 48, unterminated.end(), 'x');
    std::vector<uint8_t> badMonth = withRecords(1, 1, 48);
    badMonth[238] = 12;
    // Damage that makes the file unusable gives ok false: a file shorter than the header, or a
    // month index above 11. A wrong count, a record cut short, a partial remark entry or an
    // unterminated one still gives ok true, but keeps only the whole parts and records a problem.
    const Case cases[] = {
        {"shorter than a header", std::vector<uint8_t>(815, 0), false, 0, 0, false},
        {"month index above 11", badMonth, false, 0, 0, false},
        {"whole file", withRecords(2, 2, 48), true, 2, 1, false},
        {"count beyond the file", withRecords(3, 2, 0), true, 2, 0, true},
        {"a record cut short", withRecords(2, 1, 500), true, 1, 0, true},
        {"remark entries missing", withRecords(2, 2, 20), true, 2, 0, true},
        {"unterminated remark", unterminated, true, 1, 1, true},
    };
    for (const Case& c : cases) {
        const CCollectionFile f = readCollectionFile(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(f.ok, c.ok) << c.what;
        EXPECT_EQ(f.records.size(), c.records) << c.what;
        EXPECT_EQ(f.remarks.size(), c.remarks) << c.what;
        EXPECT_EQ(!f.problems.empty(), c.problems) << c.what;
    }
    EXPECT_EQ(readCollectionFile(unterminated.data(), unterminated.size()).remarks[0], std::string(43, 'x'));
}

TEST_F(Collection, RemarkNumberPastTheEntries)
{
    // Remark number 4 points past the file's single entry. The line is still produced, with an
    // empty remark, and a problem names Timo.
    CT19 t(kNov, 1);
    t.add("Timo", "Kivi").word(off::BiSt, kNov, 0, 0x0800).word(off::Remark, kNov, 0, 4);
    t.remarks = {"Ainoa"};
    const auto bytes = t.bytes();
    const CCollectionLines lines = collectionLines(*doc, readCollectionFile(bytes.data(), bytes.size()));
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_TRUE(lines.lines[0].file.remark.empty());
    ASSERT_EQ(lines.problems.size(), 1u);
    EXPECT_NE(lines.problems[0].find("Timo Kivi"), std::string::npos);
}

TEST(CollectionImportRule, WhatCountsAsNew)
{
    // words[2] is the hours and words[4] the BiSt word, with 0x0800 as the shared mark and other
    // high bits as the fraction.
    auto figs = [](uint16_t hours, uint16_t bist, std::string remark = {}) {
        CSlotFigures f;
        f.words[2] = hours;
        f.words[4] = bist;
        f.remark = std::move(remark);
        return f;
    };
    struct Case {
        CSlotFigures file, stored;
        bool fresh, replacement;
    };
    const Case cases[] = {
        {figs(0, 0), figs(5, 0), false, false},                   // a zero never replaces
        {figs(5, 0), figs(5, 0), false, false},                   // the same
        {figs(6, 0), figs(5, 0), true, true},                     // differs
        {figs(6, 0), figs(0, 0), true, false},                    // new data
        {figs(0, 0x0800), figs(0, 0), true, false},               // only the mark
        {figs(0, 0x2000), figs(0, 0x0800), true, true},           // another fraction
        {figs(0, 0, "Sairas"), figs(0, 0), true, false},          // a remark the slot lacks
        {figs(0, 0, "Sairas"), figs(0, 0, "Matkoilla"), true, true},
        {figs(0, 0, "Sairas"), figs(0, 0, "Sairas"), false, false},
    };
    // replacement is set only when the slot already held something different. New data in an empty
    // slot is fresh but no replacement.
    for (const Case& c : cases) {
        bool replacement = false;
        EXPECT_EQ(bringsNew(c.file, c.stored, &replacement), c.fresh);
        EXPECT_EQ(replacement, c.replacement);
    }
}

TEST_F(Collection, AFileThatIsNoCollectionFileSaysWhyAndFiguresNoReportCanHaveAreRefused)
{
    // A month of 200 is named as such, not as a short file.
    CT19 bad(kNov, 1);
    bad.add("Timo", "Kivi");
    auto badBytes = bad.bytes();
    // 52224 bytes is 64 records of 816, so the length is fine and only the month byte 200 is
    // wrong. The error must name 200, not a short file.
    badBytes.resize(52224, 0);
    badBytes[238] = 200;
    const CCollectionFile f = readCollectionFile(badBytes.data(), badBytes.size());
    EXPECT_FALSE(f.ok);
    EXPECT_NE(f.error.find("200"), std::string::npos) << f.error;
    EXPECT_EQ(f.error.find("lyhyempi"), std::string::npos) << f.error;
    const std::vector<uint8_t> cut(100, 0);
    EXPECT_NE(readCollectionFile(cut.data(), cut.size()).error.find("lyhyempi"), std::string::npos);

    // 0xFFFF hours would wrap the month's totals: that report is not offered, and the line says so.
    CT19 t(kNov, 1);
    // Hours of 0xFFFF would wrap the totals, and 1000 studies (0x0800 | 1000) is also refused.
    // Neither report gives a line; each gives a problem naming the person or the figure.
    t.add("Timo", "Kivi").word(off::Hours, kNov, 0, 0xFFFF).word(off::BiSt, kNov, 0, 0x0800);
    t.add("Liisa", "Aho").word(off::BiSt, kNov, 0, 0x0800 | 1000);
    const auto bytes = t.bytes();
    const CCollectionLines lines = collectionLines(*doc, readCollectionFile(bytes.data(), bytes.size()));
    EXPECT_TRUE(lines.lines.empty());
    ASSERT_EQ(lines.problems.size(), 2u);
    EXPECT_NE(lines.problems[0].find("Timo Kivi"), std::string::npos) << lines.problems[0];
    EXPECT_NE(lines.problems[0].find("65535"), std::string::npos) << lines.problems[0];
    EXPECT_NE(lines.problems[1].find("Rt 1000"), std::string::npos) << lines.problems[1];
}
