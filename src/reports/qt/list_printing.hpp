#pragma once
// The list window's printout through the report page pipeline: laid out once on the device that
// prints it, then painted page by page.
#include "reports/list_window.hpp"
#include "reports/page_engine.hpp"
#include "reports/qt/report_printing.hpp"

#include <filesystem>
#include <string>

class QPaintDevice;

namespace kelvo {

class CKelvoDoc;

// The list laid out with the real fonts of `device` at its resolution; view carries the paper (A4
// or Letter) and gets the page count.
CLaidOutReport layoutListWindow(QPaintDevice* device, int dpi, const CKelvoDoc& doc, CViewState& view,
                                const CReportFonts& fonts, const CListWindowModel& model);

// Writes the list as a PDF file at 300 dpi (A4 with a4, else Letter), atomically; on failure
// `error` names the file and nothing is written.
bool writeListPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CListWindowModel& model,
                  const CReportFonts& fonts, bool a4, std::string& error, int* pages = nullptr);

} // namespace kelvo
