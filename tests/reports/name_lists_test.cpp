// The printed name lists: phone list households, the confidentiality line, group blocks.
#include "reports/emergency_forms.hpp"
#include "reports/name_lists.hpp"
#include "reports/page_engine.hpp"
#include "store/groups.hpp"

#include "reports/cards_fixture.hpp"

using namespace kelvo;
using namespace kelvo::test;

namespace {

class NameLists : public CCardsFixture {
protected:
    void groups(int n)
    {
        // bkstudy.dat: the group count at 0 (2 bytes); the rest of the table stays empty.
        CBytes b(2141);
        b.u16(0, static_cast<uint16_t>(n));
        dir.write("bkstudy.dat", b.v);
    }
};

} // namespace

TEST_F(NameLists, PhoneListFoldsMembersWithoutTheirOwnPhonesUnderTheHead)
{
    auto& h = add("Heikki", "Aalto", 101);
    h.r.u8(off::flags, 0x04); // head of household
    text(h, 107, "0101");
    auto& w = add("Wilma", "Aalto", 102); // no mobile or work phone: folded
    w.r.u16(off::household, 101);
    auto& s = add("Sakari", "Aalto", 103); // has a mobile: own line
    s.r.u16(off::household, 101);
    text(s, 122, "0505");
    add("Eero", "Berg", 104);
    openOn({2026, 12, 12});
    auto ctx = context();
    view.kind = 50;
    const auto entries = phoneListEntries(*ctx, 50);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].record, index(101));
    EXPECT_EQ(entries[0].members, (std::vector<int>{index(102)}));
    draw(50);
    EXPECT_TRUE(find("Puhelinnumerot"));
    EXPECT_TRUE(find("( Luottamuksellinen - Älä kopioi )"));
    EXPECT_TRUE(find("Wilma"));         // the member's first name under the head
    EXPECT_FALSE(find("Wilma Aalto"));  // and no line of her own
    EXPECT_TRUE(find("Sakari Aalto"));
    EXPECT_EQ(find("Koti")->font, FontRole::Small);
}

TEST_F(NameLists, EveryListKindDrawsItsTitleAndTheConfidentialityLine)
{
    auto& e = add("Eeva", "Elder", 101);
    e.r.u8(off::flags, 0x02).u8(off::group, 1).u16(196, 0x8001); // elder, group 1, deaf
    groups(1);
    openOn({2026, 12, 12});
    const struct {
        int kind;
        const char* title;
    } cases[] = {{50, "Puhelinnumerot"}, {53, "Puhelinnumerot"}, {60, "Osoitelista"},    {63, "Osoitelista"},
                 {80, "Yhteysluettelo"}, {90, "Hätäyhteystieto"}, {100, "Puhelinnumerot & sähköpostiosoitteet"},
                 {120, "Erityistarpeet"}};
    for (const auto& c : cases) {
        draw(c.kind);
        EXPECT_TRUE(find(c.title)) << c.kind;
        EXPECT_TRUE(find("( Luottamuksellinen - Älä kopioi )")) << c.kind;
        EXPECT_TRUE(drawn("Eeva Elder")) << c.kind;
    }
    draw(61, 1);
    EXPECT_TRUE(drawn("Eeva Elder"));
    draw(120);
    EXPECT_TRUE(drawn("Kuuroja"));
}

TEST_F(NameLists, AGroupBlockThatDoesNotFitStartsOnTheNextPage)
{
    groups(2);
    // Group 1: enough members to fill most of a page; group 2: a block that cannot follow it.
    for (int i = 0; i < 160; ++i) {
        auto& r = add("J", "A" + std::to_string(1000 + i), static_cast<uint16_t>(100 + i));
        r.r.u8(off::group, 1);
    }
    for (int i = 0; i < 40; ++i) {
        auto& r = add("K", "B" + std::to_string(1000 + i), static_cast<uint16_t>(300 + i));
        r.r.u8(off::group, 2);
    }
    openOn({2026, 12, 12});
    const int pages = draw(70);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(find("KPR # 1")->page, 0);
    EXPECT_EQ(find("KPR # 2")->page, 1);
    EXPECT_EQ(find("K B1000")->page, 1);
    EXPECT_EQ(find("J A1159")->page, 0);
    EXPECT_FALSE(find("( Luottamuksellinen - Älä kopioi )"));
}

TEST_F(NameLists, HeadingsStandOverTheirColumnsAndTheGroupRuleClearsTheRowAbove)
{
    auto& a = add("Aino", "Aalto", 101);
    text(a, field::addr.offset, "Kotikatu 1");
    a.r.u8(off::group, 1);
    groups(1);
    openOn({2026, 12, 12});
    // Osoitelista: "Osoite" starts where the addresses start.
    draw(60);
    const CDrawnItem* head = find("Osoite");
    const CDrawnItem* address = find("Kotikatu 1");
    ASSERT_TRUE(head && address);
    EXPECT_EQ(head->align, Align::Left);
    EXPECT_EQ(head->x, address->x);
    // Group list: the rule under the block's header rows lies below the assistant's descenders.
    doc->groups().setText(1, GroupText::Assistant, "Jyrki Pyypp\xf6"); // CP1252, as stored
    draw(70);
    const CDrawnItem* assistant = find("Apulainen: Jyrki Pyyppö");
    ASSERT_TRUE(assistant);
    const CDrawnItem* rule = nullptr;
    for (const auto& it : canvas.items())
        if (it.type == CDrawnItem::Type::Line && it.page == assistant->page && it.y > assistant->y)
            rule = &it;
    ASSERT_TRUE(rule);
    const CFontMetrics text = CRecordingCanvas::modelMetrics(scaleFont(fonts[static_cast<size_t>(FontRole::Text)], 300, 300, 96, 96));
    EXPECT_GE(rule->y, assistant->y + text.height);
    EXPECT_LE(rule->y, find("Aino Aalto")->y);
}

TEST_F(NameLists, EmptyScopesAndNoGroupsGiveAMessage)
{
    add("Aino", "Aa", 101);
    openOn({2026, 12, 12});
    EXPECT_EQ(draw(52), 1);
    EXPECT_TRUE(drawn("Ei julistajia tässä valinnassa."));
    EXPECT_EQ(draw(70), 1);
    EXPECT_TRUE(drawn("Kenttäpalvelusryhmiä ei ole määritelty."));
}

TEST_F(NameLists, EmergencyFormsOnePerHousehold)
{
    auto& h = add("Heikki", "Aalto", 101);
    h.r.u8(off::flags, 0x04);
    auto& w = add("Wilma", "Aalto", 102);
    w.r.u16(off::household, 101);
    add("Eero", "Berg", 103);
    add("P\xe4ivi", "Aalto", 104).r.u16(off::household, 101); // CP1252 on disk, as every name
    openOn({2026, 12, 12});
    view.kind = 95;
    auto ctx = context();
    EXPECT_EQ(emergencyFormRecords(*ctx), (std::vector<int>{index(101), index(103)}));
    view.kind = 96;
    view.formRecords = {index(102)};
    EXPECT_EQ(emergencyFormRecords(*ctx), (std::vector<int>{index(101)}));
    EXPECT_EQ(draw(96), 1);
    EXPECT_TRUE(find("Samassa taloudessa asuvat perheenjäsenet"));
    EXPECT_TRUE(drawn("Wilma Aalto"));
    EXPECT_TRUE(drawn("Päivi Aalto"));
    draw(90);
    EXPECT_TRUE(drawn("Perheenjäsen: Päivi Aalto, Wilma Aalto"));
    view.formRecords.clear();
    EXPECT_EQ(draw(96), 1);
    EXPECT_TRUE(drawn("Lomakkeita ei ole valittu."));
}

TEST_F(NameLists, ALongNamePushesTheTelephonesRightAndShortNamesLeaveThemInPlace)
{
    // Short names: the telephones stand at their places (phone list: left margin + 3.2 inches;
    // phone and e-mail list: 3.7 and 5.1 inches).
    auto& b = add("Bo", "Berg", 102);
    text(b, 107, "0101");
    text(b, 122, "0202");
    openOn({2026, 12, 12});
    draw(50);
    EXPECT_EQ(find("0101")->x, 150 + 960);
    draw(100);
    EXPECT_EQ(find("0101")->x, 1110);
    EXPECT_EQ(find("0202")->x, 1530);

    // The longest name with the longest numbers moves them right until nothing touches.
    auto& a = add("Annamaria-Liisa", "Vanhala-Karjala", 101);
    text(a, 107, "040 1234567890");
    text(a, 122, "050 1234567890");
    openOn({2026, 12, 12});
    const int average = CRecordingCanvas::modelMetrics(scaleFont(fonts[3], 300, 300, 96, 96)).averageWidth;
    auto width = [&](const std::string& t) { return static_cast<int>(t.size()) * average; }; // ASCII texts
    for (int kind : {50, 80, 100}) {
        SCOPED_TRACE(kind);
        draw(kind);
        const CDrawnItem* name = find("Annamaria-Liisa Vanhala-Karjala");
        const CDrawnItem* home = find("040 1234567890");
        const CDrawnItem* mobile = find("050 1234567890");
        ASSERT_TRUE(name && home && mobile);
        EXPECT_GT(home->x - width(home->text), name->x + width(name->text));
        EXPECT_GT(mobile->x - width(mobile->text), home->x);
        EXPECT_EQ(find("0101")->x, home->x); // one column for every line
    }
}
