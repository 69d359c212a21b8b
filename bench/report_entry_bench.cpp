// Entering a month's reports by hand on a full data set (1509 persons): 1509 reports one after
// the other through the report entry rules, each followed by the month count as the dialog's OK
// runs it.
#include "reporting/month_cycle.hpp"
#include "reporting/report_entry.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

// The benchmark enters one report for each person of the demo set, because the demo below is
// written with the same count.
constexpr int kReports = kRecordCapacity - 1;

// Nothing is shown, every question gets its default answer and every password prompt is refused,
// so the entry rules never wait for a user.
class CSilentPrompter : public CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer defaultAnswer, Icon) override { return defaultAnswer; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

const CClock& entryClock()
{
    // A fixed date makes the demo data and its open report month the same on every run.
    static const CFixedClock clock(CDate{2026, 12, 12});
    return clock;
}

class CEntryData {
public:
    // The demo congregation is written on first use only, and the destructor removes its folder
    // when the program ends.
    static CEntryData& get()
    {
        static CEntryData data;
        return data;
    }
    ~CEntryData()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const fs::path& folder() const { return folder_; }

private:
    CEntryData()
    {
        // A random number in the folder name keeps concurrent runs from writing into the same
        // folder.
        root_ = fs::temp_directory_path() / ("kelvo-entry-bench-" + std::to_string(std::random_device{}()));
        folder_ = root_ / "data";
        CSilentPrompter prompter;
        CDemoOptions opt;
        opt.persons = kRecordCapacity - 1;
        // When writing fails, ok_ stays false and error_ holds the reason, which the benchmark
        // reports as it skips.
        ok_ = writeDemoCongregation(folder_, opt, prompter, entryClock(), &error_);
    }
    fs::path root_;
    fs::path folder_;
    bool ok_ = false;
    std::string error_;
};

void BM_EnterMonthOfReports(benchmark::State& state)
{
    const CEntryData& data = CEntryData::get();
    if (!data.ok()) {
        state.SkipWithError(data.error().c_str());
        return;
    }
    CSilentPrompter prompter;
    for (auto _ : state) {
        // Opening the document is left out of the timing, so only the report entries and the month
        // count are measured.
        state.PauseTiming();
        CKelvoDoc doc(prompter, entryClock());
        // The data must open with its report month already open and with someone active, since
        // otherwise the entries would not go into that month.
        if (!doc.open(data.folder()) || monthDialogNeeded(doc) || doc.countList(kListActive) == 0) {
            state.SkipWithError("the demo data set did not open with its report month open");
            break;
        }
        const std::vector<int> active = doc.listIndexes(kListActive);
        state.ResumeTiming();
        for (int i = 0; i < kReports; ++i) {
            // Reports wrap around the active list: with 1000 active persons, report 1000 goes to
            // the first person again.
            CReportEntry entry(doc, active[static_cast<size_t>(i) % active.size()], prompter);
            entry.setShared(true);
            // The studies count cycles from 0 to 6, so consecutive reports carry different values.
            entry.setStudiesText(std::to_string(i % 7));
            benchmark::DoNotOptimize(entry.ok());
        }
        benchmark::DoNotOptimize(doc.totals());
        state.PauseTiming();
        // Closing is not timed either; each iteration reopens the folder from disk.
        doc.close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kReports);
    state.counters["reports"] = kReports;
}
BENCHMARK(BM_EnterMonthOfReports)->Unit(benchmark::kMillisecond);

} // namespace
