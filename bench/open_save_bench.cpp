// Opening and saving a full data set: 1509 persons (the record capacity) written in random
// name order, so every opening has the whole sort to do.
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

constexpr int kPersons = kRecordCapacity - 1;

// Answers every question with its default and shows nothing.
class CQuietPrompter : public CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer defaultAnswer, Icon) override { return defaultAnswer; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

const CClock& benchClock()
{
    static const CFixedClock clock(CDate{2026, 12, 12});
    return clock;
}

// The data set, written once for the whole run into a temporary folder removed at exit.
class CBenchData {
public:
    static CBenchData& get()
    {
        static CBenchData data;
        return data;
    }
    ~CBenchData()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const fs::path& folder() const { return folder_; }

    // Saving writes the records back in name order; this puts the shuffled file back.
    void restoreMainFile() const
    {
        std::ofstream out(folder_ / kMainFile, std::ios::binary | std::ios::trunc);
        out.write(mainFile_.data(), static_cast<std::streamsize>(mainFile_.size()));
    }

private:
    CBenchData()
    {
        root_ = fs::temp_directory_path() / ("kelvo-bench-" + std::to_string(std::random_device{}()));
        folder_ = root_ / "data";
        CQuietPrompter prompter;
        CDemoOptions opt;
        opt.persons = kPersons;
        opt.shuffleNames = true;
        ok_ = writeDemoCongregation(folder_, opt, prompter, benchClock(), &error_);
        if (ok_) {
            std::ifstream in(folder_ / kMainFile, std::ios::binary);
            mainFile_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            ok_ = mainFile_.size() == static_cast<size_t>(kPersons + 1) * kRecordSize;
            if (!ok_)
                error_ = "the demo main file has the wrong size";
        }
    }

    fs::path root_;
    fs::path folder_;
    std::vector<char> mainFile_;
    bool ok_ = false;
    std::string error_;
};

void BM_OpenSaveClose(benchmark::State& state)
{
    const CBenchData& data = CBenchData::get();
    if (!data.ok()) {
        state.SkipWithError(data.error().c_str());
        return;
    }
    CQuietPrompter prompter;
    for (auto _ : state) {
        state.PauseTiming();
        data.restoreMainFile();
        state.ResumeTiming();
        CKelvoDoc doc(prompter, benchClock());
        if (!doc.open(data.folder())) {
            state.SkipWithError("opening failed");
            break;
        }
        doc.setModified(true);
        const bool saved = doc.saveAll(true);
        doc.close();
        if (!saved) {
            state.SkipWithError("saving failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    state.counters["persons"] = kPersons;
}
BENCHMARK(BM_OpenSaveClose)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    const CBenchData& data = CBenchData::get();
    if (!data.ok()) {
        state.SkipWithError(data.error().c_str());
        return;
    }
    data.restoreMainFile();
    CQuietPrompter prompter;
    for (auto _ : state) {
        CKelvoDoc doc(prompter, benchClock());
        if (!doc.open(data.folder())) {
            state.SkipWithError("opening failed");
            break;
        }
        benchmark::DoNotOptimize(doc.count());
        doc.close();
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    state.counters["persons"] = kPersons;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Save all of an open data set: every file written beside its target and made durable, the
// journal, the renames. Set against the same save into memory, the difference is what the
// commit to disk costs.
void BM_SaveAllCommit(benchmark::State& state)
{
    const CBenchData& data = CBenchData::get();
    if (!data.ok()) {
        state.SkipWithError(data.error().c_str());
        return;
    }
    data.restoreMainFile();
    CQuietPrompter prompter;
    CKelvoDoc doc(prompter, benchClock());
    if (state.range(0) == 1) {
        // The data set in memory: read once from the folder, saved into memory only.
        auto files = std::make_shared<CPendingFiles>();
        for (const auto& e : fs::directory_iterator(data.folder())) {
            if (!e.is_regular_file())
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            files->put(e.path().filename().string(), Bytes(std::istreambuf_iterator<char>(in), {}));
        }
        doc.setMemoryFiles(files);
    }
    if (!doc.open(data.folder())) {
        state.SkipWithError("opening failed");
        return;
    }
    for (auto _ : state) {
        doc.setModified(true);
        if (!doc.saveAll()) {
            state.SkipWithError("saving failed");
            break;
        }
    }
    doc.close();
    state.SetLabel(state.range(0) == 1 ? "into memory" : "commit to disk");
    state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(BM_SaveAllCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
