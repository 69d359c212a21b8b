// The congregation report of the large demo data set: kinds 1 and 110 laid out on the recording
// canvas at 300 dpi, and written as PDF through the QPainter canvas.
#include "bench_data.hpp"

#include "reports/qt/report_printing.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_fonts.hpp"
#include "reports/report_kinds.hpp"

#include <benchmark/benchmark.h>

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
    return view;
}

void BM_CongregationReportLayout(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    CKelvoDoc& doc = *data().doc();
    CReportFontSettings fonts;
    fonts.load(doc.profile(), doc.settings().language, true);
    int pages = 0;
    for (auto _ : state) {
        CViewState view = viewFor(static_cast<int>(state.range(0)));
        CRecordingCanvas canvas(300, 300, view.screenDpiX, view.screenDpiY, false);
        CReportContext rc(doc, canvas, view, fonts.fonts());
        canvas.setPageLength(rc.pageLengthUnits());
        drawReport(rc);
        pages = view.pageCount;
        benchmark::DoNotOptimize(canvas.items().size());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_CongregationReportLayout)->Arg(1)->Arg(110)->Unit(benchmark::kMillisecond);

void BM_CongregationReportPdf(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    CKelvoDoc& doc = *data().doc();
    CReportFontSettings fonts;
    fonts.load(doc.profile(), doc.settings().language, true);
    const auto file = data().root() / "report.pdf";
    int pages = 0;
    for (auto _ : state) {
        std::string error;
        if (writeReportPdf(file, doc, viewFor(static_cast<int>(state.range(0))), fonts.fonts(), error, &pages) != OutputResult::Done) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code ec;
    state.counters["pages"] = pages;
    state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
}
BENCHMARK(BM_CongregationReportPdf)->Arg(1)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
