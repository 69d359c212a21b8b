// Import of the XML publisher list: the acceptance test, each rule of importing one "Pub" with a
// small literal document, refusals that import nothing, update or create, and the round trip.
#include "exchange/xml_import.hpp"

#include "base/strings.hpp"
#include "exchange/xml_fixture.hpp"
#include "exchange/xml_strings.hpp"
#include "store/record.hpp"

namespace kelvo::test {
namespace {

// Test helper. If the document fails to read, a test failure is recorded and a default result is
// returned; otherwise every person is chosen and the update flag is set before run().
struct XmlImport : XmlFixture {
    // Reads the document, chooses every person and imports them.
    CXmlImportResult import(const std::string& xml, bool update = true)
    {
        CXmlReadResult read = readPubList(xml);
        EXPECT_TRUE(read.file) << read.error;
        if (!read.file)
            return {};
        // The model takes the parsed file by move, so read.file is not used after this.
        CXmlImportModel model(*doc, std::move(*read.file));
        model.chooser().chooseAll();
        model.setUpdate(update);
        return model.run();
    }
};

// Cases refused here: a root other than PUBLIST, Count 0, 300 or not a number, an unknown list
// element, no Pub, blank or missing names, a negative or missing id, and an Active person without
// months. Also refused are a year of three digits, four values, six values from 2016 on, and no
// Pio; Inactive and Non-Publishers persons may have no months.
TEST(XmlAcceptance, FilesMissingRequiredDataAreRefusedWithThePartsMessage)
{
    const std::string okMonth = month("Jan", 2023);
    std::string many;
    // Builds 300 identical Pub elements, so the file is refused for its Pub count even though
    // Count says 299.
    for (int i = 0; i < 300; ++i)
        many += pub("A", "B", okMonth);
    const struct {
        const char* what;
        std::string xml;
        bool accepted;
    } cases[] = {
        {"good active", publist("Active", pub("Anna", "Aho", okMonth)), true},
        {"good inactive without months", publist("Inactive", pub("Anna", "Aho")), true},
        {"good students", publist("Non-Publishers", pub("Anna", "Aho")), true},
        {"six values before 2016", publist("Active", pub("A", "B", "<Jan Year=\"2015\"><a/><b/><c/><d/><e/><f/><Remark/><Pio/></Jan>")), true},
        {"wrong root", "<LIST><Count>1</Count><Active>" + pub("A", "B", okMonth) + "</Active></LIST>", false},
        {"count 0", publist("Active", pub("A", "B", okMonth), 0), false},
        {"count 300", publist("Active", pub("A", "B", okMonth), 300), false},
        {"count not a number", publist("Active", pub("A", "B", okMonth), 1).replace(
             publist("Active", pub("A", "B", okMonth), 1).find("<Count>1"), 8, "<Count>x"), false},
        {"no list element", publist("Others", pub("A", "B", okMonth)), false},
        {"no Pub", publist("Active", ""), false},
        {"300 Pub elements", publist("Active", many, 299), false},
        {"empty fname", publist("Active", pub(" ", "B", okMonth)), false},
        {"no lname", publist("Active", "<Pub><id>1</id><fname>A</fname>" + okMonth + "</Pub>"), false},
        {"negative id", publist("Active", pub("A", "B", okMonth, "-1")), false},
        {"no id", publist("Active", "<Pub><fname>A</fname><lname>B</lname>" + okMonth + "</Pub>"), false},
        {"active without months", publist("Active", pub("A", "B")), false},
        {"three-digit year", publist("Active", pub("A", "B", month("Jan", 999))), false},
        {"four values", publist("Active", pub("A", "B", "<Jan Year=\"2023\"><a/><b/><c/><d/><Remark/><Pio/></Jan>")), false},
        {"six values from 2016", publist("Active", pub("A", "B", "<Jan Year=\"2016\"><a/><b/><c/><d/><e/><f/><Remark/><Pio/></Jan>")), false},
        {"no Pio", publist("Active", pub("A", "B", "<Jan Year=\"2023\"><a/><b/><c/><d/><e/><Remark/></Jan>")), false},
    };
    // Every refusal uses the single kXmlMissingData text, whichever part is missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CXmlReadResult r = readPubList(c.xml);
        EXPECT_EQ(r.file.has_value(), c.accepted) << r.error;
        if (!c.accepted) {
            EXPECT_EQ(r.error, txt::kXmlMissingData);
        }
    }
}

// Parser failures are also reported with kXmlMissingData; the Finnish detail names the cause and,
// for syntax errors, the line and column.
TEST(XmlAcceptance, BrokenAndHostileFilesGetThePartsMessageAndWhyInFinnish)
{
    // A DOCTYPE with entity definitions is refused, and its detail names DOCTYPE.
    const std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE PUBLIST [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>" +
                             publist("Active", pub("&b;", "B", month("Jan", 2023))).substr(21);
    const struct {
        const char* what;
        std::string xml;
        const char* detail; // a part of the reason
    } cases[] = {
        {"cut short", "<PUBLIST><Count>1</Count><Active>", "tiedosto loppuu kesken, elementti jää sulkematta (rivi 1, sarake 33)"},
        {"broken start tag on line 3", "<PUBLIST>\n<Count>1</Count>\n  <Active><Pub <id>1</id></Pub></Active></PUBLIST>",
         "virheellinen alkutagi (rivi 3, sarake"},
        {"mismatched end tag after ä", "<PUBLIST>\n<Count>\xC3\xA4\xC3\xA4</Cont></PUBLIST>", "lopputagi ei vastaa alkutagia (rivi 2, sarake 12)"},
        {"entity definitions", bomb, "DOCTYPE"},
        {"UTF-16", std::string("\xFF\xFE<\0P", 5), "UTF-16"},
        {"no element at all", "<?xml version=\"1.0\"?>", "ei ole yhtään elementtiä"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CXmlReadResult r = readPubList(c.xml);
        EXPECT_FALSE(r.file);
        EXPECT_EQ(r.error, txt::kXmlMissingData);
        EXPECT_NE(r.detail.find(c.detail), std::string::npos) << r.detail;
        // The message shown starts with kXmlMissingData, names the file path, and contains none of
        // the parser's English words.
        const std::string shown = refusedMessage(r, "/tmp/a.xml");
        EXPECT_EQ(shown.rfind(std::string(txt::kXmlMissingData), 0), 0u);
        EXPECT_NE(shown.find("/tmp/a.xml"), std::string::npos);
        for (const char* english : {"Error", "parsing", "Start-end", "mismatch", "Unexpected", "document"})
            EXPECT_EQ(shown.find(english), std::string::npos) << shown;
    }
    // A file that is XML but lacks the data: the message alone.
    const CXmlReadResult missing = readPubList(publist("Others", pub("A", "B")));
    // A well-formed file that lacks data gets the bare message, with no path or detail.
    EXPECT_EQ(refusedMessage(missing, "/tmp/a.xml"), txt::kXmlMissingData);
}

struct XmlImportRules : XmlImport {};

TEST_F(XmlImportRules, TextsDatesGenderPrivilegeAndLimits)
{
    // An empty data set means the first new person gets id 100.
    open({});
    const std::string rest =
        "<addr>Pitk\xE4katu 123456789012345678901234567890123456789012345678901234567890</addr>"
        "<phone>040 123 456 789 0</phone><phone2>050</phone2><phone3>09 &amp; 1</phone3>"
        "<longname>Anneli Aho-Pitk\xE4nen</longname><email>anna@example.org</email>"
        "<gender>Female</gender><birdate>1980-01-31</birdate><bapdate>2001-09-15</bapdate><dpa>2020-02-29</dpa>"
        "<group>2</group><svt>MinSvt</svt>" + month("Jan", 2023);
    // The 23-character first name is cut to 15 characters, the address to 60 and the phone to 14.
    const CXmlImportResult r = import(publist("Active", pub("Annamaria-Liisa-Kaarina", "Aho", rest)));
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.ids, std::vector<uint16_t>{100});
    const CRecord& p = person(100);
    EXPECT_EQ(p.text(field::fname), "Annamaria-Liisa");            // 15 characters
    EXPECT_EQ(p.text(field::addr).size(), 60u);
    EXPECT_EQ(p.text(field::addr).substr(0, 10), "Pitk\xE4katu ");
    EXPECT_EQ(p.text(field::phone), "040 123 456 78");                // 14
    EXPECT_EQ(p.text(field::phone3), "09 & 1");
    // Dates given as YYYY-MM-DD are stored as MMDDYYYY text.
    EXPECT_EQ(p.text(field::birdate), "01311980");
    EXPECT_EQ(p.text(field::bapdate), "09152001");
    EXPECT_EQ(p.text(field::dpa), "02292020");
    // A dpa date also sets dpaset to 1.
    EXPECT_EQ(p.u8(field::dpaset), 1);
    // The mask 0x63 reads the gender and privilege bits; Female plus MinSvt gives 0x41.
    EXPECT_EQ(p.u8(field::flags) & 0x63, 0x40 | 1);                   // female, ministerial servant
    // The group 2 in the file is dropped because the person is new.
    EXPECT_EQ(p.u8(field::group), 0);                                 // a new person gets no group
    EXPECT_EQ(p.list(), kListActive);
    // longname and email go to the extension entry, not to the record.
    const CExtension x = doc->extensionOf(indexOf(100));
    EXPECT_EQ(x.longname, "Anneli Aho-Pitk\xE4nen");
    EXPECT_EQ(x.email, "anna@example.org");
    EXPECT_TRUE(doc->modified());
}

// Line breaks and tabs turn into blanks, and a CR LF pair followed by a blank ends up as one
// blank. Other control characters, such as 7 and 127, are removed, and blanks at the ends are
// trimmed.
TEST_F(XmlImportRules, ControlCharactersBecomeBlanksOrGo)
{
    // The editor never stores a control character: a line break in an address would split the
    // lines of contact.tsv and of every list.
    open({});
    const std::string rest = "<addr>Rivi&#13;&#10;katu 5&#10;</addr><phone>040&#9;1&#7;23</phone>"
                             "<email>&#10;a@example.org</email>" +
                             month("Jan", 2025, "1", "Sairas&#13;&#10; viikon");
    const CXmlImportResult r = import(publist("Active", pub("An&#13;&#10;na", "Aho&#127;", rest)));
    ASSERT_TRUE(r.ok) << r.message;
    const CRecord& p = person(100);
    EXPECT_EQ(p.text(field::fname), "An na");
    EXPECT_EQ(p.text(field::lname), "Aho");
    EXPECT_EQ(p.text(field::addr), "Rivi katu 5");
    EXPECT_EQ(p.text(field::phone), "040 123");
    EXPECT_EQ(doc->extensionOf(indexOf(100)).email, "a@example.org");
    // January 2025 is month 0 of slot 1 under the default clock; the remark word indexes the
    // document's remark table.
    const int remark = p.word(field::Remark, 0, 1);
    ASSERT_GT(remark, 0);
    EXPECT_EQ(doc->remarks().at(remark).text(), "Sairas viikon");
}

TEST_F(XmlImportRules, MonthsValuesFractionsRemarksAndPioneerKinds)
{
    // Report month December 2023 (R = 11, year 23): 2022 in slot 0, 2023 in slot 1.
    open({}, kXmlOldToday);
    const std::string months =
        month("Mar", 2022, "12\xBD", "Hyv\xE4", "Reg", "<PioCredit>4</PioCredit>", "5", "2") +
        month("Apr", 2022, "0", "Alle 1 t. Sairas", "") +
        month("May", 2022, "7,25", "", "Aux") +
        month("Jun", 2022, "7:75", "x", "Spec") +
        month("Oct", 2023, "15.5", "", "Aux") +
        month("Nov", 2023, "1", "", "", "", "0", "1") +
        month("Dec", 2023, "0", "", "", "", "0", "3") +
        month("Jan", 2021, "9") +   // two years back in a month the slot holds newer data for
        month("Jan", 2024, "9") +   // after the report year
        month("Dec", 2021, "9");    // more than two years back
    const CXmlImportResult r = import(publist("Active", pub("Anna", "Aho", months)));
    ASSERT_TRUE(r.ok) << r.message;
    const CRecord& p = person(100);
    // Mar 2022: values, ½, regular with credit, remark.
    EXPECT_EQ(p.word(field::Plcmts, 2, 0), 5);
    // March 2022 is month index 2 of slot 0; the half becomes fraction 2 in the top nibble and the
    // two studies fill the low bits, giving 0x2002.
    EXPECT_EQ(p.word(field::Hours, 2, 0), 12);
    EXPECT_EQ(p.word(field::BiSt, 2, 0), 0x2002);
    EXPECT_EQ(p.byte(field::Pio, 2, 0) & 3, 2);
    EXPECT_EQ(p.word(field::PioCredit, 2, 0), 4);
    // Each imported month also stores its two-digit year in slotyear.
    EXPECT_EQ(p.byte(field::slotyear, 2, 0), 22);
    ASSERT_NE(p.word(field::Remark, 2, 0), 0);
    EXPECT_EQ(doc->remarks().at(p.word(field::Remark, 2, 0)).text(), "Hyv\xE4");
    // Apr 2022: "Alle 1 t." is the shared-in-ministry mark of a month without hours.
    EXPECT_EQ(p.word(field::BiSt, 3, 0), kSharedBit);
    EXPECT_EQ(doc->remarks().at(p.word(field::Remark, 3, 0)).text(), "Sairas");
    // Fractions after a separator, pioneer kinds.
    EXPECT_EQ(p.word(field::BiSt, 4, 0), 0x1000);
    EXPECT_EQ(p.byte(field::Pio, 4, 0) & 3, 1);
    EXPECT_EQ(p.word(field::BiSt, 5, 0), 0x3000);
    EXPECT_EQ(p.byte(field::Pio, 5, 0) & 3, 3);
    EXPECT_EQ(p.word(field::Remark, 5, 0), 0);                         // a one-character remark is none
    EXPECT_EQ(p.word(field::Hours, 9, 1), 15);                         // a pioneer reports hours
    // "15.5" for October 2023 is stored as 15 hours with two quarters (0x2000).
    EXPECT_EQ(p.word(field::BiSt, 9, 1), 0x2000);
    // Under the current form "Hours" of a publisher is the shared-in-ministry mark.
    EXPECT_EQ(p.word(field::Hours, 10, 1), 0);
    // Hours "1" for a November 2023 publisher gives 0 hours with kSharedBit plus the one study.
    // December 2023, with Hours "0" and 3 studies, gets no mark, only 3.
    EXPECT_EQ(p.word(field::BiSt, 10, 1), kSharedBit | 1);
    EXPECT_EQ(p.word(field::BiSt, 11, 1), 3);
    // Months outside the window are not taken.
    EXPECT_EQ(p.word(field::Hours, 0, 1), 0);
    EXPECT_EQ(p.word(field::Hours, 0, 0), 0);
    EXPECT_EQ(p.word(field::Hours, 11, 1), 0);
}

// Accepted hours are a whole number with optional blanks, a fraction sign, or a separator (. , or
// :) followed by 25, 5, 50, 75 or 0; the fraction goes to the top nibble of BiSt in quarters.
// Refused are other decimals, trailing letters, negatives, non-numbers and 70000, which is larger
// than a 16-bit word holds.
TEST_F(XmlImportRules, HoursTexts)
{
    const struct {
        const char* text;
        bool ok;
        uint16_t hours;
        int fraction;
    } cases[] = {
        {"12", true, 12, 0}, {" 12 ", true, 12, 0}, {"12\xBC", true, 12, 1}, {"12\xBE", true, 12, 3},
        {"12.25", true, 12, 1}, {"12,5", true, 12, 2}, {"12.50", true, 12, 2}, {"12:75", true, 12, 3},
        {"12.0", true, 12, 0}, {"\xBD", true, 0, 2}, {"", true, 0, 0},
        {"12.3", false, 0, 0}, {"12h", false, 0, 0}, {"-1", false, 0, 0}, {"x", false, 0, 0}, {"70000", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case opens a fresh data set, so a refused case starts clean.
        open({}, kXmlOldToday);
        const CXmlImportResult r = import(publist("Active", pub("Anna", "Aho", month("Mar", 2022, c.text, "", "Reg"))));
        EXPECT_EQ(r.ok, c.ok) << r.message;
        if (!c.ok) {
            // A refusal imports nothing, so only the header record at index 0 remains, and the
            // message names the month, year and field.
            EXPECT_EQ(doc->count(), 1);
            EXPECT_NE(r.message.find("Mar 2022 Hours"), std::string::npos);
            continue;
        }
        EXPECT_EQ(person(100).word(field::Hours, 2, 0), c.hours);
        EXPECT_EQ(person(100).word(field::BiSt, 2, 0) >> 12, c.fraction);
    }
}

TEST_F(XmlImportRules, InactivePersonByVersionAndWindow)
{
    // Report month November 2025. Inactive since March 2025: Jan-Mar 2025 and Oct-Dec 2024 are
    // the window, whose values are not taken (their remarks are).
    open({});
    const std::string months = month("Feb", 2025, "5", "Muutti") + month("Apr", 2025, "6") + month("Nov", 2024, "7") +
                               month("Sep", 2024, "8");
    // inamonth 3 is stored in the high nibble of status as 0x30, and inayear as its last two
    // digits.
    ASSERT_TRUE(import(publist("Inactive", pub("Iida", "Ilo", "<inamonth>3</inamonth><inayear>2025</inayear>" + months))).ok);
    const CRecord& i = person(100);
    EXPECT_EQ(i.list(), kListInactive);
    EXPECT_EQ(i.u8(field::status), 0x30);
    EXPECT_EQ(i.u8(field::statusyear), 25);
    // (Under the current form "Hours" of a publisher is the shared-in-ministry mark.)
    EXPECT_EQ(i.word(field::BiSt, 1, 1), 0);
    EXPECT_NE(i.word(field::Remark, 1, 1), 0);
    // April 2025 is outside the window, so a publisher's hours 6 become the shared mark. November
    // 2024 (index 10, slot 0) is inside and gets nothing; September 2024 (index 8, slot 0) is
    // outside.
    EXPECT_EQ(i.word(field::BiSt, 3, 1), kSharedBit);
    EXPECT_EQ(i.word(field::BiSt, 10, 0), 0);
    EXPECT_EQ(i.word(field::BiSt, 8, 0), kSharedBit);

    // Without "Ver" the year comes from "year" and no month is taken.
    open({});
    // An Agent without Ver selects the older layout: the year comes from "year", the month is not
    // stored, and no months are taken.
    ASSERT_TRUE(import(publist("Inactive", pub("Olli", "Ojala", "<inamonth>3</inamonth><year>24</year>" + months), 1,
                               "<Agent>Kelvo</Agent>")).ok);
    const CRecord& o = person(100);
    EXPECT_EQ(o.u8(field::statusyear), 24);
    EXPECT_EQ(o.u8(field::status), 0);
    EXPECT_EQ(o.word(field::BiSt, 3, 1), 0);

    // An inactive year after the report year: stored nothing, no months.
    open({});
    // 2026 is after report year 25, so statusyear stays 0 and no month is taken.
    ASSERT_TRUE(import(publist("Inactive", pub("Olli", "Ojala", "<inamonth>3</inamonth><inayear>2026</inayear>" + months))).ok);
    EXPECT_EQ(person(100).u8(field::statusyear), 0);
    EXPECT_EQ(person(100).word(field::BiSt, 3, 1), 0);
}

TEST_F(XmlImportRules, SpecialNeedsAreLinkedOrAdded)
{
    // spneed.dat holds 96-byte entries, with the id in the first word and the text from offset 2.
    CBytes need(96);
    need.u16(0, 10).str(2, "Py\xF6r\xE4tuoli");
    dir.write("spneed.dat", need.v);
    CDiskRecord a = xmlPerson("Anna", "Aho", 150);
    a.r.u16(190, 10);
    open({a});
    ASSERT_TRUE(import(publist("Non-Publishers", pub("Bo", "Berg", "<specneed>Py\xF6r\xE4tuoli</specneed>") +
                                                     pub("Cia", "Cok", "<specneed>Kuulolaite</specneed>"), 2)).ok);
    // A matching text links to the existing id 10; a new text gets id 11 and a new entry, which
    // saveAll writes as the second 96-byte entry.
    EXPECT_EQ(person(100).u16(field::specneed), 10);
    EXPECT_EQ(person(101).u16(field::specneed), 11);
    // The Non-Publishers list maps to kListBibleStudent.
    EXPECT_EQ(person(101).list(), kListBibleStudent);
    ASSERT_TRUE(doc->saveAll());
    const auto file = dir.read("spneed.dat");
    ASSERT_EQ(file.size(), 192u);
    EXPECT_EQ(file[96], 11);
    EXPECT_EQ(std::string(file.begin() + 98, file.begin() + 108), "Kuulolaite");
}

// Any bad value refuses the whole import: the good first person is not added either, a single
// message names the value and the person, and the data set stays unmodified.
TEST_F(XmlImportRules, BadValuesImportNothing)
{
    const struct {
        const char* what;
        std::string rest;
        const char* inMessage;
    } cases[] = {
        {"date", "<birdate>2001-9-15</birdate>", "2001-9-15"},
        {"impossible month", "<bapdate>2001-13-01</bapdate>", "2001-13-01"},
        {"group", "<group>two</group>", "two"},
        {"placements", "", "Jan 2025 Plcmts"},
        {"character outside CP1252", "<addr>&#321;&#xF3;d&#378;</addr>", "\xC5\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open({xmlPerson("Anna", "Aho", 150)});
        // The good first person is not imported either.
        const std::string bad = c.rest.empty() ? month("Jan", 2025, "1", "", "", "", "x") : month("Jan", 2025);
        const CXmlImportResult r =
            import(publist("Active", pub("Bo", "Berg", month("Jan", 2025)) + pub("Cia", "Cok", c.rest + bad), 2));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.inMessage), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("Cia Cok"), std::string::npos);
        ASSERT_EQ(prompter.messages.size(), 1u);
        // The count of 2 is the header record plus the existing person.
        EXPECT_EQ(doc->count(), 2);
        EXPECT_FALSE(doc->modified());
    }
}

TEST_F(XmlImportRules, UpdateOrCreateForAPersonOfTheSameName)
{
    CDiskRecord a = xmlPerson("Anna", "Aho", 150);
    a.addr("Vanha tie 1");
    a.r.u8(181, 1);
    open({a, xmlPerson("Bo", "Berg", 151, kListInactive)});
    // Three groups make the file's group 2 a valid value.
    doc->groups().setCount(3);
    const std::string xml =
        publist("Active", pub("Anna", "Aho", "<addr>Uusi tie 2</addr><group>2</group>" + month("Jan", 2025, "1")) +
                              pub("Bo", "Berg", month("Jan", 2025, "1")), 2);
    {
        CXmlReadResult read = readPubList(xml);
        ASSERT_TRUE(read.file);
        CXmlImportModel m(*doc, std::move(*read.file));
        // Only a namesake on the same list is linked.
        EXPECT_EQ(m.chooser().persons(), (std::vector<std::string>{"Anna Aho *", "Bo Berg"}));
        EXPECT_EQ(m.linkedIndex(0), indexOf(150));
        EXPECT_EQ(m.linkedIndex(1), 0);
        // update() starts out true.
        EXPECT_TRUE(m.update());
        m.chooser().choose({0});
        // Updating writes into record 150 (the file's address, group 2, and January 2025 hours "1"
        // as the shared mark in slot 1) without adding a record.
        const CXmlImportResult r = m.run();
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.ids, std::vector<uint16_t>{150});
    }
    EXPECT_EQ(doc->count(), 3);
    EXPECT_EQ(person(150).text(field::addr), "Uusi tie 2");
    EXPECT_EQ(person(150).u8(field::group), 2);
    EXPECT_EQ(person(150).word(field::BiSt, 0, 1), kSharedBit);

    // "Luo uusi tietue": the new record meets the duplicate check; No keeps the earlier person.
    prompter.answers = {CPrompter::Answer::No};
    // With update off, each chosen person becomes a new record and meets the duplicate-name
    // question. Answering No skips the namesake, so only the other person is created, with id 100.
    CXmlImportResult r = import(xml, false);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_NE(prompter.questions[0].find("Anna Aho on tuplanimi."), std::string::npos);
    // Bo Berg is active in the file and inactive here: a namesake on another list does not count.
    EXPECT_EQ(r.ids, std::vector<uint16_t>{100});
    EXPECT_EQ(person(100).text(field::fname), "Bo");
    EXPECT_EQ(doc->count(), 4);

    // Yes: the earlier record takes the new data and keeps its id.
    prompter.questions.clear();
    // On Yes, record 150 takes the data and keeps its id, and no record is added; since the data
    // is that of a new record, the group becomes 0.
    prompter.answers = {CPrompter::Answer::Yes};
    CXmlReadResult read = readPubList(xml);
    CXmlImportModel m(*doc, std::move(*read.file));
    m.setUpdate(false);
    m.chooser().choose({0});
    r = m.run();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.ids, std::vector<uint16_t>{150});
    EXPECT_EQ(doc->count(), 4);
    EXPECT_EQ(person(150).u8(field::group), 0); // a new record carries no group
}

TEST_F(XmlImportRules, RoundTripIntoAnEmptyDataSet)
{
    CDiskRecord a = xmlPerson("Anna", "\xC4ij\xE4l\xE4", 450);
    // Flags, birth date and months of several kinds are set: fractions with studies, a pioneer
    // with credit, shared marks without hours, and a pioneer after the change.
    a.addr("Koulukatu 5 B 12").phone("040-1").r.u8(239, 0x40 | 3).str(161, shiftedForDisk("05061975"));
    a.word(384, 2, 0, 12).word(528, 2, 0, 0x2003).word(240, 2, 0, 4).byte(202, 2, 0, 2).word(672, 2, 0, 6);
    a.word(528, 3, 0, 0x0800);
    a.word(528, 10, 1, 0x0802);
    a.word(384, 9, 1, 30).word(528, 9, 1, 0x3001).byte(202, 9, 1, 2);
    CDiskRecord b = xmlPerson("Bo", "Berg", 451);
    CBytes remarks(48);
    // The remarks are for month 4 slot 0 of id 450 and month 11 slot 1 of id 451; the id 999 entry
    // belongs to no one.
    remarks.append(remarkEntry("Matkoilla", 4, 0, 450)).append(remarkEntry("Sairas", 11, 1, 451)).append(remarkEntry("z", 1, 0, 999));
    dir.write("remark9.dat", remarks.v);
    // The older clock makes both export and import work with R=11 and y=23.
    open({a, b}, kXmlOldToday);
    const CXmlExportResult ex = exportXml(*doc, XmlList::Active, doc->listIndexes(kListActive));
    ASSERT_TRUE(ex.ok);
    const auto bytes = dir.read("Exports/Active.xml");
    // The file lists the persons in name order (Berg before Äijälä), so they get 100 and 101.
    const std::vector<CRecord> before = {person(451), person(450)};
    // This remark is exported after the "Alle 1 t." prefix because of the shared mark, and it must
    // come back without the prefix.
    const std::string remarkA = doc->remarks().at(person(450).word(field::Remark, 3, 0)).text();

    // A second empty folder gives a fresh data set, so ids start again from 100.
    CTempFolder other;
    CKelvoDoc fresh(prompter, clock);
    ASSERT_TRUE(fresh.open(other.path()));
    CXmlReadResult read = readPubList(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(read.file) << read.error;
    CXmlImportModel m(fresh, std::move(*read.file));
    m.chooser().chooseAll();
    m.setUpdate(false);
    const CXmlImportResult r = m.run();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.ids, (std::vector<uint16_t>{100, 101}));
    for (int k = 0; k < 2; ++k) {
        const CRecord& was = before[static_cast<size_t>(k)];
        const CRecord& now = fresh.record(fresh.indexOfId(static_cast<uint16_t>(100 + k)));
        for (const CTextField* f : {&field::fname, &field::lname, &field::addr, &field::phone, &field::birdate})
            EXPECT_EQ(now.text(*f), was.text(*f)) << f->name;
        EXPECT_EQ(now.u8(field::flags), was.u8(field::flags));
        for (int p = 0; p < 2; ++p)
            for (int m2 = 0; m2 < 12; ++m2) {
                SCOPED_TRACE(std::to_string(k) + " " + std::to_string(m2) + " " + std::to_string(p));
                for (int v = 0; v < 5; ++v)
                    if (CMonth::of(xmlSlotYear(m2, p, 11, 23) - 2000, m2).count <= kReportingChange || v == 4) {
                        EXPECT_EQ(now.value(v, m2, p), was.value(v, m2, p));
                    }
                // BiSt, the pioneer kind and the credit must survive for every month.
                EXPECT_EQ(now.word(field::BiSt, m2, p), was.word(field::BiSt, m2, p));
                EXPECT_EQ(now.byte(field::Pio, m2, p) & 3, was.byte(field::Pio, m2, p) & 3);
                EXPECT_EQ(now.word(field::PioCredit, m2, p), was.word(field::PioCredit, m2, p));
            }
    }
    const CRecord& a2 = fresh.record(fresh.indexOfId(101));
    EXPECT_EQ(fresh.remarks().at(a2.word(field::Remark, 3, 0)).text(), remarkA);
    const CRecord& b2 = fresh.record(fresh.indexOfId(100));
    // Id 100 is the second person, whose remark for month number 11 in slot 1 is at month index
    // 10.
    EXPECT_EQ(fresh.remarks().at(b2.word(field::Remark, 10, 1)).text(), "Sairas");
}

// 299 persons plus the header fill the set, so the new person is refused, the message gives 299,
// and no record is added.
TEST_F(XmlImportRules, NoRoomForTheNewPersonsImportsNothing)
{
    std::vector<CDiskRecord> many;
    for (int i = 0; i < 299; ++i)
        many.push_back(xmlPerson("P" + std::to_string(i), "Inactive", static_cast<uint16_t>(200 + i), kListInactive));
    open(many);
    const CXmlImportResult r = import(publist("Inactive", pub("Uusi", "Henkil\xF6")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("299"), std::string::npos);
    EXPECT_EQ(doc->count(), 300);
}

TEST_F(XmlImportRules, BackupQuestionBeforeImport)
{
    open({});
    int backups = 0;
    // Counts backup calls; returning true reports success.
    auto backup = [&] { ++backups; return true; };
    // No backup today: asked; No goes on without one.
    prompter.answers = {CPrompter::Answer::No};
    // No backup has been made today, so the question is asked; No returns true without backing up.
    EXPECT_TRUE(offerBackupBeforeImport(*doc, backup));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], txt::kXmlBackupQuestion);
    EXPECT_EQ(backups, 0);
    // Yes saves and backs up.
    prompter.answers = {CPrompter::Answer::Yes};
    EXPECT_TRUE(offerBackupBeforeImport(*doc, backup));
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(dir.exists("tdat9.bin"));
    // A failed backup stops the import.
    prompter.answers = {CPrompter::Answer::Yes};
    // A backup that returns false makes the function return false, which stops the import.
    EXPECT_FALSE(offerBackupBeforeImport(*doc, [] { return false; }));
    // A backup made today: no question.
    prompter.questions.clear();
    // A last-backup day under "Kopioi"/"Last" equal to the fixture clock's day means no question
    // is asked.
    doc->profile().setString("Kopioi", "Last", "2025-12-12");
    EXPECT_TRUE(offerBackupBeforeImport(*doc, backup));
    EXPECT_TRUE(prompter.questions.empty());
}

} // namespace
} // namespace kelvo::test
