/*
 * Tests the spreadsheet exports built from an opened document: the monthly report, contact list,
 * card headers, emergency list and summary. The lines helper splits each export on CR LF and
 * checks that the file ends with one. writeExport saves a built export into the Exports folder and
 * reports failures as prompter messages. offerToOpen then asks whether to open the saved file
 * through a shell. warnAboutExportFiles offers export files found in the data folder itself to a
 * file chooser and deletes the ones chosen, plus others it deletes without asking. SetUp builds
 * persons and side files for the month fixture, then opens the document as of 12 December 2026.
 */
#include "exchange/csv_exports.hpp"
#include "base/file_io.hpp"

#include "reporting/month_fixture.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;

namespace {

// Copies the bytes into a string unchanged.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// If the data does not end with CR LF, the check below fails and the unterminated last piece is
// not returned.
std::vector<std::string> lines(const Bytes& b)
{
    std::vector<std::string> out;
    const std::string s = str(b);
    size_t start = 0;
    for (size_t pos; (pos = s.find("\r\n", start)) != std::string::npos; start = pos + 2)
        out.push_back(s.substr(start, pos - start));
    EXPECT_EQ(start, s.size()) << "the file does not end with CR LF";
    return out;
}

// xten7.dat entry n: u16 owner id, long name at 2 (65), e-mail at 67 (51), extra at 118 (72),
// each text shifted from its own position 0.
void putExtension(CBytes& file, size_t n, uint16_t id, const std::string& longname, const std::string& email,
                  const std::string& extra)
{
    // Entries are 192 bytes long, and entry n starts at n × 192. grow makes the file long enough,
    // so entries below n stay zero.
    const size_t at = n * 192;
    file.grow(at + 192);
    file.u16(at, id).str(at + 2, shiftedForDisk(longname)).str(at + 67, shiftedForDisk(email))
        .str(at + 118, shiftedForDisk(extra));
}

// Records each path instead of opening it, and always reports success.
struct CFakeShell : CShell {
    std::vector<std::string> opened;
    bool open(std::string_view p) override
    {
        opened.emplace_back(p);
        return true;
    }
};

// Today 12 Dec 2026: the report month is November 2026 (index 10, slot 0).
class Exports : public CMonthFixture {
protected:
    std::unique_ptr<CKelvoDoc> doc;

    void SetUp() override
    {
        // Liisa gets address, phone, mobile at 122 and a birth date at 161 stored as "03051960".
        // The exports show these as her mobile "0401" and "Maa 05 1960".
        auto& liisa = add("Liisa", "Aho", 101).addr("Kirkkotie 1").phone("123");
        liisa.r.str(122, shiftedForDisk("0401")).str(161, shiftedForDisk("03051960"));
        liisa.r.u8(180, 'A').u8(off::group, 2).u8(off::flags, 0x40).u16(184, 1);
        liisa.byte(off::Pio, 10, 0, 2).word(off::Hours, 10, 0, 50).word(off::BiSt, 10, 0, 3);
        // Liisa also gets an auxiliary month in December 2025 with 7 hours, read by the December
        // export below.
        liisa.byte(off::Pio, 11, 1, 1).word(off::Hours, 11, 1, 7); // December 2025, auxiliary

        auto& pekka = add("Pekka", "Virta", 102);
        pekka.r.str(122, shiftedForDisk("0402")).u8(off::group, 1).u8(off::flags, 0x20 | 0x04 | 2);
        // The values 10 and 11 match the ids at the start of emerg.dat and spneed.dat. The
        // emergency list accordingly shows Maija Virta and the special need on Pekka's line.
        pekka.r.u16(186, 10).u16(190, 11);
        pekka.word(off::BiSt, 10, 0, 0x0800);

        add("Sanna", "Virta", 103).r.u16(off::household, 102);
        // Olli is inactive and the head of Timo's household; Eero is on the moved list and appears
        // in no export.
        add("Olli", "Ek", 104, kListInactive).r.u8(off::flags, 0x04);
        add("Timo", "Ek", 105).r.u16(off::household, 104);
        add("Eero", "Kallio", 106, kListMoved);

        CBytes xten;
        // Entry 1 belongs to Liisa (id 101), so her long name replaces her name in the contact
        // lists.
        putExtension(xten, 1, 101, "Liisa Maria Aho", "liisa@example.fi", "Skype");
        dir.write("xten7.dat", xten.v);
        dir.write("remark9.dat", CRemarkFile().add("Sairas", 11, 0, 101).b.v);
        dir.write("emerg.dat", CBytes(256).u16(0, 10).str(2, "Maija Virta").str(194, "111").str(210, "222").str(226, "333").v);
        dir.write("spneed.dat", CBytes(96).u16(0, 11).str(2, "Py\xf6r\xe4tuoli").v);
        dir.write("bkstudy.dat", CBytes(2141).u8(0, 2).v);
        // tcard.dat: October 2026 (m 9, slot 0), value u of row t at 144m + 36t + 4u + 2p.
        CBytes tcard(1728);
        // Puts a value in October 2026 (month 9, slot 0): at 144 × 9 + 36t + 4u, for example row
        // 2, value 2 is at byte 1296 + 72 + 8 = 1376.
        auto put = [&](int t, int u, uint16_t v) { tcard.u16(static_cast<size_t>(144 * 9 + 36 * t + 4 * u), v); };
        put(0, 8, 5); put(0, 4, 3); put(0, 5, 40);
        put(1, 8, 1); put(1, 2, 12);
        // Rows 2 and 3 together make the summary's third group for October: 2 + 1 = 3 reports, 100
        // + 130 = 230 hours and 9.
        put(2, 8, 2); put(2, 2, 100); put(2, 3, 9);
        put(3, 8, 1); put(3, 2, 130);
        dir.write("tcard.dat", tcard.v);
        doc = open({2026, 12, 12});
    }
};

} // namespace

TEST_F(Exports, MonthlyReportExportLineByLine)
{
    // Month index 2 gives the name "Maaliskuu"; the flag chooses .rpt or .csv.
    EXPECT_EQ(reportExportFileName(2, true), "Maaliskuu.rpt");
    EXPECT_EQ(reportExportFileName(2, false), "Maaliskuu.csv");

    // Only persons on the active list appear, ordered by last then first name. Olli (inactive) and
    // Eero (moved) are left out. Liisa's line carries group 2, pioneer 2, report 1, studies 3 and
    // 50 hours.
    EXPECT_EQ(lines(buildReportExport(*doc, 10, false, true)),
              (std::vector<std::string>{
                  "Nimi ,Ryhm\xe4 ,Tienr ,Osallistui ,Rt ,Osa-a ,Tunnit ,Huomautuksia ,Kk ,Vuosi ,ID ,",
                  "\"Liisa Aho\",2,2,1,3,0,50,\"Sairas\",\"11 (Mar)\",2026,101,",
                  "\"Timo Ek\",0,0,0,0,0,0,\"\",\"11 (Mar)\",2026,105,",
                  "\"Pekka Virta\",1,0,1,0,0,0,\"\",\"11 (Mar)\",2026,102,",
                  "\"Sanna Virta\",0,0,0,0,0,0,\"\",\"11 (Mar)\",2026,103,",
              }));
    // December is after the report month: the year before, in its own slot; tab-separated, no header.
    const auto dec = lines(buildReportExport(*doc, 11, true, false));
    ASSERT_EQ(dec.size(), 4u);
    EXPECT_EQ(dec[0], "\"Liisa Aho\"\t2\t1\t1\t0\t1\t7\t\"\"\t\"12 (Jou)\"\t2025\t101\t");
    // March 2026 is before the report month, so it is in the current year; Liisa has no March
    // data, so her values are 0.
    EXPECT_EQ(lines(buildReportExport(*doc, 2, false, false))[0], "\"Liisa Aho\",2,0,0,0,0,0,\"\",\"03 (Maa)\",2026,101,");
}

TEST_F(Exports, ContactListHasEmptyCellsAndATrailingTab)
{
    // Every line, the header included, ends with a tab, and an empty field is still written as an
    // empty cell between tabs.
    EXPECT_EQ(lines(buildContactList(*doc)),
              (std::vector<std::string>{
                  "Nimi \tOsoite \tPuhelin \tMatkapuhelin \tPuhelin 3 \tS\xe4hk\xf6posti \tMuu yhteystieto \tRyhm\xe4 \t",
                  "Liisa Maria Aho\tKirkkotie 1\t123\t0401\t\tliisa@example.fi\tSkype\t2\t",
                  "Timo Ek\t\t\t\t\t\t\t0\t",
                  "Pekka Virta\t\t\t0402\t\t\t\t1\t",
                  "Sanna Virta\t\t\t\t\t\t\t0\t",
              }));
}

TEST_F(Exports, CardHeadersWithMarksAndBothDateOrders)
{
    const auto l = lines(buildCardHeaders(*doc));
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "Nimi \tOsoite \tPuhelin \tMatkapuhelin \tSyntym\xe4" "aika \tKastep\xe4iv\xe4 \tVoideltu \tVanhin \t"
                    "Avustava palvelija \tVakituinen tienraivaaja \tMies \t");
    // Liisa's line has her birth date and Y in two of the mark columns; Pekka's line has Y in two
    // others.
    EXPECT_EQ(l[1], "Liisa Maria Aho\tKirkkotie 1\t123\t0401\tMaa 05 1960\t\tY\t\t\tY\t\t");
    EXPECT_EQ(l[3], "Pekka Virta\t\t\t0402\t\t\t\tY\t\t\tY\t");

    struct Case {
        const char* stored;
        bool dayFirst;
        const char* text;
    };
    // The stored text is MMDDYYYY. dayFirst puts the day before the month name, and a trailing
    // space is ignored. A value that starts with a space, or is empty, gives an empty date.
    for (const Case& c : {Case{"03051960", false, "Maa 05 1960"}, Case{"03051960", true, "05 Maa 1960"},
                          Case{"12312001 ", false, "Jou 31 2001"}, Case{" 0305", false, ""}, Case{"", false, ""}})
        EXPECT_EQ(cardDateText(c.stored, c.dayFirst), c.text) << c.stored;
}

TEST_F(Exports, EmergencyListRecordsHouseholdsAndContacts)
{
    EXPECT_EQ(lines(buildEmergencyList(*doc)),
              (std::vector<std::string>{
                  "Nimi \tOsoite \tPuhelin \tMatkapuhelin \tPuhelin 3 \tS\xe4hk\xf6posti \tPerheenj\xe4sen \t"
                  "Yhteyshenkil\xf6n yhteystieto \t3Puhelin \t3Matkapuhelin \t3Puhelin 3 \tErityistarpeet \tRyhm\xe4 \t",
                  "Liisa Maria Aho\tKirkkotie 1\t123\t0401\t\tliisa@example.fi\t\t\t\t\t\t\t2\t",
                  // The inactive head of family is marked; his member Timo is left out, since
                  // the head offers no contact details.
                  "Olli Ek ( i )\t\t\t\t\t\tTimo Ek\t\t\t\t\t\t0\t",
                  "Pekka Virta\t\t\t0402\t\t\tSanna Virta\tMaija Virta\t111\t222\t333\tPy\xf6r\xe4tuoli\t1\t",
                  // Sanna has no emergency record, but her head's mobile phone is enough.
                  "Sanna Virta\t\t\t\t\t\tPekka Virta\t\t\t\t\t\t0\t",
              }));
}

TEST_F(Exports, SummaryHas24MonthsPerGroupAndNoTrailingSeparator)
{
    // One header line plus 24 months for each of three groups. The months run from 2024-12 to
    // 2026-11, so l[23] is October 2026 and l[24] the report month, which has no publisher count
    // yet.
    const auto l = lines(buildSummary(*doc));
    ASSERT_EQ(l.size(), 1u + 3 * 24);
    EXPECT_EQ(l[0], "Privilege,Kk,Raportit,Julkaisuja,Videoiden n\xe4ytt\xf6kertoja,Tunteja,Uusinta- k\xe4yntej\xe4,"
                    "Raamattu- kursseja,Julistajia");
    EXPECT_EQ(l[1], "\"Julistajat\",\"2024-12\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"\"");
    EXPECT_EQ(l[23], "\"Julistajat\",\"2026-10\",\"5\",\"0\",\"0\",\"0\",\"0\",\"3\",\"40\"");
    EXPECT_EQ(l[24], "\"Julistajat\",\"2026-11\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"\""); // not yet counted
    // l[25 + 22] is October 2026 in the second group, from tcard row 1: 1 report and 12 hours.
    EXPECT_EQ(l[25 + 22], "\"Osa-aikaisia tienraivaajia\",\"2026-10\",\"1\",\"0\",\"0\",\"12\",\"0\",\"0\",\"\"");
    EXPECT_EQ(l[49 + 22], "\"Vk ja Er tienraivaajat (tr)\",\"2026-10\",\"3\",\"0\",\"0\",\"230\",\"9\",\"0\",\"\"");
}

TEST_F(Exports, WritesIntoExportsAndOffersToOpen)
{
    CFakeShell shell;
    // The report for month 2 is written to Exports/Maaliskuu.rpt with the same bytes that
    // buildReportExport gives. The Exports folder is created with owner-only permissions.
    const CExportResult res = writeExport(*doc, CExportKind::Report, prompter, 2, true, true);
    ASSERT_TRUE(res.ok);
    EXPECT_EQ(res.path, dir / "Exports" / "Maaliskuu.rpt");
    EXPECT_EQ(dir.read("Exports/Maaliskuu.rpt"), buildReportExport(*doc, 2, true, true));
    EXPECT_EQ((fs::status(dir / "Exports").permissions() & fs::perms::all), fs::perms::owner_all);

    // The first offer is answered Yes and opens the file; the second is answered No and opens
    // nothing. The shell must therefore have opened exactly one path.
    prompter.answers = {CPrompter::Answer::Yes, CPrompter::Answer::No};
    offerToOpen(res, prompter, shell);
    offerToOpen(res, prompter, shell);
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0], "Viety " + res.path.string() + "\nNäytä kansiossa?");
    EXPECT_EQ(shell.opened, std::vector<std::string>{res.path.string()});
}

TEST_F(Exports, AnUnwritableExportFolderShowsTheFileErrorAndWritesNothing)
{
    // A plain file named Exports keeps the folder from being made. The error message must start by
    // naming the file that could not be created.
    dir.write("Exports", {1}); // a file where the folder should be
    CFakeShell shell;
    const CExportResult res = writeExport(*doc, CExportKind::Contacts, prompter);
    EXPECT_FALSE(res.ok);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].rfind("Uutta tiedostoa ei voi luoda: " + (dir / "Exports" / "contact.tsv").string(), 0), 0u);
    // After a failed write, the offer asks nothing.
    offerToOpen(res, prompter, shell);
    EXPECT_TRUE(prompter.questions.empty());

    fs::remove(dir / "Exports");
    // With the folder removed, writes are made to fail while fail is in scope; a second message
    // appears and the summary file is absent.
    CWritesFail fail;
    EXPECT_FALSE(writeExport(*doc, CExportKind::Summary, prompter).ok);
    EXPECT_EQ(prompter.messages.size(), 2u);
    EXPECT_FALSE(dir.exists("Exports/Yhteenveto.csv"));
}

namespace {

// Checks the dialog title, counts the calls, keeps the offered list, and returns the scripted
// answer (nullopt acts as a cancel).
struct CScriptedChooser : CFileChooser {
    std::optional<std::vector<std::string>> answer;
    std::vector<std::string> offered;
    int calls = 0;
    std::optional<std::vector<std::string>> chooseFilesToDelete(const std::string& title, const std::string&,
                                                                const std::vector<std::string>& files) override
    {
        EXPECT_EQ(title, "Varoitus!!");
        ++calls;
        offered = files;
        return answer;
    }
};

} // namespace

TEST(ExportWarning, OffersTheMonthFilesAndDeletesTheListsSilently)
{
    CTempFolder d;
    for (const char* f : {"Maaliskuu.rpt", "Huhtikuu.csv", "Huhtikuu.rpt", "publist.xml", "contact.tsv",
                          "cardhdr.tsv", "Exports/contact.tsv", "Exports/Toukokuu.csv", "tdat9.bin"})
        d.write(f, {1});
    CScriptedChooser chooser;
    // "../tdat9.bin" was never offered, so choosing it deletes nothing. Only the offered names
    // chosen are deleted, together with contact.tsv and cardhdr.tsv, which go without being asked
    // about.
    chooser.answer = std::vector<std::string>{"Huhtikuu.csv", "publist.xml", "../tdat9.bin"};
    const auto deleted = warnAboutExportFiles(d.path(), chooser);
    // The offer holds the month-named files and publist.xml from the data folder itself, not the
    // files under Exports or the data file.
    EXPECT_EQ(chooser.offered, (std::vector<std::string>{"Maaliskuu.rpt", "Huhtikuu.csv", "Huhtikuu.rpt", "publist.xml"}));
    EXPECT_EQ(deleted, (std::vector<std::string>{"Huhtikuu.csv", "publist.xml", "contact.tsv", "cardhdr.tsv"}));
    EXPECT_TRUE(d.exists("Maaliskuu.rpt"));
    EXPECT_TRUE(d.exists("Huhtikuu.rpt"));
    EXPECT_TRUE(d.exists("Exports/contact.tsv")); // the user's own exports are never touched
    EXPECT_TRUE(d.exists("Exports/Toukokuu.csv"));
    EXPECT_TRUE(d.exists("tdat9.bin"));
}

TEST(ExportWarning, WithoutMonthFilesNothingIsAskedButTheListsGo)
{
    CTempFolder d;
    for (const char* f : {"3rdparty.tsv", "publist.xml", "Exports/Maaliskuu.csv"})
        d.write(f, {1});
    CScriptedChooser chooser;
    // With no month-named file, the chooser is never called, and 3rdparty.tsv and publist.xml are
    // deleted anyway.
    EXPECT_EQ(warnAboutExportFiles(d.path(), chooser), (std::vector<std::string>{"3rdparty.tsv", "publist.xml"}));
    EXPECT_EQ(chooser.calls, 0);

    d.write("Joulukuu.csv", {1});
    // A month file makes the chooser appear again. Cancelling deletes nothing, so the month file
    // stays.
    chooser.answer = std::nullopt; // "Peruuta"
    EXPECT_TRUE(warnAboutExportFiles(d.path(), chooser).empty());
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_TRUE(d.exists("Joulukuu.csv"));
}

TEST_F(Exports, ATextThatASpreadsheetWouldRunAsAFormulaIsKeptAsText)
{
    // Liisa's November remark, address and phone are given texts that start with "=", "+" and "-".
    // In both exports each is written with a leading apostrophe, while the number fields stay as
    // they were.
    const int i = doc->indexOfId(101);
    const int r = doc->record(i).word(field::Remark, 10, 0);
    ASSERT_GT(r, 0);
    doc->remarks().at(r).setText("=cmd|' /C calc'!A0");
    doc->record(i).setText(field::addr, "+358 Katu");
    doc->record(i).setText(field::phone, "-1");
    const auto report = lines(buildReportExport(*doc, 10, false, false));
    EXPECT_NE(report[0].find("\"'=cmd|' /C calc'!A0\""), std::string::npos) << report[0];
    EXPECT_NE(report[0].find(",2,2,1,3,0,50,"), std::string::npos) << report[0]; // numbers untouched
    const auto contacts = lines(buildContactList(*doc));
    EXPECT_NE(contacts[1].find("\t'+358 Katu\t'-1\t"), std::string::npos) << contacts[1];
}

TEST_F(Exports, AFullDiskIsNamedAsSuch)
{
    // The first file operation fails with ENOSPC. The fault is cleared straight after, so later
    // file work in the test runs normally; the one message must speak of a full disk.
    fileops::failAt(1, ENOSPC);
    const CExportResult res = writeExport(*doc, CExportKind::Contacts, prompter);
    fileops::clearFault();
    EXPECT_FALSE(res.ok);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("levy täynnä"), std::string::npos) << prompter.messages[0];
}
