// The month cycle for automation: the same models the dialogs bind to, with every question
// answered as its OK or Yes button would.
#include "cli/commands.hpp"
#include "cli/entry_options.hpp"

#include "reporting/month_cycle.hpp"
#include "reporting/report_entry.hpp"
#include "reporting/reporting_hub.hpp"

#include <memory>
#include <optional>

namespace kelvo::cli {

namespace {

// Prints the failure, then the prompter's messages from index messagesFrom on, and returns exit
// status 2. The default SIZE_MAX makes the loop run zero times, so a plain call prints only the
// failure line.
int fail(CCommandContext& ctx, const std::string& what, size_t messagesFrom = SIZE_MAX)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    for (size_t i = messagesFrom; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "  " << ctx.prompter.messages[i] << "\n";
    return 2;
}

// Saves through saveOrFail and prints the info JSON, with every message the prompter holds, only
// when the save returned 0. Any other status is passed on unchanged.
int finish(CCommandContext& ctx)
{
    const int status = saveOrFail(ctx);
    if (status == 0)
        printJson(ctx.out, infoJson(ctx.doc, ctx.prompter.messages));
    return status;
}

// Builds the month's text plus the header's numeric state for that month index, for use in the
// error texts below.
std::string stateText(const CKelvoDoc& doc)
{
    return doc.reportMonth().text() + " (state " + std::to_string(doc.header().monthState(doc.reportMonthIndex())) + ")";
}

// What "&Kirjaa raportit" does after the month dialog's OK.
void afterDialog(CCommandContext& ctx, CMonthDialogModel& dialog, CPrompter& prompter)
{
    // A hub is constructed only when acceptMonthDialog returns true, and the object is not kept,
    // so its construction is the whole effect here.
    if (acceptMonthDialog(ctx.doc, dialog, prompter))
        CReportingHub hub(ctx.doc);
}

// The checks run cheapest first, and nothing touches the reports until the month is open, the
// options are valid and the id names an active publisher.
int runEnter(CCommandContext& ctx, const CEnterOptions& o)
{
    CKelvoDoc& doc = ctx.doc;
    // monthDialogNeeded means the report month is not open; reports can only be entered into an
    // open month.
    if (monthDialogNeeded(doc))
        return fail(ctx, "the report month " + stateText(doc) + " is not open; open it with month init or month continue");
    if (const std::string bad = checkEnterOptions(o); !bad.empty())
        return fail(ctx, bad);
    // Keeps the narrowing cast below exact: without it an id of 70000 would wrap to 4464 and could
    // match another person.
    if (o.id < 0 || o.id > 0xFFFF)
        return fail(ctx, "no person with id " + std::to_string(o.id));
    const int index = doc.indexOfId(static_cast<uint16_t>(o.id));
    // indexOfId gives 0 for an unknown id, and index 0 is treated as no person; only records on
    // the active list may take a report.
    if (index == 0 || doc.record(index).list() != kListActive)
        return fail(ctx, "no active publisher with id " + std::to_string(o.id));

    // Constructing the hub is the same opening that month open performs, done before the entry
    // reads or writes the month's reports.
    CReportingHub hub(doc);
    // The affirming prompter answers questions as Yes while its messages still end up in
    // ctx.prompter.messages, so `before` marks where this command's messages begin.
    CAffirmingPrompter prompter(ctx.prompter);
    const size_t before = ctx.prompter.messages.size();
    CReportEntry entry(doc, index, prompter);
    const CEntryOutcome outcome = runEntry(entry, doc.reportMonthIndex(), o);
    // When the outcome asks for them, the messages shown since `before` are printed under the
    // error; otherwise SIZE_MAX prints none.
    if (!outcome.error.empty())
        return fail(ctx, outcome.error, outcome.withMessages ? before : SIZE_MAX);
    // What the dialog's warning box says of a late report that is not counted.
    if (outcome.stored && entry.late() && entry.notAdded())
        ctx.prompter.messages.push_back(entry.warningText());
    // A warning goes to err but does not change the exit status.
    if (!outcome.warning.empty())
        ctx.err << "kelvo-cli: " << outcome.warning << "\n";
    const int status = finish(ctx);
    // The document has already been saved at this point, so this failure reports a partial store
    // rather than undoing it.
    if (status == 0 && !entry.remarkStored())
        return fail(ctx, "the remark could not be stored (the rest of the report was)", before);
    return status;
}

} // namespace

// Each subcommand is paired with its handler in `out`. Option storage lives in shared_ptrs that
// the handlers capture, so the values CLI11 writes during parsing remain valid after this function
// returns.
void registerMonthCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* month = app.add_subcommand("month", "The report month's cycle (each prints info and saves)");
    // Exactly one of open, init, continue or close must follow month.
    month->require_subcommand(1);

    auto* open = month->add_subcommand("open", "Open the reports of an open report month (the hub's opening)");
    out.push_back({open, [](CCommandContext& ctx) {
                       // Opening is refused while the month is not open, because then the month
                       // dialog, not the hub, would come first.
                       if (monthDialogNeeded(ctx.doc))
                           return fail(ctx, "the report month " + stateText(ctx.doc)
                                                + " is not open; the month dialog would be shown: use month init or "
                                                  "month continue");
                       CReportingHub hub(ctx.doc);
                       return finish(ctx);
                   }});

    // The flag is bound to *next, and the lambda holds a copy of the pointer, so the bool outlives
    // registration.
    auto next = std::make_shared<bool>(false);
    auto* init = month->add_subcommand("init", "Initialise the report month as the month dialog does");
    init->add_flag("--next", *next, "Initialise the next month early (offered from the 25th)");
    out.push_back({init, [next](CCommandContext& ctx) {
                       // init is the reverse of open: it only makes sense when the dialog would be
                       // shown.
                       if (!monthDialogNeeded(ctx.doc))
                           return fail(ctx, "the report month " + stateText(ctx.doc)
                                                + " is open, so the month dialog is not shown; close it first");
                       CAffirmingPrompter prompter(ctx.prompter);
                       CMonthDialogModel dialog(ctx.doc, prompter);
                       if (*next) {
                           // The early start is refused unless the dialog itself would show that
                           // button.
                           if (!dialog.initialiseNextVisible())
                               return fail(ctx, "the month dialog does not offer the next month (only from the 25th, "
                                                "with no early start recorded and the month not open)");
                           dialog.pressInitialiseNext();
                       } else {
                           dialog.pressInitialise();
                       }
                       afterDialog(ctx, dialog, prompter);
                       return finish(ctx);
                   }});

    auto* cont = month->add_subcommand("continue", "Reopen and continue a month as the month dialog's Continue does");
    out.push_back({cont, [](CCommandContext& ctx) {
                       if (!monthDialogNeeded(ctx.doc))
                           return fail(ctx, "the report month " + stateText(ctx.doc) + " is already open");
                       CAffirmingPrompter prompter(ctx.prompter);
                       CMonthDialogModel dialog(ctx.doc, prompter);
                       // Continue is pressed only when the dialog offers it for the current month
                       // state.
                       if (!dialog.continueVisible())
                           return fail(ctx, "the month dialog offers no Continue for " + stateText(ctx.doc));
                       dialog.pressContinue();
                       afterDialog(ctx, dialog, prompter);
                       return finish(ctx);
                   }});

    auto* close = month->add_subcommand("close", "Close the open report month (Raportointi suoritettu)");
    out.push_back({close, [](CCommandContext& ctx) {
                       // Closing needs an open month; the hub is then built as open builds it
                       // before closeMonth runs.
                       if (monthDialogNeeded(ctx.doc))
                           return fail(ctx, "the report month " + stateText(ctx.doc) + " is not open");
                       CReportingHub hub(ctx.doc);
                       hub.closeMonth();
                       return finish(ctx);
                   }});

    // enter is a top-level command, not under month, but it shares this file's entry path through
    // runEnter.
    auto opt = std::make_shared<CEnterOptions>();
    auto* enter = app.add_subcommand("enter", "Enter one report as the report entry dialog's OK stores it");
    addEnterOptions(enter, *opt);
    out.push_back({enter, [opt](CCommandContext& ctx) { return runEnter(ctx, *opt); }});
}

} // namespace kelvo::cli
