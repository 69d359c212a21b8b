// kelvo-cli: backup, backup history, restore.
#include "cli/commands.hpp"

#include "backup/backup_rules.hpp"
#include "backup/restore.hpp"
#include "base/codec.hpp"

#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace kelvo::cli {

namespace {

int fail(CCommandContext& ctx, const std::string& what, size_t messagesFrom)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    for (size_t i = messagesFrom; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "  " << ctx.prompter.messages[i] << "\n";
    return 2;
}

// The source's password comes from --source-password; every other question gets its default.
class CRestorePrompter : public CPrompter {
public:
    CRestorePrompter(CCliPrompter& base, std::optional<std::string> password)
        : base_(base), password_(std::move(password))
    {
    }
    void message(std::string_view text, Icon icon) override { base_.message(text, icon); }
    Answer ask(std::string_view text, Buttons b, Answer def, Icon icon) override { return base_.ask(text, b, def, icon); }
    bool askPassword(std::string_view, std::string_view stored) override
    {
        asked = true;
        return password_ && *password_ == stored;
    }
    bool asked = false;

private:
    CCliPrompter& base_;
    std::optional<std::string> password_;
};

struct CRestoreOptions {
    std::string from;
    bool latest = false;
    bool undo = false;
    std::optional<std::string> sourcePassword;
};

int runRestore(CCommandContext& ctx, const CRestoreOptions& o)
{
    const size_t before = ctx.prompter.messages.size();
    const fs::path data = ctx.doc.folder().root();
    const int ways = (o.from.empty() ? 0 : 1) + (o.latest ? 1 : 0) + (o.undo ? 1 : 0);
    if (ways != 1)
        return fail(ctx, "restore wants exactly one of --from DIR, --latest or --undo", before);
    if (ctx.doc.previousMonthView())
        return fail(ctx, "restore is not available in the previous-month view", before);

    fs::path source;
    if (!o.from.empty()) {
        source = o.from;
        std::error_code ec;
        if (!fs::is_directory(source, ec))
            return fail(ctx, "no such folder: " + o.from, before);
        // Browsing a folder that is not itself a backup takes its newest backup subfolder.
        if (!isBackupFolder(source)) {
            const auto subs = backupSubfolders(source);
            if (subs.empty())
                return fail(ctx, o.from + " is neither a backup folder (Kv9_…) nor holds one", before);
            source = subs.front();
        }
    } else if (o.latest) {
        CBackupHistory h;
        h.load(findInFolder(data, kBackupHistoryFile));
        const auto valid = h.validEntries();
        if (valid.empty())
            return fail(ctx, "the backup history has no valid entry", before);
        source = h.entries()[static_cast<size_t>(valid.front())].path;
    } else {
        if (!undoAvailable(data))
            return fail(ctx, "there is no restore to undo", before);
        source = undoFolder(data);
    }

    CRestorePrompter prompter(ctx.prompter, o.sourcePassword);
    const CRestoreResult res = restoreDataSet(ctx.doc, source, prompter);
    if (res.outcome == CRestoreResult::Outcome::Cancelled)
        return fail(ctx, prompter.asked ? (o.sourcePassword ? "wrong --source-password for the backup"
                                                           : "the backup is protected by a password; give it with "
                                                             "--source-password")
                                        : "the restore was cancelled",
                    before);
    if (!res.ok())
        return fail(ctx, res.message, before);
    Json j;
    j["source"] = res.source.string();
    j["restored"] = res.restored;
    j["undo"] = res.undoing;
    if (!res.message.empty())
        j["warning"] = res.message;
    printJson(ctx.out, j);
    return 0;
}

} // namespace

void registerBackupCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* backup = subcommandOf(app, "backup", "Back the data set up into a new Kv9_ folder, or list the history");
    auto to = std::make_shared<std::string>();
    backup->add_option("--to", *to, "Destination folder (the backup folder is made inside it)");
    auto* history = backup->add_subcommand("history", "The valid backups of buhist.dat, newest first");
    out.push_back({history, [](CCommandContext& ctx) {
                       CBackupHistory h;
                       h.load(findInFolder(ctx.doc.folder().root(), kBackupHistoryFile));
                       Json entries = Json::array();
                       for (int i : h.validEntries()) {
                           const auto& e = h.entries()[static_cast<size_t>(i)];
                           entries.push_back({{"label", cp1252ToUtf8(e.label)}, {"path", e.path}});
                       }
                       printJson(ctx.out, Json{{"entries", entries}});
                       return 0;
                   }});
    out.push_back({backup, [to, history](CCommandContext& ctx) {
                       if (history->parsed())
                           return 0; // the history subcommand has run
                       const size_t before = ctx.prompter.messages.size();
                       if (to->empty())
                           return fail(ctx, "backup wants --to DIR (or: backup history)", before);
                       std::error_code ec;
                       if (!fs::is_directory(*to, ec))
                           return fail(ctx, "no such folder: " + *to, before);
                       if (isBackupFolder(*to))
                           return fail(ctx, *to + " is itself a backup folder; choose another destination", before);
                       if (ctx.doc.previousMonthView())
                           return fail(ctx, "backup is not available in the previous-month view", before);
                       CSystemClock clock;
                       const CDateTime now{ctx.doc.today(), localNow(clock).hour, localNow(clock).minute};
                       const CBackupResult res = makeBackup(ctx.doc, fs::absolute(*to, ec), now);
                       if (!res.ok)
                           return fail(ctx, res.message, before);
                       Json j{{"path", res.folder.string()}, {"history", res.historyRecorded},
                              {"as_on_disk", res.asOnDisk}};
                       j["files"] = res.copied;
                       if (!res.message.empty())
                           j["warning"] = res.message;
                       printJson(ctx.out, j);
                       return 0;
                   }});

    auto* restore = app.add_subcommand("restore", "Restore the data set from a backup (the current data goes to unrestore/)");
    auto ro = std::make_shared<CRestoreOptions>();
    restore->add_option("--from", ro->from, "A backup folder, or a folder holding Kv9_ backup folders (newest used)");
    restore->add_flag("--latest", ro->latest, "The newest valid entry of the backup history");
    restore->add_flag("--undo", ro->undo, "Undo the last restore");
    restore->add_option("--source-password", ro->sourcePassword, "Password of a protected backup");
    out.push_back({restore, [ro](CCommandContext& ctx) { return runRestore(ctx, *ro); }});
}

} // namespace kelvo::cli
