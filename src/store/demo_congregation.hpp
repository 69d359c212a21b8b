#pragma once
// A believable fictional congregation for trying the program out, for screenshots and for the
// benchmarks: written through the document and saved by the program's own Save all.
#include "base/platform.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kelvo {

struct CDemoOptions {
    // Person records (the circuit overseer included), 1 … 1509.
    int persons = 60;
    uint64_t seed = 1;
    // Save the records in random order instead of name order, so that the next opening has
    // the whole sort to do.
    bool shuffleNames = false;
    // Month archives (Roll/Kv9_n) of this many months before the report month, each the demo
    // congregation as it stood in that month, with their backup-history entries.
    int archives = 3;
};

// Creates dir when missing and writes a demo data set into it, for the report month that
// today's date (from clock) gives. Of the persons, about 1/20 are inactive, 1/30 moved away,
// 1/15 Bible students, one is the circuit overseer (from 2 persons on), the rest are active.
// Refused, with nothing written, when dir already holds a data set or persons is out of
// range. The same seed and date give the same files byte for byte.
bool writeDemoCongregation(const std::filesystem::path& dir, const CDemoOptions& opt, CPrompter& prompter,
                           const CClock& clock, std::string* error);

} // namespace kelvo
