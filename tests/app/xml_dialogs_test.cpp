// The wiring of the XML export and import choosers: the lists reach the models, OK needs a
// person, Esc cancels, and the import writes the chosen persons into the data set.
#include "exchange/ui/xml_dialogs.hpp"

#include "app/app_test_support.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kelvo;

namespace {

struct CXmlFixture : test::CDemoFixture {
    explicit CXmlFixture(int persons = 30) : CDemoFixture(persons) { prompter.messages.clear(); }
};

using test::onNextModal;

using test::shoot;

} // namespace

class XmlDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::installModalWatchdog();
        QStandardPaths::setTestModeEnabled(true); // the remembered export folder stays the tests' own
    }

    void exportChooserMovesPersonsAndNeedsOne()
    {
        CXmlFixture f;
        CXmlExportModel model(*f.doc);
        CXmlExportDialog dlg(model);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QVERIFY(dlg.listChoice(XmlList::Active)->isChecked());
        QVERIFY(!dlg.okButton()->isEnabled());
        QListWidget* available = dlg.chooser()->availableList();
        const int people = available->count();
        QVERIFY(people > 2);

        // The chosen persons move across; a double-click moves one back.
        available->item(1)->setSelected(true);
        available->item(0)->setSelected(true);
        // Alt+V chooses (offscreen Qt does not deliver mnemonics, so the letter is checked and
        // the button clicked).
        QCOMPARE(test::mnemonicOf(dlg.chooser()->chooseButton()->text()), QChar('V'));
        dlg.chooser()->chooseButton()->click();
        QCOMPARE(dlg.chooser()->chosenList()->count(), 2);
        QCOMPARE(available->count(), people - 2);
        QVERIFY(dlg.okButton()->isEnabled());
        QCOMPARE(model.chosenIndexes().size(), size_t{2});
        dlg.chooser()->chosenList()->item(0)->setSelected(true);
        QCOMPARE(test::mnemonicOf(dlg.chooser()->unchooseButton()->text()), QChar('T'));
        dlg.chooser()->unchooseButton()->click();
        QCOMPARE(dlg.chooser()->chosenList()->count(), 1);

        // Another list starts the choice over.
        dlg.listChoice(XmlList::Inactive)->click();
        QCOMPARE(model.list(), XmlList::Inactive);
        QCOMPARE(dlg.chooser()->chosenList()->count(), 0);
        QVERIFY(!dlg.okButton()->isEnabled());
        dlg.chooser()->chooseAllButton()->click();
        QCOMPARE(dlg.chooser()->chosenList()->count(), static_cast<int>(f.doc->listIndexes(kListInactive).size()));
        shoot(&dlg, "xml-export");

        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void exportCommandWritesTheFile()
    {
        CXmlFixture f;
        test::CTempFolder away;
        const auto file = away.path() / "Active.xml";
        test::whenModal([&file](QWidget* w) {
            if (auto* dlg = qobject_cast<CXmlExportDialog*>(w)) {
                dlg->chooser()->chooseAllButton()->click();
                dlg->okButton()->click();
                return false; // then the file chooser
            }
            auto* chooser = qobject_cast<QFileDialog*>(w);
            if (!chooser)
                return false;
            chooser->selectFile(QString::fromStdString(file.string()));
            QMetaObject::invokeMethod(chooser, "accept");
            return true;
        });
        runXmlExport(nullptr, *f.doc, f.prompter);
        QVERIFY(std::filesystem::exists(file));
        QCOMPARE(f.prompter.messages.size(), size_t{1});
        QCOMPARE(QString::fromStdString(f.prompter.messages[0]), QStringLiteral("Luotu ") + QString::fromStdString(file.string()));
    }

    void importChooserUpdatesOrCreates()
    {
        CXmlFixture source;
        const auto indexes = source.doc->listIndexes(kListActive);
        QVERIFY(exportXml(*source.doc, XmlList::Active, {indexes[0], indexes[1], indexes[2]}, false).ok);
        const QString path = QString::fromStdString((source.doc->folder().root() / "Exports" / "Active.xml").string());

        // Into the same data set: the three are linked (" *") and updated in place.
        const int before = source.doc->count();
        onNextModal([](QDialog* d) {
            auto* dlg = static_cast<CXmlImportDialog*>(d);
            QVERIFY(dlg->updateChoice()->isChecked());
            QListWidget* available = dlg->chooser()->availableList();
            QCOMPARE(available->count(), 3);
            QVERIFY(available->item(0)->text().endsWith(QStringLiteral(" *")));
            QVERIFY(!dlg->okButton()->isEnabled());
            available->item(0)->setSelected(true);
            dlg->chooser()->chooseButton()->click();
            shoot(dlg, "xml-import");
            dlg->okButton()->click();
        });
        QCOMPARE(importXmlFile(nullptr, *source.doc, source.prompter, path), QStringLiteral("Tuotu 1 henkilö."));
        QCOMPARE(source.doc->count(), before);

        // Into an empty data set with "Luo uusi tietue": ids from 100 upward.
        CXmlFixture empty(0);
        onNextModal([](QDialog* d) {
            auto* dlg = static_cast<CXmlImportDialog*>(d);
            QCOMPARE(test::mnemonicOf(dlg->createChoice()->text()), QChar('L'));
            dlg->createChoice()->click();
            QVERIFY(dlg->createChoice()->isChecked());
            dlg->chooser()->chooseAllButton()->click();
            dlg->okButton()->click();
        });
        QCOMPARE(importXmlFile(nullptr, *empty.doc, empty.prompter, path), QStringLiteral("Tuotu 3 henkilöä."));
        QCOMPARE(empty.doc->count(), 4);
        QVERIFY(empty.doc->indexOfId(100) != 0 && empty.doc->indexOfId(102) != 0);
        QVERIFY(empty.doc->modified());

        // A file that is not a publisher list: the message, and nothing else.
        const auto bad = empty.dir.path() / "bad.xml";
        test::CTempFolder{}; // keep the helpers honest about folders
        std::FILE* fp = std::fopen(bad.string().c_str(), "wb");
        std::fputs("<PUBLIST><Count>1</Count></PUBLIST>", fp);
        std::fclose(fp);
        empty.prompter.messages.clear();
        QVERIFY(importXmlFile(nullptr, *empty.doc, empty.prompter, QString::fromStdString(bad.string())).isEmpty());
        QCOMPARE(empty.prompter.messages.size(), size_t{1});
        QVERIFY(QString::fromStdString(empty.prompter.messages[0]).startsWith(QStringLiteral("XML-tiedostosta puuttuu")));
    }
};

QTEST_MAIN(XmlDialogsTest)
#include "xml_dialogs_test.moc"
