// kelvo-cli: export report|contacts|emergency|card-headers|summary.
#include "cli/commands.hpp"

#include "exchange/csv_exports.hpp"

#include <iterator>
#include <memory>
#include <utility>

namespace kelvo::cli {

namespace {

// month, tab and header matter only to the report kind; the other kinds get the defaults. On
// failure, the messages written since before go to err and 2 is returned.
int runExport(CCommandContext& ctx, CExportKind kind, const std::string& to, int month = 0, bool tab = false,
              bool header = false)
{
    const size_t before = ctx.prompter.messages.size();
    const CExportResult res = writeExport(ctx.doc, kind, ctx.prompter, month, tab, header, to);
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
    std::string to;
    // -1 means --month was not given.
    int month = -1;
    bool tab = false;
    bool header = false;
};

} // namespace

void registerExportCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* exp = subcommandOf(app, "export", "Export data");
    // "export" is shared with export xml through subcommandOf; exactly one of its subcommands must
    // be given.
    exp->require_subcommand(1);

    auto o = std::make_shared<CReportOptions>();
    auto* report = exp->add_subcommand("report", "The monthly report export (<Month>.csv, or .rpt with --tab) into Exports/");
    report->add_option("--month", o->month, "Month index 0-11 (default: the report month)")->check(CLI::Range(0, 11));
    report->add_flag("--tab", o->tab, "Tab-separated (.rpt) instead of comma-separated (.csv)");
    report->add_flag("--header", o->header, "Include the header line");
    report->add_option("--to", o->to, "Write this file instead (the file the window's save dialog would choose)");
    out.push_back({report, [o](CCommandContext& ctx) {
                       // The default month is resolved at run time, because the report month is
                       // known only once the document is open.
                       const int m = o->month >= 0 ? o->month : ctx.doc.reportMonthIndex();
                       return runExport(ctx, CExportKind::Report, o->to, m, o->tab, o->header);
                   }});
    // others and kinds are parallel arrays matched by position; reordering one without the other
    // pairs names with the wrong export.
    const std::pair<const char*, const char*> others[] = {
        {"contacts", "contact.tsv of the active publishers into Exports/"},
        {"emergency", "3rdparty.tsv, the emergency-contact list, into Exports/"},
        {"card-headers", "cardhdr.tsv, the record-card headers, into Exports/"},
        {"summary", "Yhteenveto.csv, the 24-month summary, into Exports/"},
    };
    const CExportKind kinds[] = {CExportKind::Contacts, CExportKind::Emergency, CExportKind::CardHeaders,
                                 CExportKind::Summary};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        // Each subcommand gets its own string. The lambda holds the shared_ptr, so the string
        // CLI11 parses into outlives this function.
        auto to = std::make_shared<std::string>();
        auto* sub = exp->add_subcommand(others[i].first, others[i].second);
        sub->add_option("--to", *to, "Write this file instead (the file the window's save dialog would choose)");
        const CExportKind kind = kinds[i];
        out.push_back({sub, [to, kind](CCommandContext& ctx) { return runExport(ctx, kind, *to); }});
    }
}

} // namespace kelvo::cli
