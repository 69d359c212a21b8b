/*
 * Backs the list window with a model over the document. For a chosen list kind, an optional choice
 * (month, period, year bucket, privilege or need) and an optional group, it builds the name lines,
 * caption, status line, print subtitle and clipboard text. kKinds decides which chooser each kind
 * offers and whether the group filter applies. setKind resets choice_ to the kind's default, and
 * lines() dispatches to a builder for each kind. contact() finds the selected person or the
 * group's overseer, and that contact feeds the action text, dialling and reminder mail through the
 * dialer, mailer and prompter passed in.
 */
#include "reports/list_window.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "reports/lookback.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_totals.hpp"

#include <algorithm>
#include <cstdio>

namespace kelvo {

namespace {

// choices() offers subsets of these, so choice_ does not always equal an index here. For inactive
// lists, choice 3 is "Yli 12 kk" (index 4) and choice 4 is "Kaikki" (index 5).
constexpr const char* kPeriods[] = {"Viimeiset kuusi kk", "Kuluva palvelusvuosi", "Viimeiset 12 kk",
                                    "Viimeiset 24 kk", "Yli 12 kk", "Kaikki"};

// text is the menu and caption text, with %1 filled for the no-report kind. key is the menu key
// used by menuKey and kindOfKey. chooser is the kind of choice offered, and group says whether the
// group filter applies.
struct CKindInfo {
    const char* text;
    const char* key;
    LwChooser chooser;
    bool group;
};

// Indexed by kind number, so the order must match the kLw kind constants. The last two texts are
// empty because kindText builds them from the document.
const CKindInfo kKinds[kLwKindCount] = {
    {"Ei raporttia %1", "no-report", LwChooser::Month, true},
    {"Epäsäännölliset julistajat", "irregular", LwChooser::None, true},
    {"Uudet julistajat", "new", LwChooser::Period, false},
    {"Elvytetyt julistajat", "reactivated", LwChooser::Period, false},
    {"Toimettomat", "inactive", LwChooser::Period, false},
    {"Muuttaneet", "moved", LwChooser::Period, false},
    {"Kastettuna", "baptized", LwChooser::Selection, false},
    {"Osa-aikaisia tienraivaajia", "aux-pioneers", LwChooser::Period, false},
    {"R-tutkistelun johtajat", "conductors", LwChooser::Period, false},
    {"Kastamattomat julistajat", "unbaptized", LwChooser::None, true},
    {"Raamatuntutkisteluoppilaat", "bible-students", LwChooser::None, true},
    {"Raportinkeräyslomake", "collection-form", LwChooser::None, true},
    {"Palvelusetuoikeudet", "privileges", LwChooser::Selection, false},
    {"Suostumus henkilötietojen käsittelyyn", "consent", LwChooser::None, true},
    {"Ei suostumus henkilötietojen käsittelyyn", "no-consent", LwChooser::None, true},
    {"", "special-needs", LwChooser::Selection, false},
    {"", "other-group", LwChooser::None, true},
};

// The privilege selections of kind 12.
struct CPrivilegeChoice {
    const char* text;
    bool (*test)(const CKelvoDoc&, const CRecord&);
};
// Indexed by choice_ for the privileges kind. choices() lists the texts in this same order.
const CPrivilegeChoice kPrivileges[] = {
    {"Vanhimmat", [](const CKelvoDoc&, const CRecord& r) { return isElder(r); }},
    {"Avustavat palvelijat", [](const CKelvoDoc&, const CRecord& r) { return isServant(r); }},
    {"Kastetut veljet", [](const CKelvoDoc&, const CRecord& r) { return privilege(r) == 3; }},
    {"Vakituiset tienraivaajat",
     [](const CKelvoDoc& d, const CRecord& r) { return pioneerKind(r, slotBack(d, 0)) == 2; }},
    {"Erikoistienraivaajat",
     [](const CKelvoDoc& d, const CRecord& r) { return pioneerKind(r, slotBack(d, 0)) == 3; }},
    {"Jatkuvat osa-aikaiset tienraivaajat",
     [](const CKelvoDoc&, const CRecord& r) { return (r.u8(field::flags) & 0x08) != 0; }},
    {"Lähetystyöntekijät", [](const CKelvoDoc&, const CRecord& r) { return isMissionary(r); }},
    {"Erikoiskokoajanpalvelijat", [](const CKelvoDoc&, const CRecord& r) { return isSpecialServant(r); }},
};

// Need bit b of a record's needbits matches kNeedTexts[b]. Only the low three bits are used.
constexpr const char* kNeedTexts[] = {"Kuuroja", "Sokeita", "Vankiloissa olevat"};

std::string utf(const std::string& cp1252) { return cp1252ToUtf8(cp1252); }

// Strips trailing spaces and zero bytes, which pad fixed-width fields, and leading spaces.
std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    size_t a = 0;
    while (a < s.size() && s[a] == ' ')
        ++a;
    return s.substr(a);
}

// Consent counts as given when the appointments hold an entry with code 20 for the record's id. A
// negative find result means none.
bool hasConsent(const CKelvoDoc& doc, const CRecord& r) { return doc.appointments().find(r.id(), 20) >= 0; }

// Which need bits occur among the active publishers.
uint16_t needsInUse(const CKelvoDoc& doc)
{
    uint16_t bits = 0;
    // ORs the need bits of every active record, so one bit set anywhere shows that need.
    for (int i : doc.listIndexes(kListActive))
        bits = static_cast<uint16_t>(bits | (doc.record(i).u16(field::needbits) & 7));
    return bits;
}

} // namespace

// Joins columns with tabs; tabStops() supplies the positions for kinds with several columns.
std::string CListLine::text() const
{
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += '\t';
        out += columns[i];
    }
    return out;
}

// Ranges are inclusive whole years since baptism. The first two overlap, so someone baptized 1
// year ago appears in both.
const std::vector<CYearBucket>& baptizedBuckets()
{
    static const std::vector<CYearBucket> b = {
        {"Vastakastetut", 0, 1},    {"0 - 4 Yrs", 0, 4},     {"5 - 9 v", 5, 9},
        {"10 - 19 v", 10, 19},      {"20 - 29 v", 20, 29},   {"30 - 39 Yrs", 30, 39},
        {"40 - 49 Yrs", 40, 49},    {"50 - 59 Yrs", 50, 59}, {"Over 60 Yrs", 60, 100},
    };
    return b;
}

// Going through setKind makes choice_ start at the report month.
CListWindowModel::CListWindowModel(const CKelvoDoc& doc) : doc_(doc) { setKind(kLwNoReport); }

std::vector<int> CListWindowModel::kinds() const
{
    std::vector<int> out;
    for (int k = 0; k < kLwKindCount; ++k) {
        // Returns kind numbers, not positions. The special-needs kind is left out when no active
        // publisher has a need bit, and the other-group kind unless it is enabled in settings.
        if (k == kLwSpecialNeeds && needsInUse(doc_) == 0)
            continue;
        if (k == kLwOtherGroup && !doc_.settings().otherGroupInUse)
            continue;
        out.push_back(k);
    }
    return out;
}

std::string CListWindowModel::kindText(const CKelvoDoc& doc, int kind)
{
    if (kind < 0 || kind >= kLwKindCount)
        return {};
    if (kind == kLwNoReport)
        return formatText(kKinds[kind].text, {txt::kMonthNames[static_cast<size_t>(doc.reportMonthIndex())]});
    if (kind == kLwSpecialNeeds) {
        std::string out;
        const uint16_t bits = needsInUse(doc);
        // Joins the names of the needs in use, for example bits 0 and 2 give "Kuuroja -
        // Vankiloissa olevat".
        for (int b = 0; b < 3; ++b)
            if (bits & (1 << b)) {
                if (!out.empty())
                    out += " - ";
                out += kNeedTexts[b];
            }
        return out;
    }
    if (kind == kLwOtherGroup)
        return utf(doc.settings().otherGroupLabel);
    return kKinds[kind].text;
}

const char* CListWindowModel::menuKey(int kind)
{
    return kind >= 0 && kind < kLwKindCount ? kKinds[kind].key : "";
}

int CListWindowModel::kindOfKey(const std::string& key)
{
    for (int k = 0; k < kLwKindCount; ++k)
        if (key == kKinds[k].key)
            return k;
    return -1;
}

void CListWindowModel::setKind(int kind)
{
    // Defaults to the report month for the no-report list, otherwise 0. Inactive starts at 4, its
    // "Kaikki", and moved starts at 2, "Viimeiset 12 kk".
    kind_ = std::clamp(kind, 0, kLwKindCount - 1);
    choice_ = kind_ == kLwNoReport ? doc_.reportMonthIndex() : 0;
    if (kind_ == kLwInactive)
        choice_ = 4; // "Kaikki"
    else if (kind_ == kLwMoved)
        choice_ = 2;
}

bool CListWindowModel::editOffered() const
{
    // Editing is offered only for the privileges list, and only when the document has no unsaved
    // changes and is not showing the previous month.
    return kind_ == kLwPrivileges && !doc_.modified() && !doc_.previousMonthView();
}

LwChooser CListWindowModel::chooser() const { return kKinds[kind_].chooser; }
bool CListWindowModel::groupChooser() const { return kKinds[kind_].group; }

std::vector<std::string> CListWindowModel::choices() const
{
    std::vector<std::string> out;
    switch (kind_) {
    case kLwNoReport:
        for (auto m : txt::kMonthNames)
            out.emplace_back(m);
        break;
    case kLwNew:
    case kLwReactivated:
        // Six months, service year, 12 and 24 months, matching periodMonths choices 0 to 3.
        out.assign(kPeriods, kPeriods + 4);
        break;
    case kLwInactive:
        // Leaves out "Viimeiset 24 kk", so inactiveLines reads choice 3 as older than 12 months
        // and choice 4 as all.
        out = {kPeriods[0], kPeriods[1], kPeriods[2], kPeriods[4], kPeriods[5]};
        break;
    case kLwMoved:
    case kLwAuxPioneers:
    case kLwConductors:
        // periodLines reads these as 6 months, the service year so far, and 12 months; movedLines
        // filters only on the first two.
        out.assign(kPeriods, kPeriods + 3);
        break;
    case kLwBaptized:
        for (const auto& b : baptizedBuckets())
            out.emplace_back(b.text);
        break;
    case kLwPrivileges:
        for (const auto& p : kPrivileges)
            out.emplace_back(p.text);
        break;
    case kLwSpecialNeeds: {
        const uint16_t bits = needsInUse(doc_);
        for (int b = 0; b < 3; ++b)
            if (bits & (1 << b))
                out.emplace_back(kNeedTexts[b]);
        break;
    }
    default:
        break;
    }
    return out;
}

void CListWindowModel::setChoice(int i)
{
    const int n = static_cast<int>(choices().size());
    // Out-of-range indexes are clamped, and a kind without choices resets to 0. choices() rescans
    // the document for the special-needs kind.
    choice_ = n == 0 ? 0 : std::clamp(i, 0, n - 1);
}

bool CListWindowModel::inGroup(int record) const
{
    // Group 0 means every group.
    return group_ == 0 || doc_.record(record).u8(field::group) == group_;
}

int CListWindowModel::periodMonths() const
{
    // Last six months, the service year so far, last 12, last 24.
    switch (choice_) {
    case 0: return 6;
    case 1: return serviceYearMonths(doc_.reportMonthIndex());
    case 2: return 12;
    default: return 24;
    }
}

std::vector<CListLine> CListWindowModel::lines() const
{
    switch (kind_) {
    // The collection form reuses the no-report builder but lists everyone, not only those missing
    // a report.
    case kLwNoReport: return noReportLines(false);
    case kLwCollectionForm: return noReportLines(true);
    case kLwIrregular: return irregularLines();
    case kLwNew: return statusLines(1);
    case kLwReactivated: return statusLines(2);
    case kLwInactive: return inactiveLines();
    case kLwMoved: return movedLines();
    case kLwBaptized: return baptizedLines();
    case kLwAuxPioneers: return periodLines(false);
    case kLwConductors: return periodLines(true);
    default: break;
    }
    std::vector<CListLine> out;
    // Bible students come from their own list; every other kind here reads the active list.
    const int list = kind_ == kLwBibleStudents ? kListBibleStudent : kListActive;
    const auto& choices = this->choices();
    for (int i : doc_.listIndexes(list)) {
        const CRecord& r = doc_.record(i);
        // The group filter applies only to kinds whose kKinds entry allows it.
        if (groupChooser() && !inGroup(i))
            continue;
        bool take = false;
        CListLine line{i, {utf(doc_.displayName(i))}};
        switch (kind_) {
        case kLwUnbaptized: take = !isBaptized(r); break;
        case kLwBibleStudents: {
            take = true;
            std::string conductor;
            // The conductor name is read as raw bytes from offset 240, at most 48 of them,
            // stopping at the first zero byte.
            for (int k = 240; k < 240 + 48 && r.u8(k) != 0; ++k)
                conductor += static_cast<char>(r.u8(k));
            conductor = trimmed(conductor);
            if (!conductor.empty())
                line.columns.push_back("( " + utf(conductor) + " )");
            break;
        }
        case kLwPrivileges:
            // A choice past the privilege table takes nobody.
            take = choice_ < static_cast<int>(std::size(kPrivileges)) && kPrivileges[choice_].test(doc_, r);
            break;
        case kLwConsent: take = hasConsent(doc_, r); break;
        case kLwNoConsent: take = !hasConsent(doc_, r); break;
        case kLwSpecialNeeds: {
            if (choice_ >= static_cast<int>(choices.size()))
                break;
            // The chosen text is matched against the need names to find its bit, because choices
            // lists only the needs in use. With bits 0 and 2 in use, choice 1 is "Vankiloissa
            // olevat", which is bit 2.
            for (int b = 0; b < 3; ++b)
                if (choices[static_cast<size_t>(choice_)] == kNeedTexts[b])
                    take = (r.u16(field::needbits) & (1 << b)) != 0;
            break;
        }
        case kLwOtherGroup: take = isOtherGroup(r); break;
        default: break;
        }
        if (take)
            out.push_back(std::move(line));
    }
    return out;
}

std::vector<CListLine> CListWindowModel::noReportLines(bool everyone) const
{
    std::vector<CListLine> out;
    // For these kinds choice_ is a month index.
    const int m = choice_;
    const CSlot s = slotOfMonth(doc_, m);
    for (int i : doc_.listIndexes(kListActive)) {
        const CRecord& r = doc_.record(i);
        if (!inGroup(i))
            continue;
        // Skips anyone who reported in that month's slot or is on the late list for month m. With
        // everyone set, both tests are bypassed.
        if (!everyone && (reported(r, s) || doc_.lateList().contains(r.id(), static_cast<uint8_t>(m))))
            continue;
        CListLine line{i, {}};
        std::string name = utf(doc_.displayName(i));
        // When all groups are shown, each name gets its group number, such as "  (3)".
        if (group_ == 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "  (%d)", r.u8(field::group));
            name += buf;
        }
        line.columns.push_back(name);
        const std::string home = trimmed(r.text(field::phone));
        const std::string mobile = trimmed(r.text(field::phone2));
        if (!home.empty())
            line.columns.push_back(utf(home));
        if (!mobile.empty())
            line.columns.push_back(utf(mobile));
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<CListLine> CListWindowModel::irregularLines() const
{
    std::vector<CListLine> out;
    for (int i : doc_.listIndexes(kListActive)) {
        if (!inGroup(i))
            continue;
        const CRecord& r = doc_.record(i);
        // Bit m of the mask marks month m as irregular; records with no such month are skipped.
        const uint16_t mask = irregularMonths(doc_, r);
        if (mask == 0)
            continue;
        CListLine line{i, {utf(doc_.displayName(i))}};
        for (int m = 0; m < 12; ++m) {
            if (!(mask & (1 << m)))
                continue;
            std::string t(txt::kMonthShort[static_cast<size_t>(m)]);
            const CSlot s = slotOfMonth(doc_, m);
            // "!" marks a month whose slot holds a nonzero Remark word.
            if (r.word(field::Remark, s.m, s.p) != 0)
                t += "!";
            line.columns.push_back(t);
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<CListLine> CListWindowModel::statusLines(int wanted) const
{
    std::vector<CListLine> out;
    const int R = doc_.reportMonthIndex();
    const int reportCount = doc_.reportMonth().count;
    for (int i : doc_.listIndexes(kListActive)) {
        const CRecord& r = doc_.record(i);
        // The service-year choice reads the copy kept for the service year.
        const uint8_t st = choice_ == 1 ? r.u8(field::statusyear) : r.u8(field::status);
        if ((st & 0x0F) != wanted)
            continue;
        // For example st 0x31 with wanted 1 gives month 2.
        const int month = (st >> 4) - 1;
        if (month < 0 || month > 11)
            continue;
        const int stored = r.u16(field::statusmonth);
        int back;
        // A stored month count is used only when it agrees with the month and is not after the
        // report month; back is then the number of months before it. Otherwise back is worked out
        // within one wrapped year: R 1 and month 10 give 3.
        if (stored > 0 && stored % 12 == month && stored <= reportCount)
            back = reportCount - stored;
        else
            back = month <= R ? R - month : R + 12 - month;
        if (back >= periodMonths())
            continue;
        // Takes the year from the stored count when it agrees with the month. Otherwise it uses
        // the report year, one less when the month comes after the report month in the year.
        const int year = stored > 0 && stored % 12 == month ? 2000 + stored / 12
                                                           : doc_.reportMonth().year() - (month > R ? 1 : 0);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d ", year);
        out.push_back(CListLine{i, {utf(doc_.displayName(i)),
                                    buf + std::string(txt::kMonthNames[static_cast<size_t>(month)])}});
    }
    return out;
}

std::vector<CListLine> CListWindowModel::inactiveLines() const
{
    std::vector<CListLine> out;
    const int R = doc_.reportMonthIndex();
    const int reportYear = doc_.reportMonth().year();
    const int choice = choice_; // 0 six months, 1 service year, 2 twelve months, 3 older, 4 all
    for (int i : doc_.listIndexes(kListInactive)) {
        const CRecord& r = doc_.record(i);
        const int month = statusMonthNumber(r) - 1;
        const int year = yearFromByte(r.u8(field::statusyear));
        const bool hasMonth = month >= 0 && month <= 11;
        // Older means before last year, or last year at a month before R, which is more than 12
        // months back.
        const bool older = year < reportYear - 1 || (year == reportYear - 1 && hasMonth && month < R);
        bool take = false;
        if (choice == 4)
            take = true;
        else if (choice == 3)
            take = older || !hasMonth;
        else if (hasMonth && !older) {
            // Months back over years: one year back, R 2 and month 10 give 12 + 2 - 10 = 4.
            const int back = (reportYear - year) * 12 + R - month;
            if (choice == 0)
                take = back >= 0 && back < 6;
            else if (choice == 1)
                take = back >= 0 && back < serviceYearMonths(R);
            else
                take = year == reportYear || (year == reportYear - 1 && month > R);
        }
        if (!take)
            continue;
        // The inactive list's own line (name, then year and month of becoming inactive), then
        // the group.
        const std::string when =
            std::to_string(year) + "  " + (hasMonth ? std::string(txt::kMonthShort[static_cast<size_t>(month)]) : "");
        char buf[32];
        // The group is shown as "KPR # n".
        std::snprintf(buf, sizeof buf, "KPR # %d", r.u8(field::group));
        out.push_back(CListLine{i, {utf(doc_.displayName(i)), when, buf}});
    }
    return out;
}

std::vector<CListLine> CListWindowModel::movedLines() const
{
    std::vector<CListLine> out;
    const int R = doc_.reportMonthIndex();
    for (int i : doc_.listIndexes(kListMoved)) {
        const int month = statusMonthNumber(doc_.record(i)) - 1;
        if (month < 0 || month > 11)
            continue; // entries without a month are never listed
        // Works only from the month, wrapping over one year, so back runs from 0 to 11. Choice 2
        // therefore passes every entry that has a month.
        const int back = month <= R ? R - month : R + 12 - month;
        if ((choice_ == 0 && back >= 6) || (choice_ == 1 && back >= serviceYearMonths(R)))
            continue;
        out.push_back(CListLine{i, {utf(doc_.displayName(i)), std::string(txt::kMonthShort[static_cast<size_t>(month)])}});
    }
    return out;
}

std::vector<CListLine> CListWindowModel::baptizedLines() const
{
    std::vector<CListLine> out;
    const auto& buckets = baptizedBuckets();
    // Clamps the choice so a bucket is always found.
    const CYearBucket& b = buckets[static_cast<size_t>(std::clamp(choice_, 0, static_cast<int>(buckets.size()) - 1))];
    // A nonzero settings byte 5 selects day-first date formatting.
    const bool dayFirst = doc_.settings().block[5] != 0;
    for (int i : doc_.listIndexes(kListActive)) {
        const CRecord& r = doc_.record(i);
        const std::string date = r.text(field::bapdate);
        // Whole years since the stored baptism date, up to today, tested against the inclusive
        // bucket.
        const int years = yearsSince(date, doc_.today());
        if (years < b.low || years > b.high)
            continue;
        out.push_back(CListLine{i, {utf(doc_.displayName(i)), formatStoredDate(date, dayFirst)}});
    }
    return out;
}

std::vector<CListLine> CListWindowModel::periodLines(bool conductors) const
{
    std::vector<CListLine> out;
    // Choice 0 is 6 months, 1 the service year so far, and anything else 12.
    const int n = choice_ == 1 ? serviceYearMonths(doc_.reportMonthIndex()) : choice_ == 0 ? 6 : 12;
    const CSlot now = slotBack(doc_, 0);
    for (int i : doc_.listIndexes(kListActive)) {
        const CRecord& r = doc_.record(i);
        bool take = false;
        // Looks back over the last n slots and stops at the first hit. Conductors need any
        // studies; auxiliary pioneers need pioneer kind 1.
        for (int back = 0; back < n && !take; ++back) {
            const CSlot s = slotBack(doc_, back);
            take = conductors ? studies(r, s) > 0 : pioneerKind(r, s) == 1;
        }
        if (!take)
            continue;
        CListLine line{i, {utf(doc_.displayName(i))}};
        // Conductors with studies in the current slot also get the current month's name.
        if (conductors && studies(r, now) > 0)
            line.columns.emplace_back(txt::kMonthNames[static_cast<size_t>(now.m)]);
        out.push_back(std::move(line));
    }
    return out;
}

std::string CListWindowModel::caption(size_t lineCount) const
{
    std::string text = kindText(doc_, kind_);
    // The count is added only for kinds with a chooser or a group filter.
    if (chooser() != LwChooser::None || groupChooser()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " ( %zu )", lineCount);
        text += buf;
    }
    return text;
}

std::string CListWindowModel::statusLine() const
{
    // A status line appears only when one group is chosen for the no-report, irregular or
    // collection-form lists. It gives the group name and, if present, its overseer title.
    if (group_ == 0 || !(kind_ == kLwNoReport || kind_ == kLwIrregular || kind_ == kLwCollectionForm))
        return {};
    const std::string overseer = groupOverseerTitle(doc_, group_);
    std::string out = groupDisplayName(doc_.groups(), group_);
    if (!overseer.empty())
        out += "  -  " + overseer;
    return out;
}

// Tab positions for the kinds whose lines have phone or month columns.
std::vector<int> CListWindowModel::tabStops() const
{
    switch (kind_) {
    case kLwNoReport:
    case kLwCollectionForm: return {110, 170};
    case kLwIrregular: return {100, 120, 140, 160, 180, 200};
    default: return {};
    }
}

std::string CListWindowModel::printSubtitle() const
{
    std::string out;
    const auto cs = choices();
    if (chooser() != LwChooser::None && choice_ >= 0 && choice_ < static_cast<int>(cs.size()))
        out = cs[static_cast<size_t>(choice_)];
    std::string group = statusLine();
    // Other group-filtered kinds still name the group in the subtitle.
    if (group.empty() && group_ != 0 && groupChooser())
        group = groupDisplayName(doc_.groups(), group_);
    if (!group.empty())
        out += (out.empty() ? "" : "  -  ") + group;
    return out;
}

std::string CListWindowModel::clipboardText() const
{
    const auto ls = lines();
    // Uses CRLF line endings: caption with count, optional status line, then one tab-joined line
    // per entry.
    std::string out = caption(ls.size()) + "\r\n";
    const std::string status = statusLine();
    if (!status.empty())
        out += status + "\r\n";
    for (const auto& l : ls)
        out += l.text() + "\r\n";
    return out;
}

bool CListWindowModel::dialling() const { return doc_.settings().dialling != 0; }

CListContact CListWindowModel::contact(int selectedRecord) const
{
    CListContact c;
    int record = selectedRecord;
    // With no selection and a defined group, falls back to the group's overseer, looked up by name
    // among active publishers.
    if (record <= 0 && group_ > 0 && groupDefined(doc_.groups(), group_)) {
        record = activePublisherNamed(doc_, trimmed(doc_.groups().text(group_, GroupText::Overseer)));
        c.overseerOfGroup = true;
        if (record <= 0)
            return c; // no such publisher: no contact
    }
    // Record 0 and indexes past the document give an empty, non-present contact.
    if (record <= 0 || record >= doc_.count())
        return c;
    const CRecord& r = doc_.record(record);
    c.record = record;
    c.name = utf(doc_.displayName(record));
    for (const auto* f : {&field::phone, &field::phone2, &field::phone3}) {
        const std::string n = trimmed(r.text(*f));
        if (!n.empty())
            c.numbers.push_back(n);
    }
    const std::string email = trimmed(doc_.extensionOf(record).email);
    // An address counts only when it has an '@' after its first character.
    if (email.find('@', 1) != std::string::npos)
        c.email = email;
    const bool homeOrMobile = !trimmed(r.text(field::phone)).empty() || !trimmed(r.text(field::phone2)).empty();
    // A chosen entry without an address still shows the (disabled) mail button.
    c.present = dialling() ? homeOrMobile : (!c.email.empty() || selectedRecord > 0);
    return c;
}

std::string CListWindowModel::actionText(const CListContact& c, int numberIndex) const
{
    if (!c.present)
        return {};
    if (dialling()) {
        const std::string number = c.numbers.empty()
                                       ? std::string()
                                       : c.numbers[static_cast<size_t>(numberIndex) % c.numbers.size()];
        return formatText("Soita %1", {c.name}) + "  -  " + utf(number);
    }
    if (c.email.empty())
        return formatText("Ei sähköpostiosoitetta: %1", {c.name});
    return "Sähköposti - " + utf(c.email);
}

bool CListWindowModel::actionEnabled(const CListContact& c) const
{
    return c.present && (dialling() ? !c.numbers.empty() : !c.email.empty());
}

std::string CListWindowModel::digitsOf(std::string_view number)
{
    std::string out;
    for (char ch : number)
        if (ch >= '0' && ch <= '9')
            out += ch;
    return out;
}

bool CListWindowModel::sendReminder(const CListContact& c, CMailer& mailer, CPrompter& prompter) const
{
    if (c.email.empty()) {
        prompter.message(formatText("Ei sähköpostiosoitetta: %1", {c.name}), CPrompter::Icon::Warning);
        return false;
    }
    const std::string month(txt::kMonthNames[static_cast<size_t>(doc_.reportMonthIndex())]);
    const std::string subject = formatText("Ei raporttia %1", {month});
    std::string body = formatText("Lähetä raportti %1. \nKiitos.", {month});
    // A group overseer reminded from the no-report list gets the whole list as the mail body.
    if (kind_ == kLwNoReport && c.overseerOfGroup)
        body = clipboardText();
    // An empty result means the mail was sent; any other text is the error shown to the user.
    const std::string error = mailer.sendMail(utf(c.email), subject, body, "");
    if (!error.empty()) {
        prompter.message(formatText(txt::kReminderMailFailed, {error, utf(c.email)}), CPrompter::Icon::Warning);
        return false;
    }
    return true;
}

bool CListWindowModel::call(const CListContact& c, int numberIndex, CDialer& dialer, CPrompter& prompter) const
{
    if (c.numbers.empty())
        return false;
    // Only the digits are dialled, for example "(09) 12-34" becomes "091234". A number with no
    // digits is reported as unavailable.
    const std::string digits = digitsOf(c.numbers[static_cast<size_t>(numberIndex) % c.numbers.size()]);
    if (digits.empty() || !dialer.dial(digits)) {
        prompter.message(formatText(txt::kTelephoneUnavailable, {utf(c.numbers[static_cast<size_t>(numberIndex) % c.numbers.size()])}),
                         CPrompter::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace kelvo
