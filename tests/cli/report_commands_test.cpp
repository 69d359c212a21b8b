// kelvo-cli report and card: the pages and items printed are those of the PDF written.
#include "cli/cli_runner.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using kelvo::test::CliRun;
using kelvo::test::CTempFolder;
using kelvo::test::runCli;
using kelvo::test::runCliOn;

namespace {

// "Key: value" of pdfinfo (poppler-utils, one of the project's packages).
std::string pdfInfo(const std::filesystem::path& pdf, const std::string& key)
{
    // The path is quoted for the shell and pdfinfo's stderr is discarded, so a missing or broken
    // PDF only shows up as an empty result.
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    // If the command cannot be started, an empty string is returned, which makes the comparisons
    // fail.
    if (!p)
        return {};
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    // Finds "Key:" anywhere in the output, skips the spaces after it, and returns the rest of that
    // line. If the key is not found, the result is an empty string.
    const size_t at = out.find(key + ":");
    if (at == std::string::npos)
        return {};
    size_t start = out.find_first_not_of(' ', at + key.size() + 1);
    return out.substr(start, out.find('\n', start) - start);
}

} // namespace

TEST(ReportCommands, PagesPrintedAreThePagesOfThePdf)
{
    CTempFolder dir;
    const std::string data = (dir.path() / "demo").string();
    // Demo data with a fixed seed and 300 persons, so each report's page count is the same on
    // every run and long enough to span several pages.
    ASSERT_EQ(runCli({"--today", "2026-12-12", "demo", data, "--persons", "300", "--seed", "5"}).status, 0);
    const struct {
        std::string kind, paper;
        int pageLength; // 11 or 12 inches at 300 dpi
    } cases[] = {{"5", "letter", 3300}, {"40", "letter", 3300}, {"70", "a4", 3600}, {"90", "a4", 3600}};
    for (const auto& c : cases) {
        const auto pdf = dir.path() / ("k" + c.kind + ".pdf");
        // Each report kind is printed on the given paper; the JSON must agree with the PDF that
        // pdfinfo reads.
        const CliRun r = runCliOn(data, "2026-12-12", {"report", c.kind, "--paper", c.paper, "--pdf", pdf.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto j = r.json();
        // The JSON page count is turned into text so that it can be compared with pdfinfo's
        // "Pages" value.
        EXPECT_EQ(std::to_string(j["pages"].get<int>()), pdfInfo(pdf, "Pages")) << c.kind;
        EXPECT_EQ(j["page_length"], c.pageLength) << c.kind;
        // The last item's page number must not exceed the page count.
        EXPECT_LE(j["items"].back()["page"].get<int>(), j["pages"].get<int>()) << c.kind;
        EXPECT_NE(pdfInfo(pdf, "Page size").find(c.paper == "a4" ? "A4" : "letter"), std::string::npos) << c.kind;
        EXPECT_EQ(pdfInfo(pdf, "Creator"), "Kelvo") << c.kind;
    }
    const auto group = dir.path() / "group.pdf";
    // Report 2 limited to group 2 carries the group in the PDF title.
    const CliRun g = runCliOn(data, "2026-12-12", {"report", "2", "--group", "2", "--pdf", group.string()});
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(pdfInfo(group, "Title"), "Kenttäpalvelusryhmien erittely - KPR #2");

    // The folder "none" does not exist, so the PDF cannot be written. The command returns 2 with a
    // message about the PDF file.
    const CliRun bad = runCliOn(data, "2026-12-12", {"report", "1", "--pdf", (dir.path() / "none" / "x.pdf").string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("PDF-tiedostoa"), std::string::npos) << bad.err;
}

// Without --paper the PDFs take the system's paper (libpaper: PAPERSIZE before /etc/papersize);
// --paper still decides.
TEST(ReportCommands, PaperIsTheSystemsUnlessGiven)
{
    CTempFolder dir;
    const std::string data = (dir.path() / "demo").string();
    ASSERT_EQ(runCli({"--today", "2026-12-12", "demo", data, "--persons", "40", "--seed", "5"}).status, 0);
    // PAPERSIZE is read and kept before the loop changes it, so it can be put back after the last
    // case.
    const char* kept = std::getenv("PAPERSIZE");
    const std::string keptValue = kept ? kept : "";
    const struct {
        const char* system;
        std::vector<std::string> args; // after the command's own
        const char* paper;             // pdfinfo's name of the page size
    } cases[] = {
        {"a4", {"report", "1"}, "A4"},
        {"letter", {"report", "1"}, "letter"},
        {"A4", {"card", "--totals"}, "A4"},
        {"letter", {"list", "no-report"}, "letter"},
        {"a5", {"report", "60"}, "A4"},      // any ISO paper prints on A4
        {"legal", {"report", "60"}, "letter"}, // a North American one on Letter
        {"a4", {"report", "1", "--paper", "letter"}, "letter"},
        {"letter", {"card", "--totals", "--paper", "a4"}, "A4"},
    };
    // Numbers the output files so that each case writes a PDF of its own.
    int n = 0;
    for (const auto& c : cases) {
        // The value is overwritten on each pass, so each case sees only its own system paper.
        setenv("PAPERSIZE", c.system, 1);
        const auto pdf = dir.path() / ("p" + std::to_string(++n) + ".pdf");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--pdf", pdf.string()});
        const CliRun r = runCliOn(data, "2026-12-12", args);
        ASSERT_EQ(r.status, 0) << r.err;
        // pdfinfo's page-size line is matched by substring, because it also contains the size in
        // points.
        EXPECT_NE(pdfInfo(pdf, "Page size").find(c.paper), std::string::npos)
            << "PAPERSIZE=" << c.system << " " << c.args[0] << ": " << pdfInfo(pdf, "Page size");
    }
    // Puts back the previous PAPERSIZE, or removes it if it was unset before.
    if (kept)
        setenv("PAPERSIZE", keptValue.c_str(), 1);
    else
        unsetenv("PAPERSIZE");
}
