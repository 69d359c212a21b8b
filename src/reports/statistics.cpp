/*
 * Computes and draws the one-page congregation statistics report. computeStatistics() walks the
 * active list for current counts and for counts over three windows (report month, six months,
 * service year). It walks the inactive and moved lists once per window and, when settings block[6]
 * is on, also fills baptism-year and age buckets. statisticsReport() prints these in six sections,
 * adding averages from groupAverage() and attendanceAverage(). Every section advances one shared
 * row counter that all its drawing lambdas read.
 */
#include "reports/statistics.hpp"

#include "base/codec.hpp"
#include "base/strings.hpp"
#include "reporting/attendance_rules.hpp"
#include "reports/lookback.hpp"
#include "reports/lookback_page.hpp"
#include "reports/reports_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <cctype>

namespace kelvo {

namespace {

// Window lengths: the report month, six months, the service year so far.
std::array<int, 3> windows(const CKelvoDoc& doc) { return {1, 6, serviceYearMonths(doc.reportMonthIndex())}; }

// Buckets match the labels statisticsReport() prints: a negative count goes to 0
// ("Kastamattomat"), 0 to 1 ("Alle vuoden"), 7 to 3 ("5 - 9 v"), 30 or more to 6.
int baptismBucket(int years)
{
    if (years < 0)
        return 0;
    if (years == 0)
        return 1;
    if (years <= 4)
        return 2;
    if (years <= 9)
        return 3;
    if (years <= 19)
        return 4;
    if (years <= 29)
        return 5;
    return 6;
}

// Ten-year buckets from 20: 45 gives 45 / 10 - 1 = 3, the "40 - 49" line; under 20 is bucket 0 and
// 70 or more is capped at 6.
int ageBucket(int years)
{
    if (years < 20)
        return 0;
    return std::min(6, years / 10 - 1);
}

} // namespace

CStatistics computeStatistics(const CKelvoDoc& doc)
{
    CStatistics st;
    const auto w = windows(doc);
    const CSlot now = slotBack(doc, 0);
    const int yy = doc.reportYear();
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        ++st.publishers;
        st.regular += irregularMonths(doc, r) == 0;
        const std::string bap = r.text(field::bapdate);
        // A record counts as baptized when the date text's fifth character is a digit from 1 to 9.
        st.baptized += bap.size() > 4 && bap[4] > '0' && bap[4] <= '9';
        st.pioneers += pioneerKind(r, now) == 2;
        st.specials += pioneerKind(r, now) == 3;
        st.elders += isElder(r);
        st.servants += isServant(r);
        // For each window the flags are ORed over its months, so one publisher adds at most one to
        // each window's count however many months match.
        for (int k = 0; k < 3; ++k) {
            bool aux = false, isNew = false, react = false;
            for (int back = 0; back < w[static_cast<size_t>(k)]; ++back) {
                const CSlot s = slotBack(doc, back);
                aux = aux || pioneerKind(r, s) == 1;
                // The month and six-month figures read the status, the service year its copy.
                const uint8_t status = k == 2 ? r.u8(field::statusyear) : r.u8(field::status);
                // The status byte holds a 1-based month in its high nibble and the kind in its low
                // one: 0x31 is month 3, matched against s.m == 2, kind 1 (new); kind 2 is
                // reactivated.
                if ((status >> 4) - 1 == s.m) {
                    isNew = isNew || (status & 0x0F) == 1;
                    react = react || (status & 0x0F) == 2;
                }
            }
            st.aux[static_cast<size_t>(k)] += aux;
            st.newOnes[static_cast<size_t>(k)] += isNew;
            st.reactivated[static_cast<size_t>(k)] += react;
        }
        if (doc.settings().block[6]) {
            // Unlike ages, a negative year count is still counted, in the unbaptized bucket.
            const int b = yearsSince(bap, doc.today());
            ++st.baptismYears[static_cast<size_t>(baptismBucket(b))];
            const int age = yearsSince(r.text(field::birdate), doc.today());
            if (age >= 0)
                ++st.ages[static_cast<size_t>(ageBucket(age))];
        }
    }
    for (int k = 0; k < 3; ++k) {
        for (int i : doc.listIndexes(kListInactive)) {
            const CRecord& r = doc.record(i);
            // Reads the byte as signed above 200: 255 becomes -1, while 200 stays 200.
            const int year2 = r.u8(field::statusyear) < 201 ? r.u8(field::statusyear) : r.u8(field::statusyear) - 256;
            for (int back = 0; back < w[static_cast<size_t>(k)]; ++back) {
                const CSlot s = slotBack(doc, back);
                // Adding 2 before the second % 2 keeps the parity non-negative for negative years,
                // so -1 compares as 1 against s.p. Years before yy - 1 never count, and break
                // keeps one count per record per window.
                if (statusMonthNumber(r) - 1 == s.m && year2 >= yy - 1 && ((year2 % 2) + 2) % 2 == s.p) {
                    ++st.inactive[static_cast<size_t>(k)];
                    break;
                }
            }
        }
        // Moved records match on the status month alone, with no year or parity check.
        for (int i : doc.listIndexes(kListMoved)) {
            const CRecord& r = doc.record(i);
            for (int back = 0; back < w[static_cast<size_t>(k)]; ++back)
                if (statusMonthNumber(r) - 1 == slotBack(doc, back).m) {
                    ++st.moved[static_cast<size_t>(k)];
                    break;
                }
        }
    }
    return st;
}

namespace {

// The report month's average hours of the publishers of a pioneer kind with hours.
double monthAverage(const CKelvoDoc& doc, int kind)
{
    const CSlot s = slotBack(doc, 0);
    long long sum = 0;
    int n = 0;
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        if (pioneerKind(r, s) == kind && hoursOf(r, s) != 0) {
            sum += hoursOf(r, s);
            ++n;
        }
    }
    // Publishers with zero hours stay out of n, and when none are left the result is 0.0 instead
    // of a division by zero.
    return n ? static_cast<double>(sum) / n : 0.0;
}

// The percent sign goes through %c so the format needs no escape; a zero total prints 0: 3 of 8
// gives " 38%".
std::string percent(int v, int of) { return fmt("%3.0f%c", of ? 100.0 * v / of : 0.0, '%'); }

} // namespace

void statisticsReport(CReportContext& ctx)
{
    const CKelvoDoc& doc = ctx.doc;
    CLookbackLayout l = lookbackLayout(ctx, true);
    ctx.setPageCount(1);
    const int R = doc.reportMonthIndex();
    std::string title = "Seurakunta Tilastot loppuun mennessä " + std::string(txt::kMonthNames[static_cast<size_t>(R)]);
    if (!doc.settings().congName.empty())
        title += " - " + cp1252ToUtf8(doc.settings().congName);
    drawLookbackTitle(ctx, l, 0, title, {});
    const CStatistics st = computeStatistics(doc);
    const int c[4] = {l.x(3.2), l.x(4.2), l.x(5.2), l.x(6.2)};
    int row = 2;
    // All the lambdas read row by reference, so each ++row moves every later label and value down
    // one line; heads() advances it by itself.
    auto y = [&]() { return rowY(ctx, l, 0, row); };
    auto label = [&](std::string_view t) { ctx.canvas.text(l.left, y(), t); };
    auto value = [&](int col, const std::string& t) { ctx.canvas.text(c[col], y(), t, Align::Right); };
    auto heads = [&](std::initializer_list<std::string_view> hs) {
        ctx.useFont(FontRole::Topic);
        int col = 0;
        for (auto h : hs)
            value(col++, std::string(h));
        ++row;
        ctx.useFont(FontRole::Text);
    };

    // 1. Counts.
    ctx.useFont(FontRole::Text);
    const struct {
        const char* text;
        int v;
        bool pct;
    } counts[] = {{"Julistajia", st.publishers, false},      {"Säännöllisiä julistajia", st.regular, true},
                  {"Kastettuja julistajia", st.baptized, true}, {"Tienraivaajia", st.pioneers, false},
                  {"Vanhimpia", st.elders, false},            {"Avustavia palvelijoita", st.servants, false}};
    for (const auto& cnt : counts) {
        label(cnt.text);
        value(0, fmt("%3d", cnt.v));
        if (cnt.pct)
            value(1, percent(cnt.v, st.publishers));
        ++row;
    }
    // The special-pioneer line appears only when there is at least one.
    if (st.specials > 0) {
        label("Erikoistienraivaajia");
        value(0, fmt("%3d", st.specials));
        ++row;
    }

    // 2. Month, six months, service year.
    ++row;
    heads({txt::kMonthShort[static_cast<size_t>(R)], "6 kk", "Palvelusv."});
    const struct {
        const char* text;
        const std::array<int, 3>* v;
    } periods[] = {{"Osa-aikaiset", &st.aux},
                   {"Uudet julistajat", &st.newOnes},
                   {"Toimettomat", &st.inactive},
                   {"Elvytetyt julistajat", &st.reactivated},
                   {"Muuttaneet", &st.moved}};
    for (const auto& p : periods) {
        label(p.text);
        for (int k = 0; k < 3; ++k)
            value(k, fmt("%3d", (*p.v)[static_cast<size_t>(k)]));
        ++row;
    }

    // 3. Average hours.
    ++row;
    heads({txt::kMonthShort[static_cast<size_t>(R)], "6 kk", "Palvelusv."});
    const int syMonths = serviceYearMonths(R);
    // When the report month is not on the current form, the publisher row (kind 0) is printed too;
    // otherwise only the pioneer and auxiliary averages are.
    const bool oldForm = !slotBack(doc, 0).currentForm();
    const struct {
        const char* name;
        int kind;
    } hourRows[] = {{"Jul", 0}, {"Tienr", 2}, {"Osa-a", 1}};
    for (const auto& h : hourRows) {
        if (h.kind == 0 && !oldForm)
            continue;
        label(std::string("Tunnit keskim. ( ") + h.name + " )");
        value(0, fmt("%3.1f", monthAverage(doc, h.kind)));
        // Value 2 is the hours value, the "Tunnit" column of section 6.
        value(1, fmt("%3.1f", groupAverage(doc, 2, 6, h.kind, 0, 0)));
        value(2, fmt("%3.1f", groupAverage(doc, 2, syMonths, h.kind, 0, 0)));
        ++row;
    }

    // 4. Years since baptism and ages.
    if (doc.settings().block[6]) {
        ++row;
        ctx.useFont(FontRole::Topic);
        value(0, "Kastettuna");
        value(2, "Ikä");
        ++row;
        ctx.useFont(FontRole::Text);
        static const char* bap[7] = {"Kastamattomat", "Alle vuoden", "1 - 4 v", "5 - 9 v",
                                     "10 - 19 v",      "20 - 29 v",   "Yli 30 v"};
        static const char* age[7] = {"Alle 20", "20 - 29", "30 - 39", "40 - 49", "50 - 59", "60 - 69", "Yli 70"};
        for (int k = 0; k < 7; ++k) {
            label(bap[k]);
            value(0, fmt("%3d", st.baptismYears[static_cast<size_t>(k)]));
            value(1, percent(st.baptismYears[static_cast<size_t>(k)], st.publishers));
            // Age labels are left-aligned a third of l.dpiX right of the second column, between
            // the baptism percentages and the age counts.
            ctx.canvas.text(c[1] + l.dpiX / 3, y(), age[k]);
            value(2, fmt("%3d", st.ages[static_cast<size_t>(k)]));
            value(3, percent(st.ages[static_cast<size_t>(k)], st.publishers));
            ++row;
        }
    }

    // 5. Attendance.
    ++row;
    ctx.useFont(FontRole::Subheading);
    label(txt::kAttendanceTitle);
    ++row;
    heads({txt::kMonthShort[static_cast<size_t>(R)], "3-kk", "6-kk", "Palvelusv."});
    const char* meetings[2] = {"Viikkokokous", "Viikonlopun kokous"};
    for (int b = 0; b < 2; ++b) {
        label(meetings[b]);
        // Windows of the four columns: the month, three months, six months and the service year.
        const int n[4] = {1, 3, 6, serviceYearMonthCount(R)};
        for (int k = 0; k < 4; ++k)
            value(k, fmt("%d", attendanceAverage(doc, b, n[k])));
        ++row;
    }

    // 6. Six-month averages of the five values.
    ++row;
    ctx.useFont(FontRole::Subheading);
    label(std::string(txt::kSixMonthAverages) + " " + std::string(txt::kMonthNames[static_cast<size_t>(R)]));
    ++row;
    const int c5[5] = {l.x(2.6), l.x(3.4), l.x(4.2), l.x(5.0), l.x(5.8)};
    ctx.useFont(FontRole::Topic);
    const char* valueHeads[5] = {"Julk.", "Videot", "Tunnit", "Uk", "Rt"};
    for (int v = 0; v < 5; ++v)
        ctx.canvas.text(c5[v], y(), valueHeads[v], Align::Right);
    ++row;
    ctx.useFont(FontRole::Text);
    const char* kinds[3] = {"Julistajat", "Osa-aikaisia tienraivaajia", "Tienraivaajia"};
    for (int k = 0; k < 3; ++k) {
        label(kinds[k]);
        for (int v = 0; v < 5; ++v) {
            // On the current form only column 4 ("Rt") prints for every kind and column 2
            // ("Tunnit") only for the two pioneer kinds; the old form prints all five.
            if (!oldForm && !(v == 4 || (v == 2 && k > 0)))
                continue;
            // k doubles as the pioneer kind: 0 publishers, 1 auxiliary, 2 regular pioneers.
            ctx.canvas.text(c5[v], y(), fmt("%3.1f", groupAverage(doc, v, 6, k, 0, 0)), Align::Right);
        }
        ++row;
    }
}

} // namespace kelvo
