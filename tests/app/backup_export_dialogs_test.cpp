/*
 * Drives the plain backup and restore dialogs, the export file choosers, the export report and
 * warning dialogs, and the enabling of the File menu, as a user would. Each slot builds its own
 * fixture. runWith queues a script into a dialog's exec() loop, and test::onNextModal and
 * test::whenModal answer the nested file choosers. The remembered export folder is stored in
 * settings cleared once at start and then shared between slots, so each export case reads the
 * proposed folder afresh before choosing a new one.
 */
#include "app/app_test_support.hpp"
#include "backup/backup_strings.hpp"
#include "backup/ui/backup_restore_dialog.hpp"
#include "base/ui/file_places.hpp"
#include "exchange/ui/export_dialogs.hpp"
#include "exchange/ui/xml_dialogs.hpp"
#include "reporting/ui/attendance_dialog.hpp"
#include "store/kelvo_doc.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

// Queues the script on a zero-delay timer bound to the dialog, so it runs inside exec() with the
// dialog live, and returns exec()'s result.
template <typename Dialog, typename Script>
int runWith(Dialog& dlg, Script script)
{
    QTimer::singleShot(0, &dlg, [&] { script(); });
    return dlg.exec();
}

// Builds a QString from UTF-8 with the view's explicit length, so no terminator is needed.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Pictures to look at, when KELVO_SHOTS names a folder.
using test::shoot;

// Matches the menu label exactly, mnemonic ampersand included; null when no such top-level menu
// exists.
QMenu* fileMenu(QMainWindow* frame)
{
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QStringLiteral("&Tiedosto"))
            return a->menu();
    return nullptr;
}

// Looks only at the menu's direct actions, by exact text; null when none matches.
QAction* findAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A backup of the fixture's data set into dest, through the rules.
bool makeOne(test::CAppFixture& app, test::CTempFolder& dest)
{
    // The backup time is 7.30 on the document's today, the time the restore history shows.
    return makeBackup(*app.doc, dest.path(), {app.doc->today(), 7, 30}).ok;
}
// A macro rather than a helper, so a failing QVERIFY returns from the test slot itself instead of
// only from a helper.
#define ASSERT_BACKUP(app, dest) QVERIFY(makeOne(app, dest))

} // namespace

class BackupExportDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::installModalWatchdog();
        // The remembered folders go to a settings file of the tests' own.
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QStringLiteral("Kelvo"), QStringLiteral("kelvo")).clear();
    }

    void backupDialogRefusesABackupFolderThenBacksUpAndCloses()
    {
        test::CAppFixture app;
        test::CTempFolder dest;
        // A folder named like a backup, which the first browse offers and the dialog must refuse.
        fs::create_directories(dest / "Kv9_0800_2026Dec01");
        app.prompter.messages.clear();
        CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Backup);
        CBackupRestoreDialog dlg(model, app.prompter);
        QStringList answers{QString::fromStdString((dest / "Kv9_0800_2026Dec01").string()),
                            QString::fromStdString(dest.path().string())};
        // Each browse takes the next answer, so exactly two browses are expected.
        dlg.setFolderChooser([&](QWidget*, const QString&) { return answers.takeFirst(); });
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Varmuuskopioi"));
        const int result = runWith(dlg, [&] {
            QVERIFY(test::mnemonicClashes(&dlg).isEmpty());
            QTest::mouseClick(dlg.browseButton(), Qt::LeftButton);
            // The refusal gives one message. The field then holds the destination folder, with a
            // trailing slash.
            QCOMPARE(app.prompter.messages.size(), size_t(1));
            QVERIFY(q(app.prompter.messages[0]).contains(QStringLiteral("Tähän kohteeseen ei voida kopioida")));
            QCOMPARE(dlg.folderField()->text(), QString::fromStdString(dest.path().string()) + QLatin1Char('/'));
            QTest::mouseClick(dlg.browseButton(), Qt::LeftButton);
            shoot(&dlg, QStringLiteral("backup-before"));
            // Enter presses the default OK and runs the backup; the cancel button is then
            // relabelled and a further OK closes.
            QTest::keyClick(&dlg, Qt::Key_Return); // Enter presses OK
            QCOMPARE(dlg.statusLabel()->text(), q(txt::kBackupDone));
            QCOMPARE(dlg.cancelButton()->text(), QStringLiteral("&Sulje"));
            shoot(&dlg, QStringLiteral("backup-done"));
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton); // a further OK closes
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // The two are the pre-made folder and the new backup.
        QCOMPARE(backupSubfolders(dest.path()).size(), size_t(2));
    }

    void restoreDialogFromTheHistoryThenUndo()
    {
        test::CAppFixture app;
        test::CTempFolder dest;
        ASSERT_BACKUP(app, dest);
        {
            CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Restore);
            CBackupRestoreDialog dlg(model, app.prompter);
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Palauta"));
            const int result = runWith(dlg, [&] {
                QVERIFY(test::mnemonicClashes(&dlg).isEmpty());
                QVERIFY(dlg.historyChoice()->isChecked());
                QVERIFY(dlg.latestBox()->isChecked());
                QCOMPARE(dlg.historyList()->count(), 1);
                QCOMPARE(dlg.historyList()->item(0)->text(), QStringLiteral("12.12.2026 klo 7.30"));
                // The undo choice stays hidden until a restore has been made.
                QVERIFY(!dlg.undoChoice()->isVisibleTo(&dlg));
                QVERIFY(dlg.statusLabel()->text().startsWith(QStringLiteral("Valitse OK palauttaaksesi kopiosta: ")));
                shoot(&dlg, QStringLiteral("restore-history"));
                // OK asks first, naming the backup; No (the default) keeps the dialog and the data.
                app.prompter.questions.clear();
                QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
                QCOMPARE(app.prompter.questions.size(), size_t(1));
                QVERIFY(q(app.prompter.questions[0]).startsWith(QStringLiteral("Palautetaanko varmuuskopio 12.12.2026 klo 7.30?")));
                QVERIFY(dlg.isVisible());
                QVERIFY(!fs::exists(app.dir / "unrestore"));
                app.prompter.answers = {CPrompter::Answer::Yes};
                QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
            });
            QCOMPARE(result, int(QDialog::Accepted));
        }
        CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Restore);
        CBackupRestoreDialog dlg(model, app.prompter);
        runWith(dlg, [&] {
            // The first restore left something to undo, so the undo choice now shows.
            QVERIFY(dlg.undoChoice()->isVisibleTo(&dlg));
            dlg.undoChoice()->click();
            QVERIFY(!dlg.historyList()->isVisibleTo(&dlg)); // undoing hides the other choices
            QVERIFY(dlg.statusLabel()->text().startsWith(q(txt::kUndoPrompt) + QStringLiteral(" : ")));
            QVERIFY(dlg.statusLabel()->text().contains(QStringLiteral(" klo ")));
            shoot(&dlg, QStringLiteral("restore-undo"));
            app.prompter.questions.clear();
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
            QCOMPARE(app.prompter.questions.size(), size_t(1));
            QVERIFY(q(app.prompter.questions[0]).startsWith(QStringLiteral("Kumotaanko viimeisin palautus?")));
            QVERIFY(dlg.isVisible());
            // Escape after the unanswered undo question closes without undoing.
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void restoreDialogBrowsesForKv9Folders()
    {
        test::CAppFixture app;
        test::CTempFolder dest;
        ASSERT_BACKUP(app, dest);
        CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Restore);
        CBackupRestoreDialog dlg(model, app.prompter);
        dlg.setFolderChooser([&](QWidget*, const QString&) { return QString::fromStdString(dest.path().string()); });
        runWith(dlg, [&] {
            // Browsing lists the backup folders inside the chosen folder; the one made above must
            // appear and enable OK.
            dlg.browseChoice()->click();
            QTest::mouseClick(dlg.browseButton(), Qt::LeftButton);
            QCOMPARE(dlg.browseList()->count(), 1);
            QVERIFY(dlg.browseList()->item(0)->text().startsWith(QStringLiteral("Kv9_")));
            QVERIFY(dlg.okButton()->isEnabled());
            shoot(&dlg, QStringLiteral("restore-browse"));
            dlg.reject();
        });
    }

    // An export is proposed in the documents folder, not the data folder, and the next one of its
    // kind where the last went; other kinds keep their own folder.
    void exportsAreProposedOutsideTheDataFolder()
    {
        // The shell stub claims success without opening anything.
        struct CShellSeen : CShell {
            bool open(std::string_view) override { return true; }
        } shell;
        test::CAppFixture app;
        test::CTempFolder away;
        // The documents-based default is read before the export, so it can be compared with the
        // chooser's starting folder.
        const QString first = proposedFolder(FileKind::Export);
        QVERIFY(!first.startsWith(QString::fromStdString(app.dir.path().string())));
        const QString target = QString::fromStdString((away / "yhteystiedot.tsv").string());
        QString shownFolder, shownName;
        // Records the chooser's starting folder and proposed name, then picks a different name
        // elsewhere. accept is called through invokeMethod as a slot.
        test::onNextModal([&](QDialog* d) {
            auto* chooser = qobject_cast<QFileDialog*>(d);
            QVERIFY(chooser);
            shownFolder = chooser->directory().absolutePath();
            shownName = QFileInfo(chooser->selectedFiles().value(0)).fileName();
            chooser->selectFile(target);
            QMetaObject::invokeMethod(chooser, "accept");
        });
        // Declines the question about showing the file in its folder.
        app.prompter.answers = {CPrompter::Answer::No}; // "Näytä kansiossa?"
        runExport(app.frame.get(), *app.doc, app.prompter, shell, CExportKind::Contacts);
        QCOMPARE(shownFolder, QDir(first).absolutePath());
        QCOMPARE(shownName, QStringLiteral("contact.tsv"));
        QVERIFY(fs::exists(away / "yhteystiedot.tsv"));
        QVERIFY(!fs::exists(app.dir / "Exports"));
        // The chosen folder is remembered for exports only; PDF proposals still start from the
        // default.
        QCOMPARE(proposedFolder(FileKind::Export), QString::fromStdString(away.path().string()));
        QCOMPARE(proposedFolder(FileKind::Pdf), first);
    }

    // The XML publisher list and the attendance file too: proposed where exports go, under their
    // own names, written where the user chose, and the data folder gets no Exports folder.
    void xmlAndAttendanceExportsAreProposedOutsideTheDataFolder()
    {
        struct CShellSeen : CShell {
            bool open(std::string_view) override { return true; }
        } shell;
        test::CDemoFixture data(12);
        // Each case runs its export and expects its own proposed file name; the chosen name
        // differs from it.
        const struct {
            QString name;
            QString chosen;
            std::function<void()> run;
        } cases[] = {
            {QStringLiteral("Active.xml"), QStringLiteral("julistajat.xml"),
             [&] { runXmlExport(nullptr, *data.doc, data.prompter); }},
            {QStringLiteral("Läsnäolijamäärät.csv"), QStringLiteral("läsnäolo.csv"),
             [&] { runAttendanceExport(nullptr, *data.doc, data.prompter, shell); }},
        };
        for (const auto& c : cases) {
            test::CTempFolder away;
            const QString first = proposedFolder(FileKind::Export);
            QVERIFY(!first.startsWith(QString::fromStdString(data.dir.path().string())));
            const QString target = QDir(QString::fromStdString(away.path().string())).filePath(c.chosen);
            QString shownFolder, shownName;
            // The handler sees each modal in turn: the XML dialog gets all persons chosen and OK,
            // and returning false keeps it waiting for the file chooser, which ends it.
            test::whenModal([&](QWidget* w) {
                if (auto* persons = qobject_cast<CXmlExportDialog*>(w)) {
                    persons->chooser()->chooseAllButton()->click();
                    persons->okButton()->click();
                    return false; // the file chooser comes next
                }
                auto* chooser = qobject_cast<QFileDialog*>(w);
                if (!chooser)
                    return false;
                shownFolder = chooser->directory().absolutePath();
                shownName = QFileInfo(chooser->selectedFiles().value(0)).fileName();
                chooser->selectFile(target);
                QMetaObject::invokeMethod(chooser, "accept");
                return true;
            });
            data.prompter.answers = {CPrompter::Answer::No}; // "Näytä kansiossa?"
            c.run();
            QCOMPARE(shownFolder, QDir(first).absolutePath());
            QCOMPARE(shownName, c.name);
            // The export is written to the file chosen in the chooser, and it must not be empty.
            QVERIFY2(QFileInfo(target).size() > 0, qPrintable(target));
            QVERIFY(!fs::exists(data.folder() / "Exports"));
            // Each case ends by moving the remembered folder to its own temp folder, which the
            // next case then expects as its starting point.
            QCOMPARE(proposedFolder(FileKind::Export), QString::fromStdString(away.path().string()));
        }
    }

    void exportReportDialogChoosesMonthSeparatorAndHeader()
    {
        // The choice supplies the dialog's initial month and options and receives the user's picks
        // on OK.
        CReportExportChoice choice{10, false, false};
        CExportReportDialog dlg(choice);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Vie julistajatiedot"));
        const int result = runWith(dlg, [&] {
            QVERIFY(test::mnemonicClashes(&dlg).isEmpty());
            QCOMPARE(dlg.monthBox()->currentText(), QStringLiteral("Marraskuu"));
            // The comma choice starts ticked because the tab flag passed in is false.
            QVERIFY(dlg.commaChoice()->isChecked());
            shoot(&dlg, QStringLiteral("export-report"));
            dlg.monthBox()->setCurrentIndex(2);
            dlg.tabChoice()->click();
            dlg.headerBox()->click();
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(choice.month, 2);
        QVERIFY(choice.tab);
        QVERIFY(choice.header);
    }

    void warningListsEveryFilePreselected()
    {
        // Every listed file starts ticked, so chosen() holds all three before the dialog runs.
        CExportWarningDialog dlg(kExportWarningTitle, kExportWarningText, {"Maaliskuu.csv", "Maaliskuu.rpt", "publist.xml"});
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Varoitus!!"));
        QCOMPARE(dlg.chosen().size(), size_t(3));
        runWith(dlg, [&] {
            shoot(&dlg, QStringLiteral("export-warning"));
            dlg.list()->item(1)->setCheckState(Qt::Unchecked);
            QTest::keyClick(&dlg, Qt::Key_Return);
        });
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Unticking the second file leaves the other two, in list order.
        QCOMPARE(dlg.chosen(), (std::vector<std::string>{"Maaliskuu.csv", "publist.xml"}));
    }

    void fileMenuOffersBackupRestoreAndExportsExceptInAnEarlierMonth()
    {
        test::CAppFixture app;
        QMenu* file = fileMenu(app.frame.get());
        QVERIFY(file);
        QVERIFY(test::menuMnemonicClashes(file).isEmpty());
        QAction* backup = findAction(file, QStringLiteral("&Varmuuskopioi..."));
        QAction* restore = findAction(file, QStringLiteral("&Palauta..."));
        QAction* exports = findAction(file, QStringLiteral("V&ie"));
        QVERIFY(backup && restore && exports && exports->menu());
        // Each label is matched exactly within the export submenu.
        for (const char* label : {"&Vie tiedot...", "Vie &yhteystiedot", "Vie &hätäyhteystiedot", "Vie &kortin otsikko",
                                  "Vie yhteenve&to"})
            QVERIFY2(findAction(exports->menu(), QString::fromUtf8(label)), label);
        // The menu updates its enabling when about to show, so the signal is emitted by hand.
        emit file->aboutToShow();
        QVERIFY(backup->isEnabled() && restore->isEnabled());

        // One month back from November is October's archive.
        QVERIFY(app.doc->saveAll());
        // A copy of the data file in the previous month's Roll folder gives enterPreviousMonth an
        // archive to open.
        fs::create_directories(app.dir / "Roll" / "Kv9_10");
        fs::copy_file(app.dir / "tdat9.bin", app.dir / "Roll" / "Kv9_10" / "tdat9.bin");
        QCOMPARE(app.doc->enterPreviousMonth(1), CKelvoDoc::ViewResult::Entered);
        emit file->aboutToShow();
        // Backup and restore are both disabled while an earlier month is being viewed.
        QVERIFY(!backup->isEnabled());
        QVERIFY(!restore->isEnabled());
    }

};

QTEST_MAIN(BackupExportDialogsTest)
#include "backup_export_dialogs_test.moc"
