/*
 * Checks the attendance rules, the entry dialog model and the CSV export against a meetin9.dat
 * built byte by byte with CMeetingFile. Block 0 of that file holds meeting 0 and block 1 holds
 * meeting 1; m is the month (0 = January) and s is the slot. Slots 0 and 1 are chosen by year
 * parity (2026 gives 0, 2027 gives 1), and slot 2 is the working slot. Fixture tests open the
 * document on a "today" date, and the report month is the month before it. The entry tests use
 * fields 0–4 for the weeks of meeting 0 and fields 5–9 for those of meeting 1.
 */
#include "reporting/attendance_rules.hpp"

#include "reporting/attendance_entry.hpp"
#include "reporting/attendance_export.hpp"
#include "reporting/month_cycle.hpp"
#include "reporting/month_fixture.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace kelvo;
using namespace kelvo::test;

namespace {

// meetin9.dat from its layout: two blocks of 672 bytes; element (m, s) at 6m + 2s of each array.
struct CMeetingFile {
    // Each block has a 96-byte region that is never written here, then five week arrays (96 +
    // 72k), the meetings count (456) and the total (528). Each array is 72 bytes: 12 months × 3
    // slots × 2 bytes.
    CBytes b{2 * 672};
    // For example, block 1, meetings array, m 7, s 0 gives 672 + 456 + 42 + 0 = 1170.
    static size_t at(int block, size_t base, int m, int s) { return 672 * block + base + 6 * m + 2 * s; }
    // Weekly figures with the derived meetings and total the dialog would have stored.
    CMeetingFile& month(int block, int m, int s, std::array<uint16_t, 5> weeks)
    {
        // n counts only the nonzero weeks, matching weekFigures: {40, 0, 41, 0, 0} stores meetings
        // 2 and total 81.
        int n = 0, total = 0;
        for (size_t k = 0; k < 5; ++k) {
            b.u16(at(block, 96 + 72 * k, m, s), weeks[k]);
            n += weeks[k] != 0;
            total += weeks[k];
        }
        // The average is not stored in the file; the rules recompute it from total and meetings.
        b.u16(at(block, 456, m, s), static_cast<uint16_t>(n));
        b.u16(at(block, 528, m, s), static_cast<uint16_t>(total));
        return *this;
    }
};

// Uses open, reopen, dir and prompter from CMonthFixture.
class Attendance : public CMonthFixture {};

// Records every path the export asks to show and reports success, so the tests can check whether
// the folder was opened.
struct CRecordingShell : CShell {
    std::vector<std::string> opened;
    bool open(std::string_view path) override
    {
        opened.emplace_back(path);
        return true;
    }
};

} // namespace

TEST(AttendanceRules, HalfUpAverage)
{
    struct Case {
        long long sum;
        int n;
        int avg;
    };
    // The cases show that .5 rounds up, that n of 0 or less gives 0, and that a sum of 5 × 65535
    // is divided without overflow.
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
    // The real sum is 131071. The average 43690 is 131071 / 3 = 43690.3, so the average comes from
    // the full sum rather than from the clamped total (65535 / 3 would be 21845).
    storeWeeks(a, 0, 0, 0, {65535, 65535, 1, 0, 0});
    EXPECT_EQ(a.total(0, 0, 0), 65535); // not wrapped to 1
    EXPECT_EQ(a.average(0, 0, 0), 43690);
}

TEST(AttendanceRules, ServiceYearMonths)
{
    // The count of months from September up to and including month R: R 8 (September) gives 1, R 7
    // (August) gives 12, R 0 (January) gives 5.
    const std::array<int, 12> expected = {5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4};
    for (int R = 0; R < 12; ++R)
        EXPECT_EQ(serviceYearMonthCount(R), expected[static_cast<size_t>(R)]) << R;
}

TEST(AttendanceRules, MonthAverageIsTotalPerMeeting)
{
    CAttendance a;
    storeWeeks(a, 0, 3, 1, {40, 0, 41, 0, 0});
    EXPECT_DOUBLE_EQ(attendanceMonthAverage(a, 0, 3, 1), 40.5);
    // A slot with no meetings and a meeting index outside 0–1 both give 0 rather than dividing by
    // zero.
    EXPECT_DOUBLE_EQ(attendanceMonthAverage(a, 0, 3, 0), 0.0);
    EXPECT_DOUBLE_EQ(attendanceMonthAverage(a, 5, 3, 1), 0.0);
}

TEST_F(Attendance, AverageOverMonthsCrossesTheYearAndStopsAtAnEmptyMonth)
{
    // Report month January 2027 (parity 1); December and November 2026 are in parity 0.
    CMeetingFile f;
    f.month(0, 0, 1, {41, 42, 0, 0, 0});
    // Same month but slot 0 (parity 0); a correct slot choice must ignore it for January 2027.
    f.month(0, 0, 0, {1, 1, 1, 1, 1});     // January two years back: another slot
    f.month(0, 11, 1, {90, 90, 90, 90, 0}); // December of the wrong parity
    dir.write("meetin9.dat", f.b.v);
    auto doc = open({2027, 2, 10});
    ASSERT_EQ(doc->reportMonth().text(), "2027-01");
    // 41 + 42 = 83 over 2 held meetings is 41.5, which rounds up.
    EXPECT_EQ(attendanceAverage(*doc, 0, 1), 42); // 83 / 2
    EXPECT_EQ(attendanceAverage(*doc, 0, 3), 0);  // December is empty: incomplete
    EXPECT_EQ(attendanceAverage(*doc, 1, 1), 0);  // the weekend meeting has nothing

    f.month(0, 11, 0, {50, 0, 0, 0, 0}).month(0, 10, 0, {60, 61, 0, 0, 0});
    dir.write("meetin9.dat", f.b.v);
    doc = reopen({2027, 2, 10});
    // The divisor is the held meetings across all months (2 + 1 + 2), not the count of months, so
    // months with more meetings weigh more.
    EXPECT_EQ(attendanceAverage(*doc, 0, 3), 51); // (41 + 42 + 50 + 60 + 61) / 5 = 50.8
    EXPECT_EQ(attendanceAverage(*doc, 0, 2), 44); // 133 / 3 = 44.3
}

TEST_F(Attendance, ServiceYearAverageSpansSeptemberToTheReportMonth)
{
    // Report month August 2026: September-December 2025 (parity 1), January-August 2026 (0).
    CMeetingFile f;
    long long sum = 0;
    for (int m = 0; m < 12; ++m) {
        // Months 8–11 are September–December 2025 (parity 1); months 0–7 are 2026 (parity 0). Each
        // month has one meeting, so the expected average is (100 + … + 111) / 12 = 1266 / 12 =
        // 105.5, giving 106.
        const int p = m >= 8 ? 1 : 0;
        const auto v = static_cast<uint16_t>(100 + m);
        f.month(1, m, p, {v, 0, 0, 0, 0});
        sum += v;
    }
    // Writes zeros into month 8, slot 0; that slot was never filled, so the sum is unchanged.
    f.month(1, 8, 0, {0, 0, 0, 0, 0}); // September 2026 is not part of it
    dir.write("meetin9.dat", f.b.v);
    auto doc = open({2026, 9, 10});
    ASSERT_EQ(doc->reportMonthIndex(), 7);
    const int n = serviceYearMonthCount(doc->reportMonthIndex());
    EXPECT_EQ(n, 12);
    EXPECT_EQ(attendanceAverage(*doc, 1, n), halfUpAverage(sum, 12));
    // The thirteenth month back is August 2025 (month 7, slot 1), which was never written.
    EXPECT_EQ(attendanceAverage(*doc, 1, 13), 0); // one month more reaches an empty month

    // September alone: one month.
    CMeetingFile g;
    g.month(1, 8, 0, {70, 71, 0, 0, 0});
    dir.write("meetin9.dat", g.b.v);
    doc = open({2026, 10, 10});
    ASSERT_EQ(doc->reportMonthIndex(), 8);
    EXPECT_EQ(attendanceAverage(*doc, 1, serviceYearMonthCount(8)), 71); // 70.5 goes up
}

TEST_F(Attendance, EntryYearRowsListTheirMonthsAndSlots)
{
    auto doc = open({2026, 10, 10}); // report month September 2026 (R 8, parity 0)
    CAttendanceEntry e(*doc);
    EXPECT_EQ(CAttendanceEntry::title(), "Kokousten läsnäolijamäärät");
    // The three year rows cover the 24-month window ending at the report month, October 2024 to
    // September 2026; the newest row is selected first.
    EXPECT_EQ(e.yearItems(), (std::vector<std::string>{"24", "25", "26"}));
    EXPECT_EQ(e.yearRow(), 2);
    EXPECT_EQ(e.monthItems().size(), 9u);
    EXPECT_EQ(e.monthItems().back(), "Syyskuu");
    EXPECT_EQ(e.monthSelection(), 8);
    EXPECT_EQ(e.shown()->month, 8);
    EXPECT_EQ(e.shown()->slot, 0);

    // The 2024 row starts at October, so month selection 8 has no place in it and becomes the
    // row's first item. Parity 0 follows from the year 2024.
    e.selectYearRow(0); // October-December of 2024: the report month clamps to October
    EXPECT_EQ(e.monthItems(), (std::vector<std::string>{"Lokakuu", "Marraskuu", "Joulukuu"}));
    EXPECT_EQ(e.monthSelection(), 0);
    EXPECT_EQ(e.shown()->month, 9);
    EXPECT_EQ(e.shown()->slot, 0);
    // 2025 is a full year and keeps selection 8 (September); its parity is 1.
    e.selectYearRow(1);
    EXPECT_EQ(e.monthItems().size(), 12u);
    EXPECT_EQ(e.monthSelection(), 8);
    EXPECT_EQ(e.shown()->slot, 1);

    // December as the report month: the oldest row lists nothing and no field can be typed in.
    doc = open({2027, 1, 10});
    // With December 2026 as the report month the window starts January 2025, so the 2024 row is
    // empty.
    CAttendanceEntry d(*doc);
    d.selectYearRow(0);
    EXPECT_TRUE(d.monthItems().empty());
    EXPECT_FALSE(d.fieldsEnabled());
    EXPECT_FALSE(d.setFieldText(0, "5"));
    const auto before = doc->attendance().raw();
    EXPECT_FALSE(d.hasChanges());
    d.finish(*doc);
    EXPECT_EQ(doc->attendance().raw(), before);
}

TEST_F(Attendance, EntryComputesAndStoresBothMeetingsOnEveryChange)
{
    CMeetingFile f;
    f.month(1, 7, 0, {10, 20, 0, 0, 0}); // August 2026, weekend
    dir.write("meetin9.dat", f.b.v);
    auto doc = open({2026, 10, 10});
    CAttendanceEntry e(*doc);
    // Week 3 is 0, so it does not count as a held meeting.
    const std::array<const char*, 5> weeks = {"40", "0", "41", "0", "0"};
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(e.setFieldText(k, weeks[static_cast<size_t>(k)]));
    EXPECT_EQ(e.meetingsHeld(0), 2);
    EXPECT_EQ(e.totalText(0), "81");
    EXPECT_EQ(e.averageText(0), "41");
    EXPECT_EQ(e.averageText(1), "0");
    EXPECT_TRUE(e.hasChanges());
    EXPECT_EQ(doc->attendance().total(0, 8, 0), 0); // nothing reaches the document yet

    // Switching month first writes the shown month's fields into the entry's own table, then loads
    // August's stored weeks into the fields.
    e.selectMonth(7); // storing September first
    EXPECT_EQ(e.table().total(0, 8, 0), 81);
    EXPECT_EQ(e.fieldText(5), "10");
    EXPECT_EQ(e.fieldText(6), "20");
    EXPECT_EQ(e.totalText(1), "30");
    // The trailing dot is accepted and stored as 33, so August becomes 10 + 20 + 33 = 63 over 3
    // meetings, average 21.
    ASSERT_TRUE(e.setFieldText(7, "33."));
    e.finish(*doc);
    const CAttendance& a = doc->attendance();
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(a.week(0, 2, 8, 0), 41);
    EXPECT_EQ(a.meetings(0, 8, 0), 2);
    EXPECT_EQ(a.total(0, 8, 0), 81);
    EXPECT_EQ(a.average(0, 8, 0), 41);
    EXPECT_EQ(a.meetings(1, 7, 0), 3);
    EXPECT_EQ(a.total(1, 7, 0), 63);
    EXPECT_EQ(a.average(1, 7, 0), 21);
    EXPECT_EQ(a.total(0, 8, 1), 0); // September of the other parity untouched
}

TEST_F(Attendance, WeekFieldKeysAndRefusals)
{
    auto doc = open({2026, 10, 10});
    CAttendanceEntry e(*doc);
    struct Case {
        const char* before;
        char key;
        const char* after; // nullptr: refused
    };
    // Per the cases: a digit is appended to up to two digits, while a third-digit text restarts as
    // "0" plus the key; a space resets the field to "0"; letters and '-' are refused.
    for (const Case& c : {Case{"0", '5', "05"}, Case{"12", '3', "123"}, Case{"123", '4', "04"},
                          Case{"12", '.', "12."}, Case{"345", ' ', "0"}, Case{"1", 'a', nullptr},
                          Case{"1", '-', nullptr}}) {
        ASSERT_TRUE(e.setFieldText(3, c.before));
        const auto got = e.typedKey(3, c.key);
        if (c.after)
            EXPECT_EQ(got.value_or("refused"), c.after) << c.before << " + " << c.key;
        else
            EXPECT_FALSE(got.has_value()) << c.before << " + " << c.key;
    }

    std::string message;
    ASSERT_TRUE(e.setFieldText(0, "65535"));
    // Values above the 16-bit range are refused with a message giving the limit. A number too long
    // for any integer is also refused.
    EXPECT_FALSE(e.setFieldText(0, "65536", &message));
    EXPECT_EQ(message, "Läsnäolijamäärä 65536 on liian suuri: suurin mahdollinen on 65535.");
    EXPECT_FALSE(e.setFieldText(0, "99999999999999999999", &message));
    EXPECT_FALSE(e.setFieldText(0, "1a", &message));
    EXPECT_EQ(message, "Viikon läsnäolijamääräksi kelpaavat vain numerot.");
    EXPECT_EQ(e.fieldText(0), "65535"); // a refused text leaves the field as it was

    // Field order wraps at both ends: 9 forward goes to 0, and 0 backward goes to 9.
    EXPECT_EQ(CAttendanceEntry::fieldAfter(4, true), 5); // last week of the midweek meeting → weekend
    EXPECT_EQ(CAttendanceEntry::fieldAfter(5, false), 4);
    EXPECT_EQ(CAttendanceEntry::fieldAfter(9, true), 0);
    EXPECT_EQ(CAttendanceEntry::fieldAfter(0, false), 9);
}

TEST_F(Attendance, WorkingSlotIsOfferedForTodaysMonthAndMovesAtInitialisation)
{
    CMeetingFile f;
    // Slot 2 is the working slot. November's leftover figures must not show for October and must
    // be cleared when a month is initialised.
    f.month(1, 10, 2, {5, 5, 0, 0, 0}); // November's working slot: stale
    dir.write("meetin9.dat", f.b.v);
    auto doc = open({2026, 10, 10});
    CAttendanceEntry e(*doc);
    ASSERT_TRUE(e.workingVisible());
    EXPECT_EQ(e.workingText(), "Lokakuu - 2026");
    // The working box holds today's month (October, month 9) rather than the report month
    // (September), and its figures go to slot 2.
    e.setWorking(true);
    EXPECT_FALSE(e.listsVisible());
    EXPECT_EQ(e.shown()->month, 9);
    EXPECT_EQ(e.shown()->slot, 2);
    ASSERT_TRUE(e.setFieldText(0, "40"));
    ASSERT_TRUE(e.setFieldText(2, "41"));
    ASSERT_TRUE(e.setFieldText(5, "70"));
    e.finish(*doc);
    EXPECT_EQ(doc->attendance().total(0, 9, 2), 81);
    EXPECT_EQ(doc->attendance().total(0, 9, 0), 0);

    // October is initialised in November: its working figures become the month's.
    ASSERT_TRUE(doc->saveAll());
    doc = reopen({2026, 11, 3});
    ASSERT_EQ(doc->reportMonth().text(), "2026-10");
    CMonthDialogModel dlg(*doc, prompter);
    ASSERT_TRUE(dlg.pressInitialise());
    ASSERT_TRUE(acceptMonthDialog(*doc, dlg, prompter));
    const CAttendance& a = doc->attendance();
    // 2026 has parity 0, so the working slot's weeks land in slot 0 with meetings, total and
    // average recomputed: 40 + 41 = 81 over 2.
    EXPECT_EQ(a.week(0, 2, 9, 0), 41);
    EXPECT_EQ(a.meetings(0, 9, 0), 2);
    EXPECT_EQ(a.total(0, 9, 0), 81);
    EXPECT_EQ(a.average(0, 9, 0), 41);
    EXPECT_EQ(a.total(1, 9, 0), 70);
    EXPECT_EQ(a.total(1, 10, 2), 0); // every other working slot is emptied
    EXPECT_EQ(a.week(1, 0, 10, 2), 0);
    EXPECT_EQ(a.meetings(1, 10, 2), 0);

    // Another report month than last month: the box is not offered.
    doc->changeReportMonth(CMonth::of(26, 7));
    EXPECT_FALSE(CAttendanceEntry(*doc).workingVisible());
}

TEST_F(Attendance, ExportWritesTwentyFourMonthsOfBothMeetings)
{
    CMeetingFile f;
    f.month(0, 8, 0, {40, 0, 41, 0, 0});       // September 2026
    f.month(1, 9, 0, {100, 100, 100, 100, 0}); // October 2024 (the oldest line)
    f.month(1, 8, 1, {7, 0, 0, 0, 0});         // September 2025
    dir.write("meetin9.dat", f.b.v);
    CBytes tcard(1728);
    // tcard.dat rows are 144 bytes per month. The publisher count is read at 4 × 5 + 2 × slot
    // within the row, here month 8, slot 0 (September 2026).
    tcard.u16(144 * 8 + 4 * 5 + 2 * 0, 57); // active publishers, September 2026
    tcard.u16(144 * 9 + 4 * 5 + 2 * 0, 51); // October 2024
    dir.write("tcard.dat", tcard.v);
    auto doc = open({2026, 10, 10});

    // Every line ends in CRLF and every field after the header is quoted.
    std::string expected = "Kokous,Kk,Jul,Yht,Keskim.,Julistajia\r\n";
    for (const char* label : {"Lehd", "Uk"}) {
        for (int i = 0; i < 24; ++i) {
            // i runs from 0 to 23: i 0 gives 2024-10 and i 23 gives (32 / 12 = 2) 2026 and (32 %
            // 12 + 1 = 9) September.
            const int year = 2024 + (9 + i) / 12;
            const int month = (9 + i) % 12 + 1;
            char kk[16];
            std::snprintf(kk, sizeof kk, "%d-%02d", year, month);
            std::string figures = "\"0\",\"0\",\"0.00\"";
            // A month without a publisher count writes an empty field. The count is written on the
            // lines of both meetings.
            std::string pubs;
            if (std::string(kk) == "2026-09")
                pubs = "57";
            if (std::string(kk) == "2024-10")
                pubs = "51";
            if (std::string(label) == "Lehd" && pubs == "57")
                figures = "\"2\",\"81\",\"40.50\"";
            if (std::string(label) == "Uk" && pubs == "51")
                figures = "\"4\",\"400\",\"100.00\"";
            // September 2025 is read from slot 1, the parity of 2025.
            if (std::string(label) == "Uk" && std::string(kk) == "2025-09")
                figures = "\"1\",\"7\",\"7.00\"";
            expected += "\"" + std::string(label) + "\",\"" + kk + "\"," + figures + ",\"" + pubs + "\"\r\n";
        }
    }
    CRecordingShell shell;
    prompter.answers.push_back(CPrompter::Answer::Yes);
    ASSERT_TRUE(exportAttendance(*doc, prompter, shell));
    const auto bytes = dir.read("Exports/Läsnäolijamäärät.csv");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    size_t lines = 0;
    for (auto b : bytes)
        lines += b == '\n';
    // One header line plus 24 months for each of the two meetings.
    EXPECT_EQ(lines, 49u);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], "Viety " + (dir.path() / "Exports" / "Läsnäolijamäärät.csv").string() + "\nNäytä kansiossa?");
    EXPECT_EQ(shell.opened, (std::vector<std::string>{(dir.path() / "Exports").string()}));
    // The export folder is created with owner-only permissions (0700).
    EXPECT_EQ(std::filesystem::status(dir / "Exports").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // No: the folder is not shown; the file is replaced.
    prompter.answers.push_back(CPrompter::Answer::No);
    // The second export overwrites the file and gives the same bytes; answering No leaves the
    // folder unopened.
    ASSERT_TRUE(exportAttendance(*doc, prompter, shell));
    EXPECT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(dir.read("Exports/Läsnäolijamäärät.csv").size(), expected.size());
}

TEST_F(Attendance, ExportThatCannotBeWrittenSaysSoAndAsksNothing)
{
    auto doc = open({2026, 10, 10});
    CRecordingShell shell;
    // Creating the folder fails. The error message names the folder, and no question follows.
    dir.write("Exports", {'x'}); // a file where the folder should be
    EXPECT_FALSE(exportAttendance(*doc, prompter, shell));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("Uutta tiedostoa ei voi luoda: " + (dir.path() / "Exports").string()),
              std::string::npos);
    EXPECT_TRUE(prompter.questions.empty());

    std::filesystem::remove(dir / "Exports");
    {
        // Writes fail only while failing is in scope. The failed export leaves no partial CSV and
        // names the file in its message.
        CWritesFail failing;
        EXPECT_FALSE(exportAttendance(*doc, prompter, shell));
    }
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_NE(prompter.messages[1].find("Läsnäolijamäärät.csv"), std::string::npos);
    EXPECT_FALSE(dir.exists("Exports/Läsnäolijamäärät.csv"));
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(shell.opened.empty());
}
