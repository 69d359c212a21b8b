/*
 * Implements the field service group dialogs as thin views over model objects. Most widget signals
 * call a model setter, and then a sync or refresh method reads the whole model again and rewrites
 * the widgets. The models count groups from 1 while list and tree rows count from 0, so each row
 * is shifted by one in both directions. The groups dialog opens the editor and members dialogs
 * modally and refreshes after each one. The other group dialog may ask the rename question before
 * it commits. Signal blockers inside the sync methods stop these rewrites from feeding back into
 * the models.
 */
#include "people/ui/group_windows.hpp"
#include "base/ui/help_topics.hpp"

#include "base/format.hpp"
#include "store/group_rules.hpp"
#include "people/people_strings.hpp"
#include "people/ui/people_widgets.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "store/kelvo_doc.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelvo {

using namespace people_ui;

namespace {

// Only rejected is wired here, so each caller connects accepted itself, either to a model check or
// straight to accept.
QDialogButtonBox* okCancel(QDialog* dlg)
{
    auto* buttons = new QDialogButtonBox(dlg);
    buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

// The label's current font is copied, made bold and set back, because a QLabel takes its font as a
// whole.
QLabel* boldLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Groups dialog

CGroupsDialog::CGroupsDialog(CKelvoDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc), model_(doc)
{
    setObjectName(QStringLiteral("groups"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTreeWidget(this);
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAllColumnsShowFocus(true);
    // Column 0 shows the group number, and the remaining headers come from the model's column
    // titles.
    QStringList headers{QStringLiteral("#")};
    for (const auto& t : model_.columnTitles())
        headers << qs(t);
    table_->setHeaderLabels(headers);
    table_->header()->setStretchLastSection(true);
    note_ = new QLabel(qs(model_.note()), this);
    auto* buttons = new QHBoxLayout;
    edit_ = new QPushButton(this);
    members_ = new QPushButton(qs(txt::kGroupMembers), this);
    done_ = new QPushButton(qs(txt::kDone), this);
    edit_->setDefault(true);
    buttons->addWidget(edit_);
    buttons->addWidget(members_);
    buttons->addStretch(1);
    buttons->addWidget(done_);
    layout->addWidget(table_, 1);
    layout->addWidget(note_);
    layout->addLayout(buttons);

    connect(table_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // Rows count from 0 and groups from 1: clicking the third row selects group 3.
        model_.select(table_->indexOfTopLevelItem(item) + 1);
        // A line beyond the groups in use stands for the first free group: move the highlight
        // there once the view has finished its own selection of the clicked line.
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    // Activating a row by double-click or Enter opens the editor, just like the edit button does.
    connect(table_, &QTreeWidget::itemActivated, this, [this] { edit(); });
    connect(edit_, &QPushButton::clicked, this, [this] { edit(); });
    connect(members_, &QPushButton::clicked, this, [this] { showMembers(); });
    connect(done_, &QPushButton::clicked, this, [this] { accept(); });
    // The rows are filled first, so the column sizing below measures their real contents.
    refresh();
    // The last column is skipped because it stretches to fill the remaining width.
    for (int c = 0; c < table_->columnCount() - 1; ++c)
        table_->resizeColumnToContents(c);
    // These are pixel floors: a column measured at 120 px becomes 180 px, and a wider one keeps
    // its own width.
    table_->setColumnWidth(1, std::max(table_->columnWidth(1), 180));
    table_->setColumnWidth(2, std::max(table_->columnWidth(2), 180));
    table_->setColumnWidth(3, std::max(table_->columnWidth(3), 170));
    table_->setColumnWidth(4, std::max(table_->columnWidth(4), 100));
    // All twenty groups at once, without scrolling.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width sums every column except the stretching last one, plus both frames, and leaves 80
    // px for the last column.
    int width = 2 * table_->frameWidth() + 80;
    for (int c = 0; c < table_->columnCount() - 1; ++c)
        width += table_->columnWidth(c);
    // Twenty rows at the height of row 0, plus the header and both frames. With 18 px rows, a 24
    // px header and a 1 px frame this gives 360 + 24 + 2 = 386, so the minimum height is 390.
    const int rows = table_->sizeHintForRow(0) * 20 + table_->header()->sizeHint().height() + 2 * table_->frameWidth();
    table_->setMinimumSize(width, rows + 4);
    table_->setFocus();
}

void CGroupsDialog::refresh()
{
    // Blocking signals keeps clear() and setCurrentItem from emitting currentItemChanged, which
    // would call model_.select and queue yet another refresh.
    const QSignalBlocker block(table_);
    const auto lines = model_.lines();
    // Items are rebuilt only when the number of lines changes; otherwise the existing items are
    // reused and only their cells are rewritten.
    if (table_->topLevelItemCount() != static_cast<int>(lines.size())) {
        table_->clear();
        for (size_t k = 0; k < lines.size(); ++k)
            table_->addTopLevelItem(new QTreeWidgetItem(table_));
    }
    // Groups that are not defined are drawn in the disabled text colour, and defined ones in the
    // normal text colour.
    const QColor undefined = palette().color(QPalette::Disabled, QPalette::Text);
    for (size_t k = 0; k < lines.size(); ++k) {
        const auto& l = lines[k];
        QTreeWidgetItem* item = table_->topLevelItem(static_cast<int>(k));
        // Six cells per row; group 7, for example, shows "#7" followed by its overseer, assistant,
        // place, day and time.
        const std::string cells[] = {"#" + std::to_string(l.group), l.overseer, l.assistant, l.place, l.day, l.time};
        for (int c = 0; c < 6; ++c) {
            item->setText(c, qs(cells[c]));
            item->setForeground(c, l.defined ? palette().color(QPalette::Text) : undefined);
        }
    }
    // The model's selection counts from 1. If it is 0, topLevelItem(-1) yields no item and the
    // current item is cleared.
    table_->setCurrentItem(table_->topLevelItem(model_.selected() - 1));
    note_->setVisible(model_.noteVisible());
    edit_->setText(qs(model_.editButtonText()));
    members_->setEnabled(model_.membersEnabled());
}

void CGroupsDialog::edit()
{
    // The editor works on the model's editor object for the selected group, and refresh runs
    // whether the editor was accepted or cancelled.
    CGroupEditorDialog dlg(doc_, model_.editor(), this);
    dlg.exec();
    refresh();
}

void CGroupsDialog::showMembers()
{
    // Re-checks membersEnabled, so the call does nothing when the model offers no members view.
    if (!model_.membersEnabled())
        return;
    CGroupMembersDialog dlg(model_.members(), this);
    dlg.exec();
    refresh();
}

// The Done button accepts, and Escape or closing the window rejects, so every way out passes
// through this method and runs model_.done() before the dialog ends.
void CGroupsDialog::done(int r)
{
    model_.done();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------------------------
// Group editor

CGroupEditorDialog::CGroupEditorDialog(CKelvoDoc& doc, CGroupEditorModel model, QWidget* parent)
    : QDialog(parent), doc_(doc), model_(std::move(model))
{
    setObjectName(QStringLiteral("group-editor"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Creates a line edit with a length tooltip and stores it in texts_ by its Text value. A label
    // goes in column 0 only when one is given: the Name field has none because the checkbox above
    // it serves as its label.
    auto addField = [&](int row, Text t, std::string_view label, int max) {
        auto* e = new QLineEdit(this);
        e->setToolTip(qs(formatText(txt::kAtMostChars, {std::to_string(max)})));
        texts_[static_cast<size_t>(t)] = e;
        if (!label.empty())
            grid->addWidget(new QLabel(qs(label), this), row, 0);
        grid->addWidget(e, row, 1);
        connect(e, &QLineEdit::textEdited, this, [this, t](const QString& s) { model_.setText(t, us(s)); });
        return e;
    };
    // Adds a choose button in column 2. Auto-default is off so that Enter in a field triggers OK
    // instead of this button. A publisher index of 0 counts as no choice; any other index goes to
    // the overseer or the assistant, and sync then copies the resulting texts into the fields.
    auto chooseButton = [&](int row, bool overseer) {
        auto* b = new QPushButton(qs(txt::kChoosePlain), this);
        b->setAutoDefault(false);
        grid->addWidget(b, row, 2);
        connect(b, &QPushButton::clicked, this, [this, overseer] {
            const int index = choosePublisher(this, doc_);
            if (index == 0)
                return;
            if (overseer)
                model_.chooseOverseer(index);
            else
                model_.chooseAssistant(index);
            sync();
        });
    };
    // The grid rows are 0 overseer, 1 assistant, 2 place, 3 day, 4 time, 5 the name checkbox
    // spanning three columns, and 6 the name field.
    addField(0, Text::Overseer, txt::kColOverseer, kGroupOverseerMax)->setMinimumWidth(240);
    chooseButton(0, true);
    addField(1, Text::Assistant, txt::kColAssistant, kGroupAssistantMax);
    chooseButton(1, false);
    addField(2, Text::Place, txt::kColPlace, kGroupPlaceMax);
    grid->addWidget(new QLabel(qs(txt::kColDay), this), 3, 0);
    day_ = new QComboBox(this);
    fillCombo(day_, model_.dayEntries());
    grid->addWidget(day_, 3, 1);
    addField(4, Text::Time, txt::kColTime, kGroupTimeMax);
    nameBox_ = new QCheckBox(qs(txt::kGroupNameOptional), this);
    grid->addWidget(nameBox_, 5, 0, 1, 3);
    addField(6, Text::Name, {}, kGroupNameMax);
    layout->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    auto* members = new QPushButton(qs(txt::kGroupMembers), this);
    members->setAutoDefault(false);
    QDialogButtonBox* buttons = okCancel(this);
    bottom->addWidget(members);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addSpacing(6);
    layout->addLayout(bottom);

    connect(day_, &QComboBox::currentIndexChanged, this, [this](int d) { model_.setDay(d); });
    // Toggling the checkbox calls sync so that the name field's enabled state follows
    // model_.nameFieldEnabled().
    connect(nameBox_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setNameBox(on);
        sync();
    });
    connect(members, &QPushButton::clicked, this, [this] {
        // The members dialog gets a fresh members model for this editor's group, and the editor
        // does not sync afterwards.
        CGroupMembersDialog dlg(CGroupMembersModel(doc_, model_.group()), this);
        dlg.exec();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // When model_.ok() refuses, the editor stays open.
        if (model_.ok())
            accept();
    });
    // The first sync loads the model's texts, day and checkbox into the empty widgets.
    sync();
}

void CGroupEditorDialog::sync()
{
    for (Text t : {Text::Overseer, Text::Assistant, Text::Place, Text::Time, Text::Name}) {
        const QString want = qs(model_.text(t));
        // setText is called only when the text differs, because it moves the cursor and clears the
        // field's undo history.
        if (field(t)->text() != want)
            field(t)->setText(want);
    }
    setComboIndex(day_, model_.day());
    {
        // Blocked, so that setting the checkbox does not call setNameBox and sync again from
        // inside sync.
        const QSignalBlocker block(nameBox_);
        nameBox_->setChecked(model_.nameBox());
    }
    field(Text::Name)->setEnabled(model_.nameFieldEnabled());
}

// ---------------------------------------------------------------------------------------------
// Members dialog

CGroupMembersDialog::CGroupMembersDialog(CGroupMembersModel model, QWidget* parent)
    : QDialog(parent), model_(std::move(model))
{
    setObjectName(QStringLiteral("group-members"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;

    groups_ = new QListWidget(this);
    fillList(groups_, model_.groupEntries());
    // The fixed width fits the widest entry plus both frames, with 24 px to spare.
    groups_->setFixedWidth(groups_->sizeHintForColumn(0) + 2 * groups_->frameWidth() + 24);

    auto* leftColumn = new QVBoxLayout;
    left_ = new QListWidget(this);
    // The left list only displays the members: it takes no selection and no focus.
    left_->setSelectionMode(QAbstractItemView::NoSelection);
    left_->setFocusPolicy(Qt::NoFocus);
    count_ = new QLabel(this);
    inactiveCount_ = new QLabel(this);
    inactive_ = new QCheckBox(qs(txt::kIncludeInactive), this);
    leftColumn->addWidget(left_, 1);
    leftColumn->addWidget(count_);
    leftColumn->addWidget(inactiveCount_);
    leftColumn->addWidget(inactive_);

    auto* middle = new QVBoxLayout;
    name_ = boldLabel(this);
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    target_ = new QLabel(this);
    target_->setAlignment(Qt::AlignCenter);
    choose_ = new QPushButton(qs(txt::kChooseArrows), this);
    middle->addStretch(1);
    middle->addWidget(name_);
    middle->addWidget(target_);
    middle->addWidget(choose_);
    middle->addStretch(1);

    auto* rightColumn = new QVBoxLayout;
    filter_ = new QComboBox(this);
    fillCombo(filter_, model_.filterEntries());
    unassigned_ = new QCheckBox(this);
    right_ = new QListWidget(this);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filter_);
    filterRow->addWidget(unassigned_, 1);
    rightColumn->addLayout(filterRow);
    rightColumn->addWidget(right_, 1);

    columns->addWidget(groups_);
    // The stretch factors give the members, middle and others columns a 3:2:3 share of the
    // remaining width.
    columns->addLayout(leftColumn, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(rightColumn, 3);
    layout->addLayout(columns, 1);

    auto* bottom = new QHBoxLayout;
    auto* done = new QPushButton(qs(txt::kDonePlain), this);
    bottom->addStretch(1);
    bottom->addWidget(done);
    layout->addLayout(bottom);
    left_->setMinimumSize(230, 380);
    right_->setMinimumWidth(250);
    name_->setMinimumWidth(170);

    connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The group row counts from 0, so row 0 selects group 1; the full sync then rebuilds both
        // lists.
        model_.setGroup(row + 1);
        sync();
    });
    connect(inactive_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setIncludeInactive(on);
        sync();
    });
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int f) {
        model_.setFilter(f);
        sync();
    });
    connect(unassigned_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setUnassignedOnly(on);
        sync();
    });
    connect(right_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Only the selection changes here, so syncSelection runs instead of a full sync, which
        // would refill this list while its own signal is still being handled.
        model_.selectRight(row);
        syncSelection();
    });
    connect(right_, &QListWidget::itemActivated, this, [this] {
        // The dialog is rewritten only when model_.choose() returns true.
        if (model_.choose())
            sync();
    });
    connect(choose_, &QPushButton::clicked, this, [this] {
        if (model_.choose())
            sync();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    sync();
    right_->setFocus();
}

void CGroupMembersDialog::sync()
{
    // The title is recomputed on every sync because the model may change it when the group
    // changes.
    setWindowTitle(qs(model_.title()));
    setListRow(groups_, model_.group() - 1);
    // The same vector serves both lists and is cleared between them.
    std::vector<std::string> texts;
    for (const auto& l : model_.leftLines())
        texts.push_back(l.text);
    fillList(left_, texts);
    count_->setText(qs(model_.countText()));
    inactiveCount_->setVisible(model_.inactiveCountVisible());
    inactiveCount_->setText(qs(model_.inactiveCountText()));
    {
        // Both boxes are blocked so that setting their state does not call the model setters and
        // sync again.
        const QSignalBlocker b1(inactive_), b2(unassigned_);
        inactive_->setChecked(model_.includeInactive());
        unassigned_->setVisible(model_.unassignedBoxVisible());
        unassigned_->setText(qs(model_.unassignedBoxText()));
        unassigned_->setChecked(model_.unassignedOnly());
    }
    setComboIndex(filter_, model_.filter());
    texts.clear();
    for (const auto& l : model_.rightLines())
        texts.push_back(l.text);
    fillList(right_, texts);
    // This ends with syncSelection so that the right list's selection, the name label and the
    // choose button match the list just refilled.
    syncSelection();
}

void CGroupMembersDialog::syncSelection()
{
    setListRow(right_, model_.selectedRight());
    name_->setText(qs(model_.selectedName()));
    target_->setText(qs(model_.targetText()));
    // A selected row of -1 means nothing is chosen, which disables the choose button.
    choose_->setEnabled(model_.selectedRight() >= 0);
}

// ---------------------------------------------------------------------------------------------
// Editor group chooser

CGroupChooserDialog::CGroupChooserDialog(CGroupChooserModel model, QWidget* parent)
    : QDialog(parent), model_(std::move(model))
{
    setObjectName(QStringLiteral("group-chooser"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    list_ = new QListWidget(this);
    fillList(list_, model_.entries());
    // The width is fixed to fit the widest group entry, as in the members dialog.
    list_->setFixedWidth(list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 24);
    auto* info = new QVBoxLayout;
    name_ = boldLabel(this);
    overseer_ = new QLabel(this);
    assistant_ = new QLabel(this);
    members_ = new QListWidget(this);
    members_->setSelectionMode(QAbstractItemView::NoSelection);
    members_->setFocusPolicy(Qt::NoFocus);
    info->addWidget(name_);
    info->addWidget(overseer_);
    info->addWidget(assistant_);
    info->addSpacing(6);
    info->addWidget(new QLabel(qs(model_.membersTitle()), this));
    info->addWidget(members_, 1);
    columns->addWidget(list_);
    columns->addLayout(info, 1);
    layout->addLayout(columns, 1);
    QDialogButtonBox* buttons = okCancel(this);
    layout->addWidget(buttons);
    members_->setMinimumSize(260, 300);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows count from 0, so row 0 selects group 1, and sync shows that group's names and
        // members.
        model_.select(row + 1);
        sync();
    });
    // Activating an entry accepts straight away; the caller then reads the selection through
    // model().
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    sync();
    list_->setFocus();
}

void CGroupChooserDialog::sync()
{
    setListRow(list_, model_.selected() - 1);
    name_->setText(qs(model_.displayName()));
    overseer_->setText(qs(model_.overseerLine()));
    assistant_->setText(qs(model_.assistant()));
    fillList(members_, model_.members());
}

// ---------------------------------------------------------------------------------------------
// Report group chooser

CReportGroupChooserDialog::CReportGroupChooserDialog(CReportGroupChooserModel model, QWidget* parent)
    : QDialog(parent), model_(std::move(model))
{
    setObjectName(QStringLiteral("report-group-chooser"));
    setWindowTitle(qs(model_.title()));
    // The group list sits on the left and the column of buttons on the right.
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    fillList(list_, model_.entries());
    list_->setMinimumSize(240, 300);
    auto* column = new QVBoxLayout;
    ok_ = new QPushButton(qs(txt::kOk), this);
    ok_->setDefault(true);
    printAll_ = new QPushButton(this);
    printOne_ = new QPushButton(this);
    auto* cancel = new QPushButton(qs(txt::kCancelAmp), this);
    column->addWidget(ok_);
    column->addWidget(printAll_);
    column->addWidget(printOne_);
    column->addStretch(1);
    column->addWidget(cancel);
    layout->addWidget(list_, 1);
    layout->addLayout(column);

    // Button visibility is set once here from the model; sync only relabels the print buttons.
    ok_->setVisible(model_.okVisible());
    printAll_->setVisible(model_.printButtonsVisible());
    printOne_->setVisible(model_.printButtonsVisible());
    // Printed group reports come with the reports; until then the buttons say so.
    markComingLater(printAll_, txt::kComesWithPrinting);
    markComingLater(printOne_, txt::kComesWithPrinting);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.select(row + 1);
        sync();
    });
    // Stores model_.chooseOne() in choice_ and then accepts. When the model reports OK as hidden,
    // the click or activation is ignored and the dialog stays open.
    auto chooseOne = [this] {
        if (!model_.okVisible())
            return;
        choice_ = model_.chooseOne();
        accept();
    };
    connect(list_, &QListWidget::itemActivated, this, chooseOne);
    connect(ok_, &QPushButton::clicked, this, chooseOne);
    connect(printOne_, &QPushButton::clicked, this, chooseOne);
    // Print-all always stores model_.chooseAll() and accepts.
    connect(printAll_, &QPushButton::clicked, this, [this] {
        choice_ = model_.chooseAll();
        accept();
    });
    // Cancel rejects and leaves choice_ empty.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    sync();
    list_->setFocus();
}

void CReportGroupChooserDialog::sync()
{
    setListRow(list_, model_.selected() - 1);
    printAll_->setText(qs(model_.printAllText()));
    printOne_->setText(qs(model_.printOneText()));
}

std::optional<CReportGroupChooserModel::CChoice> chooseReportGroup(QWidget* parent, const CKelvoDoc& doc,
                                                                   int preselect, bool printing)
{
    CReportGroupChooserDialog dlg(CReportGroupChooserModel(doc, preselect, printing), parent);
    // Every path that accepts sets choice_ first, so an accepted dialog returns the stored choice.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.choice();
}

int chooseCollectionGroup(QWidget* parent, const CKelvoDoc& doc, int preselect)
{
    // Opens the chooser with printing set to false; only the help page differs from the report
    // chooser.
    CReportGroupChooserDialog dlg(CReportGroupChooserModel(doc, preselect, false), parent);
    setHelpPage(&dlg, "keraystiedostot.html#ryhmalle");
    // Cancelling, or accepting with no stored choice, both give 0.
    if (dlg.exec() != QDialog::Accepted || !dlg.choice())
        return 0;
    return dlg.choice()->group;
}

// ---------------------------------------------------------------------------------------------
// Other publisher group

COtherGroupDialog::COtherGroupDialog(CKelvoDoc& doc, QWidget* parent) : QDialog(parent), model_(doc)
{
    setObjectName(QStringLiteral("other-group"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(qs(model_.explanation()), this);
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(360);
    name_ = new QLineEdit(qs(model_.name()), this);
    name_->setToolTip(qs(formatText(txt::kAtMostChars, {std::to_string(kOtherGroupNameMax)})));
    enable_ = new QCheckBox(qs(model_.enableText()), this);
    enable_->setChecked(model_.enabled());
    layout->addWidget(explanation);
    layout->addWidget(name_);
    layout->addWidget(enable_);
    QDialogButtonBox* buttons = okCancel(this);
    layout->addWidget(buttons);
    // Nothing is written to the model until OK: okClicked reads both widgets at that moment.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClicked(); });
    name_->setFocus();
}

void COtherGroupDialog::okClicked()
{
    // The name and enabled state go into the model before validation, so validate() checks what is
    // on screen.
    model_.setName(us(name_->text()));
    model_.setEnabled(enable_->isChecked());
    // A failed validation leaves the dialog open.
    if (!model_.validate())
        return;
    // With no rename question the members are kept. If the question is asked and cancelled, the
    // whole OK is abandoned.
    auto choice = COtherGroupModel::Rename::KeepMembers;
    if (const auto q = model_.renameQuestion()) {
        CRenameGroupDialog dlg(*q, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        choice = dlg.choice();
    }
    // Accepts only when model_.ok() succeeds with the chosen rename option.
    if (model_.ok(choice))
        accept();
}

CRenameGroupDialog::CRenameGroupDialog(const COtherGroupModel::CRenameQuestion& q, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rename-group"));
    setWindowTitle(qs(q.title));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(qs(q.text), this);
    text->setWordWrap(true);
    keep_ = new QRadioButton(qs(q.keepChoice), this);
    remove_ = new QRadioButton(qs(q.removeChoice), this);
    // Radio buttons under the same parent are mutually exclusive, and keep starts checked, so
    // exactly one option is always selected.
    keep_->setChecked(true);
    layout->addWidget(text);
    layout->addWidget(keep_);
    layout->addWidget(remove_);
    QDialogButtonBox* buttons = okCancel(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

COtherGroupModel::Rename CRenameGroupDialog::choice() const
{
    // RemoveAll only when the remove button is checked; otherwise KeepMembers.
    return remove_->isChecked() ? COtherGroupModel::Rename::RemoveAll : COtherGroupModel::Rename::KeepMembers;
}

} // namespace kelvo
