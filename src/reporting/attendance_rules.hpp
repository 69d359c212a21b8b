#pragma once
// Meeting attendance figures the reports and the entry dialog share: the half-up average, the
// average over months counted back from the report month and the month average.
#include "store/attendance.hpp"

#include <array>

namespace kelvo {

class CKelvoDoc;

// sum / n in integers, a half or more going up; 0 when n is 0 or less.
int halfUpAverage(long long sum, int n);

// Half-up average of every non-zero weekly figure of meeting `block` over `months` months
// counted back from the report month (the report month included). A month in that window with
// a total of 0 makes the data incomplete: the result is then 0.
int attendanceAverage(const CKelvoDoc& doc, int block, int months);

// The months of the service year up to report month index R: September gives 1, August 12.
int serviceYearMonthCount(int reportMonthIndex);

// Stored total / number of meetings of a month slot; 0 when no meeting was held.
double attendanceMonthAverage(const CAttendance& a, int block, int month, int slot);

// Meetings held (non-zero weeks), total and half-up average of five weekly figures.
struct CWeekFigures {
    int meetings = 0;
    long long total = 0;
    int average = 0;
};
CWeekFigures weekFigures(const std::array<int, 5>& weeks);

// Writes five weekly figures of meeting `block` into month m, slot s with their derived
// number of meetings, total and average. Values above 65535 are not the caller's to store:
// the entry fields refuse them; here they are clamped so the stored width never wraps.
void storeWeeks(CAttendance& a, int block, int m, int s, const std::array<int, 5>& weeks);

} // namespace kelvo
