#pragma once
// A sample table of persons to try the import with: what a secretary's spreadsheet looks like
// saved as CSV in Windows-1252.
#include <string>

namespace kelvo {

class CKelvoDoc;

// rows persons in Windows-1252, semicolons, a header row and CR LF line ends: names, address,
// phones, e-mail, dates, group (within doc's groups), gender and pioneer. Two rows are persons
// already in doc (the first two active publishers, their names in other case) and one has a
// date that does not exist, so that the import has something to show.
std::string samplePersonTable(const CKelvoDoc& doc, int rows);

} // namespace kelvo
