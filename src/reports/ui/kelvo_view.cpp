/*
 * Holds the main menu at stack index 0 and the report page at index 1. state_ carries the chosen
 * report, the mode (1 for the menu, 2 for a report), the paper and the resolutions. relayout lays
 * the report out once into screen_ at screen dpi, and paintReport paints only the exposed pages of
 * that display list at zoom_. Printing, preview and PDF output use the same state through
 * printReport or writeReportPdf, after which the screen layout is rebuilt. Without an attached
 * document most actions return at once, so attach must run before reports are chosen.
 */
#include "reports/ui/kelvo_view.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"
#include "base/ui/window_size.hpp"
#include "people/group_dialogs.hpp"
#include "people/ui/group_windows.hpp"
#include "reports/qt/page_painter.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/report_kinds.hpp"
#include "reports/ui/no_printer.hpp"
#include "reports/ui/printer_setup.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/output_progress.hpp"
#include "store/kelvo_doc.hpp"

#include <QDir>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kelvo {

// The tall page canvas inside the scroll area.
class CReportPage : public QWidget {
public:
    // Created without a parent; the scroll area takes it over in CKelvoView's constructor.
    explicit CReportPage(CKelvoView* view) : QWidget(nullptr), view_(view)
    {
        setObjectName(QStringLiteral("report"));
        // No automatic fill, because paintEvent fills the exposed area white itself.
        setAutoFillBackground(false);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), Qt::white);
        view_->paintReport(p, e->rect());
    }

private:
    CKelvoView* view_;
};

namespace {

// The byte length is passed explicitly, so the text needs no terminating NUL.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

CKelvoView::CKelvoView(QWidget* menuPanel, QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("view"));
    // The main menu scrolls where large text makes it taller than the screen.
    addWidget(new CFitScrollArea(menuPanel, this));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("report-scroll"));
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setBackgroundRole(QPalette::Dark);
    page_ = new CReportPage(this);
    scroll_->setWidget(page_);
    // The page keeps the fixed size set by refreshScrollSizes, and the scroll bars follow that
    // size.
    scroll_->setWidgetResizable(false);
    addWidget(scroll_);
    setFocusPolicy(Qt::StrongFocus);
    // A device reporting no logical dpi is treated as 96 dpi.
    state_.screenDpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    state_.screenDpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
}

CKelvoView::~CKelvoView() = default;

QWidget* CKelvoView::page() const
{
    return page_;
}

void CKelvoView::attach(CKelvoDoc* doc, CPrompter* prompter)
{
    doc_ = doc;
    prompter_ = prompter;
    // The printer resolution is read first; with no default queue, 0 is passed so the font
    // defaults are chosen as if there were no printer.
    readPrinterResolution();
    const QPrinterInfo def = defaultPrintQueue();
    const int printerX = def.isNull() ? 0 : state_.printerDpiX;
    if (doc_)
        fonts_.load(doc_->profile(), doc_->settings().language, CReportFontSettings::highResolutionFor(printerX));
}

void CKelvoView::readPrinterResolution()
{
    // The screen shows the paper used for PDFs; this is read again after printer setup.
    screenA4_ = pdfPaperIsA4();
    const QPrinterInfo def = defaultPrintQueue();
    if (def.isNull()) {
        // Without a printer, 300 dpi is assumed and lastPrinter_ is left as it was.
        state_.printerDpiX = 300;
        state_.printerDpiY = 300;
        return;
    }
    QPrinter printer(def, QPrinter::HighResolution);
    const int r = printer.resolution();
    state_.printerDpiX = r > 0 ? r : 300;
    state_.printerDpiY = r > 0 ? r : 300;
    // Remembered so that runJob takes a new resolution only when a different printer is used.
    lastPrinter_ = def.printerName();
}

QString CKelvoView::reportTitle() const
{
    return q(kelvo::reportTitle(state_));
}

void CKelvoView::chooseReport(int kind, int group)
{
    state_.kind = kind;
    state_.group = group;
    state_.mode = 2;
    setCurrentIndex(1);
    // The layout is rebuilt before the scroll position is reset, so the bars already match the new
    // report's size.
    relayout();
    scroll_->verticalScrollBar()->setValue(0);
    scroll_->horizontalScrollBar()->setValue(0);
    page_->update();
    setFocus();
    emit modeChanged(2);
    emit reportChanged(reportTitle());
}

void CKelvoView::chooseGroupReport(int kind)
{
    if (!doc_)
        return;
    // Kind 2 is the printing case: both print buttons are enabled and print-one is rewired.
    const bool printing = kind == 2;
    // Group 1 is preselected when no group has been chosen yet.
    CReportGroupChooserDialog dlg(CReportGroupChooserModel(*doc_, state_.group > 0 ? state_.group : 1, printing),
                                  this);
    bool printOne = false;
    if (printing) {
        for (QPushButton* b : {dlg.printAllButton(), dlg.printOneButton()}) {
            b->setEnabled(true);
            b->setToolTip(QString());
        }
        // Print-one prints at once; OK shows the group on the screen.
        QObject::disconnect(dlg.printOneButton(), &QPushButton::clicked, &dlg, nullptr);
        connect(dlg.printOneButton(), &QPushButton::clicked, &dlg, [&dlg, &printOne] {
            printOne = true;
            dlg.accept();
        });
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    const auto choice = dlg.choice();
    if (printing && choice && choice->all) {
        printAllGroups();
        return;
    }
    // Print-one takes the model's selection; otherwise the accepted choice, or 0, which ends here.
    const int g = printOne ? dlg.model().selected() : choice ? choice->group : 0;
    if (g <= 0)
        return;
    // The inactive contact list picks from the inactive publishers.
    int members = 0;
    // A group without members in the list gets a message and no report.
    for (int i : doc_->listIndexes(kind == 84 ? kListInactive : kListActive))
        if (doc_->record(i).u8(field::group) == g)
            ++members;
    if (members == 0) {
        message(q(txt::kNoGroupPublishers), false);
        return;
    }
    chooseReport(kind, g);
    if (printOne) {
        // printDirect is set only for this call, so print skips its dialog once.
        state_.printDirect = true;
        print(true);
        state_.printDirect = false;
    }
}

int CKelvoView::printAllGroups()
{
    if (!doc_)
        return 0;
    int printed = 0;
    // While set, print shows no dialog and prints all pages of each group.
    state_.printAllGroups = true;
    const int n = doc_->groups().count();
    // Groups 1 to n without an active member are skipped; a failed or cancelled print stops the
    // loop. The number printed is returned, and the main menu is shown afterwards.
    for (int g = 1; g <= n; ++g) {
        bool any = false;
        for (int i : doc_->listIndexes(kListActive))
            any = any || doc_->record(i).u8(field::group) == g;
        if (!any)
            continue;
        chooseReport(2, g);
        if (!print(true))
            break;
        ++printed;
    }
    state_.printAllGroups = false;
    showMainMenu();
    return printed;
}

void CKelvoView::showReport(const QString& title)
{
    state_.mode = 2;
    setCurrentIndex(1);
    // The existing layout is kept; only the sizes of the page and the scroll bars are refreshed.
    refreshScrollSizes();
    setFocus();
    emit modeChanged(2);
    emit reportChanged(title);
}

void CKelvoView::showMainMenu()
{
    preview_ = false;
    state_.mode = 1;
    setCurrentIndex(0);
    emit modeChanged(1);
}

void CKelvoView::redrawReport()
{
    if (state_.mode != 2)
        return;
    relayout();
    emit reportChanged(reportTitle());
}

void CKelvoView::relayout()
{
    // Laid out once for the screen; painting and the page count come from this display list. The
    // screen shows the pages of the paper the report will be printed on, so that its page count
    // is the printout's.
    if (doc_) {
        // The A4 setting is changed only for this layout and then set back to non-A4 in state_.
        state_.setPaperA4(screenA4_);
        screen_ = layoutReport(page_, state_.screenDpiX, state_.screenDpiY, true, *doc_, state_, fonts_.fonts());
        state_.setPaperA4(false);
    } else {
        screen_ = CLaidOutReport{};
    }
    refreshScrollSizes();
    page_->update();
}

void CKelvoView::refreshScrollSizes()
{
    CViewState screen = state_;
    screen.setPaperA4(screenA4_);
    const CScrollSizes s = scrollSizes(screen);
    // Rounded up and at least 1, e.g. 1000 at zoom 1.25 gives 1250, and 3 at 0.3 gives 1.
    auto zoomed = [this](int v) { return std::max(static_cast<int>(std::ceil(v * zoom_)), 1); };
    page_->setFixedSize(zoomed(s.width), zoomed(s.height));
    QScrollBar* v = scroll_->verticalScrollBar();
    QScrollBar* h = scroll_->horizontalScrollBar();
    v->setSingleStep(zoomed(s.lineY));
    v->setPageStep(zoomed(s.pageY));
    h->setSingleStep(zoomed(s.lineX));
    h->setPageStep(zoomed(s.pageX));
    page_->setAccessibleName(reportTitle());
    // At least one page is reported, with the zoom as a whole percentage.
    page_->setAccessibleDescription(
        QStringLiteral("Raportin sivut näytöllä: %1 sivua, suurennus %2 %. Samat sivut tulostuvat ja tallentuvat PDF-tiedostoon.")
            .arg(std::max(screen_.pages, 1))
            .arg(qRound(zoom_ * 100)));
}

void CKelvoView::setZoom(double zoom)
{
    // Zoom is clamped; a change smaller than 1e-6 is ignored.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (std::abs(zoom - zoom_) < 1e-6)
        return;
    // The same place of the page stays at the top of the window.
    QScrollBar* v = scroll_->verticalScrollBar();
    QScrollBar* h = scroll_->horizontalScrollBar();
    // Positions in unzoomed page units, e.g. a value of 500 at zoom 1.0 becomes 625 at 1.25.
    const double atY = v->value() / zoom_, atX = h->value() / zoom_;
    zoom_ = zoom;
    refreshScrollSizes();
    v->setValue(qRound(atY * zoom_));
    h->setValue(qRound(atX * zoom_));
    page_->update();
}

void CKelvoView::paintReport(QPainter& painter, const QRect& exposed)
{
    if (!doc_ || state_.mode != 2 || !screen_.list)
        return;
    // Page length in the display list; without a positive length nothing is painted and there is
    // no division by zero.
    const int band = screen_.list->pageLength();
    if (band <= 0)
        return;
    painter.scale(zoom_, zoom_);
    // The painter is scaled, so the exposed area is converted back to page units.
    const QRect unzoomed = QRectF(exposed.x() / zoom_, exposed.y() / zoom_, exposed.width() / zoom_,
                                  exposed.height() / zoom_).toAlignedRect();
    // The page breaks of the printout, as thin grey lines.
    painter.setPen(QPen(QColor(200, 200, 200), 0, Qt::DashLine));
    // One line at each boundary p * band, for p from 1 to pages - 1.
    for (int p = 1; p < screen_.pages; ++p)
        painter.drawLine(0, p * band, static_cast<int>(page_->width() / zoom_), p * band);
    CPagePainter pages(*screen_.list, screen_.pageWidth);
    // Only pages that meet the exposed rows are painted, e.g. band 1000 with rows 1800 to 2300
    // paints pages 1 and 2.
    const int first = std::max(0, unzoomed.top() / band);
    const int last = std::min(screen_.pages - 1, unzoomed.bottom() / band);
    for (int p = first; p <= last; ++p) {
        painter.save();
        painter.translate(0, p * band);
        // Each page is drawn in its own band, with the visible row range given in page-local
        // coordinates.
        pages.paint(painter, p, unzoomed.top() - p * band, unzoomed.bottom() - p * band);
        painter.restore();
    }
}

void CKelvoView::message(const QString& text, bool error)
{
    // Without a prompter, messages are dropped.
    if (prompter_)
        prompter_->message(text.toStdString(), error ? CPrompter::Icon::Error : CPrompter::Icon::Information);
}

bool CKelvoView::runJob(QPrinter& printer, bool allPages, bool preview)
{
    if (!doc_)
        return false;
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    // Another printer than the last one used brings its own resolution (the lines per page).
    if (printer.printerName() != lastPrinter_) {
        state_.printerDpiX = dpi;
        state_.printerDpiY = dpi;
        lastPrinter_ = printer.printerName();
    }
    // Preview output and printer jobs use the printing texts; only a real job going to a PDF file
    // uses the PDF texts.
    const bool toPdf = !preview && printer.outputFormat() == QPrinter::PdfFormat;
    COutputProgress progress(this, toPdf ? txt::kPdfTitle : txt::kPrintingTitle,
                             toPdf ? txt::kWritingPdfPages : txt::kPrintingPages);
    std::string error;
    const OutputResult result =
        printReport(printer, *doc_, state_, fonts_.fonts(), allPages, error, progress.callback());
    // Back to the screen's layout.
    if (state_.mode == 2)
        relayout();
    // Failures during the preview's own rendering are not reported.
    if (result == OutputResult::Failed && !preview)
        message(q(error), true);
    return result == OutputResult::Done;
}

bool CKelvoView::print(bool direct)
{
    if (state_.mode != 2 || !doc_)
        return false;
    const QPrinterInfo def = defaultPrintQueue();
    // Without the dialog, all pages are printed; with it, the pages chosen in the dialog are.
    const bool noDialog = direct || state_.printAllGroups || state_.printDirect;
    if (def.isNull()) {
        // Qt's print dialog would offer only a file in the home folder, without a word.
        if (!prompter_)
            return false;
        // A file chosen here is passed to savePdf, which then asks no further.
        const QString file = offerPdfWithoutPrinter(this, *prompter_, FileKind::Pdf, pdfFileName());
        return !file.isEmpty() && savePdf(file);
    }
    QPrinter printer(QPrinter::HighResolution);
    usePrintQueue(printer, def);
    printer.setCollateCopies(true);
    printer.setDocName(fileNameFor(q(documentTitle(state_))));
    if (!noDialog) {
        QPrintDialog dlg(&printer, this);
        dlg.setWindowTitle(QStringLiteral("Tulosta"));
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // Pages 1 to the report's page count (at least 1), with the whole report preselected.
        dlg.setMinMax(1, std::max(state_.pageCount, 1));
        printer.setFromTo(1, std::max(state_.pageCount, 1));
        proposePrintToFile(dlg, FileKind::Pdf, printer.docName());
        if (dlg.exec() != QDialog::Accepted)
            return false;
        rememberPrintToFile(printer, FileKind::Pdf);
        keepSessionPaper(printer);
    }
    return runJob(printer, noDialog, false);
}

void CKelvoView::preview()
{
    if (state_.mode != 2 || !doc_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    const QPrinterInfo def = defaultPrintQueue();
    if (!def.isNull())
        usePrintQueue(printer, def);
    else
        printer.setResolution(300);
    // The preview uses the paper kept for this session.
    useSessionPaper(printer);
    printer.setDocName(fileNameFor(reportTitle()));
    QPrintPreviewDialog dlg(&printer, this);
    dlg.setObjectName(QStringLiteral("report-preview"));
    dlg.setWindowTitle(QStringLiteral("Esikatselu - %1").arg(reportTitle()));
    // Qt's preview tool bar has a zoom box and a page field without names.
    for (auto* zoom : dlg.findChildren<QComboBox*>())
        zoom->setAccessibleName(QStringLiteral("Suurennus"));
    for (auto* field : dlg.findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(field->parentWidget()))
            field->setAccessibleName(QStringLiteral("Sivu"));
    // The preview's own "Tulosta" asks for the pages on the printer itself: a real job, whose
    // troubles are told.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        // Preview rendering arrives on a Picture paint engine; the preview's own print button
        // sends a real printer, so its failures are reported.
        runJob(*p, true, p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Picture);
    });
    // preview_ is set only while the preview dialog is open.
    preview_ = true;
    dlg.exec();
    preview_ = false;
    setFocus();
}

bool CKelvoView::savePdf(const QString& given)
{
    if (state_.mode != 2 || !doc_)
        return false;
    QString path = given;
    if (path.isEmpty()) {
        // The caption is the save-PDF text with "..." removed; a missing .pdf ending is added, and
        // the folder is remembered only for files chosen here.
        path = chooseFileToSave(this, q(txt::kSavePdf).remove(QStringLiteral("...")), proposedPdfPath(),
                                QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return false;
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        rememberFolder(FileKind::Pdf, path);
    }
    CViewState pdf = state_;
    // The PDF gets its paper on a copy, leaving state_ unchanged.
    pdf.setPaperA4(pdfPaperIsA4());
    COutputProgress progress(this, txt::kPdfTitle, txt::kWritingPdfPages);
    std::string error;
    const OutputResult result =
        writeReportPdf(path.toStdString(), *doc_, pdf, fonts_.fonts(), error, nullptr, progress.callback());
    // A stopped write returns false without a message.
    if (result == OutputResult::Stopped)
        return false;
    if (result == OutputResult::Failed) {
        message(q(error), true);
        return false;
    }
    message(q(formatText(txt::kPdfSaved, {path.toStdString()})), false);
    return true;
}

QString CKelvoView::pdfFileName() const { return fileNameFor(q(documentTitle(state_))) + QStringLiteral(".pdf"); }

QString CKelvoView::proposedPdfPath() const
{
    // PDFs leave the program: the documents folder, or where the last one went.
    return proposedPath(FileKind::Pdf, pdfFileName());
}

void CKelvoView::printSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    useDefaultPrintQueue(printer);
    // If setup is cancelled nothing changes; otherwise the resolution is read again and a shown
    // report is rebuilt.
    if (!choosePrinterSetup(printer, this))
        return;
    readPrinterResolution();
    if (state_.mode == 2)
        chooseReport(state_.kind, state_.group);
}

void CKelvoView::chooseFont(FontRole role, const QString& title)
{
    const CReportFont cur = fonts_.font(role);
    QFont initial(q(cur.face));
    // Stored heights are pixels at screen dpi and may be negative, e.g. -16 at 96 dpi gives 12 pt.
    initial.setPointSizeF(std::abs(cur.height) * 72.0 / state_.screenDpiY);
    initial.setWeight(static_cast<QFont::Weight>(cur.weight));
    initial.setItalic(cur.italic);
    initial.setUnderline(cur.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this, title);
    if (!ok)
        return;
    CReportFont f = cur;
    // A font set in pixels has no point size, so its pixel size is converted instead.
    const double pt = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / state_.screenDpiY;
    // Stored as a negative pixel height, e.g. 12 pt at 96 dpi gives -16.
    f.height = -static_cast<int>(std::lround(pt * state_.screenDpiY / 72.0));
    f.weight = chosen.weight();
    f.italic = chosen.italic();
    f.underline = chosen.underline();
    // The family name is cut to kFaceNameMax bytes of its UTF-8 text.
    f.face = chosen.family().toStdString().substr(0, kFaceNameMax);
    f.pitchAndFamily = chosen.fixedPitch() ? 49 : 34;
    // The shown report is rebuilt only when setFont reports a change.
    if (fonts_.setFont(role, f) && state_.mode == 2)
        chooseReport(state_.kind, state_.group);
}

void CKelvoView::setHighResolutionDefaults()
{
    fonts_.setHighResolutionDefaults();
    if (state_.mode == 2)
        chooseReport(state_.kind, state_.group);
}

bool CKelvoView::writeFonts()
{
    if (!doc_)
        return false;
    // The fonts go into the loaded profile first, then into a fresh copy read from the profile
    // file. When writing to that copy returns false, nothing is written and true is still
    // returned; otherwise the file is replaced atomically.
    fonts_.write(doc_->profile());
    const std::filesystem::path file = findInFolder(doc_->folder().root(), kProfileFile);
    CProfileFile onDisk;
    onDisk.loadFrom(file);
    if (!fonts_.write(onDisk))
        return true;
    const std::string text = onDisk.serialize();
    return writeFileAtomic(file, text.data(), text.size());
}

void CKelvoView::keyPressEvent(QKeyEvent* e)
{
    // Escape returns from a report to the menu; on the menu it is consumed and not passed on.
    if (e->key() == Qt::Key_Escape) {
        if (mode() == 2)
            showMainMenu();
        return;
    }
    // Outside a report, every other key goes to the stack widget.
    if (mode() != 2) {
        QStackedWidget::keyPressEvent(e);
        return;
    }
    QScrollBar* v = scroll_->verticalScrollBar();
    QScrollBar* h = scroll_->horizontalScrollBar();
    if (e->modifiers() & Qt::ControlModifier) {
        // Ctrl + plus arrives as Plus or, without Shift on many keyboards, as Equal.
        if (e->matches(QKeySequence::ZoomIn) || e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal) {
            // Each step multiplies or divides the zoom by 1.25, and Ctrl+0 returns to 1.0.
            setZoom(zoom_ * 1.25);
            return;
        }
        if (e->matches(QKeySequence::ZoomOut) || e->key() == Qt::Key_Minus) {
            setZoom(zoom_ / 1.25);
            return;
        }
        if (e->key() == Qt::Key_0) {
            setZoom(1.0);
            return;
        }
    }
    switch (e->key()) {
    case Qt::Key_F11: emit f11Pressed(); return;
    case Qt::Key_PageUp: v->setValue(v->value() - v->pageStep()); return;
    case Qt::Key_PageDown: v->setValue(v->value() + v->pageStep()); return;
    // Home and End move both scroll bars, to the top-left and bottom-right of the pages.
    case Qt::Key_Home:
        v->setValue(v->minimum());
        h->setValue(h->minimum());
        return;
    case Qt::Key_End:
        v->setValue(v->maximum());
        h->setValue(h->maximum());
        return;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return;
    default: break;
    }
    // Keys not handled here go to the stack widget.
    QStackedWidget::keyPressEvent(e);
}

} // namespace kelvo
