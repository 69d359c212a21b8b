/*
 * Arithmetic shared by attendance entry and export: a half-up integer average, an average over a
 * run of months back from the report month, a month count derived from the report month index, an
 * unrounded month average, and storing five weeks with their derived figures into a table slot.
 */
#include "reporting/attendance_rules.hpp"

#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

int halfUpAverage(long long sum, int n)
{
    if (n <= 0)
        return 0;
    const long long avg = sum / n;
    const long long rest = sum % n;
    // Rounds up when the remainder is at least half of n. 21/2 gives 10 rest 1, and 10 >= 10
    // yields 11. 22/3 gives 7 rest 1, and 10 < 15 leaves 7.
    return static_cast<int>(avg + (rest * 10 >= (static_cast<long long>(n) * 10) / 2 ? 1 : 0));
}

int attendanceAverage(const CKelvoDoc& doc, int block, int months)
{
    const CAttendance& a = doc.attendance();
    int m = doc.reportMonthIndex();
    int p = doc.reportParity();
    long long sum = 0;
    int n = 0;
    for (int j = 0; j < months; ++j) {
        if (j > 0) {
            // Steps one month back; wrapping from 0 to 11 flips the parity to the other year's
            // slot.
            m = (m + 11) % 12;
            if (m == 11)
                p = 1 - p;
        }
        // Any month in the span with a zero total makes the whole result 0.
        if (a.total(block, m, p) == 0)
            return 0; // incomplete data
        for (int k = 0; k < 5; ++k) {
            if (const int w = a.week(block, k, m, p); w != 0) {
                sum += w;
                ++n;
            }
        }
    }
    return halfUpAverage(sum, n);
}

int serviceYearMonthCount(int reportMonthIndex)
{
    // Index 0 gives 5, index 7 gives 12, index 8 gives 1.
    return reportMonthIndex < 8 ? reportMonthIndex + 5 : reportMonthIndex - 7;
}

double attendanceMonthAverage(const CAttendance& a, int block, int month, int slot)
{
    const int meetings = a.meetings(block, month, slot);
    if (meetings == 0)
        return 0.0;
    return static_cast<double>(a.total(block, month, slot)) / meetings;
}

CWeekFigures weekFigures(const std::array<int, 5>& weeks)
{
    CWeekFigures f;
    for (int w : weeks) {
        if (w != 0) {
            ++f.meetings;
            f.total += w;
        }
    }
    f.average = halfUpAverage(f.total, f.meetings);
    return f;
}

void storeWeeks(CAttendance& a, int block, int m, int s, const std::array<int, 5>& weeks)
{
    std::array<int, 5> w{};
    for (size_t k = 0; k < 5; ++k)
        w[k] = std::clamp(weeks[k], 0, 65535);
    const CWeekFigures f = weekFigures(w);
    for (int k = 0; k < 5; ++k)
        a.setWeek(block, k, m, s, static_cast<uint16_t>(w[static_cast<size_t>(k)]));
    a.setMeetings(block, m, s, static_cast<uint16_t>(f.meetings));
    // Five weeks of at most 65535 can exceed the stored width of the total: keep it at the top.
    a.setTotal(block, m, s, static_cast<uint16_t>(std::min<long long>(f.total, 65535)));
    a.setAverage(block, m, s, static_cast<uint16_t>(f.average));
}

} // namespace kelvo
