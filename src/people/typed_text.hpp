#pragma once
// Text typed by the user (UTF-8) on its way into a CP1252 record field: checked whole, never cut.
#include <string>
#include <string_view>

namespace kelvo {

struct CFieldCheck {
    bool ok = true;
    std::string cp1252;  // the text to store (when ok)
    std::string message; // why it was refused (UTF-8)
};

// Refuses text that is not UTF-8, holds a control character or a character CP1252 cannot hold,
// or is longer than maxChars characters; label names the field in the message.
CFieldCheck checkTypedText(std::string_view utf8, int maxChars, std::string_view label);

// Characters (code points) of a UTF-8 text; an invalid byte counts as one.
size_t utf8Length(std::string_view utf8);
// The first n characters of a UTF-8 text (never splits a character).
std::string utf8Prefix(std::string_view utf8, size_t n);

// The person's contact texts, as the publisher editor and the circuit overseer dialog show them.
enum class CContactText { FirstName, LastName, Address, Phone, Mobile, Work, Email };
std::string contactTextLabel(CContactText t);

// Record texts (CP1252) for display.
std::string toUtf8(std::string_view cp1252);
// A UTF-8 text that is known to be storable (it came from a record or passed checkTypedText).
std::string toCp1252(std::string_view utf8);

// printf-style formatting of the string table's few printf patterns.
std::string printfText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

} // namespace kelvo
