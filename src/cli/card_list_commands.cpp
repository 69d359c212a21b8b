// kelvo-cli: card — one publisher record card, or with --totals the congregation's totals card,
// laid out for a PDF page at 300 x 300 dpi with the real fonts and printed as its display list
// (--pdf writes that display list); list — the list window's selections (--pdf also writes the
// list as the window prints it).
#include "cli/commands.hpp"
#include "cli/system_paper.hpp"

#include "base/codec.hpp"
#include "reports/list_window.hpp"
#include "reports/qt/card_printing.hpp"
#include "reports/qt/list_printing.hpp"
#include "reports/record_card.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_fonts.hpp"

#include <algorithm>
#include <memory>
#include <optional>

namespace kelvo::cli {

namespace {

// Turns the card and list subcommands into JSON on standard output. Each register step binds CLI11
// options into a shared options struct, and the stored run lambda reads that struct after parsing.
// runCard checks the --id/--totals combination and maps the option strings onto CCardOptions. It
// then lays the card out for a PDF page and prints each grid's months and totals, followed by the
// laid-out display list, writing the PDF first when asked. runList resolves the list name to a
// kind, applies group and choice to a CListWindowModel in that order, and prints its lines,
// optionally also as a PDF. Both return 0 on success, 1 for usage errors and 2 for other failures.
struct CCardCliOptions {
    // 0 means --id was not given; runCard refuses it unless --totals is set.
    int id = 0;
    // One of service-year, six, twelve or twentyfour; in runCard any string it does not match ends
    // up as the service-year view.
    std::string view = "service-year";
    bool previous = false;
    // Set when the options object is built at registration, before parsing; runCard only tests for
    // "a4", so every other value means the shorter page.
    std::string paper = systemPaper(); // --paper overrides
    // Empty means no PDF is written.
    std::string pdf;
    bool totals = false;
    // Read only for the totals card; runCard maps anything it does not recognise to
    // SummaryCategory::All.
    std::string category = "all";
    // Only "sent" selects the stored totals (SummarySource::History); every other value reads the
    // records.
    std::string source = "records";
};

// Options of the list subcommand; choice stays empty unless --choice is given, so the model keeps
// the choice it opens with.
struct CListCliOptions {
    std::string name;
    // 0 means all groups; runList checks the upper bound against the data set's group count.
    int group = 0;
    std::optional<int> choice;
    std::string paper = systemPaper(); // --paper overrides
    std::string pdf;
};

// Reports a failure that is not a usage error: exit status 2, against 1 from usageError.
int fail(CCommandContext& ctx, const std::string& what)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    return 2;
}

int runCard(CCommandContext& ctx, const CCardCliOptions& o)
{
    // Computed before the checks below. With --totals the record is 0. An id of 9 or less is never
    // looked up, so it also stays 0; 0 itself meets the "wants --id" message first, and ids 1-9
    // meet the "no person" message. A lookup result of 0 or less counts as not found.
    const int record = o.totals ? 0 : o.id > 9 ? ctx.doc.indexOfId(static_cast<uint16_t>(o.id)) : 0;
    if (!o.totals && o.id == 0)
        return fail(ctx, "card wants --id ID, or --totals for the congregation's totals");
    if (!o.totals && record <= 0)
        return fail(ctx, "no person with id " + std::to_string(o.id));
    // A --totals with an --id is refused rather than ignoring the id.
    if (o.totals && o.id != 0)
        return fail(ctx, "--totals is the congregation's card: no --id with it");
    CCardOptions options;
    options.totals = o.totals;
    options.totalsCategory = o.category == "publishers"  ? SummaryCategory::Publishers
                             : o.category == "auxiliary" ? SummaryCategory::Auxiliary
                             : o.category == "regular"   ? SummaryCategory::Regular
                                                         : SummaryCategory::All;
    options.totalsSource = o.source == "sent" ? SummarySource::History : SummarySource::Records;
    // twelve and twentyfour both use the twelve-month view and differ only by the twentyFour flag
    // set next. For example, --view twentyfour gives LastTwelve with twentyFour true.
    options.view = o.view == "six" ? CardView::LastSix
                   : (o.view == "twelve" || o.view == "twentyfour") ? CardView::LastTwelve
                                                                    : CardView::ServiceYear;
    options.twentyFour = o.view == "twentyfour";
    options.previousYear = o.previous;
    options.tallPaper = o.paper == "a4";
    // Not passed to the layout; only echoed as [300, 300] under "dpi".
    constexpr int kDpi = 300;
    // The layout is made before any PDF is written, and its display list is printed even when no
    // --pdf is given.
    const CLaidOutReport card = layoutCardsForPdf(ctx.doc, {record}, options);

    Json out;
    if (o.totals) {
        // The enum value indexes the names table, so the table's order has to follow the enum's.
        out["category"] = summaryCategoryNames()[static_cast<size_t>(options.totalsCategory)];
        out["source"] = summarySourceNames()[static_cast<size_t>(options.totalsSource)];
    } else {
        out["id"] = o.id;
        // The display name is converted from Windows-1252 to UTF-8 for the JSON.
        out["name"] = cp1252ToUtf8(ctx.doc.displayName(record));
    }
    out["title"] = cardTitle(options);
    Json grids = Json::array();
    // The grids are computed from the same record and options as the layout above.
    for (const CCardGrid& g : cardGrids(ctx.doc, record, options)) {
        Json jg;
        jg["year_end"] = g.yearEnd;
        jg["form"] = g.currentForm ? "current" : "earlier";
        Json months = Json::array();
        for (const CCardMonth& m : g.months) {
            Json jm;
            // Months are 0-based in the grid and 1-based in the JSON: m = 0 prints as 1.
            jm["month"] = m.m + 1;
            jm["empty"] = m.empty;
            jm["shared"] = m.shared;
            jm["aux"] = m.aux;
            jm["values"] = m.values;
            jm["remark"] = m.remark;
            months.push_back(jm);
        }
        jg["months"] = months;
        jg["totals"] = g.totals;
        jg["averages"] = g.averages;
        jg["hours_total"] = g.hoursTotal;
        grids.push_back(jg);
    }
    out["grids"] = grids;
    out["dpi"] = Json::array({kDpi, kDpi});
    if (!o.pdf.empty()) {
        std::string error;
        // The PDF's title is the card title for totals and the person's already converted name
        // otherwise, read back from the JSON built above.
        const std::string title = o.totals ? cardTitle(options) : out["name"].get<std::string>();
        // On failure the JSON is never printed; only the error text goes out, with exit 2.
        if (writeLaidOutPdf(o.pdf, card, options.tallPaper, title, error) !=
            OutputResult::Done)
            return fail(ctx, error);
        out["pdf"] = o.pdf;
    }
    Json items = Json::array();
    // Each drawn item of the laid-out display list becomes one JSON element, in the list's order.
    for (const CDrawnItem& it : card.list->items())
        items.push_back(drawnItemJson(it));
    out["items"] = std::move(items);
    printJson(ctx.out, out);
    return 0;
}

int runList(CCommandContext& ctx, const CListCliOptions& o)
{
    // A negative kind means the name is no known list key.
    const int kind = CListWindowModel::kindOfKey(o.name);
    std::string names;
    // The valid keys, kinds 0 to kLwKindCount-1 joined with ", ", are built up front for the error
    // message.
    for (int k = 0; k < kLwKindCount; ++k)
        names += std::string(k ? ", " : "") + CListWindowModel::menuKey(k);
    if (kind < 0)
        return usageError(ctx, "unknown list '" + o.name + "'; one of: " + names);
    CListWindowModel model(ctx.doc);
    const auto offered = model.kinds();
    // A known kind can still be absent from what the model offers for this data set; that is a
    // failure (2), not a usage error.
    if (std::find(offered.begin(), offered.end(), kind) == offered.end())
        return fail(ctx, "the list '" + o.name + "' is not offered for this data set");
    // The kind is set first, because the group chooser and the choices are read from the model
    // only after the kind, and then the group, are in place.
    model.setKind(kind);
    // The upper bound is the number of defined groups, so with no groups only 0 is accepted.
    if (o.group < 0 || o.group > ctx.doc.groups().count())
        return usageError(ctx, "--group wants 0 (all) or a group number 1-" + std::to_string(ctx.doc.groups().count()));
    if (o.group != 0 && !model.groupChooser())
        return usageError(ctx, "the list '" + o.name + "' has no group choice");
    model.setGroup(o.group);
    // Choices are read after the group is set, and --choice is checked against them. With 3
    // choices it must be 0-2; with none, every index is refused.
    const auto choices = model.choices();
    if (o.choice) {
        if (*o.choice < 0 || *o.choice >= static_cast<int>(choices.size()))
            return usageError(ctx, "--choice wants 0-" + std::to_string(static_cast<int>(choices.size()) - 1) +
                                 (choices.empty() ? " (this list has no choices)" : ""));
        model.setChoice(*o.choice);
    }
    // Lines are taken once kind, group and choice are final; their count feeds the caption.
    const auto lines = model.lines();
    Json out;
    out["list"] = o.name;
    out["kind"] = kind;
    out["caption"] = model.caption(lines.size());
    out["status"] = model.statusLine();
    out["choices"] = choices;
    // null when the list has no choices, otherwise the model's current choice, given or default.
    out["choice"] = choices.empty() ? Json(nullptr) : Json(model.choice());
    out["group"] = o.group;
    Json rows = Json::array();
    for (const CListLine& l : lines) {
        Json j;
        // Each line's record index is turned back into the person's id.
        j["id"] = ctx.doc.record(l.record).id();
        // The name is the first column; a line with no columns gets an empty name.
        j["name"] = l.columns.empty() ? std::string() : l.columns.front();
        j["columns"] = l.columns;
        rows.push_back(j);
    }
    out["lines"] = rows;
    if (!o.pdf.empty()) {
        // Fonts are loaded from the data set's profile and language only when a PDF is asked for.
        CReportFontSettings fonts;
        fonts.load(ctx.doc.profile(), ctx.doc.settings().language, true);
        std::string error;
        int pages = 0;
        // The page count comes back through pages and is reported in the JSON.
        if (!writeListPdf(o.pdf, ctx.doc, model, fonts.fonts(), o.paper == "a4", error, &pages))
            return fail(ctx, error);
        out["pdf"] = o.pdf;
        out["pages"] = pages;
    }
    printJson(ctx.out, out);
    return 0;
}

} // namespace

// Each subcommand's options live in a shared_ptr captured by its run lambda. CLI11 writes into
// them while parsing, and the lambda reads them afterwards.
void registerCardListCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto c = std::make_shared<CCardCliOptions>();
    auto* card = app.add_subcommand(
        "card", "Lay out one publisher record card (or the totals card) for a PDF page at 300 x 300 dpi (real fonts) and print its display list");
    // Left at 0 when absent, which runCard reads as no id.
    card->add_option("--id", c->id, "The person's id");
    card->add_flag("--totals", c->totals, "\"Summat\": the congregation's totals instead of a person's card");
    card->add_option("--category", c->category, "With --totals: all (default), publishers, auxiliary or regular")
        ->check(CLI::IsMember({"all", "publishers", "auxiliary", "regular"}));
    card->add_option("--source", c->source,
                     "With --totals: records (from the records now, default) or sent (the stored totals)")
        ->check(CLI::IsMember({"records", "sent"}));
    card->add_option("--view", c->view, "service-year (default), six, twelve or twentyfour")
        ->check(CLI::IsMember({"service-year", "six", "twelve", "twentyfour"}));
    card->add_flag("--previous", c->previous, "With one service year a page: the previous service year");
    card->add_option("--paper", c->paper, "Paper: letter (card 7.5 in wide) or a4 (7.25 in); default the system's (PAPERSIZE, /etc/papersize)")
        ->check(CLI::IsMember({"letter", "a4"}));
    card->add_option("--pdf", c->pdf, "Also write the card as a PDF file");
    out.push_back({card, [c](CCommandContext& ctx) { return runCard(ctx, *c); }});

    auto l = std::make_shared<CListCliOptions>();
    auto* list = app.add_subcommand("list", "The list window's selection NAME as JSON (names and the columns shown)");
    list->add_option("NAME", l->name,
                     "no-report, irregular, new, reactivated, inactive, moved, baptized, aux-pioneers, conductors, "
                     "unbaptized, bible-students, collection-form, privileges, consent, no-consent, special-needs, "
                     "other-group")
        ->required();
    list->add_option("--group", l->group, "Group number (0 = all groups) for the lists that have a group choice");
    // Bound to a std::optional, so it stays empty when the option is absent.
    list->add_option("--choice", l->choice, "Index of the month, period or selection (default: as the window opens)");
    list->add_option("--paper", l->paper, "Paper of the PDF: letter or a4; default the system's (PAPERSIZE, /etc/papersize)")->check(CLI::IsMember({"letter", "a4"}));
    list->add_option("--pdf", l->pdf, "Also write the list as the window prints it, as a PDF file");
    out.push_back({list, [l](CCommandContext& ctx) { return runList(ctx, *l); }});
}

} // namespace kelvo::cli
