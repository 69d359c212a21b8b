#pragma once
// A sectioned key=value profile file with the semantics of the classic profile API:
// case-insensitive section and key lookup, an empty section name allowed, sections, keys,
// comments and order that this program does not know are kept as they were.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class CProfileFile {
public:
    // Parses profile text. UTF-8 is taken as it is; text that is not valid UTF-8 is read as
    // CP1252 (files written on the original platform). CR LF and LF line ends are accepted.
    void parse(std::string_view text);
    // The file's text, UTF-8 with CR LF line ends.
    std::string serialize() const;

    // false when the file is missing or cannot be read (the profile is then empty).
    bool loadFrom(const std::filesystem::path& path);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Like GetPrivateProfileInt: leading blanks, optional sign, the leading digits; the default
    // when the key is missing or holds no number.
    int getInt(std::string_view section, std::string_view key, int def) const;
    std::string getString(std::string_view section, std::string_view key, std::string_view def = {}) const;
    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, int value);
    void removeKey(std::string_view section, std::string_view key);

    bool empty() const { return lines_.empty(); }

private:
    // A line as it is written: a place in the parsed text, or (for a line set after parsing) one
    // of owned_. A key line also knows where its key and value lie in it. Every opening and every
    // save goes through here: parsing allocates nothing per line.
    struct Line {
        uint32_t at = 0, length = 0; // in source_, or at = the index in owned_
        uint32_t keyAt = 0, keyLength = 0; // keyLength 0: no key line
        uint32_t valueAt = 0, valueLength = 0;
        uint32_t keyTag = 0; // nameTag of the key: most lines are passed over on this
        int section = -1; // the header the line belongs to (an index of sections_), -1 before the first
        bool isHeader = false;
        bool owned = false;
    };
    std::string_view text(const Line& l) const
    {
        return l.owned ? std::string_view(owned_[l.at]) : std::string_view(source_).substr(l.at, l.length);
    }
    std::string_view key(const Line& l) const { return text(l).substr(l.keyAt, l.keyLength); }
    std::string_view value(const Line& l) const { return text(l).substr(l.valueAt, l.valueLength); }
    void setText(Line& l, std::string t);
    void setKeyValue(Line& l, std::string_view key, std::string_view value);
    struct Section {
        std::string name; // trimmed
        uint32_t tag = 0;
    };
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
    int findKey(std::string_view section, std::string_view key) const;
    // The line of the key (-1 if none) and, when there is none, the index after the last line
    // of the first section of that name (-1 if there is no such section): one pass for both.
    struct Place {
        int key = -1;
        int end = -1;
    };
    Place locate(std::string_view section, std::string_view key) const;
    std::string source_; // the text parsed
    std::vector<std::string> owned_;
    std::vector<Line> lines_;
    std::vector<Section> sections_; // every header, in file order
};

} // namespace kelvo
