#include "reports/qt/card_printing.hpp"

#include "reports/qt/qt_canvas.hpp"
#include "reports/qt/report_printing.hpp"

#include <QPainter>
#include <QPdfWriter>

namespace kelvo {

void paintCards(QPainter& painter, QPagedPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc,
                const std::vector<int>& records, const CCardOptions& options)
{
    bool first = true;
    for (int record : records) {
        if (!first)
            device->newPage();
        first = false;
        painter.save();
        CQtCanvas canvas(&painter, device, dpiX, dpiY, 96, 96, false);
        drawRecordCard(canvas, doc, record, options, 0, 0);
        painter.restore();
    }
}

bool writeCardsPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const std::vector<int>& records,
                   const CCardOptions& options, std::string& error)
{
    constexpr int kDpi = 300; // writePdfFile's resolution
    return writePdfFile(
        file, options.tallPaper, "Pub Records", {},
        [&](QPainter& painter, QPdfWriter& writer) { paintCards(painter, &writer, kDpi, kDpi, doc, records, options); },
        error);
}

} // namespace kelvo
