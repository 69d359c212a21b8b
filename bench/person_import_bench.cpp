// A table of persons pasted or opened for import: reading (encoding found by uchardet, separator,
// quotes, header) and the import of every row through the publisher editor's rules into an empty
// data set, for 299 rows (the most one XML list holds: compare BM_XmlImportIntoEmptySet) and 1500.
// The save that ends an import is the ordinary Save all, measured with the open/save benchmarks.
#include "bench_data.hpp"

#include "people/person_import.hpp"

#include <benchmark/benchmark.h>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(0);
    return set;
}

// Windows-1252 with a header, semicolons, a quoted address with a comma, every field in use.
std::string table(int rows)
{
    static const char* const firsts[] = {"Matti", "Liisa", "J\xF6rg", "Anna-Maija", "P\xE4ivi", "Eero", "S\xF6ren"};
    static const char* const lasts[] = {"Virtanen", "M\xE4kinen", "Nieminen", "H\xE4m\xE4l\xE4inen", "Koskinen"};
    std::string t = "Etunimi;Sukunimi;Osoite;Kotipuhelin;Matkapuhelin;S\xE4hk\xF6posti;Syntym\xE4" "aika;"
                    "Kastep\xE4iv\xE4;Ryhm\xE4;Sukupuoli;Tienraivaaja\r\n";
    for (int i = 0; i < rows; ++i) {
        t += std::string(firsts[i % 7]) + ";" + lasts[i % 5] + std::to_string(i) + ";\"Kuja " + std::to_string(i) +
             ", 20100 Turku\";02-" + std::to_string(100000 + i) + ";040-" + std::to_string(200000 + i) + ";p" +
             std::to_string(i) + "@example.fi;" + std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) +
             ".19" + std::to_string(50 + i % 50) + ";" + std::to_string(1990 + i % 30) + "-06-15;" +
             std::to_string(1 + i % 5) + ";" + (i % 2 ? "M" : "N") + ";" + (i % 10 == 0 ? "Kyll\xE4" : "") + "\r\n";
    }
    return t;
}

void BM_PersonTableRead(benchmark::State& state)
{
    const std::string bytes = table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const CPersonTable t = readPersonTable(bytes);
        benchmark::DoNotOptimize(t.rows.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PersonTableRead)->Arg(1500)->Unit(benchmark::kMillisecond);

void BM_PersonTableImportIntoEmptySet(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    const std::string bytes = table(static_cast<int>(state.range(0)));
    const fs::path empty = data().root() / "empty-table";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(empty, ec);
        fs::create_directories(empty, ec);
        CKelvoDoc doc(data().prompter(), data().clock());
        doc.open(empty);
        doc.groups().setCount(5);
        state.ResumeTiming();
        CPersonImportModel model(doc, readPersonTable(bytes));
        const CPersonImportResult r = model.run(false);
        if (!r.ok || r.added != state.range(0)) {
            state.SkipWithError(r.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(r.ids.size());
    }
}
BENCHMARK(BM_PersonTableImportIntoEmptySet)->Arg(299)->Arg(1500)->Unit(benchmark::kMillisecond);

} // namespace
