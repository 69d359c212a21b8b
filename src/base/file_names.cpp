/*
 * Builds a file name from a title in one pass that maps refused and control characters and merges
 * blanks, then trims both ends and cuts to 200 bytes.
 */
#include "base/file_names.hpp"

namespace kelvo {

std::string fileNameFromTitle(std::string_view title)
{
    constexpr size_t kMaxBytes = 200;
    std::string out;
    for (const char ch : title) {
        const auto b = static_cast<unsigned char>(ch);
        char c = ch;
        switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': c = '-'; break;
        default:
            if (b < 0x20 || b == 0x7F)
                c = ' ';
            break;
        }
        // A blank is dropped at the start or after another blank, so "a\t\tb" becomes "a b".
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    auto trimEnd = [&] {
        while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
            out.pop_back();
    };
    trimEnd();
    size_t lead = 0;
    while (lead < out.size() && (out[lead] == ' ' || out[lead] == '.'))
        ++lead;
    out.erase(0, lead);
    if (out.size() > kMaxBytes) {
        size_t cut = kMaxBytes;
        // Backs off while out[cut] is a UTF-8 continuation byte (10xxxxxx): if byte 199 starts "ä"
        // and byte 200 continues it, cut becomes 199 and the whole "ä" goes.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
        // The cut may leave a blank or dot at the end.
        trimEnd();
    }
    return out.empty() ? std::string("Kelvo") : out;
}

} // namespace kelvo
