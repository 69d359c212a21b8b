#pragma once
// Every print job starts on a print queue with the paper that queue is set to.
class QPrinter;
class QPrinterInfo;

namespace kelvo {

// Puts the printer on the queue with the queue's own default paper (nothing changes for a null
// queue). Qt begins every QPrinter on A4 whatever the queue says, so a Letter queue would get
// pages laid out, and asked for, on A4.
void usePrintQueue(QPrinter& printer, const QPrinterInfo& queue);
// The same with the system's default queue, when there is one.
void useDefaultPrintQueue(QPrinter& printer);

} // namespace kelvo
