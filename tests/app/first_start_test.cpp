// The first-start assistant on temporary folders: each of its four ways, the folders it refuses,
// and Alt letters on every page.
#include "app/first_start_wizard.hpp"

#include "app/app_test_support.hpp"
#include "backup/backup_rules.hpp"
#include "backup/first_start.hpp"
#include "backup/ui/backup_restore_dialog.hpp"
#include "base/codec.hpp"
#include "base/ui/help_topics.hpp"
#include "people/ui/person_import_dialog.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <iterator>

using namespace kelvo;
namespace fs = std::filesystem;

namespace {

// Converts a filesystem path for the wizard's text fields and for comparison with folderToOpen();
// QString::fromStdString reads the path's bytes as UTF-8.
QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// Reads a whole file as raw bytes so tests can compare a main file before and after an action byte
// for byte.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // A missing file gives an empty string, because the failed stream yields no characters.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using test::shoot;

// An empty data folder opened as the program opens it at a first start, and the assistant over it.
struct CFreshStart {
    // Parent of every folder the test touches: the data folder, the home folder and any demo
    // folders made by demoElsewhere.
    test::CTempFolder dir;
    test::CScriptedPrompter prompter;
    // A fixed clock, so the demo data, the backups and the wizard all see the same day on every
    // run.
    CFixedClock clock{CDate{2026, 3, 14}};
    // Declared after dir and before wizard, so members are destroyed in reverse order: the wizard
    // first, then the document it refers to, and the temporary folder last.
    std::unique_ptr<CKelvoDoc> doc;
    std::unique_ptr<CFirstStartWizard> wizard;

    // Both folders are created before the document opens the data folder. A failed open aborts the
    // whole run through qFatal, because every test depends on it. The wizard gets the home folder,
    // and the demo page builds its default folder under it.
    CFreshStart()
    {
        fs::create_directories(data());
        fs::create_directories(home());
        doc = std::make_unique<CKelvoDoc>(prompter, clock);
        if (!doc->open(data()))
            qFatal("the empty data folder did not open");
        wizard = std::make_unique<CFirstStartWizard>(*doc, prompter, clock, qpath(home()));
        wizard->show();
    }
    fs::path data() const { return dir.path() / "data"; }
    fs::path home() const { return dir.path() / "home"; }
    // A demo data set of its own, as another computer's data folder would be.
    fs::path demoElsewhere(const std::string& name, int persons = 30)
    {
        const fs::path p = dir.path() / name;
        CDemoOptions o;
        o.persons = persons;
        o.archives = 1;
        std::string error;
        if (!writeDemoCongregation(p, o, prompter, clock, &error))
            qFatal("demo: %s", error.c_str());
        return p;
    }
    // Checks the radio button for one way and steps forward, so the wizard's current page becomes
    // the page with that id.
    void go(CFirstStartWizard::PageId way)
    {
        wizard->choice(way)->setChecked(true);
        wizard->next();
    }
    // Messages are cleared first so the caller sees only what this click produced. A refused
    // Finish leaves the dialog open, and result() then is not Accepted, so this returns false.
    bool finish()
    {
        prompter.messages.clear();
        wizard->button(QWizard::FinishButton)->click();
        return wizard->result() == QDialog::Accepted;
    }
};

} // namespace

class FirstStartTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test slot; several tests drive modal dialogs through whenModal.
    void initTestCase()
    {
        test::installModalWatchdog();
        // Qt's test mode points standard locations at test-only folders, not the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
    }

    void anExistingFolderIsCheckedThenCopiedWholeOrUsedInPlace()
    {
        CFreshStart s;
        // Precondition: the fresh data folder holds no data set.
        QVERIFY(!holdsDataSet(s.data()));
        const fs::path other = s.demoElsewhere("toinen-kone");
        s.go(CFirstStartWizard::kOpenFolder);
        QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kOpenFolder));
        shoot(s.wizard.get(), QStringLiteral("first-start-open-folder"));

        // Refused with a message, the page stays: not a data folder, a damaged one, the data folder itself.
        const fs::path empty = s.dir.path() / "tyhja";
        fs::create_directories(empty);
        const fs::path damaged = s.dir.path() / "vaurioitunut";
        fs::create_directories(damaged);
        {
            // Two records' worth of one repeated byte, written under the main file's name, so the
            // folder looks like a data folder but its contents cannot be valid.
            std::vector<uint8_t> junk(2 * kRecordSize, 0x41);
            std::ofstream(damaged / "tdat9.bin", std::ios::binary).write(reinterpret_cast<const char*>(junk.data()),
                                                                         static_cast<std::streamsize>(junk.size()));
        }
        // Four refusals: a folder without a data set, a damaged one, the program's own data
        // folder, and a path that does not exist; each with a substring its message must contain.
        const struct {
            fs::path folder;
            const char* says;
        } refused[] = {{empty, "ei ole Kelvon tietokansio"},
                       {damaged, "vaurioituneet"},
                       {s.data(), "ohjelman oma tietokansio"},
                       {s.dir.path() / "ei-ole", "ei löydy"}};
        for (const auto& r : refused) {
            s.wizard->existingFolderField()->setText(qpath(r.folder));
            // Each refusal must make Finish fail, give exactly one message containing that case's
            // substring, and keep the wizard on the same page.
            QVERIFY(!s.finish());
            QVERIFY2(s.prompter.messages.size() == 1 && s.prompter.messages[0].find(r.says) != std::string::npos,
                     r.folder.c_str());
            QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kOpenFolder));
        }
        QVERIFY(!holdsDataSet(s.data()));
        // The damaged file keeps its size, which shows that the check only read it.
        QCOMPARE(readAll(damaged / "tdat9.bin").size(), size_t(2 * kRecordSize)); // looked at, not written

        // Copied into place: the whole set is in the data folder, the source as it was.
        const auto sourceMain = readAll(other / "tdat9.bin");
        s.wizard->existingFolderField()->setText(qpath(other));
        // Copying is the choice already selected on this page.
        QVERIFY(s.wizard->copyChoice()->isChecked());
        QVERIFY(s.finish());
        // An empty folderToOpen means the program goes on with its own data folder, which now
        // holds the copy.
        QVERIFY(s.wizard->folderToOpen().isEmpty());
        // 30 demo persons plus record 0 give 31.
        QCOMPARE(s.doc->count(), 31);
        QCOMPARE(readAll(s.data() / "tdat9.bin"), sourceMain);
        QCOMPARE(readAll(other / "tdat9.bin"), sourceMain);
        // Copying goes through a restore work folder, and it must be gone after a successful copy.
        QVERIFY(!fs::exists(s.data() / kRestoreWorkFolder));

        // Used where it is: nothing is copied, the program is to open that folder.
        CFreshStart t;
        const fs::path there = t.demoElsewhere("muistitikku", 12);
        t.go(CFirstStartWizard::kOpenFolder);
        t.wizard->existingFolderField()->setText(qpath(there));
        t.wizard->useInPlaceChoice()->setChecked(true);
        QVERIFY(t.finish());
        QCOMPARE(t.wizard->folderToOpen(), qpath(there));
        QVERIFY(t.wizard->usesFolderInPlace());
        // Using a folder in place leaves the program's own data folder without a data set.
        QVERIFY(!holdsDataSet(t.data()));
    }

    void aBackupIsRestoredThroughTheRestoreDialog()
    {
        CFreshStart s;
        const fs::path other = s.demoElsewhere("vanha");
        // A separate folder receives the backup, so the restore reads from outside both data
        // folders.
        test::CTempFolder dest;
        {
            test::CScriptedPrompter p;
            CKelvoDoc old(p, s.clock);
            QVERIFY(old.open(other));
            QVERIFY(makeBackup(old, dest.path(), {s.clock.today(), 7, 30}).ok);
            // The old document is closed before the wizard restores from its backup.
            old.close();
        }
        s.go(CFirstStartWizard::kRestore);
        QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kRestore));
        // Finish stays disabled on the restore page until a restore has succeeded.
        QVERIFY(!s.wizard->button(QWizard::FinishButton)->isEnabled()); // nothing restored yet
        shoot(s.wizard.get(), QStringLiteral("first-start-restore"));
        bool seen = false;
        // Handles only the restore dialog; returning false leaves other modal widgets alone. The
        // folder chooser is replaced so browsing lists the backup folder without a real file
        // dialog. If anything other than exactly one backup is listed, the dialog is rejected, so
        // the checks below fail instead of the test hanging.
        test::whenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<CBackupRestoreDialog*>(w);
            if (!dlg)
                return false;
            seen = true;
            dlg->setFolderChooser([&](QWidget*, const QString&) { return qpath(dest.path()); });
            dlg->browseChoice()->click();
            QTest::mouseClick(dlg->browseButton(), Qt::LeftButton);
            if (dlg->browseList()->count() != 1) {
                dlg->reject();
                return true;
            }
            dlg->browseList()->setCurrentRow(0);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
            return true;
        });
        // The scripted prompter needs its answer queued before runRestore asks to confirm.
        s.prompter.answers.push_back(CPrompter::Answer::Yes); // "Palautetaanko varmuuskopio …?"
        s.wizard->runRestore();
        QVERIFY(seen);
        QVERIFY(s.wizard->restored());
        // The restored set has the same 31 records as the demo it was backed up from.
        QCOMPARE(s.doc->count(), 31);
        QVERIFY(holdsDataSet(s.data()));
        QVERIFY(s.wizard->button(QWizard::FinishButton)->isEnabled());
        QVERIFY(s.finish());
        QVERIFY(s.wizard->folderToOpen().isEmpty());
    }

    void aNewCongregationGetsItsSettingsGroupsAndPersons()
    {
        CFreshStart s;
        s.go(CFirstStartWizard::kNewCongregation);
        QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kNewCongregation));
        s.wizard->congNameField()->setText(QStringLiteral("Järvelä"));
        s.wizard->emailField()->setText(QStringLiteral("sihteeri@esimerkki.fi"));
        // Two groups make the overseer grid grow to two rows; only row 0 is filled here, and row 1
        // is set in each refusal case.
        s.wizard->groupCountBox()->setValue(2);
        QCOMPARE(s.wizard->overseerGrid()->rowCount(), 2);
        s.wizard->overseerGrid()->item(0, 0)->setText(QStringLiteral("Matti Mäkelä"));
        shoot(s.wizard.get(), QStringLiteral("first-start-new"));

        // Each refusal names what is wrong and keeps the page.
        const struct {
            QString name, email, overseer2;
            const char* says;
        } refused[] = {
            {QString(), QStringLiteral("sihteeri@esimerkki.fi"), QStringLiteral("Pekka Aho"), "Anna seurakunnan nimi"},
            {QStringLiteral("Järvelä"), QStringLiteral("sihteeri"), QStringLiteral("Pekka Aho"), "ei kelpaa"},
            {QStringLiteral("Järvelä"), QStringLiteral("sihteeri@esimerkki.fi"), QString(), "ryhmän 2 valvojan"},
            {QStringLiteral("Järvelän seurakunta Itäinen kaupunki"), QString(), QStringLiteral("Pekka Aho"), "enintään 25"},
            {QStringLiteral("Järvelä \u20AC\u0101"), QString(), QStringLiteral("Pekka Aho"), "ei voi tallentaa"},
        };
        for (const auto& r : refused) {
            s.wizard->congNameField()->setText(r.name);
            s.wizard->emailField()->setText(r.email);
            s.wizard->overseerGrid()->item(1, 0)->setText(r.overseer2);
            // Messages are cleared here because next() is called directly instead of through
            // finish().
            s.prompter.messages.clear();
            s.wizard->next();
            QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kNewCongregation));
            QVERIFY2(s.prompter.messages.size() == 1 && s.prompter.messages[0].find(r.says) != std::string::npos,
                     r.says);
        }
        // Valid values again, so next() can leave the page for the persons page.
        s.wizard->congNameField()->setText(QStringLiteral("Järvelä"));
        s.wizard->emailField()->setText(QStringLiteral("sihteeri@esimerkki.fi"));
        s.wizard->overseerGrid()->item(1, 0)->setText(QStringLiteral("Pekka Aho"));
        s.wizard->next();
        QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kPersons));
        shoot(s.wizard.get(), QStringLiteral("first-start-persons"));

        // Persons from a table through the import dialog; a group beyond the two is shown as a problem.
        const std::string table = "Etunimi;Sukunimi;Ryhmä;Matkapuhelin\r\n"
                                  "matti;Mäkelä;1;040 123 4567\r\n"
                                  "Pekka;Aho;2;\r\n"
                                  "Liisa;Aho;2;050 765 4321\r\n"
                                  "Kalle;Kivi;3;\r\n";
        // The Yes answer lets the import go ahead without the group 3 row, which leaves 3 persons.
        s.prompter.answers.push_back(CPrompter::Answer::Yes); // the row with group 3 stays out
        bool seen = false;
        test::whenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<CPersonImportDialog*>(w);
            if (!dlg)
                return false;
            seen = true;
            if (!dlg->load(table, QStringLiteral("jasenet.csv")))
                dlg->reject();
            else
                dlg->importButton()->click();
            return true;
        });
        s.wizard->runPersonImport();
        QVERIFY(seen);
        QVERIFY2(s.wizard->personsStatus()->text().contains(QStringLiteral("Tuotu: 3 uutta")),
                 qPrintable(s.wizard->personsStatus()->text()));
        QVERIFY(s.finish());
        QVERIFY(s.wizard->folderToOpen().isEmpty());
        // Finish saved the new data set, so nothing is left unsaved.
        QVERIFY(!s.doc->modified());

        // What the next start reads.
        test::CScriptedPrompter p;
        CKelvoDoc again(p, s.clock);
        QVERIFY(again.open(s.data()));
        // Names are stored as CP-1252 bytes, so the non-ASCII name is converted before it is
        // compared; the ASCII name "Pikkula" is compared directly further down.
        QCOMPARE(cp1252ToUtf8(again.settings().congName), std::string("Järvelä"));
        QCOMPARE(again.settings().secretaryEmail, std::string("sihteeri@esimerkki.fi"));
        QCOMPARE(again.groups().count(), 2);
        // Groups are numbered from 1: the overseer typed into grid row 0 is group 1's.
        QCOMPARE(cp1252ToUtf8(again.groups().text(1, GroupText::Overseer)), std::string("Matti Mäkelä"));
        // Record 0 plus the 3 imported persons.
        QCOMPARE(again.count(), 4);
        std::vector<int> groups;
        // Starts at 1 to skip record 0; the sorted groups are {1, 2, 2}, and the row with group 3
        // is absent.
        for (int i = 1; i < again.count(); ++i)
            groups.push_back(again.record(i).u8(field::group));
        std::sort(groups.begin(), groups.end());
        QCOMPARE(groups, (std::vector<int>{1, 2, 2}));
        again.close();
    }

    void aNewCongregationWithoutPersonsIsSavedToo()
    {
        CFreshStart s;
        s.go(CFirstStartWizard::kNewCongregation);
        s.wizard->congNameField()->setText(QStringLiteral("Pikkula"));
        // Only a name is given; with no groups, Finish is reached with no persons imported.
        s.wizard->next();
        QVERIFY(s.finish());
        QVERIFY(holdsDataSet(s.data()));
        test::CScriptedPrompter p;
        CKelvoDoc again(p, s.clock);
        QVERIFY(again.open(s.data()));
        QCOMPARE(again.settings().congName, std::string("Pikkula"));
        // No group count was set, so the saved set has no groups.
        QCOMPARE(again.groups().count(), 0);
        again.close();
    }

    void theDemoGoesIntoAFolderOfItsOwn()
    {
        CFreshStart s;
        s.go(CFirstStartWizard::kDemo);
        QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kDemo));
        // The demo folder defaults to a fixed name under the home folder the wizard was given.
        QCOMPARE(s.wizard->demoFolderField()->text(), qpath(s.home() / "Kelvo-esittely"));
        shoot(s.wizard.get(), QStringLiteral("first-start-demo"));

        // Never into the data folder, nor over other files.
        const fs::path busy = s.dir.path() / "kuvat";
        fs::create_directories(busy);
        // A folder that already holds an unrelated file must not receive the demo.
        std::ofstream(busy / "loma.jpg") << "x";
        // Both the data folder and the busy folder are refused with exactly one message; finish()
        // clears messages before each try.
        for (const fs::path& f : {s.data(), busy}) {
            s.wizard->demoFolderField()->setText(qpath(f));
            QVERIFY(!s.finish());
            QCOMPARE(s.prompter.messages.size(), size_t(1));
        }
        QVERIFY(!holdsDataSet(s.data()));

        s.wizard->demoFolderField()->setText(qpath(s.home() / "Kelvo-esittely"));
        QVERIFY(s.finish());
        QCOMPARE(s.wizard->folderToOpen(), qpath(s.home() / "Kelvo-esittely"));
        // The demo is opened for this run only, not as the folder of later starts.
        QVERIFY(!s.wizard->usesFolderInPlace()); // the demo is not opened again at the next start
        QVERIFY(holdsDataSet(s.home() / "Kelvo-esittely"));
        QVERIFY(!holdsDataSet(s.data()));

        // A second look opens the same demo as it is.
        CFreshStart t;
        const auto before = readAll(s.home() / "Kelvo-esittely" / "tdat9.bin");
        t.go(CFirstStartWizard::kDemo);
        t.wizard->demoFolderField()->setText(qpath(s.home() / "Kelvo-esittely"));
        QVERIFY(t.finish());
        // Reusing an existing demo leaves its main file byte for byte as it was.
        QCOMPARE(readAll(s.home() / "Kelvo-esittely" / "tdat9.bin"), before);
    }

    // Every page's Alt letters are its own, and F1 on each page shows that page's part of the help.
    void everyPageHasUniqueAltLettersAndItsHelp()
    {
        CFreshStart s;
        shoot(s.wizard.get(), QStringLiteral("first-start-choice"));
        // Checked first on the choice page, before any way is picked.
        QVERIFY(test::mnemonicClashes(s.wizard.get()).isEmpty());
        QCOMPARE(helpPageFor(s.wizard.get()), QStringLiteral("aloitus.html"));
        const struct {
            CFirstStartWizard::PageId way;
            const char* help;
        } pages[] = {{CFirstStartWizard::kOpenFolder, "aloitus.html#kansio"},
                     {CFirstStartWizard::kRestore, "aloitus.html#palautus"},
                     {CFirstStartWizard::kNewCongregation, "aloitus.html#uusi"},
                     {CFirstStartWizard::kDemo, "aloitus.html#esittely"}};
        for (const auto& p : pages) {
            // restart returns to the choice page, so go() can pick each way in turn from the same
            // wizard.
            s.wizard->restart();
            s.go(p.way);
            QCOMPARE(s.wizard->currentId(), int(p.way));
            QVERIFY2(test::mnemonicClashes(s.wizard.get()).isEmpty(), p.help);
            // Each way's page has its own anchor in the same help page.
            QCOMPARE(helpPageFor(s.wizard.get()), QString::fromLatin1(p.help));
        }
        s.wizard->congNameField()->setText(QStringLiteral("Pikkula")); // still on the new congregation's page
        s.wizard->restart();
        s.go(CFirstStartWizard::kNewCongregation);
        // Set again after restart, so next() is not refused for an empty name, whatever restart
        // did to the field.
        s.wizard->congNameField()->setText(QStringLiteral("Pikkula"));
        // The persons page is reached only through a congregation page that passes its checks.
        s.wizard->next();
        QCOMPARE(s.wizard->currentId(), int(CFirstStartWizard::kPersons));
        QVERIFY(test::mnemonicClashes(s.wizard.get()).isEmpty());
        QCOMPARE(helpPageFor(s.wizard.get()), QStringLiteral("aloitus.html#henkilot"));
    }
};

// Creates the application object and runs each private slot as a test; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(FirstStartTest)
#include "first_start_test.moc"
