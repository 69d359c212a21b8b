/*
 * Builds and draws the per-publisher service-year totals report. yearTotalsRow() sums one record's
 * months reported, studies, auxiliary-pioneer months and hours over the service year up to the
 * report month. serviceYearTotalsReport() lays those rows out in pages under a repeated column
 * header. It then closes with a totals row of the summed studies, auxiliary months and hours.
 */
#include "reports/service_year_totals.hpp"

#include "base/strings.hpp"
#include "reports/cards_strings.hpp"
#include "reports/lookback.hpp"
#include "reports/lookback_page.hpp"
#include "reports/reports_strings.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

CYearTotalsRow yearTotalsRow(const CKelvoDoc& doc, int record)
{
    const CRecord& r = doc.record(record);
    CYearTotalsRow t;
    t.record = record;
    CHourSum h;
    // Slot 0 back is the report month, so the loop walks the service-year months backwards from
    // it.
    const int months = serviceYearMonths(doc.reportMonthIndex());
    for (int back = 0; back < months; ++back) {
        const CSlot s = slotBack(doc, back);
        t.reported += reported(r, s);
        t.studies += studies(r, s);
        // Counts months, not the kind: each month with pioneer kind 1 adds one.
        t.aux += pioneerKind(r, s) == 1;
        h.add(r, s);
    }
    // CHourSum accumulates all the months first, so quarter hours from different months combine
    // before carried() gives the total.
    t.hours = h.carried();
    return t;
}

std::string serviceYearTitle(const CKelvoDoc& doc)
{
    return "Palvelusvuoden yhteismäärät  Syyskuu - " +
           std::string(txt::kMonthNames[static_cast<size_t>(doc.reportMonthIndex())]);
}

void serviceYearTotalsReport(CReportContext& ctx)
{
    const int kind = ctx.view.kind;
    const CLookbackLayout l = lookbackLayout(ctx);
    const std::vector<int> people = lookbackPublishers(ctx, kind);
    // The "Yht" row needs a row of its own after the last publisher.
    ctx.setPageCount(pagesFor(static_cast<int>(people.size()) + 2, l.bodyRows));
    const std::string title = serviceYearTitle(ctx.doc);
    const std::string subtitle = lookbackSubtitle(ctx, kind);
    // Four right-aligned column stops 17/16 apart in l.x units from 3.0, for the shared, studies,
    // auxiliary and hours columns.
    const int col[4] = {l.x(3.0), l.x(3.0 + 17.0 / 16), l.x(3.0 + 34.0 / 16), l.x(3.0 + 51.0 / 16)};
    auto header = [&](int page) {
        drawLookbackTitle(ctx, l, page, title, subtitle);
        ctx.useFont(FontRole::Topic);
        const int y = rowY(ctx, l, page, 2);
        ctx.canvas.text(l.left, y, txt::kColName);
        const std::string_view heads[4] = {txt::kColShared, txt::kColStudies, txt::kColAux, txt::kColHours};
        for (int c = 0; c < 4; ++c)
            ctx.canvas.text(col[c], y, heads[c], Align::Right);
    };
    auto cell = [&](int c, int y, long long v) {
        if (v != 0)
            ctx.canvas.text(col[c], y, std::to_string(v), Align::Right);
    };
    header(0);
    if (people.empty()) {
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(l.left, rowY(ctx, l, 0, 4), txt::kNoPublishersInScope);
        return;
    }
    unsigned long long studiesSum = 0, auxSum = 0, hoursSum = 0;
    int index = 0;
    // Hands out consecutive row slots: indexes below bodyRows go to page 0, and each later page
    // begins at r == 0 by redrawing the header. Body rows start at row 4, below the column heads
    // at row 2; with bodyRows 40, index 40 lands on page 1, row 4.
    auto place = [&](int& page, int& y) {
        page = index / l.bodyRows;
        const int r = index % l.bodyRows;
        if (r == 0 && index > 0)
            header(page);
        y = rowY(ctx, l, page, r + 4);
        ++index;
    };
    for (int rec : people) {
        const CYearTotalsRow t = yearTotalsRow(ctx.doc, rec);
        int page = 0, y = 0;
        place(page, y);
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(l.left, y, ctx.name(rec));
        cell(0, y, t.reported);
        cell(1, y, t.studies);
        cell(2, y, t.aux);
        cell(3, y, t.hours);
        studiesSum += static_cast<unsigned long long>(t.studies);
        auxSum += static_cast<unsigned long long>(t.aux);
        hoursSum += static_cast<unsigned long long>(t.hours);
        if (ctx.doc.settings().grid)
            ctx.canvas.line(l.left, y + l.row, col[3], y + l.row);
    }
    // These two extra slots are why the page count adds 2: one blank row, then the totals row.
    int page = 0, y = 0;
    place(page, y); // a blank row before the totals
    place(page, y);
    ctx.useFont(FontRole::Topic);
    // The rule starts half of l.dpiX left of the first column and sits a quarter row above the
    // totals text.
    ctx.canvas.line(col[0] - l.dpiX / 2, y - l.row / 4, col[3], y - l.row / 4);
    // Unlike publisher rows, totals print even when zero, and the months-reported column stays
    // empty.
    ctx.canvas.text(l.left, y, txt::kTotalRow);
    ctx.canvas.text(col[1], y, fmt("%llu", studiesSum), Align::Right);
    ctx.canvas.text(col[2], y, fmt("%llu", auxSum), Align::Right);
    ctx.canvas.text(col[3], y, fmt("%llu", hoursSum), Align::Right);
}

} // namespace kelvo
