// The CSV import from memory: decoding, splitting, the shape check, the saved column and name
// maps (the same bytes read as kvmap.dat and tpmap.dat) and the conversion of every line.
#include "collect_fuzz_doc.hpp"
#include "reporting/csv_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelvo::CKelvoDoc& doc = kelvo::fuzz::fuzzDoc();
    const kelvo::Bytes bytes(data, data + size);
    (void)kelvo::decodeNameMap(bytes);
    const auto table = kelvo::parseCsv(kelvo::decodeCsvBytes(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!table || !kelvo::csvShapeValid(*table))
        return 0;
    kelvo::CCsvMapping mapping("fuzz.csv", table->rows[0], bytes);
    if (!mapping.hasName()) {
        const int pairs[][2] = {{kelvo::kCsvFirstName, 0}, {kelvo::kCsvLastName, 1}, {kelvo::kCsvShared, 2},
                                {kelvo::kCsvStudies, 3}, {kelvo::kCsvHours, 1}, {kelvo::kCsvRemark, 2}};
        for (const auto& p : pairs)
            mapping.map(p[0], p[1]);
    }
    (void)kelvo::restoreColumnMap(mapping.encode(), table->rows[0]);
    kelvo::CCsvNames names(doc, kelvo::csvLines(doc, *table, mapping.columnMap()), bytes);
    names.setSkip(true);
    if (!names.unmatched().empty())
        names.map(0, 0);
    (void)names.encode();
    std::vector<std::string> problems;
    const auto lines = kelvo::convertCsvLines(doc, *table, mapping.columnMap(), names.result(), problems);
    (void)lines;
    return 0;
}
