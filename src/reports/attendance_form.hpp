#pragma once
// The printed attendance form of the year view "Vuosi/kuukausi kokousten läsnäolijamäärät": for
// one meeting, the months September to August of the previous and the current service year side
// by side with the number of meetings, the total and the average, and the average attendance of
// each year below.
#include "reports/page_engine.hpp"

#include <array>
#include <optional>
#include <string>

namespace kelvo {

// The figures of one service year of one meeting.
struct CAttendanceYear {
    int startYear = 0; // four digits: the year of its September
    struct Month {
        int month = 0;        // month index, September first
        bool known = false;   // within the 24 months the table holds
        int meetings = 0;
        int total = 0;
        double average = 0;   // total / meetings, 0 without a meeting
    };
    std::array<Month, 12> months{};
    std::optional<double> averagePresent; // mean of the month averages; none without any
};

// previous: the service year before the one holding the report month.
CAttendanceYear attendanceYear(const CKelvoDoc& doc, int block, bool previous);

// Draws the form of meeting `block` (0 midweek, 1 weekend) on one page.
void drawAttendanceForm(CReportContext& ctx, int block);

} // namespace kelvo
