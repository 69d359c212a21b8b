#pragma once
// The list window's printout on a paged device (printer, PDF), page by page.
#include "reports/list_window.hpp"
#include "reports/page_engine.hpp"

#include <filesystem>
#include <string>

class QPainter;
class QPagedPaintDevice;

namespace kelvo {

class CKelvoDoc;

// Paints every page of the list with the painter already begun on the device; view carries the
// paper (A4 or Letter) and gets the device's resolution and the page count.
void paintListPages(QPainter& painter, QPagedPaintDevice* device, int dpi, const CKelvoDoc& doc, CViewState& view,
                    const CReportFonts& fonts, const CListWindowModel& model);

// Writes the list as a PDF file at 300 dpi (A4 with a4, else Letter), atomically; on failure
// `error` names the file and nothing is written.
bool writeListPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CListWindowModel& model,
                  const CReportFonts& fonts, bool a4, std::string& error, int* pages = nullptr);

} // namespace kelvo
