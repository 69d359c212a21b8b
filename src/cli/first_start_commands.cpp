// `first-start check|copy|new`: what the assistant of the program's first start does on a data
// folder that holds no data set (the demo is `demo`, a backup `restore`).
#include "backup/first_start.hpp"
#include "base/codec.hpp"
#include "cli/commands.hpp"

#include <memory>

namespace kelvo::cli {

namespace {

// A single object is shared by check, copy and new; only the subcommand that was given fills its
// fields.
struct CFirstStartOptions {
    std::string folder;
    std::string name;
    std::string email;
    std::vector<std::string> overseers;
};

// The assistant is offered only on a folder without a data set; so are its ways into one.
bool refuseFilled(CCommandContext& ctx)
{
    // count() <= 1 means only record 0, the header, exists. A folder is refused when it holds a
    // data set or when the document already has persons.
    if (!holdsDataSet(ctx.doc.folder().root()) && ctx.doc.count() <= 1)
        return false;
    ctx.err << "kelvo-cli: the data folder " << ctx.doc.folder().root().string() << " already holds a data set\n";
    return true;
}

// check only reads FOLDER, so it is allowed on a filled data folder. It exits with 0 for a whole
// data set and 2 otherwise.
int runCheck(CCommandContext& ctx, const CFirstStartOptions& o)
{
    // The clock is fixed at the document's today, so the check judges FOLDER by the same date the
    // document uses.
    const CFolderCheck c = checkExistingDataFolder(o.folder, ctx.doc.folder().root(), ctx.prompter, CFixedClock(ctx.doc.today()));
    Json out;
    out["folder"] = o.folder;
    out["ok"] = c.ok();
    if (c.ok()) {
        out["persons"] = c.persons;
        out["congregation"] = c.congName;
    } else {
        out["problem"] = c.problem;
    }
    printJson(ctx.out, out);
    return c.ok() ? 0 : 2;
}

int runCopy(CCommandContext& ctx, const CFirstStartOptions& o)
{
    if (refuseFilled(ctx))
        return 2;
    // copy repeats check's test and copies only a folder that passes.
    const CFolderCheck c = checkExistingDataFolder(o.folder, ctx.doc.folder().root(), ctx.prompter, CFixedClock(ctx.doc.today()));
    if (!c.ok()) {
        ctx.err << "kelvo-cli: " << c.problem << "\n";
        return 2;
    }
    const CRestoreResult r = copyDataFolderInto(ctx.doc, o.folder, ctx.prompter);
    if (!r.ok()) {
        // A failure with no message is reported as a cancelled copy.
        ctx.err << "kelvo-cli: " << (r.message.empty() ? std::string("the copy was cancelled") : r.message) << "\n";
        return 2;
    }
    printJson(ctx.out, infoJson(ctx.doc, ctx.prompter.messages));
    return 0;
}

int runNew(CCommandContext& ctx, const CFirstStartOptions& o)
{
    if (refuseFilled(ctx))
        return 2;
    CNewCongregation c{o.name, o.email, o.overseers};
    // A bad name, address or overseer list is a usage error, 1, and the document is left
    // unchanged.
    if (const std::string p = newCongregationProblem(c); !p.empty()) {
        ctx.err << "kelvo-cli: " << p << "\n";
        return 1;
    }
    applyNewCongregation(ctx.doc, c);
    // The new congregation is applied to the document first and only then saved; a failed save
    // returns 2.
    if (const int status = saveOrFail(ctx); status != 0)
        return status;
    printJson(ctx.out, infoJson(ctx.doc, ctx.prompter.messages));
    return 0;
}

} // namespace

void registerFirstStartCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* first = app.add_subcommand("first-start", "What the first-start assistant does on a data folder without a data set");
    auto o = std::make_shared<CFirstStartOptions>();
    auto* check = first->add_subcommand("check", "Open FOLDER read-only and say whether it is a whole Kelvo data set");
    check->add_option("FOLDER", o->folder, "An existing data folder (copied from another computer)")->required();
    auto* copy = first->add_subcommand("copy", "Check FOLDER, then copy its data set into the empty data folder, whole or not at all");
    copy->add_option("FOLDER", o->folder, "An existing data folder")->required();
    auto* make = first->add_subcommand("new", "Start a new congregation in the empty data folder and save");
    make->add_option("--name", o->name, "The congregation's name (at most 25 characters)")->required();
    make->add_option("--email", o->email, "The secretary's e-mail address");
    make->add_option("--overseer", o->overseers, "A field service group's overseer, once per group, group 1 first");
    out.push_back({check, [o](CCommandContext& ctx) { return runCheck(ctx, *o); }});
    out.push_back({copy, [o](CCommandContext& ctx) { return runCopy(ctx, *o); }});
    out.push_back({make, [o](CCommandContext& ctx) { return runNew(ctx, *o); }});
}

} // namespace kelvo::cli
