#pragma once
// Name collation: Finnish order, case-insensitive, as the sort of the person list needs it.
#include <memory>
#include <string>
#include <string_view>

namespace kelvo {

class CNameCollator {
public:
    // locale: an ICU locale name ("fi" for the Finnish build).
    explicit CNameCollator(const char* locale = "fi");
    ~CNameCollator();
    CNameCollator(const CNameCollator&) = delete;
    CNameCollator& operator=(const CNameCollator&) = delete;

    // Compares two CP1252 texts, surrounding blanks ignored: negative, 0 or positive.
    int compare(std::string_view a, std::string_view b) const;
    // A byte key whose plain byte order equals compare()'s order.
    std::string sortKey(std::string_view cp1252) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kelvo
