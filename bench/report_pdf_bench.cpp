// Every report kind of the large demo data set (1509 persons) as a PDF file (layout, painting and
// the durable write), against the replay floor of its own display list measured in the same run
// (replay_floor.hpp): the counters give the medians in wall and CPU time, their ratios to the
// floor (x_floor in CPU time, x_floor_wall) and the bytes against the floor's (x_bytes). The
// layout alone (with the PDF writer's fonts) is measured too.
// The list window's printout of the same data (every column measured) as PDF, too.
#include "bench_data.hpp"
#include "replay_floor.hpp"

#include "reports/list_window.hpp"
#include "reports/qt/list_printing.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/report_fonts.hpp"
#include "reports/report_kinds.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

using namespace kelvo;

namespace {

bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(0);
    return set;
}

CViewState viewFor(int kind)
{
    CViewState view;
    view.kind = kind;
    view.mode = 2;
    view.printerDpiX = 300;
    view.printerDpiY = 300;
    const CReportKind* k = findReportKind(kind);
    if (k && k->needsGroup)
        view.group = 3;
    if (kind == 30)
        view.labelAll = true;
    if (kind == 96) {
        // Five chosen forms.
        const auto& active = data().doc()->listIndexes(kListActive);
        for (size_t i = 0; i < active.size() && i < 5; ++i)
            view.formRecords.push_back(active[i * active.size() / 5]);
    }
    return view;
}

const CReportFonts& fonts()
{
    static CReportFontSettings settings = [] {
        CReportFontSettings s;
        s.load(data().doc()->profile(), data().doc()->settings().language, true);
        return s;
    }();
    return settings.fonts();
}

void BM_ReportPdf(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const CKelvoDoc& doc = *data().doc();
    const int kind = static_cast<int>(state.range(0));
    const auto file = data().root() / ("report-" + std::to_string(kind) + ".pdf");
    std::vector<bench::CTimes> times;
    int pages = 0;
    for (auto _ : state) {
        std::string error;
        const bench::CStopwatch watch;
        if (writeReportPdf(file, doc, viewFor(kind), fonts(), error, &pages) != OutputResult::Done) {
            state.SkipWithError(error.c_str());
            return;
        }
        times.push_back(watch.elapsed());
    }
    CViewState view = viewFor(kind);
    const CLaidOutReport report = layoutReportForPdf(doc, view, fonts());
    const bench::CFloor floor = bench::replayFloor(*report.list, report.pages, false);
    std::error_code ec;
    const double bytes = static_cast<double>(std::filesystem::file_size(file, ec));
    bench::setFloorCounters(state, bench::median(times), bytes, floor, pages);
}

void everyKind(benchmark::internal::Benchmark* b)
{
    for (const CReportKind& k : reportKinds())
        b->Arg(k.kind);
}
BENCHMARK(BM_ReportPdf)->Apply(everyKind)->Unit(benchmark::kMillisecond)->Iterations(5);

// The layout into the display list alone, with the PDF writer's fonts.
void BM_ReportLayout(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    int pages = 0;
    size_t items = 0;
    for (auto _ : state) {
        CViewState view = viewFor(static_cast<int>(state.range(0)));
        const CLaidOutReport report = layoutReportForPdf(*data().doc(), view, fonts());
        pages = report.pages;
        items = report.list->items().size();
    }
    state.counters["pages"] = pages;
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ReportLayout)->Arg(1)->Arg(30)->Arg(90)->Arg(95)->Unit(benchmark::kMillisecond);

// The no-report list for every group and the collection form (every active publisher).
void BM_ListWindowPdf(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    CKelvoDoc& doc = *data().doc();
    CReportFontSettings fonts;
    fonts.load(doc.profile(), doc.settings().language, true);
    CListWindowModel model(doc);
    model.setKind(static_cast<int>(state.range(0)));
    const auto file = data().root() / "list.pdf";
    int pages = 0;
    for (auto _ : state) {
        std::string error;
        if (!writeListPdf(file, doc, model, fonts.fonts(), false, error, &pages)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ListWindowPdf)->Arg(kLwNoReport)->Arg(kLwCollectionForm)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
