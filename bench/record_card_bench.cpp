// Record cards of every person of the large demo data set (1509 persons): laid out on the
// recording canvas, and written as one PDF file through the QPainter canvas.
#include "bench_data.hpp"

#include "reports/qt/card_printing.hpp"
#include "reports/record_card.hpp"
#include "reports/recording_canvas.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(0);
    return set;
}

std::vector<int> everyone()
{
    std::vector<int> out;
    for (int i = 1; i < data().doc()->count(); ++i)
        out.push_back(i);
    return out;
}

void BM_RecordCardsLayout(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const std::vector<int> records = everyone();
    for (auto _ : state) {
        CRecordingCanvas canvas(300, 300);
        canvas.setPageLength(300 * 11);
        for (size_t k = 0; k < records.size(); ++k)
            drawRecordCard(canvas, *data().doc(), records[k], {}, 0, static_cast<int>(k) * 300 * 11);
        benchmark::DoNotOptimize(canvas.items().size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_RecordCardsLayout)->Unit(benchmark::kMillisecond);

void BM_RecordCardsPdf(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const std::vector<int> records = everyone();
    const fs::path file = data().root() / "cards.pdf";
    for (auto _ : state) {
        std::string error;
        if (writeCardsPdf(file, *data().doc(), records, {}, "Pub Records", error) != OutputResult::Done) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code ec;
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(file, ec));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_RecordCardsPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
