/*
 * Draws the name lists (phone, address, contact, emergency, phone and e-mail, special needs) and
 * the field service group list. A report kind number picks a family, which decides the columns,
 * and a scope, which decides the people. nameListPeople applies the scope, and phoneListEntries
 * also folds household members under their head. Each family first measures every person's block
 * height in rows and gives the heights to the CListFrame to set the page count; it then takes the
 * blocks in the same order, so the measured heights must match what is drawn. groupListReport
 * follows the same pattern with one block per group.
 */
#include "reports/name_lists.hpp"

#include "base/codec.hpp"
#include "people/households.hpp"
#include "reports/cards_strings.hpp"
#include "reports/list_frame.hpp"
#include "reports/lookback.hpp"
#include "reports/lookback_page.hpp"
#include "reports/reports_strings.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <functional>
#include <map>

namespace kelvo {

namespace {

std::string trimmed(std::string s)
{
    // Trailing NULs are dropped as well as trailing blanks; at the front only blanks are dropped.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    size_t a = 0;
    while (a < s.size() && s[a] == ' ')
        ++a;
    return s.substr(a);
}

std::string utf(const std::string& cp1252) { return cp1252ToUtf8(trimmed(cp1252)); }

enum class Family { Phone, Address, Contact, Emergency, PhoneMail, Needs, Unknown };

Family familyOf(int kind)
{
    // Kinds outside these ranges fall to Unknown, which nameListReport answers with a message
    // page.
    if (kind >= 50 && kind <= 53)
        return Family::Phone;
    if (kind >= 60 && kind <= 64)
        return Family::Address;
    if (kind >= 80 && kind <= 84)
        return Family::Contact;
    if (kind == 90 || kind == 91)
        return Family::Emergency;
    if (kind >= 100 && kind <= 104)
        return Family::PhoneMail;
    if (kind == 120 || kind == 121)
        return Family::Needs;
    return Family::Unknown;
}

enum class Scope { All, Group, Pioneers, EldersServants, Inactive };

Scope scopeOf(int kind)
{
    switch (kind) {
    case 51: case 61: case 81: case 91: case 101: case 121: return Scope::Group;
    case 52: case 64: case 83: case 104: return Scope::Pioneers;
    case 53: case 63: case 82: case 103: return Scope::EldersServants;
    case 62: case 84: return Scope::Inactive;
    // Every kind not listed here, unknown ones included, covers all active publishers.
    default: return Scope::All;
    }
}

const char* titleOf(Family f)
{
    switch (f) {
    case Family::Phone: return "Puhelinnumerot";
    case Family::Address: return "Osoitelista";
    case Family::Contact: return "Yhteysluettelo";
    case Family::Emergency: return "Hätäyhteystieto";
    case Family::PhoneMail: return "Puhelinnumerot & sähköpostiosoitteet";
    case Family::Needs: return "Erityistarpeet";
    default: return "";
    }
}

std::string subtitleOf(const CReportContext& ctx, int kind)
{
    switch (scopeOf(kind)) {
    case Scope::Group: return groupDisplayName(ctx.doc.groups(), ctx.view.group);
    case Scope::Pioneers: return "Tienraivaajia";
    case Scope::EldersServants: return "Vanhimpia & Avustavia palvelijoita";
    case Scope::Inactive:
        // With no group chosen, the inactive subtitle carries no group name.
        return ctx.view.group > 0 ? "Toimettomat - " + groupDisplayName(ctx.doc.groups(), ctx.view.group)
                                  : std::string("Toimettomat");
    default: return {};
    }
}

// The widest text of each column.
class CWidest {
public:
    void take(size_t column, int width)
    {
        // A column that was never measured reads as width 0.
        if (widths_.size() <= column)
            widths_.resize(column + 1, 0);
        widths_[column] = std::max(widths_[column], width);
    }
    int operator[](size_t column) const { return column < widths_.size() ? widths_[column] : 0; }

private:
    std::vector<int> widths_;
};

// Room kept between columns: two average characters of the text font.
int columnGap(CReportContext& ctx)
{
    ctx.useFont(FontRole::Text);
    // This selects the text font as a side effect, so callers select the font they need
    // afterwards; the floor of 1 keeps the gap positive.
    return 2 * std::max(1, ctx.canvas.metrics().averageWidth);
}

// The right edge of a right-aligned column: its place, or further right when the widest text
// of the column after the end of the column before it would not fit there.
int rightColumn(int place, int previousEnd, int widest, int gap)
{
    // Example: place 1000, previous end 900, gap 20 and widest 150 give 1070, because the text
    // right-aligned at 1000 would start at 850, over the column before.
    return std::max(place, previousEnd + gap + widest);
}

// Splits a text into lines no wider than `width` in the current font, at blanks where possible.
std::vector<std::string> wrap(const CCanvas& c, const std::string& text, int width)
{
    std::vector<std::string> out;
    std::string rest = text;
    while (!rest.empty()) {
        // Widths are measured in the canvas's current font, so callers select the drawing font
        // before wrapping.
        if (c.textWidth(rest) <= width) {
            out.push_back(rest);
            break;
        }
        size_t cut = rest.size();
        // The prefix shrinks one byte at a time until it fits, keeping at least one byte so that
        // each pass makes progress.
        while (cut > 1 && c.textWidth(rest.substr(0, cut)) > width)
            --cut;
        // Never split a UTF-8 sequence.
        while (cut > 1 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
            --cut;
        // rfind from cut also finds a blank at cut itself; a blank at position 0 is not used,
        // since it would give an empty line.
        const size_t blank = rest.rfind(' ', cut);
        if (blank != std::string::npos && blank > 0)
            cut = blank;
        out.push_back(trimmed(rest.substr(0, cut)));
        rest = trimmed(rest.substr(cut));
    }
    // An empty text still gives one empty line, so every block built from wrap is at least one row
    // high.
    if (out.empty())
        out.emplace_back();
    return out;
}

std::string congTitle(const CReportContext& ctx, const char* title)
{
    std::string t = title;
    if (!ctx.doc.settings().congName.empty())
        t += " - " + cp1252ToUtf8(ctx.doc.settings().congName);
    return t;
}

std::string needText(const CKelvoDoc& doc, const CRecord& r)
{
    std::string out;
    static const char* words[3] = {"Kuuroja", "Sokeita", "Vankiloissa olevat"};
    const uint16_t bits = r.u16(field::needbits);
    // Each of need bits 0-2 names one need; several names are joined with commas.
    for (int b = 0; b < 3; ++b)
        if (bits & (1 << b)) {
            if (!out.empty())
                out += ", ";
            out += words[b];
        }
    // Special-need ids below 10 are not looked up, and a found text shorter than four bytes is
    // left out.
    if (const uint16_t n = r.u16(field::specneed); n >= 10)
        if (const CSpecialNeed* need = doc.specialNeeds().find(n)) {
            const std::string t = utf(need->text());
            if (t.size() >= 4) {
                if (!out.empty())
                    out += " - ";
                out += t;
            }
        }
    return out;
}

} // namespace

std::vector<int> nameListPeople(const CReportContext& ctx, int kind)
{
    const CKelvoDoc& doc = ctx.doc;
    const Scope scope = scopeOf(kind);
    const CSlot now = slotBack(doc, 0);
    std::vector<int> out;
    // The inactive scope reads the inactive list; every other scope reads the active list.
    const int list = scope == Scope::Inactive ? kListInactive : kListActive;
    for (int i : doc.listIndexes(list)) {
        const CRecord& r = doc.record(i);
        bool take = true;
        switch (scope) {
        // Group scope with no group chosen takes nobody, while the inactive scope with no group
        // chosen takes every group.
        case Scope::Group: take = ctx.view.group != 0 && r.u8(field::group) == ctx.view.group; break;
        // Pioneers are judged by the report month's pioneer kind.
        case Scope::Pioneers: take = pioneerKind(r, now) == 2; break;
        case Scope::EldersServants: take = isElder(r) || isServant(r); break;
        case Scope::Inactive: take = ctx.view.group == 0 || r.u8(field::group) == ctx.view.group; break;
        default: break;
        }
        if (take && familyOf(kind) == Family::Needs) {
            // Kind 120 with a filter takes people who share one of the low three need bits with
            // it. Kind 121, or kind 120 with no filter, takes anyone whose need text is not empty.
            const uint16_t filter = kind == 120 ? ctx.view.specialNeeds : 0;
            take = filter ? (r.u16(field::needbits) & filter & 7) != 0 : !needText(doc, r).empty();
        }
        if (take)
            out.push_back(i);
    }
    return out;
}

std::vector<CPhoneEntry> phoneListEntries(const CReportContext& ctx, int kind)
{
    const CKelvoDoc& doc = ctx.doc;
    const std::vector<int> people = nameListPeople(ctx, kind);
    // Heads are looked for among the listed people only, so a head outside the scope takes no
    // members.
    std::map<uint16_t, int> headOf; // head id -> position in the list
    for (size_t k = 0; k < people.size(); ++k) {
        const CRecord& r = doc.record(people[k]);
        if (isHeadOfFamily(r))
            headOf[r.id()] = static_cast<int>(k);
    }
    std::vector<int> under(people.size(), -1);
    for (size_t k = 0; k < people.size(); ++k) {
        const CRecord& r = doc.record(people[k]);
        // A person with a mobile or work number of their own keeps a separate entry.
        if (!trimmed(r.text(field::phone2)).empty() || !trimmed(r.text(field::phone3)).empty())
            continue;
        const uint16_t head = householdHead(doc, people[k]);
        // Head ids of 9 or less are not taken as a household.
        if (head > 9 && head != r.id()) {
            const auto it = headOf.find(head);
            if (it != headOf.end())
                under[k] = it->second;
        }
    }
    std::vector<CPhoneEntry> out;
    std::vector<int> entryOf(people.size(), -1);
    // Entries keep list order; each member is then appended to its head's entry, also in list
    // order.
    for (size_t k = 0; k < people.size(); ++k) {
        if (under[k] >= 0)
            continue;
        entryOf[k] = static_cast<int>(out.size());
        out.push_back(CPhoneEntry{people[k], {}});
    }
    for (size_t k = 0; k < people.size(); ++k)
        if (under[k] >= 0)
            out[static_cast<size_t>(entryOf[static_cast<size_t>(under[k])])].members.push_back(people[k]);
    return out;
}

void nameListReport(CReportContext& ctx)
{
    const CKelvoDoc& doc = ctx.doc;
    const int kind = ctx.view.kind;
    const Family family = familyOf(kind);
    const int dpiX = ctx.dpiX();
    const int L = ctx.leftMargin();
    // at() measures from the page's left edge: places written as L + at(...) are measured from the
    // margin, and bare at(...) from the edge.
    auto at = [&](double inches) { return static_cast<int>(inches * dpiX); }; // from the page's left edge
    std::string title = family == Family::Phone ? congTitle(ctx, titleOf(family)) : std::string(titleOf(family));
    // The frame's right edge is 7 inches for the address list and 7.5 inches for the others.
    CListFrame frame(ctx, title, subtitleOf(ctx, kind), true, family == Family::Address ? at(7.0) : at(7.5));
    const int row = frame.row();
    const std::vector<int> people = nameListPeople(ctx, kind);

    // A heading stands over its column: right-aligned over figures, left over a column of texts
    // (leftText) and at the margin.
    struct CHead {
        int x;
        std::string_view text;
        bool leftText = false;
    };
    auto smallHeads = [&](std::initializer_list<CHead> heads) {
        // The headings are copied into a vector because the callback runs each time the frame
        // draws a page, after the initializer list's array has gone.
        frame.setHeadings([&ctx, heads = std::vector<CHead>(heads)](int y) {
            ctx.useFont(FontRole::Small);
            for (const CHead& h : heads)
                ctx.canvas.text(h.x, y, h.text, h.leftText || h.x <= ctx.leftMargin() ? Align::Left : Align::Right);
        });
    };

    // An empty scope still makes one page: a blank row, then the message.
    if (people.empty()) {
        ctx.setPageCount(1);
        frame.take(1);
        ctx.canvas.text(L, frame.take(1), txt::kNoPublishersInScope);
        return;
    }

    switch (family) {
    case Family::Phone: {
        const auto entries = phoneListEntries(ctx, kind);
        auto homeText = [&](const CRecord& r) {
            std::string home = utf(r.text(field::phone));
            // On kind 53 an asterisk after the home number marks an elder; the mark is measured
            // too, so the column makes room for it.
            if (kind == 53 && isElder(r))
                home += "*";
            return home;
        };
        // The telephones stand at their places, moved right only as far as a long name or
        // number needs.
        ctx.useFont(FontRole::Text);
        CWidest w;
        for (const auto& e : entries) {
            const CRecord& r = doc.record(e.record);
            w.take(0, ctx.canvas.textWidth(ctx.name(e.record)));
            w.take(1, ctx.canvas.textWidth(homeText(r)));
            w.take(2, ctx.canvas.textWidth(utf(r.text(field::phone2))));
            w.take(3, ctx.canvas.textWidth(utf(r.text(field::phone3))));
        }
        const int gap = columnGap(ctx);
        // Each column is right-aligned at its place unless its widest text would reach back over
        // the column before.
        const int home = rightColumn(L + at(3.2), L + w[0], w[1], gap);
        const int mobile = rightColumn(L + at(5.2), home, w[2], gap);
        const int work = rightColumn(L + at(6.95), mobile, w[3], gap);
        smallHeads({{home, "Koti"}, {mobile, "Matkapuhelin"}, {work, "Työ"}});
        const bool withMembers = kind == 50 || kind == 51;
        auto memberRows = [&](const CPhoneEntry& e) {
            // On kinds 50 and 51 the members go four to a row below the entry: 5 members take 2
            // rows, which makes a block of 3.
            return withMembers ? static_cast<int>((e.members.size() + 3) / 4) : 0;
        };
        std::vector<int> blocks;
        for (const auto& e : entries)
            blocks.push_back(1 + memberRows(e));
        ctx.setPageCount(frame.pagesFor(blocks));
        for (const auto& e : entries) {
            const CRecord& r = doc.record(e.record);
            const int y = frame.take(1 + memberRows(e));
            ctx.useFont(FontRole::Text);
            ctx.canvas.text(L, y, ctx.name(e.record));
            ctx.canvas.text(home, y, homeText(r), Align::Right);
            ctx.canvas.text(mobile, y, utf(r.text(field::phone2)), Align::Right);
            ctx.canvas.text(work, y, utf(r.text(field::phone3)), Align::Right);
            if (withMembers && !e.members.empty()) {
                ctx.useFont(FontRole::Small);
                for (size_t k = 0; k < e.members.size(); k += 4) {
                    std::string names;
                    for (size_t j = k; j < std::min(e.members.size(), k + 4); ++j) {
                        if (!names.empty())
                            names += ", ";
                        names += utf(doc.record(e.members[j]).text(field::fname));
                    }
                    // Member row k / 4 + 1 lies below the entry's own row.
                    ctx.canvas.text(L + at(0.5), y + static_cast<int>(1 + k / 4) * row, names);
                }
            }
        }
        break;
    }
    case Family::Address: {
        const int addrX = L + at(2.4);
        // The phone column is placed from the page edge, not from the margin.
        const int phoneX = at(7.5);
        smallHeads({{L, "Nimi"}, {addrX, "Osoite", true}, {phoneX, "Puhelin"}});
        // Addresses wrap within their column.
        ctx.useFont(FontRole::Text);
        // The address column ends 1.2 inches before the phone column's right edge, which leaves
        // room for the right-aligned number.
        const int addrWidth = phoneX - at(1.2) - addrX;
        std::vector<std::vector<std::string>> addr;
        std::vector<int> blocks;
        for (int i : people) {
            addr.push_back(wrap(ctx.canvas, utf(doc.record(i).text(field::addr)), addrWidth));
            // Each address wraps to at least one row, and that row count is the person's block.
            blocks.push_back(static_cast<int>(addr.back().size()));
        }
        ctx.setPageCount(frame.pagesFor(blocks));
        for (size_t k = 0; k < people.size(); ++k) {
            const CRecord& r = doc.record(people[k]);
            const int y = frame.take(blocks[k]);
            ctx.useFont(FontRole::Text);
            ctx.canvas.text(L, y, ctx.name(people[k]));
            for (size_t j = 0; j < addr[k].size(); ++j)
                ctx.canvas.text(addrX, y + static_cast<int>(j) * row, addr[k][j]);
            std::string phone = utf(r.text(field::phone));
            // The mobile number stands in when the home number is blank.
            if (phone.empty())
                phone = utf(r.text(field::phone2));
            ctx.canvas.text(phoneX, y, phone, Align::Right);
        }
        break;
    }
    case Family::Contact:
    case Family::PhoneMail: {
        const bool contact = family == Family::Contact;
        ctx.useFont(FontRole::Text);
        CWidest w;
        for (int i : people) {
            const CRecord& r = doc.record(i);
            w.take(0, ctx.canvas.textWidth(ctx.name(i)));
            w.take(1, ctx.canvas.textWidth(utf(r.text(field::phone))));
            w.take(2, ctx.canvas.textWidth(utf(r.text(field::phone2))));
            // The phone-and-mail list has no work column, so that width stays 0.
            w.take(3, contact ? ctx.canvas.textWidth(utf(r.text(field::phone3))) : 0);
        }
        const int gap = columnGap(ctx);
        const int home = rightColumn(at(contact ? 4.3 : 3.7), L + w[0], w[1], gap);
        const int mobile = rightColumn(at(contact ? 5.9 : 5.1), home, w[2], gap);
        const int work = rightColumn(at(7.5), mobile, w[3], gap);
        if (contact)
            smallHeads({{home, "Koti"}, {mobile, "Matkapuhelin"}, {work, "Työ"}});
        else
            smallHeads({{home, "Koti"}, {mobile, "Matkapuhelin"}, {L + 1, ""}});
        // The second line (contact list) and the e-mail column wrap inside the page.
        ctx.useFont(FontRole::Small);
        const int secondX = L + at(0.25);
        const int mailX = mobile + at(0.2);
        const int right = at(7.9);
        std::vector<std::vector<std::string>> extra;
        std::vector<int> blocks;
        // The wraps below measure in the small font selected above, which is the font their lines
        // are drawn in.
        for (int i : people) {
            const CRecord& r = doc.record(i);
            const std::string email = utf(doc.extensionOf(i).email);
            if (contact) {
                std::string second = utf(r.text(field::addr));
                if (!email.empty())
                    second += (second.empty() ? "" : "   ") + email;
                extra.push_back(wrap(ctx.canvas, second, right - secondX));
                // A contact block is the name row plus at least one wrapped row; a mail block
                // starts on the name row itself.
                blocks.push_back(1 + static_cast<int>(extra.back().size()));
            } else {
                // The mail column is at least an inch wide, even when long mobile numbers push it
                // toward the right edge.
                extra.push_back(wrap(ctx.canvas, email, std::max(right - mailX, at(1.0))));
                blocks.push_back(static_cast<int>(extra.back().size()));
            }
        }
        ctx.setPageCount(frame.pagesFor(blocks));
        for (size_t k = 0; k < people.size(); ++k) {
            const int i = people[k];
            const CRecord& r = doc.record(i);
            const int y = frame.take(blocks[k]);
            ctx.useFont(FontRole::Text);
            ctx.canvas.text(L, y, ctx.name(i));
            ctx.canvas.text(home, y, utf(r.text(field::phone)), Align::Right);
            ctx.canvas.text(mobile, y, utf(r.text(field::phone2)), Align::Right);
            if (contact)
                ctx.canvas.text(work, y, utf(r.text(field::phone3)), Align::Right);
            ctx.useFont(FontRole::Small);
            for (size_t j = 0; j < extra[k].size(); ++j)
                ctx.canvas.text(contact ? secondX : mailX, y + static_cast<int>(contact ? j + 1 : j) * row, extra[k][j]);
        }
        break;
    }
    case Family::Emergency: {
        const bool jw = doc.settings().emergJw != 0;
        // Every person takes a fixed block of four rows.
        std::vector<int> blocks(people.size(), 4);
        ctx.setPageCount(frame.pagesFor(blocks));
        for (int i : people) {
            const CRecord& r = doc.record(i);
            const int y = frame.take(4);
            ctx.useFont(FontRole::Topic);
            ctx.canvas.text(L, y, ctx.name(i));
            ctx.useFont(FontRole::Small);
            ctx.canvas.text(L + at(3.0), y, "Koti: " + utf(r.text(field::phone)));
            ctx.canvas.text(L + at(5.0), y, "Työ: " + utf(r.text(field::phone3)));
            std::string family;
            // Household member names are shown only in a head of family's block.
            if (isHeadOfFamily(r))
                family = householdMemberNames(doc, r.id());
            ctx.canvas.text(L + at(0.25), y + row, "Perheenjäsen: " + family);
            // Emergency contact ids below 10 count as none.
            const CEmergencyContact* e = r.u16(field::emerg) >= 10 ? doc.emergency().find(r.u16(field::emerg)) : nullptr;
            std::string who = e ? utf(e->contact()) : std::string();
            if (e && !utf(e->info()).empty())
                who += " - " + utf(e->info());
            ctx.canvas.text(L + at(0.25), y + 2 * row, "Yhteyshenkilön yhteystieto: " + who);
            if (e) {
                std::string phones;
                for (int k = 0; k < 3; ++k) {
                    const std::string p = utf(e->phone(k));
                    if (!p.empty())
                        phones += (phones.empty() ? "" : "  /  ") + p;
                }
                ctx.canvas.text(L + at(3.0), y + 3 * row, phones);
            }
            // The marker shares the fourth row with the contact's phones, at the indent rather
            // than at 3 inches.
            if (jw)
                ctx.canvas.text(L + at(0.25), y + 3 * row, e && e->jw() ? "JT? = Kyllä" : "JT? = Ei");
        }
        break;
    }
    case Family::Needs: {
        const int textX = L + at(2.6);
        ctx.useFont(FontRole::Text);
        // The need text wraps between 2.6 inches from the margin and 7.5 inches from the page
        // edge.
        const int width = at(7.5) - textX;
        std::vector<std::vector<std::string>> texts;
        std::vector<int> blocks;
        for (int i : people) {
            texts.push_back(wrap(ctx.canvas, needText(doc, doc.record(i)), width));
            blocks.push_back(static_cast<int>(texts.back().size()));
        }
        ctx.setPageCount(frame.pagesFor(blocks));
        for (size_t k = 0; k < people.size(); ++k) {
            const int y = frame.take(blocks[k]);
            ctx.useFont(FontRole::Text);
            ctx.canvas.text(L, y, ctx.name(people[k]));
            for (size_t j = 0; j < texts[k].size(); ++j)
                ctx.canvas.text(textX, y + static_cast<int>(j) * row, texts[k][j]);
        }
        break;
    }
    default:
        // Families without a layout get a message page instead of a list.
        ctx.messagePage(title, txt::kNotYetAvailable);
        break;
    }
}

void groupListReport(CReportContext& ctx)
{
    const CKelvoDoc& doc = ctx.doc;
    const int kind = ctx.view.kind;
    const int L = ctx.leftMargin();
    // A column pitch of 1.8 inches: four name columns span 7.2 inches, and the overseer stands two
    // columns in.
    const int pitch = 2 * ctx.dpiX() - ctx.dpiX() / 5;
    CListFrame frame(ctx, congTitle(ctx, "Seurakunta Kenttäpalvelusryhmät"), {}, false, ctx.dpiX() * 15 / 2);
    const int row = frame.row();
    struct CBlock {
        int group;
        std::vector<std::string> names;
    };
    std::vector<CBlock> blocks;
    auto members = [&](int list, int g, const char* mark, std::vector<std::string>& out) {
        for (int i : doc.listIndexes(list)) {
            const CRecord& r = doc.record(i);
            if (r.u8(field::group) != g)
                continue;
            // Kind 74 skips any active member for whom the appointment lookup with 20 gives a
            // negative result.
            if (kind == 74 && list == kListActive && doc.appointments().find(r.id(), 20) < 0)
                continue;
            out.push_back(ctx.name(i) + mark);
        }
    };
    // Groups are numbered from 1, and a group with no members still gets a block.
    for (int g = 1; g <= doc.groups().count(); ++g) {
        CBlock b{g, {}};
        members(kListActive, g, "", b.names);
        if (kind == 71 || kind == 73)
            members(kListBibleStudent, g, " ( s )", b.names);
        if (kind == 72 || kind == 73)
            members(kListInactive, g, " ( i )", b.names);
        blocks.push_back(std::move(b));
    }
    // Only a group table with no groups leaves no blocks.
    if (blocks.empty()) {
        ctx.setPageCount(1);
        frame.take(1);
        ctx.canvas.text(L, frame.take(1), txt::kNoGroups);
        return;
    }
    std::vector<int> rows;
    // Name rows hold four names each, with at least one row so that an empty group has room for
    // its message, plus two header rows: 9 names give 3 + 2 = 5.
    for (const auto& b : blocks)
        rows.push_back(std::max<int>(1, static_cast<int>((b.names.size() + 3) / 4)) + 2);
    ctx.setPageCount(frame.pagesFor(rows));
    for (size_t k = 0; k < blocks.size(); ++k) {
        const CBlock& b = blocks[k];
        // A block taller than a page takes only one page's worth here; its remaining name rows are
        // taken one at a time below.
        const int fits = std::min(rows[k], frame.perPage());
        const int y = frame.take(fits);
        // Header rows: the group's name and overseer; its meeting place, day and time.
        ctx.useFont(FontRole::Topic);
        ctx.canvas.text(L, y, groupDisplayName(doc.groups(), b.group));
        ctx.useFont(FontRole::Text);
        ctx.canvas.text(L + pitch * 2, y, groupOverseerTitle(doc, b.group));
        std::string meeting = utf(doc.groups().text(b.group, GroupText::Place));
        const std::string day = dayName(doc.groups().day(b.group));
        const std::string time = utf(doc.groups().text(b.group, GroupText::Time));
        // Place, day and time are joined with two blanks, and empty parts are skipped.
        for (const std::string& part : {day, time})
            if (!part.empty())
                meeting += (meeting.empty() ? "" : "  ") + part;
        const std::string assistant = utf(doc.groups().text(b.group, GroupText::Assistant));
        if (!assistant.empty())
            ctx.canvas.text(L + pitch * 2, y + row, "Apulainen: " + assistant);
        ctx.useFont(FontRole::Small);
        ctx.canvas.text(L, y + row, meeting);
        ctx.useFont(FontRole::Text);
        // Below the descenders of the row above (its whole cell), never through them.
        const int rule = std::min(y + row + ctx.canvas.metrics().height + std::max(1, row / 24), y + 2 * row);
        ctx.canvas.line(L, rule, L + 4 * pitch, rule);
        int used = 2;
        for (size_t n = 0; n < b.names.size(); n += 4) {
            // A block longer than a page goes on over the page break.
            const int ny = used < fits ? y + used * row : frame.takeInBlock();
            ++used;
            for (size_t j = n; j < std::min(b.names.size(), n + 4); ++j)
                ctx.canvas.text(L + static_cast<int>(j - n) * pitch, ny, b.names[j]);
        }
        // An empty group's message fills the one name row reserved for it.
        if (b.names.empty()) {
            ctx.useFont(FontRole::Small);
            ctx.canvas.text(L, y + 2 * row, txt::kNoGroupPublishers);
        }
    }
}

} // namespace kelvo
