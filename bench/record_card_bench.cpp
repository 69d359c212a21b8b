// Record cards of every active publisher of the large demo data set (1246 of 1509 persons):
// laid out on the recording canvas, and written as one PDF file against the replay floor of its
// display list measured in the same run (counters as in report_pdf_bench.cpp).
#include "bench_data.hpp"
#include "replay_floor.hpp"

#include "reports/qt/card_printing.hpp"
#include "reports/record_card.hpp"
#include "reports/recording_canvas.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

// The data set is built once, on the first call, and both benchmarks share it; when its document
// is null each benchmark skips with the set's error instead of running.
bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(0);
    return set;
}

std::vector<int> activePublishers()
{
    // The active list's indexes are copied into a vector, so the layout loop can address each card
    // by its position and the PDF writer gets the whole list at once.
    const auto& active = data().doc()->listIndexes(kListActive);
    return {active.begin(), active.end()};
}

void BM_RecordCardsLayout(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const std::vector<int> records = activePublishers();
    for (auto _ : state) {
        // A new canvas each iteration keeps the items of earlier iterations from piling up in the
        // display list being measured.
        CRecordingCanvas canvas(300, 300);
        canvas.setPageLength(300 * 11);
        for (size_t k = 0; k < records.size(); ++k)
            drawRecordCard(canvas, *data().doc(), records[k], {}, 0, static_cast<int>(k) * 300 * 11);
        // Reading the item count keeps the optimizer from dropping the drawing whose result is
        // otherwise unused.
        benchmark::DoNotOptimize(canvas.items().size());
    }
    // Items are cards, so the reported rate is cards per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_RecordCardsLayout)->Unit(benchmark::kMillisecond);

void BM_RecordCardsPdf(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const std::vector<int> records = activePublishers();
    // The same file is overwritten in each iteration; its size is read only once, after the loop.
    const fs::path file = data().root() / "cards.pdf";
    std::vector<bench::CTimes> times;
    for (auto _ : state) {
        std::string error;
        const bench::CStopwatch watch;
        // Any result other than Done ends the benchmark with the writer's message.
        if (writeCardsPdf(file, *data().doc(), records, {}, "Pub Records", error) != OutputResult::Done) {
            state.SkipWithError(error.c_str());
            return;
        }
        times.push_back(watch.elapsed());
    }
    // The floor is measured after the timed loop, from a fresh layout of the same cards, replayed
    // three times on Letter pages (a4 is false), and the median is kept.
    const CLaidOutReport cards = layoutCardsForPdf(*data().doc(), records, {});
    const bench::CFloor floor = bench::replayFloor(*cards.list, cards.pages, false, 3);
    std::error_code ec;
    // A failure to read the size sets ec rather than throwing.
    const double bytes = static_cast<double>(fs::file_size(file, ec));
    bench::setFloorCounters(state, bench::median(times), bytes, floor, cards.pages);
}
// Three iterations give the three samples whose median is reported.
BENCHMARK(BM_RecordCardsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
