#include "store/profile_file.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"

#include <algorithm>
#include <cstdint>

namespace kelvo {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Line breaks inside a value would split the line on the next reading.
std::string oneLine(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return trim(out);
}

// oneLine(s) != s, without building it.
bool needsOneLine(std::string_view s)
{
    return trimView(s).size() != s.size() || s.find_first_of("\r\n") != std::string_view::npos;
}

bool isBlankText(std::string_view s) { return trimView(s).empty(); }

} // namespace

namespace {

// ASCII letters and the Finnish letters Ä, Å and Ö (U+00C4, U+00C5, U+00D6, UTF-8 C3 84,
// C3 85, C3 96) compare equal to their small forms; every other byte only to itself.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
        if (x == 0xC3 && y == 0xC3 && i + 1 < a.size()) {
            auto small = [](uint8_t n) { return n == 0x84 || n == 0x85 || n == 0x96 ? static_cast<uint8_t>(n + 0x20) : n; };
            if (small(static_cast<uint8_t>(a[i + 1])) != small(static_cast<uint8_t>(b[i + 1])))
                return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z')
            x = static_cast<uint8_t>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<uint8_t>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A cheap summary of a name (its length, first and last byte) that names equalsIgnoringCase
// takes for equal share. Lookups pass over almost every other line on it.
uint32_t nameTag(std::string_view s)
{
    if (s.empty())
        return 1;
    auto lower = [](uint8_t x) { return x >= 'A' && x <= 'Z' ? static_cast<uint8_t>(x - 'A' + 'a') : x; };
    auto last = static_cast<uint8_t>(s.back());
    if (s.size() >= 2 && static_cast<uint8_t>(s[s.size() - 2]) == 0xC3 && (last == 0x84 || last == 0x85 || last == 0x96))
        last = static_cast<uint8_t>(last + 0x20);
    else
        last = lower(last);
    return static_cast<uint32_t>(s.size()) << 16 | static_cast<uint32_t>(lower(static_cast<uint8_t>(s.front()))) << 8 | last;
}

} // namespace

void CProfileFile::setText(Line& l, std::string t)
{
    // A line set before keeps its slot: changing a value again and again does not pile up texts.
    if (!l.owned) {
        l.owned = true;
        l.at = static_cast<uint32_t>(owned_.size());
        owned_.emplace_back();
    }
    owned_[l.at] = std::move(t);
    l.length = static_cast<uint32_t>(owned_[l.at].size());
}

void CProfileFile::setKeyValue(Line& l, std::string_view k, std::string_view v)
{
    std::string t;
    t.reserve(k.size() + 1 + v.size());
    t.append(k).append("=").append(v);
    l.keyAt = 0;
    l.keyLength = static_cast<uint32_t>(k.size());
    l.valueAt = l.keyLength + 1;
    l.valueLength = static_cast<uint32_t>(v.size());
    l.keyTag = nameTag(k);
    setText(l, std::move(t));
}

void CProfileFile::parse(std::string_view input)
{
    lines_.clear();
    owned_.clear();
    // Every leading byte-order mark: a second one kept as text would be read as the mark (and
    // dropped) the next time.
    while (input.substr(0, kBom.size()) == kBom)
        input.remove_prefix(kBom.size());
    source_ = isValidUtf8(input) ? std::string(input) : cp1252ToUtf8(input);
    const std::string_view text = source_;

    sections_.clear();
    int section = -1;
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
        line.at = static_cast<uint32_t>(raw.data() - text.data());
        line.length = static_cast<uint32_t>(raw.size());
        size_t first = 0;
        while (first < raw.size() && isBlank(raw[first]))
            ++first;
        const std::string_view body = raw.substr(first);

        if (!body.empty() && body.front() == '[') {
            // A header: the name runs to the first ']' (to the line end when there is none).
            const size_t close = body.find(']');
            const std::string_view name =
                body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            const std::string_view trimmedName = trimView(name);
            sections_.push_back({std::string(trimmedName), nameTag(trimmedName)});
            section = static_cast<int>(sections_.size()) - 1;
            line.isHeader = true;
        } else if (!body.empty() && body.front() != ';') {
            const size_t eq = body.find('=');
            if (eq != std::string_view::npos) {
                const std::string_view key = trimView(body.substr(0, eq));
                if (!key.empty()) {
                    const std::string_view value = trimView(body.substr(eq + 1));
                    line.keyAt = static_cast<uint32_t>(key.data() - raw.data());
                    line.keyLength = static_cast<uint32_t>(key.size());
                    line.valueAt = static_cast<uint32_t>(value.data() - raw.data());
                    line.valueLength = static_cast<uint32_t>(value.size());
                    line.keyTag = nameTag(key);
                }
            }
        }
        line.section = section;
        lines_.push_back(std::move(line));
    }
}

std::string CProfileFile::serialize() const
{
    size_t size = 0;
    for (const Line& l : lines_)
        size += l.length + 2;
    std::string out;
    out.reserve(size);
    for (const Line& l : lines_) {
        out += text(l);
        out += "\r\n";
    }
    return out;
}

bool CProfileFile::loadFrom(const std::filesystem::path& path)
{
    lines_.clear();
    owned_.clear();
    source_.clear();
    sections_.clear();
    const auto r = readFile(path);
    if (!r)
        return false;
    parse(std::string_view(reinterpret_cast<const char*>(r->data.data()), r->data.size()));
    return true;
}

int CProfileFile::findKey(std::string_view section, std::string_view key) const
{
    return locate(section, key).key;
}

CProfileFile::Place CProfileFile::locate(std::string_view section, std::string_view key) const
{
    // Every setting of every save passes through here. The lines of a section follow its header,
    // so whether they belong to the section asked for is settled once, at the header.
    Place place;
    const uint32_t keyTag = nameTag(key), sectionTag = nameTag(section);
    bool inSection = false; // a section of the name asked for
    bool inFirst = false;   // the first of them, whose end a new key goes to
    bool firstSeen = false;
    size_t last = 0;        // its last line that is not blank
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.isHeader) {
            if (inFirst)
                place.end = static_cast<int>(last + 1);
            const Section& s = sections_[static_cast<size_t>(l.section)];
            inSection = s.tag == sectionTag && equalsIgnoringCase(s.name, section);
            inFirst = inSection && !firstSeen;
            if (inFirst) {
                firstSeen = true;
                last = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        // A line with no key is no key line, not even for an empty key.
        if (!key.empty() && l.keyTag == keyTag && l.keyLength == key.size() && equalsIgnoringCase(this->key(l), key)) {
            place.key = static_cast<int>(i);
            return place;
        }
        if (inFirst && !isBlankText(text(l)))
            last = i;
    }
    if (inFirst)
        place.end = static_cast<int>(last + 1);
    return place;
}

std::optional<std::string_view> CProfileFile::find(std::string_view section, std::string_view key) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return std::nullopt;
    return value(lines_[static_cast<size_t>(i)]);
}

std::optional<std::string> CProfileFile::value(std::string_view section, std::string_view key) const
{
    if (const auto v = find(section, key))
        return std::string(*v);
    return std::nullopt;
}

int CProfileFile::getInt(std::string_view section, std::string_view key, int def) const
{
    const auto v = find(section, key);
    if (!v)
        return def;
    const std::string_view s = *v;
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
    const auto v = find(section, key);
    return std::string(v ? *v : def);
}

void CProfileFile::setString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string cleaned;
    std::string_view v = value;
    if (needsOneLine(value)) {
        cleaned = oneLine(value);
        v = cleaned;
    }
    const Place place = locate(section, key);
    if (place.key >= 0) {
        Line& l = lines_[static_cast<size_t>(place.key)];
        if (this->value(l) == v)
            return; // the line stays as it was written, spacing and all
        setKeyValue(l, this->key(l), v); // the new text is built before the old one goes
        return;
    }

    Line line;
    setKeyValue(line, trimView(key), v);
    // After the last line of the section that is not blank, so the blank line that separates it
    // from the next section stays a separator.
    int at = place.end;
    if (at < 0) {
        if (!lines_.empty() && !isBlankText(text(lines_.back()))) {
            Line blank;
            blank.section = lines_.back().section;
            lines_.push_back(std::move(blank));
        }
        sections_.push_back({std::string(section), nameTag(section)});
        Line header;
        header.section = static_cast<int>(sections_.size()) - 1;
        header.isHeader = true;
        std::string headerText;
        headerText.reserve(section.size() + 2);
        headerText.append("[").append(section).append("]");
        setText(header, std::move(headerText));
        lines_.push_back(std::move(header));
        at = static_cast<int>(lines_.size());
    }
    line.section = lines_[static_cast<size_t>(at) - 1].section;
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
