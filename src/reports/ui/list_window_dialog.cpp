/*
 * Builds and runs the list window: a kind box and a choice box on top, the group list and the
 * result list in the middle, a contact row, then the print, set-up, copy, edit and done buttons.
 * Each change of kind, choice or group goes to CListWindowModel, and refresh rebuilds the result
 * list from the model's lines. It keeps shown_ in step with the rows, so a selected row leads back
 * to a document record for editing or contacting. updateContact reads the selected record's
 * contact for the action button, and act dials or mails it. Printing lays the list out for the
 * chosen printer's paper with the fonts given by setReportFonts, or, with no print queue, writes a
 * PDF file instead.
 */
#include "reports/ui/list_window_dialog.hpp"
#include "reports/ui/no_printer.hpp"
#include "reports/ui/printer_setup.hpp"

#include "base/file_names.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "base/ui/file_places.hpp"
#include "base/ui/qt_platform.hpp"
#include "base/ui/tab_columns_view.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "reports/qt/list_printing.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/report_fonts.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/output_progress.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kelvo {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The printer the window prints on; kept for the run so "Tulostimen asetukset" sticks.
QPrinter& listPrinter()
{
    // Created on the first call with high resolution and the default print queue; later calls
    // return the same object, so choices made through the set-up button last until the program
    // ends.
    static std::unique_ptr<QPrinter> printer;
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        useDefaultPrintQueue(*printer);
    }
    return *printer;
}

} // namespace

CListWindowDialog::CListWindowDialog(CKelvoDoc& doc, CPrompter& prompter, CMailer& mailer, CDialer& dialer,
                                     int kind, QWidget* parent)
    : QDialog(parent), doc_(doc), prompter_(prompter), mailer_(mailer), dialer_(dialer), model_(doc)
{
    // The report view hands its fonts over (setReportFonts); until then the defaults.
    fonts_ = defaultReportFonts(true, charSetForLanguage(doc.settings().language));
    setObjectName(QStringLiteral("list-window"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("L&uettelo:"), this);
    kinds_ = new QComboBox(this);
    kindLabel->setBuddy(kinds_);
    // The kind box gets one item per entry of kindList_ in the same order, so box row k stands for
    // kind kindList_[k].
    kindList_ = model_.kinds();
    for (int k : kindList_)
        kinds_->addItem(q(CListWindowModel::kindText(doc, k)));
    auto* choiceLabel = new QLabel(QStringLiteral("&Valinta:"), this);
    choices_ = new QComboBox(this);
    choiceLabel->setBuddy(choices_);
    top->addWidget(kindLabel);
    top->addWidget(kinds_, 2);
    top->addWidget(choiceLabel);
    top->addWidget(choices_, 1);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* groupBox = new QVBoxLayout;
    auto* groupLabel = new QLabel(QStringLiteral("&Ryhmä:"), this);
    groups_ = new QListWidget(this);
    groupLabel->setBuddy(groups_);
    // Row 0 is "Kaikki ryhmät" and row g (g >= 1) is group g, so the row number is passed to
    // model_.setGroup unchanged.
    groups_->addItem(QStringLiteral("Kaikki ryhmät"));
    for (int g = 1; g <= doc.groups().count(); ++g)
        groups_->addItem(q(groupDisplayName(doc.groups(), g)));
    groups_->setCurrentRow(0);
    groups_->setMaximumWidth(200);
    groupBox->addWidget(groupLabel);
    groupBox->addWidget(groups_);
    middle->addLayout(groupBox);
    auto* resultBox = new QVBoxLayout;
    auto* resultLabel = new QLabel(QStringLiteral("&Julistajat:"), this);
    results_ = new QListWidget(this);
    resultLabel->setBuddy(results_);
    resultBox->addWidget(resultLabel);
    resultBox->addWidget(results_);
    middle->addLayout(resultBox, 1);
    layout->addLayout(middle, 1);

    status_ = new QLabel(this);
    layout->addWidget(status_);
    auto* contact = new QHBoxLayout;
    action_ = new QPushButton(this);
    next_ = new QPushButton(QStringLiteral(">>>"), this);
    contact->addWidget(action_, 1);
    contact->addWidget(next_);
    layout->addLayout(contact);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Tulosta"), this);
    auto* setup = new QPushButton(QStringLiteral("Tulostimen &asetukset"), this);
    copy_ = new QPushButton(QStringLiteral("&Kopioi leikepöydälle"), this);
    edit_ = new QPushButton(QStringLiteral("&Muokkaa"), this);
    edit_->setToolTip(QStringLiteral("Valitun julistajan tiedot julistajaeditorissa"));
    auto* done = new QPushButton(QStringLiteral("Va&lmis"), this);
    // Only "Valmis" stays the default button; turning autoDefault off on the others keeps Enter
    // from pressing whichever one has focus.
    for (QPushButton* b : {action_, next_, print, setup, copy_, edit_})
        b->setAutoDefault(false);
    done->setDefault(true);
    buttons->addWidget(print);
    buttons->addWidget(setup);
    buttons->addWidget(copy_);
    buttons->addWidget(edit_);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);

    connect(kinds_, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    connect(choices_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 (an empty box) is skipped, so the model never gets choice -1.
        if (i >= 0) {
            model_.setChoice(i);
            refresh();
        }
    });
    connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
        // No current row (-1) counts as row 0, all groups.
        model_.setGroup(row < 0 ? 0 : row);
        refresh();
    });
    connect(results_, &QListWidget::currentRowChanged, this, [this] { updateContact(); });
    connect(action_, &QPushButton::clicked, this, [this] { act(); });
    // Each press moves to the contact's next number; refresh sets number_ back to 0.
    connect(next_, &QPushButton::clicked, this, [this] {
        ++number_;
        updateContact();
    });
    connect(print, &QPushButton::clicked, this, [this] { printList(); });
    connect(setup, &QPushButton::clicked, this, [this] {
        choosePrinterSetup(listPrinter(), this);
    });
    connect(copy_, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    connect(edit_, &QPushButton::clicked, this, [this] { editSelected(); });
    connect(results_, &QListWidget::itemDoubleClicked, this, [this] {
        if (edit_->isVisible())
            editSelected();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    // The row of the requested kind, or row 0 when the kind is not listed. Setting the index the
    // box already has emits no currentIndexChanged, so kindChanged is then called directly. For
    // example, the first addItem already made row 0 current, so a kind in row 0 would otherwise
    // never be loaded.
    int row = 0;
    for (size_t k = 0; k < kindList_.size(); ++k)
        if (kindList_[k] == kind)
            row = static_cast<int>(k);
    if (kinds_->currentIndex() == row)
        kindChanged();
    else
        kinds_->setCurrentIndex(row);
    resize(720, 520);
}

void CListWindowDialog::kindChanged()
{
    const int row = kinds_->currentIndex();
    if (row < 0 || row >= static_cast<int>(kindList_.size()))
        return;
    model_.setKind(kindList_[static_cast<size_t>(row)]);
    // The blocker keeps clear, addItem and setCurrentIndex from reaching the choice handler, which
    // would call setChoice and refresh on each step; the box shows the model's current choice
    // instead, and one refresh runs at the end.
    const QSignalBlocker block(choices_);
    choices_->clear();
    for (const auto& c : model_.choices())
        choices_->addItem(q(c));
    choices_->setCurrentIndex(model_.choice());
    choices_->setEnabled(choices_->count() > 0);
    groups_->setEnabled(model_.groupChooser());
    // Without a group chooser the model gets group 0 (all groups) while the list keeps its row, so
    // the old group comes back when a kind with a chooser is picked again.
    model_.setGroup(model_.groupChooser() ? std::max(0, groups_->currentRow()) : 0);
    copy_->setVisible(model_.copyOffered());
    edit_->setVisible(model_.editOffered());
    refresh();
}

void CListWindowDialog::editSelected()
{
    const int row = results_->currentRow();
    // shown_ maps the row to a record; no selection or a row past shown_ gives 0, which means
    // nothing is edited.
    const int record = row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[static_cast<size_t>(row)] : 0;
    if (record == 0 || !model_.editOffered())
        return;
    // The id is kept so the same person can be found again in the list that refresh rebuilds after
    // the editor closes.
    const uint16_t id = doc_.record(record).id();
    CEditorSession session;
    const auto& active = doc_.listIndexes(kListActive);
    // The editor session is opened on the record's position in the active list; when the record is
    // not there, selected keeps the session's default.
    for (size_t k = 0; k < active.size(); ++k)
        if (active[k] == record)
            session.selected = static_cast<int>(k);
    {
        CPublisherEditorDialog editor(doc_, session, record, this);
        editor.exec();
    }
    refresh();
    // Back on the person edited, when the selection still lists him.
    for (size_t k = 0; k < shown_.size(); ++k)
        if (doc_.record(shown_[k]).id() == id)
            results_->setCurrentRow(static_cast<int>(k));
    // A change makes the data unsaved: the list no longer offers editing (see editOffered).
    edit_->setVisible(model_.editOffered());
}

void CListWindowDialog::refresh()
{
    // Rows and shown_ are filled in the same order, so row k of results_ is record shown_[k].
    const auto lines = model_.lines();
    results_->clear();
    shown_.clear();
    for (const auto& l : lines) {
        results_->addItem(q(l.text()));
        shown_.push_back(l.record);
    }
    showTabColumns(results_, model_.tabStops());
    setWindowTitle(q(model_.caption(lines.size())));
    status_->setText(q(model_.statusLine()));
    // Each rebuilt list starts from the contact's first number; updateContact then reads the
    // contact of the current row.
    number_ = 0;
    updateContact();
}

void CListWindowDialog::updateContact()
{
    if (!model_.contactOffered()) {
        action_->hide();
        next_->hide();
        return;
    }
    const int row = results_->currentRow();
    const int record = row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[static_cast<size_t>(row)] : 0;
    contact_ = model_.contact(record);
    action_->setVisible(contact_.present);
    next_->setVisible(contact_.present && model_.nextNumberShown(contact_));
    // Doubling '&' shows it as a character instead of making the next letter a shortcut.
    action_->setText(q(model_.actionText(contact_, number_)).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action_->setEnabled(model_.actionEnabled(contact_));
}

void CListWindowDialog::act()
{
    // Without a contact nothing happens; updateContact hides the button in that case anyway.
    if (!contact_.present)
        return;
    if (model_.dialling())
        model_.call(contact_, number_, dialer_, prompter_);
    else
        model_.sendReminder(contact_, mailer_, prompter_);
}

void CListWindowDialog::copyToClipboard() { QApplication::clipboard()->setText(q(model_.clipboardText())); }

void CListWindowDialog::setReportFonts(const CViewState& view, const CReportFonts& fonts)
{
    view_ = view;
    fonts_ = fonts;
}

bool CListWindowDialog::printList()
{
    // With no default print queue, and a printer not already set to PDF output, the user is
    // offered a PDF file in place of printing. The file is named from the window title and written
    // on the paper that pdfPaperIsA4 gives; declining returns false.
    if (!hasPrintQueue() && listPrinter().outputFormat() != QPrinter::PdfFormat) {
        const QString title = q(fileNameFromTitle(model_.caption(model_.lines().size())));
        const QString file = offerPdfWithoutPrinter(this, prompter_, FileKind::List, title + QStringLiteral(".pdf"));
        if (file.isEmpty())
            return false;
        std::string error;
        if (!writeListPdf(file.toStdString(), doc_, model_, fonts_, pdfPaperIsA4(), error)) {
            prompter_.message(error, CPrompter::Icon::Error);
            return false;
        }
        prompter_.message(formatText(txt::kPdfSaved, {file.toStdString()}));
        return true;
    }
    QPrinter& printer = listPrinter();
    useSessionPaper(printer); // the set-up may have been made in the main window since
    // The print dialog proposes the document's name for a PDF file.
    printer.setDocName(q(fileNameFromTitle(model_.caption(model_.lines().size()))));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Tulosta"));
    proposePrintToFile(dialog, FileKind::List, printer.docName());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rememberPrintToFile(printer, FileKind::List);
    keepSessionPaper(printer);
    // Laid out once for the printer's paper with its fonts, then printed page by page.
    printer.setFullPage(true);
    // A copy of the report view's state, so only this printout follows the printer's paper.
    CViewState view = view_;
    // A4 paper sets the view to A4; any other page size sets it to not A4.
    view.setPaperA4(printer.pageLayout().pageSize().id() == QPageSize::A4);
    // A resolution of 0 or less falls back to 300 dpi.
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    const CLaidOutReport out = layoutListWindow(&printer, dpi, doc_, view, fonts_, model_);
    std::vector<int> pages;
    // Every laid-out page is printed in order: 3 pages give {1, 2, 3}, and 0 pages give an empty
    // list.
    for (int p = 1; p <= out.pages; ++p)
        pages.push_back(p);
    const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat;
    COutputProgress progress(this, toPdf ? txt::kPdfTitle : txt::kPrintingTitle,
                             toPdf ? txt::kWritingPdfPages : txt::kPrintingPages);
    std::string error;
    printer.setCreator(QStringLiteral("Kelvo"));
    const OutputResult result = printLaidOut(printer, out, pages, error, progress.callback());
    // Only a failure shows the error text; any result other than Done returns false.
    if (result == OutputResult::Failed)
        prompter_.message(error, CPrompter::Icon::Error);
    return result == OutputResult::Done;
}

void openListWindow(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, int kind, const CViewState& view,
                    const CReportFonts& fonts)
{
    // The dialog keeps references to the mailer and dialer, which are declared before it and so
    // outlive it; exec blocks until the window is closed.
    CQtMailer mailer;
    CQtDialer dialer;
    CListWindowDialog dialog(doc, prompter, mailer, dialer, kind, parent);
    dialog.setReportFonts(view, fonts);
    dialog.exec();
}

} // namespace kelvo
