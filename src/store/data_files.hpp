#pragma once
// The files that make up a data set and the lengths their layouts allow. A file whose length is
// impossible for its layout (a cut entry, a header that is not there) is damage, not an empty
// file: taking it for one would let the next save make the loss permanent.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo {

// The data set as it is backed up and restored, always in this order.
inline constexpr std::array<const char*, 12> kDataSetFiles = {
    "tdat9.bin", "xten7.dat", "remark9.dat", "tappt.dat", "emerg.dat",  "meetin9.dat",
    "tcard.dat", "spneed.dat", "kelvo.ini",  "ruxcfg.cfg", "bkstudy.dat", "tlt15.dat"};

// The largest file of a data set any layout allows (a main file at capacity is 1.2 MB); a file in
// a restore source above it is refused before it is read.
inline constexpr uint64_t kDataFileMaxBytes = 64ull * 1024 * 1024;

// Why a data-set file of this name (any case) cannot have this length, in Finnish; empty when the
// length is possible, and for names that are not data-set files. The main file is checked as a
// restore source checks it (opening has its own, older rules for short main files).
std::string dataFileLengthProblem(std::string_view name, uint64_t size);

// Why the bytes of a kelvo.ini cannot be a settings file (NUL bytes: a file that a crash filled
// with zeros); empty when they can.
std::string profileTextProblem(const uint8_t* data, size_t size);

// Whether a main file's first bytes carry the header record's mark ("A", or "u" when shifted).
bool looksLikeMainFileHeader(const uint8_t* data, size_t size);

} // namespace kelvo
