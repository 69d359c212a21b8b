// kelvo-cli: backup, backup history, restore.
#include "cli/commands.hpp"

#include "backup/backup_plan.hpp"
#include "backup/backup_rules.hpp"
#include "backup/encrypted_backup.hpp"
#include "backup/restore.hpp"
#include "base/codec.hpp"

#include <cstdlib>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace kelvo::cli {

namespace {

// The passphrase of encrypted backups: --passphrase-file (its first line) or KELVO_BACKUP_PASSPHRASE;
// never an option of its own, which would show in the process list. nullopt with why when none.
std::optional<std::string> backupPassphrase(const std::string& file, std::string& why)
{
    // A named file that cannot be read fails outright; it does not fall back to the environment
    // variable.
    std::string p;
    if (!file.empty()) {
        // Reads at most 64 KiB. A Missing status gets its text from ENOENT, and other failures get
        // it from the read's own error.
        const auto rd = readFileChecked(file, 64 * 1024);
        if (rd.status != CCheckedRead::Status::Ok) {
            why = "salasanatiedostoa ei voi lukea: " +
                  fileErrorText(rd.status == CCheckedRead::Status::Missing ? ENOENT : rd.error, file);
            return std::nullopt;
        }
        p.assign(rd.data.begin(), rd.data.end());
        // Keeps only the first line: "secret\nrest" gives "secret". Without a newline, find
        // returns npos and substr keeps the whole text.
        p = p.substr(0, p.find('\n'));
        // Drops the carriage return that a CRLF file leaves at the end of that line.
        if (!p.empty() && p.back() == '\r')
            p.pop_back();
    } else if (const char* env = std::getenv("KELVO_BACKUP_PASSPHRASE")) {
        p = env;
    } else {
        why = "salasanaa ei annettu: anna se tiedostossa (--passphrase-file) tai muuttujassa KELVO_BACKUP_PASSPHRASE";
        return std::nullopt;
    }
    // An empty result, from an empty first line or an empty variable, is refused just like a
    // missing one.
    if (p.empty()) {
        why = "salasana on tyhjä";
        return std::nullopt;
    }
    return p;
}

// Combines the document's date with the clock's current hour and minute, so backups are stamped
// with the day the data set treats as today.
CDateTime cliNow(const CKelvoDoc& doc)
{
    CSystemClock clock;
    const CDateTime t = localNow(clock);
    return CDateTime{doc.today(), t.hour, t.minute};
}

// The destination of automatic backups and of verify: the setting, else the home folder's.
fs::path autoDestination(CKelvoDoc& doc, const std::string& to)
{
    // An explicit destination is made absolute against the current directory. With none given, an
    // empty setting falls back to the default folder.
    if (!to.empty())
        return fs::absolute(to);
    const auto s = readAutoBackupSettings(doc.profile());
    return s.destination.empty() ? defaultBackupDestination() : fs::path(s.destination);
}

Json verifyJson(const CVerifyResult& r)
{
    return Json{{"path", r.path.string()}, {"status", verifyStatusText(r.status)}, {"detail", r.detail}};
}

// The source's password comes from --source-password; every other question gets its default.
class CRestorePrompter : public CPrompter {
public:
    // Wraps the command's prompter: messages and questions pass through unchanged, and only the
    // password question is answered here, from --source-password.
    CRestorePrompter(CCliPrompter& base, std::optional<std::string> password)
        : base_(base), password_(std::move(password))
    {
    }
    void message(std::string_view text, Icon icon) override { base_.message(text, icon); }
    Answer ask(std::string_view text, Buttons b, Answer def, Icon icon) override { return base_.ask(text, b, def, icon); }
    // Ignores the question text. Returns true only when a password was given and equals the stored
    // one, so without --source-password it always answers false.
    bool askPassword(std::string_view, std::string_view stored) override
    {
        asked = true;
        return password_ && *password_ == stored;
    }
    // Read after a cancelled restore to tell a refused password apart from any other cancellation.
    bool asked = false;

private:
    CCliPrompter& base_;
    std::optional<std::string> password_;
};

struct CRestoreArgs {
    std::string from;
    std::string passphraseFile;
    bool latest = false;
    bool undo = false;
    bool allowMissing = false;
    // Stays empty when --source-password was not given, which the messages in runRestore tell
    // apart from a wrong one.
    std::optional<std::string> sourcePassword;
};

int runRestore(CCommandContext& ctx, const CRestoreArgs& o)
{
    // The count of prompter messages before this command runs; each failure hands it to
    // failWithMessages.
    const size_t before = ctx.prompter.messages.size();
    const fs::path data = ctx.doc.folder().root();
    // Exactly one source is allowed: --from with --latest counts 2 and nothing counts 0, and both
    // are refused.
    const int ways = (o.from.empty() ? 0 : 1) + (o.latest ? 1 : 0) + (o.undo ? 1 : 0);
    if (ways != 1)
        return failWithMessages(ctx, "restore wants exactly one of --from DIR, --latest or --undo", before);
    if (ctx.doc.previousMonthView())
        return failWithMessages(ctx, "restore is not available in the previous-month view", before);

    fs::path source;
    // An encrypted .tar.age under --from takes its own path and returns; the passphrase must be
    // obtained before anything else.
    if (!o.from.empty() && isEncryptedBackupFile(o.from)) {
        std::string why;
        const auto pass = backupPassphrase(o.passphraseFile, why);
        if (!pass)
            return failWithMessages(ctx, why, before);
        CRestorePrompter prompter(ctx.prompter, o.sourcePassword);
        const CRestoreResult res = restoreEncryptedBackup(ctx.doc, fs::absolute(o.from), *pass, prompter);
        // A cancellation after the password question means the source password was missing or
        // wrong; otherwise some other answer cancelled it.
        if (res.outcome == CRestoreResult::Outcome::Cancelled)
            return failWithMessages(ctx, prompter.asked ? "varmuuskopion tiedot on suojattu salasanalla; anna se valinnalla --source-password"
                                            : "palautus peruttiin",
                        before);
        if (!res.ok())
            return failWithMessages(ctx, res.message, before);
        Json j{{"source", res.source.string()}, {"restored", res.restored}, {"undo", false}};
        // On success, a non-empty message is passed on as a warning.
        if (!res.message.empty())
            j["warning"] = res.message;
        printJson(ctx.out, j);
        return 0;
    }
    if (!o.from.empty()) {
        source = o.from;
        std::error_code ec;
        // Any other --from must be an existing folder; an error from is_directory is treated the
        // same as a missing folder.
        if (!fs::is_directory(source, ec))
            return failWithMessages(ctx, "no such folder: " + o.from, before);
        // Browsing a folder that is not itself a backup takes its newest backup subfolder.
        if (!isBackupFolder(source)) {
            const auto subs = backupSubfolders(source);
            if (subs.empty())
                return failWithMessages(ctx, o.from + " is neither a backup folder (Kv9_…) nor holds one", before);
            source = subs.front();
        }
    } else if (o.latest) {
        CBackupHistory h;
        h.load(findInFolder(data, kBackupHistoryFile));
        const auto valid = h.validEntries();
        if (valid.empty())
            return failWithMessages(ctx, "the backup history has no valid entry", before);
        // validEntries yields indexes into entries(); the first one is taken, in the same order
        // that backup history lists them.
        source = h.entries()[static_cast<size_t>(valid.front())].path;
    } else {
        if (!undoAvailable(data))
            return failWithMessages(ctx, "there is no restore to undo", before);
        // The undo source is the folder that undoFolder names, used only when undoAvailable
        // reports one.
        source = undoFolder(data);
    }

    CRestorePrompter prompter(ctx.prompter, o.sourcePassword);
    kelvo::CRestoreOptions options;
    // Only allowMissing is set. The empty braces pass a default-constructed value as the fourth
    // argument.
    options.allowMissing = o.allowMissing;
    const CRestoreResult res = restoreDataSet(ctx.doc, source, prompter, {}, options);
    if (res.outcome == CRestoreResult::Outcome::Cancelled)
        return failWithMessages(ctx, prompter.asked ? (o.sourcePassword ? "wrong --source-password for the backup"
                                                           : "the backup is protected by a password; give it with "
                                                             "--source-password")
                                        : "the restore was cancelled",
                    before);
    if (!res.ok())
        return failWithMessages(ctx, res.lacking.empty() ? res.message
                                             : res.message + "\n(--allow-missing restores it all the same)",
                    before);
    Json j;
    j["source"] = res.source.string();
    // lacking appears in the JSON only when some files were lacking.
    if (!res.lacking.empty())
        j["lacking"] = res.lacking;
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
    // The option storage lives in shared pointers captured by the handlers, because CLI11 writes
    // into it after this function has returned.
    auto to = std::make_shared<std::string>();
    auto encrypt = std::make_shared<bool>(false);
    auto passFile = std::make_shared<std::string>();
    backup->add_option("--to", *to, "Destination folder (the backup folder is made inside it)");
    backup->add_flag("--encrypt", *encrypt,
                     "One encrypted file Kv9_….tar.age (age format, passphrase from --passphrase-file or "
                     "KELVO_BACKUP_PASSPHRASE)");
    backup->add_option("--passphrase-file", *passFile, "File whose first line is the backup passphrase");

    // Every parsed command runs and the last one's status counts: backup itself runs after its
    // subcommands and hands theirs on.
    auto subStatus = std::make_shared<int>(0);
    auto* verify = backup->add_subcommand(
        "verify", "Check backups (folders and .tar.age files) against their manifests; exit 1 when one is damaged");
    auto verifyPaths = std::make_shared<std::vector<std::string>>();
    auto verifyPass = std::make_shared<std::string>();
    verify->add_option("paths", *verifyPaths, "Backups or folders holding them (default: the automatic destination)");
    verify->add_option("--passphrase-file", *verifyPass, "File whose first line is the backup passphrase");
    // Each result is also stored in *subStatus for the backup handler, which runs after this one.
    out.push_back({verify, [verifyPaths, verifyPass, subStatus](CCommandContext& ctx) {
                       std::vector<fs::path> targets;
                       std::vector<std::string> given = *verifyPaths;
                       // With no paths given, the automatic destination is checked. No --to is
                       // passed here, so it is the setting or else the default folder.
                       if (given.empty())
                           given.push_back(autoDestination(ctx.doc, "").string());
                       for (const auto& g : given) {
                           const fs::path p = fs::absolute(g);
                           // A path is verified as given when its name parses as a backup name,
                           // when it is an encrypted file, or when pathKind does not call it a
                           // directory. Every other directory is searched, and each backup found
                           // in it is verified.
                           if (parseBackupName(p.filename().string()) || isEncryptedBackupFile(p) ||
                               pathKind(p) != PathKind::Directory) {
                               targets.push_back(p);
                               continue;
                           }
                           for (const auto& b : findBackups(p))
                               targets.push_back(b.path);
                       }
                       std::string why;
                       std::optional<std::string> pass;
                       // The passphrase is read only when a file is named or the variable is set;
                       // otherwise both pass and why stay empty.
                       if (!verifyPass->empty() || std::getenv("KELVO_BACKUP_PASSPHRASE"))
                           pass = backupPassphrase(*verifyPass, why);
                       // why is set only by a failed read, and that fails the whole command before
                       // any backup is checked.
                       if (!why.empty())
                           return *subStatus = failWithMessages(ctx, why, ctx.prompter.messages.size());
                       Json list = Json::array();
                       bool damaged = false;
                       for (const auto& t : targets) {
                           const auto r = verifyBackup(t, pass);
                           // One damaged backup makes the exit status 1, but the others are still
                           // checked and listed.
                           damaged = damaged || r.status == CVerifyResult::Status::Damaged;
                           list.push_back(verifyJson(r));
                       }
                       printJson(ctx.out, Json{{"backups", list}});
                       return *subStatus = damaged ? 1 : 0;
                   }});

    auto* autoCmd = backup->add_subcommand(
        "auto", "The automatic backup: made when the newest in the destination is at least the interval old, "
                "then checked, and old ones pruned");
    auto autoTo = std::make_shared<std::string>();
    auto autoPass = std::make_shared<std::string>();
    autoCmd->add_option("--to", *autoTo, "Destination (default: the setting, else ~/Kelvo-varmuuskopiot)");
    autoCmd->add_option("--passphrase-file", *autoPass, "File whose first line is the backup passphrase");
    out.push_back({autoCmd, [autoTo, autoPass, subStatus](CCommandContext& ctx) {
                       const size_t before = ctx.prompter.messages.size();
                       if (ctx.doc.previousMonthView())
                           return *subStatus = failWithMessages(ctx, "varmuuskopiointi ei ole käytettävissä aiemman kuukauden näkymässä", before);
                       const auto settings = readAutoBackupSettings(ctx.doc.profile());
                       std::optional<std::string> pass;
                       // Read only when the settings ask for encryption, and its why is dropped: a
                       // missing passphrase reaches runAutoBackup as nullopt.
                       if (settings.encrypt) {
                           std::string why;
                           pass = backupPassphrase(*autoPass, why);
                       }
                       const fs::path dest = autoDestination(ctx.doc, *autoTo);
                       const auto res = runAutoBackup(ctx.doc, dest, cliNow(ctx.doc), settings, pass);
                       Json removed = Json::array();
                       for (const auto& p : res.removed)
                           removed.push_back(p.string());
                       // The JSON is printed even when the run failed, so removed backups and the
                       // verify outcome are reported ahead of the failure status.
                       Json j{{"destination", dest.string()}, {"made", res.made}, {"removed", removed}};
                       if (res.made) {
                           j["path"] = res.backup.string();
                           j["verify"] = verifyJson(res.verify);
                       }
                       if (!res.message.empty())
                           j["message"] = res.message;
                       printJson(ctx.out, j);
                       if (!res.ok)
                           return *subStatus = failWithMessages(ctx, res.message.empty() ? res.verify.detail : res.message, before);
                       return *subStatus = 0;
                   }});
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
    out.push_back({backup, [to, history, verify, autoCmd, encrypt, passFile, subStatus](CCommandContext& ctx) {
                       // When a subcommand was parsed, this handler runs after it and returns its
                       // stored status. history never sets that status, so history on its own
                       // returns 0.
                       if (history->parsed() || verify->parsed() || autoCmd->parsed())
                           return *subStatus; // the subcommand has run
                       const size_t before = ctx.prompter.messages.size();
                       // Without a subcommand, --to is required and must name an existing folder
                       // that is not itself a backup folder.
                       if (to->empty())
                           return failWithMessages(ctx, "backup wants --to DIR (or: backup history)", before);
                       std::error_code ec;
                       if (!fs::is_directory(*to, ec))
                           return failWithMessages(ctx, "no such folder: " + *to, before);
                       if (isBackupFolder(*to))
                           return failWithMessages(ctx, *to + " is itself a backup folder; choose another destination", before);
                       if (ctx.doc.previousMonthView())
                           return failWithMessages(ctx, "backup is not available in the previous-month view", before);
                       // A single timestamp serves both kinds of backup.
                       const CDateTime now = cliNow(ctx.doc);
                       if (*encrypt) {
                           std::string why;
                           const auto pass = backupPassphrase(*passFile, why);
                           if (!pass)
                               return failWithMessages(ctx, why, before);
                           // absolute with an error code returns an empty path when it fails, and
                           // that path is handed to makeEncryptedBackup as it is.
                           const auto res = makeEncryptedBackup(ctx.doc, fs::absolute(*to, ec), now, *pass);
                           if (!res.ok)
                               return failWithMessages(ctx, res.message, before);
                           Json j{{"path", res.file.string()}, {"history", res.historyRecorded},
                                  {"as_on_disk", res.asOnDisk}, {"encrypted", true}};
                           j["files"] = res.copied;
                           if (!res.message.empty())
                               j["warning"] = res.message;
                           printJson(ctx.out, j);
                           return 0;
                       }
                       // Without --encrypt, a plain backup folder is made and --passphrase-file is
                       // never read.
                       const CBackupResult res = makeBackup(ctx.doc, fs::absolute(*to, ec), now);
                       if (!res.ok)
                           return failWithMessages(ctx, res.message, before);
                       Json j{{"path", res.folder.string()}, {"history", res.historyRecorded},
                              {"as_on_disk", res.asOnDisk}};
                       j["files"] = res.copied;
                       if (!res.message.empty())
                           j["warning"] = res.message;
                       printJson(ctx.out, j);
                       return 0;
                   }});

    // restore sits on the app itself, not under backup, so it has no share in subStatus.
    auto* restore = app.add_subcommand("restore", "Restore the data set from a backup (the current data goes to unrestore/)");
    auto ro = std::make_shared<CRestoreArgs>();
    restore->add_option("--from", ro->from,
                        "A backup folder, a folder holding Kv9_ backup folders (newest used), or an encrypted "
                        "Kv9_….tar.age file");
    restore->add_option("--passphrase-file", ro->passphraseFile,
                        "File whose first line is the passphrase of a .tar.age (else KELVO_BACKUP_PASSPHRASE)");
    restore->add_flag("--latest", ro->latest, "The newest valid entry of the backup history");
    restore->add_flag("--undo", ro->undo, "Undo the last restore");
    // Kept optional so that an absent option differs from an empty password.
    restore->add_option("--source-password", ro->sourcePassword, "Password of a protected backup");
    restore->add_flag("--allow-missing", ro->allowMissing,
                      "Restore a backup without a manifest even when it lacks files the data set has");
    out.push_back({restore, [ro](CCommandContext& ctx) { return runRestore(ctx, *ro); }});
}

} // namespace kelvo::cli
