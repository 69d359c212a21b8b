/*
 * Builds the kelvo-cli command line, parses it, and then takes one path: the overseer commands,
 * demo, or a data-set command. For data-set commands it fixes today's date, takes the folder lock
 * for anything that may write, and opens the document through the non-interactive prompter. It
 * then runs the parsed command against a CCommandContext and closes the document. The helpers here
 * (usageError, saveOrFail, failWithMessages, printJson, subcommandOf, backupBeforeImport) are
 * called by the command files, so exit statuses and error output follow one pattern: 1 for usage,
 * 2 for errors, 3 for the lock.
 */
#include "cli/cli.hpp"

#include "base/platform.hpp"
#include "backup/backup_rules.hpp"
#include "base/version.hpp"
#include "cli/cli_prompter.hpp"
#include "cli/commands.hpp"
#include "cli/json_dump.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/month_cycle.hpp"
#include "people/person_sample.hpp"
#include "store/demo_congregation.hpp"
#include "base/file_io.hpp"
#include "store/folder_lock.hpp"
#include "store/kelvo_doc.hpp"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace kelvo::cli {

namespace {

// Global options filled by CLI11 while parsing; today starts from KELVO_TODAY and is replaced by
// --today when given.
struct Options {
    std::string data = ".";
    std::string today;
    std::optional<std::string> password;
    std::string demoDir;
    std::string demoTable;
    int persons = 60;
    uint64_t seed = 1;
    bool takeLock = false;
};

// Opens the data set the way the program does; on failure writes the reason and returns false.
bool openDoc(CKelvoDoc& doc, CCliPrompter& prompter, const Options& opt, std::ostream& err)
{
    // On success nothing is written to err; the prompter's messages are shown only on failure.
    if (doc.open(opt.data))
        return true;
    // The prompter records whether a password was asked. Asked without --password means it is
    // missing; asked with one means it did not match; never asked means the folder itself could
    // not be opened.
    if (prompter.passwordAsked && !prompter.passwordGiven())
        err << "kelvo-cli: the data set is protected by a password; give it with --password\n";
    else if (prompter.passwordAsked)
        err << "kelvo-cli: wrong password\n";
    else
        err << "kelvo-cli: cannot open the data folder " << opt.data << "\n";
    // Messages the document gave while opening are indented under the reason.
    for (const auto& m : prompter.messages)
        err << "  " << m << "\n";
    return false;
}

} // namespace

// Returns the subcommand of that name if an earlier registration made it, so several files can add
// children under one parent, such as "import". The description is used only when the subcommand is
// created here.
CLI::App* subcommandOf(CLI::App& parent, const std::string& name, const std::string& description)
{
    // The predicate accepts every subcommand, so all of them are searched.
    for (CLI::App* sub : parent.get_subcommands([](CLI::App*) { return true; }))
        if (sub->get_name() == name)
            return sub;
    return parent.add_subcommand(name, description);
}

// Two-space indented JSON, followed by a newline.
void printJson(std::ostream& out, const Json& j) { out << j.dump(2) << "\n"; }

// Exit status 1 marks a usage error.
int usageError(CCommandContext& ctx, const std::string& what)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    return 1;
}

int saveOrFail(CCommandContext& ctx)
{
    // Only messages added by this save are printed, counting from the size taken here.
    const size_t before = ctx.prompter.messages.size();
    if (ctx.doc.saveAll())
        return 0;
    ctx.err << "kelvo-cli: saving failed\n";
    for (size_t i = before; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "  " << ctx.prompter.messages[i] << "\n";
    return 2;
}

// The same output as saveOrFail's failure path, with the caller's reason and starting message
// index.
int failWithMessages(CCommandContext& ctx, const std::string& what, size_t messagesFrom)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    for (size_t i = messagesFrom; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "  " << ctx.prompter.messages[i] << "\n";
    return 2;
}

// Saves first so the backup holds the current data, then backs up into destination, stamped with
// the document's today rather than the system clock. Returns an empty string on success, otherwise
// the reason to report. A failed backup also sends its message through the prompter.
std::string backupBeforeImport(CCommandContext& ctx, const std::filesystem::path& destination)
{
    if (!ctx.doc.saveAll())
        return "saving before the backup failed; nothing was imported";
    const CFixedClock clock(ctx.doc.today());
    const CBackupResult b = makeBackup(ctx.doc, destination, localNow(clock));
    if (!b.ok) {
        ctx.prompter.message(b.message, CPrompter::Icon::Warning);
        return "the backup failed; nothing was imported";
    }
    return {};
}

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app{"kelvo-cli: inspect and automate Kelvo data folders. JSON on standard output."};
    app.name("kelvo-cli");
    app.set_version_flag("--version", std::string("kelvo-cli ") + kVersion, "Print the version and exit");
    // Exactly one top-level subcommand must be given.
    app.require_subcommand(1);
    Options opt;
    // Read before the options are registered, so a given --today replaces the environment value.
    if (const char* env = std::getenv("KELVO_TODAY"))
        opt.today = env;
    app.add_option("--data", opt.data, "Data folder (default: the current folder)");
    app.add_option("--today", opt.today, "Today's date YYYY-MM-DD (default: the system date, or KELVO_TODAY)");
    app.add_option("--password", opt.password, "Password of a protected data set");
    app.add_flag("--take-lock", opt.takeLock,
                 "Take over a lock that another machine left on the data folder (only when no Kelvo runs there)");

    auto* info = app.add_subcommand("info", "Open the data set and describe it");
    auto* dump = app.add_subcommand("dump", "Open the data set and print every record and table");
    auto* resave = app.add_subcommand("resave", "Open the data set and save it as the save command does");
    auto* acceptFiles = app.add_subcommand(
        "accept-files", "Accept data files changed outside Kelvo as they are (the data set opens read-only until then)");
    auto* demo = app.add_subcommand("demo", "Write a fictional demo congregation into a new data folder");
    demo->add_option("DIR", opt.demoDir, "Folder to create")->required();
    demo->add_option("--persons", opt.persons, "Number of persons (1-1509)")->check(CLI::Range(1, kRecordCapacity - 1));
    demo->add_option("--seed", opt.seed, "Random seed");
    demo->add_option("--persons-table", opt.demoTable,
                     "Also write a sample table of 150 persons (CSV, Windows-1252) to try `import persons` with");

    std::vector<CCommand> commands;
    // resave prints the same description as info, but only after a successful save.
    commands.push_back({resave, [](CCommandContext& ctx) {
                            const int status = saveOrFail(ctx);
                            if (status == 0)
                                printJson(ctx.out, infoJson(ctx.doc, ctx.prompter.messages));
                            return status;
                        }});
    registerMonthCommands(app, commands);
    registerPersonCommands(app, commands);
    registerAttendanceCommands(app, commands);
    registerReportCommands(app, commands);
    registerCollectCommands(app, commands);
    registerLifecycleCommands(app, commands);
    registerBackupCommands(app, commands);
    registerExportCommands(app, commands);
    registerExchangeCommands(app, commands);
    registerPersonImportCommands(app, commands);
    registerSummaryCommands(app, commands);
    registerCardListCommands(app, commands);
    registerFirstStartCommands(app, commands);
    // The overseer commands are registered apart and run before any data set is opened or locked.
    const COverseerCommand overseer = registerOverseerCommands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive as a ParseError and exit 0; every other parse error
        // becomes 1.
        const int code = app.exit(e, out, err);
        return code == 0 ? 0 : 1;
    }

    // Today starts as the system date. A valid --today (or KELVO_TODAY) replaces it, and an
    // invalid one is a usage error before anything is opened.
    CFixedClock clock(CSystemClock{}.today());
    if (!opt.today.empty()) {
        CDate d;
        if (!parseIsoDate(opt.today, d)) {
            err << "kelvo-cli: --today wants a date YYYY-MM-DD, not \"" << opt.today << "\"\n";
            return 1;
        }
        clock.set(d);
    }

    if (overseer.sub->parsed())
        return overseer.run(clock, out, err);

    // demo writes a new folder and then opens it the way a data set is opened, to describe it;
    // this path takes no folder lock.
    if (demo->parsed()) {
        CCliPrompter prompter(std::nullopt);
        std::string error;
        CDemoOptions d;
        d.persons = opt.persons;
        d.seed = opt.seed;
        if (!writeDemoCongregation(opt.demoDir, d, prompter, clock, &error)) {
            err << "kelvo-cli: " << error << "\n";
            return 2;
        }
        // A fresh prompter, so the messages reported with the description come from opening alone.
        CCliPrompter p2(std::nullopt);
        CKelvoDoc doc(p2, clock);
        opt.data = opt.demoDir;
        if (!openDoc(doc, p2, opt, err))
            return 2;
        Json info = infoJson(doc, p2.messages);
        // Group 1's collection file for its overseer, as the secretary's program builds it.
        if (!monthDialogNeeded(doc) && doc.groups().count() > 0) {
            // Written only when the report month is open and at least one group exists.
            const std::filesystem::path t09 = findInFolder(doc.folder().root(), collectionFileName(1));
            if (!writeFileAtomic(t09, buildCollectionFile(doc, 1, doc.reportMonth(), false, doc.settings().secretaryEmail),
                                 &error)) {
                err << "kelvo-cli: " << error << "\n";
                // The document is closed on every exit once it has been opened.
                doc.close();
                return 2;
            }
            info["collection_file"] = t09.string();
        }
        if (!opt.demoTable.empty()) {
            // The sample table is built from the demo data just opened.
            const std::string table = samplePersonTable(doc, 150);
            if (!writeFileAtomic(opt.demoTable, table.data(), table.size(), &error)) {
                err << "kelvo-cli: " << error << "\n";
                doc.close();
                return 2;
            }
            info["persons_table"] = opt.demoTable;
        }
        printJson(out, info);
        doc.close();
        return 0;
    }

    // Every command that may write holds the same lock as the program for the whole run, so two
    // writers never lose each other's updates. info and dump only read: they take no lock, and
    // the document opens for inspection (it writes nothing, not even a recovery).
    const bool readOnlyCommand = info->parsed() || dump->parsed();
    // Declared before doc, so this lock object is destroyed after the document, outliving close().
    CFolderLock lock;
    if (!readOnlyCommand) {
        std::error_code ec;
        const fs::path folder = fs::absolute(opt.data, ec);
        // A new data set's folder is made as the program makes it (owner only), so it can be locked.
        if (!fs::exists(folder, ec))
            makePrivateFolders(folder);
        // Locked and NotWritable go on, and so does OtherHost after a successful --take-lock.
        // Every other outcome exits 3 before the data set is opened.
        switch (lock.acquire(folder)) {
        case CFolderLock::Result::Locked:
        case CFolderLock::Result::NotWritable: // nothing can be written there anyway
            break;
        case CFolderLock::Result::InUse:
            err << "kelvo-cli: " << CFolderLock::inUseMessage(folder, lock.owner()) << "\n";
            return 3;
        case CFolderLock::Result::OtherHost:
            // Another machine's lock is taken over only when --take-lock is given.
            if (!opt.takeLock) {
                err << "kelvo-cli: " << CFolderLock::otherHostQuestion(folder, lock.owner())
                    << "\n(kelvo-cli: give --take-lock to take it over)\n";
                return 3;
            }
            if (!lock.takeOver()) {
                err << "kelvo-cli: " << CFolderLock::failedMessage(folder, lock.error()) << "\n";
                return 3;
            }
            break;
        case CFolderLock::Result::Failed:
            err << "kelvo-cli: " << CFolderLock::failedMessage(folder, lock.error()) << "\n";
            return 3;
        }
    }

    CCliPrompter prompter(opt.password);
    CKelvoDoc doc(prompter, clock);
    // Inspect-only is set for info and dump, so opening writes nothing for them.
    doc.setInspectOnly(readOnlyCommand);
    // accept-files has the document accept data files changed outside the program while it opens.
    doc.setAcceptChangedFiles(acceptFiles->parsed());
    if (!openDoc(doc, prompter, opt, err))
        return 2;

    int status = 0;
    if (info->parsed()) {
        printJson(out, infoJson(doc, prompter.messages));
    } else if (dump->parsed()) {
        printJson(out, dumpJson(doc));
    } else if (acceptFiles->parsed()) {
        printJson(out, infoJson(doc, prompter.messages));
        // Still read-only after accepting means the files were not accepted: exit 1.
        status = doc.readOnly() ? 1 : 0;
    } else {
        CCommandContext ctx{doc, prompter, out, err};
        // Runs each registered command whose subcommand CLI11 marked as parsed; its return value
        // becomes the exit status.
        for (auto& c : commands)
            if (c.sub->parsed())
                status = c.run(ctx);
    }
    // Closed on every path that opened the document, including after a failing command.
    doc.close();
    return status;
}

} // namespace kelvo::cli
