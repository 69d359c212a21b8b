/*
 * Holds one paper size for the whole session in a function-local static, where an invalid size
 * means none was chosen, and puts printers on it. usePrintQueue sets a queue and its default
 * paper, then the session paper over it; choosePrinterSetup stores the paper picked in the page
 * dialog; keepSessionPaper brings it back after Qt's print dialog unless another paper was picked
 * there.
 */
#include "reports/ui/printer_setup.hpp"

#include <QDialog>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

namespace kelvo {

namespace {

QPageSize& sessionPaper()
{
    // Default-constructed, so it is invalid until setSessionPaper runs; every reader treats
    // invalid as "use the queue's own paper".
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

QPrinterInfo defaultPrintQueue()
{
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (!def.isNull())
        return def;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // Falls back to the first name in the system's list; an empty list gives a null QPrinterInfo.
    return names.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(names.first());
}

void useDefaultPrintQueue(QPrinter& printer)
{
    usePrintQueue(printer, defaultPrintQueue());
}

void useSessionPaper(QPrinter& printer)
{
    if (sessionPaper().isValid())
        printer.setPageSize(sessionPaper());
}

void keepSessionPaper(QPrinter& printer)
{
    if (!sessionPaper().isValid())
        return;
    const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
    // A page size equal to the queue's default means the dialog only reset it, so the session
    // paper returns; any other size was picked in the dialog and is kept. An unknown queue always
    // gets the session paper.
    if (queue.isNull() || printer.pageLayout().pageSize().isEquivalentTo(queue.defaultPageSize()))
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
