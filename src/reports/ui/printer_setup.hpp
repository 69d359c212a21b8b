#pragma once
// Every print job starts on a print queue with the paper that queue is set to, or with the paper
// chosen in the printer set-up of this session.
class QPageSize;
class QPrinter;
class QPrinterInfo;
class QWidget;

namespace kelvo {

// Puts the printer on the queue with the queue's own default paper, or the paper chosen in the
// printer set-up (for a null queue only that paper). Qt begins every QPrinter on A4 whatever the queue says, so a Letter queue would get
// pages laid out, and asked for, on A4.
void usePrintQueue(QPrinter& printer, const QPrinterInfo& queue);
// The same with the system's default queue, when there is one.
void useDefaultPrintQueue(QPrinter& printer);
// The system's default queue; without one marked default, its first queue (null: none at all).
QPrinterInfo defaultPrintQueue();

// The printer set-up ("Tulostusasetukset"): the page dialog on printer; the paper chosen there is
// used by every print and preview until the program ends. False when cancelled.
bool choosePrinterSetup(QPrinter& printer, QWidget* parent);
// The paper every print job of this session starts on (an invalid size: the queue's own).
void setSessionPaper(const QPageSize& paper);
// Puts a printer kept between jobs on the session's paper, when one was chosen.
void useSessionPaper(QPrinter& printer);
// After Qt's print dialog, which puts the printer back on the queue's own paper: the session's
// paper again, unless another paper than the queue's own was chosen in the dialog.
void keepSessionPaper(QPrinter& printer);

} // namespace kelvo
