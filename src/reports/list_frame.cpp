/*
 * Lays out the printed name lists page by page on the tall canvas. The constructor takes the row
 * height from screen font metrics and the rows per page from printer metrics. take and takeInBlock
 * then hand out y positions, and each starts a new page and draws its header when rows no longer
 * fit. pagesFor applies the same fitting rule without drawing, so callers can know the page total
 * in advance. Every page keeps three rows at its top for the title, subtitle and column headings.
 */
#include "reports/list_frame.hpp"

#include <algorithm>

namespace kelvo {

CListFrame::CListFrame(CReportContext& ctx, std::string title, std::string subtitle, bool confidential, int dateX)
    : ctx_(ctx), title_(std::move(title)), subtitle_(std::move(subtitle)), confidential_(confidential), dateX_(dateX)
{
    // Rows of the smaller of the text and the small font.
    const CReportFont t = ctx.scaledFont(FontRole::Text), s = ctx.scaledFont(FontRole::Small);
    const CFontMetrics mt = ctx.canvas.metricsOf(t), ms = ctx.canvas.metricsOf(s);
    const CFontMetrics& m = mt.height <= ms.height ? mt : ms;
    // The row is the taller font's height plus the external leading of the shorter font. It is at
    // least 1, so later arithmetic never works with a zero row.
    row_ = std::max(1, std::max(mt.height, ms.height) + m.externalLeading);
    const CReportFont pt = scaleFont(ctx.fonts[static_cast<size_t>(FontRole::Text)], ctx.view.printerDpiX,
                                     ctx.view.printerDpiY, ctx.canvas.screenDpiX(), ctx.canvas.screenDpiY());
    const CReportFont ps = scaleFont(ctx.fonts[static_cast<size_t>(FontRole::Small)], ctx.view.printerDpiX,
                                     ctx.view.printerDpiY, ctx.canvas.screenDpiX(), ctx.canvas.screenDpiY());
    const CFontMetrics pmt = ctx.canvas.metricsOf(pt), pms = ctx.canvas.metricsOf(ps);
    const int printerRow =
        std::max(1, std::max(pmt.height, pms.height) + (pmt.height <= pms.height ? pmt : pms).externalLeading);
    // Nine inches of rows at printer resolution: for example 600 dpi and 50-unit rows give 108
    // lines. Three of these go to the header, and at least 4 rows are always left.
    const int lines = 9 * ctx.view.printerDpiY / printerRow;
    perPage_ = std::max(4, lines - 3);
}

int CListFrame::pagesFor(const std::vector<int>& blocks) const
{
    int page = 0, used = 0;
    for (int b : blocks) {
        // A block that would overflow a page already holding rows moves to a new page. An empty
        // page takes any block.
        if (used > 0 && used + b > perPage_) {
            ++page;
            used = 0;
        }
        used += b;
        // A block longer than a page spills over whole pages. With perPage 40 and a 90-row block:
        // 90 becomes 50 on the next page, then 10 on the one after.
        while (used > perPage_) {
            ++page;
            used -= perPage_;
        }
    }
    // page is the 0-based last page, so an empty block list still counts one page.
    return page + 1;
}

int CListFrame::take(int rows)
{
    // The first call always opens page 0 with its header. A request larger than a whole page is
    // still placed on an empty page and runs past its end.
    if (!started_ || (used_ > 0 && used_ + rows > perPage_)) {
        if (started_)
            ++page_;
        used_ = 0;
        header();
    }
    started_ = true;
    // Rows start below the three header rows.
    const int y = ctx_.pageTop(page_) + (3 * row_) + used_ * row_;
    used_ += rows;
    return y;
}

int CListFrame::takeInBlock()
{
    // Breaks between single rows, so a long block continues on the next page under a fresh header.
    // It never draws page 0's header, so take must have been called first.
    if (used_ >= perPage_) {
        ++page_;
        used_ = 0;
        header();
    }
    const int y = ctx_.pageTop(page_) + 3 * row_ + used_ * row_;
    ++used_;
    return y;
}

void CListFrame::header()
{
    const int top = ctx_.pageTop(page_);
    const int L = ctx_.leftMargin();
    ctx_.useFont(FontRole::Heading);
    // The title sits one heading line above the page top, but never above the start of its own
    // page.
    const int titleY = std::max(page_ * ctx_.pageLengthUnits(), top - ctx_.canvas.metrics().height);
    ctx_.canvas.text(L, titleY, title_);
    if (confidential_) {
        const int h = ctx_.canvas.metrics().ascent;
        ctx_.useFont(FontRole::Text);
        // Puts the text-font confidentiality line on the same baseline as the heading title.
        const int y = titleY + h - ctx_.canvas.metrics().ascent;
        ctx_.drawConfidentiality(L, y, title_);
    }
    // The date line goes 1/5 + 1/8 inch above the top, clamped to the start of the page.
    ctx_.drawDateLine(dateX_, std::max(page_ * ctx_.pageLengthUnits(), top - ctx_.dpiY() / 5 - ctx_.dpiY() / 8));
    if (!subtitle_.empty()) {
        ctx_.useFont(FontRole::Subheading);
        ctx_.canvas.text(L, top + row_ / 2, subtitle_);
    }
    // Headings take the third header row; take's rows begin one row below them.
    if (headings_)
        headings_(top + 2 * row_);
    ctx_.useFont(FontRole::Text);
}

} // namespace kelvo
