// Export of the XML publisher list: the exact file for a byte-built record, the month elements
// and their value encodings, the inactivity window, and a folder that cannot be written.
#include "exchange/xml_export.hpp"

#include "exchange/xml_fixture.hpp"
#include "store/record.hpp"

#include <regex>

namespace kelvo::test {
namespace {

// Reads an exported file back from the Exports subfolder of the temporary data folder as raw
// bytes, so windows-1252 characters stay single bytes and can be compared with literal \x escapes.
std::string fileText(const CTempFolder& dir, const std::string& name)
{
    const auto bytes = dir.read("Exports/" + name);
    return std::string(bytes.begin(), bytes.end());
}

// Empty subclass that only gives the export tests their own fixture name; the data folder,
// prompter, fixed clock and open() all come from XmlFixture.
struct XmlExport : XmlFixture {};

TEST_F(XmlExport, NonPublishersFileByteForByte)
{
    CDiskRecord s = xmlPerson("\xC4lli", "M\xE4kinen", 2001, kListBibleStudent);
    s.addr("Kuja 1 & 2").phone("040-123");
    // The byte at 239 set to 0x40 is what comes out as gender Female, and the byte at 181 set to 3
    // comes out as group 3; a student's element stops after group, with no dates and no month
    // elements.
    s.r.u8(239, 0x40).u8(181, 3);
    open({s});
    // The Students list is written to Non-Publishers.xml; the indexes come from the document's
    // bible-student list, which here holds only this one record.
    const CXmlExportResult r = exportXml(*doc, XmlList::Students, doc->listIndexes(kListBibleStudent));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.path, dir.path() / "Exports" / "Non-Publishers.xml");
    // A successful export leaves exactly one prompter message, the creation notice followed by the
    // full path.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "Luotu " + r.path.string());
    // The whole file is fixed: CRLF line ends, tab indentation, Date taken from the fixture clock,
    // Count equal to the number of persons, "&" escaped as &amp;, empty phones as self-closing
    // elements, and names written as their raw windows-1252 bytes.
    EXPECT_EQ(fileText(dir, "Non-Publishers.xml"),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
              "<PUBLIST>\r\n"
              "\t<Agent Ver=\"9000\">Kelvo</Agent>\r\n"
              "\t<Date>2025-12-12</Date>\r\n"
              "\t<Count>1</Count>\r\n"
              "\t<Non-Publishers>\r\n"
              "\t\t<Pub>\r\n"
              "\t\t\t<id>2001</id>\r\n"
              "\t\t\t<fname>\xC4lli</fname>\r\n"
              "\t\t\t<lname>M\xE4kinen</lname>\r\n"
              "\t\t\t<addr>Kuja 1 &amp; 2</addr>\r\n"
              "\t\t\t<phone>040-123</phone>\r\n"
              "\t\t\t<phone2 />\r\n"
              "\t\t\t<phone3 />\r\n"
              "\t\t\t<gender>Female</gender>\r\n"
              "\t\t\t<group>3</group>\r\n"
              "\t\t</Pub>\r\n"
              "\t</Non-Publishers>\r\n"
              "</PUBLIST>\r\n");
}

TEST_F(XmlExport, ActivePublisherMonthsAndValueEncodings)
{
    // Report month December 2023: slot 0 holds 2022, slot 1 holds 2023.
    CDiskRecord a = xmlPerson("Anna", "Aho", 101);
    // The low bits 2 come out as svt Elder, and 0x20 comes out as gender Male.
    a.r.u8(239, 0x20 | 2); // male, elder
    // Dates are stored shifted, as MMDDYYYY text at 152 (baptism) and 161 (birth), and are written
    // as YYYY-MM-DD.
    a.r.str(152, shiftedForDisk("09152001")).str(161, shiftedForDisk("01311980"));
    // Mar 2022: five values, 12½ hours, regular pioneer with 4 credit hours.
    a.word(240, 2, 0, 5).word(312, 2, 0, 2).word(384, 2, 0, 12).word(456, 2, 0, 3).word(528, 2, 0, 0x2002);
    // The word at 528 packs quarter hours into its top nibble and studies into its low bits:
    // 0x2002 is two quarters and two studies, so Hours 12 gains the half sign and BiSt is 2. Byte
    // 202 value 2 is written as Reg, and the word at 672 as PioCredit.
    a.byte(202, 2, 0, 2).word(672, 2, 0, 4);
    // Apr 2022: less than an hour (mark set, no hours) with a remark.
    a.word(528, 3, 0, 0x0800);
    // Oct 2023 (under the change): auxiliary pioneer, 15¼ hours; placements are not written.
    a.word(240, 9, 1, 9).word(384, 9, 1, 15).word(528, 9, 1, 0x1000).byte(202, 9, 1, 1);
    // Nov 2023: a publisher who shared in the ministry and has one study.
    a.word(240, 10, 1, 7).word(528, 10, 1, 0x0801);
    // The remark file is 48 zero bytes followed by entries; only the entry for id 101 with month
    // number 4 and slot 0 belongs to this person, and the entries for ids 999 and 998 must not
    // leak into the output.
    CBytes remarks(48);
    remarks.append(remarkEntry("Sairas", 4, 0, 101)).append(remarkEntry("x", 5, 0, 999)).append(remarkEntry("y", 6, 0, 998));
    dir.write("remark9.dat", remarks.v);
    // The older clock makes slot 0 hold 2022 and slot 1 hold 2023.
    open({a}, kXmlOldToday);
    ASSERT_TRUE(exportXml(*doc, XmlList::Active, {indexOf(101)}).ok);
    const std::string text = fileText(dir, "Active.xml");

    // The month elements start right after svt with January of slot 0; group is 0 because its byte
    // was left unset.
    EXPECT_NE(text.find("\t\t\t<birdate>1980-01-31</birdate>\r\n\t\t\t<bapdate>2001-09-15</bapdate>\r\n"
                        "\t\t\t<group>0</group>\r\n\t\t\t<svt>Elder</svt>\r\n\t\t\t<Jan Year=\"2022\">"),
              std::string::npos);
    EXPECT_NE(text.find("\t\t\t<gender>Male</gender>\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t\t<Mar Year=\"2022\">\r\n\t\t\t\t<Plcmts>5</Plcmts>\r\n\t\t\t\t<Videos>2</Videos>\r\n"
                        "\t\t\t\t<Hours>12\xBD</Hours>\r\n\t\t\t\t<R.V.s>3</R.V.s>\r\n\t\t\t\t<BiSt.>2</BiSt.>\r\n"
                        "\t\t\t\t<Remark />\r\n\t\t\t\t<Pio>Reg</Pio>\r\n\t\t\t\t<PioCredit>4</PioCredit>\r\n"
                        "\t\t\t</Mar>\r\n"),
              std::string::npos);
    // In a month before the change, the 0x0800 mark with no hours is written as the remark prefix
    // "Alle 1 t.", joined by one space to the stored remark, with Hours 0 and an empty Pio.
    EXPECT_NE(text.find("<Apr Year=\"2022\">\r\n\t\t\t\t<Plcmts>0</Plcmts>\r\n\t\t\t\t<Videos>0</Videos>\r\n"
                        "\t\t\t\t<Hours>0</Hours>\r\n\t\t\t\t<R.V.s>0</R.V.s>\r\n\t\t\t\t<BiSt.>0</BiSt.>\r\n"
                        "\t\t\t\t<Remark>Alle 1 t. Sairas</Remark>\r\n\t\t\t\t<Pio />\r\n"),
              std::string::npos);
    // After the change, the stored placement count 9 is written as 0, while a pioneer's hours and
    // the single quarter from 0x1000 are kept.
    EXPECT_NE(text.find("<Oct Year=\"2023\">\r\n\t\t\t\t<Plcmts>0</Plcmts>\r\n\t\t\t\t<Videos>0</Videos>\r\n"
                        "\t\t\t\t<Hours>15\xBC</Hours>\r\n\t\t\t\t<R.V.s>0</R.V.s>\r\n\t\t\t\t<BiSt.>0</BiSt.>\r\n"
                        "\t\t\t\t<Remark />\r\n\t\t\t\t<Pio>Aux</Pio>\r\n\t\t\t</Oct>"),
              std::string::npos);
    // After the change, a publisher's 0x0801 becomes Hours 1 as the shared-in-ministry mark, and
    // the low bits still give one study.
    EXPECT_NE(text.find("<Nov Year=\"2023\">\r\n\t\t\t\t<Plcmts>0</Plcmts>\r\n\t\t\t\t<Videos>0</Videos>\r\n"
                        "\t\t\t\t<Hours>1</Hours>\r\n\t\t\t\t<R.V.s>0</R.V.s>\r\n\t\t\t\t<BiSt.>1</BiSt.>\r\n"),
              std::string::npos);

    // 24 month elements, slot 0 (2022) first, each calendar month in order.
    std::vector<std::string> seen;
    // Captures the three-letter month name and the four-digit year of each month element, in
    // document order.
    const std::regex re("<([A-Z][a-z]{2}) Year=\"([0-9]{4})\">");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        seen.push_back((*it)[1].str() + " " + (*it)[2].str());
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> expected;
    // The expected order is all twelve months of 2022 (slot 0), then all twelve of 2023 (slot 1).
    for (int y : {2022, 2023})
        for (const char* n : names)
            expected.push_back(std::string(n) + " " + std::to_string(y));
    EXPECT_EQ(seen, expected);
}

// Worked: with R=10 and y=25, slot 1 of month 10 is 2025 but slot 1 of month 11 is 2023, and slot
// 0 of both months is 2024. With R=0 and y=26, slot 0 of month 0 is 2026, while month 1 gives 2024
// in slot 0 and 2025 in slot 1. In every case here even years land in slot 0 and odd years in slot
// 1; months up to R reach year y, and later months reach one year less.
TEST(XmlSlotYear, OlderYearOfEachMonthInSlotOrder)
{
    // Report month November 2025 (R = 10, y = 25).
    EXPECT_EQ(xmlSlotYear(10, 1, 10, 25), 2025);
    EXPECT_EQ(xmlSlotYear(11, 1, 10, 25), 2023);
    EXPECT_EQ(xmlSlotYear(0, 0, 10, 25), 2024);
    EXPECT_EQ(xmlSlotYear(11, 0, 10, 25), 2024);
    // Report month January 2026 (R = 0, y = 26).
    EXPECT_EQ(xmlSlotYear(0, 0, 0, 26), 2026);
    EXPECT_EQ(xmlSlotYear(1, 0, 0, 26), 2024);
    EXPECT_EQ(xmlSlotYear(1, 1, 0, 26), 2025);
}

TEST(XmlInactivityWindow, SixMonthsUpToTheMonthOfBecomingInactive)
{
    // P is a month number from 1 to 12, and q is the slot of the year of becoming inactive. The
    // window is the six months ending at P; when P is below 6 it continues back through the last
    // months of the other slot, so P=3 with q=1 gives months 1-3 of slot 1 and 10-12 of slot 0.
    const struct {
        int P, q;
        std::vector<std::pair<int, int>> inside; // (month number, slot)
    } cases[] = {
        {8, 1, {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}},
        {6, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {3, 1, {{1, 1}, {2, 1}, {3, 1}, {10, 0}, {11, 0}, {12, 0}}},
        {1, 0, {{1, 0}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> got;
        // Tries all 24 (month, slot) pairs and records each month as a number from 1 to 12 to
        // match the table.
        for (int p = 0; p < 2; ++p)
            for (int m = 0; m < 12; ++m)
                if (inInactivityWindow(m, p, c.P, c.q))
                    got.emplace_back(m + 1, p);
        // Both lists are sorted the same way, slot 1 first and then by month, so only membership
        // is compared and the loop order does not matter.
        std::sort(got.begin(), got.end(), [](auto a, auto b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
        auto want = c.inside;
        std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
        EXPECT_EQ(got, want) << "P=" << c.P;
    }
}

TEST_F(XmlExport, InactivePersonWindowMonthsCarryOnlyYearAndRemark)
{
    // Inactive since March 2025: January-March 2025 and October-December 2024 are the window.
    CDiskRecord i = xmlPerson("Iida", "Ilo", 120, kListInactive);
    // Status byte 201 holding 0x30 and year byte 238 holding 25 are written as inamonth 3 and
    // inayear 2025.
    i.r.u8(201, 0x30).u8(238, 25);
    // Under the default clock year 25 sits in slot 1, so month index 1 is February and index 3 is
    // April.
    i.word(240, 1, 1, 4).word(240, 3, 1, 6); // Feb 2025 inside, Apr 2025 outside
    CDiskRecord noMonth = xmlPerson("Olli", "Ojala", 121, kListInactive);
    // Only the year byte is set, so no inamonth is written.
    noMonth.r.u8(238, 24);
    CBytes remarks(48);
    // The entry with month number 2, slot 1 and id 120 is the February remark; the other two ids
    // match no one.
    remarks.append(remarkEntry("Muutti", 2, 1, 120)).append(remarkEntry("a", 1, 0, 900)).append(remarkEntry("b", 1, 0, 901));
    dir.write("remark9.dat", remarks.v);
    open({i, noMonth});
    ASSERT_TRUE(exportXml(*doc, XmlList::Inactive, {indexOf(120), indexOf(121)}).ok);
    const std::string text = fileText(dir, "Inactive.xml");
    EXPECT_NE(text.find("<group>0</group>\r\n\t\t\t<inamonth>3</inamonth>\r\n\t\t\t<inayear>2025</inayear>\r\n"),
              std::string::npos);
    // Window months carry only the Remark element, so the value 4 stored for February is not
    // written; October 2024 in slot 0 is also inside the window and has an empty remark.
    EXPECT_NE(text.find("<Feb Year=\"2025\">\r\n\t\t\t\t<Remark>Muutti</Remark>\r\n\t\t\t</Feb>"), std::string::npos);
    EXPECT_NE(text.find("<Oct Year=\"2024\">\r\n\t\t\t\t<Remark />\r\n\t\t\t</Oct>"), std::string::npos);
    // April 2025 and September 2024 lie outside the window and get the full set of values.
    EXPECT_NE(text.find("<Apr Year=\"2025\">\r\n\t\t\t\t<Plcmts>0</Plcmts>"), std::string::npos);
    EXPECT_NE(text.find("<Sep Year=\"2024\">\r\n\t\t\t\t<Plcmts>"), std::string::npos);
    // Without a month of becoming inactive the element ends after the year.
    EXPECT_NE(text.find("<phone3 />\r\n\t\t\t<birdate />\r\n\t\t\t<bapdate />\r\n\t\t\t<group>0</group>\r\n"
                        "\t\t\t<inayear>2024</inayear>\r\n\t\t</Pub>"),
              std::string::npos);
}

TEST_F(XmlExport, ExtensionSpecialNeedsAndHousehold)
{
    CDiskRecord head = xmlPerson("Pekka", "Perhe", 130);
    head.r.u8(239, 0x04);
    CDiskRecord member = xmlPerson("Pia", "Perhe", 131);
    // The word at 188 holds the head's id 130, and the word at 190 holds the special-need id 10,
    // which matches the spneed.dat entry.
    member.r.u16(188, 130).u16(190, 10).u16(184, 1);
    // xten7.dat: entry 0 unused, entry 1 for id 131 (texts shifted from their own position 0).
    CBytes xten(192 * 2);
    // Extension entries are 192 bytes each: id at the start, longname at +2 and email at +67. The
    // texts are stored shifted and come out plain.
    xten.u16(192, 131).str(192 + 2, shiftedForDisk("Pia Perhe-Pitk\xE4")).str(192 + 67, shiftedForDisk("pia@example.org"));
    dir.write("xten7.dat", xten.v);
    CBytes need(96);
    // Writes one special-need entry, with id 10 in the first word and the text from offset 2.
    need.u16(0, 10).str(2, "Py\xF6r\xE4tuoli");
    dir.write("spneed.dat", need.v);
    open({head, member});
    ASSERT_TRUE(exportXml(*doc, XmlList::Active, {indexOf(131)}).ok);
    const std::string text = fileText(dir, "Active.xml");
    // longname and email are placed between phone3 and birdate.
    EXPECT_NE(text.find("<phone3 />\r\n\t\t\t<longname>Pia Perhe-Pitk\xE4</longname>\r\n\t\t\t<email>pia@example.org</email>\r\n"
                        "\t\t\t<birdate />"),
              std::string::npos);
    // household holds the head's first and last name, found through the id 130 stored in the
    // member's record.
    EXPECT_NE(text.find("<specneed>Py\xF6r\xE4tuoli</specneed>\r\n\t\t\t<household>Pekka Perhe</household>\r\n"),
              std::string::npos);
}

TEST_F(XmlExport, UnwritableFolderReportsTheFileError)
{
    open({xmlPerson("Anna", "Aho", 101)});
    // A plain file where the Exports folder should be.
    dir.write("Exports", {1});
    const CXmlExportResult r = exportXml(*doc, XmlList::Active, {indexOf(101)});
    EXPECT_FALSE(r.ok);
    // The failure shows one message containing the file-creation error text and the full target
    // path.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("Uutta tiedostoa ei voi luoda: " + (dir.path() / "Exports" / "Active.xml").string()),
              std::string::npos);
}

TEST_F(XmlExport, ChooserKeepsTheOrderChosen)
{
    open({xmlPerson("Anna", "Aho", 101), xmlPerson("Bertta", "Bok", 102), xmlPerson("Cecilia", "Cok", 103),
          xmlPerson("Iida", "Ilo", 120, kListInactive)});
    CXmlExportModel m(*doc);
    // The model starts on the Active list, so the inactive person is not offered; names are shown
    // as "first last".
    EXPECT_EQ(m.chooser().persons(), (std::vector<std::string>{"Anna Aho", "Bertta Bok", "Cecilia Cok"}));
    // Nothing is chosen yet, so export is not possible.
    EXPECT_FALSE(m.canExport());
    // Chooser positions 2 and then 0 are taken, and the chosen indexes keep that order instead of
    // list order.
    m.chooser().choose({2, 0});
    EXPECT_EQ(m.chosenIndexes(), (std::vector<int>{indexOf(103), indexOf(101)}));
    // Position 1 is the only one still available.
    EXPECT_EQ(m.chooser().available(), std::vector<int>{1});
    m.chooser().unchoose({2});
    m.chooser().chooseAll();
    // After unchoose and chooseAll, the chosen indexes come out in list order here.
    EXPECT_EQ(m.chosenIndexes(), (std::vector<int>{indexOf(101), indexOf(102), indexOf(103)}));
    // Switching the list reloads the persons from the Inactive list and leaves nothing chosen.
    m.setList(XmlList::Inactive);
    EXPECT_EQ(m.chooser().persons(), std::vector<std::string>{"Iida Ilo"});
    EXPECT_FALSE(m.canExport());
}

} // namespace
} // namespace kelvo::test
