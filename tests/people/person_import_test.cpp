// Persons from a table: encodings and separators, the header, dates, the problems of a row, a
// re-import that doubles nobody, the capacity, and the stored result after reopening.
#include "people/person_import.hpp"

#include "base/codec.hpp"
#include "people/people_fixture.hpp"
#include "store/kelvo_doc.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::diskPerson;

namespace {

// Each int becomes one char, so values above 0x7F give the raw byte; the tests use this for BOMs
// and for malformed byte runs that a string literal would not state plainly.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

// UTF-16 of an ASCII-and-Latin-1 text given as code points below 0x100.
std::string utf16(std::string_view latin1, bool le)
{
    std::string s;
    // Each input byte becomes two bytes with a zero high half, for example 'E' (0x45) gives 45 00
    // little-endian and 00 45 big-endian. This holds only because every character is below 0x100.
    for (char c : latin1) {
        const auto u = static_cast<uint8_t>(c);
        s += le ? std::string{static_cast<char>(u), '\0'} : std::string{'\0', static_cast<char>(u)};
    }
    return s;
}

// One raw input, with the encoding and separator that readPersonTable is expected to detect from
// it.
struct EncodingCase {
    const char* what;
    std::string bytes;
    TableEncoding encoding;
    char separator;
};

} // namespace

TEST(PersonTable, EncodingsAndSeparators)
{
    // "Etunimi;Sukunimi\nJörö;Mäki\n" and friends, byte by byte: ö = F6 / C3 B6, ä = E4 / C3 A4.
    const std::string latin1Semicolon = "Etunimi;Sukunimi\nJ\xF6r\xF6;M\xE4ki\n";
    // The little-endian case without a BOM and the Windows-1252 case carry no marker, so detection
    // must rest on the bytes alone. The 1252 text is not valid UTF-8 because F6 and E4 stand
    // alone.
    const EncodingCase cases[] = {
        {"UTF-8 with BOM, comma with quotes",
         bytes({0xEF, 0xBB, 0xBF}) + "Etunimi,Sukunimi,Osoite\n\"J\xC3\xB6r\xC3\xB6\",M\xC3\xA4ki,\"Kuja 1, Turku\"\n",
         TableEncoding::Utf8Bom, ','},
        {"UTF-8 without BOM, tab from the clipboard", "Etunimi\tSukunimi\r\nJ\xC3\xB6r\xC3\xB6\tM\xC3\xA4ki\r\n",
         TableEncoding::Utf8, '\t'},
        {"UTF-16LE with BOM", bytes({0xFF, 0xFE}) + utf16("Etunimi\tSukunimi\nJ\xF6r\xF6\tM\xE4ki\n", true),
         TableEncoding::Utf16Le, '\t'},
        {"UTF-16BE with BOM", bytes({0xFE, 0xFF}) + utf16(latin1Semicolon, false), TableEncoding::Utf16Be, ';'},
        {"UTF-16LE without BOM", utf16(latin1Semicolon, true), TableEncoding::Utf16Le, ';'},
        {"Windows-1252, semicolon", latin1Semicolon, TableEncoding::Windows1252, ';'},
    };
    // Each table has two rows because the header line is kept as rows[0] while header is true. So
    // the data line is rows[1].
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CPersonTable t = readPersonTable(c.bytes);
        ASSERT_TRUE(t.ok) << t.error;
        EXPECT_EQ(t.encoding, c.encoding);
        EXPECT_EQ(t.separator, c.separator);
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_TRUE(t.header);
        EXPECT_EQ(t.fields[0], PersonField::FirstName);
        EXPECT_EQ(t.fields[1], PersonField::LastName);
        // Whatever the input encoding, cells come back as UTF-8, so every case compares against
        // the same C3 B6 and C3 A4 bytes.
        EXPECT_EQ(t.rows[1][0], "J\xC3\xB6r\xC3\xB6");
        EXPECT_EQ(t.rows[1][1], "M\xC3\xA4ki");
        // Only the comma case has a third column. Its quoted cell checks that a separator inside
        // quotes does not split the cell.
        if (c.separator == ',') {
            EXPECT_EQ(t.rows[1][2], "Kuja 1, Turku");
        }
    }
}

TEST(PersonTable, RefusedTexts)
{
    // An odd UTF-16 byte count, an unpaired surrogate, and a byte Windows-1252 does not define in
    // a text that is no UTF-8 either.
    EXPECT_FALSE(readPersonTable(bytes({0xFF, 0xFE, 'A', 0, 'B'})).ok);
    // The unit 00 DC read little-endian is 0xDC00, a low surrogate with no high surrogate before
    // it.
    EXPECT_FALSE(readPersonTable(bytes({0xFF, 0xFE, 'A', 0, 0x00, 0xDC})).ok);
    const CPersonTable t = readPersonTable("Nimi\nM\x81ki\n");
    EXPECT_FALSE(t.ok);
    // Only a fragment of the message is matched, so the wording around it may change.
    EXPECT_NE(t.error.find("merkist"), std::string::npos);
    EXPECT_FALSE(readPersonTable("").ok);
    // A forced encoding the text is not in.
    EXPECT_FALSE(readPersonTable("M\xE4ki\n", TableEncoding::Utf8).ok);
}

TEST(PersonTable, QuotesLinesAndHeaders)
{
    const CTableRows r = splitTable("a,\"b \"\"x\"\"\",\"c\nd\"\r\n\n,,\n e ,f,,\n", ',', 100);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0], (std::vector<std::string>{"a", "b \"x\"", "c\nd"}));
    EXPECT_EQ(r.rows[1], (std::vector<std::string>{" e ", "f"}));
    EXPECT_EQ(r.lines[1], 5);

    // Outer blanks and upper-case Ä and Ö still map to Email, so matching ignores case beyond
    // ASCII.
    EXPECT_EQ(fieldOfHeader(" S\xC3\x84HK\xC3\x96POSTI "), PersonField::Email);
    EXPECT_EQ(fieldOfHeader("E-mail"), PersonField::Email);
    EXPECT_EQ(fieldOfHeader("Mobile phone"), PersonField::Mobile);
    EXPECT_EQ(fieldOfHeader("Koko nimi"), PersonField::FullName);
    // A header that is not recognised gives nullopt rather than Skip. Skip is what readPersonTable
    // assigns to columns.
    EXPECT_EQ(fieldOfHeader("Postinumero"), std::nullopt);
    // No header: every column waits for the user's choice.
    const CPersonTable t = readPersonTable("Aho\tLiisa\nLaine\tPekka\n");
    // No cell in the first line is a known header word, so the first line counts as data.
    EXPECT_FALSE(t.header);
    EXPECT_EQ(t.fields, (std::vector<PersonField>{PersonField::Skip, PersonField::Skip}));

    // The last word is the last name and the words before it form the first name. Runs of spaces
    // and trailing spaces go, and a single word leaves the first name empty.
    EXPECT_EQ(splitFullName("Anna Maria  Virtanen "), (std::pair<std::string, std::string>{"Anna Maria", "Virtanen"}));
    EXPECT_EQ(splitFullName("Virtanen"), (std::pair<std::string, std::string>{"", "Virtanen"}));
}

TEST(PersonTable, Dates)
{
    using K = CTableDate::Kind;
    // Kinds tell an empty cell (Empty) from an invalid date written as numbers (NoSuchDate) and
    // from text that matches no date form (NotADate).
    const struct {
        const char* text;
        K kind;
        CDate date;
    } cases[] = {
        {"7.3.1985", K::Ok, {1985, 3, 7}},    {"07.03.1985", K::Ok, {1985, 3, 7}}, {"1985-03-07", K::Ok, {1985, 3, 7}},
        {"7/3/1985", K::Ok, {1985, 3, 7}},    {"29.2.2024", K::Ok, {2024, 2, 29}}, {"29.2.2023", K::NoSuchDate, {}},
        {"31.4.2000", K::NoSuchDate, {}},     {"1.13.2000", K::NoSuchDate, {}},   {"0.1.2000", K::NoSuchDate, {}},
        {"7.3.85", K::NotADate, {}},          {"1985-3", K::NotADate, {}},        {"maaliskuu", K::NotADate, {}},
        {"", K::Empty, {}},                   {"7.3.1985.", K::NotADate, {}},
    };
    // 7/3/1985 reads day first like the dotted form. The leap year is checked: 29.2 is accepted in
    // 2024 but not in 2023. A two-digit year or a trailing dot makes the text NotADate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CTableDate d = parseTableDate(c.text);
        EXPECT_EQ(d.kind, c.kind);
        // Only Ok results are checked for a date, since the value of the other kinds is left
        // unspecified here.
        if (c.kind == K::Ok) {
            EXPECT_EQ(d.date, c.date);
        }
    }
}

namespace {

// The fixture adds a register to import into and a helper that builds the import model from raw
// table text.
struct ImportTest : test::PeopleFixture {
    // Two active publishers and a Bible student; two groups.
    void openRegister()
    {
        open({diskPerson("Liisa", "Aho", 101), diskPerson("Pekka", "Laine", 102),
              diskPerson("Olli", "Opiskelija", 2001, kListBibleStudent)});
        // With two groups, group 3 in a table is out of range.
        doc->groups().setCount(2);
    }
    CPersonImportModel model(const std::string& text)
    {
        CPersonTable t = readPersonTable(text);
        // A failed read is reported, but the model is still built so the test continues.
        EXPECT_TRUE(t.ok) << t.error;
        return CPersonImportModel(*doc, std::move(t));
    }
    // The search starts at index 1, so record 0 is never a match. The returned pointer points into
    // doc.
    const CRecord* find(const std::string& first, const std::string& last) const
    {
        for (int i = 1; i < doc->count(); ++i)
            if (doc->record(i).text(field::fname) == first && doc->record(i).text(field::lname) == last)
                return &doc->record(i);
        return nullptr;
    }
};

} // namespace

TEST_F(ImportTest, ProblemsOfEachRowBeforeAnythingIsStored)
{
    openRegister();
    const std::string text =
        "Etunimi;Sukunimi;Osoite;Matkapuhelin;Syntymäaika;Ryhmä;Sukupuoli;Tienraivaaja\n"
        "Matti;Meikäläinen;Kuja 1;040 123;1.2.1980;1;M;ei\n"          // fine
        "Maija;Virta;;;31.2.1980;;;\n"                                // no such date
        "Kalle;Koski;;;;3;;\n"                                        // group beyond the groups
        "Ville;Lehtonen;;0401234567890123;;;;\n"                      // phone over 14
        "Anna;Joki;;;;;Tyttö;\n"                                      // gender not known
        "Eero;Ääni€ ☺;;;;;;\n"                                         // a character CP1252 lacks
        ";;;;;;;\n"                                                   // no text: no row at all
        "Emma;;;;;;;\n"                                               // no last name
        "matti;MEIKÄLÄINEN;;;;;;\n"                                   // the same as row 2
        "LIISA;aho;;;;;;\n"                                           // already in the register
        "Bartholomeus;Wolfeschlegelst;;;;;;\n"                        // last name over 14
        "Christopheros;Heikkilä-Salo;;;;2;N;Kyllä\n";                 // 13 + 13 > 23: first shortened
    CPersonImportModel m = model(text);
    const auto& rows = m.rows();
    // Twelve data lines minus the all-empty one give 11 rows, indexed 0-10 in file order.
    ASSERT_EQ(rows.size(), 11u); // the row without any text is no row
    auto problems = [&](size_t i) { return rows[i].problems.size(); };
    EXPECT_EQ(problems(0), 0u);
    EXPECT_EQ(problems(1), 1u);
    EXPECT_NE(rows[1].problems[0].find("ei ole olemassa"), std::string::npos);
    EXPECT_NE(rows[2].problems[0].find("\"3\""), std::string::npos);
    EXPECT_NE(rows[3].problems[0].find("Matkapuhelin"), std::string::npos);
    EXPECT_EQ(problems(4), 1u);
    EXPECT_EQ(problems(5), 1u);
    EXPECT_EQ(rows[6].line, 9);
    EXPECT_EQ(problems(6), 1u);
    ASSERT_EQ(problems(7), 1u);
    EXPECT_NE(rows[7].problems[0].find("rivillä 2"), std::string::npos);
    EXPECT_EQ(problems(8), 0u);
    // A match with the register is no problem. The row is linked to the existing id instead.
    EXPECT_EQ(rows[8].existingId, 101);
    EXPECT_EQ(problems(9), 1u);
    EXPECT_EQ(problems(10), 0u);
    // 13 + 13 = 26 is over 23, so the first name shrinks to an initial. This is a note, not a
    // problem.
    EXPECT_EQ(rows[10].first, "C.");
    EXPECT_EQ(rows[10].notes.size(), 1u);
    // Rows 1-7 and 9 have problems, which makes 8. Rows 0 and 10 are new, which makes 2 to add.
    // Row 8 already exists and is skipped by default, which makes 1.
    EXPECT_EQ(m.withProblems(), 8);
    EXPECT_EQ(m.toAdd(), 2);
    EXPECT_EQ(m.toSkip(), 1);

    // Nothing was stored while checking.
    EXPECT_EQ(doc->count(), 4);
    EXPECT_FALSE(doc->modified());
}

TEST_F(ImportTest, StoredThroughTheEditorRulesInOneSaveAndNeverDoubled)
{
    openRegister();
    const std::string text = "Koko nimi\tOsoite\tKotipuhelin\tSähköposti\tKastepäivä\tRyhmä\tSukupuoli\tTienraivaaja\n"
                             "anna maria virtanen\tKoulukatu 5\t02-123\tanna@example.fi\t1999-06-05\t2\tNainen\tTienraivaaja\n"
                             "Pekka Laine\tUusi tie 9\t\t\t\t1\t\t\n";
    {
        CPersonImportModel m = model(text);
        m.setNewPublisherStatus(true);
        // With Update, the row matching the existing 102 overwrites it instead of being skipped,
        // giving 1 added and 1 updated.
        m.setActionForAll(DuplicateAction::Update);
        const CPersonImportResult r = m.run();
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_TRUE(r.saved);
        EXPECT_EQ(r.added, 1);
        EXPECT_EQ(r.updated, 1);
        // The summary also shows that run saved, because the data are read back after reopen.
        EXPECT_NE(r.message.find("1 henkilö lisätty, 1 päivitetty"), std::string::npos) << r.message;
    }
    reopen();
    doc->groups().setCount(2);
    // "anna maria virtanen" went through splitFullName, and only the very first letter was
    // capitalised.
    const CRecord* anna = find("Anna maria", "Virtanen");
    ASSERT_NE(anna, nullptr); // auto-capitalisation: the first letter only
    EXPECT_EQ(anna->list(), kListActive);
    EXPECT_EQ(anna->text(field::addr), "Koulukatu 5");
    // Dates are stored as MMDDYYYY, so 1999-06-05 becomes "06051999".
    EXPECT_EQ(anna->text(field::bapdate), "06051999");
    EXPECT_EQ(anna->u8(field::group), 2);
    // The mask checks that the "Nainen" cell set 0x40 and left 0x20 clear.
    EXPECT_EQ(anna->u8(field::flags) & 0x60, 0x40);
    // The low two bits of this byte hold the pioneer kind. The "Tienraivaaja" cell gives 2.
    EXPECT_EQ(anna->byte(field::Pio, test::kR, test::kSlot) & 3, 2);
    EXPECT_EQ(anna->u8(field::status) & 0x0F, 1); // "Uusi julistaja"
    // The e-mail lives in the record's extension in Windows-1252 and is converted back before
    // comparing.
    EXPECT_EQ(cp1252ToUtf8(doc->extensionOf(doc->indexOfId(anna->id())).email), "anna@example.fi");
    const CRecord* pekka = find("Pekka", "Laine");
    ASSERT_NE(pekka, nullptr);
    EXPECT_EQ(pekka->text(field::addr), "Uusi tie 9");
    EXPECT_EQ(pekka->u8(field::group), 1);

    // The same table again: every person is there already; skipping adds and changes nothing.
    const int before = doc->count();
    CPersonImportModel again = model(text);
    // Both rows now match stored persons, and a fresh model skips matches by default.
    EXPECT_EQ(again.toAdd(), 0);
    EXPECT_EQ(again.toSkip(), 2);
    const CPersonImportResult r = again.run();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.added + r.updated, 0);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(doc->count(), before);
    // Skipping writes nothing, so run succeeds without marking the document modified.
    EXPECT_FALSE(doc->modified());
}

TEST_F(ImportTest, MoreThanTheCapacityIsRefusedWhole)
{
    openRegister();
    std::string text = "Etunimi,Sukunimi\n";
    // The numbered last names keep every row distinct, so none counts as a duplicate.
    for (int i = 0; i < kRecordCapacity - 3; ++i)
        text += "Henkilö,Nro" + std::to_string(i) + "\n";
    CPersonImportModel m = model(text);
    EXPECT_EQ(m.toAdd(), kRecordCapacity - 3);
    // 1506 new rows plus the 4 records already held make 1510, one over the limit of 1509 named in
    // the message.
    EXPECT_NE(m.tableProblem().find("1509"), std::string::npos);
    const CPersonImportResult r = m.run();
    EXPECT_FALSE(r.ok);
    // The whole import is refused, and no partial batch is stored.
    EXPECT_EQ(doc->count(), 4);
    // One row fewer fits exactly.
    m.setChosen(0, false);
    // Without row 0, 1505 + 4 = 1509 fills the capacity exactly.
    EXPECT_EQ(m.tableProblem(), "");
}

TEST_F(ImportTest, NoNameColumnNoImport)
{
    openRegister();
    // The only column maps to an address, so the table has no name and tableProblem reports it.
    CPersonImportModel m = model("Osoite\nKuja 1\n");
    EXPECT_FALSE(m.tableProblem().empty());
    // Choosing FullName for that column by hand gives every row a name, and the single row becomes
    // addable.
    m.setField(0, PersonField::FullName);
    EXPECT_EQ(m.tableProblem(), "");
    EXPECT_EQ(m.toAdd(), 1);
}
