// The list window's selections, captions, clipboard text, contact action and printout.
#include "reports/list_window.hpp"

#include "reports/cards_fixture.hpp"
#include "reports/list_window_print.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_fonts.hpp"

using namespace kelvo;
using namespace kelvo::test;

namespace {

class ListWindow : public CCardsFixture {
protected:
    // Flattens the model's lines to their display text so whole lists can be compared at once.
    std::vector<std::string> texts(const CListWindowModel& m)
    {
        std::vector<std::string> out;
        for (const auto& l : m.lines())
            out.push_back(l.text());
        return out;
    }
};

// The test treats an empty result as a successful send; a non-empty result is the error text shown
// to the user.
class CRecordingMailer : public CMailer {
public:
    std::string to, subject, body, result;
    std::string sendMail(std::string_view t, std::string_view s, std::string_view b, std::string_view) override
    {
        to = t;
        subject = s;
        body = b;
        return result;
    }
};

// Keeps the digits it was asked to dial and returns ok as the outcome.
class CRecordingDialer : public CDialer {
public:
    std::string digits;
    bool ok = true;
    bool dial(std::string_view d) override
    {
        digits = d;
        return ok;
    }
};

} // namespace

// Slots are 0-based months, so 10 is November and 11 is December; the parity tells the two stored
// years apart.
TEST_F(ListWindow, NoReportForAMonthLaterThanTheReportMonthReadsThePreviousYear)
{
    // Report month November 2026; December is December 2025 (parity 1).
    auto& a = add("Anna", "Aho", 101);
    shared(a, 11, 1); // reported December 2025
    shared(a, 10, 0);
    auto& b = add("Bo", "Berg", 102);
    shared(b, 11, 0); // December 2024's slot is not the one asked for... parity 0 is 2026
    text(b, 107, "111");
    text(b, 122, "222");
    auto& c = add("Cay", "Cee", 103);
    text(c, 122, "333");
    c.r.u8(off::group, 2);
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    EXPECT_EQ(m.choice(), 10); // the report month is preselected
    // For November, Anna's shared report removes her. Line format: name, group in parentheses,
    // then home and mobile numbers separated by tabs.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Bo Berg  (0)\t111\t222", "Cay Cee  (2)\t333"}));
    m.setChoice(11);
    // December is read as December 2025. Anna reported in that slot. Bo's parity-0 December slot
    // does not count, so he is still listed.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Bo Berg  (0)\t111\t222", "Cay Cee  (2)\t333"}));
    m.setGroup(2);
    // With one group chosen, the group suffix is left out of the name.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Cay Cee\t333"}));
    // The caption ends with the count in parentheses; here it is 1, for Cay alone.
    EXPECT_EQ(m.caption(1), "Ei raporttia Marraskuu ( 1 )");
}

TEST_F(ListWindow, NoReportLeavesOutLateReportsCountedForTheMonth)
{
    auto& a = add("Anna", "Aho", 101);
    // Anna has no shared mark for October, but this late mark alone keeps her off October's list.
    a.byte(off::latemark, 9, 0, 11); // October's report entered late in November
    add("Bo", "Berg", 102);
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    m.setChoice(9);
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Bo Berg  (0)"}));
}

TEST_F(ListWindow, IrregularListsTheMissingMonthsWithAMarkForRemarks)
{
    auto& a = add("Anna", "Aho", 101);
    for (int m : {5, 6, 7, 9, 10})
        shared(a, m, 0); // missed September 2026
    // A remark in the missing month, backed by the remark file entry, adds the "Syy!" column to
    // Anna's line.
    a.word(off::Remark, 8, 0, 1);
    dir.write("remark9.dat", CRemarkFile().add("Sairas", 9, 0, 101).b.v);
    auto& b = add("Bo", "Berg", 102);
    for (int m = 5; m <= 10; ++m)
        shared(b, m, 0);
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    m.setKind(kLwIrregular);
    // Bo reported every month from June to November and is not irregular; only Anna's gap in
    // September lists her.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Anna Aho\tSyy!"}));
}

TEST_F(ListWindow, NewPublishersByPeriodWithTheirYearAndMonth)
{
    auto& a = add("Anna", "Aho", 101);
    // statusmonth counts months from 2000 with a 0-based month: 26 * 12 + 6 is July 2026, and 25 *
    // 12 + 2 is March 2025.
    a.r.u8(off::status, 0x71).u8(off::statusyear, 0x71).u16(off::statusmonth, 26 * 12 + 6); // July 2026
    auto& b = add("Bo", "Berg", 102);
    b.r.u8(off::status, 0x31).u16(off::statusmonth, 25 * 12 + 2); // March 2025
    auto& c = add("Cay", "Cee", 103);
    c.r.u8(off::status, 0x92); // reactivated in September
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    m.setKind(kLwNew);
    EXPECT_EQ(m.choices().size(), 4u);
    const struct {
        int choice;
        std::vector<std::string> lines;
    } cases[] = {{0, {"Anna Aho\t2026 Heinäkuu"}},
                 {1, {}}, // the service year began in September
                 {2, {"Anna Aho\t2026 Heinäkuu"}},
                 {3, {"Anna Aho\t2026 Heinäkuu", "Bo Berg\t2025 Maaliskuu"}}};
    for (const auto& cs : cases) {
        m.setChoice(cs.choice);
        EXPECT_EQ(texts(m), cs.lines) << cs.choice;
    }
    m.setKind(kLwReactivated);
    // Cay's record has no status year, yet the line reads 2026, the year of the report.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Cay Cee\t2026 Syyskuu"}));
}

TEST_F(ListWindow, InactiveFiltersAndMovedEntriesWithoutAMonth)
{
    auto& a = add("Anna", "Aho", 101, 1);
    a.r.u8(off::status, 0x90).u8(off::statusyear, 26).u8(off::group, 3); // September 2026
    auto& b = add("Bo", "Berg", 102, 1);
    b.r.u8(off::status, 0x20).u8(off::statusyear, 24); // February 2024
    auto& c = add("Cay", "Cee", 103, 3);
    c.r.u8(off::status, 0xA0); // moved in October
    add("Dan", "Dee", 104, 3); // moved, no month
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    m.setKind(kLwInactive);
    // The inactive kind opens on its last choice, 4, which lists everyone.
    EXPECT_EQ(m.choice(), 4); // "Kaikki"
    // The year and month of becoming inactive, then the group.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Anna Aho\t2026  Syy\tKPR # 3", "Bo Berg\t2024  Hel\tKPR # 0"}));
    m.setChoice(0);
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Anna Aho\t2026  Syy\tKPR # 3"}));
    m.setChoice(3);
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Bo Berg\t2024  Hel\tKPR # 0"}));
    m.setKind(kLwMoved);
    // Dan has no month, so he is left off the moved list.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Cay Cee\tLok"}));
}

TEST_F(ListWindow, ContactMailsAReminderAndFailuresAreShown)
{
    auto& a = add("Anna", "Aho", 101);
    a.r.u16(184, 0); // no extension: no e-mail
    text(a, 107, "040-123 45");
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    // The contact is present because a phone number is stored, but with no e-mail the action is
    // disabled and its text names the missing address.
    const CListContact none = m.contact(index(101));
    EXPECT_TRUE(none.present);
    EXPECT_FALSE(m.actionEnabled(none));
    EXPECT_EQ(m.actionText(none, 0), "Ei sähköpostiosoitetta: Anna Aho");
    // A contact looked up at index 0 reports nothing present.
    EXPECT_FALSE(m.contact(0).present);

    CRecordingMailer mailer;
    CListContact c = none;
    // Putting the address on a copy exercises the mail path without storing an e-mail on the
    // record.
    c.email = "anna@example.org";
    EXPECT_EQ(m.actionText(c, 0), "Sähköposti - anna@example.org");
    EXPECT_TRUE(m.sendReminder(c, mailer, prompter));
    EXPECT_EQ(mailer.to, "anna@example.org");
    // The subject and body are built from the report month's name.
    EXPECT_EQ(mailer.subject, "Ei raporttia Marraskuu");
    EXPECT_EQ(mailer.body, "Lähetä raportti Marraskuu. \nKiitos.");
    mailer.result = "sähköpostiohjelma ei ottanut viestiä vastaan";
    EXPECT_FALSE(m.sendReminder(c, mailer, prompter));
    // A failed send shows the mailer's error and asks the user to send the reminder to the same
    // address by hand.
    EXPECT_TRUE(told("Sähköpostia ei voitu lähettää: sähköpostiohjelma ei ottanut viestiä vastaan.\n\n"
                     "Lähetä muistutus itse omasta sähköpostiohjelmastasi osoitteeseen anna@example.org."));

    // With dialling on, the same contact's action becomes a call.
    doc->settings().dialling = 1;
    const CListContact call = m.contact(index(101));
    EXPECT_EQ(m.actionText(call, 0), "Soita Anna Aho  -  040-123 45");
    EXPECT_FALSE(m.nextNumberShown(call));
    CRecordingDialer dialer;
    EXPECT_TRUE(m.call(call, 0, dialer, prompter));
    // Separators are stripped before dialling: "040-123 45" becomes "04012345".
    EXPECT_EQ(dialer.digits, "04012345");
}

TEST_F(ListWindow, EveryKindGivesAListOnAnEmptyDataSet)
{
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    for (int k : m.kinds()) {
        m.setKind(k);
        // max with 1 makes kinds that have no choices still run once with choice 0.
        for (size_t c = 0; c < std::max<size_t>(1, m.choices().size()); ++c) {
            m.setChoice(static_cast<int>(c));
            EXPECT_TRUE(m.lines().empty()) << k;
        }
        EXPECT_NE(m.caption(0), "") << k;
    }
    EXPECT_EQ(CListWindowModel::kindOfKey("irregular"), kLwIrregular);
    // An unknown key gives -1 rather than a default kind.
    EXPECT_EQ(CListWindowModel::kindOfKey("nonsense"), -1);
}

// The printed list: columns start after the widest text of the column before them, and never
// before the window's tab stops (110 and 170 dialog units of the text font).
TEST_F(ListWindow, PrintedColumnsKeepClearOfTheWidestTextAndTheTabStops)
{
    auto& a = add("Maria-Kristiina", "Vanhala-Karjalainen", 101);
    text(a, 107, "03 207 6064");
    text(a, 122, "050 213 6486");
    auto& b = add("Bo", "Berg", 102);
    text(b, 107, "111");
    text(b, 122, "222");
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    CViewState view;
    view.printerDpiX = view.printerDpiY = 300;
    const CReportFonts fonts = defaultReportFonts(true, 0);
    CRecordingCanvas canvas(300, 300, 96, 96, false);
    CReportContext ctx(*doc, canvas, view, fonts);
    // The canvas takes its page length from the context, so it breaks pages where the report does.
    canvas.setPageLength(ctx.pageLengthUnits());
    listWindowReport(ctx, m);
    EXPECT_EQ(view.pageCount, 1);

    auto item = [&](const std::string& t) -> const CDrawnItem& {
        for (const auto& it : canvas.items())
            if (it.text == t)
                return it;
        ADD_FAILURE() << "no " << t;
        return canvas.items().front();
    };
    ctx.useFont(FontRole::Text);
    // A horizontal dialog unit is a quarter of the font's average width. With an average of 20
    // units, stop 110 falls 550 units from the left margin.
    const int average = canvas.metrics().averageWidth;
    const int L = ctx.leftMargin();
    const CDrawnItem& name = item("Maria-Kristiina Vanhala-Karjalainen  (0)");
    const CDrawnItem& home = item("03 207 6064");
    const CDrawnItem& mobile = item("050 213 6486");
    // The long name pushes the telephones right of it; the home telephone pushes the mobile.
    EXPECT_GE(home.x, name.x + canvas.textWidth(name.text) + average);
    EXPECT_GE(mobile.x, home.x + canvas.textWidth(home.text) + average);
    EXPECT_GE(home.x, L + 110 * average / 4);
    EXPECT_GE(mobile.x, L + 170 * average / 4);
    // Every line uses the same columns.
    EXPECT_EQ(item("111").x, home.x);
    EXPECT_EQ(item("222").x, mobile.x);
    // The caption and the chosen month head the page; the list is confidential.
    EXPECT_EQ(canvas.items().front().text, "Ei raporttia Marraskuu ( 2 )");
    EXPECT_EQ(item("Marraskuu").font, FontRole::Subheading);
    EXPECT_EQ(item("( Luottamuksellinen - Älä kopioi )").font, FontRole::Text);
}

TEST_F(ListWindow, PrintedListRunsOverPagesAndAnEmptyOneSaysSo)
{
    // 120 records make more lines than one page can hold.
    for (int i = 0; i < 120; ++i)
        add("Etu" + std::to_string(i), "Suku", static_cast<uint16_t>(200 + i));
    openOn({2026, 12, 12});
    CListWindowModel m(*doc);
    CViewState view;
    view.printerDpiX = view.printerDpiY = 300;
    const CReportFonts fonts = defaultReportFonts(true, 0);
    CRecordingCanvas canvas(300, 300, 96, 96, false);
    CReportContext ctx(*doc, canvas, view, fonts);
    canvas.setPageLength(ctx.pageLengthUnits());
    listWindowReport(ctx, m);
    EXPECT_GE(view.pageCount, 2);
    EXPECT_EQ(canvas.pagesUsed(), view.pageCount);
    int titles = 0;
    for (const auto& it : canvas.items())
        titles += it.text == "Ei raporttia Marraskuu ( 120 )";
    EXPECT_EQ(titles, view.pageCount); // every page has its title

    m.setKind(kLwMoved);
    // Clearing first makes texts() hold only the second printout, so back() is its last text.
    canvas.clear();
    listWindowReport(ctx, m);
    // An empty kind still prints one page, ending with the no-publishers message.
    EXPECT_EQ(view.pageCount, 1);
    EXPECT_EQ(canvas.texts().back(), "Ei julistajia tässä valinnassa.");
}
