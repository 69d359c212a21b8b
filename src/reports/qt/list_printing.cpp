#include "reports/qt/list_printing.hpp"

#include "reports/list_window_print.hpp"
#include "reports/qt/qt_canvas.hpp"
#include "reports/qt/report_printing.hpp"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace kelvo {

void paintListPages(QPainter& painter, QPagedPaintDevice* device, int dpi, const CKelvoDoc& doc, CViewState& view,
                    const CReportFonts& fonts, const CListWindowModel& model)
{
    view.printerDpiX = dpi;
    view.printerDpiY = dpi;
    {
        CQtCanvas measuring(nullptr, device, dpi, dpi, view.screenDpiX, view.screenDpiY, false, true);
        CReportContext ctx(doc, measuring, view, fonts);
        listWindowReport(ctx, model);
    }
    const int band = view.pageLength * dpi / 10;
    const int width = view.pageWidth * dpi / 10;
    for (int n = 0; n < view.pageCount; ++n) {
        if (n > 0)
            device->newPage();
        painter.save();
        const int top = n * band;
        painter.translate(0, -top);
        painter.setClipRect(0, top, width, band);
        CQtCanvas canvas(&painter, device, dpi, dpi, view.screenDpiX, view.screenDpiY, false);
        canvas.setVisibleBand(top, top + band);
        CReportContext ctx(doc, canvas, view, fonts);
        listWindowReport(ctx, model);
        painter.restore();
    }
}

bool writeListPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CListWindowModel& model,
                  const CReportFonts& fonts, bool a4, std::string& error, int* pages)
{
    constexpr int kDpi = 300;
    CViewState view;
    view.setPaperA4(a4);
    const std::string title = model.caption(model.lines().size());
    const bool ok = writePdfFile(
        file, a4, title.c_str(), nullptr,
        [&](QPainter& painter, QPdfWriter& writer) { paintListPages(painter, &writer, kDpi, doc, view, fonts, model); },
        error);
    if (ok && pages)
        *pages = view.pageCount;
    return ok;
}

} // namespace kelvo
