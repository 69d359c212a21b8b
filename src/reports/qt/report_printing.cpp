/*
 * Shared output pipeline for reports. Layout runs a report's drawing routine once into a display
 * list measured with the fonts of the target device; output then paints chosen pages of that list
 * onto a printer or into a PDF. A PDF is built in memory and written atomically. A printer writing
 * to a PDF file writes a work path that is renamed into place on success. A job for a queue is
 * refused when stopped or failed, and otherwise followed through the print server. printReport
 * adds paper choice, page ranges and copies on top of printLaidOut.
 */
#include "reports/qt/report_printing.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "reports/qt/page_painter.hpp"
#include "reports/qt/print_job.hpp"
#include "reports/qt/qt_canvas.hpp"
#include "reports/report_kinds.hpp"
#include "reports/reports_strings.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace kelvo {

namespace {
// Used both for measuring on the layout writer and for the output writer, so positions laid out
// match the paper written.
constexpr int kPdfDpi = 300;

// Converts with an explicit length, so embedded NULs stay in the QString.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Qt cannot take back a print job once painting has begun (abort does nothing): its CUPS engine
// sends what was painted when the painter ends. A job that asks for no copies is refused by the
// print server, so a stopped job prints nothing rather than its first pages. The printer's own
// options are put back once the job has ended (a preview's printer prints later).
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00); // Qt's CUPS options key

// Engine properties saved before refusing a job, put back by restoreJobOptions.
struct CJobOptions {
    QVariant cupsOptions;
    QVariant copies;
};

// Adds copies 0 to the CUPS options with a copy count of 1 and returns the earlier values. It must
// run before painter.end(), which sends the job.
CJobOptions refuseJob(QPrinter& printer)
{
    QPrintEngine* engine = printer.printEngine();
    const CJobOptions kept{engine->property(kCupsOptions), engine->property(QPrintEngine::PPK_CopyCount)};
    QStringList options = kept.cupsOptions.toStringList();
    options << QStringLiteral("copies") << QStringLiteral("0");
    engine->setProperty(QPrintEngine::PPK_CopyCount, 1);
    engine->setProperty(kCupsOptions, options);
    printer.abort();
    return kept;
}

void restoreJobOptions(QPrinter& printer, const CJobOptions& kept)
{
    QPrintEngine* engine = printer.printEngine();
    // A missing option list goes back as an empty list, not the one holding copies 0, so the
    // printer's next job is not refused too.
    engine->setProperty(kCupsOptions, kept.cupsOptions.isValid() ? kept.cupsOptions : QVariant(QStringList()));
    if (kept.copies.isValid())
        engine->setProperty(QPrintEngine::PPK_CopyCount, kept.copies);
}

void setUpPdfWriter(QPdfWriter& writer, bool a4, const std::string& title)
{
    // Portrait with zero margins, so the writer's full rectangle is the whole paper.
    writer.setResolution(kPdfDpi);
    writer.setCreator(QStringLiteral("Kelvo"));
    writer.setTitle(q(title));
    writer.setPageLayout(QPageLayout(QPageSize(a4 ? QPageSize::A4 : QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
}
} // namespace

void ensureGuiApplication()
{
    // An existing application is reused; only callers without one get one made.
    if (QCoreApplication::instance())
        return;
    // The offscreen platform is set only when the caller chose none, so output works without a
    // display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "kelvo-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the rest of the process
}

CLaidOutReport layoutReport(QPaintDevice* device, int dpiX, int dpiY, bool isScreen, const CKelvoDoc& doc,
                            CViewState& view, const CReportFonts& fonts)
{
    return layoutRoutine(device, dpiX, dpiY, isScreen, doc, view, fonts, drawReport);
}

CLaidOutReport layoutRoutine(QPaintDevice* device, int dpiX, int dpiY, bool isScreen, const CKelvoDoc& doc,
                             CViewState& view, const CReportFonts& fonts,
                             const std::function<void(CReportContext&)>& routine)
{
    const CQtFontMeasure measure(device);
    CLaidOutReport out;
    out.list = std::make_unique<CRecordingCanvas>(dpiX, dpiY, view.screenDpiX, view.screenDpiY, isScreen, &measure);
    CReportContext ctx(doc, *out.list, view, fonts);
    // The page length is set before the routine draws, so every item can be placed on its page as
    // it is recorded.
    out.list->setPageLength(ctx.pageLengthUnits());
    routine(ctx);
    // The routine reports its page count through view.pageCount.
    out.pages = view.pageCount;
    out.pageWidth = ctx.pageWidthUnits();
    return out;
}

CLaidOutReport layoutReportForPdf(const CKelvoDoc& doc, CViewState& view, const CReportFonts& fonts)
{
    return layoutRoutineForPdf(doc, view, fonts, drawReport);
}

CLaidOutReport layoutRoutineForPdf(const CKelvoDoc& doc, CViewState& view, const CReportFonts& fonts,
                                   const std::function<void(CReportContext&)>& routine)
{
    ensureGuiApplication();
    // The writer serves only for measuring; what it writes is thrown away.
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    QPdfWriter writer(&nowhere);
    // The paper comes from view.a4; the title plays no part in measuring.
    setUpPdfWriter(writer, view.a4, {});
    return layoutRoutine(&writer, kPdfDpi, kPdfDpi, false, doc, view, fonts, routine);
}

OutputResult paintPages(QPainter& painter, QPagedPaintDevice* device, const CLaidOutReport& report,
                        const std::vector<int>& pages, const PageProgress& progress)
{
    CPagePainter pagePainter(*report.list, report.pageWidth);
    const int total = static_cast<int>(pages.size());
    for (int k = 0; k < total; ++k) {
        // Each page after the first starts with newPage, and a refused new page ends with Failed.
        // Numbers are 1-based: order {3, 4} paints list pages 2 and 3.
        if (k > 0 && !device->newPage())
            return OutputResult::Failed;
        pagePainter.paint(painter, pages[static_cast<size_t>(k)] - 1);
        // progress gets pages done and the total; false stops after the current page with Stopped.
        if (progress && !progress(k + 1, total))
            return OutputResult::Stopped;
    }
    return OutputResult::Done;
}

OutputResult writePdfFile(const std::filesystem::path& file, bool a4, const std::string& title,
                          const std::function<OutputResult(QPainter&, QPdfWriter&)>& paint, std::string& error)
{
    ensureGuiApplication();
    QByteArray bytes;
    OutputResult result = OutputResult::Failed;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setUpPdfWriter(writer, a4, title);
        QPainter painter;
        if (painter.begin(&writer)) {
            result = paint(painter, writer);
            // A failed end turns Done into Failed and leaves Stopped as it is.
            if (!painter.end() && result == OutputResult::Done)
                result = OutputResult::Failed;
        }
    }
    // A stopped write leaves the file alone and sets no error.
    if (result == OutputResult::Stopped)
        return result;
    std::string why;
    // Empty output also counts as failure; writeFileAtomic's reason is added on a line of its own.
    if (result != OutputResult::Done || bytes.isEmpty() ||
        !writeFileAtomic(file, bytes.constData(), static_cast<size_t>(bytes.size()), &why)) {
        error = formatText(txt::kPdfFailed, {file.string()});
        if (!why.empty())
            error += "\n" + why;
        return OutputResult::Failed;
    }
    return OutputResult::Done;
}

OutputResult writeLaidOutPdf(const std::filesystem::path& file, const CLaidOutReport& report, bool a4,
                             const std::string& title, std::string& error, const PageProgress& progress)
{
    // Every page once, 1 to report.pages.
    std::vector<int> order;
    for (int p = 1; p <= report.pages; ++p)
        order.push_back(p);
    return writePdfFile(
        file, a4, title,
        [&](QPainter& painter, QPdfWriter& writer) { return paintPages(painter, &writer, report, order, progress); },
        error);
}

OutputResult writeReportPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CViewState& viewIn,
                            const CReportFonts& fonts, std::string& error, int* pages, const PageProgress& progress)
{
    // A copy, so layout's changes to the view (the page count, the paper) don't reach the caller;
    // setPaperA4 is applied again so whatever it sets from the paper is in place before layout.
    CViewState view = viewIn;
    view.setPaperA4(viewIn.a4);
    const CLaidOutReport report = layoutReportForPdf(doc, view, fonts);
    const OutputResult result = writeLaidOutPdf(file, report, view.a4, documentTitle(view), error, progress);
    // The page count is handed back only on success.
    if (result == OutputResult::Done && pages)
        *pages = report.pages;
    return result;
}

OutputResult printLaidOut(QPrinter& printer, const CLaidOutReport& report, const std::vector<int>& pages,
                          std::string& error, const PageProgress& progress)
{
    // A PDF file is written beside its target and renamed into place when complete, so that a
    // stopped or failed job leaves no partial file (and an older file of that name stays).
    const QString target = printer.outputFileName();
    // Only PDF output with a file name goes through the work path.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !target.isEmpty();
    const std::filesystem::path targetPath = target.toStdString();
    const std::filesystem::path work = toFile ? siblingWorkFolder(targetPath) : std::filesystem::path();
    if (toFile)
        printer.setOutputFileName(QString::fromStdString(work.string()));

    // A job for a print queue is followed until the print server has taken it.
    // (A print preview paints on its own picture engine: nothing goes to the queue then.)
    const bool toQueue = printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
                         printer.paintEngine() && printer.paintEngine()->type() != QPaintEngine::Picture;
    std::optional<CPrintJobWatch> watch;
    // Made before painting so the watch notes the last job before this one.
    if (toQueue)
        watch.emplace(printer.printerName().toStdString());

    OutputResult result = OutputResult::Failed;
    QPainter painter;
    if (painter.begin(&printer)) {
        result = paintPages(painter, &printer, report, pages, progress);
        // A stopped or failed job for a printer is refused before end, since end sends whatever
        // was painted; a file is removed below instead.
        const bool refused = result != OutputResult::Done && !toFile;
        const CJobOptions kept = refused ? refuseJob(printer) : CJobOptions{};
        const bool ended = painter.end();
        // Only a complete job is followed, right after end, because follow reads the status end's
        // sending left behind.
        if (toQueue && result == OutputResult::Done) {
            std::string trouble = watch->follow();
            if (!trouble.empty()) {
                error = std::move(trouble);
                result = OutputResult::Failed;
            }
        }
        if (!ended && result == OutputResult::Done)
            result = OutputResult::Failed;
        // Put back after end so copies 0 affected only this job.
        if (refused)
            restoreJobOptions(printer, kept);
    }
    if (toFile) {
        // The user's file name goes back on the printer whatever the result.
        printer.setOutputFileName(target);
        int e = 0;
        // Renamed only on Done; a failed rename names the target and its file error.
        if (result == OutputResult::Done && !renamePath(work, targetPath, &e)) {
            error = formatText(txt::kPdfFailed, {targetPath.string()}) + "\n" + fileErrorText(e, targetPath);
            result = OutputResult::Failed;
        }
        // Any other result removes the work path, so no partial file is left.
        if (result != OutputResult::Done)
            removePath(work);
    }
    // The default message names the printer, or the target file when there is no printer name.
    if (result == OutputResult::Failed && error.empty())
        error = formatText(txt::kPrintFailed,
                           {(printer.printerName().isEmpty() ? target : printer.printerName()).toStdString()});
    return result;
}

OutputResult printReport(QPrinter& printer, const CKelvoDoc& doc, CViewState& view, const CReportFonts& fonts,
                         bool allPages, std::string& error, const PageProgress& progress)
{
    printer.setFullPage(true);
    // The report title becomes the document name only if the caller set none.
    if (printer.docName().isEmpty())
        printer.setDocName(q(documentTitle(view)));
    printer.setCreator(QStringLiteral("Kelvo"));
    view.setPaperA4(printer.pageLayout().pageSize().id() == QPageSize::A4);
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    const CLaidOutReport report = layoutReport(&printer, dpi, dpi, false, doc, view, fonts);
    const int count = report.pages;
    int first = 1, last = count;
    // A range applies only when the dialog asked for one, clamped to the report: with 5 pages, 4
    // to 9 prints 4 to 5, and a to-page of 0 runs to the end.
    if (!allPages && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, count);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, first, count);
    }
    // A driver that cannot make copies gets the pages again, copy after copy.
    const bool driverCopies = printer.supportsMultipleCopies();
    const int copies = printer.copyCount();
    view.driverCopies = driverCopies;
    view.lastPage = last;
    // With 3 copies and no driver copies, the copy count is set to 1 and extraCopies is 2, so the
    // pages are sent three times.
    view.extraCopies = driverCopies ? 0 : copies - 1;
    if (!driverCopies)
        printer.setCopyCount(1);
    const std::vector<int> order = printPageOrder(first, last, copies, driverCopies);

    const OutputResult result = printLaidOut(printer, report, order, error, progress);
    // The view returns to Letter paper and no extra copies once the job is over.
    view.setPaperA4(false);
    view.extraCopies = 0;
    // A job that used driver copies leaves the printer at one copy for its next use.
    if (driverCopies)
        printer.setCopyCount(1);
    return result;
}

bool pdfPaperIsA4()
{
    // PDF paper follows the default printer's paper; with no printer, a metric locale means A4.
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    return !def.isNull() ? def.defaultPageSize().id() == QPageSize::A4
                         : QLocale().measurementSystem() == QLocale::MetricSystem;
}

} // namespace kelvo
