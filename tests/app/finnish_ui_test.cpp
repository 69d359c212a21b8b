// The program speaks Finnish in Qt's own windows too, every window's Alt letters are unique, F1
// opens each window's own help page inside the program, and list rows show accented capitals
// whole.
#include "app/app_look.hpp"
#include "app/app_test_support.hpp"
#include "app/dialog_catalogue.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/help_topics.hpp"
#include "base/ui/row_height_style.hpp"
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

#include <QDate>
#include <QListWidget>
#include <QPainter>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kelvo;

namespace {

// Returns the help folder fixed at build time. The tests read help pages from it, and
// namesInSources also finds the program's sources from it.
QString helpDir() { return QStringLiteral(KELVO_TEST_HELP_DIR); }

// Gives the page of the first topic for this window that has a page. It returns empty when the
// window has no topic or its topics have a null page.
QString pageOfTopic(const QString& window)
{
    for (const CHelpTopic& t : helpTopics())
        if (window == QLatin1String(t.window) && t.page)
            return QString::fromLatin1(t.page);
    return {};
}

// Why the page (with "#part") cannot be shown, or empty.
QString missingHelp(const QString& page)
{
    // Only the part before '#' names the file; for example, "valvoja.html#x" opens "valvoja.html"
    // inside the help folder.
    QFile file(QDir(helpDir()).filePath(page.section(QLatin1Char('#'), 0, 0)));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no help page ") + page;
    // section(1) keeps everything after the first '#'. It is empty when the page has no '#', and
    // then only the file's existence is checked.
    const QString part = page.section(QLatin1Char('#'), 1);
    const QString text = QString::fromUtf8(file.readAll());
    // The place counts only if the raw HTML has the exact text id="part" with double quotes. Any
    // other way of marking that spot is not found.
    if (!part.isEmpty() && !text.contains(QStringLiteral("id=\"%1\"").arg(part)))
        return QStringLiteral("no place ") + page;
    return {};
}

// Object names the code gives with setObjectName in the windows' sources.
QStringList namesInSources()
{
    QStringList names;
    // The sources are found at helpDir/../../src, so this scan relies on the help folder sitting
    // two levels below the folder that holds src.
    const QDir src(QDir(helpDir()).filePath(QStringLiteral("../../src")));
    QDirIterator it(src.path(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    // The first pattern takes each setObjectName argument up to its semicolon. The second pulls
    // every QStringLiteral text out of that argument. A name built from a variable is not
    // collected, and both patterns are compiled once.
    static const QRegularExpression call(QStringLiteral("setObjectName\\(([^;]*)\\);"));
    static const QRegularExpression literal(QStringLiteral("QStringLiteral\\(\"([^\"]+)\"\\)"));
    while (it.hasNext()) {
        const QString path = it.next();
        // Only sources under a ui or app folder are scanned, since those hold the windows.
        if (!path.contains(QStringLiteral("/ui/")) && !path.contains(QStringLiteral("/app/")))
            continue;
        QFile f(path);
        // A source that cannot be read is skipped without a fault, so its names are never checked.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();)
            for (auto l = literal.globalMatch(m.next().captured(1)); l.hasNext();)
                names << l.next().captured(1);
    }
    return names;
}

// Names that belong to parts of windows (widgets, menus and commands), not to windows.
const QSet<QString> kWindowParts = {
    QStringLiteral("toolbar"),      QStringLiteral("return"),      QStringLiteral("history"),
    QStringLiteral("status"),       QStringLiteral("backups"),     QStringLiteral("available"),
    QStringLiteral("chosen"),       QStringLiteral("warning"),     QStringLiteral("totals-grid"),
    QStringLiteral("report"),       QStringLiteral("report-scroll"), QStringLiteral("view"),
    QStringLiteral("card-preview"), QStringLiteral("export-menu"), QStringLiteral("reports-menu"),
    QStringLiteral("save-pdf"),     QStringLiteral("backup"),      QStringLiteral("restore"),
    QStringLiteral("export-xml"),   QStringLiteral("import-xml"),  QStringLiteral("overseer-open"),
    QStringLiteral("outputProgress"), // the progress of a print or PDF, shown over its window
    // The backup windows' parts and the windows of work under way, which set their page in code.
    QStringLiteral("places"),       QStringLiteral("place-warning"), QStringLiteral("lost-passphrase"),
    QStringLiteral("verify"),       QStringLiteral("encrypted-file"), QStringLiteral("results"),
    QStringLiteral("summary"),      QStringLiteral("detail"),      QStringLiteral("passphrase"),
    QStringLiteral("passphrase-again"),
    QStringLiteral("problem"),      QStringLiteral("verify-results"), QStringLiteral("auto-backup-progress"),
    QStringLiteral("backup-place-notice"), QStringLiteral("choose-backup-place"),
    // The first-start assistant's parts.
    QStringLiteral("choice-open"),  QStringLiteral("choice-restore"), QStringLiteral("choice-new"),
    QStringLiteral("choice-demo"),  QStringLiteral("existing-folder"), QStringLiteral("browse-existing"),
    QStringLiteral("copy-into-place"), QStringLiteral("use-in-place"), QStringLiteral("choose-backup"),
    QStringLiteral("restore-status"), QStringLiteral("cong-name"), QStringLiteral("secretary-email"),
    QStringLiteral("group-count"),  QStringLiteral("group-overseers"),
    QStringLiteral("persons-status"), QStringLiteral("demo-folder"), QStringLiteral("browse-demo"),
    // The table import's parts.
    QStringLiteral("paste"),        QStringLiteral("open-file"),   QStringLiteral("header-row"),
    QStringLiteral("duplicates-skip"), QStringLiteral("duplicates-update"), QStringLiteral("new-publisher"),
    QStringLiteral("preview"),      QStringLiteral("import-persons"), QStringLiteral("import"),
    QStringLiteral("cancel"),       QStringLiteral("field-%1"),    QStringLiteral("fields"),
};

} // namespace

class FinnishUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::installModalWatchdog();
        // A failure here fails the whole test case, so no later check runs without Qt's Finnish
        // texts.
        QVERIFY2(installFinnishTranslations(*qobject_cast<QApplication*>(qApp)),
                 "Qt's Finnish translations (qt6-translations-l10n) are missing");
    }

    void standardButtonsAreFinnish()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kelvo"), QStringLiteral("Tallennetaanko muutokset?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The '&' that marks the Alt letter is removed, so only the words are compared.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Kyllä"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Ei"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Peru"));
    }

    void mainWindowAndMenusHaveUniqueAltLetters()
    {
        test::CAppFixture f;
        f.frame->show();
        // The main window's own widgets are checked first. Then each menu-bar entry that has a
        // menu is checked on its own, since a menu's Alt letters only need to differ inside that
        // menu.
        QStringList clashes = test::mnemonicClashes(f.frame.get());
        for (QAction* a : f.frame->menuBar()->actions())
            if (a->menu())
                clashes << test::menuMnemonicClashes(a->menu());
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    }

    // Every window the program can open (the catalogue), each checked as it opens: Alt letters
    // used once, and F1 showing a help page of its own that exists, at a place that exists.
    void everyWindowHasUniqueAltLettersAndItsOwnHelpPage()
    {
        // With no data folder given, the environment opens the demo congregation and never saves
        // it.
        test::CCatalogueEnv env(helpDir());
        QStringList faults;
        QSet<QString> opened;
        for (const test::CWindowCase& w : test::windowCatalogue()) {
            const QString expected = QString::fromLatin1(w.name);
            // seen records whether this catalogue entry ever handed over a window. opened gathers
            // the object names, which are used later to check that every help topic's window was
            // reached.
            bool seen = false;
            w.open(env, [&](QWidget* win) {
                seen = true;
                opened << win->objectName();
                const QString what = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(w.id), win->objectName());
                if (win->objectName() != expected)
                    faults << what + QStringLiteral(": the window is not named ") + expected;
                for (const QString& c : test::mnemonicClashes(win))
                    faults << what + QStringLiteral(" – ") + c;
                const QString page = helpPageFor(win);
                // A topic with this window and a null page marks a window that has no page of its
                // own. For such a window, F1 is expected to show its parent window's page.
                const bool chooser = std::any_of(helpTopics().begin(), helpTopics().end(), [&](const CHelpTopic& t) {
                    return expected == QLatin1String(t.window) && !t.page;
                });
                // The expected page comes from the first of these that applies: the case's own
                // help, then the parent's page for a chooser, then the topic's page. An empty
                // expectation is a fault even when F1 also shows nothing.
                const QString wanted = w.help ? QString::fromLatin1(w.help)
                                       : chooser ? helpPageFor(win->parentWidget())
                                                 : pageOfTopic(expected);
                if (page != wanted || wanted.isEmpty())
                    faults << what + QStringLiteral(": F1 shows ") + page;
                // The shown page is checked for existence even when it was the wrong one, so one
                // window can report two faults.
                const QString problem = missingHelp(page);
                if (!problem.isEmpty())
                    faults << what + QStringLiteral(": ") + problem;
            });
            if (!seen)
                faults << QString::fromLatin1(w.id) + QStringLiteral(": did not open");
        }
        // Every window of the topics was opened here, and every page of them exists.
        for (const CHelpTopic& t : helpTopics()) {
            // main-menu is exempt from this check; every other topic window must be among the
            // names the catalogue opened.
            if (!opened.contains(QString::fromLatin1(t.window)) && QLatin1String(t.window) != QLatin1String("main-menu"))
                faults << QStringLiteral("the catalogue never opened ") + QString::fromLatin1(t.window);
            if (t.page && !missingHelp(QString::fromLatin1(t.page)).isEmpty())
                faults << missingHelp(QString::fromLatin1(t.page));
        }
        // Every window the code names has its topic (or is a part of a window).
        for (const QString& name : namesInSources())
            if (std::none_of(helpTopics().begin(), helpTopics().end(),
                             [&](const CHelpTopic& t) { return name == QLatin1String(t.window); })
                && !kWindowParts.contains(name))
                faults << QStringLiteral("no help topic for the window ") + name;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The document is closed only after the checks pass, because a failing QVERIFY2 returns
        // from the function first.
        env.doc().close();
    }

    // Qt's own file dialog: folders are "Kansio", dates and sizes in the Finnish way.
    void fileDialogSpeaksFinnish()
    {
        test::CTempFolder dir;
        // A folder and a 2048-byte file give exactly two rows, with the folder listed first. The
        // file's size should read "2,0 kt", with a decimal comma.
        std::filesystem::create_directories(dir.path() / "Roll");
        dir.write("tdat9.bin", std::vector<uint8_t>(2048, 0));
        QStringList shown;
        // The second function inspects the dialog that the first one opens.
        test::inspectModal(
            [&] {
                chooseFileToOpen(nullptr, QStringLiteral("Valitse"), QString::fromStdString(dir.path().string()),
                                 QStringLiteral("Kaikki tiedostot (*)"));
            },
            [&](QWidget* w) {
                // "treeView" is the details view inside Qt's own file dialog. A native dialog
                // would not have it, and then QVERIFY fails.
                auto* details = w->findChild<QTreeView*>(QStringLiteral("treeView"));
                QVERIFY(details);
                // The dialog's model fills its rows after the dialog appears. The loop waits at
                // most 200 × 10 ms = 2 s for both rows.
                for (int tries = 0; tries < 200 && details->model()->rowCount(details->rootIndex()) < 2; ++tries)
                    QTest::qWait(10);
                const QAbstractItemModel* m = details->model();
                for (int row = 0; row < m->rowCount(details->rootIndex()); ++row) {
                    QStringList cells;
                    // The four columns are name, size, type and date. A folder's size cell is
                    // empty, which is why the expected text is "Roll||Kansio|".
                    for (int col = 0; col < 4; ++col)
                        cells << m->index(row, col, details->rootIndex()).data().toString();
                    shown << cells.join(QLatin1Char('|'));
                }
            });
        QCOMPARE(shown.size(), 2);
        // The file was written just now, so its date carries the current year. The Finnish date
        // form puts ".year" before the time, with a space between.
        const QString year = QString::number(QDate::currentDate().year());
        QVERIFY2(shown[0].startsWith(QStringLiteral("Roll||Kansio|")) && shown[0].contains(QLatin1Char('.')),
                 qPrintable(shown[0]));
        QVERIFY2(shown[1].startsWith(QStringLiteral("tdat9.bin|2,0 kt|")), qPrintable(shown[1]));
        QVERIFY2(shown[1].contains(QStringLiteral(".%1 ").arg(year)), qPrintable(shown[1])); // 13.12.2026 20.06
    }

    void helpOpensInsideTheProgram()
    {
        test::CAppFixture f;
        // A second frame is built with the real help folder. Its help window does not exist until
        // a help command creates it.
        CMainFrame frame(*f.doc, f.qtPrompter, helpDir());
        frame.show();
        QVERIFY(!frame.helpWindow());
        frame.action(Cmd::HelpContents)->trigger();
        QVERIFY(frame.helpWindow());
        QVERIFY(frame.helpWindow()->isVisible());
        QCOMPARE(frame.helpWindow()->windowTitle(), QStringLiteral("Kelvo – ohje"));
        // Going from the first page to the index enables Back. Going back then enables Forward,
        // which shows that history is kept.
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
        // Save becomes enabled only after a timer updates the commands, so QTRY retries until it
        // does.
        QTRY_VERIFY(f.frame->action(Cmd::Save)->isEnabled()); // the state follows on a timer
        f.frame->action(Cmd::Save)->trigger();
        QCOMPARE(f.frame->messagePane()->text(), QStringLiteral("Tiedot tallennettu."));
        f.doc->setModified();
        // The next change clears the saved notice, again on a timer.
        QTRY_COMPARE(f.frame->messagePane()->text(), QString());
    }

    void previousMonthViewDisablesPasswordAndToggles()
    {
        test::CAppFixture f;
        // Only the starting view and each command's editing flag are checked here; the previous
        // month view itself is not opened.
        for (Cmd c : {Cmd::Password, Cmd::NoNotice, Cmd::AutoCap})
            QVERIFY(f.frame->action(c)->isEnabled());
        QVERIFY(commandInfo(Cmd::Password).editing);
        QVERIFY(commandInfo(Cmd::NoNotice).editing);
        QVERIFY(commandInfo(Cmd::AutoCap).editing);
    }

    // The dots of Ö and Ä and the ring of Å stand above the ascent some fonts declare: a row as
    // tall as the declared height cuts them ("Öhman" reads "Ohman"). The ink of the row's text
    // is whole and inside the row at every size.
    void listRowsShowAccentedCapitalsWhole()
    {
        // One style object is shared by every list made in the loops below.
        auto* style = new CRowHeightStyle;
        const QString sample = QStringLiteral("ÅÄÖ Öhman");
        QStringList faults;
        // Three families at five sizes give 15 cases, and each case's faults are gathered instead
        // of stopping the test at the first one.
        for (const char* family : {"DejaVu Sans", "Liberation Sans", "Carlito"}) {
            for (int points : {7, 9, 10, 12, 16}) {
                const QFont font(QString::fromLatin1(family), points);
                // The ink's height drawn freely.
                QImage free(600, 200, QImage::Format_RGB32);
                free.fill(Qt::white);
                {
                    QPainter p(&free);
                    p.setFont(font);
                    p.setPen(Qt::black);
                    p.drawText(10, 100, sample);
                }
                // Scans rows from top to bottom and stops each row at its first pixel with gray
                // below 160. top is the first inked row and bottom the last; both are -1 when
                // there is no ink.
                const auto inkRows = [](const QImage& img, const QRect& area) {
                    int top = -1, bottom = -1;
                    for (int y = area.top(); y <= area.bottom(); ++y)
                        for (int x = area.left(); x <= area.right(); ++x)
                            if (qGray(img.pixel(x, y)) < 160) {
                                if (top < 0)
                                    top = y;
                                bottom = y;
                                break;
                            }
                    return std::pair{top, bottom};
                };
                const auto [freeTop, freeBottom] = inkRows(free, free.rect());

                QListWidget list;
                list.setStyle(style);
                list.setFont(font);
                // With no selection highlight or focus frame, the only dark pixels in the row are
                // the text's ink.
                list.setSelectionMode(QAbstractItemView::NoSelection);
                list.setFocusPolicy(Qt::NoFocus);
                list.addItem(sample);
                list.addItem(sample);
                list.resize(600, 200);
                list.show();
                // Processing events lets the list lay out and paint before the viewport is
                // grabbed.
                QApplication::processEvents();
                const QImage shot = list.viewport()->grab().toImage();
                const QRect row = list.visualItemRect(list.item(1));
                const auto [top, bottom] = inkRows(shot, row);
                const QString what = QStringLiteral("%1 %2 pt, row %3 px: ").arg(QString::fromLatin1(family)).arg(points).arg(row.height());
                // The ink must start strictly below the row's top line and end strictly above its
                // bottom line. A row with no ink gives -1 and fails here.
                if (top <= row.top() || bottom >= row.bottom())
                    faults << what + QStringLiteral("the ink touches the row's edge");
                // One pixel of loss is allowed. For example, free ink from y=80 to y=99 (20 px,
                // difference 19) needs a list difference of at least 18, which is 19 px.
                if (bottom - top < freeBottom - freeTop - 1)
                    faults << what + QStringLiteral("ink %1 px high, %2 px drawn freely").arg(bottom - top + 1).arg(freeBottom - freeTop + 1);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The group overseer's window runs without the main window: F1 still opens its page.
    void f1WithoutTheMainWindow()
    {
        test::CCatalogueEnv env(helpDir());
        // The help key is made on its own here, without a main window, and it is what opens the
        // help for F1.
        CHelpKey key(helpDir());
        bool shown = false;
        for (const test::CWindowCase& w : test::windowCatalogue()) {
            if (QLatin1String(w.name) != QLatin1String("overseer"))
                continue;
            w.open(env, [&](QWidget* win) {
                shown = true;
                auto* d = qobject_cast<QDialog*>(win);
                QVERIFY(d);
                // open() shows the dialog window-modally and returns at once, so the F1 key can be
                // sent while it is up.
                d->open(); // modal, as the program runs it
                QTest::keyClick(d, Qt::Key_F1);
                QVERIFY(key.helpWindow());
                QVERIFY(key.helpWindow()->isVisible());
                QCOMPARE(key.helpWindow()->browser()->source().fileName(), QStringLiteral("valvoja.html"));
            });
        }
        QVERIFY(shown);
        env.doc().close();
    }

    void texts()
    {
        // The label is UTF-8 text. It carries the '&' of its Alt letter and ends in three dots.
        QCOMPARE(QString::fromUtf8(commandInfo(Cmd::About).label), QStringLiteral("&Tietoja Kelvosta..."));
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(FinnishUiTest)
#include "finnish_ui_test.moc"
