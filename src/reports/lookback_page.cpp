/*
 * Provides the page frame shared by the look-back reports. lookbackLayout turns the text font's
 * metrics and the page's line count into a row height and a body row count. inLookbackScope and
 * lookbackPublishers choose the active publishers a report kind covers, lookbackSubtitle names
 * that scope, and drawLookbackTitle draws each page's title block. A report takes the layout first
 * and passes it to drawLookbackTitle and rowY for every page.
 */
#include "reports/lookback_page.hpp"

#include "base/codec.hpp"
#include "reports/lookback.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace kelvo {

std::string fmt(const char* format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    // Output longer than 511 bytes is cut off; vsnprintf still ends the buffer with a terminator.
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

CLookbackLayout lookbackLayout(CReportContext& ctx, bool heightOnly)
{
    CLookbackLayout l;
    const CFontMetrics m = ctx.canvas.metricsOf(ctx.scaledFont(FontRole::Text));
    // Example: height 50 and leading 5 give 60; at 600 dpi the sixth-of-an-inch floor raises this
    // to 100, and dividing lines add 5 more.
    int h = heightOnly ? m.height : m.height + 2 * m.externalLeading;
    if (!heightOnly && h < ctx.dpiY() / 6)
        h = ctx.dpiY() / 6;
    if (ctx.doc.settings().grid)
        h += std::max(1, h / 20);
    l.row = std::max(1, h);
    // At least 6 lines, so bodyRows, the lines below the four header rows, is at least 2.
    l.lines = std::max(6, ctx.linesPerPage());
    l.left = ctx.leftMargin();
    // On the screen, layout positions use 11/12 of the real dpi; printing uses the real dpi.
    l.dpiX = ctx.onScreen() ? ctx.dpiX() * 11 / 12 : ctx.dpiX();
    l.bodyRows = std::max(1, l.lines - 4);
    return l;
}

bool inLookbackScope(const CReportContext& ctx, int kind, const CRecord& r)
{
    const CKelvoDoc& doc = ctx.doc;
    switch (kind) {
    case 5: case 40: case 44: case 20: return true;
    // With no group chosen (0), these kinds take in nobody.
    case 6: case 41: return ctx.view.group != 0 && r.u8(field::group) == ctx.view.group;
    // The pioneer kind is read in the report month only.
    case 7: case 42: case 45: case 47: return pioneerKind(r, slotBack(doc, 0)) == 2;
    case 39:
        // Kind 39 takes anyone with pioneer kind 1 in any of the last 12 months, the report month
        // included.
        for (int back = 0; back < 12; ++back)
            if (pioneerKind(r, slotBack(doc, back)) == 1)
                return true;
        return false;
    case 8: return privilege(r) == 2;
    case 9: return privilege(r) == 1;
    case 10: case 48: return privilege(r) == 3;
    case 43: case 46: return privilege(r) == 1 || privilege(r) == 2;
    case 11: case 38: return isOtherGroup(r);
    // Unknown kinds take in nobody, so their publisher list comes back empty.
    default: return false;
    }
}

std::vector<int> lookbackPublishers(const CReportContext& ctx, int kind)
{
    std::vector<int> out;
    for (int i : ctx.doc.listIndexes(kListActive))
        if (inLookbackScope(ctx, kind, ctx.doc.record(i)))
            out.push_back(i);
    return out;
}

std::string lookbackSubtitle(const CReportContext& ctx, int kind)
{
    const CKelvoDoc& doc = ctx.doc;
    std::string s;
    switch (kind) {
    // The group kinds return the group name alone, without the congregation name.
    case 6: case 41: return groupDisplayName(doc.groups(), ctx.view.group);
    case 7: case 47: s = "Tienraivaajia"; break;
    case 42: case 45: s = "Vakituinen tienraivaaja"; break;
    case 39: s = "Osa-aikaisia tienraivaajia"; break;
    case 8: s = "Vanhin"; break;
    case 9: s = "Avustava palvelija"; break;
    case 10: s = "Kastettu veli"; break;
    case 43: case 46: s = "Vanhimmat & Avustavat palvelijat"; break;
    case 48: s = "Kastetut veljet"; break;
    case 11: case 38: s = cp1252ToUtf8(doc.settings().otherGroupLabel); break;
    default: s = "Seurakunta"; break;
    }
    if (!doc.settings().congName.empty())
        s += " - " + cp1252ToUtf8(doc.settings().congName);
    return s;
}

void drawLookbackTitle(CReportContext& ctx, const CLookbackLayout& l, int page, std::string_view title,
                       std::string_view subtitle)
{
    const int top = ctx.pageTop(page);
    ctx.useFont(FontRole::Heading);
    // The title never rises above the start of its own page on the tall canvas.
    const int titleY = std::max(page * ctx.pageLengthUnits(), top - ctx.dpiY() / 5);
    ctx.canvas.text(l.left, titleY, title);
    // The date line is placed with the real dpi, not the layout's reduced one.
    ctx.drawDateLine(ctx.dpiX() * 15 / 2, titleY);
    if (!subtitle.empty()) {
        ctx.useFont(FontRole::Subheading);
        ctx.canvas.text(l.left, top + l.row / 2, subtitle);
    }
}

} // namespace kelvo
