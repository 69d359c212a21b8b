// The subsystem folders of src/ form layers: a file may include only its own folder and the
// folders below it, the rules never include user-interface code, and app/ and cli/ stay apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first. xml is a leaf component that only exchange uses.
const std::map<std::string, int> kRank = {
    {"base", 0}, {"xml", 1}, {"store", 2}, {"reporting", 3}, {"people", 4},
    {"reports", 5}, {"exchange", 6}, {"backup", 7}, {"app", 9}, {"cli", 9},
};

struct Unit {
    std::string folder;  // "store", "people", …
    bool ui = false;     // in a ui/ or qt/ subfolder, or app/
    bool qt = false;     // in a qt/ subfolder (no widgets)
};

// "people/ui/x.hpp" -> {people, ui}; nullopt-like empty folder for includes outside src/.
Unit unitOf(const std::string& relative)
{
    Unit u;
    const auto slash = relative.find('/');
    if (slash == std::string::npos)
        return u;
    u.folder = relative.substr(0, slash);
    const std::string rest = relative.substr(slash + 1);
    u.ui = u.folder == "app" || rest.rfind("ui/", 0) == 0 || rest.rfind("qt/", 0) == 0;
    u.qt = rest.rfind("qt/", 0) == 0;
    return u;
}

// Why `from` may not include `to`; empty when it may.
std::string violation(const Unit& from, const Unit& to)
{
    if (!kRank.count(from.folder) || !kRank.count(to.folder))
        return {};
    // kelvo-cli writes PDF files through the reports' QPainter canvas (no widgets).
    if (from.folder == "cli" && to.folder == "reports" && to.qt)
        return {};
    if (to.ui && !from.ui)
        return "rules code includes user-interface code";
    if (from.folder == to.folder)
        return {};
    if ((from.folder == "app" && to.folder == "cli") || (from.folder == "cli" && to.folder == "app"))
        return "app and cli include each other";
    if (kRank.at(to.folder) > kRank.at(from.folder))
        return "includes a higher layer";
    return {};
}

} // namespace

TEST(Layering, RuleTable)
{
    struct Case { const char* from; const char* to; bool ok; };
    const Case cases[] = {
        {"store/a.cpp", "base/b.hpp", true},
        {"store/a.cpp", "reporting/b.hpp", false},
        {"people/a.cpp", "reporting/b.hpp", true},
        {"reporting/a.cpp", "people/b.hpp", false},
        {"people/ui/a.cpp", "reporting/ui/b.hpp", true},
        {"people/ui/a.cpp", "app/b.hpp", false},
        {"people/a.cpp", "people/ui/b.hpp", false},
        {"reports/qt/a.cpp", "reports/b.hpp", true},
        {"cli/a.cpp", "app/b.hpp", false},
        {"cli/a.cpp", "reports/qt/b.hpp", true},
        {"cli/a.cpp", "reports/ui/b.hpp", false},
        {"app/a.cpp", "backup/ui/b.hpp", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(violation(unitOf(c.from), unitOf(c.to)).empty(), c.ok) << c.from << " -> " << c.to;
}

TEST(Layering, SourceTreeIncludesPointDownOnly)
{
    const fs::path src = fs::path(KELVO_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> faults;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp"))
            continue;
        ++files;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        const Unit from = unitOf(rel);
        std::ifstream in(entry.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            const std::string why = violation(from, unitOf(m[1].str()));
            if (!why.empty())
                faults.push_back(rel + ":" + std::to_string(n) + ": " + m[1].str() + " (" + why + ")");
        }
    }
    EXPECT_GT(files, 50);
    std::string all;
    for (const auto& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}
