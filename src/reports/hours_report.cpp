/*
 * Draws a twelve-month hours table. hoursRow turns one record into twelve cells, oldest month
 * first, plus an average, and hoursReport lays out the rows. Each page starts with a title and a
 * month header, and the rows follow in body slots. Pioneer-scope kinds (39 and 42) keep only
 * months whose pioneer kind matches.
 */
#include "reports/hours_report.hpp"

#include "base/strings.hpp"
#include "reports/cards_strings.hpp"
#include "reports/lookback.hpp"
#include "reports/lookback_page.hpp"
#include "reports/reports_strings.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

namespace {
// The pioneer kind a pioneer scope looks at (0: not a pioneer scope).
int scopeKind(int kind) { return kind == 42 ? 2 : kind == 39 ? 1 : 0; }
} // namespace

CHoursRow hoursRow(const CKelvoDoc& doc, int kind, int record)
{
    const CRecord& r = doc.record(record);
    const int want = scopeKind(kind);
    CHoursRow row;
    row.record = record;
    CHourSum sum;
    long long auxHours = 0;
    int auxMonths = 0;
    bool oldForm = false, newForm = false;
    // Cell k holds slot 11-k back, so k = 0 is eleven months before the report month and k = 11 is
    // the report month itself.
    for (int k = 0; k < 12; ++k) {
        const CSlot s = slotBack(doc, 11 - k);
        (s.currentForm() ? newForm : oldForm) = true;
        const int pk = pioneerKind(r, s);
        CHoursCell& c = row.cells[static_cast<size_t>(k)];
        // A month of another pioneer kind keeps a blank cell and adds nothing to the sum or the
        // auxiliary totals.
        if (want != 0 && pk != want)
            continue;
        // Old-form months and pioneer months show hours and count toward the sum. A current-form
        // month without a pioneer kind only gets a tick when reported.
        if (!s.currentForm() || pk != 0) {
            if (hasHours(r, s))
                c.text = std::to_string(hoursOf(r, s)) + fractionGlyph(fractionCode(r, s));
            sum.add(r, s);
            if (pk == 1 && hoursOf(r, s) != 0) {
                auxHours += hoursOf(r, s);
                ++auxMonths;
            }
        } else if (reported(r, s)) {
            c.tick = true;
        }
    }
    // Kind 39 averages only auxiliary months with nonzero hours, so 30, 50 and 0 give 80/2 = 40.0,
    // and no such months give 0.0.
    if (kind == 39)
        row.average = fmt("%3.1f", auxMonths ? static_cast<double>(auxHours) / auxMonths : 0.0);
    else if (want != 0 || !(oldForm && newForm))
        row.average = fmt("%3.1f", static_cast<double>(sum.total()) / 12.0);
    return row;
}

void hoursReport(CReportContext& ctx)
{
    const int kind = ctx.view.kind;
    const CLookbackLayout l = lookbackLayout(ctx);
    const std::vector<int> people = lookbackPublishers(ctx, kind);
    ctx.setPageCount(pagesFor(static_cast<int>(people.size()), l.bodyRows));
    const std::string title =
        "12 kk tunnit päättyen " + std::string(txt::kMonthNames[static_cast<size_t>(ctx.doc.reportMonthIndex())]);
    const std::string subtitle = lookbackSubtitle(ctx, kind);
    // Month k = 1 … 12 falls at l.x(2.833) … l.x(6.5), and k = 13 at l.x(6.833) is the base for
    // the average column.
    auto colX = [&](int k) { return l.x(2.5 + k / 3.0); }; // k = 1 … 13
    auto header = [&](int page) {
        drawLookbackTitle(ctx, l, page, title, subtitle);
        ctx.useFont(FontRole::Topic);
        const int y = rowY(ctx, l, page, 2);
        ctx.canvas.text(l.left, y, txt::kColName);
        for (int k = 0; k < 12; ++k)
            ctx.canvas.text(colX(k + 1), y, txt::kMonthShort[static_cast<size_t>(slotBack(ctx.doc, 11 - k).m)],
                            Align::Right);
        ctx.canvas.text(colX(13) + l.dpiX / 6, y, "Keskim.", Align::Right);
    };
    // With nobody in scope, page 0 still gets its title and header, and the message goes on row 4.
    if (people.empty()) {
        header(0);
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(l.left, rowY(ctx, l, 0, 4), txt::kNoPublishersInScope);
        return;
    }
    for (size_t i = 0; i < people.size(); ++i) {
        // Person i goes to body row i % bodyRows of page i / bodyRows. With 40 body rows, i = 45
        // lands on page 1, row 5, which is drawn at row 9 after the header rows.
        const int page = static_cast<int>(i) / l.bodyRows;
        const int r = static_cast<int>(i) % l.bodyRows;
        // The header is drawn as each page's first person is reached.
        if (r == 0)
            header(page);
        const CHoursRow row = hoursRow(ctx.doc, kind, people[i]);
        const int y = rowY(ctx, l, page, r + 4);
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(l.left, y, ctx.name(people[i]));
        for (int k = 0; k < 12; ++k) {
            const CHoursCell& c = row.cells[static_cast<size_t>(k)];
            if (!c.text.empty())
                ctx.canvas.text(colX(k + 1), y, c.text, Align::Right);
            else if (c.tick)
                ctx.canvas.checkBox(colX(k + 1), y + l.row * 3 / 4, 10, true);
        }
        if (!row.average.empty())
            ctx.canvas.text(colX(13) + l.dpiX / 6, y, row.average, Align::Right);
        if (ctx.doc.settings().grid)
            ctx.canvas.line(l.left, y + l.row, colX(13) + l.dpiX / 6, y + l.row);
    }
}

} // namespace kelvo
