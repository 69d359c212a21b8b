/*
 * Computes three- and six-month look-back figures for each publisher and prints them as a paged
 * list. averageRow walks the last six month slots of one record through slotBack. It counts
 * reported and auxiliary months over the full windows, while studies and hours are averaged over
 * windows cut down to the months since the publisher started. averagesReport takes the publisher
 * list and the page layout from the look-back helpers and prints one row per publisher, repeating
 * the header at the top of each page.
 */
#include "reports/averages.hpp"

#include "base/strings.hpp"
#include "reports/lookback.hpp"
#include "reports/lookback_page.hpp"
#include "reports/cards_strings.hpp"
#include "reports/reports_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

CAverageRow averageRow(const CKelvoDoc& doc, int record)
{
    const CRecord& r = doc.record(record);
    CAverageRow a;
    a.record = record;
    // Only new and moved-in publishers are averaged over the months since they started.
    const int n = monthsSinceStart(doc, r, false);
    // Example: a publisher started two months ago has n = 2, so w3 = w6 = 2; studies are summed
    // over back 0 and 1 and divided by 2. With n = 0 both study averages are 0.
    const int w3 = std::min(n, 3), w6 = std::min(n, 6);
    long long st3 = 0, st6 = 0, h3 = 0, h6 = 0;
    int hm3 = 0, hm6 = 0;
    for (int back = 0; back < 6; ++back) {
        const CSlot s = slotBack(doc, back);
        const bool rep = reported(r, s);
        const bool aux = pioneerKind(r, s) == 1;
        // The reported and auxiliary counts always use the full three and six months, whatever n
        // is.
        if (back < 3) {
            a.reported3 += rep;
            a.aux3 += aux;
        }
        a.reported6 += rep;
        a.aux6 += aux;
        if (back < w6)
            st6 += studies(r, s);
        if (back < w3)
            st3 += studies(r, s);
        // Hours are averaged only over months with a pioneer kind and nonzero hours, and the
        // divisor counts those months, not the window. Example: 50 and 70 hours in two such months
        // give hours6 = 60.
        if (pioneerKind(r, s) != 0 && hoursOf(r, s) != 0) {
            if (back < w6) {
                h6 += hoursOf(r, s);
                ++hm6;
            }
            if (back < w3) {
                h3 += hoursOf(r, s);
                ++hm3;
            }
        }
    }
    a.studies3 = w3 > 0 ? static_cast<double>(st3) / w3 : 0.0;
    a.studies6 = w6 > 0 ? static_cast<double>(st6) / w6 : 0.0;
    a.hours3 = hm3 > 0 ? static_cast<double>(h3) / hm3 : 0.0;
    a.hours6 = hm6 > 0 ? static_cast<double>(h6) / hm6 : 0.0;
    return a;
}

void averagesReport(CReportContext& ctx)
{
    const int kind = ctx.view.kind;
    const CLookbackLayout l = lookbackLayout(ctx);
    const std::vector<int> people = lookbackPublishers(ctx, kind);
    const int pages = pagesFor(static_cast<int>(people.size()), l.bodyRows);
    ctx.setPageCount(pages);
    const std::string title =
        "Keskiarvot 3/6 kk päättyen " + std::string(txt::kMonthNames[static_cast<size_t>(ctx.doc.reportMonthIndex())]);
    const std::string subtitle = lookbackSubtitle(ctx, kind);
    // Right edges of the four value columns: 3 inches, then steps of 17/16 inch, in the layout's
    // units.
    const int col[4] = {l.x(3.0), l.x(3.0 + 17.0 / 16), l.x(3.0 + 34.0 / 16), l.x(3.0 + 51.0 / 16)};
    auto header = [&](int page) {
        drawLookbackTitle(ctx, l, page, title, subtitle);
        ctx.useFont(FontRole::Topic);
        const int y = rowY(ctx, l, page, 2);
        ctx.canvas.text(l.left, y, txt::kColName);
        ctx.canvas.text(col[0], y, txt::kColShared, Align::Right);
        ctx.canvas.text(col[1], y, txt::kColStudies, Align::Right);
        ctx.canvas.text(col[2], y, txt::kColAux, Align::Right);
        ctx.canvas.text(col[3], y, txt::kColHours, Align::Right);
    };
    // With nobody to list, one page still carries the header and a message, so it is not left
    // blank.
    if (people.empty()) {
        header(0);
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(l.left, rowY(ctx, l, 0, 4), txt::kNoPublishersInScope);
        return;
    }
    for (size_t i = 0; i < people.size(); ++i) {
        // Example: with 40 body rows, entry 85 lands on page 2, row 5. The header is drawn
        // whenever a page's first row begins.
        const int page = static_cast<int>(i) / l.bodyRows;
        const int r = static_cast<int>(i) % l.bodyRows;
        if (r == 0)
            header(page);
        const CAverageRow a = averageRow(ctx.doc, people[i]);
        // Body rows start at row 4, below the title rows and the column headings on row 2.
        const int y = rowY(ctx, l, page, r + 4);
        ctx.useFont(FontRole::Small);
        ctx.canvas.text(l.left, y, ctx.name(people[i]));
        ctx.canvas.text(col[0], y, fmt("%d / %d", a.reported3, a.reported6), Align::Right);
        ctx.canvas.text(col[1], y, fmt("%6.1f/%4.1f", a.studies3, a.studies6), Align::Right);
        // The auxiliary and hours columns stay blank when the six-month figure is zero; hours are
        // doubles, hence the 0.01 threshold.
        if (a.aux6 != 0)
            ctx.canvas.text(col[2], y, fmt("%d / %d", a.aux3, a.aux6), Align::Right);
        if (a.hours6 >= 0.01)
            ctx.canvas.text(col[3], y, fmt("%6.1f/%4.1f", a.hours3, a.hours6), Align::Right);
        if (ctx.doc.settings().grid)
            ctx.canvas.line(l.left, y + l.row, col[3], y + l.row);
    }
}

} // namespace kelvo
