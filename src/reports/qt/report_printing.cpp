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

namespace {
constexpr int kPdfDpi = 300;
} // namespace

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

bool writePdfFile(const std::filesystem::path& file, bool a4, const char* title,
                  const std::function<void(QPdfWriter&)>& prepare,
                  const std::function<void(QPainter&, QPdfWriter&)>& paint, std::string& error)
{
    ensureGuiApplication();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfDpi);
        writer.setCreator(QStringLiteral("Kelvo"));
        if (title)
            writer.setTitle(QString::fromUtf8(title));
        writer.setPageLayout(QPageLayout(QPageSize(a4 ? QPageSize::A4 : QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        if (prepare)
            prepare(writer);
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = formatText(txt::kPdfFailed, {file.string()});
            return false;
        }
        paint(painter, writer);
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

bool writeReportPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CViewState& viewIn,
                    const CReportFonts& fonts, std::string& error, int* pages)
{
    CViewState view = viewIn;
    view.printerDpiX = kPdfDpi;
    view.printerDpiY = kPdfDpi;
    view.setPaperA4(viewIn.a4);
    int count = 0;
    const bool ok = writePdfFile(
        file, view.a4, nullptr,
        [&](QPdfWriter& writer) { count = layoutReport(&writer, kPdfDpi, kPdfDpi, doc, view, fonts); },
        [&](QPainter& painter, QPdfWriter& writer) {
            std::vector<int> order;
            for (int p = 1; p <= count; ++p)
                order.push_back(p);
            paintReportPages(painter, &writer, kPdfDpi, kPdfDpi, doc, view, fonts, order);
        },
        error);
    if (ok && pages)
        *pages = count;
    return ok;
}

} // namespace kelvo
