/*
 * Covers CSV import from raw bytes to stored reports. The bytes are decoded to UTF-8, the
 * separator is detected, and parsing keeps quoted fields and each row's source line. The shape
 * check must pass before csvNumberProblem validates the mapped numeric columns. Column choices
 * persist in the 840-byte kvmap.dat, and name matches in tpmap.dat through CCsvNames. In the
 * CsvImport fixture, rows go through csvLines for name matching and then convertCsvLines, which
 * clamps figures and collects problems. The result feeds the same CImportModel that
 * collection-file imports use.
 */
#include "reporting/csv_import.hpp"
#include "reporting/collect_strings.hpp"

#include "reporting/collect_fixture.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr CDate kToday{2026, 12, 12}; // report month November 2026 (R = 10, parity 0)
constexpr int kNov = 10;

using Rows = std::vector<std::vector<std::string>>;

// A parse failure (an unclosed quote) becomes one marker row, so failures can be compared with
// EXPECT_EQ like ordinary rows.
Rows rowsOf(std::string_view text)
{
    const auto t = parseCsv(text);
    return t ? t->rows : Rows{{"<open quote>"}};
}

} // namespace

TEST(CsvRead, EncodingsAndBom)
{
    const std::string utf8 = "Nimi;Tunnit\nJ\xC3\xA4rvi";
    EXPECT_EQ(decodeCsvBytes(utf8), utf8);
    // A leading UTF-8 byte-order mark is dropped; the rest passes through unchanged.
    EXPECT_EQ(decodeCsvBytes("\xEF\xBB\xBF" + utf8), utf8);
    EXPECT_EQ(decodeCsvBytes("J\xE4rvi \x80"), "J\xC3\xA4rvi \xE2\x82\xAC"); // CP1252 ä and €
}

TEST(CsvRead, SeparatorsAndQuotes)
{
    // Semicolon is chosen when a line has five of them; with four, as in the second and fourth
    // lines, comma is used. Tab follows the same count.
    EXPECT_EQ(detectCsvSeparator("a;b;c;d;e;f"), ';');
    EXPECT_EQ(detectCsvSeparator("a;b;c;d;e"), ',');
    EXPECT_EQ(detectCsvSeparator("a\tb\tc\td\te\tf"), '\t');
    EXPECT_EQ(detectCsvSeparator("a,b;c;d;e;f,g"), ',');

    // Doubled quotes inside a quoted field become one quote. CRLF ends a row, and blank lines give
    // no row.
    EXPECT_EQ(rowsOf("a,b\r\n\"x, y\",\"he said \"\"hi\"\"\"\n\n"), (Rows{{"a", "b"}, {"x, y", "he said \"hi\""}}));
    EXPECT_EQ(rowsOf("a,b\n\"two\nlines\",c"), (Rows{{"a", "b"}, {"two\nlines", "c"}}));
    // A trailing separator gives a trailing empty field rather than being ignored.
    EXPECT_EQ(rowsOf("a,b\n1,2,"), (Rows{{"a", "b"}, {"1", "2", ""}}));
    EXPECT_EQ(rowsOf("a,b\n\"open,2"), (Rows{{"<open quote>"}}));
    const auto t = parseCsv("h1,h2\n\n\"x\ny\",1\nz,2");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->lineNumbers, (std::vector<int>{1, 3, 5}));
}

TEST(CsvRead, ShapeCheck)
{
    // The refusal says what the file must hold, then where this one fails: the file's line.
    struct Case {
        const char* text;
        const char* why; // nullptr: the shape is right
    };
    // The header needs at least 4 columns, and a row may have at most one field more than the
    // header. The reported line numbers are the file's, counting blank lines.
    const Case cases[] = {
        {"", "Otsikkorivin jälkeen ei ole yhtään raporttiriviä."},
        {"Etunimi;Sukunimi;Osallistui;Rt;Tunnit;Huom\n", "Otsikkorivin jälkeen ei ole yhtään raporttiriviä."},
        {"\nA,B,C\n1,2,3\n", "Otsikkorivillä (rivi 2) on vain 3 saraketta; niitä tarvitaan vähintään 4."},
        {"A,B,C,D\n1,2,3,4\n1,2,3,4,5\n", nullptr}, // one more is allowed
        {"A,B,C,D\n1,2,3,4,5,6\n", "Rivillä 2 on 6 kenttää, mutta otsikkorivillä on 4 saraketta."},
        {"A,B,C,D\n1,2,3,4\n\n1\n", "Rivillä 4 on 1 kenttä, mutta otsikkorivillä on 4 saraketta."},
        {"A,B,C,D\n\"x,1,2,3\n", "lainausmerkki jää sulkematta."},
    };
    for (const Case& c : cases) {
        const auto t = parseCsv(c.text);
        const std::string refusal = csvShapeRefusal(t);
        EXPECT_EQ(t && csvShapeValid(*t), c.why == nullptr) << c.text;
        if (c.why) {
            // Every refusal starts with kCsvInvalid and a blank line, followed by the specific
            // reason.
            EXPECT_EQ(refusal.rfind(std::string(txt::kCsvInvalid) + "\n\n", 0), 0u) << refusal;
            EXPECT_NE(refusal.find(c.why), std::string::npos) << refusal;
        } else {
            EXPECT_EQ(refusal, "");
        }
    }
}

TEST(CsvParse, AFigureThatIsNoNumberIsRefusedWithItsLineAndColumn)
{
    const auto t = parseCsv("Nimi,Osallistui,Rt,Tunnit,Huomautus\n"
                            "Anna Aho,kyllä,2,\"10,5\",\n"
                            "\n"
                            "Bo Berg,1,kaksi,3,x\n");
    ASSERT_TRUE(t && csvShapeValid(*t));
    CColumnMap map;
    map.column[6] = 0;
    map.column[kCsvShared] = 1;
    map.column[kCsvStudies] = 2;
    map.column[kCsvHours] = 3;
    map.column[5] = 4;
    EXPECT_EQ(csvNumberProblem(*t, map),
              "Rivin 4 sarakkeessa 3 (\"Rt\") on \"kaksi\", joka ei ole luku. Korjaa tiedosto ja tuo se uudelleen; "
              "mitään ei tuotu.");
    // The studies not mapped: the hours, a decimal and the texts of other columns are fine.
    map.column[kCsvStudies] = -1;
    EXPECT_EQ(csvNumberProblem(*t, map), "");
}

// Eight columns are stored as 32-bit values written in two 16-bit halves, so -1 becomes 0xFFFF in
// both halves.
TEST(CsvMaps, ColumnMapFileLayoutAndRestore)
{
    const std::vector<std::string> headers = {"Etu", "Suku", "Mukana", "Rt", "Tunnit", "Huom"};
    // kvmap.dat built from its layout: 8 signed columns, option at 36, header texts at 40 + 80k,
    // "Version 10" at 760.
    CBytes kv(840);
    const int32_t cols[8] = {0, 1, 2, 3, 4, 5, -1, -1};
    for (size_t k = 0; k < 8; ++k) {
        kv.u16(4 * k, static_cast<uint16_t>(cols[k] & 0xFFFF)).u16(4 * k + 2, cols[k] < 0 ? 0xFFFF : 0);
        if (cols[k] >= 0)
            kv.str(40 + 80 * k, headers[static_cast<size_t>(cols[k])]);
    }
    kv.str(760, "Version 10");

    CColumnMap expected;
    expected.column = {0, 1, 2, 3, 4, 5, -1, -1};
    EXPECT_EQ(restoreColumnMap(kv.v, headers), expected);
    EXPECT_EQ(encodeColumnMap(expected, headers), kv.v);

    // "Tunnit" moved to another column: that mapping alone is dropped.
    auto moved = headers;
    std::swap(moved[4], moved[5]);
    expected.column[4] = -1;
    expected.column[5] = -1;
    EXPECT_EQ(restoreColumnMap(kv.v, moved), expected);

    // An older version keeps only the name mappings.
    CBytes old = kv;
    old.str(760, "Version 9");
    CColumnMap names;
    names.column[0] = 0;
    names.column[1] = 1;
    EXPECT_EQ(restoreColumnMap(old.v, headers), names);

    // A file of another size is not read.
    CBytes shortFile = kv;
    shortFile.v.resize(839);
    EXPECT_EQ(restoreColumnMap(shortFile.v, headers), CColumnMap{});

    // The option: participated from the hours; the participated column is let go.
    CCsvMapping m("t.csv", headers, kv.v);
    // With participated taken from hours, the participated target shows "*" and its column is
    // cleared in the encoded map.
    m.setFromHours(true);
    EXPECT_EQ(m.targetItems()[2], "* -> Osallistui");
    EXPECT_EQ(m.targetItems()[4], "Tunnit -> Tunnit");
    EXPECT_EQ(CCsvMapping::fromHoursText(), "* -> Osallistui = Tunnit > 0");
    EXPECT_EQ(restoreColumnMap(m.encode(), headers).fromHours, true);
    EXPECT_EQ(restoreColumnMap(m.encode(), headers).column[2], -1);
}

class CsvImport : public CMonthFixture {
protected:
    // Pekka is a Pio-2 pioneer with 50 November hours, and Timo already has 9 hours and 2 shared
    // studies. Those stored values decide what the import replaces or clamps.
    void SetUp() override
    {
        setState(kNov, 1);
        add("Liisa", "Aho", 101);
        add("Pekka", "Virta", 102).byte(off::Pio, kNov, 0, 2).word(off::Hours, kNov, 0, 50);
        add("Timo", "Kivi", 103).word(off::Hours, kNov, 0, 9).word(off::BiSt, kNov, 0, 0x0802);
        doc = open(kToday);
    }
    // Runs the steps without dialogs on a CSV text.
    std::vector<CImportLine> import(const std::string& csv, const CColumnMap& map, std::vector<std::string>& problems)
    {
        // The parsed table is copied into the member before the two conversion steps read it.
        const auto t = parseCsv(decodeCsvBytes(csv));
        EXPECT_TRUE(t && csvShapeValid(*t));
        table = *t;
        return convertCsvLines(*doc, table, map, csvLines(*doc, table, map), problems);
    }
    static CColumnMap standardMap()
    {
        CColumnMap m;
        m.column = {0, 1, 2, 3, 4, 5, -1, -1};
        return m;
    }
    std::unique_ptr<CKelvoDoc> doc;
    CCsvTable table;
};

TEST_F(CsvImport, ConversionRanges)
{
    // In Liisa's row "Kyllä" counts as shared. In Timo's row studies "7a" are not taken, so the
    // stored 2 stay, and hours "12,5" drop the decimal to 12. In Pekka's row studies 500 and hours
    // 740 are out of range; his stored 50 hours stay and each refusal adds a problem, giving three
    // with the credit.
    const std::string csv =
        "Etunimi;Sukunimi;Osallistui;Rt;Tunnit;Huom\n"
        "Liisa;Aho;Kyllä;2;;Sairaana osan kuuta\n"   // shared, 2 studies, a remark
        "Timo;Kivi;kyllä;7a;12,5;\n"                 // studies with a letter kept; hours 12
        "Pekka;Virta;1;500;740;10 tuntia\n";         // both out of range; the remark sets the credit
    std::vector<std::string> problems;
    std::vector<CImportLine> lines = import(csv, standardMap(), problems);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].file.words[4], 0x0802);
    EXPECT_EQ(lines[0].file.remark, "Sairaana osan kuuta");
    EXPECT_FALSE(lines[0].replacement);
    EXPECT_EQ(lines[1].file.words[2], 12);
    EXPECT_EQ(lines[1].file.words[4], 0x0802); // stored 2 studies stay
    EXPECT_TRUE(lines[1].replacement);
    EXPECT_EQ(lines[2].file.words[2], 50);
    EXPECT_EQ(problems.size(), 3u);

    CImportModel model(*doc, prompter, CImportModel::Mode::Csv, lines, problems);
    model.selectAll();
    EXPECT_EQ(model.takeOver(), 3);
    const CRecord& pekka = doc->record(doc->indexOfId(102));
    EXPECT_EQ(pekka.word(field::PioCredit, kNov, 0), 5); // 10, limited to 55 - 50
    EXPECT_EQ(doc->record(doc->indexOfId(103)).word(field::Hours, kNov, 0), 12);
    EXPECT_EQ(doc->totals()[0][8], 2);
}

TEST_F(CsvImport, ParticipatedFromHours)
{
    CColumnMap map = standardMap();
    map.fromHours = true;
    map.column[2] = -1;
    std::vector<std::string> problems;
    const auto lines = import("Etunimi,Sukunimi,Osallistui,Rt,Tunnit,Huom\nLiisa,Aho,kyllä,3,0,\nPekka,Virta,,1,3,\n",
                              map, problems);
    // With fromHours set, participation comes only from hours above 0. Liisa's "kyllä" with 0
    // hours gives no line, while Pekka's empty cell with 3 hours gives shared plus 1 study
    // (0x0801).
    ASSERT_EQ(lines.size(), 1u); // Liisa's yes does not count with hours 0
    EXPECT_EQ(lines[0].name, "Pekka Virta");
    EXPECT_EQ(lines[0].file.words[2], 3);
    EXPECT_EQ(lines[0].file.words[4], 0x0801);
}

TEST_F(CsvImport, NamesAndTheNameMap)
{
    // A full-name column; short names are skipped, unknown ones listed once.
    CColumnMap map;
    map.column[kCsvNameFirstLast] = 0;
    map.column[kCsvShared] = 1;
    // "X" is too short and is skipped. "L. Ah" appears twice but is listed once as unknown, so
    // three lines remain, and the unmatched ones have record 0.
    const auto t = parseCsv("Nimi,Osallistui,Rt,Tunnit\nLiisa Aho,1,,\nL. Ah,1,,\nX,1,,\nL. Ah,1,,\n");
    ASSERT_TRUE(t);
    const std::vector<CCsvLine> lines = csvLines(*doc, *t, map);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].record, doc->indexOfId(101));
    EXPECT_EQ(lines[1].record, 0);

    // tpmap.dat built from its layout: display name, CSV name, record number.
    const int liisa = doc->indexOfId(101);
    // The tpmap entry is 128 bytes: display name at 0, CSV name at 60, record number at 120. It
    // round-trips unchanged through encode().
    CBytes tp(128);
    tp.str(0, "Liisa Aho").str(60, "L. Ah").u16(120, static_cast<uint16_t>(liisa));
    CCsvNames names(*doc, lines, tp.v);
    ASSERT_EQ(names.unmatched().size(), 1u);
    EXPECT_EQ(names.mappedTo(0), liisa);
    EXPECT_EQ(names.unmatchedItem(0), "L. Ah -> Liisa Aho");
    EXPECT_TRUE(names.canContinue());
    // Both "L. Ah" lines now map to Liisa, so the result holds all three lines.
    EXPECT_EQ(names.result().size(), 3u);
    EXPECT_EQ(names.encode(), tp.v);

    // The same entry with another record number no longer applies.
    CBytes stale = tp;
    // The stored names still match, but the record number now belongs to Pekka. The entry is
    // therefore ignored and the name becomes unknown again.
    stale.u16(120, static_cast<uint16_t>(doc->indexOfId(102)));
    CCsvNames again(*doc, lines, stale.v);
    EXPECT_EQ(again.mappedTo(0), 0);
    EXPECT_FALSE(again.canContinue());
    EXPECT_EQ(again.countText(), "1 tuntematon julistaja");
    EXPECT_EQ(again.result().size(), 1u);
    // Skipping lets the import continue with only the matched line. Mapping the name by hand
    // afterwards brings both "L. Ah" lines back.
    again.setSkip(true);
    EXPECT_TRUE(again.canContinue());
    EXPECT_TRUE(again.mapToRecord("L. Ah", doc->indexOfId(103)));
    EXPECT_EQ(again.result().size(), 3u);
}
