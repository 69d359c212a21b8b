#include "reports/list_window_print.hpp"

#include "base/tab_columns.hpp"
#include "reports/list_frame.hpp"
#include "reports/cards_strings.hpp"

#include <algorithm>

namespace kelvo {

void listWindowReport(CReportContext& ctx, const CListWindowModel& model)
{
    const std::vector<CListLine> lines = model.lines();
    CListFrame frame(ctx, model.caption(lines.size()), model.printSubtitle(), true, ctx.dpiX() * 15 / 2);
    const int L = ctx.leftMargin();
    if (lines.empty()) {
        ctx.setPageCount(1);
        frame.take(1);
        ctx.canvas.text(L, frame.take(1), txt::kNoPublishersInScope);
        return;
    }
    ctx.useFont(FontRole::Text);
    std::vector<int> widest;
    for (const CListLine& l : lines) {
        if (widest.size() < l.columns.size())
            widest.resize(l.columns.size(), 0);
        for (size_t k = 0; k < l.columns.size(); ++k)
            widest[k] = std::max(widest[k], ctx.canvas.textWidth(l.columns[k]));
    }
    const int average = std::max(1, ctx.canvas.metrics().averageWidth);
    std::vector<int> stops;
    for (int dlu : model.tabStops())
        stops.push_back(dialogUnitsToWidth(dlu, average));
    const std::vector<int> starts = tabColumnStarts(widest, stops, 2 * average);

    ctx.setPageCount(frame.pagesFor(std::vector<int>(lines.size(), 1)));
    const int row = frame.row();
    for (const CListLine& l : lines) {
        const int y = frame.take(1);
        // The printer draws one page at a time: rows of other pages are only counted.
        if (!ctx.canvas.bandVisible(y, y + row))
            continue;
        for (size_t k = 0; k < l.columns.size(); ++k)
            ctx.canvas.text(L + starts[k], y, l.columns[k]);
    }
}

} // namespace kelvo
