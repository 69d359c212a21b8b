// The table of persons from memory: encoding, separator, quotes, header and the check of every
// row against a small data set held open for the run (nothing is stored).
#include "collect_fuzz_doc.hpp"
#include "people/person_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kelvo::CPersonTable table = kelvo::readPersonTable(bytes);
    if (!table.ok)
        return 0;
    if (!table.header && table.columns > 0)
        table.fields[0] = kelvo::PersonField::FullName;
    kelvo::CPersonImportModel model(kelvo::fuzz::fuzzDoc(), std::move(table));
    (void)model.tableProblem();
    // Every field on the first column in turn, so each field's checks see every cell.
    for (int f = 0; f < kelvo::kPersonFieldCount && model.columns() > 1; ++f)
        model.setField(1, static_cast<kelvo::PersonField>(f));
    return 0;
}
