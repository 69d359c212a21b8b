/*
 * Builds the pioneer hours report. For each regular pioneer it totals hours and credit since the
 * pioneering stretch began, and it measures the shortfall against the monthly requirement over the
 * planned months. pioneerHoursRow computes one row from the document. pioneerHoursReport lays the
 * rows out on lookback pages, repeats the header on each page and adds a footnote for late
 * starters.
 */
#include "reports/pioneer_hours.hpp"

#include "reports/cards_strings.hpp"
#include "reports/lookback.hpp"
#include "reports/lookback_page.hpp"
#include "reports/reports_strings.hpp"
#include "reports/service_year_totals.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

int monthlyRequirement(const CKelvoDoc& doc)
{
    // A report month index of 8 or later counts toward the next service year. For example, index 9
    // in 2022 gives service year 2023, and so a requirement of 50.
    const int serviceYear = doc.reportMonth().year() + (doc.reportMonthIndex() >= 8 ? 1 : 0);
    return serviceYear < 2023 ? 70 : 50;
}

CPioneerHoursRow pioneerHoursRow(const CKelvoDoc& doc, int record)
{
    const CRecord& r = doc.record(record);
    const int R = doc.reportMonthIndex();
    CPioneerHoursRow p;
    p.record = record;
    // Walk back while the pioneer kind stays regular; September ends the walk.
    int s = R;
    // The start month is the month after the first slot that is not regular (kind 2). If every
    // slot reached is regular, the start is the month where the walk stopped at index 8.
    for (int back = 0; back < 12; ++back) {
        const CSlot slot = slotBack(doc, back);
        if (pioneerKind(r, slot) != 2) {
            s = (slot.m + 1) % 12;
            break;
        }
        s = slot.m;
        if (slot.m == 8)
            break;
    }
    p.startMonth = s;
    // Counts months up to index 7 inclusive: a start of 8 gives 12, a start of 10 gives 10, and a
    // start of 0 gives 8.
    p.plannedMonths = s >= 8 ? 20 - s : 8 - s;
    // Wraps across the year end. Start 10 with report month 2 gives 2-10+1+12 = 5.
    p.elapsed = R - s + 1 + (R < s ? 12 : 0);
    for (int back = 0; back < p.elapsed; ++back) {
        const CSlot slot = slotBack(doc, back);
        p.hours += hoursOf(r, slot);
        p.credit += r.word(field::PioCredit, slot.m, slot.p);
    }
    p.total = p.hours + p.credit;
    p.average = p.elapsed > 0 ? static_cast<double>(p.total) / p.elapsed : 0.0;
    // The missing hours never fall below 0 when the total exceeds the planned requirement.
    p.missing = std::max<long long>(0, static_cast<long long>(p.plannedMonths) * monthlyRequirement(doc) - p.total);
    const int remaining = p.plannedMonths - p.elapsed;
    // Stays 0 when nothing is missing or no planned months remain.
    p.perMonth = p.missing > 0 && remaining > 0 ? static_cast<double>(p.missing) / remaining : 0.0;
    return p;
}

void pioneerHoursReport(CReportContext& ctx)
{
    const CLookbackLayout l = lookbackLayout(ctx);
    const std::vector<int> people = lookbackPublishers(ctx, 47);
    // Two extra rows hold a blank line and the late-start footnote.
    const int rows = static_cast<int>(people.size()) + 2; // the footnote
    ctx.setPageCount(pagesFor(rows, l.bodyRows));
    const std::string title = serviceYearTitle(ctx.doc);
    const std::string subtitle = lookbackSubtitle(ctx, 47);
    // In the month with index 7 the per-month column is left out.
    const bool august = ctx.doc.reportMonthIndex() == 7;
    // Name, then seven value columns right-aligned.
    auto colX = [&](int c) { return l.x(3.0 + 0.8 * c); }; // c = 0 … 5
    // "Puuttuvat" stands over the two missing-hours columns: for the service year and a month.
    const std::string_view heads[6] = {"Tunnit", "Hyvitykset", "Yht", "Keskim.", "Palvelusv.", "Kuussa"};
    auto header = [&](int page) {
        drawLookbackTitle(ctx, l, page, title, subtitle);
        ctx.useFont(FontRole::Topic);
        const int y = rowY(ctx, l, page, 2);
        ctx.canvas.text(l.left, y, txt::kColName);
        for (int c = 0; c < 6; ++c)
            if (c != 5 || !august)
                ctx.canvas.text(colX(c), y, heads[c], Align::Right);
        const int w = ctx.canvas.textWidth(heads[4]);
        // Centres the label over the two missing-hours columns, one row above the headings. When
        // only the service-year column is shown, it centres over that column alone.
        ctx.canvas.text(((colX(4) - w) + (august ? colX(4) : colX(5))) / 2, y - l.row, "Puuttuvat", Align::Centre);
    };
    header(0);
    // With no publishers, the page shows the headings and a notice.
    if (people.empty()) {
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(l.left, rowY(ctx, l, 0, 4), txt::kNoPublishersInScope);
        return;
    }
    bool anyLate = false;
    int index = 0;
    // Maps a running row index to a page and a body row, with body rows starting at row 4. It
    // redraws the header when a new page begins.
    auto place = [&]() {
        const int page = index / l.bodyRows;
        const int r = index % l.bodyRows;
        if (r == 0 && index > 0)
            header(page);
        ++index;
        return rowY(ctx, l, page, r + 4);
    };
    for (int rec : people) {
        const CPioneerHoursRow p = pioneerHoursRow(ctx.doc, rec);
        const int y = place();
        ctx.useFont(FontRole::Text);
        std::string name = ctx.name(rec);
        if (p.lateStart()) {
            name += " *";
            anyLate = true;
        }
        ctx.canvas.text(l.left, y, name);
        ctx.canvas.text(colX(0), y, fmt("%lld", p.hours), Align::Right);
        ctx.canvas.text(colX(1), y, fmt("%lld", p.credit), Align::Right);
        ctx.canvas.text(colX(2), y, fmt("%lld", p.total), Align::Right);
        ctx.canvas.text(colX(3), y, fmt("%4.1f", p.average), Align::Right);
        ctx.canvas.text(colX(4), y, fmt("%lld", p.missing), Align::Right);
        if (!august)
            ctx.canvas.text(colX(5), y, fmt("%4.1f", p.perMonth), Align::Right);
        if (ctx.doc.settings().grid)
            ctx.canvas.line(l.left, y + l.row, colX(5), y + l.row);
    }
    if (anyLate) {
        // The first call skips a blank row, so the footnote stands apart from the last name.
        place();
        const int y = place();
        ctx.useFont(FontRole::Small);
        ctx.canvas.text(l.left, y, "* Aloittanut tienraivauksen Lokakuussa tai myöhemmin.");
    }
}

} // namespace kelvo
