/*
 * Moves text between the UTF-8 of the interface and the CP1252 of record fields. checkTypedText
 * runs its checks in a fixed order and stops at the first failure with a formatted message: valid
 * UTF-8, encodable in CP1252, no control bytes, then length. Only a passing result carries the
 * CP1252 text. The length helpers count code points by skipping UTF-8 continuation bytes.
 * printfText formats the string table's printf patterns into a std::string.
 */
#include "people/typed_text.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "people/people_strings.hpp"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace kelvo {

namespace {

// Continuation bytes have the bit pattern 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

size_t utf8Length(std::string_view utf8)
{
    size_t n = 0;
    // "Äa" is three bytes (Ä is C3 84) and counts as 2.
    for (size_t i = 0; i < utf8.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(utf8[i])))
            ++n;
    return n;
}

std::string utf8Prefix(std::string_view utf8, size_t n)
{
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(utf8[i]))) {
            // The cut falls just before the (n+1)th lead byte: "Äbc" with n = 1 gives the two
            // bytes of "Ä". A text shorter than n characters is returned whole.
            if (count == n)
                return std::string(utf8.substr(0, i));
            ++count;
        }
    }
    return std::string(utf8);
}

CFieldCheck checkTypedText(std::string_view utf8, int maxChars, std::string_view label)
{
    CFieldCheck r;
    if (!isValidUtf8(utf8)) {
        r.ok = false;
        r.message = formatText(txt::kNotText, {label});
        return r;
    }
    const CEncodeResult enc = utf8ToCp1252(utf8);
    if (!enc.ok) {
        r.ok = false;
        r.message = formatText(txt::kCharNotStorable, {enc.badChar, label});
        return r;
    }
    for (char c : enc.text) {
        const auto b = static_cast<unsigned char>(c);
        // A tab or line break would split the lines of lists and exports; a zero byte would
        // end the field early.
        if (b < 0x20 || b == 0x7F) {
            r.ok = false;
            r.message = formatText(txt::kControlChar, {label});
            return r;
        }
    }
    // CP1252 holds one byte per character, so the encoded size is the character count.
    if (enc.text.size() > static_cast<size_t>(maxChars)) {
        r.ok = false;
        r.message = formatText(txt::kFieldTooLong,
                               {label, std::to_string(maxChars), std::to_string(enc.text.size())});
        return r;
    }
    r.cp1252 = enc.text;
    return r;
}

std::string printfText(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list again;
    // The first vsnprintf call only measures and consumes args, so the second call needs its own
    // copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out;
    // An empty result or a formatting error (n <= 0) yields an empty string.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), pattern, again);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string toUtf8(std::string_view cp1252) { return cp1252ToUtf8(cp1252); }

std::string toCp1252(std::string_view utf8)
{
    CEncodeResult r = utf8ToCp1252(utf8);
    // A text that cannot be encoded becomes empty, not cut.
    return r.ok ? r.text : std::string();
}

std::string contactTextLabel(CContactText t)
{
    switch (t) {
    case CContactText::FirstName: return std::string(txt::kFirstName);
    case CContactText::LastName: return std::string(txt::kLastName);
    case CContactText::Address: return std::string(txt::kAddress);
    case CContactText::Phone: return std::string(txt::kHomePhone);
    case CContactText::Mobile: return std::string(txt::kMobilePhone);
    case CContactText::Work: return std::string(txt::kWorkPhone);
    case CContactText::Email: return std::string(txt::kEmail);
    }
    return {};
}

} // namespace kelvo
