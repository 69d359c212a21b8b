// kelvo-cli: report KIND — a report laid out once for a PDF page at 300 x 300 dpi (the no-printer
// resolution) with the real fonts, printed as its display list; --pdf writes that same display
// list as the PDF, so the pages printed are the PDF's.
#include "cli/commands.hpp"
#include "cli/system_paper.hpp"

#include "reports/qt/report_printing.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_fonts.hpp"
#include "reports/report_kinds.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <optional>

namespace kelvo::cli {

namespace {

// Parsed report options. The paper default is taken from systemPaper() when the object is made at
// registration; labels and forms stay raw text until runReport turns them into record indexes.
struct CReportOptions {
    int kind = 0;
    std::optional<int> group;
    std::string paper = systemPaper(); // --paper overrides
    std::string pdf;
    std::string labels;       // "all" or ids
    int firstLabel = 1;       // 1-20
    std::string forms;        // ids
};

// "ID,ID,..." to record indexes; false (with the reason) on an unknown id or a bad number, which
// sets `malformed` (a usage error).
bool idsToIndexes(const CKelvoDoc& doc, const std::string& text, std::vector<int>& out, std::string& error,
                  bool& malformed)
{
    malformed = false;
    size_t start = 0;
    // Each comma-separated part is parsed in turn. The loop runs while start is at most the size,
    // so an empty text or a trailing comma yields an empty part, which is malformed. Example
    // "3,17": "3" ends at the comma, start becomes 2, "17" ends at size 4, start becomes 5 and the
    // loop stops.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, comma - start);
        int id = 0;
        size_t used = 0;
        try {
            id = std::stoi(part, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi must consume the whole part, so "12x" (2 of 3 characters used) fails, as does any
        // value outside 1-65535, which cannot be a 16-bit id.
        if (used == 0 || used != part.size() || id < 1 || id > 65535) {
            error = "not an id: \"" + part + "\"";
            malformed = true;
            return false;
        }
        const int index = doc.indexOfId(static_cast<uint16_t>(id));
        // indexOfId gives 0 when no record has the id. That is a data error rather than a usage
        // error, and indexes appended before it stay in out.
        if (index == 0) {
            error = "no person has id " + part;
            return false;
        }
        out.push_back(index);
        start = comma + 1;
    }
    return true;
}

// Errors that are not usage errors: the message goes to stderr with the program prefix, and the
// exit status is 2.
int fail(CCommandContext& ctx, const std::string& what)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    return 2;
}

int runReport(CCommandContext& ctx, const CReportOptions& o)
{
    const CReportKind* kind = findReportKind(o.kind);
    if (!kind)
        return usageError(ctx, "unknown report kind " + std::to_string(o.kind) + " (see README: report kinds)");
    CViewState view;
    view.kind = o.kind;
    view.mode = 2;
    // Only kinds marked needsGroup check --group against the data set's group count; other kinds
    // take whatever --group held, or 0.
    if (kind->needsGroup) {
        if (!o.group)
            return usageError(ctx, "report kind " + std::to_string(o.kind) + " needs --group N");
        const int groups = ctx.doc.groups().count();
        if (*o.group < 1 || *o.group > groups)
            return usageError(ctx, "--group wants a group number 1-" + std::to_string(groups) + ", not " +
                                  std::to_string(*o.group));
    }
    view.group = o.group.value_or(0);
    std::string error;
    bool malformed = false;
    if (o.labels == "all")
        view.labelAll = true;
    else if (!o.labels.empty() && !idsToIndexes(ctx.doc, o.labels, view.labelRecords, error, malformed))
        return malformed ? usageError(ctx, "--labels: " + error) : fail(ctx, "--labels: " + error);
    // --first-label is 1-based on the command line (CLI11 limits it to 1-20) and 0-based in the
    // view.
    view.labelFirst = o.firstLabel - 1;
    if (!o.forms.empty() && !idsToIndexes(ctx.doc, o.forms, view.formRecords, error, malformed))
        return malformed ? usageError(ctx, "--forms: " + error) : fail(ctx, "--forms: " + error);
    // Any paper other than "a4" lays out as Letter.
    view.setPaperA4(o.paper == "a4");
    constexpr int kDpi = 300;
    view.printerDpiX = kDpi;
    view.printerDpiY = kDpi;

    CReportFontSettings fonts;
    fonts.load(ctx.doc.profile(), ctx.doc.settings().language, true);

    const CLaidOutReport report = layoutReportForPdf(ctx.doc, view, fonts.fonts());

    Json out;
    out["kind"] = o.kind;
    out["title"] = kind->title;
    out["pages"] = report.pages;
    out["page_length"] = report.list->pageLength();
    out["dpi"] = Json::array({kDpi, kDpi});
    // A failed PDF write returns before printJson, so no JSON appears on that path.
    if (!o.pdf.empty()) {
        if (writeLaidOutPdf(o.pdf, report, view.a4, documentTitle(view), error) != OutputResult::Done)
            return fail(ctx, error);
        out["pdf"] = o.pdf;
    }
    Json items = Json::array();
    for (const CDrawnItem& it : report.list->items())
        items.push_back(drawnItemJson(it));
    out["items"] = std::move(items);
    printJson(ctx.out, out);
    return 0;
}

} // namespace

void registerReportCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto o = std::make_shared<CReportOptions>();
    auto* report = app.add_subcommand("report", "Lay out report KIND once for a PDF page at 300 x 300 dpi (real fonts) and print its display list and pages; --pdf writes that layout");
    report->add_option("KIND", o->kind, "Report kind number (1, 110, 2, 3, 4, ...)")->required();
    report->add_option("--group", o->group, "Group number for the group reports");
    report->add_option("--paper", o->paper, "Paper: letter (11 in page band) or a4 (12 in); default the system's (PAPERSIZE, /etc/papersize)")
        ->check(CLI::IsMember({"letter", "a4"}));
    report->add_option("--pdf", o->pdf, "Also write the report as a PDF file");
    report->add_option("--labels", o->labels, "Record-card labels (kind 30): all, or ids ID,ID,...");
    report->add_option("--first-label", o->firstLabel, "Position of the first label on the sheet (1-20)")
        ->check(CLI::Range(1, 20));
    report->add_option("--forms", o->forms, "Emergency forms of these persons (kind 96): ID,ID,...");
    // The callback holds the shared options, so the parsed values outlive this function.
    out.push_back({report, [o](CCommandContext& ctx) { return runReport(ctx, *o); }});
}

} // namespace kelvo::cli
