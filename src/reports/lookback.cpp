/*
 * Reads a record's month slots for the look-back reports. Every window starts at slotBack, which
 * turns the report month's count minus a step into a month index and a year parity; the tests for
 * hours, reporting and pioneer kind then read the record at that index and parity.
 * monthsSinceStart and irregularMonths walk at most six such slots, and groupAverage sums one
 * value over n slots for each active publisher. The two date helpers read stored MMDDYYYY texts.
 */
#include "reports/lookback.hpp"

#include "base/strings.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_totals.hpp"

#include <algorithm>
#include <cctype>

namespace kelvo {

CSlot slotBack(const CKelvoDoc& doc, int back)
{
    const int count = doc.reportMonth().count - back;
    CSlot s;
    s.count = count;
    // The double modulo keeps m in 0-11 and p in 0-1 even for a count below zero, where C++'s %
    // gives a negative result: count -1 gives m 11 and p 1.
    s.m = ((count % 12) + 12) % 12;
    s.p = (((count - s.m) / 12) % 2 + 2) % 2;
    return s;
}

CSlot slotOfMonth(const CKelvoDoc& doc, int m)
{
    const int R = doc.reportMonthIndex();
    // A month index after the report month's lies in the previous year: with R 2 and m 10 the walk
    // goes 4 months back.
    const int back = m <= R ? R - m : R + 12 - m;
    return slotBack(doc, back);
}

bool hasHours(const CRecord& r, const CSlot& s)
{
    // Any quarter-hour code counts as hours, so a month holding only a fraction is not a month
    // without hours.
    return hoursOf(r, s) != 0 || (r.word(field::BiSt, s.m, s.p) >> kFractionShift) != 0;
}

bool reported(const CRecord& r, const CSlot& s) { return hasReported(r, s.m, s.p); }

bool isBaptized(const CRecord& r)
{
    const std::string t = r.text(field::bapdate);
    size_t a = 0, b = t.size();
    while (a < b && t[a] == ' ')
        ++a;
    while (b > a && t[b - 1] == ' ')
        --b;
    // A blank or space-padded text with five characters or fewer left counts as no baptism date.
    return b - a > 5;
}

std::string fractionGlyph(int code)
{
    switch (code) {
    case 1: return "¼";
    case 2: return "½";
    case 3: return "¾";
    default: return {};
    }
}

int monthsSinceStart(const CKelvoDoc& doc, const CRecord& r, bool withReactivated)
{
    const int kind = statusKind(r);
    const bool starts = kind == 1 || kind == 4 || (withReactivated && kind == 2);
    const int statusMonth = statusMonthNumber(r) - 1;
    // Other statuses, and a missing or out-of-range status month, give the full window of 6.
    if (!starts || statusMonth < 0 || statusMonth > 11)
        return 6;
    // Only once the walk has reached the status month does a month without hours end it. Example:
    // report month index 5, status month 5 (index 4) and no hours at index 3; step 2 reaches index
    // 4, finds index 3 empty and returns 2.
    bool reached = false;
    for (int step = 1; step <= 6; ++step) {
        const CSlot s = slotBack(doc, step - 1);
        if (s.m == statusMonth)
            reached = true;
        if (reached && !hasHours(r, slotBack(doc, step)))
            return step;
    }
    return 6;
}

uint16_t irregularMonths(const CKelvoDoc& doc, const CRecord& r)
{
    const int n = std::min(monthsSinceStart(doc, r), 6);
    const bool reportMonthOpen = doc.header().monthState(doc.reportMonthIndex()) == 1;
    uint16_t mask = 0;
    // Six steps back never reach the same month index twice, so each bit stands for one slot.
    for (int back = 0; back < n; ++back) {
        // While the report month is open it is not yet counted as missed.
        if (back == 0 && reportMonthOpen)
            continue;
        const CSlot s = slotBack(doc, back);
        if (pioneerKind(r, s) != 3 && !reported(r, s))
            mask = static_cast<uint16_t>(mask | (1u << s.m));
    }
    return mask;
}

double groupAverage(const CKelvoDoc& doc, int v, int n, int kind, int g, int p)
{
    // A data set with at most one record averages to 0.
    if (doc.count() <= 1)
        return 0.0;
    long long sum = 0;
    int quarters = 0;
    // Counts publisher-months, not publishers: each reported month of each publisher adds one.
    long long count = 0;
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        if (g != 0 && r.u8(field::group) != g)
            continue;
        if (p == 16 ? !isOtherGroup(r) : (p != 0 && privilege(r) != p))
            continue;
        for (int back = 0; back < n; ++back) {
            const CSlot s = slotBack(doc, back);
            // pioneerKind is masked to 0-3, so 15 never matches and serves as any kind.
            if (kind != 15 && pioneerKind(r, s) != kind)
                continue;
            if (!reported(r, s))
                continue;
            sum += r.value(v, s.m, s.p);
            // Quarter codes are gathered only for value 2.
            if (v == 2)
                quarters += fractionCode(r, s);
            ++count;
        }
    }
    if (count == 0)
        return 0.0;
    // The same rounding as CHourSum::total: 7 quarters add 1 + 1 hours, 6 quarters add only 1.
    sum += quarters / 4 + (quarters % 4 == 3 ? 1 : 0);
    return static_cast<double>(sum) / static_cast<double>(count);
}

int yearsSince(std::string_view stored, const CDate& today)
{
    // The day is ignored. Only the month decides whether this year's anniversary has passed:
    // stored month 11 against today's month 5 gives one year fewer than stored month 3.
    if (stored.size() < 8 || !std::isdigit(static_cast<unsigned char>(stored[4])))
        return -1;
    int year = 0;
    for (int i = 4; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(stored[static_cast<size_t>(i)])))
            return -1;
        year = year * 10 + (stored[static_cast<size_t>(i)] - '0');
    }
    int month = 0;
    if (std::isdigit(static_cast<unsigned char>(stored[0])) && std::isdigit(static_cast<unsigned char>(stored[1])))
        month = (stored[0] - '0') * 10 + (stored[1] - '0');
    if (month > today.month && year < today.year)
        ++year;
    return today.year - year;
}

std::string formatStoredDate(std::string_view stored, bool dayFirst)
{
    size_t a = 0, b = stored.size();
    while (a < b && (stored[a] == ' ' || stored[a] == '\0'))
        ++a;
    while (b > a && (stored[b - 1] == ' ' || stored[b - 1] == '\0'))
        --b;
    const std::string_view t = stored.substr(a, b - a);
    // The text needs more than four characters and two leading digits for the month.
    if (t.size() <= 4 || !std::isdigit(static_cast<unsigned char>(t[0])) ||
        !std::isdigit(static_cast<unsigned char>(t[1])))
        return {};
    const int month = (t[0] - '0') * 10 + (t[1] - '0');
    if (month < 1 || month > 12)
        return {};
    // The day is up to two characters after the month, with trailing blanks dropped; an empty day
    // is then left out by add.
    std::string day(t.substr(2, std::min<size_t>(2, t.size() - 2)));
    while (!day.empty() && day.back() == ' ')
        day.pop_back();
    // A text shorter than eight characters keeps everything from position 4 on as the year.
    const std::string year(t.size() >= 8 ? t.substr(t.size() - 4) : t.substr(4));
    const std::string mon(txt::kMonthShort[static_cast<size_t>(month - 1)]);
    std::string out;
    auto add = [&](const std::string& part) {
        if (part.empty())
            return;
        if (!out.empty())
            out += ' ';
        out += part;
    };
    if (dayFirst) {
        add(day);
        add(mon);
    } else {
        add(mon);
        add(day);
    }
    add(year);
    return out;
}

} // namespace kelvo
