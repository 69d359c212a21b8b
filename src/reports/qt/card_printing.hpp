#pragma once
// Printing record cards: one card a page, straight onto a paged device (printer or PDF).
#include "reports/record_card.hpp"

#include <filesystem>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace kelvo {

class CKelvoDoc;

// Paints one page per record with the painter already begun on the device.
void paintCards(QPainter& painter, QPagedPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc,
                const std::vector<int>& records, const CCardOptions& options);

// Writes the cards as one PDF file at 300 dpi (A4 with options.tallPaper, else Letter). Written
// atomically; on failure `error` names the file and nothing is written.
bool writeCardsPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const std::vector<int>& records,
                   const CCardOptions& options, std::string& error);

} // namespace kelvo
