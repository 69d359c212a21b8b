/*
 * Provides the Qt dialogs for collection files and report imports, and the commands that chain
 * them. CCollectionDialogUi shows a CCollectionDialog model for one group. CImportDialog lets the
 * user tick lines of a CImportModel and preview each line's new and replaced figures.
 * CCsvMappingDialog and CUnmatchedNamesDialog are two mapping steps laid out by layoutMappingStep.
 * A .t19 import reads and checks the file, builds its lines and runs the import dialog. A .csv
 * import checks size and shape, maps columns, stores the column map, maps unmatched names, stores
 * the name map, then runs the same import dialog. Each dialog writes to its model first and
 * redraws from it in sync.
 */
#include "reporting/ui/collection_dialogs.hpp"
#include "base/ui/window_size.hpp"
#include "base/ui/contrast.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"
#include "reporting/collect_strings.hpp"
#include "reporting/reporting_hub.hpp"
#include "reporting/reporting_strings.hpp"
#include "reporting/ui/ui_text.hpp"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace kelvo {

namespace {

// Puts the accelerator "&" before the first occurrence of part in text.
QString withAccel(const std::string& text, const std::string& part)
{
    // With part "oista" in "Poista" the result is "P&oista", which makes O the Alt key. When part
    // is not found, the text gets no accelerator at all.
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return qtText(text);
    return qtText(text.substr(0, at)) + QLatin1Char('&') + qtText(text.substr(at));
}

// A mapping step: two captioned lists with "->" and "Poista" between them, and below them the
// step's check box, "Jatka" (the default) and "Peruuta" (rejects). Makes the buttons, and the
// check box with makeOption, in the tab order of the screen.
struct CMappingButtons {
    QPushButton* map;
    QPushButton* remove;
    QPushButton* proceed;
};

CMappingButtons layoutMappingStep(QDialog* dialog, QWidget* leftCaption, QListWidget* left, QWidget* rightCaption,
                                  QListWidget* right, const QString& mapTip, const std::function<QCheckBox*()>& makeOption)
{
    CMappingButtons b;
    b.map = new QPushButton(QStringLiteral("&->"), dialog);
    b.map->setToolTip(mapTip);
    b.remove = new QPushButton(withAccel(std::string(txt::kRemoveMapping), "oista"), dialog);
    // makeOption runs between the button creations, so the check box is created in screen order.
    // The caller's lambda also keeps its own pointer to it.
    QCheckBox* option = makeOption();
    b.proceed = new QPushButton(withAccel(std::string(txt::kContinue), "Jatka"), dialog);
    auto* cancel = new QPushButton(qtText(std::string(txt::kCancelAccel)), dialog);
    // Only proceed is the default button, so Enter in the step presses "Jatka". Cancel is not
    // returned because all it does is reject.
    for (QPushButton* button : {b.map, b.remove, cancel})
        button->setAutoDefault(false);
    b.proceed->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(leftCaption, 0, 0);
    grid->addWidget(rightCaption, 0, 2);
    grid->addWidget(left, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(b.map);
    middle->addWidget(b.remove);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(right, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(option);
    buttons->addStretch(1);
    buttons->addWidget(b.proceed);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    // The lists come from the caller, made before the buttons: Tab is set to read across.
    QWidget::setTabOrder(left, b.map);
    QWidget::setTabOrder(b.map, b.remove);
    QWidget::setTabOrder(b.remove, right);
    QWidget::setTabOrder(right, option);
    QWidget::setTabOrder(option, b.proceed);
    QWidget::setTabOrder(b.proceed, cancel);
    return b;
}

// Joins lines with single newlines and no trailing one. An empty list gives an empty text.
QString joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += (s.empty() ? "" : "\n") + l;
    return qtText(s);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Collection dialog

CCollectionDialogUi::CCollectionDialogUi(CCollectionDialog& model, GroupPicker pickGroup, QWidget* parent)
    : QDialog(parent), model_(model), pickGroup_(std::move(pickGroup))
{
    setObjectName(QStringLiteral("collection-dialog"));
    auto* monthBox = new QGroupBox(qtText(txt::kCollectionMonth), this);
    auto* monthLayout = new QHBoxLayout(monthBox);
    const auto names = model_.monthOptions();
    for (int i = 0; i < 2; ++i) {
        // The radio buttons get Alt+1 and Alt+2. Index 1 is the one that nextMonth selects.
        month_[i] = new QRadioButton(QStringLiteral("&%1 ").arg(i + 1) + qtText(names[static_cast<size_t>(i)]), monthBox);
        monthLayout->addWidget(month_[i]);
    }
    // The button is checked before any connection exists, so the model is not told its own value.
    month_[model_.nextMonth() ? 1 : 0]->setChecked(true);

    leader_ = new QLabel(this);
    publishers_ = new QLabel(this);
    missing_ = new QLabel(this);
    empty_ = new QCheckBox(this);
    assistant_ = new QCheckBox(withAccel(model_.assistantText(), "apulaiselle"), this);
    email_ = new QLineEdit(qtText(model_.emailField()), this);
    email_->setMaxLength(50);
    auto* emailLabel = new QLabel(withAccel(std::string(txt::kSecretaryEmail), "osoite"), this);
    emailLabel->setBuddy(email_);
    save_ = new QPushButton(this);
    send_ = new QPushButton(this);
    other_ = new QPushButton(withAccel(std::string(txt::kOtherGroup), "ryhmä"), this);
    done_ = new QPushButton(withAccel(std::string(txt::kReady), "mis"), this);
    // All four buttons are auto-default and save_ is the default, so Enter presses save unless
    // another button has focus.
    for (QPushButton* b : {save_, send_, other_, done_})
        b->setAutoDefault(true);
    save_->setDefault(true);

    auto* counts = new QHBoxLayout;
    counts->addWidget(publishers_);
    counts->addSpacing(24);
    counts->addWidget(missing_);
    counts->addStretch(1);

    auto* emailRow = new QHBoxLayout;
    emailRow->addWidget(emailLabel);
    emailRow->addWidget(email_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(other_);
    buttons->addStretch(1);
    buttons->addWidget(done_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(monthBox);
    layout->addWidget(leader_);
    layout->addLayout(counts);
    layout->addWidget(empty_);
    layout->addWidget(assistant_);
    layout->addLayout(emailRow);
    layout->addWidget(save_);
    layout->addWidget(send_);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Only the second button is connected. The two are exclusive, so every change of month toggles
    // it, on or off.
    connect(month_[1], &QRadioButton::toggled, this, [this](bool on) {
        model_.setNextMonth(on);
        sync();
    });
    connect(empty_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setEmpty(on);
        sync();
    });
    connect(assistant_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setToAssistant(on);
        sync();
    });
    connect(email_, &QLineEdit::textEdited, this, [this](const QString& s) { model_.setEmailField(utf8Text(s)); });
    connect(save_, &QPushButton::clicked, this, [this] {
        // The field is pushed to the model before saving or sending, then read back, so any change
        // the model made to the address shows in the field.
        model_.setEmailField(utf8Text(email_->text()));
        model_.save();
        email_->setText(qtText(model_.emailField()));
    });
    connect(send_, &QPushButton::clicked, this, [this] {
        model_.setEmailField(utf8Text(email_->text()));
        model_.send();
        email_->setText(qtText(model_.emailField()));
    });
    connect(other_, &QPushButton::clicked, this, [this] {
        // Without a picker g stays 0 and nothing changes. A picked value of 0 or less also leaves
        // the dialog as it was.
        const int g = pickGroup_ ? pickGroup_(this, model_.group()) : 0;
        if (g > 0) {
            model_.setGroup(g);
            // The empty box is unchecked with its signals blocked, so setEmpty is not called. sync
            // then sets the box's text and visibility for the new group.
            const QSignalBlocker block(empty_);
            empty_->setChecked(false);
            sync();
        }
    });
    // Disabled when no picker was given.
    other_->setEnabled(static_cast<bool>(pickGroup_));
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);

    sync();
    openAtLeast(this, 520);
}

void CCollectionDialogUi::sync()
{
    // The title and labels come from the model each time, because month, group and options change
    // them.
    setWindowTitle(qtText(model_.title()));
    leader_->setText(qtText(model_.leaderText()));
    publishers_->setText(qtText(model_.publishersText()));
    missing_->setText(qtText(model_.missingText()));
    empty_->setText(withAccel(model_.emptyText(), "uusi"));
    empty_->setVisible(model_.emptyVisible());
    {
        // Signals are blocked so that setting the box from the model does not call setToAssistant
        // again.
        const QSignalBlocker block(assistant_);
        assistant_->setChecked(model_.toAssistant());
    }
    assistant_->setVisible(model_.assistantVisible());
    // The save and send buttons get an accelerator only while enabled. Disabled ones show the
    // plain text.
    save_->setText(model_.saveEnabled() ? withAccel(model_.saveText(), "tallenna") : qtText(model_.saveText()));
    save_->setEnabled(model_.saveEnabled());
    send_->setText(model_.sendEnabled() ? withAccel(model_.sendText(), "Luo") : qtText(model_.sendText()));
    send_->setEnabled(model_.sendEnabled());
}

// ---------------------------------------------------------------------------------------------
// Import dialog

CImportDialog::CImportDialog(CImportModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    // The object name depends on the import mode; the window title does not.
    setObjectName(model.mode() == CImportModel::Mode::Csv ? QStringLiteral("csv-import-dialog")
                                                          : QStringLiteral("import-dialog"));
    setWindowTitle(qtText(CImportModel::title()));

    list_ = new QListWidget(this);
    list_->setMinimumWidth(300);
    // Every line starts unchecked. The model's selection is applied by sync at the end of the
    // constructor.
    for (int i = 0; i < static_cast<int>(model_.lines().size()); ++i) {
        auto* item = new QListWidgetItem(qtText(model_.lines()[static_cast<size_t>(i)].name), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(qtText(model_.tooltip(i)));
    }

    const std::vector<std::string> cols = CImportModel::previewColumns();
    // Two fixed rows: row 0 holds the new data and row 1 what it replaces.
    preview_ = new QTableWidget(2, static_cast<int>(cols.size()), this);
    for (int c = 0; c < static_cast<int>(cols.size()); ++c)
        preview_->setHorizontalHeaderItem(c, new QTableWidgetItem(qtText(cols[static_cast<size_t>(c)])));
    preview_->setVerticalHeaderItem(0, new QTableWidgetItem(qtText(CImportModel::newDataTitle())));
    preview_->setVerticalHeaderItem(1, new QTableWidgetItem(qtText(CImportModel::replacedTitle())));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    preview_->horizontalHeader()->setStretchLastSection(true);
    // The height fits the header and both rows, so the preview never scrolls.
    preview_->setFixedHeight(preview_->horizontalHeader()->sizeHint().height()
                             + 2 * preview_->verticalHeader()->defaultSectionSize() + 6);

    problems_ = new QPlainTextEdit(joined(model_.problems()), this);
    problems_->setReadOnly(true);
    // Hidden when the model found no problems.
    problems_->setVisible(!model_.problems().empty());
    problems_->setMaximumHeight(90);

    available_ = new QLabel(this);
    selected_ = new QLabel(this);
    all_ = new QPushButton(withAccel(std::string(txt::kSelectAll), "kaikki"), this);
    none_ = new QPushButton(withAccel(std::string(txt::kClearAll), "oista"), this);
    import_ = new QPushButton(withAccel(std::string(txt::kImportSelected), "Tuo"), this);
    auto* cancel = new QPushButton(qtText(std::string(txt::kCancelAccel)), this);
    for (QPushButton* b : {all_, none_, import_, cancel})
        b->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(all_);
    side->addWidget(none_);
    side->addStretch(1);
    side->addWidget(import_);
    side->addWidget(cancel);

    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(preview_);
    layout->addWidget(available_);
    layout->addWidget(selected_);
    layout->addWidget(problems_);

    // Check changes go to the model, and sync then sets every check mark from the model.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        model_.setSelected(list_->row(item), item->checkState() == Qt::Checked);
        sync();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { showPreview(row); });
    // Enter on a line ticks or clears it, as Space does.
    connect(list_, &QListWidget::itemActivated, this, [](QListWidgetItem* item) {
        // Changing the check state fires itemChanged, so Enter reaches the model the same way a
        // click does.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(all_, &QPushButton::clicked, this, [this] {
        model_.selectAll();
        sync();
    });
    connect(none_, &QPushButton::clicked, this, [this] {
        model_.clearAll();
        sync();
    });
    connect(import_, &QPushButton::clicked, this, [this] {
        // takeOver's result is kept for imported(), which the caller reads after exec.
        imported_ = model_.takeOver();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // setCurrentRow triggers showPreview through the connection above. The direct call also covers
    // an empty list, where the row stays -1 and the preview is blanked.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    showPreview(list_->currentRow());
    sync();
    list_->setFocus();
    resize(sizeHint().expandedTo(QSize(760, 460)));
}

void CImportDialog::sync()
{
    // itemChanged is blocked while check marks are set from the model; otherwise it would call
    // setSelected for each line.
    const QSignalBlocker block(list_);
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(model_.selected(i) ? Qt::Checked : Qt::Unchecked);
    available_->setText(qtText(model_.availableText()));
    selected_->setText(qtText(model_.selectedText()));
    // The import button is shown only when the model allows it; it is hidden, not disabled.
    import_->setVisible(model_.importVisible());
}

void CImportDialog::showPreview(int row)
{
    for (int r = 0; r < 2; ++r) {
        // Row -1 gives a row of empty cells as wide as the preview.
        const std::vector<std::string> cells =
            row >= 0 ? model_.previewRow(row, r == 0) : std::vector<std::string>(CImportModel::previewColumns().size());
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(qtText(cells[static_cast<size_t>(c)]));
            // New data are drawn in a blue adjusted for contrast against the table's base colour.
            // The replaced row keeps the default colour.
            if (r == 0)
                item->setForeground(readableOn(QColor(0, 0, 204), preview_->palette().color(QPalette::Base)));
            preview_->setItem(r, c, item);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Column mapping

CCsvMappingDialog::CCsvMappingDialog(CCsvMapping& model, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), model_(model), prompter_(prompter)
{
    setObjectName(QStringLiteral("csv-mapping-dialog"));
    setWindowTitle(qtText(model_.title()));
    sources_ = new QListWidget(this);
    for (const auto& h : model_.sources())
        sources_->addItem(qtText(h));
    targets_ = new QListWidget(this);
    auto* sourceLabel = new QLabel(withAccel(std::string(txt::kChooseSource), "lähdesarake"), this);
    sourceLabel->setBuddy(sources_);
    auto* targetLabel = new QLabel(withAccel(std::string(txt::kChooseTarget), "kohdekenttä"), this);
    targetLabel->setBuddy(targets_);
    const CMappingButtons b = layoutMappingStep(
        this, sourceLabel, sources_, targetLabel, targets_,
        QStringLiteral("Yhdistä valittu lähdesarake valittuun kohdekenttään"), [this] {
            // Created inside the layout helper's callback so it lands in screen order. The "&"
            // prefix adds an accelerator to the model's text.
            fromHours_ = new QCheckBox(qtText(CCsvMapping::fromHoursText()), this);
            fromHours_->setText(QStringLiteral("&") + fromHours_->text());
            return fromHours_;
        });
    map_ = b.map;
    remove_ = b.remove;
    continue_ = b.proceed;

    // A click on a target maps the selected source to it; "->" does the same from the keyboard.
    connect(targets_, &QListWidget::itemClicked, this, [this] { mapSelected(); });
    connect(map_, &QPushButton::clicked, this, &CCsvMappingDialog::mapSelected);
    connect(remove_, &QPushButton::clicked, this, [this] {
        // Removes the mapping of the current target row. The row is passed as it stands, -1 when
        // none is current.
        model_.remove(targets_->currentRow());
        sync();
    });
    connect(fromHours_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setFromHours(on);
        sync();
    });
    connect(continue_, &QPushButton::clicked, this, [this] {
        // The step cannot go on until some column is mapped as the name. The dialog stays open
        // after the warning.
        if (!model_.hasName()) {
            prompter_.message(txt::kNeedNameColumn, CPrompter::Icon::Warning);
            return;
        }
        accept();
    });

    // toggled is already connected, so setting the box may call setFromHours and sync once more.
    fromHours_->setChecked(model_.fromHours());
    sync();
    sources_->setFocus();
    if (sources_->count() > 0)
        sources_->setCurrentRow(0);
    resize(sizeHint().expandedTo(QSize(640, 380)));
}

void CCsvMappingDialog::mapSelected()
{
    const int source = sources_->currentRow();
    const int target = targets_->currentRow();
    // Needs a current row in both lists and a selected source. Otherwise a click on a target does
    // nothing.
    if (source < 0 || target < 0 || sources_->selectedItems().isEmpty())
        return;
    model_.map(target, source);
    sync();
}

void CCsvMappingDialog::sync()
{
    // The target list is rebuilt from the model with its signals blocked, and the current row is
    // put back by position.
    const int row = targets_->currentRow();
    const QSignalBlocker block(targets_);
    targets_->clear();
    for (const auto& t : model_.targetItems())
        targets_->addItem(qtText(t));
    targets_->setCurrentRow(row);
}

// ---------------------------------------------------------------------------------------------
// Unmatched names

CUnmatchedNamesDialog::CUnmatchedNamesDialog(CCsvNames& model, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), model_(model), prompter_(prompter)
{
    setObjectName(QStringLiteral("unmatched-names-dialog"));
    setWindowTitle(qtText(model_.countText()));
    names_ = new QListWidget(this);
    publishers_ = new QListWidget(this);
    for (const auto& p : model_.publishers())
        publishers_->addItem(qtText(p.name));
    // count_ doubles as the caption of the name list. sync prefixes its text with "&", giving the
    // list an accelerator.
    count_ = new QLabel(this);
    count_->setBuddy(names_);
    // Alt+J is the next step's (Jatka).
    auto* publishersLabel = new QLabel(QStringLiteral("J&ulistajat"), this);
    publishersLabel->setBuddy(publishers_);
    const CMappingButtons b = layoutMappingStep(
        this, count_, names_, publishersLabel, publishers_, QStringLiteral("Yhdistä valittu nimi valittuun julistajaan"),
        [this] { return skip_ = new QCheckBox(withAccel(std::string(txt::kSkipUnmatched), "tunnistamattomat"), this); });
    map_ = b.map;
    remove_ = b.remove;
    continue_ = b.proceed;

    connect(map_, &QPushButton::clicked, this, [this] {
        // Maps the current name to the current publisher; a double click in the publisher list
        // does the same.
        model_.map(names_->currentRow(), publishers_->currentRow());
        sync();
    });
    connect(publishers_, &QListWidget::itemDoubleClicked, this, [this] {
        model_.map(names_->currentRow(), publishers_->currentRow());
        sync();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        // Drops the mapping of the current name.
        model_.unmap(names_->currentRow());
        sync();
    });
    connect(skip_, &QCheckBox::toggled, this, [this](bool on) { model_.setSkip(on); });
    connect(continue_, &QPushButton::clicked, this, [this] {
        // canContinue decides whether names may still be open. The skip box feeds it through
        // setSkip.
        if (!model_.canContinue()) {
            prompter_.message(txt::kUnmatchedLeft, CPrompter::Icon::Warning);
            return;
        }
        accept();
    });

    sync();
    if (names_->count() > 0)
        names_->setCurrentRow(0);
    names_->setFocus();
    resize(sizeHint().expandedTo(QSize(620, 400)));
}

void CUnmatchedNamesDialog::sync()
{
    const int row = names_->currentRow();
    const QSignalBlocker block(names_);
    names_->clear();
    // The name list is rebuilt like the target list above: signals blocked, current row restored
    // by position.
    for (int i = 0; i < static_cast<int>(model_.unmatched().size()); ++i)
        names_->addItem(qtText(model_.unmatchedItem(i)));
    names_->setCurrentRow(row);
    count_->setText(QStringLiteral("&") + qtText(model_.countText()));
}

// ---------------------------------------------------------------------------------------------
// The hub's commands

namespace {

std::optional<Bytes> readChosen(CPrompter& prompter, const QString& path)
{
    auto file = readFile(utf8Text(path));
    // A file that cannot be read, or one read shorter than its stated size, is reported with its
    // path, and nothing is returned.
    if (!file || file->fileSize > file->data.size()) {
        prompter.message(formatText(txt::kCannotRead, {utf8Text(path)}), CPrompter::Icon::Warning);
        return std::nullopt;
    }
    return std::move(file->data);
}

bool runImportDialog(QWidget* parent, CPrompter& prompter, CImportModel& model)
{
    // With no lines the dialog is not opened. A message lists kNothingToImport followed by each
    // problem, and false is returned.
    if (model.lines().empty()) {
        std::vector<std::string> text{std::string(txt::kNothingToImport)};
        text.insert(text.end(), model.problems().begin(), model.problems().end());
        prompter.message(utf8Text(joined(text)), CPrompter::Icon::Information);
        return false;
    }
    CImportDialog dialog(model, parent);
    dialog.exec();
    // True only when at least one line was taken over. Cancelling gives false.
    return dialog.imported() > 0;
}

bool writeInDataFolder(CKelvoDoc& doc, CPrompter& prompter, const char* name, const Bytes& bytes)
{
    std::string error;
    // The file is written with writeFileAtomic under the data folder root. On failure the name and
    // error are shown and false is returned.
    if (writeFileAtomic(findInFolder(doc.folder().root(), name), bytes, &error))
        return true;
    prompter.message(formatText(txt::kCannotWrite, {name, error}), CPrompter::Icon::Warning);
    return false;
}

Bytes readInDataFolder(const CKelvoDoc& doc, const char* name)
{
    auto f = readFile(findInFolder(doc.folder().root(), name));
    // A file that cannot be read gives empty bytes.
    return f ? f->data : Bytes{};
}

} // namespace

void runCollectionSave(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, CMailer* mailer, const GroupPicker& pick)
{
    // Without groups there is nothing to collect for.
    if (doc.groups().count() == 0) {
        prompter.message(txt::kNoGroups, CPrompter::Icon::Information);
        return;
    }
    // The picker starts at group 1, and without a picker group 1 is used directly. A result of 0
    // or less ends the command.
    const int g = pick ? pick(parent, 1) : 1;
    if (g <= 0)
        return;
    CCollectionDialog model(doc, g, prompter, mailer);
    // The picker is passed on so the dialog's other-group button can use it.
    CCollectionDialogUi dialog(model, pick, parent);
    dialog.exec();
}

bool importCollectionFile(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const QString& path)
{
    // Paths that do not end in .t19, in any letter case, return false without a message.
    if (!path.endsWith(QStringLiteral(".t19"), Qt::CaseInsensitive))
        return false;
    const auto bytes = readChosen(prompter, path);
    if (!bytes)
        return false;
    // The whole file is parsed. When ok is false, the path and the parser's error are shown.
    const CCollectionFile file = readCollectionFile(bytes->data(), bytes->size());
    if (!file.ok) {
        prompter.message(formatText(txt::kNotCollectionFile, {utf8Text(path), file.error}), CPrompter::Icon::Warning);
        return false;
    }
    // The file must be for the right month. wrongMonthText is empty when it is.
    if (const std::string wrong = wrongMonthText(doc, file); !wrong.empty()) {
        prompter.message(wrong, CPrompter::Icon::Warning);
        return false;
    }
    CCollectionLines lines = collectionLines(doc, file);
    // The file's own problems come first, then those found while building its lines.
    std::vector<std::string> problems = file.problems;
    problems.insert(problems.end(), lines.problems.begin(), lines.problems.end());
    CImportModel model(doc, prompter, CImportModel::Mode::Collection, std::move(lines.lines), problems);
    return runImportDialog(parent, prompter, model);
}

bool runCollectionImport(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    // Returned files come by mail: looked for where attachments land (or where the last one was).
    const QString path = chooseFileToOpen(parent, qtText(txt::kChooseT19), proposedFolder(FileKind::CollectionFile),
                                          qtText(txt::kT19Filter) + QStringLiteral(" (*.t19 *.T19)"));
    if (path.isEmpty())
        return false;
    // The folder is remembered before the import, so the next choice opens there whatever the
    // outcome.
    rememberFolder(FileKind::CollectionFile, path);
    return importCollectionFile(parent, doc, prompter, path);
}

bool importCsvFile(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const QString& path)
{
    // Paths that do not end in .csv, in any letter case, return false without a message.
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return false;
    // The size first: a file far larger than any report file is not read at all.
    const auto file = readFile(utf8Text(path), kCsvMaxBytes);
    // When the capped read fails, no size check is made, and readChosen below reports the path.
    if (file) {
        // fileSize is the size on disk, known even though at most kCsvMaxBytes were read.
        // csvSizeProblem is empty when the size is acceptable.
        if (const std::string big = csvSizeProblem(utf8Text(path), file->fileSize); !big.empty()) {
            prompter.message(big, CPrompter::Icon::Warning);
            return false;
        }
    }
    // The file is read a second time, this time whole.
    const auto bytes = readChosen(prompter, path);
    if (!bytes)
        return false;
    // The bytes are decoded to text before parsing. csvShapeRefusal is empty only for a table the
    // steps below can use, and they read rows[0] as the header row.
    const std::optional<CCsvTable> table =
        parseCsv(decodeCsvBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    if (const std::string refusal = csvShapeRefusal(table); !refusal.empty()) {
        prompter.message(refusal, CPrompter::Icon::Warning);
        return false;
    }

    // The header row and the stored column map from the data folder seed the mapping.
    CCsvMapping mapping(utf8Text(path), table->rows[0], readInDataFolder(doc, kColumnMapFile));
    {
        // The dialog is scoped so it is destroyed before the next step. A cancelled mapping ends
        // the import with false.
        CCsvMappingDialog dialog(mapping, prompter, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The column map is stored right after acceptance, before the number check, so a later refusal
    // keeps the mapping. A failed write is reported but does not stop the import.
    writeInDataFolder(doc, prompter, kColumnMapFile, mapping.encode());
    if (const std::string notNumber = csvNumberProblem(*table, mapping.columnMap()); !notNumber.empty()) {
        prompter.message(notNumber, CPrompter::Icon::Warning);
        return false;
    }

    // Names are matched using the stored name map. The names dialog opens only when some remain
    // open.
    CCsvNames names(doc, csvLines(doc, *table, mapping.columnMap()), readInDataFolder(doc, kNameMapFile));
    if (names.openCount() > 0) {
        CUnmatchedNamesDialog dialog(names, prompter, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The name map is written only after the user accepts the names step.
        writeInDataFolder(doc, prompter, kNameMapFile, names.encode());
    }

    std::vector<std::string> problems;
    // convertCsvLines adds its problems to the list, and the import dialog or the
    // nothing-to-import message shows them.
    std::vector<CImportLine> lines = convertCsvLines(doc, *table, mapping.columnMap(), names.result(), problems);
    CImportModel model(doc, prompter, CImportModel::Mode::Csv, std::move(lines), problems);
    return runImportDialog(parent, prompter, model);
}

bool runCsvImport(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    // The dialog title carries the report month's name.
    const QString title = qtText(formatText(txt::kChooseCsv, {calendarMonthName(doc.reportMonthIndex())}));
    // A report file comes from outside the data folder, by mail or from a spreadsheet.
    const QString path = chooseFileToOpen(parent, title, proposedFolder(FileKind::CollectionFile),
                                          qtText(txt::kCsvFilter) + QStringLiteral(" (*.csv *.CSV)"));
    if (path.isEmpty())
        return false;
    // The same remembered folder kind as for .t19 files is used, so both imports start where the
    // last one came from.
    rememberFolder(FileKind::CollectionFile, path);
    return importCsvFile(parent, doc, prompter, path);
}

} // namespace kelvo
