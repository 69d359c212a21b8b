#include "reports/qt/card_printing.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "reports/qt/qt_canvas.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/reports_strings.hpp"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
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
    ensureGuiApplication();
    constexpr int kDpi = 300;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setCreator(QStringLiteral("Kelvo"));
        writer.setTitle(QStringLiteral("Pub Records"));
        writer.setPageLayout(QPageLayout(QPageSize(options.tallPaper ? QPageSize::A4 : QPageSize::Letter),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = formatText(txt::kPdfFailed, {file.string()});
            return false;
        }
        paintCards(painter, &writer, kDpi, kDpi, doc, records, options);
        painter.end();
    }
    std::string why;
    if (bytes.isEmpty() || !writeFileAtomic(file, bytes.constData(), static_cast<size_t>(bytes.size()), &why)) {
        error = formatText(txt::kPdfFailed, {file.string()});
        if (!why.empty())
            error += "\n" + why;
        return false;
    }
    return true;
}

} // namespace kelvo
