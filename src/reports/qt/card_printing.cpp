/*
 * Lays record cards into one display list, one card per page, measured with the fonts of the
 * device that will show them, then hands the list to the shared page output for a printer or a PDF
 * file. layoutCards places card k at k × page length, so each card starts its own page and the
 * page count equals the record count. printCards takes the sheet size from the printer's paper.
 * layoutCardsForPdf measures on a PDF writer whose bytes go to an in-memory buffer, at the same
 * 300 dpi the PDF file is written with.
 */
#include "reports/qt/card_printing.hpp"

#include "reports/qt/qt_canvas.hpp"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace kelvo {

namespace {

// Measuring resolution for PDF layout; it matches the 300 dpi set on the writer in
// report_printing, so laid-out positions land on the same paper.
constexpr int kPdfDpi = 300;

// Page numbers 1..n in order, 1-based as paintPages expects (it subtracts one); n of zero or less
// gives an empty list.
std::vector<int> allPages(int n)
{
    std::vector<int> pages;
    for (int p = 1; p <= n; ++p)
        pages.push_back(p);
    return pages;
}

} // namespace

CLaidOutReport layoutCards(QPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc,
                           const std::vector<int>& records, const CCardOptions& options, int pageLength,
                           int pageWidth)
{
    const CQtFontMeasure measure(device);
    CLaidOutReport out;
    out.list = std::make_unique<CRecordingCanvas>(dpiX, dpiY, 96, 96, false, &measure);
    out.list->setPageLength(pageLength);
    for (size_t k = 0; k < records.size(); ++k)
        drawRecordCard(*out.list, doc, records[k], options, 0, static_cast<int>(k) * pageLength);
    // One page per record; an empty record list gives zero pages and nothing is painted.
    out.pages = static_cast<int>(records.size());
    out.pageWidth = pageWidth;
    return out;
}

OutputResult printCards(QPrinter& printer, const CKelvoDoc& doc, const std::vector<int>& records,
                        const CCardOptions& optionsIn, std::string& error, const PageProgress& progress)
{
    printer.setFullPage(true);
    printer.setCreator(QStringLiteral("Kelvo"));
    CCardOptions options = optionsIn;
    // The printer's paper decides the card shape: A4 sets tallPaper, any other size clears it,
    // whatever the caller passed; the copy leaves the caller's options unchanged.
    options.tallPaper = printer.pageLayout().pageSize().id() == QPageSize::A4;
    // A printer that reports no resolution is laid out at 300 dpi, the same value on both axes.
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    // With setFullPage(true) the origin is the paper corner, so the full rectangle in pixels is
    // the sheet.
    const QRect sheet = printer.pageLayout().fullRectPixels(dpi);
    const CLaidOutReport cards = layoutCards(&printer, dpi, dpi, doc, records, options, sheet.height(), sheet.width());

    // Every page is printed once in order; copies are left to the printer's own copy count.
    return printLaidOut(printer, cards, allPages(cards.pages), error, progress);
}

CLaidOutReport layoutCardsForPdf(const CKelvoDoc& doc, const std::vector<int>& records, const CCardOptions& options)
{
    // The PDF writer needs a GUI application for its fonts; one is made when the caller has none.
    ensureGuiApplication();
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    QPdfWriter writer(&nowhere);
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(QPageLayout(QPageSize(options.tallPaper ? QPageSize::A4 : QPageSize::Letter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const QRect sheet = writer.pageLayout().fullRectPixels(kPdfDpi);
    return layoutCards(&writer, kPdfDpi, kPdfDpi, doc, records, options, sheet.height(), sheet.width());
}

OutputResult writeCardsPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const std::vector<int>& records,
                           const CCardOptions& options, const std::string& title, std::string& error,
                           const PageProgress& progress)
{
    // Layout and writing both take the paper from options.tallPaper, so the laid-out sheet and the
    // PDF page are the same size.
    const CLaidOutReport cards = layoutCardsForPdf(doc, records, options);
    return writeLaidOutPdf(file, cards, options.tallPaper, title, error, progress);
}

} // namespace kelvo
