/*
 * Builds emergency-contact forms, one page per household: emergencyFormRecords picks the records,
 * and emergencyFormsReport draws one form per record in the order returned. Records are chosen
 * either from the view's own list (kind 96) or from the active list, and each person is mapped to
 * the record heading their household. The set both drops repeats and sorts by record index. Each
 * page has a title block, the household's member names, home, work and mobile phones, street
 * address and e-mail, and then the emergency contact's details if the record links to one.
 */
#include "reports/emergency_forms.hpp"

#include "base/codec.hpp"
#include "people/households.hpp"
#include "reports/cards_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <set>

namespace kelvo {

namespace {

// Strips trailing spaces and NUL padding and leading spaces, then converts from cp1252; "  Ab
// \0\0" becomes "Ab".
std::string utf(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    size_t a = 0;
    while (a < s.size() && s[a] == ' ')
        ++a;
    return cp1252ToUtf8(s.substr(a));
}

// The record that heads the person's household (the person itself without one).
int headRecord(const CKelvoDoc& doc, int i)
{
    // A head id of 9 or less, or an id whose index is not above 0, falls back to the person's own
    // record.
    const uint16_t head = householdHead(doc, i);
    if (head > 9) {
        const int h = doc.indexOfId(head);
        if (h > 0)
            return h;
    }
    return i;
}

} // namespace

std::vector<int> emergencyFormRecords(const CReportContext& ctx)
{
    const CKelvoDoc& doc = ctx.doc;
    std::set<int> chosen;
    // Chosen indexes outside 1 … count-1 are dropped, so record 0 can never get a form.
    if (ctx.view.kind == 96) {
        for (int i : ctx.view.formRecords)
            if (i > 0 && i < doc.count())
                chosen.insert(headRecord(doc, i));
    } else {
        for (int i : doc.listIndexes(kListActive))
            chosen.insert(headRecord(doc, i));
    }
    return {chosen.begin(), chosen.end()}; // record order is the sort order
}

void emergencyFormsReport(CReportContext& ctx)
{
    const CKelvoDoc& doc = ctx.doc;
    const std::vector<int> heads = emergencyFormRecords(ctx);
    ctx.setPageCount(static_cast<int>(heads.size()));
    const int L = ctx.leftMargin();
    // The right edge sits 7.5 inches in, so at 300 dpi right is 2250.
    const int right = ctx.dpiX() * 15 / 2;
    // The page count is already set to zero here; only the no-forms message is drawn, at the first
    // page's top.
    if (heads.empty()) {
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(L, ctx.pageTop(0), txt::kNoForms);
        return;
    }
    for (size_t page = 0; page < heads.size(); ++page) {
        const int i = heads[page];
        const CRecord& r = doc.record(i);
        int y = ctx.pageTop(static_cast<int>(page));
        ctx.useFont(FontRole::Heading);
        const int titleH = ctx.canvas.metrics().height;
        ctx.canvas.text(L, y, "Hätäyhteystieto");
        ctx.drawConfidentiality(L, y + ctx.canvas.metrics().ascent / 4, "Hätäyhteystieto");
        ctx.drawDateLine(right, y - ctx.dpiY() / 5);
        y += titleH + ctx.dpiY() / 8;
        ctx.useFont(FontRole::Subheading);
        ctx.canvas.text(L, y, ctx.name(i));
        y += ctx.canvas.metrics().height + ctx.dpiY() / 6;

        // A labelled field: the label in the small font, the value above a ruled line.
        auto field = [&](std::string_view label, const std::string& value, int x1, int x2, int yy) {
            ctx.useFont(FontRole::Small);
            ctx.canvas.text(x1, yy, label);
            const int lh = ctx.canvas.metrics().height;
            ctx.useFont(FontRole::Text);
            ctx.canvas.text(x1 + ctx.dpiX() / 20, yy + lh, value);
            const int th = ctx.canvas.metrics().height;
            ctx.canvas.line(x1, yy + lh + th + 2, x2, yy + lh + th + 2);
            return lh + th + ctx.dpiY() / 8;
        };
        std::string members;
        // Member names are listed only when the record is itself a household head; otherwise the
        // field is drawn blank.
        if (isHeadOfFamily(r))
            members = householdMemberNames(doc, r.id());
        y += field("Samassa taloudessa asuvat perheenjäsenet", members, L, right, y);
        // The three phone fields share one row. Only the last call advances y, and each of the
        // first two rules stops dpiX/10 short of the next column.
        const int third = (right - L) / 3;
        field("Kotipuhelin", utf(r.text(field::phone)), L, L + third - ctx.dpiX() / 10, y);
        field("Työpuhelin", utf(r.text(field::phone3)), L + third, L + 2 * third - ctx.dpiX() / 10, y);
        y += field("Matkapuhelin", utf(r.text(field::phone2)), L + 2 * third, right, y);
        y += field("Katuosoite", utf(r.text(field::addr)), L, right, y);
        const CExtension ext = doc.extensionOf(i);
        std::string mail = utf(ext.email);
        // The extension's extra text stands in when the trimmed e-mail is empty.
        if (mail.empty())
            mail = utf(ext.extra);
        y += field("Perheenpään sähköpostiosoite tai muu sähköinen yhteystieto", mail, L, right, y);
        y += ctx.dpiY() / 6;
        const CEmergencyContact* e =
            r.u16(field::emerg) >= 10 ? doc.emergency().find(r.u16(field::emerg)) : nullptr;
        y += field("Yhteyshenkilön yhteystiedot (mieluiten asuinalueen ulkopuolelta)", e ? utf(e->contact()) : "", L,
                   right, y);
        // The unlabelled field still reserves a label line's height, so the info value lines up
        // like the others.
        y += field("", e ? utf(e->info()) : "", L, right, y);
        // The contact's phones are indexed 0 home, 2 work and 1 mobile, matching the person's
        // phone, phone3 and phone2 fields above.
        field("Kotipuhelin", e ? utf(e->phone(0)) : "", L, L + third - ctx.dpiX() / 10, y);
        field("Työpuhelin", e ? utf(e->phone(2)) : "", L + third, L + 2 * third - ctx.dpiX() / 10, y);
        y += field("Matkapuhelin", e ? utf(e->phone(1)) : "", L + 2 * third, right, y);
        ctx.useFont(FontRole::Text);
        std::string jw = "JT = Kyllä / Ei";
        if (e)
            jw = e->jw() ? "JT = [Kyllä] / Ei" : "JT = Kyllä / [Ei]";
        ctx.canvas.text(L, y, jw);
    }
}

} // namespace kelvo
