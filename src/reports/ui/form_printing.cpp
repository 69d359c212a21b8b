#include "reports/ui/form_printing.hpp"
#include "reports/ui/printer_setup.hpp"

#include "base/ui/file_dialogs.hpp"
#include "reports/qt/qt_canvas.hpp"
#include "reports/reports_strings.hpp"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kelvo {

CFormPage::CFormPage(const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts, QWidget* parent)
    : QWidget(parent), doc_(doc), view_(view), fonts_(fonts)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void CFormPage::setRoutine(FormRoutine routine)
{
    routine_ = std::move(routine);
    update();
}

QSize CFormPage::sizeHint() const
{
    // A Letter page down to the form's last rows (about 7 inches).
    return {logicalDpiX() * 17 / 2, logicalDpiY() * 7};
}

void CFormPage::paintEvent(QPaintEvent*)
{
    if (!routine_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int dx = logicalDpiX(), dy = logicalDpiY();
    CViewState view = view_;
    view.screenDpiX = dx;
    view.screenDpiY = dy;
    CQtCanvas canvas(&painter, this, dx, dy, dx, dy, true);
    CReportContext ctx(doc_, canvas, view, fonts_);
    routine_(ctx);
}

void printForm(QPrinter& printer, const CKelvoDoc& doc, const CViewState& viewIn, const CReportFonts& fonts,
               const FormRoutine& routine)
{
    printer.setFullPage(true);
    CViewState view = viewIn;
    view.printerDpiX = printer.resolution();
    view.printerDpiY = printer.resolution();
    view.setPaperA4(printer.pageLayout().pageSize().id() == QPageSize::A4);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const int dpi = printer.resolution();
    CQtCanvas canvas(&painter, &printer, dpi, dpi, view.screenDpiX, view.screenDpiY, false);
    CReportContext ctx(doc, canvas, view, fonts);
    routine(ctx);
    painter.end();
}

bool printFormWithDialog(QWidget* parent, const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
                         const FormRoutine& routine, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    useDefaultPrintQueue(printer);
    printer.setDocName(fileNameFor(title));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printForm(printer, doc, view, fonts, routine);
    return true;
}

bool printFormDirect(CPrompter& prompter, const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
                     const FormRoutine& routine, const QString& title)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        prompter.message(txt::kNoPrinter, CPrompter::Icon::Warning);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    usePrintQueue(printer, info);
    printer.setDocName(fileNameFor(title));
    printForm(printer, doc, view, fonts, routine);
    return true;
}

} // namespace kelvo
