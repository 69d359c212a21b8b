#pragma once
// Month numbering used everywhere: month index (0 = January), two-digit year, month count
// (yy·12 + m), year parity, and the reporting change.
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// Months with a count above this (October 2023 on) use the current report form.
inline constexpr int kReportingChange = 284;

struct CMonth {
    int count = 0; // yy·12 + m

    static CMonth of(int yy, int m) { return CMonth{yy * 12 + m}; }
    int index() const { return count % 12; }
    int year2() const { return count / 12; }
    int year() const { return 2000 + year2(); }
    int parity() const { return year2() % 2; }
    CMonth prev() const { return CMonth{count - 1}; }
    CMonth next() const { return CMonth{count + 1}; }
    bool currentForm() const { return count > kReportingChange; }
    // "%d-%.2d": 2026-09
    std::string text() const;
    friend bool operator==(CMonth, CMonth) = default;
};

// Today's two-digit year as the program computes it: (year + 48) mod 256.
inline int twoDigitYear(int year) { return ((year + 48) % 256 + 256) % 256; }

// The report month for today (already corrected by the early-start rule): the month before
// today's month, as a 16-bit month count.
inline CMonth reportMonthFor(int year, int month)
{
    return CMonth{static_cast<uint16_t>(year * 12 + month - 24002)};
}

// The slot parity of month index m relative to the report month R of report year yy: a month
// later than R belongs to the previous calendar year.
inline int parityOf(int m, int R, int yy) { return ((yy - (m > R ? 1 : 0)) % 2 + 2) % 2; }

// The month's name (UTF-8) for a month index; indexes outside 0-11 wrap.
std::string_view calendarMonthName(int m);

} // namespace kelvo
