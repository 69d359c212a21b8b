#include "reports/ui/form_printing.hpp"
#include "reports/ui/printer_setup.hpp"

#include "base/ui/file_dialogs.hpp"
#include "reports/qt/page_painter.hpp"
#include "reports/reports_strings.hpp"

#include <QMessageBox>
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
    layout_ = CLaidOutReport{};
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
    const int dx = logicalDpiX(), dy = logicalDpiY();
    if (!layout_.list || layoutDpi_ != dx) {
        CViewState view = view_;
        view.screenDpiX = dx;
        view.screenDpiY = dy;
        layout_ = layoutRoutine(this, dx, dy, true, doc_, view, fonts_, routine_);
        layout_.pageWidth = dx * 17 / 2;
        layoutDpi_ = dx;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CPagePainter(*layout_.list, layout_.pageWidth).paint(painter, 0);
}

bool printForm(QPrinter& printer, const CKelvoDoc& doc, const CViewState& viewIn, const CReportFonts& fonts,
               const FormRoutine& routine, std::string& error)
{
    printer.setFullPage(true);
    printer.setCreator(QStringLiteral("Kelvo"));
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    CViewState view = viewIn;
    view.printerDpiX = dpi;
    view.printerDpiY = dpi;
    view.setPaperA4(printer.pageLayout().pageSize().id() == QPageSize::A4);
    CLaidOutReport form = layoutRoutine(&printer, dpi, dpi, false, doc, view, fonts, routine);
    // A form is one sheet: nothing of it is cut at the report pages' 8 inches.
    form.pageWidth = printer.pageLayout().fullRectPixels(dpi).width();
    return printLaidOut(printer, form, {1}, error) == OutputResult::Done;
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
    std::string error;
    if (!printForm(printer, doc, view, fonts, routine, error)) {
        QMessageBox::warning(parent, title, QString::fromStdString(error));
        return false;
    }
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
    std::string error;
    if (!printForm(printer, doc, view, fonts, routine, error)) {
        prompter.message(error, CPrompter::Icon::Error);
        return false;
    }
    return true;
}

} // namespace kelvo
