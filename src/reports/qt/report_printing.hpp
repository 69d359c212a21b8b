#pragma once
// Laying a report out on a paged device (printer, preview, PDF) page by page: page N is the band
// (N-1) x page length ... N x page length of the tall canvas, clipped to the page width and moved
// up to the top of the sheet.
#include "reports/page_engine.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPdfWriter;
class QPagedPaintDevice;
class QPaintDevice;

namespace kelvo {

class CKelvoDoc;

// Makes sure a Qt GUI application exists (kelvo-cli: offscreen), so fonts and PDF work.
void ensureGuiApplication();

// The page count of the report laid out on the device (sets view.pageCount).
int layoutReport(QPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc, CViewState& view,
                 const CReportFonts& fonts);

// Paints the pages (1-based, in this order) with the painter already begun on the device, a new
// page between them.
void paintReportPages(QPainter& painter, QPagedPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc,
                      CViewState& view, const CReportFonts& fonts, const std::vector<int>& pages);

// Writes the whole report as a PDF file (Letter, or A4 with view.a4) at 300 dpi. The file is
// written atomically; on failure `error` holds the message (naming the file) and nothing is
// written.
bool writeReportPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CViewState& view,
                    const CReportFonts& fonts, std::string& error, int* pages = nullptr);

// Writes a PDF file at 300 dpi on Letter or A4 (no margins) atomically: prepare (optional) sees
// the writer before painting begins, paint draws with a painter already begun on it. On failure
// `error` holds the message naming the file, and nothing is written.
bool writePdfFile(const std::filesystem::path& file, bool a4, const char* title,
                  const std::function<void(QPdfWriter&)>& prepare,
                  const std::function<void(QPainter&, QPdfWriter&)>& paint, std::string& error);

} // namespace kelvo
