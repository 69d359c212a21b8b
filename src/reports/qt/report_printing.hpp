#pragma once
// The one page pipeline of every report: the report is laid out once into a display list with
// the real fonts of the device it is meant for, and each page is painted from its own items —
// on the screen, in the print preview, on the printer and into PDF files alike.
#include "reports/page_engine.hpp"
#include "reports/recording_canvas.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPdfWriter;
class QPagedPaintDevice;
class QPaintDevice;
class QPrinter;

namespace kelvo {

class CKelvoDoc;

// Makes sure a Qt GUI application exists (kelvo-cli: offscreen), so fonts and PDF work.
void ensureGuiApplication();

// A report laid out for one surface.
struct CLaidOutReport {
    std::unique_ptr<CRecordingCanvas> list; // the display list, indexed by page
    int pages = 1;                          // the report's page count
    int pageWidth = 0;                      // device units; the items are clipped to it
};

// Lays report view.kind out with the real fonts of `device` at its resolution (sets
// view.pageCount). isScreen: the screen view (no date line, fonts as stored).
CLaidOutReport layoutReport(QPaintDevice* device, int dpiX, int dpiY, bool isScreen, const CKelvoDoc& doc,
                            CViewState& view, const CReportFonts& fonts);
// The same for any routine that draws through a report context (the dialogs' one-page forms).
CLaidOutReport layoutRoutine(QPaintDevice* device, int dpiX, int dpiY, bool isScreen, const CKelvoDoc& doc,
                             CViewState& view, const CReportFonts& fonts,
                             const std::function<void(CReportContext&)>& routine);
// The same measured on the PDF writer at 300 dpi: what writeReportPdf writes (kelvo-cli prints
// these items and pages).
CLaidOutReport layoutReportForPdf(const CKelvoDoc& doc, CViewState& view, const CReportFonts& fonts);

// The same for a routine: laid out on the PDF writer at 300 dpi, on the paper of view.
CLaidOutReport layoutRoutineForPdf(const CKelvoDoc& doc, CViewState& view, const CReportFonts& fonts,
                                   const std::function<void(CReportContext&)>& routine);

// Told after every page painted (pages done, pages in all); returning false stops the output.
using PageProgress = std::function<bool(int done, int total)>;

enum class OutputResult { Done, Failed, Stopped };

// Paints the pages (1-based, in this order) with the painter already begun on the device, a new
// page between them. Stopped when the progress says so.
OutputResult paintPages(QPainter& painter, QPagedPaintDevice* device, const CLaidOutReport& report,
                        const std::vector<int>& pages, const PageProgress& progress = {});

// Writes a laid-out report (every page) as a PDF file at 300 dpi, Letter or A4. The file is
// written atomically: on failure `error` names the file, and nothing is written on failure or
// when stopped.
OutputResult writeLaidOutPdf(const std::filesystem::path& file, const CLaidOutReport& report, bool a4,
                             const std::string& title, std::string& error, const PageProgress& progress = {});

// Lays the report out for PDF and writes it (Letter, or A4 with view.a4); the title is the
// report's. pages: the page count written.
OutputResult writeReportPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CViewState& view,
                            const CReportFonts& fonts, std::string& error, int* pages = nullptr,
                            const PageProgress& progress = {});

// Writes a PDF file at 300 dpi on Letter or A4 (no margins) atomically, with the title and the
// creator "Kelvo": paint draws with a painter already begun on the writer and returns its result
// (Stopped: nothing is written). On failure `error` holds the message naming the file.
OutputResult writePdfFile(const std::filesystem::path& file, bool a4, const std::string& title,
                          const std::function<OutputResult(QPainter&, QPdfWriter&)>& paint, std::string& error);

// Runs a print job of a laid-out report on a printer the caller has set up: the pages in this
// order, then the job's end. A stopped or failed job is aborted; PDF output to a file is written
// beside it and renamed into place only when complete. On failure `error` says why.
OutputResult printLaidOut(QPrinter& printer, const CLaidOutReport& report, const std::vector<int>& pages,
                          std::string& error, const PageProgress& progress = {});

// Prints report view.kind on a printer the caller has set up (printer name or PDF output file,
// paper, copies, page range; allPages ignores the range): lays it out with the printer's
// resolution and fonts, paints the pages in print order (copies made here when the driver cannot
// make them) through printLaidOut. view keeps the paper and copy state of
// the job only while it runs.
OutputResult printReport(QPrinter& printer, const CKelvoDoc& doc, CViewState& view, const CReportFonts& fonts,
                         bool allPages, std::string& error, const PageProgress& progress = {});

// The paper of PDF files: the default printer's, or the one of the user's locale without a
// printer (A4 where the metric system is used).
bool pdfPaperIsA4();

} // namespace kelvo
