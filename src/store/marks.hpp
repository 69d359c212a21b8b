#pragma once
// tlt15.dat: the shared-in-ministry marks of older months, kept out of the main file.
#include "store/data_folder.hpp"
#include "store/record.hpp"

#include <vector>

namespace kelvo {

inline constexpr const char* kMarksFile = "tlt15.dat";
inline constexpr int kMarksEntrySize = 32;

// At save, before tdat9.bin is written: deletes tlt15.dat and, when any person has a mark,
// moves the marks of the months up to the reporting change (or after the report month R) out
// of the records into a new tlt15.dat. y is the report year's two-digit value. records[0] is the
// header. False when the file could not be written (the marks then stay in the records).
bool moveMarksOut(const CDataFolder& folder, std::vector<CRecord>& records, int y, int R);

// At load and after every save that does not end the program.
void moveMarksIn(const CDataFolder& folder, std::vector<CRecord>& records);

} // namespace kelvo
