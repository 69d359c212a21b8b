// kelvo-cli: attendance set|show|export, through the entry dialog's model and the export.
#include "cli/commands.hpp"

#include "base/codec.hpp"
#include "reporting/attendance_entry.hpp"
#include "reporting/attendance_export.hpp"
#include "reporting/attendance_rules.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

namespace kelvo::cli {

namespace {

// Writes the message to the error stream and returns 2, the exit status of every refused
// attendance command, export included.
int fail(CCommandContext& ctx, const std::string& what)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    return 2;
}

// One month of one meeting block: the five week figures A to E, the meeting count, the total and
// the averages, all read for month index m and the given slot.
Json monthJson(const CAttendance& a, int block, CMonth month, int slot)
{
    const int m = month.index();
    Json weeks = Json::array();
    for (int k = 0; k < 5; ++k)
        weeks.push_back(a.week(block, k, m, slot));
    return Json{{"month", month.text()},
                {"m", m},
                {"slot", slot},
                {"weeks", weeks},
                {"meetings", a.meetings(block, m, slot)},
                {"total", a.total(block, m, slot)},
                {"average", a.average(block, m, slot)},
                {"month_average", attendanceMonthAverage(a, block, m, slot)}};
}

Json showJson(const CKelvoDoc& doc)
{
    const CAttendance& a = doc.attendance();
    const CMonth report = doc.reportMonth();
    Json meetings = Json::array();
    for (int block = 0; block < 2; ++block) {
        Json months = Json::array();
        // report.count - 23 through report.count inclusive is 24 months, each read in the slot its
        // parity gives; the running month follows as a 25th entry.
        for (int c = report.count - 23; c <= report.count; ++c)
            months.push_back(monthJson(a, block, CMonth{c}, CMonth{c}.parity()));
        months.push_back(monthJson(a, block, report.next(), 2)); // the running month's working slot
        meetings.push_back(Json{{"name", cp1252ToUtf8(a.name(block))}, {"months", months}});
    }
    // Each average is a pair holding block 0 (midweek) and block 1 (weekend) for the same month
    // count n.
    auto pair = [&](int n) { return Json::array({attendanceAverage(doc, 0, n), attendanceAverage(doc, 1, n)}); };
    Json averages = {{"1", pair(1)},
                     {"3", pair(3)},
                     {"6", pair(6)},
                     {"service_year", pair(serviceYearMonthCount(doc.reportMonthIndex()))}};
    return Json{{"meetings", meetings}, {"averages", averages}};
}

struct CSetOptions {
    int meeting = 0;
    // When unset, the row is 2 (the report year); an unset month keeps whatever month the entry
    // selects for that row.
    std::optional<int> yearRow;
    std::optional<int> month;
    bool working = false;
    std::string weeks;
};

int runSet(CCommandContext& ctx, const CSetOptions& o)
{
    CKelvoDoc& doc = ctx.doc;
    if (doc.previousMonthView() || doc.readOnly())
        return fail(ctx, "the data set is open read-only; attendance cannot be entered");
    if (o.meeting != 0 && o.meeting != 1)
        return fail(ctx, "--meeting wants 0 (midweek) or 1 (weekend)");
    if (o.working && (o.yearRow || o.month))
        return fail(ctx, "--working edits the running month; it takes no --year-row or --month");
    std::vector<std::string> weeks;
    {
        std::istringstream in(o.weeks);
        std::string w;
        // getline drops a trailing empty field: "1,2,3,4," yields four pieces, so the empty fifth
        // is added below and then goes to setFieldText like any other figure.
        while (std::getline(in, w, ','))
            weeks.push_back(w);
        if (!o.weeks.empty() && o.weeks.back() == ',')
            weeks.push_back("");
    }
    // An empty --weeks gives no pieces and "1,2,3" gives three; both are refused here, before
    // anything is changed.
    if (weeks.size() != 5)
        return fail(ctx, "--weeks wants the five weekly figures A,B,C,D,E (0 for no meeting)");

    CAttendanceEntry entry(doc);
    if (o.working) {
        if (!entry.workingVisible())
            return fail(ctx, "the running month " + doc.reportMonth().next().text()
                                 + " is not today's month, so its attendance cannot be entered yet");
        entry.setWorking(true);
    } else {
        const int row = o.yearRow.value_or(2);
        if (row < 0 || row > 2)
            return fail(ctx, "--year-row wants 0, 1 or 2 (report year - 2, - 1, report year)");
        entry.selectYearRow(row);
        if (o.month) {
            // --month is a month index, not a list position: it is looked up in the row's list,
            // and the position found is what selectMonth takes.
            const auto months = entry.monthIndexes();
            const auto it = std::find(months.begin(), months.end(), *o.month);
            if (it == months.end())
                return fail(ctx, "month index " + std::to_string(*o.month) + " is not in year row "
                                     + std::to_string(row) + " (row 2 lists 0 to the report month, row 0 the months after it)");
            entry.selectMonth(static_cast<int>(it - months.begin()));
        }
        // Checked after the selection, so a row that lists no month fails before any field is
        // written.
        if (!entry.shown())
            return fail(ctx, "year row " + std::to_string(row) + " lists no month");
    }
    for (int k = 0; k < 5; ++k) {
        std::string message;
        // Fields are numbered in blocks of five per meeting: meeting 1, week C (k = 2) is field 7.
        // The first refused figure stops the command, and finish and save are never reached.
        if (!entry.setFieldText(5 * o.meeting + k, weeks[static_cast<size_t>(k)], &message))
            return fail(ctx, "week " + std::to_string(k + 1) + " \"" + weeks[static_cast<size_t>(k)] + "\": " + message);
    }
    // Copied before finish(doc), then used afterwards to name the month and slot that get
    // reported.
    const auto shown = *entry.shown();
    entry.finish(doc);
    // A failed save returns its nonzero status and nothing is printed.
    if (const int status = saveOrFail(ctx); status != 0)
        return status;
    const CMonth month = o.working ? doc.reportMonth().next()
                                   : CMonth::of(doc.reportYear() + o.yearRow.value_or(2) - 2, shown.month);
    Json j = monthJson(doc.attendance(), o.meeting, month, shown.slot);
    j["meeting"] = o.meeting;
    j["working"] = o.working;
    printJson(ctx.out, j);
    return 0;
}

} // namespace

void registerAttendanceCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* att = app.add_subcommand("attendance", "Meeting attendance");
    att->require_subcommand(1);

    // Shared so that the storage CLI11 fills at parse time outlives this function inside the
    // handler lambda.
    auto opt = std::make_shared<CSetOptions>();
    auto* set = att->add_subcommand("set", "Store one meeting's weekly figures as the attendance dialog does (saves)");
    set->add_option("--meeting", opt->meeting, "0 midweek, 1 weekend")->required();
    set->add_option("--year-row", opt->yearRow, "0, 1 or 2: report year - 2, - 1, report year (default 2)");
    set->add_option("--month", opt->month, "Month index 0-11 within the year row (default: the report month)");
    set->add_flag("--working", opt->working, "The running month after the report month (its working figures)");
    set->add_option("--weeks", opt->weeks, "Five weekly figures A,B,C,D,E")->required();
    out.push_back({set, [opt](CCommandContext& ctx) { return runSet(ctx, *opt); }});

    auto* show = att->add_subcommand("show", "The attendance of the last 24 months and the averages");
    out.push_back({show, [](CCommandContext& ctx) {
                       printJson(ctx.out, showJson(ctx.doc));
                       return 0;
                   }});

    auto* exp = att->add_subcommand("export", "Write Exports/Läsnäolijamäärät.csv");
    auto to = std::make_shared<std::string>();
    exp->add_option("--to", *to, "Write this file instead (the file the window's save dialog would choose)");
    out.push_back({exp, [to](CCommandContext& ctx) {
                       const CAttendanceExportResult res = writeAttendanceExport(ctx.doc, *to);
                       if (!res.ok)
                           return fail(ctx, res.message);
                       printJson(ctx.out, Json{{"path", res.path.string()}});
                       return 0;
                   }});
}

} // namespace kelvo::cli
