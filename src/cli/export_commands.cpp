// kelvo-cli: export report|contacts|emergency|card-headers|summary.
#include "cli/commands.hpp"

#include "exchange/csv_exports.hpp"

#include <memory>

namespace kelvo::cli {

namespace {

int runExport(CCommandContext& ctx, CExportKind kind, int month = 0, bool tab = false, bool header = false)
{
    const size_t before = ctx.prompter.messages.size();
    const CExportResult res = writeExport(ctx.doc, kind, ctx.prompter, month, tab, header);
    if (!res.ok) {
        ctx.err << "kelvo-cli: the export could not be written\n";
        for (size_t i = before; i < ctx.prompter.messages.size(); ++i)
            ctx.err << "  " << ctx.prompter.messages[i] << "\n";
        return 2;
    }
    printJson(ctx.out, Json{{"path", res.path.string()}});
    return 0;
}

struct CReportOptions {
    int month = -1;
    bool tab = false;
    bool header = false;
};

} // namespace

void registerExportCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* exp = subcommandOf(app, "export", "Export data");
    exp->require_subcommand(1);

    auto o = std::make_shared<CReportOptions>();
    auto* report = exp->add_subcommand("report", "The monthly report export (<Month>.csv, or .rpt with --tab) into Exports/");
    report->add_option("--month", o->month, "Month index 0-11 (default: the report month)")->check(CLI::Range(0, 11));
    report->add_flag("--tab", o->tab, "Tab-separated (.rpt) instead of comma-separated (.csv)");
    report->add_flag("--header", o->header, "Include the header line");
    out.push_back({report, [o](CCommandContext& ctx) {
                       const int m = o->month >= 0 ? o->month : ctx.doc.reportMonthIndex();
                       return runExport(ctx, CExportKind::Report, m, o->tab, o->header);
                   }});
    out.push_back({exp->add_subcommand("contacts", "contact.tsv of the active publishers into Exports/"),
                   [](CCommandContext& ctx) { return runExport(ctx, CExportKind::Contacts); }});
    out.push_back({exp->add_subcommand("emergency", "3rdparty.tsv, the emergency-contact list, into Exports/"),
                   [](CCommandContext& ctx) { return runExport(ctx, CExportKind::Emergency); }});
    out.push_back({exp->add_subcommand("card-headers", "cardhdr.tsv, the record-card headers, into Exports/"),
                   [](CCommandContext& ctx) { return runExport(ctx, CExportKind::CardHeaders); }});
    out.push_back({exp->add_subcommand("summary", "Yhteenveto.csv, the 24-month summary, into Exports/"),
                   [](CCommandContext& ctx) { return runExport(ctx, CExportKind::Summary); }});
}

} // namespace kelvo::cli
