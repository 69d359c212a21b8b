// The XML publisher list from memory: parsed with the acceptance test (a refused file gets its
// message), then every person chosen and imported into a small data set (created new or updating
// the linked persons by turns).
#include "collect_fuzz_doc.hpp"
#include "exchange/xml_import.hpp"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kelvo::CXmlReadResult read = kelvo::readPubList(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.file) {
        (void)kelvo::refusedMessage(read, "fuzz.xml"); // the reason and its place in the text
        return 0;
    }
    kelvo::CKelvoDoc& doc = kelvo::fuzz::fuzzDoc();
    kelvo::CXmlImportModel model(doc, *read.file);
    model.setUpdate(size % 2 == 0);
    model.chooser().chooseAll();
    (void)model.run();
    return 0;
}
