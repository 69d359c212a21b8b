/*
 * Tests the summary reports built from the publisher records and the stored monthly totals. Each
 * test adds persons to the month fixture, sets per-month values by month index (0 for January) and
 * parity, then opens a document on a date whose report month is the month before, so 10 October
 * 2026 reports September. It then compares the text cells of the quick summary or the year summary
 * with the figures the added records imply. The last test checks the period button texts and the
 * drawn year summary grid.
 */
#include "reports/summaries.hpp"

#include "reporting/month_fixture.hpp"
#include "reports/recording_canvas.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Adds two helpers to the month fixture: one marks a month as shared, one reads a summary line as
// text.
class Summaries : public CMonthFixture {
protected:
    // Shared in the ministry in month m of parity p (with studies).
    static void shared(CDiskRecord& r, int m, int p, uint16_t studies = 0)
    {
        // Bit 0x0800 marks the month shared and the studies go into the low bits; the higher bits,
        // which hold quarter hours elsewhere in these tests (0x2000, 0x3000), stay zero.
        r.word(off::BiSt, m, p, static_cast<uint16_t>(0x0800 | studies));
    }
    std::string line(const CQuickSummary& q, std::string_view caption, std::string_view label)
    {
        const CSummaryLine* l = q.find(caption, label);
        // A missing line gives "<missing>", so the comparison fails with a readable value instead
        // of dereferencing null.
        return l ? l->text() : "<missing>";
    }
};

} // namespace

TEST_F(Summaries, QuickSummaryCountsTheMonthTheServiceYearAndSixMonths)
{
    // Report month September 2026 (the first month of the service year), not initialised.
    auto& a = add("Aarne", "Aho", 101); // regular pioneer, elder, baptized
    a.r.u8(off::flags, 2).str(152, shiftedForDisk("05051990"));
    auto& b = add("Berta", "Bo", 102); // auxiliary this month, servant, deaf, missed months
    b.r.u8(off::flags, 1).u16(196, 0x8001);
    auto& c = add("Cecilia", "Cee", 103); // new publisher in September, baptized 2000
    c.r.u8(off::status, 0x91).u8(off::statusyear, 0x91).str(152, shiftedForDisk("01012000"));
    auto& d = add("Daniel", "Dee", 104);  // special pioneer
    auto& h = add("Helena", "Hoo", 105);  // auxiliary in August, reactivated in May
    h.r.u8(off::status, 0x52).u8(off::statusyear, 0x52);
    // Months 3 to 8 are April to September 2026, the six months that end with the report month.
    for (int m = 3; m <= 8; ++m) {
        a.byte(off::Pio, m, 0, 2).word(off::Hours, m, 0, 50);
        d.byte(off::Pio, m, 0, 3).word(off::Hours, m, 0, 60);
        shared(c, m, 0);
        shared(h, m, 0);
    }
    // Berta's 20 auxiliary hours in September alone give the "Keskim tunt (Oa)" average of 20.0.
    b.byte(off::Pio, 8, 0, 1).word(off::Hours, 8, 0, 20);
    // Helena's auxiliary month is August: it counts for the last six months (2 part-timers) but
    // not for the service year that begins in September (1).
    h.byte(off::Pio, 7, 0, 1);
    add("Eino", "Ee", 106, 1).r.u8(off::status, 0x70).u8(off::statusyear, 26); // inactive July 2026
    add("Fanni", "Ef", 107, 1).r.u8(off::status, 0x70).u8(off::statusyear, 24); // July 2024: too old
    add("Gösta", "Gee", 108, 3).r.u8(off::status, 0x90);                        // moved in September
    auto doc = open({2026, 10, 10});

    const CQuickSummary q = quickSummary(*doc);
    EXPECT_EQ(quickSummaryTitle(), "Nopea yhteenveto");
    struct Case {
        const char* caption;
        const char* label;
        const char* text;
    };
    // Aarne's 50 hours make the pioneer average 50.0; Daniel's 60 special pioneer hours are not
    // part of it.
    const Case cases[] = {
        {"", "Julistajia:", "  5"},
        {"", "Säännöllisiä jul:", "  4"},
        {"", "Kastettuja jul:", "  2"},
        {"", "Vanhimpia:", "  1"},
        {"", "Avustavia palvelijoita:", "  1"},
        {"Syyskuu", "Tienraivaajia:", "  1"},
        {"Syyskuu", "Osa-ajan tienr:", "  1"},
        {"Syyskuu", "Keskim tunt (Jul):", ""}, // the current report form has no publisher hours
        {"Syyskuu", "Keskim tunt (Tr):", "50.0"},
        {"Syyskuu", "Keskim tunt (Oa):", "20.0"},
        {" Kuluva palvelusvuosi ", "Osa-aikaiset:", "  1"},
        {" Kuluva palvelusvuosi ", "Uudet julistajat:", "  1"},
        {" Kuluva palvelusvuosi ", "Elvytetyt:", "  0"},
        {" Kuluva palvelusvuosi ", "Toimettomat:", "  0"},
        {" Kuluva palvelusvuosi ", "Poismuuttaneet:", "  1"},
        {" Viimeiset 6 kk ", "Osa-aikaiset:", "  2"},
        {" Viimeiset 6 kk ", "Uudet julistajat:", "  1"},
        {" Viimeiset 6 kk ", "Elvytetyt:", "  1"},
        {" Viimeiset 6 kk ", "Toimettomat:", "  1"},
        {" Viimeiset 6 kk ", "Poismuuttaneet:", "  1"},
        {"", "Kuuroja :", "  1"},
        {"", "Sokeita :", "  0"},
        {"", "Vankiloissa olevat :", "  0"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(line(q, k.caption, k.label), k.text) << k.caption << k.label;
}

TEST_F(Summaries, QuickSummaryBeforeTheReportingChangeAveragesPublisherHoursAndNeverDividesByZero)
{
    // Month 7 of parity 1 is August 2023, the report month when the document is opened on 10
    // September 2023.
    add("Aarne", "Aho", 101).word(off::Hours, 7, 1, 10);
    add("Berta", "Bo", 102); // no hours: not in the average
    auto doc = open({2023, 9, 10}); // report month August 2023
    const CQuickSummary q = quickSummary(*doc);
    EXPECT_EQ(line(q, "Elokuu", "Keskim tunt (Jul):"), "10.0");
    // With no pioneers the average prints " 0.0" rather than dividing by zero.
    EXPECT_EQ(line(q, "Elokuu", "Keskim tunt (Tr):"), " 0.0");

    // Keeping one record leaves only the header, so the document has no publishers at all.
    records.resize(1);
    doc = open({2023, 9, 10});
    const CQuickSummary empty = quickSummary(*doc);
    EXPECT_EQ(line(empty, "", "Julistajia:"), "  0");
    EXPECT_EQ(line(empty, "Elokuu", "Keskim tunt (Jul):"), " 0.0");
}

TEST_F(Summaries, YearSummaryFromTheRecords)
{
    setState(8, 1);
    auto& p = add("Pekka", "Pee", 101);
    shared(p, 8, 0, 2);
    shared(p, 7, 0, 1);
    auto& q = add("Kalle", "Koo", 102); // regular pioneer: quarter hours
    q.byte(off::Pio, 8, 0, 2).word(off::Hours, 8, 0, 10).word(off::BiSt, 8, 0, 0x3000);
    q.byte(off::Pio, 7, 0, 2).word(off::Hours, 7, 0, 10).word(off::BiSt, 7, 0, 0x2000);
    auto& x = add("Xenia", "Xii", 103); // auxiliary in August
    x.byte(off::Pio, 7, 0, 1).word(off::Hours, 7, 0, 5);
    auto& m = add("Mikko", "Mii", 104); // missionary: always left out
    m.r.u16(off::servicebits, 0x100);
    m.byte(off::Pio, 8, 0, 2).word(off::Hours, 8, 0, 30);
    auto doc = open({2026, 10, 10});

    // Rows 0 to 11 run from October to September and end with the report month; row 12 holds
    // totals and row 13 averages. September: Pekka and Kalle report 2 studies and 10 hours plus ¾
    // rounded up to 11. August: Pekka, Kalle and Xenia, with 10 + 5 hours once Kalle's ½ is
    // dropped. Mikko's 30 hours never appear.
    CYearSummary s = yearSummary(*doc, SummaryCategory::All, SummarySource::Records, SummaryPeriod::Twelve);
    EXPECT_EQ(yearSummaryCells(s, 0), (std::array<std::string, 4>{"Lokakuu", "", "", ""}));
    EXPECT_EQ(yearSummaryCells(s, 11), (std::array<std::string, 4>{"Syyskuu", "2", "2", "11"})); // ¾ is an hour
    EXPECT_EQ(yearSummaryCells(s, 10), (std::array<std::string, 4>{"Elokuu", "3", "1", "15"}));  // ½ is dropped
    EXPECT_EQ(yearSummaryCells(s, 12), (std::array<std::string, 4>{"Yht", "", "3", "26"}));
    // Averages divide by the twelve months: 3 studies / 12 gives 0.2, and 26 hours / 12 gives 2.2.
    EXPECT_EQ(yearSummaryCells(s, 13), (std::array<std::string, 4>{"Keskim", "", " 0.2", " 2.2"}));

    s = yearSummary(*doc, SummaryCategory::Publishers, SummarySource::Records, SummaryPeriod::Twelve);
    EXPECT_EQ(yearSummaryCells(s, 11), (std::array<std::string, 4>{"Syyskuu", "1", "2", ""}));
    s = yearSummary(*doc, SummaryCategory::Regular, SummarySource::Records, SummaryPeriod::ServiceYear);
    // In the service year view only September counts, so the average equals its 11 hours.
    EXPECT_EQ(s.months, 1);
    EXPECT_FALSE(s.rows[10].shown); // August belongs to the last service year
    EXPECT_EQ(yearSummaryCells(s, 11), (std::array<std::string, 4>{"Syyskuu", "1", "", "11"}));
    EXPECT_EQ(yearSummaryCells(s, 13)[3], "11.0");
    s = yearSummary(*doc, SummaryCategory::Auxiliary, SummarySource::Records, SummaryPeriod::Six);
    // The six-month view hides rows 0 to 5 and shows April to September.
    EXPECT_EQ(s.months, 6);
    EXPECT_FALSE(s.rows[5].shown);
    EXPECT_EQ(yearSummaryCells(s, 10)[3], "5");

    // The report month is empty until it is initialised.
    setState(8, 0);
    doc = open({2026, 10, 10});
    s = yearSummary(*doc, SummaryCategory::All, SummarySource::Records, SummaryPeriod::Twelve);
    EXPECT_EQ(yearSummaryCells(s, 11), (std::array<std::string, 4>{"Syyskuu", "", "", ""}));
}

TEST_F(Summaries, YearSummaryFromTheStoredTotalsAddsSpecialPioneersToTheRegularRow)
{
    setState(8, 2); // closed: opening does not count it again
    CBytes tcard(1728);
    // The stored totals hold 12 months of 144 bytes, each with rows of 36 bytes, values of 4 bytes
    // and one 2-byte word per parity. Value 8 holds the report count, value 4 the studies and
    // value 2 the hours.
    auto T = [&](int m, int p, int row, int value, uint16_t v) { tcard.u16(144 * m + 36 * row + 4 * value + 2 * p, v); };
    T(8, 0, 0, 8, 7);
    T(8, 0, 0, 4, 9);
    T(8, 0, 2, 8, 3);
    T(8, 0, 2, 2, 40);
    T(8, 0, 2, 7, 3);
    T(8, 0, 3, 8, 1);
    T(8, 0, 3, 2, 5);
    T(8, 1, 0, 8, 99); // September of the other parity
    dir.write("tcard.dat", tcard.v);
    auto doc = open({2026, 10, 10});
    CYearSummary s = yearSummary(*doc, SummaryCategory::Regular, SummarySource::History, SummaryPeriod::Twelve);
    // The regular row adds row 3 to row 2: 3 + 1 = 4 reports.
    EXPECT_EQ(yearSummaryCells(s, 11), (std::array<std::string, 4>{"Syyskuu", "4", "", "46"}));
    s = yearSummary(*doc, SummaryCategory::All, SummarySource::History, SummaryPeriod::Twelve);
    // All rows together give 7 + 3 + 1 = 11 reports, and the 99 of parity 1 is not read.
    EXPECT_EQ(yearSummaryCells(s, 11), (std::array<std::string, 4>{"Syyskuu", "11", "9", "46"}));
}

TEST(SummaryTexts, PeriodButtonCyclesAndTheGridIsDrawn)
{
    EXPECT_EQ(summaryPeriodButton(SummaryPeriod::Twelve), "&Yht/Keskim Viimeiset 12 kk");
    // The button cycles from twelve months to six, then to the service year, then back to twelve.
    EXPECT_EQ(nextSummaryPeriod(SummaryPeriod::Twelve), SummaryPeriod::Six);
    EXPECT_EQ(summaryPeriodButton(nextSummaryPeriod(SummaryPeriod::Six)), "&Yht/Keskim Kuluva palvelusvuosi");
    EXPECT_EQ(nextSummaryPeriod(SummaryPeriod::ServiceYear), SummaryPeriod::Twelve);

    CYearSummary s;
    for (int i = 0; i < 12; ++i)
        s.rows[static_cast<size_t>(i)] = {i, 0, true, i, i, 0};
    CRecordingCanvas canvas(300, 300);
    const CReportFonts fonts = defaultReportFonts(true, 0);
    drawYearSummaryGrid(canvas, s, yearSummaryTitle(), fonts[0], fonts[2], fonts[3]);
    const auto texts = canvas.texts();
    EXPECT_EQ(texts.front(), "Vuosi/kuukausi yhteenveto toiminnasta");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Raamattu-"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "kursseja"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Joulukuu"), texts.end());
    // Every row below the one before it; the figures of two rows stand on the same right stops.
    int lastY = -1;
    std::vector<int> stops10, stops11;
    for (const auto& item : canvas.items()) {
        // Only items in the body text font are checked; the title and column headings use other
        // fonts.
        if (item.type != CDrawnItem::Type::Text || item.font != FontRole::Text)
            continue;
        // Left-aligned text items must each lie lower than the one before, so no two rows share a
        // line.
        if (item.align == Align::Left) {
            EXPECT_GT(item.y, lastY);
            lastY = item.y;
        }
        if (item.text == "10")
            stops10.push_back(item.x);
        if (item.text == "11")
            stops11.push_back(item.x);
    }
    EXPECT_EQ(stops10.size(), 2u);
    // The x positions of the "10" and "11" texts must match in order, so both rows align their
    // figures to the same right stops.
    EXPECT_EQ(stops10, stops11);
}
