#pragma once
// The system's paper for kelvo-cli's PDF files (libpaper: PAPERSIZE, else /etc/papersize).
#include <string>

namespace kelvo {

// "a4" or "letter": A4 for the ISO papers and for a paper the system does not know, Letter for the
// North American ones.
std::string systemPaper();

} // namespace kelvo
