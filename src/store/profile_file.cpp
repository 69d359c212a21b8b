#include "store/profile_file.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"

#include <algorithm>
#include <cstdint>

namespace kelvo {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks, tabs and the other ASCII white space around a text (a stray CR included).
std::string trimmed(std::string_view s) { return trim(s); }

// Line breaks inside a value would split the line on the next reading.
std::string oneLine(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return trimmed(out);
}

bool isBlankText(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    });
}

} // namespace

// ASCII letters and the Finnish letters Ä, Å and Ö (U+00C4, U+00C5, U+00D6, UTF-8 C3 84,
// C3 85, C3 96) are folded to their small forms; every other byte stays as it is.
std::string CProfileFile::fold(std::string_view s)
{
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<uint8_t>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto n = static_cast<uint8_t>(out[i + 1]);
            if (n == 0x84 || n == 0x85 || n == 0x96)
                out[i + 1] = static_cast<char>(n + 0x20);
            ++i;
        }
    }
    return out;
}

namespace {

// fold(raw) == folded, without building the folded copy: lookups run for every key of every
// save, over every line.
bool equalsFolded(std::string_view folded, std::string_view raw)
{
    if (folded.size() != raw.size())
        return false;
    for (size_t i = 0; i < raw.size(); ++i) {
        auto c = static_cast<uint8_t>(raw[i]);
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<uint8_t>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < raw.size()) {
            auto n = static_cast<uint8_t>(raw[i + 1]);
            if (n == 0x84 || n == 0x85 || n == 0x96)
                n = static_cast<uint8_t>(n + 0x20);
            if (static_cast<uint8_t>(folded[i]) != c || static_cast<uint8_t>(folded[i + 1]) != n)
                return false;
            ++i;
            continue;
        }
        if (static_cast<uint8_t>(folded[i]) != c)
            return false;
    }
    return true;
}

} // namespace

void CProfileFile::parse(std::string_view text)
{
    lines_.clear();
    // Every leading byte-order mark: a second one kept as text would be read as the mark (and
    // dropped) the next time.
    while (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    std::string converted;
    if (!isValidUtf8(text)) {
        converted = cp1252ToUtf8(text);
        text = converted;
    }

    std::string sectionFold;
    bool inSection = false;
    size_t pos = 0;
    lines_.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        const size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        pos = next;

        Line line;
        line.text = std::string(raw);
        size_t first = 0;
        while (first < raw.size() && isBlank(raw[first]))
            ++first;
        const std::string_view body = raw.substr(first);

        if (!body.empty() && body.front() == '[') {
            // A header: the name runs to the first ']' (to the line end when there is none).
            const size_t close = body.find(']');
            const std::string_view name =
                body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            sectionFold = fold(trimmed(name));
            inSection = true;
            line.isHeader = true;
        } else if (!body.empty() && body.front() != ';') {
            const size_t eq = body.find('=');
            if (eq != std::string_view::npos) {
                std::string key = trimmed(body.substr(0, eq));
                if (!key.empty()) {
                    line.keyFold = fold(key);
                    line.key = std::move(key);
                    line.value = trimmed(body.substr(eq + 1));
                }
            }
        }
        line.sectionFold = sectionFold;
        line.noSection = !inSection;
        lines_.push_back(std::move(line));
    }
}

std::string CProfileFile::serialize() const
{
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += "\r\n";
    }
    return out;
}

bool CProfileFile::loadFrom(const std::filesystem::path& path)
{
    lines_.clear();
    const auto r = readFile(path);
    if (!r)
        return false;
    parse(std::string_view(reinterpret_cast<const char*>(r->data.data()), r->data.size()));
    return true;
}

int CProfileFile::findKey(std::string_view section, std::string_view key) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (!l.noSection && !l.isHeader && !l.key.empty() && equalsFolded(l.keyFold, key)
            && equalsFolded(l.sectionFold, section))
            return static_cast<int>(i);
    }
    return -1;
}

int CProfileFile::sectionEnd(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& h = lines_[i];
        if (!h.isHeader || !equalsFolded(h.sectionFold, section))
            continue;
        // After the last line of the section that is not blank, so the blank line that
        // separates it from the next section stays a separator.
        size_t last = i;
        for (size_t j = i + 1; j < lines_.size() && !lines_[j].isHeader; ++j)
            if (!isBlankText(lines_[j].text))
                last = j;
        return static_cast<int>(last + 1);
    }
    return -1;
}

std::optional<std::string> CProfileFile::value(std::string_view section, std::string_view key) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return std::nullopt;
    return lines_[static_cast<size_t>(i)].value;
}

int CProfileFile::getInt(std::string_view section, std::string_view key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    const std::string& s = *v;
    size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return def;
    // 32-bit arithmetic that wraps like the platform's unsigned result, without overflow.
    uint32_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        n = n * 10u + static_cast<uint32_t>(s[i] - '0');
    if (negative)
        n = 0u - n;
    return static_cast<int>(n);
}

std::string CProfileFile::getString(std::string_view section, std::string_view key, std::string_view def) const
{
    const auto v = value(section, key);
    return v ? *v : std::string(def);
}

void CProfileFile::setString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string v = oneLine(value);
    const int i = findKey(section, key);
    if (i >= 0) {
        Line& l = lines_[static_cast<size_t>(i)];
        if (l.value == v)
            return; // the line stays as it was written, spacing and all
        l.value = v;
        l.text = l.key + "=" + v;
        return;
    }

    Line line;
    line.sectionFold = fold(section);
    line.key = trimmed(key);
    line.keyFold = fold(line.key);
    line.value = v;
    line.text = line.key + "=" + v;

    int at = sectionEnd(section);
    if (at < 0) {
        if (!lines_.empty() && !isBlankText(lines_.back().text)) {
            Line blank;
            blank.sectionFold = lines_.back().sectionFold;
            blank.noSection = lines_.back().noSection;
            lines_.push_back(std::move(blank));
        }
        Line header;
        header.sectionFold = line.sectionFold;
        header.isHeader = true;
        header.text = "[" + std::string(section) + "]";
        lines_.push_back(std::move(header));
        at = static_cast<int>(lines_.size());
    }
    lines_.insert(lines_.begin() + at, std::move(line));
}

void CProfileFile::setInt(std::string_view section, std::string_view key, int value)
{
    setString(section, key, std::to_string(value));
}

void CProfileFile::removeKey(std::string_view section, std::string_view key)
{
    const int i = findKey(section, key);
    if (i >= 0)
        lines_.erase(lines_.begin() + i);
}

} // namespace kelvo
