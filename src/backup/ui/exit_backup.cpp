/*
 * Runs the automatic backup while the program closes, but only if the saved settings turn it on,
 * no previous month is viewed, and the backups found in the destination show one is due. An
 * encrypted backup needs its passphrase from the desktop's keyring, and an unanswered read or an
 * empty passphrase ends with a warning. The backup then runs off the window's thread under a busy
 * progress window that has no cancel button. Any failure is both shown and kept in the outcome's
 * message.
 */
#include "backup/ui/exit_backup.hpp"

#include "base/ui/help_topics.hpp"
#include "backup/backup_strings.hpp"
#include "backup/ui/busy.hpp"
#include "backup/ui/keyring.hpp"
#include "base/format.hpp"
#include "store/kelvo_doc.hpp"

#include <QApplication>
#include <QProgressDialog>

namespace fs = std::filesystem;

namespace kelvo {

CExitBackupOutcome runExitBackup(CKelvoDoc& doc, CPrompter& prompter, const CDateTime& now, QWidget* parent)
{
    CExitBackupOutcome out;
    const CAutoBackupSettings settings = readAutoBackupSettings(doc.profile());
    if (!settings.on || doc.previousMonthView())
        return out;
    // An empty saved destination means the default folder.
    const fs::path dest = settings.destination.empty() ? defaultBackupDestination() : fs::path(settings.destination);
    if (!backupDue(findBackups(dest), now.date, settings.intervalDays))
        return out;
    out.due = true;
    // Each warning is also kept in the outcome, which is returned with due still true.
    auto tell = [&](const std::string& text) {
        out.message = text;
        prompter.message(text, CPrompter::Icon::Warning);
        return out;
    };
    std::optional<std::string> pass;
    if (settings.encrypt) {
        const auto read = secretStore().read(backupPassphraseKey(doc.folder().root()));
        if (!read.answered)
            return tell(formatText(txt::kAutoNoKeyring, {read.error}));
        if (!read.secret || read.secret->empty())
            return tell(std::string(txt::kAutoNoPassphrase));
        pass = read.secret;
    }
    // Changes the user chose not to save stay unsaved: the backup is of the data set on disk.
    doc.setModified(false);

    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("auto-backup-progress"));
    setHelpPage(&progress, "varmuuskopiot.html#tarkistus");
    progress.setWindowTitle(QStringLiteral("Kelvo"));
    progress.setLabelText(QString::fromStdString(formatText(txt::kAutoRunning, {dest.string()})));
    progress.setCancelButton(nullptr);
    // A range of 0 to 0 shows a busy bar without steps.
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The document is closed and no window reads it meanwhile.
    out.result = runKeepingAlive([&] { return runAutoBackup(doc, dest, now, settings, pass); });
    progress.close();
    if (!out.result.ok) {
        if (out.result.made)
            return tell(formatText(txt::kAutoNotGood, {out.result.backup.string(), out.result.verify.detail}));
        return tell(formatText(txt::kAutoFailed, {out.result.message}));
    }
    return out;
}

} // namespace kelvo
