#pragma once
// What the look-back reports (averages, hours tables, totals, card, lists) read from a record's
// month slots: windows counted back from the report month, has hours / has reported, months
// since start, the irregular test, hour sums with quarter hours and the group average.
#include "store/calendar.hpp"
#include "store/record.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "base/platform.hpp"

namespace kelvo {

class CKelvoDoc;

// A month slot: month index 0-11, year parity 0/1 and its month count.
struct CSlot {
    int m = 0;
    int p = 0;
    int count = 0; // yy * 12 + m
    bool currentForm() const { return count > kReportingChange; }
};

// The month `back` months before the report month (0 = the report month itself).
CSlot slotBack(const CKelvoDoc& doc, int back);
// The slot of month index m relative to the report month (later months: previous year).
CSlot slotOfMonth(const CKelvoDoc& doc, int m);

inline int pioneerKind(const CRecord& r, const CSlot& s) { return r.byte(field::Pio, s.m, s.p) & 3; }
inline int fractionCode(const CRecord& r, const CSlot& s)
{
    return (r.word(field::BiSt, s.m, s.p) >> kFractionShift) & 3;
}
inline int studies(const CRecord& r, const CSlot& s) { return r.word(field::BiSt, s.m, s.p) & kStudiesMask; }
inline int hoursOf(const CRecord& r, const CSlot& s) { return r.word(field::Hours, s.m, s.p); }
bool hasHours(const CRecord& r, const CSlot& s);
bool reported(const CRecord& r, const CSlot& s);
bool isBaptized(const CRecord& r);
inline int privilege(const CRecord& r) { return r.u8(field::flags) & 3; }
inline bool isElder(const CRecord& r) { return privilege(r) == 2; }
inline bool isServant(const CRecord& r) { return privilege(r) == 1; }
inline bool isOtherGroup(const CRecord& r) { return (r.u8(field::flags) & 0x10) != 0; }
inline bool isMissionary(const CRecord& r) { return (r.u16(field::servicebits) & 0x100) != 0; }
inline bool isSpecialServant(const CRecord& r) { return (r.u16(field::servicebits) & 0x80) != 0; }
inline int statusKind(const CRecord& r) { return r.u8(field::status) & 0x0F; }
inline int statusMonthNumber(const CRecord& r) { return r.u8(field::status) >> 4; } // 1-12, 0 none

// Whole hours plus quarter codes; three quarters count as an hour, a quarter or a half is dropped.
struct CHourSum {
    long long whole = 0;
    int quarters = 0;
    void add(const CRecord& r, const CSlot& s)
    {
        whole += hoursOf(r, s);
        quarters += fractionCode(r, s);
    }
    long long total() const { return whole + quarters / 4 + (quarters % 4 == 3 ? 1 : 0); }
    // Four quarters carried into an hour, the remainder dropped.
    long long carried() const { return whole + quarters / 4; }
};

// The fraction glyph "¼", "½", "¾" (UTF-8) for code 1-3; empty otherwise.
std::string fractionGlyph(int code);

// The walk back from the report month (at most 6 steps). withReactivated off: only new and
// moved-in publishers start late (the averages' rule).
int monthsSinceStart(const CKelvoDoc& doc, const CRecord& r, bool withReactivated = true);

// Bit set (bit = month index) of the months the publisher missed among the last
// min(months since start, 6); the report month is skipped while it is open.
uint16_t irregularMonths(const CKelvoDoc& doc, const CRecord& r);

// Average of value v (0-4) over the last n months for active publishers of pioneer kind `kind`
// (15 = any) in group g (0 = all) with privilege p (0 = any; 16 = the other group's members).
double groupAverage(const CKelvoDoc& doc, int v, int n, int kind, int g, int p);

// Months of the service year so far: report month index + 5 for January-August, - 7 otherwise.
inline int serviceYearMonths(int reportMonthIndex)
{
    return reportMonthIndex >= 8 ? reportMonthIndex - 7 : reportMonthIndex + 5;
}

// Whole years from a stored MMDDYYYY date to today (the statistics' rule); -1 when the year
// position holds no digit.
int yearsSince(std::string_view stored, const CDate& today);

// A stored MMDDYYYY date as "Tam 05 1990" (dayFirst: "05 Tam 1990"), UTF-8; empty for a blank
// text, one shorter than five characters or one whose month is not 1-12.
std::string formatStoredDate(std::string_view stored, bool dayFirst);

} // namespace kelvo
