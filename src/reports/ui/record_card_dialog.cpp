/*
 * Publisher choice, label position, card preview and card output for the record card window.
 * CPublisherChooserDialog lists active publishers with check boxes, and chooseLabels and
 * chooseEmergencyForms write its choice into CViewState only after every step is accepted.
 * CRecordCardDialog keeps one CCardOptions that the check boxes, combo boxes and view button
 * change; each change calls refresh, which lays the current card out again in CCardPreview.
 * Printing goes through printRecordCards, which uses the default queue, offers a PDF file when
 * there is none, and shows COutputProgress; saveRecordCardsPdf writes on the report PDF paper and
 * reports the file.
 */
#include "reports/ui/record_card_dialog.hpp"
#include "reports/ui/no_printer.hpp"
#include "reports/ui/printer_setup.hpp"

#include "base/codec.hpp"
#include "base/ui/file_places.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/help_topics.hpp"
#include "reporting/ui/history_dialog.hpp"
#include "reports/lookback.hpp"
#include "reports/page_engine.hpp"
#include "reports/qt/card_printing.hpp"
#include "reports/qt/page_painter.hpp"
#include "reports/cards_strings.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/output_progress.hpp"
#include "reports/ui/report_settings_dialogs.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <algorithm>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvo {

namespace {

// Takes the length from the view, so the text needs no terminating null.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

// --- Publisher chooser ---

CPublisherChooserDialog::CPublisherChooserDialog(const CKelvoDoc& doc, const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("publisher-chooser"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Julistajat:"), this);
    list_ = new QListWidget(this);
    label->setBuddy(list_);
    // Rows and records_ grow in step, so row k always stands for records_[k]; chosen() relies on
    // this.
    for (int i : doc.listIndexes(kListActive)) {
        // Names are stored as cp1252 and converted to UTF-8 before display.
        auto* item = new QListWidgetItem(q(cp1252ToUtf8(doc.displayName(i))), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        records_.push_back(i);
    }
    // With no active publishers there is no current row, and OK yields an empty choice.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // Space ticks the current entry; Enter confirms.
    auto* all = new QPushButton(QStringLiteral("&Valitse kaikki"), this);
    auto* none = new QPushButton(QStringLiteral("&Tyhjennä"), this);
    connect(all, &QPushButton::clicked, this, [this] {
        for (int k = 0; k < list_->count(); ++k)
            list_->item(k)->setCheckState(Qt::Checked);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        for (int k = 0; k < list_->count(); ++k)
            list_->item(k)->setCheckState(Qt::Unchecked);
    });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Peruuta"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addLayout(row);
    layout->addWidget(box);
    resize(360, 480);
}

std::vector<int> CPublisherChooserDialog::chosen() const
{
    std::vector<int> out;
    // Returns records in list order, not in the order they were ticked.
    for (int k = 0; k < list_->count(); ++k)
        if (list_->item(k)->checkState() == Qt::Checked)
            out.push_back(records_[static_cast<size_t>(k)]);
    return out;
}

// --- First label ---

CFirstLabelDialog::CFirstLabelDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Valitse aloitustarra"));
    setObjectName(QStringLiteral("first-label"));
    auto* grid = new QGridLayout(this);
    // Twenty positions, p = 0..19, at row p / 2 and column p % 2: p = 5 (label 6) goes to row 2,
    // column 1.
    for (int p = 0; p < 20; ++p) {
        auto* b = new QPushButton(QString::number(p + 1), this);
        b->setAutoDefault(false);
        // Left column odd positions, right column even.
        grid->addWidget(b, p / 2, p % 2);
        // p is captured by value, so each button records its own position before closing the
        // dialog.
        connect(b, &QPushButton::clicked, this, [this, p] {
            position_ = p;
            accept();
        });
        buttons_.push_back(b);
    }
    auto* cancel = new QPushButton(QStringLiteral("&Peruuta"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Row 10, spanning both columns, lies below the ten label rows 0-9.
    grid->addWidget(cancel, 10, 0, 1, 2);
    // Enter alone picks label 1.
    buttons_.front()->setDefault(true);
    buttons_.front()->setFocus();
}

bool chooseLabels(QWidget* parent, const CKelvoDoc& doc, CViewState& view)
{
    CPublisherChooserDialog chooser(doc, QStringLiteral("Valitse tarrat"), parent);
    setHelpPage(&chooser, "luettelot.html#tarrat");
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const std::vector<int> chosen = chooser.chosen();
    // An empty choice counts as cancelled and leaves the view unchanged.
    if (chosen.empty())
        return false;
    int first = 0;
    // With more than 20 labels no position is asked and output starts at position 0.
    if (chosen.size() <= 20) {
        CFirstLabelDialog position(parent);
        if (position.exec() != QDialog::Accepted)
            return false;
        first = position.position();
    }
    // The view is written only after every dialog was accepted, so a cancel at any step keeps the
    // previous label choice.
    view.labelAll = false;
    view.labelRecords = chosen;
    view.labelFirst = first;
    return true;
}

bool chooseEmergencyForms(QWidget* parent, const CKelvoDoc& doc, CViewState& view)
{
    CPublisherChooserDialog chooser(doc, QStringLiteral("Valitse hätäyhteystietolomakkeet"), parent);
    setHelpPage(&chooser, "luettelot.html#hatayhteystiedot");
    if (chooser.exec() != QDialog::Accepted)
        return false;
    // Unlike chooseLabels, an empty choice is stored as it is.
    view.formRecords = chooser.chosen();
    return true;
}

// --- Card preview ---

CCardPreview::CCardPreview(const CKelvoDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    setObjectName(QStringLiteral("card-preview"));
    setMinimumSize(360, 460);
    // The white window background makes the preview look like paper whatever the style's colours.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

namespace {
// The preview lays the card out for a 96-dpi sheet of 8.5 x 11 inches.
constexpr int kPreviewDpi = 96;
} // namespace

void CCardPreview::showCard(int record, const CCardOptions& options)
{
    record_ = record;
    options_ = options;
    // Laid out here, not in paintEvent, so a repaint only scales. Record 0 means no publisher and
    // gives an empty layout unless totals are shown. The sizes are 96 * 11 = 1056 and 96 * 17 / 2
    // = 816 (8.5 inches).
    card_ = record > 0 || options.totals ? layoutCards(this, kPreviewDpi, kPreviewDpi, doc_, {record}, options, kPreviewDpi * 11,
                                     kPreviewDpi * 17 / 2)
                       : CLaidOutReport{};
    update();
}

void CCardPreview::paintEvent(QPaintEvent*)
{
    // The same test as in showCard, plus a layout that produced no page list.
    if ((record_ <= 0 && !options_.totals) || !card_.list)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the whole sheet inside the widget with its shape: at 520 x 680, 520
    // / 816 ≈ 0.637 and 680 / 1056 ≈ 0.644, so 0.637.
    const double scale = std::min(width() / (8.5 * kPreviewDpi), height() / (11.0 * kPreviewDpi));
    painter.scale(scale, scale);
    // Only page 0 is drawn.
    CPagePainter(*card_.list, card_.pageWidth).paint(painter, 0);
}

// --- The dialog ---

CRecordCardDialog::CRecordCardDialog(CKelvoDoc& doc, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), doc_(doc), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Julistajakortti"));
    setObjectName(QStringLiteral("record-card"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("&Julistajat:"), this);
    list_ = new QListWidget(this);
    listLabel->setBuddy(list_);
    scopeButton_ = new QPushButton(this);
    left->addWidget(listLabel);
    left->addWidget(list_, 1);
    left->addWidget(scopeButton_);
    layout->addLayout(left, 1);

    preview_ = new CCardPreview(doc, this);
    layout->addWidget(preview_, 3);

    auto* buttons = new QVBoxLayout;
    auto* printOne = new QPushButton(QStringLiteral("&Tulosta tämä kortti"), this);
    auto* printChosen = new QPushButton(QStringLiteral("Tulosta &valitut raportit..."), this);
    auto* active = new QPushButton(QStringLiteral("&Aktiivinen tiedosto (PDF)"), this);
    auto* irregular = new QPushButton(QStringLiteral("&Epäsäännöllinen (PDF)"), this);
    view_ = new QPushButton(this);
    twentyFour_ = new QCheckBox(QStringLiteral("&24 kk"), this);
    previous_ = new QCheckBox(QStringLiteral("&Edellinen palvelusvuosi"), this);
    auto* settings = new QPushButton(QStringLiteral("A&setukset"), this);
    auto* history = new QPushButton(QStringLiteral("&Historia"), this);
    edit_ = new QPushButton(QStringLiteral("Muo&kkaa"), this);
    edit_->setToolTip(QStringLiteral("Julistajan tiedot julistajaeditorissa"));
    // "Summat": the congregation's totals on the card, of a category and from a source.
    totals_ = new QCheckBox(QStringLiteral("Su&mmat"), this);
    totalsRow_ = new QWidget(this);
    auto* totalsForm = new QFormLayout(totalsRow_);
    totalsForm->setContentsMargins(0, 0, 0, 0);
    category_ = new QComboBox(totalsRow_);
    for (const auto& n : summaryCategoryNames())
        category_->addItem(q(n));
    source_ = new QComboBox(totalsRow_);
    for (const auto& n : summarySourceNames())
        source_->addItem(q(n));
    auto* categoryLabel = new QLabel(QStringLiteral("&Luokka:"), totalsRow_);
    categoryLabel->setBuddy(category_);
    auto* sourceLabel = new QLabel(QStringLiteral("L&ähde:"), totalsRow_);
    sourceLabel->setBuddy(source_);
    totalsForm->addRow(categoryLabel, category_);
    totalsForm->addRow(sourceLabel, source_);
    totalsRow_->setVisible(false);
    auto* close = new QPushButton(QStringLiteral("S&ulje"), this);
    printer_ = new QLabel(this);
    printer_->setWordWrap(true);
    for (QWidget* w : std::initializer_list<QWidget*>{printOne, printChosen, active, irregular, view_, twentyFour_,
                                                      previous_, settings, edit_, history, totals_, totalsRow_})
        buttons->addWidget(w);
    // Tab as they stand: "Muokkaa" was made after "Historia" but stands above it.
    setTabOrder(settings, edit_);
    setTabOrder(edit_, history);
    // These are disabled while "Summat" is ticked.
    publisherOnly_ = {list_, scopeButton_, printChosen, active, irregular, edit_};
    buttons->addStretch();
    buttons->addWidget(printer_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Without this, Enter in the list would press the first push button and start printing.
    for (QPushButton* b : {printOne, printChosen, active, irregular, view_, settings, edit_, history, close, scopeButton_})
        b->setAutoDefault(false);

    // Also called from showEvent, since the queue can change between openings.
    showPrinter();

    // Any row change lays the preview out again.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(scopeButton_, &QPushButton::clicked, this, [this] { cycleScope(); });
    connect(view_, &QPushButton::clicked, this, [this] { cycleView(); });
    connect(twentyFour_, &QCheckBox::toggled, this, [this](bool on) {
        options_.twentyFour = on;
        refresh();
    });
    connect(previous_, &QCheckBox::toggled, this, [this](bool on) {
        options_.previousYear = on;
        refresh();
    });
    connect(printOne, &QPushButton::clicked, this, [this] {
        // A totals card prints record 0; otherwise nothing happens without a current row
        // (currentRecord 0).
        if (options_.totals)
            printCards({0}, false, QStringLiteral("Summat"));
        else if (const int r = currentRecord())
            printCards({r}, false, q(cp1252ToUtf8(doc_.displayName(r))));
    });
    connect(edit_, &QPushButton::clicked, this, [this] { editPublisher(); });
    connect(totals_, &QCheckBox::toggled, this, [this](bool on) {
        options_.totals = on;
        totalsRow_->setVisible(on);
        for (QWidget* w : publisherOnly_)
            w->setEnabled(!on);
        // Set apart from the loop above, which would otherwise re-enable "Muokkaa" on an archived
        // month when totals are switched off.
        edit_->setEnabled(!on && !doc_.previousMonthView());
        refresh();
    });
    connect(category_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A current index of -1 (no item) is clamped to the first category.
        options_.totalsCategory = static_cast<SummaryCategory>(std::max(i, 0));
        refresh();
    });
    connect(source_, &QComboBox::currentIndexChanged, this, [this](int i) {
        options_.totalsSource = static_cast<SummarySource>(std::max(i, 0));
        refresh();
    });
    connect(printChosen, &QPushButton::clicked, this, [this] {
        CPublisherChooserDialog chooser(doc_, QStringLiteral("Valitse tulostettavat kortit"), this);
        // An empty choice prints nothing; these prints always pass through the print dialog.
        if (chooser.exec() == QDialog::Accepted && !chooser.chosen().empty())
            printCards(chooser.chosen(), true, QString::fromUtf8(txt::kCardsJobName.data(), static_cast<qsizetype>(txt::kCardsJobName.size())));
    });
    // Every active publisher, whatever group the list is narrowed to.
    connect(active, &QPushButton::clicked, this, [this] { saveCardsPdf(doc_.listIndexes(kListActive)); });
    connect(irregular, &QPushButton::clicked, this, [this] {
        std::vector<int> records;
        // Publishers with a nonzero irregularMonths count; an empty result gives a message, not an
        // empty PDF.
        for (int i : doc_.listIndexes(kListActive))
            if (irregularMonths(doc_, doc_.record(i)) != 0)
                records.push_back(i);
        if (records.empty())
            prompter_.message("Epäsäännöllisiä julistajia ei ole.");
        else
            saveCardsPdf(records);
    });
    connect(settings, &QPushButton::clicked, this, [this] {
        if (editCardSettings(this, doc_))
            refresh();
    });
    connect(history, &QPushButton::clicked, this, [this] {
        // With the totals on the card the history editor opens on the stored totals.
        if (options_.totals) {
            openHistoryEditor(this, doc_, prompter_, 0, true);
            // Laid out again since the history may have changed what the card shows.
            refresh();
        } else if (const int r = currentRecord()) {
            openHistoryEditor(this, doc_, prompter_, r);
            refresh();
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // An archived month is only looked at.
    edit_->setEnabled(!doc_.previousMonthView());
    // The preview starts on the same paper as report PDFs.
    options_.tallPaper = pdfPaperIsA4();
    // The list is filled before refresh so that currentRecord finds a row.
    fillList();
    refresh();
    list_->setFocus();
    resize(1000, 720);
}

int CRecordCardDialog::currentRecord() const
{
    const int row = list_->currentRow();
    // 0 stands for no publisher, as showCard and the buttons check; it comes back when no row is
    // current or the row lies past records_.
    return row >= 0 && row < static_cast<int>(records_.size()) ? records_[static_cast<size_t>(row)] : 0;
}

void CRecordCardDialog::fillList()
{
    // The shown publisher is kept across the refill; when the new scope leaves it out, row 0 is
    // chosen instead.
    const int keep = currentRecord();
    records_.clear();
    list_->clear();
    for (int i : doc_.listIndexes(kListActive)) {
        // scope_ 0 lets every active record through; otherwise only records whose group field
        // equals scope_.
        if (scope_ != 0 && doc_.record(i).u8(field::group) != scope_)
            continue;
        records_.push_back(i);
        list_->addItem(q(cp1252ToUtf8(doc_.displayName(i))));
    }
    int row = 0;
    for (size_t k = 0; k < records_.size(); ++k)
        if (records_[k] == keep)
            row = static_cast<int>(k);
    if (!records_.empty())
        list_->setCurrentRow(row);
    scopeButton_->setText(scope_ == 0 ? QStringLiteral("&Ryhmä: kaikki julistajat")
                                      : QStringLiteral("&Ryhmä: ") + q(groupDisplayName(doc_.groups(), scope_)));
}

void CRecordCardDialog::editPublisher()
{
    // Nothing is opened without a current publisher.
    const int r = currentRecord();
    if (r == 0)
        return;
    // The editor steps through the active list; the card shows whoever it ends on.
    CEditorSession session;
    // The session position is r's place in the active list, not its record index; it stays 0 if r
    // is not found there.
    session.selected = 0;
    const auto& active = doc_.listIndexes(kListActive);
    for (size_t k = 0; k < active.size(); ++k)
        if (active[k] == r)
            session.selected = static_cast<int>(k);
    // The record is looked for again by id after the editor closes, since the list is rebuilt.
    const uint16_t id = doc_.record(r).id();
    CPublisherEditorDialog editor(doc_, session, r, this);
    editor.exec();
    // When the id the editor ended on is no longer found (indexOfId 0), the starting id is used;
    // if neither is listed, fillList's own row choice stands.
    const uint16_t shown = doc_.indexOfId(editor.model().id()) != 0 ? editor.model().id() : id;
    fillList();
    for (size_t k = 0; k < records_.size(); ++k)
        if (doc_.record(records_[k]).id() == shown)
            list_->setCurrentRow(static_cast<int>(k));
    refresh();
}

void CRecordCardDialog::cycleScope()
{
    const int groups = doc_.groups().count();
    // Cycles 0, 1..groups, 0: with 3 groups 0 → 1 → 2 → 3 → 0. With no groups the scope stays 0.
    scope_ = groups == 0 ? 0 : (scope_ + 1) % (groups + 1);
    fillList();
    refresh();
}

void CRecordCardDialog::cycleView()
{
    // ServiceYear → LastSix → LastTwelve → ServiceYear.
    options_.view = options_.view == CardView::ServiceYear ? CardView::LastSix
                    : options_.view == CardView::LastSix   ? CardView::LastTwelve
                                                           : CardView::ServiceYear;
    refresh();
}

void CRecordCardDialog::refresh()
{
    const char* names[3] = {"Palvelusvuosi", "Viimeiset kuusi kk", "Viimeiset 12 kk"};
    // names is indexed by the CardView value, so its three entries follow that enum's order.
    view_->setText(QStringLiteral("&Näkymä: ") + QString::fromUtf8(names[static_cast<int>(options_.view)]));
    twentyFour_->setVisible(options_.view == CardView::LastTwelve);
    // "Edellinen palvelusvuosi" shows only in the service-year view and when the card settings
    // have onePerPage.
    previous_->setVisible(options_.view == CardView::ServiceYear && doc_.settings().onePerPage);
    preview_->showCard(currentRecord(), options_);
}

bool CRecordCardDialog::printCards(const std::vector<int>& records, bool withDialog, const QString& documentName)
{
    return printRecordCards(this, doc_, prompter_, records, options_, withDialog, documentName);
}

void CRecordCardDialog::showPrinter()
{
    // Read whenever the window opens: queues come and go between openings.
    const QPrinterInfo def = defaultPrintQueue();
    // Long queue names are cut to 50 characters so the label stays narrow.
    const QString printerName = def.isNull() ? QStringLiteral("(ei kirjoitinta)") : def.printerName().left(50);
    printer_->setText(QStringLiteral("Kirjoitin: ") + printerName + QStringLiteral("\nPDF-tiedostot tallentuvat aina."));
}

void CRecordCardDialog::showEvent(QShowEvent* e)
{
    showPrinter();
    QDialog::showEvent(e);
}

bool printRecordCards(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, const std::vector<int>& records,
                      const CCardOptions& options, bool withDialog, const QString& documentName)
{
    const QPrinterInfo def = defaultPrintQueue();
    // No queue at all: the PDF offer replaces printing, and false comes back when it is declined.
    if (def.isNull()) {
        const QString file =
            offerPdfWithoutPrinter(parent, prompter, FileKind::Pdf, fileNameFor(documentName) + QStringLiteral(".pdf"));
        return !file.isEmpty() && saveRecordCardsPdf(parent, doc, prompter, records, options, file);
    }
    QPrinter printer(def, QPrinter::HighResolution);
    usePrintQueue(printer, def);
    printer.setDocName(fileNameFor(documentName));
    // The card layout covers the whole sheet and places its own margins.
    printer.setFullPage(true);
    // A queue whose name contains "PDF" (case-sensitive) is printed without the dialog.
    if (withDialog && !def.printerName().contains(QStringLiteral("PDF"))) {
        QPrintDialog dialog(&printer, parent);
        proposePrintToFile(dialog, FileKind::Pdf, printer.docName());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The dialog may change the printer's paper and target file, so the folder is remembered
        // and the session paper is put back after it.
        rememberPrintToFile(printer, FileKind::Pdf);
        keepSessionPaper(printer);
    }
    CCardOptions o = options;
    // Only a page size whose id is exactly A4 gives tall paper; Letter and any other size lay out
    // short.
    o.tallPaper = printer.pageLayout().pageSize().id() == QPageSize::A4;
    const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat;
    // Printing to a file through the dialog gets the PDF titles.
    COutputProgress progress(parent, toPdf ? txt::kPdfTitle : txt::kPrintingTitle,
                             toPdf ? txt::kWritingPdfPages : txt::kPrintingPages);
    std::string error;
    const OutputResult result = kelvo::printCards(printer, doc, records, o, error, progress.callback());
    // Stopped returns false without a message; only Failed shows the error.
    if (result == OutputResult::Failed)
        prompter.message(error, CPrompter::Icon::Error);
    return result == OutputResult::Done;
}

bool CRecordCardDialog::saveCardsPdf(const std::vector<int>& records, const QString& given)
{
    QString file = given;
    // An empty path asks for a file; ".pdf" is added unless it is there in any case: "kortit" →
    // "kortit.pdf", "K.PDF" stays as it is.
    if (file.isEmpty()) {
        file = chooseFileToSave(this, QStringLiteral("Tallenna PDF-tiedostona"),
                                proposedPath(FileKind::Pdf, QStringLiteral("julistajakortit.pdf")),
                                QStringLiteral("PDF-tiedostot (*.pdf)"));
        if (file.isEmpty())
            return false;
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
        // Only a chosen file updates the remembered folder, not a path given by the caller.
        rememberFolder(FileKind::Pdf, file);
    }
    return saveRecordCardsPdf(this, doc_, prompter_, records, options_, file);
}

bool saveRecordCardsPdf(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, const std::vector<int>& records,
                        const CCardOptions& optionsIn, const QString& file)
{
    // The paper of every report PDF.
    CCardOptions options = optionsIn;
    // The caller's paper is always replaced by the report PDF paper.
    options.tallPaper = pdfPaperIsA4();
    COutputProgress progress(parent, txt::kPdfTitle, txt::kWritingPdfPages);
    std::string error;
    const OutputResult result =
        writeCardsPdf(file.toStdString(), doc, records, options, std::string(txt::kCardsJobName), error, progress.callback());
    // Stopped with "Peruuta": no message, unlike Failed.
    if (result == OutputResult::Stopped)
        return false;
    if (result == OutputResult::Failed) {
        prompter.message(error, CPrompter::Icon::Error);
        return false;
    }
    prompter.message(formatText(txt::kCardsPdfSaved, {file.toStdString()}));
    return true;
}

void openRecordCards(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    // Without active publishers the window is not opened at all.
    if (doc.listIndexes(kListActive).empty()) {
        prompter.message("Seurakunnassa ei ole julistajia.");
        return;
    }
    CRecordCardDialog dialog(doc, prompter, parent);
    dialog.exec();
}

} // namespace kelvo
