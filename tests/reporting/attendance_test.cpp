#include "reporting/attendance_rules.hpp"

#include "reporting/month_fixture.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace kelvo;
using namespace kelvo::test;

namespace {

// meetin9.dat from its layout: two blocks of 672 bytes; element (m, s) at 6m + 2s of each array.
struct CMeetingFile {
    CBytes b{2 * 672};
    static size_t at(int block, size_t base, int m, int s) { return 672 * block + base + 6 * m + 2 * s; }
    // Weekly figures with the derived meetings and total the dialog would have stored.
    CMeetingFile& month(int block, int m, int s, std::array<uint16_t, 5> weeks)
    {
        int n = 0, total = 0;
        for (size_t k = 0; k < 5; ++k) {
            b.u16(at(block, 96 + 72 * k, m, s), weeks[k]);
            n += weeks[k] != 0;
            total += weeks[k];
        }
        b.u16(at(block, 456, m, s), static_cast<uint16_t>(n));
        b.u16(at(block, 528, m, s), static_cast<uint16_t>(total));
        return *this;
    }
};

class Attendance : public CMonthFixture {};

} // namespace

TEST(AttendanceRules, HalfUpAverage)
{
    struct Case {
        long long sum;
        int n;
        int avg;
    };
    for (const Case& c : {Case{81, 2, 41}, Case{80, 2, 40}, Case{1, 2, 1}, Case{4, 3, 1}, Case{5, 3, 2},
                          Case{0, 0, 0}, Case{17, 0, 0}, Case{7, -1, 0}, Case{5 * 65535LL, 5, 65535}})
        EXPECT_EQ(halfUpAverage(c.sum, c.n), c.avg) << c.sum << "/" << c.n;
}

TEST(AttendanceRules, WeekFiguresCountOnlyHeldMeetings)
{
    const CWeekFigures f = weekFigures({40, 0, 41, 0, 0});
    EXPECT_EQ(f.meetings, 2);
    EXPECT_EQ(f.total, 81);
    EXPECT_EQ(f.average, 41); // 40.5 goes up
    const CWeekFigures none = weekFigures({0, 0, 0, 0, 0});
    EXPECT_EQ(none.meetings, 0);
    EXPECT_EQ(none.average, 0);
}

TEST(AttendanceRules, StoringKeepsTheTotalWithinItsWidth)
{
    CAttendance a;
    storeWeeks(a, 1, 4, 2, {40, 0, 41, 0, 0});
    EXPECT_EQ(a.week(1, 2, 4, 2), 41);
    EXPECT_EQ(a.meetings(1, 4, 2), 2);
    EXPECT_EQ(a.total(1, 4, 2), 81);
    EXPECT_EQ(a.average(1, 4, 2), 41);
    EXPECT_EQ(a.total(0, 4, 2), 0); // the other meeting is untouched
    storeWeeks(a, 0, 0, 0, {65535, 65535, 1, 0, 0});
    EXPECT_EQ(a.total(0, 0, 0), 65535); // not wrapped to 1
    EXPECT_EQ(a.average(0, 0, 0), 43690);
}

TEST(AttendanceRules, ServiceYearMonths)
{
    const std::array<int, 12> expected = {5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4};
    for (int R = 0; R < 12; ++R)
        EXPECT_EQ(serviceYearMonthCount(R), expected[static_cast<size_t>(R)]) << R;
}

TEST(AttendanceRules, MonthAverageIsTotalPerMeeting)
{
    CAttendance a;
    storeWeeks(a, 0, 3, 1, {40, 0, 41, 0, 0});
    EXPECT_DOUBLE_EQ(attendanceMonthAverage(a, 0, 3, 1), 40.5);
    EXPECT_DOUBLE_EQ(attendanceMonthAverage(a, 0, 3, 0), 0.0);
    EXPECT_DOUBLE_EQ(attendanceMonthAverage(a, 5, 3, 1), 0.0);
}

TEST_F(Attendance, AverageOverMonthsCrossesTheYearAndStopsAtAnEmptyMonth)
{
    // Report month January 2027 (parity 1); December and November 2026 are in parity 0.
    CMeetingFile f;
    f.month(0, 0, 1, {41, 42, 0, 0, 0});
    f.month(0, 0, 0, {1, 1, 1, 1, 1});     // January two years back: another slot
    f.month(0, 11, 1, {90, 90, 90, 90, 0}); // December of the wrong parity
    dir.write("meetin9.dat", f.b.v);
    auto doc = open({2027, 2, 10});
    ASSERT_EQ(doc->reportMonth().text(), "2027-01");
    EXPECT_EQ(attendanceAverage(*doc, 0, 1), 42); // 83 / 2
    EXPECT_EQ(attendanceAverage(*doc, 0, 3), 0);  // December is empty: incomplete
    EXPECT_EQ(attendanceAverage(*doc, 1, 1), 0);  // the weekend meeting has nothing

    f.month(0, 11, 0, {50, 0, 0, 0, 0}).month(0, 10, 0, {60, 61, 0, 0, 0});
    dir.write("meetin9.dat", f.b.v);
    doc = reopen({2027, 2, 10});
    EXPECT_EQ(attendanceAverage(*doc, 0, 3), 51); // (41 + 42 + 50 + 60 + 61) / 5 = 50.8
    EXPECT_EQ(attendanceAverage(*doc, 0, 2), 44); // 133 / 3 = 44.3
}

TEST_F(Attendance, ServiceYearAverageSpansSeptemberToTheReportMonth)
{
    // Report month August 2026: September-December 2025 (parity 1), January-August 2026 (0).
    CMeetingFile f;
    long long sum = 0;
    for (int m = 0; m < 12; ++m) {
        const int p = m >= 8 ? 1 : 0;
        const auto v = static_cast<uint16_t>(100 + m);
        f.month(1, m, p, {v, 0, 0, 0, 0});
        sum += v;
    }
    f.month(1, 8, 0, {0, 0, 0, 0, 0}); // September 2026 is not part of it
    dir.write("meetin9.dat", f.b.v);
    auto doc = open({2026, 9, 10});
    ASSERT_EQ(doc->reportMonthIndex(), 7);
    const int n = serviceYearMonthCount(doc->reportMonthIndex());
    EXPECT_EQ(n, 12);
    EXPECT_EQ(attendanceAverage(*doc, 1, n), halfUpAverage(sum, 12));
    EXPECT_EQ(attendanceAverage(*doc, 1, 13), 0); // one month more reaches an empty month

    // September alone: one month.
    CMeetingFile g;
    g.month(1, 8, 0, {70, 71, 0, 0, 0});
    dir.write("meetin9.dat", g.b.v);
    doc = open({2026, 10, 10});
    ASSERT_EQ(doc->reportMonthIndex(), 8);
    EXPECT_EQ(attendanceAverage(*doc, 1, serviceYearMonthCount(8)), 71); // 70.5 goes up
}
