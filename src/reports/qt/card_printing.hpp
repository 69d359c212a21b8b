#pragma once
// Record cards through the report page pipeline: laid out once, one card a page, with the real
// fonts of the device, then painted page by page onto a printer or into a PDF file.
#include "reports/qt/report_printing.hpp"
#include "reports/record_card.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// The cards of the records, one a page (at position 0), measured on the device. pageLength and
// pageWidth: the sheet in device units.
CLaidOutReport layoutCards(QPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc,
                           const std::vector<int>& records, const CCardOptions& options, int pageLength,
                           int pageWidth);

// The same measured on the PDF writer at 300 dpi on the paper of the options (what
// writeCardsPdf writes; kelvo-cli prints these items).
CLaidOutReport layoutCardsForPdf(const CKelvoDoc& doc, const std::vector<int>& records, const CCardOptions& options);

// Prints the cards on a printer the caller has set up; the card width follows the printer's
// paper. A stopped or failed job is aborted; PDF output to a file is renamed into place only when
// complete.
OutputResult printCards(QPrinter& printer, const CKelvoDoc& doc, const std::vector<int>& records,
                        const CCardOptions& options, std::string& error, const PageProgress& progress = {});

// Writes the cards as one PDF file at 300 dpi (A4 with options.tallPaper, else Letter) with the
// title given. Written atomically; on failure `error` names the file and nothing is written, nor
// when stopped.
OutputResult writeCardsPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const std::vector<int>& records,
                           const CCardOptions& options, const std::string& title, std::string& error,
                           const PageProgress& progress = {});

} // namespace kelvo
