// kelvo-cli: report KIND — a report laid out for the printer at 300 x 300 dpi (the no-printer
// resolution) on the recording canvas, printed as its display list; --pdf also writes the PDF
// through the QPainter canvas.
#include "cli/commands.hpp"

#include "reports/qt/report_printing.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_fonts.hpp"
#include "reports/report_kinds.hpp"

#include <memory>
#include <optional>

namespace kelvo::cli {

namespace {

struct CReportOptions {
    int kind = 0;
    std::optional<int> group;
    std::string paper = "letter";
    std::string pdf;
};

Json itemJson(const CDrawnItem& it)
{
    Json j;
    j["page"] = it.page + 1;
    j["type"] = itemTypeName(it.type);
    j["x"] = it.x;
    j["y"] = it.y;
    switch (it.type) {
    case CDrawnItem::Type::Text:
        j["text"] = it.text;
        j["font"] = fontRoleName(it.font);
        j["align"] = alignName(it.align);
        break;
    case CDrawnItem::Type::Line:
        j["x2"] = it.x2;
        j["y2"] = it.y2;
        j["pen"] = it.pen;
        break;
    case CDrawnItem::Type::Rect:
        j["right"] = it.x2;
        j["bottom"] = it.y2;
        j["pen"] = it.pen;
        break;
    case CDrawnItem::Type::Box:
        j["left"] = it.x2;
        j["top"] = it.y2;
        j["ticked"] = it.ticked;
        break;
    }
    return j;
}

int usage(CCommandContext& ctx, const std::string& what)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    return 2;
}

int runReport(CCommandContext& ctx, const CReportOptions& o)
{
    const CReportKind* kind = findReportKind(o.kind);
    if (!kind)
        return usage(ctx, "unknown report kind " + std::to_string(o.kind) + " (see README: report kinds)");
    CViewState view;
    view.kind = o.kind;
    view.mode = 2;
    if (kind->needsGroup) {
        if (!o.group)
            return usage(ctx, "report kind " + std::to_string(o.kind) + " needs --group N");
        const int groups = ctx.doc.groups().count();
        if (*o.group < 1 || *o.group > groups)
            return usage(ctx, "--group wants a group number 1-" + std::to_string(groups) + ", not " +
                                  std::to_string(*o.group));
    }
    view.group = o.group.value_or(0);
    view.setPaperA4(o.paper == "a4");
    constexpr int kDpi = 300;
    view.printerDpiX = kDpi;
    view.printerDpiY = kDpi;

    CReportFontSettings fonts;
    fonts.load(ctx.doc.profile(), ctx.doc.settings().language, true);

    CRecordingCanvas canvas(kDpi, kDpi, view.screenDpiX, view.screenDpiY, false);
    CReportContext rc(ctx.doc, canvas, view, fonts.fonts());
    canvas.setPageLength(rc.pageLengthUnits());
    drawReport(rc);

    Json out;
    out["kind"] = o.kind;
    out["title"] = kind->title;
    out["pages"] = view.pageCount;
    out["page_length"] = rc.pageLengthUnits();
    out["dpi"] = Json::array({kDpi, kDpi});
    if (!o.pdf.empty()) {
        std::string error;
        if (!writeReportPdf(o.pdf, ctx.doc, view, fonts.fonts(), error))
            return usage(ctx, error);
        out["pdf"] = o.pdf;
    }
    Json items = Json::array();
    for (const CDrawnItem& it : canvas.items())
        items.push_back(itemJson(it));
    out["items"] = std::move(items);
    printJson(ctx.out, out);
    return 0;
}

} // namespace

void registerReportCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto o = std::make_shared<CReportOptions>();
    auto* report = app.add_subcommand("report", "Lay out report KIND at 300 x 300 dpi and print its display list");
    report->add_option("KIND", o->kind, "Report kind number (1, 110, 2, 3, 4, ...)")->required();
    report->add_option("--group", o->group, "Group number for the group reports");
    report->add_option("--paper", o->paper, "Paper: letter (11 in page band) or a4 (12 in)")
        ->check(CLI::IsMember({"letter", "a4"}));
    report->add_option("--pdf", o->pdf, "Also write the report as a PDF file");
    out.push_back({report, [o](CCommandContext& ctx) { return runReport(ctx, *o); }});
}

} // namespace kelvo::cli
