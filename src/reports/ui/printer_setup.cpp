#include "reports/ui/printer_setup.hpp"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace kelvo {

void usePrintQueue(QPrinter& printer, const QPrinterInfo& queue)
{
    if (queue.isNull())
        return;
    printer.setPrinterName(queue.printerName());
    const QPageSize paper = queue.defaultPageSize();
    if (paper.isValid())
        printer.setPageSize(paper);
}

void useDefaultPrintQueue(QPrinter& printer)
{
    usePrintQueue(printer, QPrinterInfo::defaultPrinter());
}

} // namespace kelvo
