// Record cards of every person of the large demo data set (1509 persons): laid out on the
// recording canvas, and written as one PDF file through the QPainter canvas.
#include "reports/qt/card_printing.hpp"
#include "reports/record_card.hpp"
#include "reports/recording_canvas.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

constexpr int kPersons = kRecordCapacity - 1;

class CCardBenchPrompter : public CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer defaultAnswer, Icon) override { return defaultAnswer; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

// The demo data set, opened once for the run; its folder is removed at exit.
class CCardBenchData {
public:
    static CCardBenchData& get()
    {
        static CCardBenchData data;
        return data;
    }
    ~CCardBenchData()
    {
        doc_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const CKelvoDoc* doc() const { return doc_.get(); }
    std::vector<int> everyone() const
    {
        std::vector<int> out;
        for (int i = 1; i < doc_->count(); ++i)
            out.push_back(i);
        return out;
    }
    const fs::path& root() const { return root_; }
    const std::string& error() const { return error_; }

private:
    CCardBenchData() : clock_(CDate{2026, 12, 12})
    {
        root_ = fs::temp_directory_path() / ("kelvo-card-bench-" + std::to_string(std::random_device{}()));
        CDemoOptions opt;
        opt.persons = kPersons;
        if (!writeDemoCongregation(root_ / "data", opt, prompter_, clock_, &error_))
            return;
        doc_ = std::make_unique<CKelvoDoc>(prompter_, clock_);
        if (!doc_->open(root_ / "data")) {
            error_ = "opening the demo data set failed";
            doc_.reset();
        }
    }

    CCardBenchPrompter prompter_;
    CFixedClock clock_;
    fs::path root_;
    std::unique_ptr<CKelvoDoc> doc_;
    std::string error_;
};

void BM_RecordCardsLayout(benchmark::State& state)
{
    const CCardBenchData& data = CCardBenchData::get();
    if (!data.doc()) {
        state.SkipWithError(data.error().c_str());
        return;
    }
    const std::vector<int> records = data.everyone();
    for (auto _ : state) {
        CRecordingCanvas canvas(300, 300);
        canvas.setPageLength(300 * 11);
        for (size_t k = 0; k < records.size(); ++k)
            drawRecordCard(canvas, *data.doc(), records[k], {}, 0, static_cast<int>(k) * 300 * 11);
        benchmark::DoNotOptimize(canvas.items().size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_RecordCardsLayout)->Unit(benchmark::kMillisecond);

void BM_RecordCardsPdf(benchmark::State& state)
{
    const CCardBenchData& data = CCardBenchData::get();
    if (!data.doc()) {
        state.SkipWithError(data.error().c_str());
        return;
    }
    const std::vector<int> records = data.everyone();
    const fs::path file = data.root() / "cards.pdf";
    for (auto _ : state) {
        std::string error;
        if (!writeCardsPdf(file, *data.doc(), records, {}, error)) {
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
