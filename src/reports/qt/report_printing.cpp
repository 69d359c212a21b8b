#include "reports/qt/report_printing.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "reports/qt/qt_canvas.hpp"
#include "reports/report_kinds.hpp"
#include "reports/reports_strings.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>

namespace kelvo {

void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "kelvo-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the rest of the process
}

int layoutReport(QPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc, CViewState& view,
                 const CReportFonts& fonts)
{
    CQtCanvas canvas(nullptr, device, dpiX, dpiY, view.screenDpiX, view.screenDpiY, false, true);
    CReportContext ctx(doc, canvas, view, fonts);
    drawReport(ctx);
    return view.pageCount;
}

void paintReportPages(QPainter& painter, QPagedPaintDevice* device, int dpiX, int dpiY, const CKelvoDoc& doc,
                      CViewState& view, const CReportFonts& fonts, const std::vector<int>& pages)
{
    const int band = view.pageLength * dpiY / 10;
    const int width = view.pageWidth * dpiX / 10;
    bool first = true;
    for (int n : pages) {
        if (!first)
            device->newPage();
        first = false;
        painter.save();
        const int top = (n - 1) * band;
        painter.translate(0, -top);
        painter.setClipRect(0, top, width, band);
        CQtCanvas canvas(&painter, device, dpiX, dpiY, view.screenDpiX, view.screenDpiY, false);
        canvas.setVisibleBand(top, top + band);
        CReportContext ctx(doc, canvas, view, fonts);
        drawReport(ctx);
        painter.restore();
    }
}

bool writeReportPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CViewState& viewIn,
                    const CReportFonts& fonts, std::string& error, int* pages)
{
    ensureGuiApplication();
    CViewState view = viewIn;
    constexpr int kDpi = 300;
    view.printerDpiX = kDpi;
    view.printerDpiY = kDpi;
    view.setPaperA4(viewIn.a4);

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setCreator(QStringLiteral("Kelvo"));
        writer.setPageLayout(QPageLayout(QPageSize(view.a4 ? QPageSize::A4 : QPageSize::Letter),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        const int count = layoutReport(&writer, kDpi, kDpi, doc, view, fonts);
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = formatText(txt::kPdfFailed, {file.string()});
            return false;
        }
        std::vector<int> order;
        for (int p = 1; p <= count; ++p)
            order.push_back(p);
        paintReportPages(painter, &writer, kDpi, kDpi, doc, view, fonts, order);
        painter.end();
        if (pages)
            *pages = count;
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
