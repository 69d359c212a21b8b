// The returned collection file (.t19) from memory: read, matched against a small data set,
// previewed and taken over.
#include "collect_fuzz_doc.hpp"
#include "reporting/collection_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelvo::CKelvoDoc& doc = kelvo::fuzz::fuzzDoc();
    const kelvo::CCollectionFile file = kelvo::readCollectionFile(data, size);
    if (!file.ok || !kelvo::wrongMonthText(doc, file).empty())
        return 0;
    kelvo::CCollectionLines lines = kelvo::collectionLines(doc, file);
    kelvo::fuzz::CSilent prompter;
    kelvo::CImportModel model(doc, prompter, kelvo::CImportModel::Mode::Collection, lines.lines, lines.problems);
    for (int i = 0; i < static_cast<int>(model.lines().size()); ++i) {
        (void)model.tooltip(i);
        (void)model.previewRow(i, true);
    }
    model.selectAll();
    model.takeOver();
    return 0;
}
