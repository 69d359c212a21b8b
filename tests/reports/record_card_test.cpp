// The publisher record card: its grids, forms, headings and geometry.
#include "reports/record_card.hpp"

#include "reports/cards_fixture.hpp"

using namespace kelvo;
using namespace kelvo::test;

namespace {

class RecordCard : public CCardsFixture {};

} // namespace

TEST(RecordCardHeadings, SplitAtTheFirstBlankAfterTheSecondCharacterElseAfterAHyphen)
{
    const struct {
        std::string in;
        std::vector<std::string> out;
    } cases[] = {
        {"Raamattu- kursseja", {"Raamattu-", "kursseja"}},
        {"Osa-ajan tienraivaaja", {"Osa-ajan", "tienraivaaja"}},
        {"Tunteja\u00a0(Jos tienraivaaja", {"Tunteja\u00a0(Jos", "tienraivaaja"}}, // a no-break space holds
        {"Osallistui", {"Osallistui"}},
        {"Uusinta-käyntejä", {"Uusinta-", "käyntejä"}},
        {"A b-c", {"A b-c"}}, // the blank is before the third character, the hyphen before the fifth
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCardHeading(c.in), c.out) << c.in;
}

TEST_F(RecordCard, TheServiceYearEnding2024UsesTheCurrentFormAnd2023TheEarlierOne)
{
    // Report month November 2023: the current service year ends 2024, the previous 2023.
    auto& p = add("Mikko", "Moo", 101);
    p.r.u16(off::servicebits, 0x100); // missionary, no pioneer kind
    p.word(off::Hours, 9, 1, 30).word(off::BiSt, 9, 1, 0x0800 | 2); // October 2023
    p.word(off::Hours, 11, 0, 12).word(off::BiSt, 11, 0, 1 | (3 << 12)); // December 2022
    p.word(off::BiSt, 0, 1, 0x0800); // January 2023: under an hour
    setState(10, 1);
    openOn({2023, 12, 10});
    const auto grids = cardGrids(*doc, index(101), {});
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids[0].yearEnd, 2024);
    EXPECT_TRUE(grids[0].currentForm);
    EXPECT_EQ(grids[1].yearEnd, 2023);
    EXPECT_FALSE(grids[1].currentForm);
    // October 2023: the missionary's hours show although he is no pioneer.
    const CCardMonth& oct = grids[0].months[1];
    EXPECT_TRUE(oct.shared);
    EXPECT_EQ(oct.values[2], "30");
    EXPECT_EQ(oct.values[4], "2");
    EXPECT_TRUE(grids[0].months[3].empty); // December 2023 lies after the report month
    const CCardMonth& dec = grids[1].months[3];
    EXPECT_EQ(dec.values[2], "12¾");
    EXPECT_EQ(grids[1].months[4].remark, "Alle 1 t.");
    EXPECT_EQ(grids[1].totals[2], "13"); // three quarters count as an hour
    EXPECT_EQ(grids[1].totals[4], "1");
}

TEST_F(RecordCard, HiddenTotalsAndAveragesPrintEmpty)
{
    auto& p = add("Mikko", "Moo", 101);
    p.word(off::Hours, 11, 0, 12).word(off::BiSt, 11, 0, 0x0800);
    setState(10, 1);
    writeMain();
    doc = reopen({2023, 12, 10});
    doc->settings().hideAvg = 2 | 8; // previous year's averages and totals
    const auto grids = cardGrids(*doc, index(101), {});
    EXPECT_TRUE(grids[1].totals[2].empty());
    EXPECT_TRUE(grids[1].averages[2].empty());
    doc->settings().hideAvg = 0;
    const auto shown = cardGrids(*doc, index(101), {});
    EXPECT_EQ(shown[1].totals[2], "12");
    EXPECT_EQ(shown[1].averages[2], "1.3"); // 12 over the nine months since December
    doc->settings().onePerPage = 1;
    CCardOptions previous;
    previous.previousYear = true;
    EXPECT_EQ(cardGrids(*doc, index(101), previous).at(0).yearEnd, 2023);
}

TEST_F(RecordCard, TheCardIsNarrowerOnTallPaperAndCarriesItsHeader)
{
    auto& p = add("Maija", "M\xe4\xe4", 101);
    p.r.u8(off::flags, 0x42).u8(180, 'A'); // female, elder bits set, anointed
    text(p, 161, "03151980");
    openOn({2026, 12, 12});
    for (bool tall : {false, true}) {
        canvas.clear();
        CCardOptions o;
        o.tallPaper = tall;
        drawRecordCard(canvas, *doc, index(101), o);
        int right = 0;
        for (const auto& it : canvas.items())
            if (it.type == CDrawnItem::Type::Rect)
                right = std::max(right, it.x2);
        EXPECT_EQ(right, 150 + (tall ? 300 * 29 / 4 : 300 * 15 / 2)) << tall;
    }
    EXPECT_TRUE(find("JULISTAJAKORTTI"));
    EXPECT_TRUE(find("Nimi:  Maija Mää"));
    EXPECT_TRUE(find("Syntymäaika:  Maa 15 1980"));
    EXPECT_TRUE(find("Palvelusvuosi"));
    EXPECT_TRUE(find("2027"));
    EXPECT_TRUE(find("2026"));
    // Nainen, Voideltu and Vanhin are ticked; the title's bottom lies 5/8 inch above the top.
    int ticked = 0;
    for (const auto& it : canvas.items())
        ticked += it.type == CDrawnItem::Type::Box && it.ticked;
    EXPECT_EQ(ticked, 3);
}

TEST_F(RecordCard, AHeaderLabelThatWouldRunOverBreaksOntoASecondLine)
{
    // The box positions and the font are fixed; the last label of the privilege line would run
    // past the card's right edge, so it breaks at its soft hyphen and the grid moves down.
    add("Maija", "M\xe4\xe4", 101);
    openOn({2026, 12, 12});
    CCardOptions o;
    o.tallPaper = true;
    drawRecordCard(canvas, *doc, index(101), o);
    const CDrawnItem* first = find("Lähetys-");
    const CDrawnItem* second = find("työntekijä");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(find("Lähetystyöntekijä"));
    EXPECT_EQ(first->x, second->x);
    EXPECT_GT(second->y, first->y);
    EXPECT_GT(find("Palvelusvuosi")->y, second->y);
}

TEST_F(RecordCard, HiddenBirthMonthAndDayLeaveOnlyTheYear)
{
    auto& p = add("Maija", "M\xe4\xe4", 101);
    text(p, 161, "03151980");
    openOn({2026, 12, 12});
    doc->settings().hideBir = 1;
    drawRecordCard(canvas, *doc, index(101), {});
    EXPECT_TRUE(find("Syntymäaika:  1980"));
    EXPECT_FALSE(drawn("Maa 15"));
}

TEST_F(RecordCard, PeriodViewsAndAPersonWithNoReports)
{
    add("Tyhjä", "Too", 101);
    openOn({2026, 12, 12});
    CCardOptions o;
    o.view = CardView::LastTwelve;
    o.twentyFour = true;
    const auto grids = cardGrids(*doc, index(101), o);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].months.size(), 24u);
    EXPECT_EQ(grids[0].months.back().m, 10); // ends with the report month
    EXPECT_EQ(cardTitle(o), "Viimeiset 24 kk");
    drawRecordCard(canvas, *doc, index(101), o);
    EXPECT_TRUE(find("Viimeiset 24 kk"));
    EXPECT_TRUE(cardGrids(*doc, 0, o).empty()); // no publisher: nothing
}

TEST_F(RecordCard, TotalsCardsOfTheRecordsAndOfTheStoredTotals)
{
    // Report month November 2026 (closed, so the opening leaves the stored totals alone).
    setState(10, 2);
    add("Aino", "Aa", 101).word(off::BiSt, 9, 0, 0x0802);                                       // publisher
    add("Berta", "Bee", 102).byte(off::Pio, 9, 0, 1).word(off::Hours, 9, 0, 15).word(off::BiSt, 9, 0, 0x0801);
    add("Cay", "Cee", 103).byte(off::Pio, 9, 0, 2).word(off::Hours, 9, 0, 50).word(off::BiSt, 9, 0, 0x0800 | (2 << 12));
    CBytes tcard(1728);
    auto T = [&](int m, int p, int row, int value, uint16_t v) { tcard.u16(144 * m + 36 * row + 4 * value + 2 * p, v); };
    T(9, 0, 0, 8, 40); // October 2026 as sent: 40 publishers with 12 studies, 3 auxiliary with 30 hours
    T(9, 0, 0, 4, 12);
    T(9, 0, 1, 8, 3);
    T(9, 0, 1, 2, 30);
    dir.write("tcard.dat", tcard.v);
    openOn({2026, 12, 12});
    CCardOptions o;
    o.totals = true;
    auto grids = cardGrids(*doc, 0, o);
    ASSERT_EQ(grids.size(), 2u);
    const CCardMonth& oct = grids[0].months[1];
    ASSERT_FALSE(oct.empty);
    EXPECT_EQ(oct.values[0], "3");  // reports
    EXPECT_EQ(oct.values[1], "1");  // auxiliary pioneers
    EXPECT_EQ(oct.values[2], "65½"); // pioneers' hours only
    EXPECT_EQ(oct.values[4], "3");  // studies
    EXPECT_EQ(grids[0].totals[0], "3");

    o.totalsSource = SummarySource::History;
    o.totalsCategory = SummaryCategory::Auxiliary;
    grids = cardGrids(*doc, 0, o);
    EXPECT_EQ(grids[0].months[1].values[0], "3");
    EXPECT_EQ(grids[0].months[1].values[2], "30");

    drawRecordCard(canvas, *doc, 0, o);
    EXPECT_TRUE(find("SEURAKUNNAN SUMMAT"));
    EXPECT_TRUE(find("Summat:  Osa-aikaisia tienraivaajia"));
    EXPECT_TRUE(find("Lähde:  Beteliin lähetettävä raportti"));
    EXPECT_TRUE(find("Raportteja"));
    EXPECT_TRUE(find("Keskiarvo"));
    EXPECT_FALSE(drawn("Nimi:"));
}

// A document that was never opened has no report month: its service year counts from before
// 2000, and every row must still name a month (a negative month index read past the names).
TEST(RecordCardGrid, AReportMonthBefore2000StillNamesEveryMonth)
{
    test::CScriptedPrompter prompter;
    const CFixedClock clock(CDate{2026, 12, 12});
    CKelvoDoc doc(prompter, clock);
    doc.append(makeHeaderRecord());
    CRecord r;
    r.setId(101);
    doc.append(r);
    doc.rebuildIndexes();
    for (const CCardGrid& g : cardGrids(doc, 1, {}))
        for (const CCardMonth& m : g.months) {
            EXPECT_GE(m.m, 0);
            EXPECT_LT(m.m, 12);
        }
}
