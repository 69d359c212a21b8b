/*
 * Converts between CP1252 bytes and UTF-8 through one table for the bytes 0x80–0x9F; every other
 * byte is its own code point. decodeOne() is the strict UTF-8 reader that both isValidUtf8() and
 * utf8ToCp1252() use, so the two agree on what is malformed. withoutControlChars() works on CP1252
 * bytes before any conversion.
 */
#include "base/codec.hpp"
#include "base/utf8.hpp"

namespace kelvo {

namespace {

// 0x80-0x9F of CP1252; the undefined five keep their C1 code point.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};


// Decodes one UTF-8 sequence at pos; returns its length, 0 when malformed.
size_t decodeOne(std::string_view s, size_t pos, char32_t& cp)
{
    // pos must be inside s. The lead byte picks the length, its payload bits start cp, and min is
    // the smallest code point that length may carry. For example, C3 A4 gives 0x03<<6 | 0x24 =
    // 0xE4.
    const auto b0 = static_cast<uint8_t>(s[pos]);
    size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2; cp = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3; cp = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4; cp = b0 & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > s.size())
        return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<uint8_t>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values past U+10FFFF and UTF-16
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

char32_t cp1252CodePoint(uint8_t byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

std::string cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    // Bytes of 0x80 and up take two or three UTF-8 bytes each, so room for a quarter more is an
    // estimate that spares most regrowth.
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (char c : cp1252)
        appendUtf8(out, cp1252CodePoint(static_cast<uint8_t>(c)));
    return out;
}

bool isValidUtf8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos; // ASCII, most of every text
            continue;
        }
        char32_t cp;
        const size_t len = decodeOne(text, pos, cp);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

CEncodeResult utf8ToCp1252(std::string_view utf8)
{
    CEncodeResult r;
    r.text.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp;
        const size_t len = decodeOne(utf8, pos, cp);
        if (len == 0) {
            r.ok = false;
            r.badChar = "\xEF\xBF\xBD"; // U+FFFD stands for the malformed bytes
            return r;
        }
        int byte = -1;
        // 0x00–0x7F and 0xA0–0xFF have the same value in both encodings. Everything else, C1 code
        // points included, encodes only if the table holds it.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = static_cast<int>(cp);
        } else {
            // A linear search of 32 entries; the first match gives 0x80 plus its index.
            for (int i = 0; i < 32; ++i)
                if (kHigh[i] == cp) {
                    byte = 0x80 + i;
                    break;
                }
        }
        if (byte < 0) {
            r.ok = false;
            // Stops at the first character that has no byte, so text holds only what came before
            // it.
            r.badChar = std::string(utf8.substr(pos, len));
            return r;
        }
        r.text += static_cast<char>(byte);
        pos += len;
    }
    return r;
}

std::string withoutControlChars(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    bool gap = false; // a line break or tab since the last character kept
    for (const char ch : cp1252) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\r' || b == '\n' || b == '\t') {
            gap = true;
            continue;
        }
        if (b < 0x20 || b == 0x7F)
            continue;
        // Blanks right after a break are dropped, and a single blank stands for the whole gap. It
        // is added only between kept characters, and not after a blank already kept: "a\r\n  b"
        // gives "a b", and "\tx\n" gives "x".
        if (gap && b == ' ')
            continue;
        if (gap && !out.empty() && out.back() != ' ')
            out += ' ';
        gap = false;
        out += ch;
    }
    return out;
}

} // namespace kelvo
