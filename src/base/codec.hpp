#pragma once
// The one CP1252 <-> UTF-8 codec. Record texts live in memory as CP1252 bytes; every text
// that leaves the rules for display or export, and every text typed by the user, passes here.
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// Every byte maps to a code point (the five bytes CP1252 leaves undefined map to U+0081,
// U+008D, U+008F, U+0090, U+009D), so decoding then encoding gives the same bytes back.
std::string cp1252ToUtf8(std::string_view cp1252);

struct CEncodeResult {
    bool ok = true;
    std::string text;        // the CP1252 bytes (complete only when ok)
    std::string badChar;     // UTF-8 of the first character CP1252 cannot hold, or of invalid input
};

CEncodeResult utf8ToCp1252(std::string_view utf8);

// True when the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The code point of one CP1252 byte.
char32_t cp1252CodePoint(uint8_t byte);

// A CP1252 text from outside (an imported file) without the control characters a typed text may
// not hold: a line break or tab between words becomes one blank, at either end it goes; every
// other control character (and DEL) is dropped.
std::string withoutControlChars(std::string_view cp1252);

} // namespace kelvo
