// Collection files and the CSV import on a full data set (1509 persons): the collection file of
// every group, and a CSV of 1509 report lines taken through every step and taken over.
#include "bench_data.hpp"

#include "base/codec.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/collection_import.hpp"
#include "reporting/csv_import.hpp"
#include "reporting/month_cycle.hpp"
#include "reporting/overseer_file.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

constexpr int kCsvLines = kRecordCapacity - 1;

using CMutePrompter = bench::CQuietPrompter;

// One fixed clock shared by every document in this file, on the same date as the shared data set's
// own clock.
const CClock& collectClock()
{
    static const CFixedClock clock(CDate{2026, 12, 12});
    return clock;
}

// The shared data set, here without month archives, is built on the first call and removed at
// exit.
bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(0);
    return set;
}

bool openDoc(benchmark::State& state, CKelvoDoc& doc)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return false;
    }
    // Fails, and marks the benchmark skipped, unless the caller's own document opens on the shared
    // folder with its report month already open and at least one group; callers must return or
    // break at once on false.
    if (!doc.open(data().data()) || monthDialogNeeded(doc) || doc.groups().count() == 0) {
        state.SkipWithError("the demo data set did not open with its report month open and groups");
        return false;
    }
    return true;
}

void BM_CollectionFilesOfEveryGroup(benchmark::State& state)
{
    CMutePrompter prompter;
    CKelvoDoc doc(prompter, collectClock());
    if (!openDoc(state, doc))
        return;
    const int groups = doc.groups().count();
    size_t bytes = 0;
    for (auto _ : state) {
        // Groups are numbered from 1 up to the count inclusive.
        for (int g = 1; g <= groups; ++g) {
            const Bytes file = buildCollectionFile(doc, g, doc.reportMonth(), false, "sihteeri@example.fi");
            // This adds up over all iterations, so the bytes processed are the total for the whole
            // run.
            bytes += file.size();
            benchmark::DoNotOptimize(file.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["groups"] = groups;
    doc.close();
}
BENCHMARK(BM_CollectionFilesOfEveryGroup)->Unit(benchmark::kMillisecond);

void BM_ImportCsvOf1509Lines(benchmark::State& state)
{
    CMutePrompter prompter;
    for (auto _ : state) {
        // A new document is opened and the CSV is built outside the timed part.
        state.PauseTiming();
        CKelvoDoc doc(prompter, collectClock());
        if (!openDoc(state, doc))
            break;
        const std::vector<int>& active = doc.listIndexes(kListActive);
        std::string csv = "Nimi;Osallistui;Rt;Tunnit;Huomautus;Aika\r\n";
        for (int i = 0; i < kCsvLines; ++i) {
            const int index = active[static_cast<size_t>(i) % active.size()];
            csv += cp1252ToUtf8(doc.displayName(index)) + ";1;" + std::to_string(i % 5) + ";" + std::to_string(i % 40)
                + ";" + (i % 3 == 0 ? "Sairaana" : "") + ";2026-12-01\r\n";
        }
        state.ResumeTiming();

        // The timed part starts at decoding and parsing the text, and runs through matching names,
        // converting lines and taking over.
        const auto table = parseCsv(decodeCsvBytes(csv));
        if (!table || !csvShapeValid(*table)) {
            state.SkipWithError("the generated CSV was refused");
            break;
        }
        // Row 0 is the header. Columns 0 to 4 are mapped below, and the date column (5) stays
        // unmapped.
        CCsvMapping mapping("bench.csv", table->rows[0], {});
        const int pairs[][2] = {{kCsvNameFirstLast, 0}, {kCsvShared, 1}, {kCsvStudies, 2}, {kCsvHours, 3}, {kCsvRemark, 4}};
        for (const auto& p : pairs)
            mapping.map(p[0], p[1]);
        CCsvNames names(doc, csvLines(doc, *table, mapping.columnMap()), {});
        std::vector<std::string> problems;
        CImportModel model(doc, prompter, CImportModel::Mode::Csv,
                           convertCsvLines(doc, *table, mapping.columnMap(), names.result(), problems));
        model.selectAll();
        benchmark::DoNotOptimize(model.takeOver());

        state.PauseTiming();
        doc.close();
        state.ResumeTiming();
    }
    // Items are lines: each iteration takes kCsvLines of them.
    state.SetItemsProcessed(state.iterations() * kCsvLines);
}
BENCHMARK(BM_ImportCsvOf1509Lines)->Unit(benchmark::kMillisecond);

// Names that match nobody, each twice: the names step must stay linear in the lines (80 000 take
// about ten times as long as 8 000).
void BM_CsvUnmatchedNames(benchmark::State& state)
{
    CMutePrompter prompter;
    CKelvoDoc doc(prompter, collectClock());
    if (!openDoc(state, doc))
        return;
    const int lines = static_cast<int>(state.range(0));
    std::string csv = "Nimi;Osallistui;Rt;Tunnit;Huomautus;Aika\r\n";
    for (int i = 0; i < lines; ++i)
        csv += "Tuntematon Henkil\xc3\xb6 " + std::to_string(i / 2) + ";1;1;0;;2026-12-01\r\n";
    // Only parsing, mapping and the names step are timed, and the CSV is built once.
    for (auto _ : state) {
        const auto table = parseCsv(decodeCsvBytes(csv));
        if (!table || !csvShapeValid(*table)) {
            state.SkipWithError("the generated CSV was refused");
            break;
        }
        CCsvMapping mapping("bench.csv", table->rows[0], {});
        mapping.map(kCsvNameFirstLast, 0);
        mapping.map(kCsvShared, 1);
        CCsvNames names(doc, csvLines(doc, *table, mapping.columnMap()), {});
        benchmark::DoNotOptimize(names.result());
        benchmark::DoNotOptimize(names.encode());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_CsvUnmatchedNames)->Arg(8000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The overseer's side on the largest group's file: opened without a data folder (checked, its
// publishers put into a data set in memory), one report entered, and the .t19 built.
void BM_OverseerOpenEnterAndSave(benchmark::State& state)
{
    CMutePrompter prompter;
    Bytes t09;
    {
        CKelvoDoc doc(prompter, collectClock());
        if (!openDoc(state, doc))
            return;
        // A group replaces the current choice only if it has strictly more publishers and fewer
        // than 256, so ties keep the lower number. With 40, 55 and 55 publishers, group 2 is
        // chosen. Group 1 is the starting choice whatever its size.
        int largest = 1;
        for (int g = 1; g <= doc.groups().count(); ++g)
            if (groupPublishers(doc, g).size() > groupPublishers(doc, largest).size() && groupPublishers(doc, g).size() < 256)
                largest = g;
        // The collection file is built once, and its document is closed before timing starts.
        t09 = buildCollectionFile(doc, largest, doc.reportMonth(), false, "sihteeri@example.fi");
        doc.close();
    }
    int publishers = 0;
    for (auto _ : state) {
        auto file = COverseerFile::fromBytes(t09.data(), t09.size(), "Ryhm\xC3\xA4" "1.t09", collectClock().today(),
                                             prompter, nullptr);
        if (!file) {
            state.SkipWithError("the group's collection file was refused");
            break;
        }
        const std::vector<COverseerRow> rows = file->rows();
        publishers = static_cast<int>(rows.size());
        // One report is entered for the first row and committed with ok(), then returnBytes builds
        // the .t19.
        CReportEntry entry(file->doc(), rows.front().index, prompter);
        entry.setShared(true);
        entry.ok();
        const Bytes t19 = file->returnBytes();
        benchmark::DoNotOptimize(t19.data());
    }
    // Bytes processed count the .t09 read in each iteration, not the .t19 written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t09.size()));
    // This reports the row count seen in the last iteration.
    state.counters["publishers"] = publishers;
}
BENCHMARK(BM_OverseerOpenEnterAndSave)->Unit(benchmark::kMillisecond);

} // namespace
