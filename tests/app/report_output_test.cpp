// The report page pipeline end to end: one page count on the screen, in the PDF, in a print job
// and in kelvo-cli's layout; PDF metadata and fonts; stopping long output; the record-card PDF.
#include "app/app_test_support.hpp"
#include "reports/qt/card_printing.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/report_kinds.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/output_progress.hpp"
#include "reports/ui/printer_setup.hpp"
#include "reports/ui/record_card_dialog.hpp"

#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QDialog>
#include <QTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QtMath>

#include <filesystem>
#include <fstream>

using namespace kelvo;
namespace fs = std::filesystem;

namespace {

// What pdfinfo (poppler-utils, one of the project's packages) says of a PDF file.
QMap<QString, QString> pdfInfo(const fs::path& file)
{
    // Runs the tool and waits for it to finish before reading its standard output. A timeout after
    // 30 s or a nonzero exit ends the whole test run through qFatal, so callers never get a
    // partial map.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(file.string())});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("pdfinfo failed on %s", file.c_str());
    QMap<QString, QString> out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Splits each line at its first colon only, so a value that holds colons of its own stays
        // whole. A line with no colon, or one that starts with a colon, gives colon <= 0 and is
        // skipped. For "Pages:          7" the key is "Pages" and the trimmed value is "7".
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            out[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    return out;
}

// A missing "Pages" line gives an empty string, which toInt turns into 0. A broken file therefore
// shows up as a page count that does not match.
int pdfPages(const fs::path& file) { return pdfInfo(file).value(QStringLiteral("Pages")).toInt(); }

// Reads the whole file byte for byte; a file that cannot be opened gives an empty string.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pages of a print job written to a PDF file through the program's print path.
int printedPages(const CKelvoDoc& doc, CViewState view, const CReportFonts& fonts, const fs::path& file,
                 QPrinter* setUp = nullptr)
{
    // A printer handed in keeps its own page size, range and copy count. Only the helper's own
    // printer gets the paper the PDF path uses, so a plain print job and a PDF are compared on the
    // same paper.
    QPrinter own(QPrinter::HighResolution);
    QPrinter& printer = setUp ? *setUp : own;
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!setUp)
        printer.setPageSize(QPageSize(pdfPaperIsA4() ? QPageSize::A4 : QPageSize::Letter));
    printer.setOutputFileName(QString::fromStdString(file.string()));
    std::string error;
    // The bool tells printReport whether the printer is the helper's own. Any result other than
    // Done aborts the run with the error text.
    if (printReport(printer, doc, view, fonts, setUp == nullptr, error) != OutputResult::Done)
        qFatal("printing failed: %s", error.c_str());
    // The figure returned is what pdfinfo reads back from the written file, not what printReport
    // says of itself.
    return pdfPages(file);
}

// Every test here starts from the same demo folder and fixed date, so page counts agree from run
// to run. file() names a file inside the fixture's temporary folder.
struct CReportFixture : test::CDemoFixture {
    CReportFixture() : CDemoFixture(400, CDate{2026, 12, 13}, 0) {}
    fs::path file(const std::string& name) const { return dir.path() / name; }
};

} // namespace

// Apart from the session paper that the set-up test changes, nothing passes between the slots:
// each one that needs a document builds its own CReportFixture.
class ReportOutputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }

    void thePageCountIsOneFigureOnEverySurface()
    {
        CReportFixture f;
        CKelvoView view(new QLabel); // the view owns its menu panel
        view.attach(f.doc.get(), &f.prompter);
        // Kind 30 is the only one laid out with labelAll set, and kind 70 is the only one allowed
        // a single page on screen.
        for (int kind : {1, 30, 50, 70, 80, 90, 95}) {
            view.state().labelAll = kind == 30;
            view.chooseReport(kind, 0);
            // The screen's page count is the reference that the layout, the PDF writer's own
            // count, the written file and the print job must each match.
            const int screen = view.state().pageCount;
            CViewState output = view.state();
            // This copy carries the paper that pdfPaperIsA4 gives, so the PDF written below uses
            // the same paper as the print helper's own printer.
            output.setPaperA4(pdfPaperIsA4());
            QVERIFY2(screen > 1 || kind == 70, qPrintable(QStringLiteral("kind %1: %2 pages").arg(kind).arg(screen)));

            // A separate copy goes to layoutReportForPdf, so whatever that call does with its
            // state cannot reach the state handed to writeReportPdf.
            CViewState cli = output;
            const CLaidOutReport laidOut = layoutReportForPdf(*f.doc, cli, view.fontSettings().fonts());
            const fs::path pdf = f.file("k" + std::to_string(kind) + ".pdf");
            std::string error;
            // writeReportPdf hands back its own page count through written; that count and the
            // count read from the file are both checked.
            int written = 0;
            QCOMPARE(writeReportPdf(pdf, *f.doc, output, view.fontSettings().fonts(), error, &written),
                     OutputResult::Done);
            const fs::path printed = f.file("p" + std::to_string(kind) + ".pdf");
            // The view's state goes in unchanged; the helper's own printer supplies the paper.
            const int job = printedPages(*f.doc, view.state(), view.fontSettings().fonts(), printed);

            const QString what = QStringLiteral("kind %1").arg(kind);
            QVERIFY2(laidOut.pages == screen, qPrintable(what));
            QVERIFY2(written == screen, qPrintable(what));
            QVERIFY2(pdfPages(pdf) == screen, qPrintable(what));
            QVERIFY2(job == screen, qPrintable(what));
            // Every page the layout counts holds something; nothing lies beyond the last.
            QVERIFY2(!laidOut.list->pageItems(screen - 1).empty(), qPrintable(what));
            // Page numbers here are zero-based. With screen = 5, page 4 must hold items and page 5
            // none, so the count is neither one short nor one long.
            QVERIFY2(laidOut.list->pageItems(screen).empty(), qPrintable(what));
        }
    }

    void aPrintJobTakesTheChosenRangeAndCopies()
    {
        CReportFixture f;
        CViewState view;
        view.kind = 90;
        view.mode = 2;
        const CReportFonts fonts = defaultReportFonts(true, 0);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPrintRange(QPrinter::PageRange);
        // Pages 2 to 3 in two copies: two pages in each copy.
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        // If the printer makes the copies itself, the file holds the range once (2 pages);
        // otherwise the program repeats it and the file holds 4.
        const int copies = printer.supportsMultipleCopies() ? 1 : 2;
        QCOMPARE(printedPages(*f.doc, view, fonts, f.file("range.pdf"), &printer), 2 * copies);
        // The job's paper and copy state do not outlive it.
        QCOMPARE(view.a4, false);
        QCOMPARE(view.extraCopies, 0);
    }

    // The paper chosen in "Tulostusasetukset" is the paper of every later job of the session; a
    // cancelled set-up changes nothing.
    void thePrinterSetUpsPaperIsUsedByLaterJobs()
    {
        // The answer is scheduled on a zero timer before the set-up opens. choosePrinterSetup
        // blocks in its own event loop, and the timer fires inside that loop, finds the active
        // modal dialog, checks its title and accepts or rejects it.
        auto closeSetUp = [](bool accept) {
            QTimer::singleShot(0, [accept] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Tulostusasetukset"));
                accept ? dialog->accept() : dialog->reject();
            });
        };
        QPrinter chosen(QPrinter::HighResolution);
        // Letter is set before the accepted set-up. The later printers start from their defaults
        // or from A5, so finding Letter on them can only come from the session paper.
        chosen.setPageSize(QPageSize(QPageSize::Letter));
        closeSetUp(true);
        QVERIFY(choosePrinterSetup(chosen, nullptr));
        QPrinter later(QPrinter::HighResolution);
        // A printer made after the set-up takes the session's paper.
        useDefaultPrintQueue(later);
        QCOMPARE(later.pageLayout().pageSize().id(), QPageSize::Letter);
        QPrinter kept(QPrinter::HighResolution); // the list window's, made before the set-up
        kept.setPageSize(QPageSize(QPageSize::A5));
        // useSessionPaper replaces the A5 of a printer made before the set-up with the session's
        // Letter.
        useSessionPaper(kept);
        QCOMPARE(kept.pageLayout().pageSize().id(), QPageSize::Letter);

        QPrinter other(QPrinter::HighResolution);
        other.setPageSize(QPageSize(QPageSize::A5));
        // A rejected set-up on an A5 printer must leave Letter as the session paper.
        closeSetUp(false);
        QVERIFY(!choosePrinterSetup(other, nullptr));
        QPrinter next(QPrinter::HighResolution);
        useDefaultPrintQueue(next);
        QCOMPARE(next.pageLayout().pageSize().id(), QPageSize::Letter);
        // Puts a default-constructed QPageSize back as the session paper, so later test functions
        // do not start from the Letter chosen here.
        setSessionPaper(QPageSize());
    }

    void pdfFilesCarryTitleCreatorAndEmbeddedFonts()
    {
        CReportFixture f;
        CViewState view;
        view.kind = 2;
        view.group = 1;
        view.mode = 2;
        const fs::path pdf = f.file("group.pdf");
        std::string error;
        QCOMPARE(writeReportPdf(pdf, *f.doc, view, defaultReportFonts(true, 0), error), OutputResult::Done);
        const auto info = pdfInfo(pdf);
        // The expected title joins the report's name with the group's number, 1, given to
        // view.group above.
        QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Kenttäpalvelusryhmien erittely - KPR #1"));
        QCOMPARE(info.value(QStringLiteral("Creator")), QStringLiteral("Kelvo"));

        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {QString::fromStdString(pdf.string())});
        QVERIFY(fonts.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                      Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2); // the heading, the rule, then one line a font
        for (qsizetype k = 2; k < lines.size(); ++k) {
            // name type encoding emb sub uni ...: every font embedded.
            const QStringList cols = lines[k].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The type column can hold spaces ("CID TrueType"), so the columns are counted from
            // the end. After emb come sub, uni, and the object number and generation, which puts
            // emb fifth from last. A line must split into at least seven pieces.
            QVERIFY2(cols.size() >= 7 && cols[cols.size() - 5] == QStringLiteral("yes"), qPrintable(lines[k]));
        }
    }

    void stoppedOutputLeavesNoFileAndKeepsAnOlderOne()
    {
        CReportFixture f;
        CViewState view;
        view.kind = 95;
        view.mode = 2;
        const CReportFonts fonts = defaultReportFonts(true, 0);
        // "Peruuta" in the progress dialog stops at the next page.
        COutputProgress progress(nullptr, txt::kPdfTitle, txt::kWritingPdfPages);
        // findChild returns the first push button found; it is expected to be the one labelled
        // "Peruuta".
        auto* cancel = progress.dialog()->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Peruuta"));
        const PageProgress callback = progress.callback();
        // Before any click, the callback answers true, which means go on.
        QVERIFY(callback(1, 10));
        int calls = 0;
        // Clicks cancel while page 3 is being reported, so that same call already answers false.
        // calls == 3 then shows that the writer stopped at once and never reported a fourth page.
        const PageProgress stopAtThird = [&](int done, int total) {
            ++calls;
            if (done == 3)
                cancel->click();
            return callback(done, total);
        };

        const fs::path fresh = f.file("forms.pdf");
        std::string error;
        QCOMPARE(writeReportPdf(fresh, *f.doc, view, fonts, error, nullptr, stopAtThird), OutputResult::Stopped);
        QCOMPARE(calls, 3);
        QVERIFY(!fs::exists(fresh));

        const fs::path older = f.file("older.pdf");
        // The older file must come through each stopped output byte for byte, whether from the PDF
        // writer or from a print job to the same path.
        std::ofstream(older) << "an older file";
        // A callback that is false from its first call stops each output before anything is kept.
        const PageProgress stop = [](int, int) { return false; };
        QCOMPARE(writeReportPdf(older, *f.doc, view, fonts, error, nullptr, stop), OutputResult::Stopped);
        QCOMPARE(contents(older), std::string("an older file"));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(older.string()));
        QCOMPARE(printReport(printer, *f.doc, view, fonts, true, error, stop), OutputResult::Stopped);
        QCOMPARE(contents(older), std::string("an older file"));
        printer.setOutputFileName(QString::fromStdString(fresh.string()));
        QCOMPARE(printReport(printer, *f.doc, view, fonts, true, error, stop), OutputResult::Stopped);
        QVERIFY(!fs::exists(fresh));
        // A stopped job leaves the printer's output file name as the caller set it.
        QCOMPARE(printer.outputFileName(), QString::fromStdString(fresh.string()));

        const std::vector<int> everyone(f.doc->listIndexes(kListActive).begin(), f.doc->listIndexes(kListActive).end());
        QCOMPARE(writeCardsPdf(fresh, *f.doc, everyone, {}, "Pub Records", error, stop), OutputResult::Stopped);
        QVERIFY(!fs::exists(fresh));
        // Nothing half-written is left beside them either.
        for (const auto& e : fs::directory_iterator(f.dir.path()))
            QVERIFY2(e.path().filename().string().find("kelvo-new") == std::string::npos, e.path().c_str());
    }

    void pdfWriteFailureNamesTheFile()
    {
        CReportFixture f;
        CViewState view;
        view.kind = 1;
        view.mode = 2;
        // The folder is never created, so opening the file must fail.
        const fs::path nowhere = f.file("no-such-folder") / "report.pdf";
        std::string error;
        QCOMPARE(writeReportPdf(nowhere, *f.doc, view, defaultReportFonts(true, 0), error), OutputResult::Failed);
        // The error text must contain the full path, so the user can tell which file could not be
        // written.
        QVERIFY2(error.find(nowhere.string()) != std::string::npos, error.c_str());
        QVERIFY(!fs::exists(nowhere));
    }

    void recordCardPdfTakesTheReportPaperAndSaysWhere()
    {
        CReportFixture f;
        CRecordCardDialog dialog(*f.doc, f.prompter);
        // Seven active persons; the file is expected to hold one page for each, hence Pages == 7.
        const std::vector<int> some(f.doc->listIndexes(kListActive).begin(), f.doc->listIndexes(kListActive).begin() + 7);
        const fs::path pdf = f.file("cards.pdf");
        // Messages are cleared just before the save, so the single message counted is the save's
        // own.
        f.prompter.messages.clear();
        QVERIFY(dialog.saveCardsPdf(some, QString::fromStdString(pdf.string())));
        const auto info = pdfInfo(pdf);
        QCOMPARE(info.value(QStringLiteral("Pages")).toInt(), 7);
        QCOMPARE(info.value(QStringLiteral("Creator")), QStringLiteral("Kelvo"));
        QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Julistajakortit"));
        // pdfinfo names the paper in its "Page size" line, and it must match the paper that report
        // PDFs use.
        QVERIFY2(info.value(QStringLiteral("Page size")).contains(pdfPaperIsA4() ? QStringLiteral("A4")
                                                                                  : QStringLiteral("letter")),
                 qPrintable(info.value(QStringLiteral("Page size"))));
        QCOMPARE(f.prompter.messages.size(), size_t{1});
        QVERIFY2(f.prompter.messages[0].find(pdf.string()) != std::string::npos, f.prompter.messages[0].c_str());
    }

    void theScreenShowsThePagesInView()
    {
        CReportFixture f;
        CKelvoView view(new QLabel); // the view owns its menu panel
        view.resize(900, 700);
        view.attach(f.doc.get(), &f.prompter);
        view.show();
        view.chooseReport(90, 0);
        QScrollBar* bar = view.scrollArea()->verticalScrollBar();
        // The loop below renders the viewport at the top, the middle and the bottom of the scroll
        // range. A viewport left unpainted at any of them fails.
        QWidget* viewport = view.scrollArea()->viewport();
        // The top of the list, a page in the middle and the last page each show their rows.
        for (int value : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            QImage image(viewport->size(), QImage::Format_RGB32);
            viewport->render(&image);
            // Counts pixels darker than gray level 100 out of 255. A white page in view gives
            // none; more than 500 means rows were drawn.
            int dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 100;
            QVERIFY2(dark > 500, qPrintable(QStringLiteral("at %1: %2 dark pixels").arg(value).arg(dark)));
        }
    }

    // Ctrl + plus / minus / 0 scale the picture only: the printed pages (their count, length and
    // items) stay as they were laid out, and the place read stays in view.
    void theScreenZoomsWithoutANewLayout()
    {
        CReportFixture f;
        CKelvoView view(new QLabel);
        view.resize(900, 700);
        view.attach(f.doc.get(), &f.prompter);
        view.show();
        view.chooseReport(90, 0);
        // Layout figures taken before zooming: the page count, the page length and the item count
        // must come back unchanged however the zoom moves.
        const int pages = view.screenLayout().pages;
        const int band = view.screenLayout().list->pageLength();
        const size_t items = view.screenLayout().list->items().size();
        const QSize usual = view.page()->size();
        QScrollBar* bar = view.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        // The reading place as a fraction of the page height: a value of 3000 on a 12000-pixel
        // page is 0.25. After zooming, the same fraction must be in view to within 0.01.
        const double readAt = double(bar->value()) / usual.height();

        QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view.zoom(), 1.25);
        // The width rounds up: a 725-pixel page at 1.25 is 906.25, so 907.
        QCOMPARE(view.page()->width(), qCeil(usual.width() * 1.25));
        QVERIFY(std::abs(double(bar->value()) / view.page()->height() - readAt) < 0.01);
        QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
        // From 1.25, one Ctrl+minus gives 1.0 and a second gives 0.8.
        QCOMPARE(view.zoom(), 0.8);
        // Twenty presses push the zoom against its upper bound. It must stay at kMaxZoom, which
        // the page's accessible description shows as 300 %.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&view, Qt::Key_Equal, Qt::ControlModifier); // Ctrl + = as Ctrl + plus
        QCOMPARE(view.zoom(), CKelvoView::kMaxZoom);
        QCOMPARE(view.screenLayout().pages, pages);
        QCOMPARE(view.screenLayout().list->pageLength(), band);
        QCOMPARE(view.screenLayout().list->items().size(), items);
        QVERIFY(view.page()->accessibleDescription().contains(QStringLiteral("300 %")));
        // Ctrl+0 returns to exactly 1.0 and to the original page size, so no rounding is left over
        // from the steps before.
        QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(view.zoom(), 1.0);
        QCOMPARE(view.page()->size(), usual);
    }
};

// Builds a main() that creates the application object and runs the private slots in declaration
// order, initTestCase first.
QTEST_MAIN(ReportOutputTest)
#include "report_output_test.moc"
