/*
 * Shows and prints one-page forms drawn by a FormRoutine. CFormPage lays the routine out into a
 * CLaidOutReport at the screen's resolution and paints from its display list, laying it out again
 * only when the routine or the resolution changes. printForm lays the same routine out at the
 * printer's resolution and prints page 1 only. printFormWithDialog and printFormDirect pick the
 * printer through the print dialog or the default queue; when no queue exists, both offer a PDF
 * instead and write it through saveFormPdf.
 */
#include "reports/ui/form_printing.hpp"
#include "reports/ui/printer_setup.hpp"

#include "base/format.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"
#include "reports/ui/no_printer.hpp"
#include "reports/qt/page_painter.hpp"
#include "reports/reports_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <QDir>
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
    // A white page with black text whatever the style's colours, like the printed sheet.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void CFormPage::setRoutine(FormRoutine routine)
{
    routine_ = std::move(routine);
    // An empty layout makes the next paintEvent lay the new routine out.
    layout_ = CLaidOutReport{};
    update();
}

// At 96 dpi this is 816 x 672 pixels.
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
    // A new layout is needed when none exists yet or when the horizontal dpi changed, e.g. after
    // moving to another screen; only X is compared.
    if (!layout_.list || layoutDpi_ != dx) {
        // A copy, so the stored view state keeps its own screen resolution.
        CViewState view = view_;
        view.screenDpiX = dx;
        view.screenDpiY = dy;
        layout_ = layoutRoutine(this, dx, dy, true, doc_, view, fonts_, routine_);
        // Painted across the full 8.5-inch width, e.g. 816 pixels at 96 dpi.
        layout_.pageWidth = dx * 17 / 2;
        layoutDpi_ = dx;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A form has one page, so only page 0 is painted.
    CPagePainter(*layout_.list, layout_.pageWidth).paint(painter, 0);
}

bool printForm(QPrinter& printer, const CKelvoDoc& doc, const CViewState& viewIn, const CReportFonts& fonts,
               const FormRoutine& routine, std::string& error)
{
    // Coordinates start at the paper's edge rather than at the printable area.
    printer.setFullPage(true);
    printer.setCreator(QStringLiteral("Kelvo"));
    // A printer reporting no resolution is laid out at 300 dpi.
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    CViewState view = viewIn;
    view.printerDpiX = dpi;
    view.printerDpiY = dpi;
    // Only a page size that is exactly A4 lays out as A4; every other size does not.
    view.setPaperA4(printer.pageLayout().pageSize().id() == QPageSize::A4);
    CLaidOutReport form = layoutRoutine(&printer, dpi, dpi, false, doc, view, fonts, routine);
    // A form is one sheet: nothing of it is cut at the report pages' 8 inches.
    form.pageWidth = printer.pageLayout().fullRectPixels(dpi).width();
    // Only page 1 is sent, and only a Done result counts as success.
    return printLaidOut(printer, form, {1}, error) == OutputResult::Done;
}

namespace {

QString pdfFileName(const QString& title) { return fileNameFor(title) + QStringLiteral(".pdf"); }

// The form as a PDF file on the paper of report PDFs; false with the reason in `error`.
bool saveFormPdf(const QString& file, const CKelvoDoc& doc, const CViewState& viewIn, const CReportFonts& fonts,
                 const FormRoutine& routine, const QString& title, std::string& error)
{
    CViewState view = viewIn;
    // The paper follows the PDF setting, not any printer.
    view.setPaperA4(pdfPaperIsA4());
    CLaidOutReport form = layoutRoutineForPdf(doc, view, fonts, routine);
    form.pageWidth = view.a4 ? 2480 : 2550; // the whole sheet at 300 dpi
    return writeLaidOutPdf(file.toStdString(), form, view.a4, title.toStdString(), error) == OutputResult::Done;
}

} // namespace

bool printFormWithDialog(QWidget* parent, const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
                         const FormRoutine& routine, const QString& title)
{
    // Without a print queue the form can only be saved as a PDF; an empty file name means the user
    // cancelled, and false is returned without a message.
    if (!hasPrintQueue()) {
        const QString file = offerPdfWithoutPrinter(parent, FileKind::Pdf, pdfFileName(title));
        std::string error;
        if (file.isEmpty())
            return false;
        if (!saveFormPdf(file, doc, view, fonts, routine, title, error)) {
            QMessageBox::warning(parent, title, QString::fromStdString(error));
            return false;
        }
        // Success is confirmed with the saved file's path.
        QMessageBox::information(parent, title, QString::fromStdString(formatText(txt::kPdfSaved, {file.toStdString()})));
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    useDefaultPrintQueue(printer);
    printer.setDocName(fileNameFor(title));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // No page range is offered, because a form is one page.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    proposePrintToFile(dialog, FileKind::Pdf, printer.docName());
    // Cancelling returns false without a message.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The print-to-file choice and the paper are remembered as soon as the dialog is accepted,
    // even if the job then fails.
    rememberPrintToFile(printer, FileKind::Pdf);
    keepSessionPaper(printer);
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
    // No dialog is shown: the default queue is used as it is, and messages go through the prompter
    // rather than a parent widget.
    const QPrinterInfo info = defaultPrintQueue();
    if (info.isNull()) {
        const QString file = offerPdfWithoutPrinter(nullptr, prompter, FileKind::Pdf, pdfFileName(title));
        std::string error;
        if (file.isEmpty())
            return false;
        if (!saveFormPdf(file, doc, view, fonts, routine, title, error)) {
            prompter.message(error, CPrompter::Icon::Error);
            return false;
        }
        prompter.message(formatText(txt::kPdfSaved, {file.toStdString()}));
        return true;
    }
    // The printer is opened on the default queue's own settings before printForm lays the form
    // out.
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
