/*
 * Adds the backup and restore commands to the main window's Tiedosto menu and runs the shared
 * backup and restore dialog. openBackup and openRestore each build a dialog model in its mode,
 * show the dialog modally and return the model's outcome text. Both do nothing while the document
 * shows a previous month. addBackupMenus puts the two actions before the menu's last separator,
 * sets their enabled state each time the menu opens and passes each outcome text to done. Once the
 * window is up, a status-bar notice offers a backup elsewhere when the newest recorded backup lies
 * on the data folder's own device.
 */
#include "backup/ui/backup_commands.hpp"

#include "backup/backup_dialog.hpp"
#include "backup/ui/backup_restore_dialog.hpp"
#include "store/kelvo_doc.hpp"

#include "backup/backup_strings.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace kelvo {

QString openBackup(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    // No dialog in the previous-month view; the empty text tells the caller there is nothing to
    // report.
    if (doc.previousMonthView())
        return {};
    CBackupDialogModel model(doc, CBackupDialogModel::Mode::Backup);
    CBackupRestoreDialog dlg(model, prompter, parent);
    dlg.exec();
    return QString::fromStdString(model.outcomeText());
}

bool openRestore(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, QString* status)
{
    if (doc.previousMonthView())
        return false;
    CBackupDialogModel model(doc, CBackupDialogModel::Mode::Restore);
    CBackupRestoreDialog dlg(model, prompter, parent);
    // Only an accepted dialog counts as a restore, but status gets the model's text in every case
    // when a pointer is given.
    const bool restored = dlg.exec() == QDialog::Accepted;
    if (status)
        *status = QString::fromStdString(model.outcomeText());
    return restored;
}

void addBackupMenus(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter,
                    std::function<void(const QString&)> done)
{
    QMenu* file = nullptr;
    // Matches the menu title exactly, mnemonic included; if several match, the last one wins, and
    // a new menu is added when none does.
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Tiedosto"))
            file = a->menu();
    if (!file)
        file = frame->menuBar()->addMenu(QStringLiteral("&Tiedosto"));
    // Before the separator that sets the exit command apart.
    QAction* before = nullptr;
    const auto actions = file->actions();
    // Walking backwards finds the last separator; with no separator, before stays null and the
    // inserts append at the menu's end.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if ((*it)->isSeparator()) {
            before = *it;
            break;
        }
    auto* backup = new QAction(QStringLiteral("&Varmuuskopioi..."), frame);
    backup->setObjectName(QStringLiteral("backup"));
    auto* restore = new QAction(QStringLiteral("&Palauta..."), frame);
    restore->setObjectName(QStringLiteral("restore"));
    QAction* sep = file->insertSeparator(before);
    file->insertAction(before, backup);
    file->insertAction(before, restore);
    (void)sep;

    // Checked again at every opening, because the view can change between one opening and the
    // next.
    QObject::connect(file, &QMenu::aboutToShow, frame, [backup, restore, &doc] {
        backup->setEnabled(!doc.previousMonthView());
        restore->setEnabled(!doc.previousMonthView());
    });
    QObject::connect(backup, &QAction::triggered, frame, [frame, &doc, &prompter, done] {
        const QString text = openBackup(frame, doc, prompter);
        if (done)
            done(text);
    });
    QObject::connect(restore, &QAction::triggered, frame, [frame, &doc, &prompter, done] {
        QString text;
        openRestore(frame, doc, prompter, &text);
        if (done)
            done(text);
    });
    // Once the window is up: a backup on the data's own disk is lost with it.
    QTimer::singleShot(0, frame, [frame, &doc, &prompter, done] { showBackupPlaceNotice(frame, doc, prompter, done); });
}

bool showBackupPlaceNotice(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter,
                           std::function<void(const QString&)> done)
{
    // The object name keeps a window from getting a second notice.
    if (doc.previousMonthView() || frame->findChild<QWidget*>(QStringLiteral("backup-place-notice")))
        return false;
    const auto newest = newestRecordedBackup(doc.folder().root());
    // No notice without a recorded backup, or when that backup is on another device than the data.
    if (!newest || !onSameDevice(*newest, doc.folder().root()))
        return false;
    auto* notice = new QWidget(frame);
    notice->setObjectName(QStringLiteral("backup-place-notice"));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QString::fromUtf8(txt::kSameDevice.data(), static_cast<qsizetype>(txt::kSameDevice.size())), notice);
    auto* choose = new QPushButton(QString::fromUtf8(txt::kChooseOtherPlace.data(),
                                                     static_cast<qsizetype>(txt::kChooseOtherPlace.size())),
                                   notice);
    choose->setObjectName(QStringLiteral("choose-backup-place"));
    row->addWidget(text);
    row->addWidget(choose);
    frame->statusBar()->addWidget(notice);
    QObject::connect(choose, &QPushButton::clicked, frame, [frame, notice, &doc, &prompter, done] {
        // Said once a session: the notice goes when the dialog has been seen.
        notice->hide();
        // deleteLater rather than delete, because the notice owns the button whose click is still
        // being handled.
        notice->deleteLater();
        const QString text = openBackup(frame, doc, prompter);
        if (done)
            done(text);
    });
    return true;
}

} // namespace kelvo
