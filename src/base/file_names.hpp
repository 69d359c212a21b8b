#pragma once
// File names the program proposes from the titles of what it prints or saves.
#include <string>
#include <string_view>

namespace kelvo {

// A UTF-8 title made a safe file name (without extension) on this and other systems a file may
// be copied to: "/", "\" and the characters Windows and FAT memory sticks refuse (: * ? " < > |)
// become "-", control characters blanks; runs of blanks are one, and blanks and dots go from
// both ends. At most 200 bytes (never in the middle of a character); "Kelvo" when nothing is left.
std::string fileNameFromTitle(std::string_view title);

} // namespace kelvo
