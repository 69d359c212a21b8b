// The backup dialog's encryption, restore from a .tar.age, the backup-place notice and the
// automatic backup of leaving the program.
#include "app/app_test_support.hpp"
#include "backup/backup_strings.hpp"
#include "backup/encrypted_backup.hpp"
#include "backup/ui/backup_commands.hpp"
#include "backup/ui/backup_restore_dialog.hpp"
#include "backup/ui/exit_backup.hpp"
#include "backup/ui/keyring.hpp"
#include "backup/ui/passphrase_dialog.hpp"
#include "store/manifest.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace kelvo;

namespace {

// Passes the length explicitly, so the view needs no terminating zero.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

using test::shoot;

// The zero-delay timer, bound to the dialog, fires inside exec()'s own event loop once the dialog
// is running, so the script drives a live modal dialog. exec()'s result is returned.
template <typename Dialog, typename Script>
int runWith(Dialog& dlg, Script script)
{
    QTimer::singleShot(0, &dlg, [&] { script(); });
    return dlg.exec();
}

// A keyring in memory; `answers` false plays a desktop without one.
struct CMemoryKeyring : CSecretStore {
    // When false, read() reports an unanswered lookup with error text and write() fails, as on a
    // desktop without a keyring.
    bool answers = true;
    std::map<std::string, std::string> kept;
    // A missing key still counts as answered, with an empty secret; only answers == false gives an
    // error.
    CRead read(const std::string& key) override
    {
        CRead r;
        r.answered = answers;
        if (!answers)
            r.error = "ei avainnippua";
        else if (kept.count(key))
            r.secret = kept[key];
        return r;
    }
    // An empty string means success; any other text is the error.
    std::string write(const std::string& key, const std::string& secret) override
    {
        if (!answers)
            return "ei avainnippua";
        kept[key] = secret;
        return {};
    }
};

// Types into the passphrase dialog that the next exec() shows; an empty `again` for the dialog
// that asks once.
void typePassphrase(const QString& first, const QString& again = {})
{
    // Fills the second field only when the dialog has one. The first field must hide what is
    // typed.
    test::onNextModal([first, again](QDialog* d) {
        auto* p = qobject_cast<CPassphraseDialog*>(d);
        QVERIFY(p);
        QCOMPARE(p->firstField()->echoMode(), QLineEdit::Password);
        p->firstField()->setText(first);
        if (p->secondField())
            p->secondField()->setText(again);
        p->okButton()->click();
    });
}

// With several encrypted files, the one kept is the last in directory order, which is unspecified;
// an empty path means none.
fs::path onlyEncryptedIn(const fs::path& folder)
{
    fs::path found;
    for (const auto& e : fs::directory_iterator(folder))
        if (isEncryptedBackupFile(e.path()))
            found = e.path();
    return found;
}

} // namespace

// home_ lives as long as the test object, and keyring_ is installed once as the program's secret
// store, so both outlive every slot.
class BackupEncryptedDialogsTest : public QObject {
    Q_OBJECT
    test::CTempFolder home_;
    CMemoryKeyring keyring_;

private slots:
    void initTestCase()
    {
        test::installModalWatchdog(60);
        // Backups default to the home folder: the tests' own.
        qputenv("HOME", QByteArray::fromStdString(home_.path().string()));
        // The store keeps a pointer to this member, which stays valid because the test object
        // outlives every slot.
        setSecretStore(&keyring_);
    }
    // Resets the keyring before each slot, so kept passphrases and a silent keyring from one test
    // do not reach the next.
    void init()
    {
        keyring_.answers = true;
        keyring_.kept.clear();
    }

    void encryptedBackupThenRestoreWithAWrongThenTheRightPassphrase()
    {
        test::CAppFixture app;
        test::CTempFolder stick;
        {
            CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Backup);
            CBackupRestoreDialog dlg(model, app.prompter);
            // The default destination is a folder under home_, shown with a trailing slash.
            QCOMPARE(dlg.folderField()->text(), QString::fromStdString((home_ / "Kelvo-varmuuskopiot").string()) + "/");
            QVERIFY(dlg.placeBox()->currentText().startsWith(QStringLiteral("Kotikansio: ")));
            dlg.setFolderChooser([&](QWidget*, const QString&) { return QString::fromStdString(stick.path().string()); });
            const int result = runWith(dlg, [&] {
                QVERIFY(test::mnemonicClashes(&dlg).isEmpty());
                // The warning about a lost passphrase shows only once encryption is ticked.
                QVERIFY(!dlg.lostPassphraseLabel()->isVisibleTo(&dlg));
                QTest::mouseClick(dlg.browseButton(), Qt::LeftButton);
                dlg.encryptBox()->click();
                QVERIFY(dlg.lostPassphraseLabel()->isVisibleTo(&dlg));
                QVERIFY(dlg.lostPassphraseLabel()->text().contains(QStringLiteral("ei voi avata kukaan")));
                QVERIFY(dlg.autoBox()->isChecked());
                QCOMPARE(dlg.intervalBox()->value(), 7);
                shoot(&dlg, QStringLiteral("backup-encrypted"));
                // Two that differ, then an empty one, are refused in the passphrase dialog itself.
                test::onNextModal([](QDialog* d) {
                    auto* p = qobject_cast<CPassphraseDialog*>(d);
                    QVERIFY(p);
                    p->firstField()->setText(QStringLiteral("kissa 1"));
                    p->secondField()->setText(QStringLiteral("kissa 2"));
                    p->okButton()->click();
                    QCOMPARE(p->problemLabel()->text(), q(txt::kPassphraseMismatch));
                    QVERIFY(p->isVisible());
                    p->firstField()->clear();
                    p->okButton()->click();
                    QCOMPARE(p->problemLabel()->text(), q(txt::kPassphraseEmpty));
                    p->firstField()->setText(QStringLiteral("kissa 1"));
                    p->secondField()->setText(QStringLiteral("kissa 1"));
                    p->okButton()->click();
                });
                // The first OK asks for the passphrase and makes the backup; the status label then
                // reports it done, and a second OK closes the dialog.
                QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
                QCOMPARE(dlg.statusLabel()->text(), q(txt::kBackupDone));
                QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
            });
            QCOMPARE(result, int(QDialog::Accepted));
        }
        // Checked after the dialog's scope has ended, so only the finished file is looked at.
        const fs::path file = onlyEncryptedIn(stick.path());
        QVERIFY(!file.empty());
        // Kept for the automatic backups, which are on and now encrypted.
        QCOMPARE(keyring_.kept[backupPassphraseKey(app.dir.path())], std::string("kissa 1"));
        // The chosen destination is also saved in the profile.
        QCOMPARE(app.doc->profile().getString("Varmuuskopiointi", "Dest"), stick.path().string());

        // Snapshot of the data file, so a failed restore can be shown to leave it byte for byte
        // unchanged.
        const auto before = app.dir.read("tdat9.bin");
        CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Restore);
        CBackupRestoreDialog dlg(model, app.prompter);
        QCOMPARE(dlg.historyList()->count(), 1); // the history lists the .tar.age
        dlg.setFolderChooser([&](QWidget*, const QString&) { return QString::fromStdString(stick.path().string()); });
        const int result = runWith(dlg, [&] {
            dlg.browseChoice()->click();
            QTest::mouseClick(dlg.browseButton(), Qt::LeftButton);
            QCOMPARE(dlg.browseList()->count(), 1);
            QCOMPARE(dlg.browseList()->item(0)->text(), QString::fromStdString(file.filename().string()));
            app.prompter.messages.clear();
            // Yes answers the confirmation question OK raises, before the passphrase dialog opens.
            app.prompter.answers = {CPrompter::Answer::Yes};
            typePassphrase(QStringLiteral("koira"));
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
            QCOMPARE(app.prompter.messages.size(), size_t(1));
            // A wrong passphrase gives exactly one message, keeps the dialog open and writes
            // neither the undo folder nor the data.
            QVERIFY(q(app.prompter.messages[0]).startsWith(q(txt::kWrongPassphrase)));
            QVERIFY(dlg.isVisible());
            QVERIFY(!fs::exists(app.dir / "unrestore"));
            QVERIFY(app.dir.read("tdat9.bin") == before);
            app.prompter.answers = {CPrompter::Answer::Yes};
            typePassphrase(QStringLiteral("kissa 1"));
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // The undo folder exists only after the restore with the right passphrase.
        QVERIFY(fs::exists(app.dir / "unrestore"));
    }

    void verifyNamesTheDamagedFile()
    {
        test::CAppFixture app;
        test::CTempFolder dest;
        // Two plain backups a minute apart; the second one's folder name carries 0731, which is
        // the one damaged below.
        QVERIFY(makeBackup(*app.doc, dest.path(), {app.doc->today(), 7, 30}).ok);
        QVERIFY(makeBackup(*app.doc, dest.path(), {app.doc->today(), 7, 31}).ok);
        const fs::path damaged = dest / "Kv9_0731_2026Dec12" / "tdat9.bin";
        {
            // Opened for both reading and writing, so the file is not truncated and only the byte
            // at offset 10 changes.
            std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(10);
            f.put('\x7f');
        }
        app.doc->profile().setString("Varmuuskopiointi", "Dest", dest.path().string());
        CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Backup);
        CBackupRestoreDialog dlg(model, app.prompter);
        runWith(dlg, [&] {
            // The progress window comes first: wait for the answers.
            std::function<void()> whenShown = [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d || d->objectName() != QStringLiteral("verify-results")) {
                    QTimer::singleShot(50, whenShown);
                    return;
                }
                auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("results"));
                QVERIFY(tree);
                QCOMPARE(tree->topLevelItemCount(), 2);
                // The later backup, the damaged one, is expected on the first row, with the file's
                // name in its reason.
                QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("vaurioitunut"));
                QVERIFY(tree->topLevelItem(0)->text(2).contains(QStringLiteral("tdat9.bin")));
                QCOMPARE(tree->topLevelItem(1)->text(1), QStringLiteral("kunnossa"));
                shoot(d, QStringLiteral("backup-verify"));
                d->accept();
            };
            QTimer::singleShot(0, whenShown);
            QTest::mouseClick(dlg.verifyButton(), Qt::LeftButton);
            // mouseClick returns only after verification and its nested dialogs are done; reject()
            // then ends the outer exec().
            dlg.reject();
        });
    }

    // The passphrase is asked before any progress window shows: a window-modal progress window
    // over the passphrase window took its keyboard and covered its field.
    void verifyAsksThePassphraseWithNoProgressWindowOverIt()
    {
        test::CAppFixture app;
        test::CTempFolder dest;
        // Two encrypted backups, each with its own passphrase, so verifying asks twice.
        QVERIFY(makeEncryptedBackup(*app.doc, dest.path(), {app.doc->today(), 7, 30}, "kissa 1", {}, 10).ok);
        QVERIFY(makeEncryptedBackup(*app.doc, dest.path(), {app.doc->today(), 7, 31}, "koira 2", {}, 10).ok);
        QVERIFY(makeBackup(*app.doc, dest.path(), {app.doc->today(), 7, 32}).ok);
        {
            std::fstream f(dest / "Kv9_0732_2026Dec12" / "tdat9.bin", std::ios::in | std::ios::out | std::ios::binary);
            QVERIFY(f.is_open());
            // Reads the byte before writing it back, XORed with 0x40, so the stored value is sure
            // to differ.
            f.seekg(3);
            const char was = static_cast<char>(f.get());
            f.seekp(3);
            f.put(static_cast<char>(was ^ 0x40));
        }
        app.doc->profile().setString("Varmuuskopiointi", "Dest", dest.path().string());
        CBackupDialogModel model(*app.doc, CBackupDialogModel::Mode::Backup);
        CBackupRestoreDialog dlg(model, app.prompter);
        // One entry per passphrase ask: whether another progress window was visible, whether the
        // ask's parent is a progress window, and whether its parent is the backup dialog.
        std::vector<bool> progressShownAtAsk;
        std::vector<bool> askedOverProgress, askedOverDialog;
        // Polls every 20 ms. It answers each passphrase dialog, checks the results dialog, and
        // stops rescheduling only after accepting the results.
        std::function<void()> answer = [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (auto* p = qobject_cast<CPassphraseDialog*>(d)) {
                bool progressShown = false;
                for (auto* w : QApplication::topLevelWidgets())
                    progressShown |= qobject_cast<QProgressDialog*>(w) && w->isVisible() && w != p->parentWidget();
                progressShownAtAsk.push_back(progressShown);
                askedOverProgress.push_back(qobject_cast<QProgressDialog*>(p->parentWidget()) != nullptr);
                askedOverDialog.push_back(p->parentWidget() == &dlg);
                // The two files have passphrases of their own: the second asked gets the other one.
                const bool forNewest = p->findChild<QLabel*>() && p->findChildren<QLabel*>().front()->text().contains(QStringLiteral("0731"));
                p->firstField()->setText(forNewest ? QStringLiteral("koira 2") : QStringLiteral("kissa 1"));
                p->okButton()->click();
            } else if (d && d->objectName() == QStringLiteral("verify-results")) {
                auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("results"));
                QVERIFY(tree);
                QCOMPARE(tree->topLevelItemCount(), 3);
                for (int i = 0; i < 3; ++i) {
                    const auto* item = tree->topLevelItem(i);
                    // Only the plain 0732 folder is damaged, and only its reason names the data
                    // file.
                    const bool folder = item->text(0) == QStringLiteral("Kv9_0732_2026Dec12");
                    QCOMPARE(item->text(1), folder ? QStringLiteral("vaurioitunut") : QStringLiteral("kunnossa"));
                    QCOMPARE(item->text(2).contains(QStringLiteral("tdat9.bin")), folder);
                }
                // The damaged one is chosen, its whole reason shown below the list.
                QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Kv9_0732_2026Dec12"));
                QVERIFY(d->findChild<QLabel*>(QStringLiteral("detail"))->text().contains(QStringLiteral("tdat9.bin")));
                shoot(d, QStringLiteral("backup-verify-encrypted"));
                d->accept();
                return;
            }
            QTimer::singleShot(20, answer);
        };
        runWith(dlg, [&] {
            QTimer::singleShot(0, answer);
            QTest::mouseClick(dlg.verifyButton(), Qt::LeftButton);
            dlg.reject();
        });
        // The first ask comes over the backup dialog before any progress window; only the second
        // comes over the progress window.
        QCOMPARE(progressShownAtAsk.size(), size_t(2));
        QVERIFY(!progressShownAtAsk[0]);
        QVERIFY(askedOverDialog[0]);
        QVERIFY(askedOverProgress[1]); // asked again over the progress window, which takes input then
    }

    void statusLineSaysWhenTheNewestBackupSharesTheDataDisk()
    {
        test::CAppFixture app;
        // Lets the fixture's startup events run, so the missing notice is not just one that has
        // not been built yet.
        QTest::qWait(1);
        QVERIFY(!app.frame->findChild<QWidget*>(QStringLiteral("backup-place-notice")));
        test::CTempFolder sameDisk; // beside the data folder, on the same file system
        QVERIFY(makeBackup(*app.doc, sameDisk.path(), {app.doc->today(), 7, 30}).ok);
        // A second main frame built after the same-disk backup exists; it is this frame that must
        // add the notice.
        CMainFrame frame(*app.doc, app.qtPrompter, QStringLiteral("/nonexistent"));
        // The notice appears later, not during construction, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(frame.findChild<QWidget*>(QStringLiteral("backup-place-notice")));
        auto* notice = frame.findChild<QWidget*>(QStringLiteral("backup-place-notice"));
        QVERIFY(frame.statusBar()->isAncestorOf(notice));
        frame.show();
        shoot(&frame, QStringLiteral("backup-place-notice"));
        // Its button opens the backup dialog, and the notice goes.
        test::onNextModal([](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("backup-dialog"));
            d->reject();
        });
        notice->findChild<QPushButton*>(QStringLiteral("choose-backup-place"))->click();
        QTRY_VERIFY(!frame.findChild<QWidget*>(QStringLiteral("backup-place-notice")));
    }

    // Leaving the program on eight days in a row with the weekly default: a backup on the first
    // and the eighth, checked, and the destination pruned to the rule.
    void leavingMakesTheAutomaticBackupWhenDueAndPrunes()
    {
        test::CAppFixture app;
        test::CTempFolder dest;
        // Eleven older backups of last month: with the new one, two are past the newest ten.
        for (int d = 1; d <= 11; ++d) {
            char name[32];
            std::snprintf(name, sizeof name, "Kv9_0800_2026Nov%02d", d);
            fs::create_directories(dest / name);
            std::ofstream(dest / name / kManifestFile) << "";
        }
        app.doc->profile().setString("Varmuuskopiointi", "Dest", dest.path().string());
        std::vector<bool> made;
        // Eight daily exits at 9.00 with the default seven-day interval: only the first and the
        // one seven days later are due.
        for (int day = 12; day < 20; ++day) {
            const auto out = runExitBackup(*app.doc, app.prompter, {{2026, 12, day}, 9, 0});
            made.push_back(out.result.made);
            QVERIFY2(out.message.empty(), out.message.c_str());
            if (day == 12) {
                // On the first exit, the new backup verifies good and the two oldest of the twelve
                // are removed, leaving ten.
                QCOMPARE(out.result.verify.status, CVerifyResult::Status::Good);
                QCOMPARE(out.result.removed.size(), size_t(2));
                QVERIFY(!fs::exists(dest / "Kv9_0800_2026Nov01") && !fs::exists(dest / "Kv9_0800_2026Nov02"));
            }
        }
        QCOMPARE(made, (std::vector<bool>{true, false, false, false, false, false, false, true}));
        QVERIFY(fs::exists(dest / "Kv9_0900_2026Dec12") && fs::exists(dest / "Kv9_0900_2026Dec19"));

        // Encrypted with no keyring that answers: skipped, said so, nothing written in clear.
        app.doc->profile().setInt("Varmuuskopiointi", "Encrypt", 1);
        keyring_.answers = false;
        app.prompter.messages.clear();
        const auto out = runExitBackup(*app.doc, app.prompter, {{2026, 12, 30}, 9, 0});
        QVERIFY(out.due && !out.result.made);
        QCOMPARE(app.prompter.messages.size(), size_t(1));
        QVERIFY(q(app.prompter.messages[0]).contains(QStringLiteral("avainnippu ei vastaa")));
        QVERIFY(!fs::exists(dest / "Kv9_0900_2026Dec30") && !fs::exists(dest / "Kv9_0900_2026Dec30.tar.age"));
    }
};

QTEST_MAIN(BackupEncryptedDialogsTest)
#include "backup_encrypted_dialogs_test.moc"
