#include "reports/ui/printer_setup.hpp"

#include <QDialog>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace kelvo {

namespace {

QPageSize& sessionPaper()
{
    static QPageSize paper;
    return paper;
}

} // namespace

void usePrintQueue(QPrinter& printer, const QPrinterInfo& queue)
{
    if (!queue.isNull()) {
        printer.setPrinterName(queue.printerName());
        const QPageSize paper = queue.defaultPageSize();
        if (paper.isValid())
            printer.setPageSize(paper);
    }
    useSessionPaper(printer);
}

void useDefaultPrintQueue(QPrinter& printer)
{
    usePrintQueue(printer, QPrinterInfo::defaultPrinter());
}

void useSessionPaper(QPrinter& printer)
{
    if (sessionPaper().isValid())
        printer.setPageSize(sessionPaper());
}

void setSessionPaper(const QPageSize& paper)
{
    sessionPaper() = paper;
}

bool choosePrinterSetup(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Tulostusasetukset"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only the paper is kept: the reports place their own margins and are laid out upright.
    setSessionPaper(printer.pageLayout().pageSize());
    return true;
}

} // namespace kelvo
