// The texts a user reads are Finnish and spelt right: every literal of the strings files is
// searched for English words and misspellings that have slipped in before, and counts agree with
// their nouns.
#include "base/format.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace kelvo;

namespace {

struct CLiteral {
    std::string file;
    int line;
    std::string text;
};

// The string literals of src/*/*_strings.hpp and src/base/strings.hpp, comments left out.
std::vector<CLiteral> stringsFileLiterals()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files{fs::path(KELVO_SOURCE_DIR) / "src/base/strings.hpp"};
    for (const auto& dir : fs::directory_iterator(fs::path(KELVO_SOURCE_DIR) / "src"))
        if (dir.is_directory())
            for (const auto& f : fs::directory_iterator(dir.path()))
                if (f.path().filename().string().ends_with("_strings.hpp"))
                    files.push_back(f.path());
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::vector<CLiteral> out;
    for (const fs::path& p : files) {
        std::ifstream in(p);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            if (line.rfind("#include", 0) == 0)
                continue;
            // A comment after the code (or a whole comment line) is not shown to anyone.
            std::string code = line;
            bool inString = false;
            for (size_t i = 0; i + 1 < code.size(); ++i) {
                if (code[i] == '\\' && inString) {
                    ++i;
                } else if (code[i] == '"') {
                    inString = !inString;
                } else if (!inString && code[i] == '/' && code[i + 1] == '/') {
                    code.resize(i);
                    break;
                }
            }
            for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
                out.push_back({p.filename().string(), n, (*m)[1].str()});
        }
    }
    return out;
}

// A letter of a word: ASCII letters and digits, and every byte of a UTF-8 letter such as ä.
bool wordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_' || c == '\'';
}

bool hasWord(const std::string& text, const std::string& word)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !wordByte(text[at - 1])) && (at + word.size() == text.size() || !wordByte(text[at + word.size()])))
            return true;
    return false;
}

} // namespace

TEST(FinnishTexts, NoEnglishOrMisspeltWordInTheStringsFiles)
{
    // Whole words (case as written) that a Finnish secretary must never meet, and misspellings
    // that were once in the texts.
    const std::vector<std::string> words = {
        "the", "The", "of", "to", "and", "Send", "Mail", "failed", "Unable", "load", "support", "DLL",
        "invalid", "Privileges", "service", "Export", "Import", "Late", "Report", "Pub",
        "Records", "bytes", "unrestore", "Clear", "Fields", "Use", "Close", "Button", "Couldn't", "memory",
        "duplicate", "Telephone", "available", "Check", "AM", "PM", "AP",
        "Kastamatttomat", "kenttäpalvelusrymäluettelosta", "joke", "Valise", "KOKUSTEN", "Kokusten",
        "Keräily", "Rux", "Poistaa", "Sivuuttaa", "Sp.Pios", "data",
    };
    // Spellings that must not appear anywhere in a text, even inside a word.
    const std::vector<std::string> parts = {"XML tiedosto", "CSV tiedosto", "ttt", "  %1?", "raportti(t)",
                                            "tuntematonta julistajia", "tunnistamattomat julistajia",
                                            "Korkearesoluution", "KPR-valvojasta", "palveluvuosi"};
    std::vector<std::string> faults;
    const auto literals = stringsFileLiterals();
    ASSERT_GT(literals.size(), 500u) << "the strings files were not found under " << KELVO_SOURCE_DIR;
    for (const std::string& w : words)
        for (const CLiteral& l : literals)
            if (hasWord(l.text, w))
                faults.push_back(l.file + ":" + std::to_string(l.line) + " \"" + l.text + "\" has " + w);
    for (const std::string& p : parts)
        for (const CLiteral& l : literals)
            if (l.text.find(p) != std::string::npos)
                faults.push_back(l.file + ":" + std::to_string(l.line) + " \"" + l.text + "\" has " + p);
    std::ostringstream all;
    for (const std::string& f : faults)
        all << f << "\n";
    EXPECT_TRUE(faults.empty()) << all.str();
}

TEST(FinnishTexts, ACountAgreesWithItsNoun)
{
    const struct {
        long long n;
        const char* text;
    } cases[] = {{0, "0 tuntematonta julistajaa"}, {1, "1 tuntematon julistaja"}, {2, "2 tuntematonta julistajaa"},
                 {11, "11 tuntematonta julistajaa"}, {21, "21 tuntematonta julistajaa"}};
    for (const auto& c : cases)
        EXPECT_EQ(countText(c.n, "tuntematon julistaja", "tuntematonta julistajaa"), c.text);
}
