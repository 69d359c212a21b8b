// The page engine and the congregation report (kinds 1, 110, 2, 3, 4) on the recording canvas at
// 300 dpi, from a small data set written byte by byte.
#include "reporting/month_fixture.hpp"
#include "reports/page_engine.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_fonts.hpp"
#include "reports/report_kinds.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::test {
namespace {

constexpr size_t kBapdate = 152;

// Today 2026-12-12: the report month is November 2026 (index 10, parity 0).
constexpr int R = 10;

class CongregationReport : public CMonthFixture {
protected:
    std::unique_ptr<CKelvoDoc> doc;
    CViewState view;
    CReportFonts fonts = defaultReportFonts(true, 0);
    std::unique_ptr<CRecordingCanvas> canvas = std::make_unique<CRecordingCanvas>(300, 300, 96, 96, false);

    static void baptized(CDiskRecord& r) { r.r.str(kBapdate, shiftedForDisk("05121990")); }
    // Shared in the ministry in the five months before the report month: never irregular.
    static void regular(CDiskRecord& r)
    {
        for (int m = R - 5; m < R; ++m)
            r.word(off::BiSt, m, 0, 0x0800);
    }
    CDiskRecord& publisher(const std::string& f, const std::string& l, uint16_t id)
    {
        CDiskRecord& r = add(f, l, id);
        baptized(r);
        regular(r);
        return r;
    }

    void openDoc() { doc = open(CDate{2026, 12, 12}); }

    int draw(int kind, int group = 0)
    {
        view.kind = kind;
        view.group = group;
        view.mode = 2;
        canvas->clear();
        CReportContext ctx(*doc, *canvas, view, fonts);
        canvas->setPageLength(ctx.pageLengthUnits());
        drawReport(ctx);
        return view.pageCount;
    }
    // The first item with the text, a body row (text font) before headings.
    const CDrawnItem* find(const std::string& text) const
    {
        const CDrawnItem* any = nullptr;
        for (const auto& it : canvas->items())
            if (it.type == CDrawnItem::Type::Text && it.text == text) {
                if (it.font == FontRole::Text)
                    return &it;
                if (!any)
                    any = &it;
            }
        return any;
    }
    int countText(const std::string& text) const
    {
        return static_cast<int>(std::count_if(canvas->items().begin(), canvas->items().end(), [&](const CDrawnItem& it) {
            return it.type == CDrawnItem::Type::Text && it.text == text;
        }));
    }
    // Texts on the row of `text`, left to right.
    std::vector<std::string> rowOf(const std::string& text) const
    {
        const CDrawnItem* a = find(text);
        if (!a)
            return {"<no " + text + ">"};
        std::vector<const CDrawnItem*> row;
        for (const auto& it : canvas->items())
            if (it.type == CDrawnItem::Type::Text && it.page == a->page && it.y == a->y)
                row.push_back(&it);
        std::stable_sort(row.begin(), row.end(), [](auto* x, auto* y) { return x->x < y->x; });
        std::vector<std::string> out;
        for (auto* it : row)
            out.push_back(it->text);
        return out;
    }
    // Texts of one page whose cells overlap ("A / B"), with the recording canvas's font model.
    std::vector<std::string> overlaps() const
    {
        struct CCell {
            int page, left, top, right, bottom;
            std::string text;
        };
        std::vector<CCell> cells;
        for (const auto& it : canvas->items()) {
            if (it.type != CDrawnItem::Type::Text)
                continue;
            const size_t a = it.text.find_first_not_of(' ');
            if (a == std::string::npos)
                continue;
            const size_t b = it.text.find_last_not_of(' ');
            const CReportFont f = scaleFont(it.font == FontRole::Date ? dateLineFont(0) : fonts[static_cast<size_t>(it.font)],
                                            300, 300, 96, 96);
            const CFontMetrics m = CRecordingCanvas::modelMetrics(f);
            auto chars = [](const std::string& t) {
                return static_cast<int>(std::count_if(t.begin(), t.end(), [](char c) { return (c & 0xC0) != 0x80; }));
            };
            const int lead = chars(it.text.substr(0, a)) * m.averageWidth;
            const int width = chars(it.text.substr(a, b - a + 1)) * m.averageWidth;
            const int trail = chars(it.text.substr(b + 1)) * m.averageWidth;
            const int whole = lead + width + trail;
            const int start = it.align == Align::Left ? it.x : it.align == Align::Right ? it.x - whole : it.x - whole / 2;
            cells.push_back({it.page, start + lead, it.y, start + lead + width, it.y + m.height - 1, it.text});
        }
        std::vector<std::string> out;
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const CCell& p = cells[i];
                const CCell& q = cells[j];
                if (p.page == q.page && p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom)
                    out.push_back(p.text + " / " + q.text);
            }
        return out;
    }
    // Boxes on the row of `text`: (x, ticked).
    std::vector<std::pair<int, bool>> boxesOf(const std::string& text) const
    {
        const CDrawnItem* a = find(text);
        std::vector<std::pair<int, bool>> out;
        if (!a)
            return out;
        for (const auto& it : canvas->items())
            if (it.type == CDrawnItem::Type::Box && it.page == a->page && it.y > a->y && it.y < a->y + 60)
                out.emplace_back(it.x, it.ticked);
        return out;
    }
};

// Geometry at 300 dpi: L 150, c1 900, d 210: c2 1110, c3 1320, c4 1530, c5 1740, marker c5 + dpi - dpi / 3 = 1940.
TEST_F(CongregationReport, RowsShowBoxesValuesAndMarkers)
{
    CDiskRecord& a = publisher("Aino", "Aalto", 11);
    a.word(off::BiSt, R, 0, 0x0800 | 2);
    CDiskRecord& b = add("Bertta", "Berg", 12); // unbaptized, no report, irregular
    (void)b;
    CDiskRecord& c = publisher("Cecilia", "Carlson", 13);
    c.byte(off::Pio, R, 0, 2).word(off::Hours, R, 0, 50).word(off::BiSt, R, 0, 0x0800 | 1);
    CDiskRecord& d = publisher("Daniel", "Dahl", 14); // missionary regular pioneer: hours hidden
    d.byte(off::Pio, R, 0, 2).word(off::Hours, R, 0, 70).word(off::BiSt, R, 0, 0x0800);
    d.r.u16(off::servicebits, 0x100);
    CDiskRecord& e = publisher("Eeva", "Esko", 15); // auxiliary pioneer
    e.byte(off::Pio, R, 0, 1).word(off::Hours, R, 0, 30).word(off::BiSt, R, 0, 0x0800);
    CDiskRecord& f = publisher("Frans", "Forss", 16); // shared mark only
    f.word(off::BiSt, R, 0, 0x0800);
    openDoc();

    draw(110);
    EXPECT_EQ(rowOf("Aino Aalto"), (std::vector<std::string>{"Aino Aalto", "   2"}));
    EXPECT_EQ(boxesOf("Aino Aalto"), (std::vector<std::pair<int, bool>>{{1110 - 70, true}}));
    EXPECT_EQ(rowOf("Bertta Berg"), (std::vector<std::string>{"Bertta Berg", "§ #e"}));
    EXPECT_TRUE(boxesOf("Bertta Berg").empty());
    EXPECT_EQ(rowOf("Cecilia Carlson"), (std::vector<std::string>{"Cecilia Carlson", "   1", "  50", "t "}));
    EXPECT_EQ(rowOf("Daniel Dahl"), (std::vector<std::string>{"Daniel Dahl", "L "}));
    EXPECT_EQ(rowOf("Eeva Esko"), (std::vector<std::string>{"Eeva Esko", "  30"}));
    // Shared and auxiliary boxes, right edges at c2 - 70 and c4 - 70.
    EXPECT_EQ(boxesOf("Eeva Esko"), (std::vector<std::pair<int, bool>>{{1040, true}, {1460, true}}));
    EXPECT_EQ(rowOf("Frans Forss"), (std::vector<std::string>{"Frans Forss"}));
    EXPECT_EQ(boxesOf("Frans Forss").size(), 1u);

    // The right-aligned values stand at c3 - 60 and c5 - 50 (the same texts appear elsewhere on
    // the page, so they are taken from Cecilia's row).
    const CDrawnItem* name = find("Cecilia Carlson");
    ASSERT_NE(name, nullptr);
    auto onRow = [&](const std::string& text) -> const CDrawnItem* {
        for (const auto& it : canvas->items())
            if (it.type == CDrawnItem::Type::Text && it.page == name->page && it.y == name->y && it.text == text)
                return &it;
        return nullptr;
    };
    const CDrawnItem* studies = onRow("   1");
    ASSERT_NE(studies, nullptr);
    EXPECT_EQ(studies->x, 1320 - 60);
    EXPECT_EQ(studies->align, Align::Right);
    ASSERT_NE(onRow("  50"), nullptr);
    EXPECT_EQ(onRow("  50")->x, 1740 - 50);
    ASSERT_NE(onRow("t "), nullptr);
    EXPECT_EQ(onRow("t ")->x, 1940);
}

TEST_F(CongregationReport, SummaryAndTotalLines)
{
    CDiskRecord& a = publisher("Aino", "Aalto", 11);
    a.word(off::BiSt, R, 0, 0x0800 | 3);
    add("Bertta", "Berg", 12);
    CDiskRecord& c = publisher("Cecilia", "Carlson", 13);
    c.byte(off::Pio, R, 0, 2).word(off::Hours, R, 0, 50).word(off::BiSt, R, 0, 0x0800 | (3 << 12) | 1);
    CDiskRecord& d = publisher("Daniel", "Dahl", 14);
    d.word(off::BiSt, R, 0, 0x0800 | 4);
    d.r.u16(off::servicebits, 0x100);
    CDiskRecord& e = publisher("Eeva", "Esko", 15);
    e.byte(off::Pio, R, 0, 1).word(off::Hours, R, 0, 30).word(off::BiSt, R, 0, 0x0800);
    openDoc();

    draw(1);
    // Jul: Aino, Bertta, Daniel listed; Daniel (missionary) left out; Bertta no report: 1 reported,
    // 3 studies.
    EXPECT_EQ(rowOf("Jul")[1], "   1");
    EXPECT_EQ(rowOf("Jul")[2], "   3.0");
    EXPECT_EQ(rowOf("Osa-a")[1], "   1");
    EXPECT_EQ(rowOf("Osa-a")[3], "  30.0");
    // 50 hours and three quarters count 51.
    EXPECT_EQ(rowOf("Tienr")[3], "  51.0");
    EXPECT_EQ(rowOf("Lähetystyöntekijät (L)"), (std::vector<std::string>{"Lähetystyöntekijät (L)", "   1"}));
    EXPECT_EQ(rowOf("Yhteensä julistajia"), (std::vector<std::string>{"Yhteensä julistajia", "5"}));
    EXPECT_EQ(rowOf("Osa-aikaiset"), (std::vector<std::string>{"oa", "Osa-aikaiset", "1", "20%"}));
    EXPECT_EQ(rowOf("Ei tunteja tässä kk"), (std::vector<std::string>{"#", "Ei tunteja tässä kk", "1", "20%"}));
    EXPECT_EQ(rowOf("Kastamattomat"), (std::vector<std::string>{"§", "Kastamattomat", "1", "20%"}));
    // Sections: the pioneer heading, group-less publishers.
    EXPECT_NE(find("  Vakituiset ja erikoistienraivaajat"), nullptr);
    EXPECT_NE(find("Ryhmiin kuulumattomat julistajat"), nullptr);
}

TEST_F(CongregationReport, LateReportRowAndBranchBlock)
{
    CDiskRecord& a = publisher("Aino", "Aalto", 11);
    a.word(off::BiSt, R, 0, 0x0800 | 2);
    // A report for October (index 9) entered in November: latemark R + 1.
    a.word(off::BiSt, 9, 0, 0x0800 | 1).byte(off::latemark, 9, 0, static_cast<uint8_t>(R + 1));
    CDiskRecord& c = publisher("Cecilia", "Carlson", 13);
    c.byte(off::Pio, R, 0, 2).word(off::Hours, R, 0, 50).word(off::BiSt, R, 0, 0x0800 | 4);
    CDiskRecord& s = publisher("Sanna", "Saari", 17); // special pioneer: not in the branch block
    s.byte(off::Pio, R, 0, 3).word(off::Hours, R, 0, 100).word(off::BiSt, R, 0, 0x0800);
    add("Bertta", "Berg", 12);
    openDoc();
    ASSERT_EQ(doc->lateList().size(), 1);

    draw(1);
    EXPECT_EQ(rowOf("*  Lokakuu ("), (std::vector<std::string>{"*  Lokakuu (", "   1", ")"}));
    EXPECT_EQ(rowOf("Sanna Saari").back(), "sp ");

    EXPECT_NE(find("Marraskuu Raportti toimistolle - 4 Julistajia"), nullptr);
    // Jul: Aino's two reports count (the late one adds to November); studies 2 + 1. The branch
    // block's "Jul" is the last one drawn in the text font.
    const CDrawnItem* lastJul = nullptr;
    for (const auto& it : canvas->items())
        if (it.text == "Jul" && it.font == FontRole::Text)
            lastJul = &it;
    ASSERT_NE(lastJul, nullptr);
    std::vector<std::string> branchJul;
    for (const auto& it : canvas->items())
        if (it.page == lastJul->page && it.y == lastJul->y)
            branchJul.push_back(it.text);
    EXPECT_EQ(branchJul, (std::vector<std::string>{"Jul", "   2", "     3"}));
}

TEST_F(CongregationReport, PageBreaksOnLetterAndA4)
{
    for (int i = 0; i < 90; ++i)
        publisher("Etu" + std::to_string(i), "Suku", static_cast<uint16_t>(20 + i))
            .word(off::BiSt, R, 0, 0x0800);
    openDoc();

    CReportContext letter(*doc, *canvas, view, fonts);
    // Text font -13 at 300 dpi: -41; the model's cell 47 + 2 x 2 leading = 51 >= 50 (a sixth inch).
    EXPECT_EQ(letter.printerRowHeight(), 51);
    EXPECT_EQ(letter.linesPerPage(), 2700 / 51);
    view.setPaperA4(true);
    EXPECT_EQ(letter.linesPerPage(), (2700 + 150 + 60) / 51);
    view.setPaperA4(false);

    const int lettersPages = draw(110);
    // The column headings on every page (the branch block may open a page of its own).
    EXPECT_GE(countText("Nimi"), lettersPages - 1);
    EXPECT_GE(canvas->pagesUsed(), 2);
    EXPECT_LE(canvas->pagesUsed(), lettersPages);
    const int band = 3300;
    for (const auto& it : canvas->items())
        EXPECT_LT(it.y + 51, band) << it.text << " on page " << it.page;
    // Every page's title at its own page top (top margin 50: half an inch).
    for (const auto& it : canvas->items()) {
        if (it.font == FontRole::Heading) {
            EXPECT_EQ(it.y, 150);
        }
    }

    view.setPaperA4(true);
    const int a4Pages = draw(110);
    EXPECT_LE(a4Pages, lettersPages);
    for (const auto& it : canvas->items())
        EXPECT_LT(it.y + 51, 3600) << it.text;
}

TEST_F(CongregationReport, GroupBreakdownWithOverseerAndInactive)
{
    CDiskRecord& a = publisher("Aino", "Aalto", 11);
    a.r.u8(off::group, 1);
    a.word(off::BiSt, R, 0, 0x0800);
    CDiskRecord& v = publisher("Ville", "Valvoja", 12);
    v.r.u8(off::group, 1);
    v.r.u8(off::flags, 2); // elder
    publisher("Muu", "Ryhmä", 13).r.u8(off::group, 2);
    for (int i = 0; i < 4; ++i)
        add("Toim" + std::to_string(i), "Poissa", static_cast<uint16_t>(30 + i), 1).r.u8(off::group, 1);
    openDoc();
    doc->groups().setCount(2);
    doc->groups().setText(1, GroupText::Overseer, "Ville Valvoja");
    doc->groups().setText(1, GroupText::Assistant, "Aino Aalto");

    draw(2, 1);
    EXPECT_NE(find("Marraskuu Ryhmä # 1"), nullptr);
    EXPECT_NE(find("Valvoja: Ville Valvoja"), nullptr);
    EXPECT_NE(find("Apulainen: Aino Aalto"), nullptr);
    EXPECT_EQ(find("Muu Ryhmä"), nullptr);
    EXPECT_NE(find("Toimettomat"), nullptr);
    EXPECT_NE(find("Toim3 Poissa"), nullptr);
    // No branch block in a group breakdown.
    EXPECT_EQ(find("Marraskuu Raportti toimistolle - 3 Julistajia"), nullptr);
    // The column headings sit below the subtitle and above the first row.
    EXPECT_LT(find("Nimi")->y, find("Aino Aalto")->y);
    EXPECT_LT(find("Valvoja: Ville Valvoja")->y, find("Nimi")->y);
}

TEST_F(CongregationReport, AGroupHeadingAtTheTopOfAPageIsInTheTopicFont)
{
    // Twenty groups without members give twenty heading rows in a row after the pioneers; as many
    // pioneers as fill the first page but a few rows put some heading first on the next page.
    for (int i = 0; i < 150; ++i)
        publisher("P" + std::to_string(i), "Tienraivaaja", static_cast<uint16_t>(100 + i));
    openDoc();
    doc->groups().setCount(20);
    const std::vector<int>& active = doc->listIndexes(kListActive);
    auto pioneers = [&](size_t n) {
        for (size_t k = 0; k < active.size(); ++k)
            doc->record(active[k]).setByte(field::Pio, R, 0, k < n ? 2 : 0);
    };
    pioneers(active.size());
    draw(1);
    size_t firstPage = 0;
    for (const auto& it : canvas->items())
        firstPage += it.type == CDrawnItem::Type::Text && it.page == 0 && it.text.ends_with("Tienraivaaja");
    ASSERT_GT(firstPage, 10u);
    pioneers(firstPage - 5);
    draw(1);
    // A page's first row is where the first page's first row is: the pioneers' heading.
    const CDrawnItem* firstRow = find("  Vakituiset ja erikoistienraivaajat");
    ASSERT_NE(firstRow, nullptr);
    int onTop = 0;
    for (int g = 1; g <= 20; ++g) {
        const std::string heading = "  Ryhm\xC3\xA4 " + std::to_string(g);
        const CDrawnItem* h = nullptr;
        for (const auto& it : canvas->items())
            if (it.type == CDrawnItem::Type::Text && it.text == heading)
                h = &it;
        ASSERT_NE(h, nullptr) << heading;
        EXPECT_EQ(h->font, FontRole::Topic) << heading << " on page " << h->page;
        onTop += h->page > firstRow->page && h->y == firstRow->y;
    }
    EXPECT_EQ(onTop, 1);
}

TEST_F(CongregationReport, TotalsOnlyAndMeetingPage)
{
    publisher("Aino", "Aalto", 11).word(off::BiSt, R, 0, 0x0800 | 2);
    publisher("Cecilia", "Carlson", 13).byte(off::Pio, R, 0, 2).word(off::Hours, R, 0, 50).word(off::BiSt, R, 0, 0x0800);
    openDoc();
    doc->attendance().setMeetings(0, R, 0, 4);
    doc->attendance().setTotal(0, R, 0, 180);
    doc->attendance().setAverage(0, R, 0, 45);

    EXPECT_EQ(draw(3), 1);
    EXPECT_EQ(find("Aino Aalto"), nullptr); // rows are counted, not drawn
    EXPECT_NE(find("Marraskuu Raportin yhteismäärät"), nullptr);
    EXPECT_NE(find("Tunnit keskim."), nullptr);
    EXPECT_EQ(rowOf("Yhteensä julistajia").back(), "2");
    // 45 of 2 active publishers: 2250 %.
    EXPECT_NE(find("  2250 %  /    2"), nullptr);

    draw(4);
    EXPECT_NE(find("Läsnäolijamäärät"), nullptr);
    EXPECT_NE(find("Keskiarvot 6 kk päättyen Marraskuu"), nullptr);
    const auto heads = rowOf("6-kk");
    EXPECT_EQ(heads, (std::vector<std::string>{"Kes", "Hei", "Elo", "Syy", "Lok", "Mar", "6-kk"}));
}

TEST_F(CongregationReport, HeadingsAndTitlesKeepClearOfEachOther)
{
    // The averages heading beside "Tunnit", and the block titles (taller than a row) above
    // their column headings.
    publisher("Aino", "Aalto", 11).word(off::BiSt, R, 0, 0x0800 | 2);
    publisher("Cecilia", "Carlson", 13).byte(off::Pio, R, 0, 2).word(off::Hours, R, 0, 50).word(off::BiSt, R, 0, 0x0800);
    publisher("Eeva", "Esko", 15).byte(off::Pio, R, 0, 1).word(off::Hours, R, 0, 30).word(off::BiSt, R, 0, 0x0800);
    openDoc();
    for (int kind : {1, 3, 4}) {
        SCOPED_TRACE(kind);
        draw(kind);
        const auto touching = overlaps();
        EXPECT_TRUE(touching.empty()) << ::testing::PrintToString(touching);
    }
}

TEST_F(CongregationReport, EmptyCongregationSaysSo)
{
    openDoc();
    for (int kind : {1, 110, 3}) {
        EXPECT_EQ(draw(kind), 1);
        EXPECT_NE(find("Seurakunnassa ei ole julistajia, joten raportissa ei ole mitään näytettävää."), nullptr);
    }
}

TEST_F(CongregationReport, DateLineOnlyOffTheScreenAndWithTheSetting)
{
    publisher("Aino", "Aalto", 11);
    openDoc();
    doc->settings().printDate = 1;
    draw(1);
    const CDrawnItem* line = find("Tulostettu 12 Joulukuu 2026");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->font, FontRole::Date);
    EXPECT_EQ(line->align, Align::Right);
    EXPECT_EQ(line->x, 300 * 29 / 4);

    canvas = std::make_unique<CRecordingCanvas>(96, 96, 96, 96, true);
    draw(1);
    EXPECT_EQ(find("Tulostettu 12 Joulukuu 2026"), nullptr);

    canvas = std::make_unique<CRecordingCanvas>(300, 300, 96, 96, false);
    doc->settings().printDate = 0;
    draw(1);
    EXPECT_EQ(find("Tulostettu 12 Joulukuu 2026"), nullptr);
}

TEST_F(CongregationReport, TopMarginMovesEveryPageTop)
{
    publisher("Aino", "Aalto", 11);
    openDoc();
    struct Case { uint8_t setting; int top; } const cases[] = {{0, 0}, {50, 150}, {99, 297}};
    for (const Case& c : cases) {
        doc->settings().topMargin = c.setting;
        draw(110);
        ASSERT_NE(find("Srk:n raportti Marraskuu"), nullptr);
        EXPECT_EQ(find("Srk:n raportti Marraskuu")->y, c.top) << int(c.setting);
    }
}

TEST_F(CongregationReport, UnbuiltKindDrawsAnHonestPage)
{
    openDoc();
    EXPECT_EQ(draw(999), 1);
    EXPECT_NE(find("Tämä raportti ei ole vielä käytettävissä."), nullptr);
}

} // namespace
} // namespace kelvo::test
