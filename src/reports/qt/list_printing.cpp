/*
 * Routes the list window's printout through the shared report layout: a routine that runs
 * listWindowReport on the given model is laid out either on a device or on a measuring PDF writer.
 * The PDF path then paints every laid-out page into a file titled with the list's caption.
 */
#include "reports/qt/list_printing.hpp"

#include "reports/list_window_print.hpp"

namespace kelvo {

CLaidOutReport layoutListWindow(QPaintDevice* device, int dpi, const CKelvoDoc& doc, CViewState& view,
                                const CReportFonts& fonts, const CListWindowModel& model)
{
    // The device resolution goes into the view before layout, so the report context measures in
    // the device's units, the same on both axes.
    view.printerDpiX = dpi;
    view.printerDpiY = dpi;
    return layoutRoutine(device, dpi, dpi, false, doc, view, fonts,
                         [&model](CReportContext& ctx) { listWindowReport(ctx, model); });
}

bool writeListPdf(const std::filesystem::path& file, const CKelvoDoc& doc, const CListWindowModel& model,
                  const CReportFonts& fonts, bool a4, std::string& error, int* pages)
{
    CViewState view;
    view.setPaperA4(a4);
    view.printerDpiX = 300; // the PDF writer's
    view.printerDpiY = 300;
    const CLaidOutReport out = layoutRoutineForPdf(doc, view, fonts, [&model](CReportContext& ctx) {
        listWindowReport(ctx, model);
    });
    if (pages)
        *pages = out.pages;
    // The title is the caption for the current line count; only a Done result counts as success.
    return writeLaidOutPdf(file, out, a4, model.caption(model.lines().size()), error) == OutputResult::Done;
}

} // namespace kelvo
