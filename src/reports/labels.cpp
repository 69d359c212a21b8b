/*
 * Prints address-style labels, 20 to a page in two columns of ten one-inch rows. labelRecords
 * picks and orders the records, and labelPlace maps a running slot number to a page and position.
 * labelLines builds five text lines per label in one of two layouts chosen by a setting.
 * labelsReport starts at a chosen slot, so a partly used sheet can be continued, and
 * labelPageCount counts pages from that slot.
 */
#include "reports/labels.hpp"

#include "base/codec.hpp"
#include "reports/cards_strings.hpp"
#include "reports/lookback.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

namespace {

// Trims the same way as the emergency forms: trailing spaces and NULs and leading spaces are
// dropped before the cp1252 conversion.
std::string trimmedUtf(const std::string& cp1252)
{
    std::string s = cp1252;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    size_t a = 0;
    while (a < s.size() && s[a] == ' ')
        ++a;
    return cp1252ToUtf8(s.substr(a));
}

} // namespace

CLabelPlace labelPlace(const CReportContext& ctx, int slot)
{
    CLabelPlace p;
    slot = std::max(0, slot);
    // Slot 27 gives page 1, position 7, row 3, column 1; columns fill left to right before moving
    // down a row.
    p.page = slot / 20;
    const int pos = slot % 20;
    p.row = pos / 2;
    p.column = pos % 2;
    const int dpiX = ctx.dpiX(), dpiY = ctx.dpiY();
    // The left margin setting is in hundredths of an inch on paper but is halved on screen.
    const int left = ctx.doc.settings().labelLeftMargin * dpiX / (ctx.onScreen() ? 200 : 100);
    int top = ctx.doc.settings().topMargin * dpiY / 100;
    // A top margin over an inch falls back to half an inch.
    if (top > dpiY)
        top = dpiY / 2;
    // Column pitch 4 1/5 inches, 4 1/20 on A4.
    const int pitch = ctx.view.a4 ? 4 * dpiX + dpiX / 20 : 4 * dpiX + dpiX / 5;
    p.x = left + p.column * pitch;
    // Each label row is one inch tall, offset by whole page lengths.
    p.y = p.page * ctx.pageLengthUnits() + top + p.row * dpiY;
    return p;
}

int labelPageCount(int first, int n)
{
    first = std::max(0, first);
    n = std::max(0, n);
    // With no labels, the count still covers the page holding the first slot.
    if (n == 0)
        return first / 20 + 1;
    // The last slot used decides the count: first 15 with 10 labels ends at slot 24, giving 2
    // pages.
    return (first + n - 1) / 20 + 1;
}

std::vector<int> labelRecords(const CReportContext& ctx)
{
    const CKelvoDoc& doc = ctx.doc;
    std::vector<int> out;
    // Hand-picked records keep their given order and any repeats; only indexes outside 1 … count-1
    // are dropped.
    if (!ctx.view.labelAll) {
        for (int i : ctx.view.labelRecords)
            if (i > 0 && i < doc.count())
                out.push_back(i);
        return out;
    }
    // All active records are taken in three passes over the active list. Pioneer kind 2 or above
    // comes first, then baptized others, then unbaptized others, each in active-list order.
    const CSlot now = slotBack(doc, 0);
    const auto& active = doc.listIndexes(kListActive);
    for (int i : active)
        if (pioneerKind(doc.record(i), now) >= 2)
            out.push_back(i);
    for (int i : active)
        if (pioneerKind(doc.record(i), now) < 2 && isBaptized(doc.record(i)))
            out.push_back(i);
    for (int i : active)
        if (pioneerKind(doc.record(i), now) < 2 && !isBaptized(doc.record(i)))
            out.push_back(i);
    return out;
}

std::vector<std::string> labelLines(const CReportContext& ctx, int record)
{
    const CKelvoDoc& doc = ctx.doc;
    const CRecord& r = doc.record(record);
    const bool birth = doc.settings().labelBirthDate != 0;
    const uint8_t flags = r.u8(field::flags);
    // Bit 0x20 is tested first, so it wins when both bits are set; with neither, no sex mark is
    // printed.
    const std::string sex = (flags & 0x20) ? "Mies [X]" : (flags & 0x40) ? "Nainen [X]" : std::string();
    const std::string home = trimmedUtf(r.text(field::phone)), mobile = trimmedUtf(r.text(field::phone2));
    std::string phones = home;
    if (!mobile.empty())
        phones += (phones.empty() ? "" : birth ? "  /  " : "   ") + mobile;
    const std::string birthLine =
        std::string(birth ? "Syntymäaika" : "Syntymä") + ": " + (birth ? ctx.date(r.text(field::birdate)) : "");
    const std::string bapLine = isBaptized(r) ? "Kastettu: " + ctx.date(r.text(field::bapdate))
                                              : std::string("Kastamaton julistaja");
    const std::string hope = r.u8(field::hope) == 'A' ? "Voideltu" : "Muu lammas";
    std::string privilege;
    if (isElder(r))
        privilege = "[X] Vanhin";
    else if (isServant(r))
        privilege = "[X] Av. palv.";
    // Only pioneer kinds 2 and 3 are marked; kind 1 prints nothing.
    const int pk = pioneerKind(r, slotBack(doc, 0));
    std::string pioneer;
    if (pk == 2)
        pioneer = "[X] Vakituinen tienraivaaja";
    else if (pk == 3)
        pioneer = "[X] Erikoistienraivaaja";
    auto join = [](const std::string& a, const std::string& b) {
        return a.empty() ? b : b.empty() ? a : a + "    " + b;
    };
    // Both layouts return exactly five lines, which the line step in labelsReport divides by.
    if (doc.settings().altLabel)
        return {ctx.name(record) + (sex.empty() ? "" : "   " + sex), birthLine, bapLine, phones,
                join(hope, join(privilege, pioneer))};
    return {ctx.name(record), join(sex, hope), phones, join(birthLine, bapLine), join(privilege, pioneer)};
}

void labelsReport(CReportContext& ctx)
{
    const std::vector<int> records = labelRecords(ctx);
    // Printing every active record always starts at slot 0; a chosen set can start later on the
    // sheet.
    const int first = ctx.view.labelAll ? 0 : std::max(0, ctx.view.labelFirst);
    ctx.setPageCount(labelPageCount(first, static_cast<int>(records.size())));
    ctx.useFont(FontRole::Small);
    const CFontMetrics m = ctx.canvas.metrics();
    const int line = std::max(1, m.height + m.externalLeading);
    if (records.empty()) {
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(ctx.leftMargin(), ctx.pageTop(0), txt::kNoLabels);
        return;
    }
    for (size_t k = 0; k < records.size(); ++k) {
        const CLabelPlace p = labelPlace(ctx, first + static_cast<int>(k));
        const auto lines = labelLines(ctx, records[k]);
        // A margin of a tenth of an inch inside the label; the lines share its inch.
        const int step = std::min(line, (ctx.dpiY() - ctx.dpiY() / 10) / static_cast<int>(lines.size()));
        // An empty line is skipped but keeps its place, so the other lines do not move up.
        for (size_t j = 0; j < lines.size(); ++j)
            if (!lines[j].empty())
                ctx.canvas.text(p.x + ctx.dpiX() / 10, p.y + ctx.dpiY() / 20 + static_cast<int>(j) * step, lines[j]);
    }
}

} // namespace kelvo
