#pragma once
// kelvo-cli commands that work on an opened data set. Each subsystem registers its own
// subcommands; cli.cpp parses, opens the document the way the program does and runs the one
// that was given, then prints its JSON.
#include "cli/cli_prompter.hpp"
#include "cli/json_dump.hpp"
#include "store/kelvo_doc.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

namespace kelvo::cli {

struct CCommandContext {
    CKelvoDoc& doc;
    CCliPrompter& prompter;
    std::ostream& out;
    std::ostream& err;
};

// Runs the command on the open document; returns the exit status: 0, 1 for a usage error (an
// option missing or out of its range, see usageError) or 2 for an error, each with a message on err.
using CommandRun = std::function<int(CCommandContext&)>;

// Tells a usage error (what the command line asked makes no sense for this command) and returns
// its exit status, 1.
int usageError(CCommandContext& ctx, const std::string& what);

struct CCommand {
    CLI::App* sub;
    CommandRun run;
};

// Registration functions, one per subsystem file.
void registerMonthCommands(CLI::App& app, std::vector<CCommand>& out);
void registerPersonCommands(CLI::App& app, std::vector<CCommand>& out);
void registerAttendanceCommands(CLI::App& app, std::vector<CCommand>& out);
void registerReportCommands(CLI::App& app, std::vector<CCommand>& out);
void registerCollectCommands(CLI::App& app, std::vector<CCommand>& out);
void registerLifecycleCommands(CLI::App& app, std::vector<CCommand>& out);
void registerBackupCommands(CLI::App& app, std::vector<CCommand>& out);
void registerExportCommands(CLI::App& app, std::vector<CCommand>& out);
void registerExchangeCommands(CLI::App& app, std::vector<CCommand>& out);
void registerPersonImportCommands(CLI::App& app, std::vector<CCommand>& out);
void registerSummaryCommands(CLI::App& app, std::vector<CCommand>& out);
void registerCardListCommands(CLI::App& app, std::vector<CCommand>& out);
void registerFirstStartCommands(CLI::App& app, std::vector<CCommand>& out);

// `overseer show|enter` works on a group's collection file, not on a data folder: it runs before
// any folder is opened or locked.
struct COverseerCommand {
    CLI::App* sub;
    std::function<int(const CClock& clock, std::ostream& out, std::ostream& err)> run;
};
COverseerCommand registerOverseerCommands(CLI::App& app);

// The subcommand `name` of parent, made when no subsystem has made it yet ("export", "import",
// "person" and "backup" gather subcommands from several files).
CLI::App* subcommandOf(CLI::App& parent, const std::string& name, const std::string& description);

void printJson(std::ostream& out, const Json& j);

// Saves as the save command does; on failure writes the messages to err and returns 2.
int saveOrFail(CCommandContext& ctx);

// Writes "kelvo-cli: what" and the program's messages from messagesFrom on to err; returns 2.
int failWithMessages(CCommandContext& ctx, const std::string& what, size_t messagesFrom);

// An import's --backup-to: saves, then backs the data set up into `destination`. Empty when done,
// else why nothing may be imported (the backup's own reason is among the messages).
std::string backupBeforeImport(CCommandContext& ctx, const std::filesystem::path& destination);

} // namespace kelvo::cli
