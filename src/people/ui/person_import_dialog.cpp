/*
 * Brings persons into the document from tabular text, either pasted from the clipboard or read
 * from a file. Loaded bytes go through readPersonTable into a new CPersonImportModel; model_ is
 * replaced on each successful load. fill() lays out the preview grid and a one-row table of
 * per-column field choosers. refreshRows() and refreshSummary() repaint each row's state and the
 * totals after any choice changes the model. Signal connections and a resize event filter keep the
 * choosers' row aligned with the grid's column widths and horizontal scroll. runImport() checks
 * the table, asks about rows with problems, runs the optional backup and then the model's run(),
 * and addPersonImportMenu puts the entry into the frame's file menu.
 */
#include "people/ui/person_import_dialog.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"
#include "base/ui/help_topics.hpp"
#include "people/import_strings.hpp"
#include "people/ui/people_widgets.hpp"
#include "store/kelvo_doc.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvo {

using people_ui::qs;

namespace {

// Grid column 0 holds the check box and column 1 the state text, so data column c sits at grid
// column c + 2 in both grid_ and fields_.
constexpr int kChooseColumn = 0; // "Tuo" box
constexpr int kStateColumn = 1;  // what happens to the row, or its problems
constexpr int kFirstDataColumn = 2;

// Any separator other than tab or semicolon gets the name "pilkku".
QString separatorName(char sep)
{
    switch (sep) {
    case '\t': return QStringLiteral("sarkain");
    case ';': return QStringLiteral("puolipiste");
    default: return QStringLiteral("pilkku");
    }
}

// Matches the top-level menu by its exact text, ampersand included; when none matches, a new menu
// with that text is added and returned.
QMenu* fileMenuOf(QMainWindow* frame)
{
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Tiedosto"))
            return a->menu();
    return frame->menuBar()->addMenu(QStringLiteral("&Tiedosto"));
}

} // namespace

// model_ stays null until a load succeeds, which is why the handlers below check it; backup may be
// empty, and runImport then skips it.
CPersonImportDialog::CPersonImportDialog(CKelvoDoc& doc, CPrompter& prompter, std::function<bool()> backup,
                                         QWidget* parent)
    : QDialog(parent), doc_(doc), prompter_(prompter), backup_(std::move(backup))
{
    setObjectName(QStringLiteral("person-import"));
    setWindowTitle(QStringLiteral("Tuo henkilöt taulukosta"));
    setHelpPage(this, "taulukkotuonti.html");
    auto* lay = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    auto* paste = new QPushButton(QStringLiteral("&Liitä leikepöydältä"), this);
    paste->setObjectName(QStringLiteral("paste"));
    auto* open = new QPushButton(QStringLiteral("&Avaa tiedosto..."), this);
    open->setObjectName(QStringLiteral("open-file"));
    source_ = new QLabel(QStringLiteral("Kopioi solut taulukko-ohjelmasta ja liitä ne, tai avaa CSV- tai teksti-tiedosto."), this);
    source_->setWordWrap(true);
    sourceRow->addWidget(paste);
    sourceRow->addWidget(open);
    sourceRow->addWidget(source_, 1);
    lay->addLayout(sourceRow);

    // Two rows, so that the window fits a small screen with large text.
    auto* options = new QHBoxLayout;
    header_ = new QCheckBox(QStringLiteral("&Ensimmäinen rivi on otsikkorivi"), this);
    header_->setObjectName(QStringLiteral("header-row"));
    options->addWidget(header_);
    options->addSpacing(16);
    newPublisher_ = new QCheckBox(QStringLiteral("&Uusille tila \"Uusi julistaja\""), this);
    newPublisher_->setObjectName(QStringLiteral("new-publisher"));
    newPublisher_->setToolTip(QStringLiteral("Uudet henkilöt saavat tilan \"Uusi julistaja\" raporttikuukaudelle."));
    options->addWidget(newPublisher_);
    options->addStretch(1);
    lay->addLayout(options);
    auto* duplicates = new QHBoxLayout;
    duplicates->addWidget(new QLabel(QStringLiteral("Henkilö on jo rekisterissä:"), this));
    skip_ = new QRadioButton(QStringLiteral("&ohita"), this);
    skip_->setObjectName(QStringLiteral("duplicates-skip"));
    update_ = new QRadioButton(QStringLiteral("päivitä t&iedot"), this);
    update_->setObjectName(QStringLiteral("duplicates-update"));
    // Duplicates start as Skip; load copies the current choice into each new model.
    skip_->setChecked(true);
    duplicates->addWidget(skip_);
    duplicates->addWidget(update_);
    duplicates->addStretch(1);
    lay->addLayout(duplicates);

    // The field choosers stand in a row of their own above the rows, so that they stay in sight
    // while the rows scroll; the grid's column widths and horizontal scrolling lead it.
    fields_ = new QTableWidget(1, 0, this);
    fields_->setObjectName(QStringLiteral("fields"));
    fields_->setAccessibleName(QStringLiteral("Sarakkeiden kentät"));
    fields_->horizontalHeader()->hide();
    // Both scroll bars are off; the horizontal position is set from the grid's scroll bar instead.
    fields_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fields_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fields_->setSelectionMode(QAbstractItemView::NoSelection);
    fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fields_->setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Kenttä")));
    fields_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fields_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    fields_->hide();
    auto* table = new QVBoxLayout;
    table->setSpacing(0); // the choosers sit on the grid's column headings
    table->addWidget(fields_);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("preview"));
    grid_->setAccessibleName(QStringLiteral("Esikatselu"));
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel); // the choosers follow pixel by pixel
    table->addWidget(grid_, 1);
    lay->addLayout(table, 1);
    // A column resized in the grid gets the same width in the choosers' row, so each chooser stays
    // over its column.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, fields_,
            [this](int column, int, int width) { fields_->setColumnWidth(column, width); });
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, fields_->horizontalScrollBar(), &QScrollBar::setValue);
    // A range change means the grid's content or viewport width changed, so the spare last column
    // is recomputed.
    connect(grid_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { alignFields(); });
    // The two views get their widths from the layout one after the other.
    fields_->viewport()->installEventFilter(this);
    // eventFilter realigns on every Resize of either viewport, so the result holds whichever view
    // is resized last.
    grid_->viewport()->installEventFilter(this);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    lay->addWidget(summary_);

    auto* buttons = new QDialogButtonBox(this);
    import_ = buttons->addButton(QStringLiteral("&Tuo"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("import"));
    // Stays disabled until refreshSummary finds at least one row to add or update.
    import_->setEnabled(false);
    auto* cancel = buttons->addButton(QStringLiteral("&Peruuta"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* help = buttons->addButton(QStringLiteral("O&hje"), QDialogButtonBox::HelpRole);
    lay->addWidget(buttons);

    connect(paste, &QPushButton::clicked, this, [this] { pasteClipboard(); });
    connect(open, &QPushButton::clicked, this, [this] { openFile(); });
    // A header change alters both the rows and the headings, so the whole table is rebuilt;
    // filling_ keeps programmatic changes during fill() out.
    connect(header_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_ || !model_)
            return;
        model_->setHeader(on);
        fill();
    });
    // Only update_ is connected: skip_ and update_ share a parent, and Qt radio buttons are
    // auto-exclusive by default, so every switch toggles update_.
    connect(update_, &QRadioButton::toggled, this, [this](bool on) {
        if (!model_)
            return;
        model_->setActionForAll(on ? DuplicateAction::Update : DuplicateAction::Skip);
        refreshRows();
    });
    // Only stored in the model; load also copies the check box into each new model.
    connect(newPublisher_, &QCheckBox::toggled, this, [this](bool on) {
        if (model_)
            model_->setNewPublisherStatus(on);
    });
    // itemChanged also fires while refreshRows rebuilds the items, so filling_ keeps those changes
    // out of the model; only the check state in the choose column counts.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || !model_ || item->column() != kChooseColumn)
            return;
        model_->setChosen(item->row(), item->checkState() == Qt::Checked);
        refreshRows();
    });
    // The dialog closes only when runImport succeeds; otherwise it stays open so the user can
    // change the choices.
    connect(import_, &QPushButton::clicked, this, [this] {
        if (runImport())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { showHelpFor(this); });
    resize(980, 560);
}

CPersonImportDialog::~CPersonImportDialog() = default;

QComboBox* CPersonImportDialog::fieldChooser(int column) const
{
    // column counts data columns; cells with no widget, such as the first two grid columns or the
    // spare last column, give null, and qobject_cast of null is null.
    return qobject_cast<QComboBox*>(fields_->cellWidget(0, kFirstDataColumn + column));
}

// On a read error the user is warned and the previous model stays. A truncated table still loads
// after a warning naming kTableMaxRows.
bool CPersonImportDialog::load(const std::string& bytes, const QString& source)
{
    CPersonTable table = readPersonTable(bytes);
    if (!table.ok) {
        prompter_.message(table.error, CPrompter::Icon::Warning);
        return false;
    }
    if (table.truncated)
        prompter_.message(formatText(txt::kImpTruncated, {std::to_string(kTableMaxRows)}), CPrompter::Icon::Warning);
    model_ = std::make_unique<CPersonImportModel>(doc_, std::move(table));
    model_->setActionForAll(update_->isChecked() ? DuplicateAction::Update : DuplicateAction::Skip);
    model_->setNewPublisherStatus(newPublisher_->isChecked());
    source_->setText(QStringLiteral("%1 — merkistö %2, erotin %3")
                         .arg(source, qs(encodingName(model_->table().encoding)), separatorName(model_->table().separator)));
    fill();
    return true;
}

void CPersonImportDialog::pasteClipboard()
{
    const QString text = QApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        prompter_.message("Leikepöydällä ei ole tekstiä. Valitse solut taulukko-ohjelmassa ja kopioi ne (Ctrl+C).",
                          CPrompter::Icon::Information);
        return;
    }
    // toStdString gives the clipboard text as UTF-8 bytes.
    load(text.toStdString(), QStringLiteral("Leikepöytä"));
}

void CPersonImportDialog::openFile()
{
    const QString path = chooseFileToOpen(this, QStringLiteral("Valitse tuotava taulukko"), proposedFolder(FileKind::Export),
                                          QStringLiteral("Taulukot (*.csv *.tsv *.txt *.CSV *.TSV *.TXT);;Kaikki tiedostot (*)"));
    if (path.isEmpty())
        return;
    rememberFolder(FileKind::Export, path);
    // Reads at most one byte more than kTableMaxBytes.
    const auto read = readFile(path.toStdString(), kTableMaxBytes + 1);
    if (!read) {
        prompter_.message(formatText("Tiedostoa %1 ei voi lukea.", {path.toStdString()}), CPrompter::Icon::Warning);
        return;
    }
    load(std::string(read->data.begin(), read->data.end()), QFileInfo(path).fileName());
}

// Rebuilds both tables from scratch; filling_ stays set while the choosers and items are created,
// so their change signals do not reach the model.
void CPersonImportDialog::fill()
{
    filling_ = true;
    const int columns = model_->columns();
    grid_->clear();
    grid_->setColumnCount(kFirstDataColumn + columns);
    grid_->setRowCount(static_cast<int>(model_->rows().size()));
    // For example, 3 data columns give the grid 5 columns and fields_ 6.
    fields_->setColumnCount(kFirstDataColumn + columns + 1); // the last one stands over the grid's scroll bar
    QStringList heads{QStringLiteral("Tuo"), QStringLiteral("Tila")};
    for (int c = 0; c < columns; ++c) {
        QString head = QString::number(c + 1);
        // With a header row, a heading reads like "2: " plus the text of the first table row's
        // second cell; the bound check covers a first row shorter than the column count.
        if (model_->header() && c < static_cast<int>(model_->table().rows[0].size()))
            head += QStringLiteral(": ") + qs(model_->table().rows[0][static_cast<size_t>(c)]);
        heads << head;
    }
    grid_->setHorizontalHeaderLabels(heads);
    for (int c = 0; c < columns; ++c) {
        auto* box = new QComboBox(fields_);
        box->setObjectName(QStringLiteral("field-%1").arg(c + 1));
        box->setAccessibleName(QStringLiteral("Sarakkeen %1 kenttä").arg(c + 1));
        for (int f = 0; f < kPersonFieldCount; ++f)
            box->addItem(qs(personFieldLabel(static_cast<PersonField>(f))));
        // The items follow PersonField from 0 to kPersonFieldCount - 1, so the combo index and the
        // field value are the same number.
        box->setCurrentIndex(static_cast<int>(model_->field(c)));
        // c is captured by value, so each chooser sets the field of its own column.
        connect(box, &QComboBox::currentIndexChanged, this, [this, c](int f) {
            if (filling_)
                return;
            model_->setField(c, static_cast<PersonField>(f));
            refreshRows();
        });
        fields_->setCellWidget(0, kFirstDataColumn + c, box);
    }
    for (int r = 0; r < static_cast<int>(model_->rows().size()); ++r) {
        const CImportRow& row = model_->rows()[static_cast<size_t>(r)];
        // Rows are labelled with row.line rather than the grid index.
        grid_->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(row.line)));
        for (int c = 0; c < columns; ++c) {
            // Short rows get empty cells for their missing columns.
            const QString text = c < static_cast<int>(row.cells.size()) ? qs(row.cells[static_cast<size_t>(c)]) : QString();
            grid_->setItem(r, kFirstDataColumn + c, new QTableWidgetItem(text));
        }
    }
    filling_ = false;
    // Signals are blocked so that setChecked does not reach the header handler and start another
    // fill().
    header_->blockSignals(true);
    header_->setChecked(model_->header());
    header_->blockSignals(false);
    refreshRows();
    // Widths are measured after refreshRows so that the state texts count; the state column is
    // then capped at 340 pixels.
    grid_->resizeColumnsToContents();
    grid_->setColumnWidth(kStateColumn, std::min(grid_->columnWidth(kStateColumn), 340));
    for (int c = 0; c < grid_->columnCount(); ++c) {
        // Each data column is widened to at least its chooser's preferred width, and fields_
        // copies every grid width, including the first two columns, which have no chooser.
        if (auto* box = fieldChooser(c - kFirstDataColumn))
            grid_->setColumnWidth(c, std::max(grid_->columnWidth(c), box->sizeHint().width()));
        fields_->setColumnWidth(c, grid_->columnWidth(c));
    }
    // One left edge for both: the wider of the two row headers.
    const int head = std::max(grid_->verticalHeader()->sizeHint().width(), fields_->verticalHeader()->sizeHint().width());
    grid_->verticalHeader()->setFixedWidth(head);
    fields_->verticalHeader()->setFixedWidth(head);
    // The row gets the taller of its default height and the chooser's hint plus 2; with no
    // columns, the default alone. The fixed height adds the frame on both sides.
    const int rowHeight = std::max(fields_->rowHeight(0), fieldChooser(0) ? fieldChooser(0)->sizeHint().height() + 2 : 0);
    fields_->setRowHeight(0, rowHeight);
    fields_->setFixedHeight(rowHeight + 2 * fields_->frameWidth());
    fields_->show();
    alignFields();
}

bool CPersonImportDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Resize && fields_ && grid_ && (watched == fields_->viewport() || watched == grid_->viewport()))
        alignFields();
    return QDialog::eventFilter(watched, e);
}

// The spare last column takes up the width the grid loses to its vertical scroll bar. For example,
// a fields_ viewport of 900 against a grid viewport of 883 gives 17. max() keeps the width at 0
// when the grid is the wider one.
void CPersonImportDialog::alignFields()
{
    // The grid's vertical scroll bar narrows its view: the choosers' row gets as much more to
    // scroll, or its columns would lag behind at the right end.
    const int last = fields_->columnCount() - 1;
    // last is negative only while fields_ has no columns, before any load.
    if (last < 0)
        return;
    fields_->setColumnWidth(last, std::max(0, fields_->viewport()->width() - grid_->viewport()->width()));
    fields_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
}

void CPersonImportDialog::refreshRows()
{
    if (!model_)
        return;
    filling_ = true;
    // Problem rows are light red and duplicates light yellow; other rows keep an invalid QColor
    // and so get the default brush.
    const QColor problemColour(255, 225, 225), duplicateColour(255, 245, 210);
    for (int r = 0; r < static_cast<int>(model_->rows().size()); ++r) {
        const CImportRow& row = model_->rows()[static_cast<size_t>(r)];
        auto* choose = new QTableWidgetItem;
        QString state;
        QColor colour;
        // The checks run in order, blank, problems, not chosen, duplicate, new, so a chosen
        // duplicate with problems shows its problems.
        if (row.blank) {
            state = QStringLiteral("tyhjä rivi");
        } else if (!row.problems.empty()) {
            QStringList p;
            for (const std::string& s : row.problems)
                p << qs(s);
            state = p.join(QLatin1Char(' '));
            colour = problemColour;
        } else if (!row.chosen) {
            state = QStringLiteral("ei tuoda");
        } else if (row.existingId != 0) {
            // What happens to the row, not the choice's own wording ("ohita" read as an order).
            state = QStringLiteral("Jo rekisterissä: %1 – %2")
                        .arg(qs(row.existingName),
                             row.action == DuplicateAction::Update ? QStringLiteral("tiedot päivitetään")
                                                                   : QStringLiteral("ohitetaan"));
            colour = duplicateColour;
        } else {
            state = QStringLiteral("lisätään");
            for (const std::string& n : row.notes)
                state += QLatin1Char(' ') + qs(n);
        }
        // Blank rows and rows with problems get no check box, so they cannot be chosen.
        if (row.blank || !row.problems.empty()) {
            choose->setFlags(Qt::ItemIsEnabled);
        } else {
            choose->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            choose->setCheckState(row.chosen ? Qt::Checked : Qt::Unchecked);
        }
        grid_->setItem(r, kChooseColumn, choose);
        auto* stateItem = new QTableWidgetItem(state);
        stateItem->setToolTip(state);
        grid_->setItem(r, kStateColumn, stateItem);
        // The colour covers every column of the row, the choose and state cells included.
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (QTableWidgetItem* it = grid_->item(r, c))
                it->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    }
    filling_ = false;
    refreshSummary();
}

void CPersonImportDialog::refreshSummary()
{
    // A table problem is put in front of the counts and keeps Import disabled, as does a table
    // with nothing to add or update, such as one where every row is skipped.
    const std::string problem = model_->tableProblem();
    QString text = QStringLiteral("Lisätään %1, päivitetään %2, ohitetaan %3; virheellisiä rivejä %4.")
                       .arg(model_->toAdd())
                       .arg(model_->toUpdate())
                       .arg(model_->toSkip())
                       .arg(model_->withProblems());
    if (!problem.empty())
        text = qs(problem) + QLatin1Char(' ') + text;
    summary_->setText(text);
    import_->setEnabled(problem.empty() && model_->toAdd() + model_->toUpdate() > 0);
}

bool CPersonImportDialog::runImport()
{
    if (!model_)
        return false;
    // A table problem stops the import with a warning before anything else happens.
    if (const std::string p = model_->tableProblem(); !p.empty()) {
        prompter_.message(p, CPrompter::Icon::Warning);
        return false;
    }
    if (const int bad = model_->withProblems(); bad > 0) {
        // The default answer is No, and any answer but Yes cancels the import.
        const auto a = prompter_.ask(
            formatText("%1 virheellistä riviä jää tuomatta (ne näkyvät punaisina). Tuodaanko muut rivit?",
                       {std::to_string(bad)}),
            CPrompter::Buttons::YesNo, CPrompter::Answer::No);
        if (a != CPrompter::Answer::Yes)
            return false;
    }
    // The backup runs only after the user has agreed; if it returns false, nothing is imported.
    if (backup_ && !backup_())
        return false;
    // result_ is kept so the caller can read it through result() after the dialog is accepted.
    result_ = model_->run();
    // Information is used only when the run went well and either saved or changed nothing; for
    // example, ok with 3 added but not saved gives a Warning.
    prompter_.message(result_.message, result_.ok && (result_.saved || result_.added + result_.updated == 0)
                                           ? CPrompter::Icon::Information
                                           : CPrompter::Icon::Warning);
    return result_.ok;
}

// doc and prompter are captured by reference, so they must outlive the frame's connections; backup
// and done are captured by value.
void addPersonImportMenu(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter, std::function<bool()> backup,
                         std::function<void(const QString&)> done)
{
    QMenu* file = fileMenuOf(frame);
    QMenu* imports = nullptr;
    // When several submenus carry the name "import-menu", the last one wins.
    for (QAction* a : file->actions())
        if (a->menu() && a->menu()->objectName() == QStringLiteral("import-menu"))
            imports = a->menu();
    QMenu* into = imports ? imports : file;
    QAction* act = into->addAction(QStringLiteral("Tuo &henkilöt taulukosta..."));
    act->setObjectName(QStringLiteral("import-persons"));
    QObject::connect(file, &QMenu::aboutToShow, frame,
                     [act, &doc] { act->setEnabled(!doc.previousMonthView() && !doc.readOnly()); });
    QObject::connect(act, &QAction::triggered, frame, [frame, &doc, &prompter, backup, done] {
        CPersonImportDialog dlg(doc, prompter, backup, frame);
        // done receives the result message only when the dialog was accepted and a callback was
        // given.
        if (dlg.exec() == QDialog::Accepted && done)
            done(qs(dlg.result().message));
    });
}

} // namespace kelvo
