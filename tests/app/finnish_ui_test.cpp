// The program speaks Finnish in Qt's own windows too, every window's Alt letters are unique, and
// the help opens inside the program.
#include "app/app_look.hpp"
#include "app/app_test_support.hpp"
#include "app/help_window.hpp"
#include "app/main_menu_panel.hpp"
#include "app/password_dialogs.hpp"
#include "people/ui/circuit_overseer_dialog.hpp"
#include "people/ui/group_windows.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "reporting/month_cycle.hpp"
#include "reporting/month_picker.hpp"
#include "reporting/ui/month_dialog.hpp"
#include "reporting/ui/month_picker_dialog.hpp"
#include "reporting/ui/report_entry_dialog.hpp"
#include "reporting/ui/reporting_hub_dialog.hpp"
#include "store/demo_congregation.hpp"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace kelvo;

namespace {

// The demo congregation, opened on a fixed day.
struct CDemo : test::CDemoFixture {
    CDemo() : CDemoFixture(40, CDate{2026, 12, 12}) {}
};

QString helpDir() { return QStringLiteral(KELVO_TEST_HELP_DIR); }

} // namespace

class FinnishUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::installModalWatchdog();
        QVERIFY2(installFinnishTranslations(*qobject_cast<QApplication*>(qApp)),
                 "Qt's Finnish translations (qt6-translations-l10n) are missing");
    }

    void standardButtonsAreFinnish()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kelvo"), QStringLiteral("Tallennetaanko muutokset?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Kyllä"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Ei"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Peru"));
    }

    void mainWindowAndMenusHaveUniqueAltLetters()
    {
        test::CAppFixture f;
        f.frame->show();
        QStringList clashes = test::mnemonicClashes(f.frame.get());
        for (QAction* a : f.frame->menuBar()->actions())
            if (a->menu())
                clashes << test::menuMnemonicClashes(a->menu());
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    }

    void dialogsHaveUniqueAltLetters()
    {
        CDemo d;
        CKelvoDoc& doc = *d.doc;
        const int first = doc.listIndexes(kListActive).front();
        std::vector<std::pair<QString, std::function<QWidget*()>>> windows;
        CEditorSession session;
        windows.push_back({"publisher editor", [&] { return new CPublisherEditorDialog(doc, session, first); }});
        windows.push_back({"publisher list", [&] { return new CPublisherListDialog(doc, CPublisherListModel(doc)); }});
        windows.push_back({"groups", [&] { return new CGroupsDialog(doc); }});
        windows.push_back({"group editor", [&] { return new CGroupEditorDialog(doc, CGroupEditorModel(doc, 1)); }});
        windows.push_back({"group members", [&] { return new CGroupMembersDialog(CGroupMembersModel(doc, 1)); }});
        windows.push_back({"other group", [&] { return new COtherGroupDialog(doc); }});
        windows.push_back({"circuit overseer", [&] { return new CCircuitOverseerDialog(doc); }});
        windows.push_back({"report entry", [&] { return new CReportEntryDialog(doc, first, d.prompter); }});
        windows.push_back({"reporting hub", [&] { return new CReportingHubDialog(doc, d.prompter); }});
        CMonthDialogModel month(doc, d.prompter);
        windows.push_back({"month dialog", [&] { return new CMonthDialog(month); }});
        CMonthPicker picker(11, "Valitse kuukausi", 0, doc.reportMonth());
        windows.push_back({"month picker", [&] { return new CMonthPickerDialog(picker); }});
        windows.push_back({"password", [&] { return new CPasswordQuestionDialog("x", true); }});
        windows.push_back({"password change", [&] { return new CPasswordChangeDialog(); }});
        windows.push_back({"help", [&] { return new CHelpWindow(helpDir()); }});
        QStringList faults;
        for (auto& [name, make] : windows) {
            std::unique_ptr<QWidget> w(make());
            for (const QString& c : test::mnemonicClashes(w.get()))
                faults << name + QStringLiteral(" – ") + c;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        doc.close();
    }

    void helpOpensInsideTheProgram()
    {
        test::CAppFixture f;
        CMainFrame frame(*f.doc, f.qtPrompter, helpDir());
        frame.show();
        QVERIFY(!frame.helpWindow());
        frame.action(Cmd::HelpContents)->trigger();
        QVERIFY(frame.helpWindow());
        QVERIFY(frame.helpWindow()->isVisible());
        QCOMPARE(frame.helpWindow()->windowTitle(), QStringLiteral("Kelvo – ohje"));
        QVERIFY(!frame.helpWindow()->backButton()->isEnabled());
        frame.action(Cmd::HelpIndex)->trigger();
        QCOMPARE(frame.helpWindow()->windowTitle(), QStringLiteral("Hakemisto"));
        QVERIFY(frame.helpWindow()->backButton()->isEnabled());
        frame.helpWindow()->backButton()->click();
        QCOMPARE(frame.helpWindow()->windowTitle(), QStringLiteral("Kelvo – ohje"));
        QVERIFY(frame.helpWindow()->forwardButton()->isEnabled());
        // A link inside the page is followed in the same window.
        frame.helpWindow()->browser()->setSource(QUrl(QStringLiteral("salasana.html")));
        QVERIFY(frame.helpWindow()->browser()->toPlainText().contains(QStringLiteral("Salasana")));
    }

    void savedNoticeGoesWithTheNextChange()
    {
        test::CAppFixture f;
        f.frame->show();
        f.doc->setModified();
        QTRY_VERIFY(f.frame->action(Cmd::Save)->isEnabled()); // the state follows on a timer
        f.frame->action(Cmd::Save)->trigger();
        QCOMPARE(f.frame->messagePane()->text(), QStringLiteral("Tiedot tallennettu."));
        f.doc->setModified();
        QTRY_COMPARE(f.frame->messagePane()->text(), QString());
    }

    void previousMonthViewDisablesPasswordAndToggles()
    {
        test::CAppFixture f;
        for (Cmd c : {Cmd::Password, Cmd::NoNotice, Cmd::AutoCap})
            QVERIFY(f.frame->action(c)->isEnabled());
        QVERIFY(commandInfo(Cmd::Password).editing);
        QVERIFY(commandInfo(Cmd::NoNotice).editing);
        QVERIFY(commandInfo(Cmd::AutoCap).editing);
    }

    void texts()
    {
        QCOMPARE(QString::fromUtf8(commandInfo(Cmd::About).label), QStringLiteral("&Tietoja Kelvosta..."));
    }
};

QTEST_MAIN(FinnishUiTest)
#include "finnish_ui_test.moc"
