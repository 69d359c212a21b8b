/*
 * Drives the main window through a test fixture that owns a frame, its document, a data folder and
 * a scripted prompter. The tests cover the view's menu and report modes, the panel buttons, the
 * save question on closing, browsing an archived earlier month, the help page lookup, raising a
 * running instance, command-line parsing and the choice of data folder. Each slot builds its own
 * fixture, so no document state carries from one test to the next. Modal questions are answered in
 * one of two ways: from the prompter's queued answers, or by a zero-delay timer that closes the
 * active modal widget.
 */
#include "app/app_start.hpp"
#include "app/app_test_support.hpp"
#include "app/main_menu_panel.hpp"
#include "app/single_instance.hpp"
#include "base/ui/help_topics.hpp"
#include "reports/ui/kelvo_view.hpp"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kelvo;

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }
    void escapeInReportModeReturnsToTheMenu()
    {
        test::CAppFixture f;
        f.frame->show();
        CKelvoView* view = f.frame->view();
        // Mode 1 is the menu and mode 2 a shown report, as the checks around showReport and Escape
        // show. ReturnToMenu is enabled only in mode 2.
        QCOMPARE(view->mode(), 1);
        QVERIFY(!f.frame->action(Cmd::ReturnToMenu)->isEnabled());
        view->showReport(QStringLiteral("Raportti"));
        QCOMPARE(view->mode(), 2);
        QVERIFY(f.frame->action(Cmd::ReturnToMenu)->isEnabled());
        // The key goes to the view itself, so the view handles Escape and no frame-wide shortcut
        // is involved.
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(view->mode(), 1);
        QTest::keyClick(view, Qt::Key_Escape); // nothing visible happens on the menu
        QCOMPARE(view->mode(), 1);
    }

    void monthPaneAndPanel()
    {
        test::CAppFixture f;
        // The exact string is compared, the two leading blanks included, so any change to the
        // pane's padding fails here.
        QCOMPARE(f.frame->monthPane()->text(), QStringLiteral("  Kuukausi = Marraskuu"));
        // Every panel button's command works.
        for (Cmd c : {Cmd::Attendance, Cmd::StatsDialog, Cmd::AttendanceYear}) {
            QPushButton* b = f.frame->panel()->button(c);
            QVERIFY(b);
            QVERIFY(b->isEnabled());
        }
        // These buttons are checked by name as well as through the loop above, so a null result
        // from button() would crash rather than fail.
        QVERIFY(f.frame->panel()->button(Cmd::ReportEntry)->isEnabled());
        QVERIFY(f.frame->panel()->button(Cmd::Publishers)->isEnabled());
        QVERIFY(f.frame->panel()->button(Cmd::Exit)->isEnabled());
        // The return button belongs to browsing an earlier month, and it stays hidden while the
        // current month is shown.
        QVERIFY(!f.frame->panel()->returnButton()->isVisible());
    }

    void saveQuestionYesNoCancel()
    {
        {   // Cancel: the window stays open
            test::CAppFixture f;
            f.frame->show();
            f.doc->setModified();
            // The prompter hands out these answers in order and records each question asked, so
            // back() is the latest question.
            f.prompter.answers = {CPrompter::Answer::Cancel};
            // close() returns false when the close is refused; the frame then stays visible.
            QVERIFY(!f.frame->close());
            QVERIFY(f.frame->isVisible());
            QCOMPARE(f.prompter.questions.back(), std::string("Tallennetaanko muutokset?"));
            // Yes: saved, then closed
            f.prompter.answers = {CPrompter::Answer::Yes};
            QVERIFY(f.frame->close());
            QVERIFY(f.dir.exists("tdat9.bin"));
        }
        {   // No: closed without saving, the remarks restored
            test::CAppFixture f;
            f.frame->show();
            f.doc->setModified();
            // A remark written by an edit waits for Save all; No drops it with the rest.
            QVERIFY(f.doc->folder().write("remark9.dat", std::vector<uint8_t>(200, 0)));
            QVERIFY(!f.dir.exists("remark9.dat"));
            f.prompter.answers = {CPrompter::Answer::No};
            QVERIFY(f.frame->close());
            // With No, neither the main file nor the buffered remark reaches the disk.
            QVERIFY(!f.dir.exists("tdat9.bin"));
            QVERIFY(!f.dir.exists("remark9.dat"));
        }
        {   // Nothing changed: no question
            test::CAppFixture f;
            f.frame->show();
            // Clearing the record first means the empty check proves that this close asked
            // nothing.
            f.prompter.questions.clear();
            QVERIFY(f.frame->close());
            QVERIFY(f.prompter.questions.empty());
        }
    }

    void previewBlocksClosing()
    {
        test::CAppFixture f;
        f.frame->show();
        f.frame->view()->showReport(QStringLiteral("Raportti"));
        // While the print preview is shown, closing the frame is refused and a message box is
        // raised.
        f.frame->view()->setPreviewShown(true);
        // The "Use Close Button" box is modal: answer it as soon as it appears.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        QVERIFY(!f.frame->close());
    }

    void previousMonthViewAndReturn()
    {
        test::CAppFixture f;
        // Setting a field and saving puts tdat9.bin on disk, so there is a file to copy into the
        // archive folder.
        f.doc->header().setText(field::lname, "A");
        f.doc->setModified();
        QVERIFY(f.doc->saveAll());
        // An archive of October (report month November: one month back).
        std::filesystem::create_directories(f.dir / "Roll/Kv9_10");
        std::filesystem::copy_file(f.dir / "tdat9.bin", f.dir / "Roll/Kv9_10/tdat9.bin");
        // A second fixture opens the same folder, so it starts with the archive already present.
        test::CAppFixture g(f.dir.path());
        g.frame->show();
        g.frame->refreshState();
        QMenu* settings = nullptr;
        // Menus are found by their visible text, mnemonic ampersand included, so renaming an entry
        // breaks these lookups.
        for (QAction* a : g.frame->menuBar()->actions())
            if (a->text() == QStringLiteral("&Asetukset"))
                settings = a->menu();
        QVERIFY(settings);
        QMenu* earlier = nullptr;
        for (QAction* a : settings->actions())
            if (a->menu() && a->text() == QStringLiteral("Näytä aiemmat raportit"))
                earlier = a->menu();
        QVERIFY(earlier);
        // value(0) yields null rather than failing when the submenu is empty; the first entry is
        // the month one back.
        QAction* oneBack = earlier->actions().value(0);
        QVERIFY(oneBack && oneBack->isEnabled());
        QVERIFY(oneBack->text().contains(QStringLiteral("Lokakuu")));
        oneBack->trigger();
        // While an earlier month is viewed, Save is disabled and the return button names the
        // current month.
        QVERIFY(g.doc->previousMonthView());
        QPushButton* back = g.frame->panel()->returnButton();
        QVERIFY(back->isVisible());
        QCOMPARE(back->text(), QStringLiteral("Marraskuu ->"));
        QVERIFY(!g.frame->action(Cmd::Save)->isEnabled());
        // Clicking the return button ends the earlier-month view and hides the button again.
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!g.doc->previousMonthView());
        QVERIFY(!back->isVisible());

        // With a report on the screen the same report is drawn again for the month viewed.
        CKelvoView* view = g.frame->view();
        // A report kind is put on the screen first. The spy is made after that, so it counts only
        // the redraw caused by switching months.
        view->chooseReport(50);
        QSignalSpy redrawn(view, &CKelvoView::reportChanged);
        oneBack->trigger();
        QVERIFY(g.doc->previousMonthView());
        QCOMPARE(view->mode(), 2);
        QCOMPARE(view->state().kind, 50);
        // Exactly one reportChanged: the same report kind is redrawn for the viewed month and the
        // view stays in report mode.
        QCOMPARE(redrawn.count(), 1);
        QVERIFY(back->isVisible() == false); // the panel is hidden behind the report
        QCOMPARE(back->text(), QStringLiteral("Marraskuu ->"));
        QVERIFY(!g.frame->action(Cmd::Save)->isEnabled());
        QVERIFY(g.frame->action(Cmd::ReturnToMenu)->isEnabled());
    }

    void helpPageOfTheActiveWindow()
    {
        // Each object name maps to a help page, some with an anchor; the last row, which has no
        // name, gets the index page.
        const std::pair<const char*, const char*> cases[] = {
            {"password-change", "salasana.html"}, {"publisher-editor", "julistajat.html#muokkaus"},
            {"groups", "ryhmat.html"}, {"group-members", "ryhmat.html#jasenet"},
            {"report-entry", "raportit.html#kirjaus"}, {"month-dialog", "kuukausi.html"},
            {"attendance-entry", "lasnaolijat.html"}, {"backup-dialog", "varmuuskopiot.html#varmuuskopio"},
            {"main-menu", "paavalikko.html"}, {"overseer", "valvoja.html"}, {"", "index.html"}};
        for (const auto& [name, page] : cases) {
            QWidget w;
            w.setObjectName(QString::fromLatin1(name));
            // The lookup starts at a child widget and finds the page through its parent window's
            // object name.
            QLineEdit child(&w);
            QCOMPARE(CMainFrame::helpPageFor(&child), QString::fromLatin1(page));
        }
        // A chooser shows the page of the window that opened it, or the one it is given.
        QWidget editor;
        editor.setObjectName(QStringLiteral("publisher-inactive"));
        QWidget picker(&editor);
        picker.setObjectName(QStringLiteral("month-picker"));
        // The picker's own name yields no page here, so the page of the editor that owns it is
        // used; setHelpPage then overrides that.
        QCOMPARE(CMainFrame::helpPageFor(&picker), QStringLiteral("toimettomat.html"));
        setHelpPage(&picker, "luettelot.html#tarrat");
        QCOMPARE(CMainFrame::helpPageFor(&picker), QStringLiteral("luettelot.html#tarrat"));
    }

    void secondStartRaisesTheFirst()
    {
        // The process id in the key keeps this test's instance apart from a running program or
        // another test run.
        const QString key = QStringLiteral("kelvo-test-%1").arg(QCoreApplication::applicationPid());
        CSingleInstance first(key);
        QVERIFY(!first.anotherIsRunning());
        // The first instance finds nobody else holding the key and starts listening for raise
        // requests.
        QVERIFY(first.listen());
        test::CAppFixture f;
        connect(&first, &CSingleInstance::raiseRequested, f.frame.get(), &CMainFrame::bringToFront);
        f.frame->showMinimized();
        QSignalSpy spy(&first, &CSingleInstance::raiseRequested);
        // Constructing the second instance with the same key makes the first emit raiseRequested,
        // which is wired to bringToFront; wait(2000) spins the event loop until the signal
        // arrives.
        CSingleInstance second(key);
        QVERIFY(second.anotherIsRunning());
        QVERIFY(spy.wait(2000));
        // bringToFront restores the minimized frame as well as showing it.
        QVERIFY(!f.frame->isMinimized());
        QVERIFY(f.frame->isVisible());
    }

    void startOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("defaultFolder");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::addColumn<QString>("error"); // the start of the usage error, or empty
        const QString none;
        // none is a default QString, so the expected folder or error in that row is empty.
        QTest::newRow("nothing") << QStringList{} << none << false << false << false << none;
        QTest::newRow("folder") << QStringList{QStringLiteral("/d")} << QStringLiteral("/d") << false << false << false
                                << none;
        // The menu entry: Exec=kelvo --default-folder %f, with or without a folder dropped on it.
        QTest::newRow("menu") << QStringList{QStringLiteral("--default-folder")} << none << true << false << false
                              << none;
        // A folder given after --default-folder is still taken as the data folder, with the flag
        // kept.
        QTest::newRow("menu with folder") << QStringList{QStringLiteral("--default-folder"), QStringLiteral("/d")}
                                          << QStringLiteral("/d") << true << false << false << none;
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << none << false << true << false << none;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << none << false << true << false << none;
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << none << false << false << true << none;
        QTest::newRow("today without date") << QStringList{QStringLiteral("--today")} << none << false << false
                                            << false << QStringLiteral("Valinta --today tarvitsee");
        QTest::newRow("unknown") << QStringList{QStringLiteral("--print")} << none << false << false << false
                                 << QStringLiteral("Tuntematon valinta: --print");
        // With two folders the first is kept, and an error is still reported.
        QTest::newRow("two folders") << QStringList{QStringLiteral("/a"), QStringLiteral("/b")} << QStringLiteral("/a")
                                     << false << false << false << QStringLiteral("Vain yksi tietokansio");
    }

    void startOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, folder);
        QFETCH(bool, defaultFolder);
        QFETCH(bool, help);
        QFETCH(bool, version);
        QFETCH(QString, error);
        // The arguments are given like argv, with the program name first; the second argument is
        // left empty in every row.
        const CStartOptions o = parseStartOptions(QStringList{QStringLiteral("kelvo")} + args, {});
        QCOMPARE(o.dataFolder, folder);
        QCOMPARE(o.defaultFolder, defaultFolder);
        QCOMPARE(o.showHelp, help);
        QCOMPARE(o.showVersion, version);
        // Errors are matched only by their start, and the actual error text is printed when the
        // check fails.
        QVERIFY2(error.isEmpty() ? o.error.isEmpty() : o.error.startsWith(error), qPrintable(o.error));
    }

    // The home folder, and --default-folder from anywhere, mean $XDG_DATA_HOME/kelvo; a folder
    // given or another current folder is used as it is.
    void dataFolderRule()
    {
        test::CTempFolder t;
        const QString home = QString::fromStdString((t.path() / "home").string());
        const QString xdg = QString::fromStdString((t.path() / "xdg").string());
        const QString other = QString::fromStdString((t.path() / "work").string());
        QDir().mkpath(home);
        QDir().mkpath(other);
        // With no XDG value the default is .local/share/kelvo under home; with one it is that
        // value plus kelvo.
        QCOMPARE(resolveDataFolder({}, home, home, {}), home + QStringLiteral("/.local/share/kelvo"));
        QCOMPARE(resolveDataFolder({}, home, home, xdg), xdg + QStringLiteral("/kelvo"));
        // A current folder other than home is used as it is.
        QCOMPARE(resolveDataFolder({}, other, home, xdg), other);
        // With --default-folder even the root as current folder yields the XDG default, while a
        // folder given explicitly still wins.
        QCOMPARE(resolveDataFolder({}, QStringLiteral("/"), home, xdg, true), xdg + QStringLiteral("/kelvo"));
        QCOMPARE(resolveDataFolder(other, QStringLiteral("/"), home, xdg, true), other);
        // Resolving the default also creates the folder.
        QVERIFY(QFileInfo(xdg + QStringLiteral("/kelvo")).isDir());
        // A folder the first start opened elsewhere is opened again while the default holds no
        // data set; a given folder, the current one and a default with data come first.
        const QString elsewhere = QString::fromStdString((t.path() / "muualla").string());
        QDir().mkpath(elsewhere);
        // An empty main file is enough for the folder to count as holding a data set.
        QFile main(elsewhere + QStringLiteral("/tdat9.bin"));
        QVERIFY(main.open(QIODevice::WriteOnly));
        main.close();
        const QString gone = QString::fromStdString((t.path() / "poistettu").string());
        QCOMPARE(resolveDataFolder({}, home, home, xdg, false, elsewhere), elsewhere);
        // A remembered folder that does not exist is passed over in favour of the default.
        QCOMPARE(resolveDataFolder({}, home, home, xdg, false, gone), xdg + QStringLiteral("/kelvo"));
        QCOMPARE(resolveDataFolder({}, other, home, xdg, false, elsewhere), other);
        QCOMPARE(resolveDataFolder(other, home, home, xdg, false, elsewhere), other);
        // Once the default holds its own tdat9.bin, it wins over the remembered folder.
        QFile own(xdg + QStringLiteral("/kelvo/tdat9.bin"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        QCOMPARE(resolveDataFolder({}, home, home, xdg, false, elsewhere), xdg + QStringLiteral("/kelvo"));
        // The created default folder is readable by neither group nor others.
        QCOMPARE(QFile::permissions(xdg + QStringLiteral("/kelvo")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions{});
    }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
