// The look-back reports: averages, twelve-month hours, service-year totals, pioneer hours and
// the derived tests they share.
#include "reports/averages.hpp"
#include "reports/hours_report.hpp"
#include "reports/lookback.hpp"
#include "reports/pioneer_hours.hpp"
#include "reports/service_year_totals.hpp"
#include "reports/statistics.hpp"

#include "reports/cards_fixture.hpp"

using namespace kelvo;
using namespace kelvo::test;

namespace {

class Lookback : public CCardsFixture {};

// Packs the study count in the low bits, the shared mark in 0x0800 and the quarter fraction from
// bit 12; bist(2, 2) is 0x2002.
uint16_t bist(int studies, int fraction, bool sharedMark = false)
{
    return static_cast<uint16_t>(studies | (sharedMark ? 0x0800 : 0) | (fraction << 12));
}

} // namespace

TEST_F(Lookback, ThreeQuartersCountAsAnHourInTheGroupAverageAQuarterOrAHalfAreDropped)
{
    // Report month November 2026 (slot 10, parity 0): one regular pioneer with 10 hours.
    const struct {
        int fraction;
        double expected;
    } cases[] = {{0, 10.0}, {1, 10.0}, {2, 10.0}, {3, 11.0}};
    for (const auto& c : cases) {
        // Trims the records back to one entry, so each case adds Paula to the same starting set.
        records.resize(1);
        auto& p = add("Paula", "Pii", 101);
        p.byte(off::Pio, 10, 0, 2).word(off::Hours, 10, 0, 10).word(off::BiSt, 10, 0, bist(0, c.fraction));
        openOn({2026, 12, 12});
        // 10 hours plus 3 quarters reaches 11; 1 or 2 quarters leave the average at 10.
        EXPECT_DOUBLE_EQ(groupAverage(*doc, 2, 3, 2, 0, 0), c.expected) << "fraction " << c.fraction;
    }
}

TEST_F(Lookback, APublisherNewThisMonthIsAveragedOverOneMonth)
{
    auto& n = add("Niina", "Nuu", 101);
    n.r.u8(off::status, 0xB1); // new publisher, November
    shared(n, 10, 0, 3);
    auto& o = add("Olli", "Oo", 102); // an established publisher: over all six months
    shared(o, 10, 0, 6);
    shared(o, 9, 0, 3);
    openOn({2026, 12, 12});
    const CAverageRow a = averageRow(*doc, index(101));
    EXPECT_EQ(monthsSinceStart(*doc, doc->record(index(101)), false), 1);
    // Niina's 3 studies over her single month give 3.0 for both the 3- and 6-month averages.
    EXPECT_DOUBLE_EQ(a.studies3, 3.0);
    EXPECT_DOUBLE_EQ(a.studies6, 3.0);
    EXPECT_EQ(a.reported3, 1);
    const CAverageRow b = averageRow(*doc, index(102));
    EXPECT_DOUBLE_EQ(b.studies3, 3.0);
    // Olli's 6 + 3 = 9 studies give 9 / 3 = 3.0 over three months and 9 / 6 = 1.5 over six.
    EXPECT_DOUBLE_EQ(b.studies6, 1.5);
    EXPECT_EQ(b.reported6, 2);

    draw(5);
    EXPECT_TRUE(find("Keskiarvot 3/6 kk päättyen Marraskuu"));
    EXPECT_EQ(rowOf("Niina Nuu"), (std::vector<std::string>{"Niina Nuu", "1 / 1", "   3.0/ 3.0"}));
}

TEST_F(Lookback, AveragesBreakPagesAndRepeatTheHeadings)
{
    for (int i = 0; i < 120; ++i)
        add("J\xe4sen", "N" + std::to_string(1000 + i), static_cast<uint16_t>(100 + i));
    openOn({2026, 12, 12});
    auto ctx = context();
    // The test allows four lines on each page for the headings.
    const int perPage = ctx->linesPerPage() - 4;
    const int pages = draw(5);
    EXPECT_EQ(pages, (120 + perPage - 1) / perPage);
    EXPECT_EQ(canvas.pagesUsed(), pages);
    int headings = 0;
    for (const auto& it : canvas.items())
        headings += it.text == "Nimi";
    EXPECT_EQ(headings, pages);
    ASSERT_TRUE(find("Jäsen N1119"));
    EXPECT_EQ(find("Jäsen N1119")->page, pages - 1);
}

TEST_F(Lookback, TwelveMonthHoursAcrossTheReportingChangeShowHoursThenTicksAndNoAverage)
{
    // Report month October 2023: November 2022 - September 2023 are old-form months.
    auto& p = add("Pekka", "Puu", 101);
    auto& r = add("Riikka", "Ruu", 102); // regular pioneer all year
    for (int back = 1; back <= 11; ++back) {
        // Months are counted from 2000, so slot = count % 12 and parity = year % 2. back 1 gives
        // count 284: slot 8, parity 1, September 2023. back 11 gives slot 10, parity 0, November
        // 2022.
        const int count = 23 * 12 + 9 - back;
        const int m = count % 12, par = (count / 12) % 2;
        p.word(off::Hours, m, par, 5);
        r.word(off::Hours, m, par, 60).byte(off::Pio, m, par, 2);
    }
    // October 2023 is slot 9, parity 1. Pekka's October has only a shared mark, so it shows a
    // tick, not hours.
    shared(p, 9, 1);
    r.word(off::Hours, 9, 1, 50).byte(off::Pio, 9, 1, 2).word(off::BiSt, 9, 1, bist(0, 2));
    openOn({2023, 11, 15});
    const CHoursRow row = hoursRow(*doc, 40, index(101));
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(row.cells[static_cast<size_t>(k)].text, "5") << k;
    EXPECT_TRUE(row.cells[11].tick);
    EXPECT_TRUE(row.cells[11].text.empty());
    EXPECT_TRUE(row.average.empty());

    const CHoursRow pioneer = hoursRow(*doc, 42, index(102));
    EXPECT_EQ(pioneer.cells[11].text, "50½");
    // 11 x 60 + 50 = 710, and 710 / 12 = 59.17, printed as 59.2.
    EXPECT_EQ(pioneer.average, "59.2"); // (11 x 60 + 50) / 12, the half dropped

    draw(40);
    EXPECT_TRUE(find("12 kk tunnit päättyen Lokakuu"));
    EXPECT_TRUE(find("Mar")); // November is the oldest column
    int ticks = 0;
    for (const auto& it : canvas.items())
        ticks += it.type == CDrawnItem::Type::Box && it.ticked;
    EXPECT_EQ(ticks, 1);
}

TEST_F(Lookback, ServiceYearTotalsCarryFourQuartersIntoAnHour)
{
    // Report month November 2026: September, October, November.
    auto& p = add("Pirjo", "Paa", 101);
    p.word(off::Hours, 8, 0, 3).word(off::BiSt, 8, 0, bist(2, 2)).byte(off::Pio, 8, 0, 1);
    p.word(off::Hours, 9, 0, 4).word(off::BiSt, 9, 0, bist(1, 2)).byte(off::Pio, 9, 0, 1);
    // The 1 here is a study, not hours.
    shared(p, 10, 0, 1);
    auto& q = add("Quinn", "Qoo", 102); // nothing reported
    (void)q;
    openOn({2026, 12, 12});
    const CYearTotalsRow t = yearTotalsRow(*doc, index(101));
    EXPECT_EQ(t.reported, 3);
    EXPECT_EQ(t.studies, 4);
    EXPECT_EQ(t.aux, 2);
    // Studies are 2 + 1 + 1 = 4, and the Pio months give aux 2. Hours are 3 + 4 = 7, plus 2 + 2
    // quarters making one more hour, so 8.
    EXPECT_EQ(t.hours, 8);
    draw(44);
    EXPECT_TRUE(find("Palvelusvuoden yhteismäärät  Syyskuu - Marraskuu"));
    EXPECT_EQ(rowOf("Pirjo Paa"), (std::vector<std::string>{"Pirjo Paa", "3", "4", "2", "8"}));
    EXPECT_EQ(rowOf("Quinn Qoo"), (std::vector<std::string>{"Quinn Qoo"})); // zeros print empty
    // The total row leaves out the reported-months column.
    EXPECT_EQ(rowOf("Yht"), (std::vector<std::string>{"Yht", "4", "2", "8"}));
}

TEST_F(Lookback, APioneerWhoStartedInJanuaryHasEightPlannedMonths)
{
    // Report month March 2026: regular pioneer January-March, not in December 2025.
    auto& p = add("Pia", "Poo", 101);
    for (int m = 0; m <= 2; ++m)
        p.byte(off::Pio, m, 0, 2).word(off::Hours, m, 0, 40);
    p.word(off::PioCredit, 1, 0, 5);
    openOn({2026, 4, 10});
    const CPioneerHoursRow r = pioneerHoursRow(*doc, index(101));
    EXPECT_EQ(r.startMonth, 0);
    // Eight months, January to August, with the service year ending in August.
    EXPECT_EQ(r.plannedMonths, 8);
    EXPECT_EQ(r.elapsed, 3);
    EXPECT_EQ(r.total, 125);
    // 3 x 40 hours plus 5 credit is 125. Eight planned months at 50 come to 400, so 275 are still
    // missing, spread over the 5 months left.
    EXPECT_EQ(r.missing, 8 * 50 - 125);
    EXPECT_DOUBLE_EQ(r.perMonth, 275.0 / 5);
    draw(47);
    EXPECT_TRUE(find("Pia Poo *"));
    EXPECT_TRUE(drawn("Aloittanut tienraivauksen Lokakuussa tai myöhemmin."));
}

TEST_F(Lookback, StatisticsCountAgesFromTodayAndBaptismBuckets)
{
    auto& a = add("Aino", "Aa", 101);
    text(a, 161, "12151996"); // born December 1996: 29 until December 2026
    text(a, 152, "06012026"); // baptized this year
    auto& b = add("Bea", "Bee", 102);
    text(b, 161, "01011990");
    text(b, 152, "  "); // unbaptized
    // Records and config go to disk and the document is reopened, so the config setting is read
    // when the document opens.
    writeMain();
    dir.write("ruxcfg.cfg", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1}); // birth and baptism dates on
    doc = reopen({2026, 11, 20});
    const CStatistics st = computeStatistics(*doc);
    EXPECT_EQ(st.publishers, 2);
    EXPECT_EQ(st.baptized, 1);
    EXPECT_EQ(st.baptismYears[0], 1); // unbaptized
    EXPECT_EQ(st.baptismYears[1], 1); // under a year
    // Ages are counted from 20 November 2026. Aino turns 30 in December, so she still counts as
    // 29.
    EXPECT_EQ(st.ages[1], 1);         // 20-29: December has not come for Aino
    EXPECT_EQ(st.ages[2], 1);         // 30-39
    draw(20);
    EXPECT_TRUE(find("Seurakunta Tilastot loppuun mennessä Lokakuu"));
    EXPECT_TRUE(find("Kastettuna"));
}

TEST_F(Lookback, EmptyScopesDrawAnHonestPageNotAStrayNumber)
{
    add("Aino", "Aa", 101);
    openOn({2026, 12, 12});
    // Aino has no reports, so each of these kinds has an empty scope and prints the message
    // instead of her row.
    for (int kind : {7, 8, 11, 39, 42, 45, 46, 47}) {
        EXPECT_EQ(draw(kind), 1) << kind;
        EXPECT_TRUE(drawn("Ei julistajia tässä valinnassa.")) << kind;
        EXPECT_FALSE(find("Aino Aa")) << kind;
    }
}
