#include "reports/attendance_form.hpp"

#include "reporting/month_fixture.hpp"
#include "reports/recording_canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvo;
using namespace kelvo::test;

namespace {

class AttendanceForm : public CMonthFixture {
protected:
    // meetin9.dat from its layout: meetings at 456, totals at 528, element (m, s) at 6m + 2s.
    CBytes meetings{2 * 672};
    void month(int block, int m, int s, uint16_t held, uint16_t total)
    {
        meetings.u16(672 * block + 456 + 6 * m + 2 * s, held);
        meetings.u16(672 * block + 528 + 6 * m + 2 * s, total);
    }
};

bool has(const std::vector<std::string>& texts, const std::string& t)
{
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

} // namespace

TEST_F(AttendanceForm, TwoServiceYearsSideBySideOnlyFromTheLast24Months)
{
    month(0, 8, 0, 2, 81);   // September 2026: the current service year's first month
    month(0, 8, 1, 4, 400);  // September 2025
    month(0, 7, 0, 5, 250);  // August 2026
    month(0, 9, 0, 4, 999);  // October 2024: its slot is October 2026's, which has not come yet
    month(1, 8, 0, 1, 33);   // the weekend meeting
    dir.write("meetin9.dat", meetings.v);
    auto doc = open({2026, 10, 10});

    const CAttendanceYear prev = attendanceYear(*doc, 0, true);
    EXPECT_EQ(prev.startYear, 2025);
    EXPECT_DOUBLE_EQ(prev.months[0].average, 100.0);
    EXPECT_DOUBLE_EQ(prev.months[11].average, 50.0);
    ASSERT_TRUE(prev.averagePresent);
    EXPECT_DOUBLE_EQ(*prev.averagePresent, 75.0); // the mean of the two months that have one
    const CAttendanceYear cur = attendanceYear(*doc, 0, false);
    EXPECT_EQ(cur.startYear, 2026);
    EXPECT_FALSE(cur.months[1].known);
    EXPECT_DOUBLE_EQ(*cur.averagePresent, 40.5);

    CRecordingCanvas canvas(300, 300);
    canvas.setPageLength(3300);
    CViewState view;
    const CReportFonts fonts = defaultReportFonts(true, 0);
    CReportContext ctx(*doc, canvas, view, fonts);
    drawAttendanceForm(ctx, 0);
    const auto texts = canvas.texts();
    EXPECT_EQ(texts.front(), "SEURAKUNNAN KOKOUSTEN LÄSNÄOLIJAMÄÄRÄT");
    EXPECT_TRUE(has(texts, "Viikkokokous"));
    EXPECT_TRUE(has(texts, "Palvelusvuosi 2025-2026"));
    EXPECT_TRUE(has(texts, "Palvelusvuosi 2026-2027"));
    EXPECT_TRUE(has(texts, "Keskimäärin läsnä"));
    EXPECT_TRUE(has(texts, "100.00"));
    EXPECT_TRUE(has(texts, "40.50"));
    EXPECT_TRUE(has(texts, "75.00"));
    EXPECT_FALSE(has(texts, "999"));
    EXPECT_FALSE(has(texts, "33"));
    EXPECT_EQ(canvas.pagesUsed(), 1);
    EXPECT_EQ(view.pageCount, 1);
    // Nothing is drawn beyond the page width of 8.5 inches.
    for (const auto& item : canvas.items())
        EXPECT_LE(std::max(item.x, item.x2), 300 * 17 / 2) << item.text;
}
