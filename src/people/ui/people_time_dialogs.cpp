/*
 * Builds the Qt dialogs for people over time: inactive and deleted people, people who moved away,
 * pioneer month lists, hour requirements, appointments, households, emergency contacts, extended
 * data and students. Most dialogs are thin views over a model_ member. Their constructor builds
 * the widgets and wires each signal to a model call, then calls sync(). sync() copies the model's
 * current state back into the widgets after each change. Because that refill makes widgets emit
 * signals, dialogs guard it with a syncing_ flag, signal blockers or user-only signals, so
 * redrawing never writes back into the model. Modal helpers such as chooseLine and the month
 * picker return a choice, and the caller then applies it to its model.
 */
#include "people/ui/people_time_dialogs.hpp"

#include "base/format.hpp"
#include "base/ui/tab_columns_view.hpp"
#include "people/people_strings.hpp"
#include "people/people_time_strings.hpp"
#include "people/ui/people_widgets.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "store/kelvo_doc.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace kelvo {

using namespace people_ui;

namespace {

// The two lists of a left/right dialog: choosing a row selects it on that side and makes the
// side current; a click on a list makes its side current. While the dialog refills its lists
// (syncing) their signals mean nothing.
template <typename Model>
void bindSides(QDialog* dialog, QListWidget* left, QListWidget* right, Model& model, const bool& syncing,
               std::function<void()> sync)
{
    using S = typename Model::Side;
    // Makes a side current and redraws everything. It does nothing while the dialog is refilling,
    // so rows set by sync() never change the model's side.
    auto focus = [&model, &syncing, sync](S side) {
        if (syncing)
            return;
        model.setSide(side);
        sync();
    };
    // A C++17 lambda can't capture a structured binding, so the lambdas below use side = side
    // init-captures. Each list gets its own fixed side value.
    for (const auto& [list, side] : {std::pair{left, S::Left}, std::pair{right, S::Right}}) {
        QObject::connect(list, &QListWidget::currentRowChanged, dialog, [&model, &syncing, focus, side = side](int r) {
            if (syncing)
                return;
            // A row change first records the row for that side and then makes that side current,
            // so a model action always targets the side the user last touched.
            model.select(side, r);
            focus(side);
        });
        // Clicking the row that is already current emits no currentRowChanged, so itemClicked is
        // what switches sides when the user clicks back into a list.
        QObject::connect(list, &QListWidget::itemClicked, dialog, [focus, side = side] { focus(side); });
    }
}

// Tabs in the lines become aligned columns.
void fillTabbed(QListWidget* list, const std::vector<std::string>& lines, int row)
{
    // Blocks the list's own signals while it is cleared and refilled, so in-between row changes,
    // such as to -1 on clear, never reach the model.
    const QSignalBlocker block(list);
    list->clear();
    for (const auto& l : lines)
        list->addItem(qs(l));
    showTabColumns(list);
    // Rows out of range, such as -1 or a row past the end after the list shrank, leave the row as
    // the refill left it.
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // QDialog makes push buttons auto-default, so Enter would press whichever one has focus.
    // Buttons made here opt out of that.
    b->setAutoDefault(false);
    return b;
}

bool confirm(CKelvoDoc& doc, const std::string& question, CPrompter::Buttons buttons = CPrompter::Buttons::OkCancel)
{
    // Maps the button set to its positive and negative answers. OkCancel uses Ok and Cancel, and
    // any other set uses Yes and No.
    const auto yes = buttons == CPrompter::Buttons::OkCancel ? CPrompter::Answer::Ok : CPrompter::Answer::Yes;
    const auto no = buttons == CPrompter::Buttons::OkCancel ? CPrompter::Answer::Cancel : CPrompter::Answer::No;
    // The negative answer is the default, so only an explicit positive answer returns true.
    return doc.prompter().ask(question, buttons, no, CPrompter::Icon::Question) == yes;
}

QComboBox* combo(const std::vector<std::string>& entries, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    fillCombo(c, entries);
    // The popup shows at most 13 rows before it scrolls.
    c->setMaxVisibleItems(13);
    return c;
}

} // namespace

// Shows lines in a modal list and returns the chosen row, or -1 if cancelled. A negative preselect
// starts at row 0, and a non-empty note appears under the list. An accepted dialog over an empty
// list still returns -1 from currentRow, so callers check the range.
int chooseLine(QWidget* parent, const QString& title, const std::vector<std::string>& lines, int preselect,
               const QString& note)
{
    // The local dialog owns the list and buttons, and they are destroyed when this function
    // returns. currentRow is read before that.
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("publisher-choose-line"));
    dlg.setWindowTitle(title);
    auto* v = new QVBoxLayout(&dlg);
    auto* list = new QListWidget(&dlg);
    list->setMinimumSize(320, 300);
    fillList(list, lines);
    setListRow(list, preselect < 0 ? 0 : preselect);
    v->addWidget(list);
    if (!note.isEmpty())
        v->addWidget(new QLabel(note, &dlg));
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    v->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // A double-click accepts at once, with the clicked row as the current row.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    list->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    return list->currentRow();
}

// ---------------------------------------------------------------------------------------------
// Inactive and deleted

CInactiveDialog::CInactiveDialog(CKelvoDoc& doc, CInactiveDialogModel::Mode mode, QWidget* parent)
    : QDialog(parent), doc_(doc), model_(doc, mode)
{
    setObjectName(QStringLiteral("publisher-inactive"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    // The left box holds its list and the filter button. The right box can be hidden by the model,
    // which leaves one list.
    leftBox_ = new QGroupBox(qs(model_.leftTitle()), this);
    auto* lv = new QVBoxLayout(leftBox_);
    left_ = new QListWidget(leftBox_);
    left_->setMinimumSize(300, 320);
    lv->addWidget(left_);
    filter_ = plainButton(QString(), leftBox_);
    lv->addWidget(filter_);
    rightBox_ = new QGroupBox(qs(model_.rightTitle()), this);
    auto* rv = new QVBoxLayout(rightBox_);
    right_ = new QListWidget(rightBox_);
    right_->setMinimumSize(240, 320);
    rv->addWidget(right_);
    // Stretch factors of 3, 2 and 3 give both lists equal width and the middle column less.
    lists->addWidget(leftBox_, 3);
    auto* middle = new QVBoxLayout;
    auto* nameBox = new QGroupBox(qs(txt::kPublisherBox), this);
    auto* nv = new QVBoxLayout(nameBox);
    name_ = new QLabel(nameBox);
    name_->setMinimumWidth(180);
    name_->setWordWrap(true);
    nv->addWidget(name_);
    middle->addWidget(nameBox);
    action_ = plainButton(QString(), this);
    edit_ = plainButton(qs(txt::kEditAmp), this);
    delete_ = plainButton(qs(txt::kDelete), this);
    middle->addWidget(action_);
    middle->addWidget(edit_);
    middle->addWidget(delete_);
    middle->addStretch(1);
    auto* done = plainButton(qs(txt::kDone), this);
    middle->addWidget(done);
    lists->addLayout(middle, 2);
    lists->addWidget(rightBox_, 3);
    layout->addLayout(lists);
    // Whether the right list and the filter show is set once here from the model's mode, not in
    // sync().
    rightBox_->setVisible(model_.rightVisible());
    filter_->setVisible(model_.filterVisible());
    // Tab as the columns stand: the left list, the buttons between, then the right list.
    setTabOrder(filter_, action_);
    setTabOrder(action_, edit_);
    setTabOrder(edit_, delete_);
    setTabOrder(delete_, done);
    setTabOrder(done, right_);

    using S = CInactiveDialogModel::Side;
    // The handlers capture this and use this as their context object, so their connections end
    // with the dialog.
    bindSides(this, left_, right_, model_, syncing_, [this] { sync(); });
    connect(filter_, &QPushButton::clicked, this, [this] {
        model_.cycleFilter();
        sync();
    });
    connect(action_, &QPushButton::clicked, this, [this] { act(); });
    connect(delete_, &QPushButton::clicked, this, [this] { remove(); });
    connect(edit_, &QPushButton::clicked, this, [this] { edit(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // The first sync fills the lists and buttons. Focus then goes to the list of the model's
    // current side.
    sync();
    (model_.side() == S::Right ? right_ : left_)->setFocus();
}

void CInactiveDialog::sync()
{
    using S = CInactiveDialogModel::Side;
    // syncing_ stays true while the widgets are rewritten, so the bindSides handlers ignore
    // anything emitted meanwhile.
    syncing_ = true;
    fillTabbed(left_, model_.lines(S::Left), model_.selected(S::Left));
    fillTabbed(right_, model_.lines(S::Right), model_.selected(S::Right));
    filter_->setText(qs(model_.filterText()));
    name_->setText(qs(model_.selectedName()));
    action_->setText(qs(model_.actionText()));
    // A selected index of 0 disables the action, edit and delete buttons. The handlers check the
    // same condition again.
    action_->setEnabled(model_.selectedIndex() != 0);
    // Edit and delete visibility is read from the model on every sync, so it can change while the
    // dialog is open.
    edit_->setVisible(model_.editVisible());
    delete_->setVisible(model_.deleteVisible());
    edit_->setEnabled(model_.selectedIndex() != 0);
    delete_->setEnabled(model_.selectedIndex() != 0);
    syncing_ = false;
}

void CInactiveDialog::act()
{
    // The picker is given the document's report month. The model sets it up through actionPicker()
    // and can refuse, and then nothing is asked.
    CMonthPicker picker(1, {}, kPickerPlain, doc_.reportMonth());
    if (!model_.actionPicker(picker) || !askMonth(this, picker))
        return;
    // The model acts only after the user has confirmed a month, then the lists are redrawn.
    model_.act(picker.result());
    sync();
}

void CInactiveDialog::remove()
{
    if (model_.selectedIndex() == 0)
        return;
    // Deleted mode only asks a question and deletes for good. Other modes open a CDeleteDialog
    // built by the model and apply its model only if that dialog is accepted.
    if (model_.mode() == CInactiveDialogModel::Mode::Deleted) {
        if (confirm(doc_, model_.deleteQuestion()))
            model_.deleteSelectedPermanently();
    } else {
        CDeleteDialog dlg(model_.deleteDialog(), this);
        if (dlg.exec() == QDialog::Accepted)
            model_.deleteSelected(dlg.model());
    }
    // sync runs whether or not anything was deleted.
    sync();
}

void CInactiveDialog::edit()
{
    const int i = model_.selectedIndex();
    if (i == 0)
        return;
    // The editor shares this dialog's session_ and opens on the selected index i.
    CInactiveEditorDialog dlg(doc_, session_, i, this);
    dlg.exec();
    // The editor's result is ignored: the model reloads from the document either way, since the
    // editor may have saved changes.
    model_.refresh();
    sync();
}

// ---------------------------------------------------------------------------------------------
// Moved away

CMovedDialog::CMovedDialog(CKelvoDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc), model_(doc)
{
    setObjectName(QStringLiteral("publisher-moved"));
    setWindowTitle(qs(model_.title()));
    // The three-column layout matches the inactive dialog, but here the right box also carries the
    // irregular check box and no tab order is set.
    auto* layout = new QHBoxLayout(this);
    auto* leftBox = new QGroupBox(qs(model_.leftTitle()), this);
    auto* lv = new QVBoxLayout(leftBox);
    left_ = new QListWidget(leftBox);
    left_->setMinimumSize(260, 300);
    lv->addWidget(left_);
    filter_ = plainButton(QString(), leftBox);
    lv->addWidget(filter_);
    auto* middle = new QVBoxLayout;
    name_ = new QLabel(this);
    name_->setMinimumWidth(180);
    name_->setWordWrap(true);
    action_ = plainButton(QString(), this);
    undo_ = plainButton(qs(txt::kUndoMove), this);
    middle->addWidget(name_);
    middle->addWidget(action_);
    middle->addWidget(undo_);
    middle->addStretch(1);
    auto* done = plainButton(qs(txt::kDone), this);
    middle->addWidget(done);
    rightBox_ = new QGroupBox(qs(model_.rightTitle()), this);
    auto* rv = new QVBoxLayout(rightBox_);
    right_ = new QListWidget(rightBox_);
    right_->setMinimumSize(240, 300);
    irregular_ = new QCheckBox(QStringLiteral("Ep&äsäännöllinen"), rightBox_);
    rv->addWidget(right_);
    rv->addWidget(irregular_);
    layout->addWidget(leftBox, 3);
    layout->addLayout(middle, 2);
    layout->addWidget(rightBox_, 3);

    using S = CMovedDialogModel::Side;
    bindSides(this, left_, right_, model_, syncing_, [this] { sync(); });
    // toggled needs no syncing_ guard here because sync() never sets irregular_, so no write loops
    // back.
    connect(irregular_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setIrregular(on);
        sync();
    });
    connect(filter_, &QPushButton::clicked, this, [this] {
        model_.cycleFilter();
        sync();
    });
    connect(action_, &QPushButton::clicked, this, [this] { act(); });
    connect(undo_, &QPushButton::clicked, this, [this] { undo(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    sync();
    (model_.side() == S::Right ? right_ : left_)->setFocus();
}

void CMovedDialog::sync()
{
    using S = CMovedDialogModel::Side;
    syncing_ = true;
    fillTabbed(left_, model_.lines(S::Left), model_.selected(S::Left));
    fillTabbed(right_, model_.lines(S::Right), model_.selected(S::Right));
    filter_->setText(qs(model_.filterText()));
    name_->setText(qs(model_.selectedName()));
    action_->setText(qs(model_.actionText()));
    action_->setEnabled(model_.selectedIndex() != 0);
    // Undo visibility is recomputed from the model on each sync.
    undo_->setVisible(model_.undoVisible());
    undo_->setEnabled(model_.selectedIndex() != 0);
    syncing_ = false;
}

void CMovedDialog::act()
{
    if (model_.selectedIndex() == 0)
        return;
    // The action depends on the side. On the left it is a confirmed delete, and on the right a
    // move dated with a picked month.
    if (model_.side() == CMovedDialogModel::Side::Left) {
        if (confirm(doc_, model_.deleteQuestion()))
            model_.deleteSelected();
    } else {
        // As in CInactiveDialog::act, the picker gets the report month and the model may decline
        // to set it up.
        CMonthPicker picker(1, {}, kPickerPlain, doc_.reportMonth());
        if (model_.movePicker(picker) && askMonth(this, picker))
            model_.moveSelected(picker.result());
    }
    sync();
}

void CMovedDialog::undo()
{
    // Undo always asks first, and only then does the model say whether a month is needed as well.
    if (model_.selectedIndex() == 0 || !confirm(doc_, model_.undoQuestion()))
        return;
    if (!model_.undoNeedsMonth()) {
        // When no month is needed, an empty CMonthPick is passed.
        model_.undoSelected(CMonthPick{});
    } else {
        CMonthPicker picker(1, {}, kPickerPlain, doc_.reportMonth());
        if (model_.undoPicker(picker) && askMonth(this, picker))
            model_.undoSelected(picker.result());
    }
    sync();
}

// ---------------------------------------------------------------------------------------------
// Inactive / deleted editor

CInactiveEditorDialog::CInactiveEditorDialog(CKelvoDoc& doc, int index, QWidget* parent)
    : CInactiveEditorDialog(doc, ownSession_, index, parent)
{
}

// The session comes from the caller, for example CInactiveDialog passes its session_. The other
// constructor delegates here with ownSession_.
CInactiveEditorDialog::CInactiveEditorDialog(CKelvoDoc& doc, CEditorSession& session, int index, QWidget* parent)
    : CPublisherEditorDialog(doc, parent), model_(doc, session, index)
{
    setObjectName(QStringLiteral("publisher-inactive-editor"));
    build(model_.editor());
}

QWidget* CInactiveEditorDialog::buildExtra()
{
    auto* area = new QWidget(this);
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    // The date box has month and year combos. Their starting values are set before the signals are
    // connected, so filling them writes nothing into the model.
    auto* dateBox = new QGroupBox(qs(model_.dateTitle()), area);
    auto* dh = new QHBoxLayout(dateBox);
    month_ = combo(model_.monthEntries(), dateBox);
    year_ = combo(model_.yearEntries(), dateBox);
    setComboIndex(month_, model_.month());
    // The year is matched by its text, not its row, so its position in yearEntries() doesn't
    // matter.
    year_->setCurrentText(QString::number(model_.year()));
    auto* ml = new QLabel(QStringLiteral("K&uukausi"), dateBox);
    ml->setBuddy(month_);
    dh->addWidget(ml);
    dh->addWidget(month_);
    dh->addWidget(year_);
    dh->addStretch(1);
    v->addWidget(dateBox);
    connect(month_, &QComboBox::currentIndexChanged, this, [this](int i) { model_.setMonth(i); });
    // The chosen entry's text is parsed back to an int, and toInt gives 0 for text that is not a
    // number.
    connect(year_, &QComboBox::currentIndexChanged, this, [this](int i) { model_.setYear(year_->itemText(i).toInt()); });
    // The group-list check box is created only outside deleted mode, and only then does it reach
    // setGroupListMark.
    if (!model_.deletedMode()) {
        mark_ = new QCheckBox(qs(txt::kRemoveFromGroupList), area);
        mark_->setChecked(model_.groupListMark());
        v->addWidget(mark_);
        connect(mark_, &QCheckBox::toggled, this, [this](bool on) { model_.setGroupListMark(on); });
    }
    return area;
}

void CInactiveEditorDialog::okClicked()
{
    // Saved and NoLastName both close the editor. Any other result keeps it open and resyncs, so
    // it shows the model's current state.
    const auto r = model_.save();
    if (r == CPublisherEditor::SaveResult::Saved || r == CPublisherEditor::SaveResult::NoLastName)
        accept();
    else
        sync();
}

bool CInactiveEditorDialog::saveForSideDialog() { return model_.saveForSideDialog(); }

// ---------------------------------------------------------------------------------------------
// Pioneer month lists

CPioneerListDialog::CPioneerListDialog(CKelvoDoc& doc, PioneerKind kind, QWidget* parent)
    : QDialog(parent), model_(doc, kind)
{
    setObjectName(QStringLiteral("publisher-pioneers"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The year combo is filled once. The month combo stays empty until sync() fills it from the
    // model.
    years_ = combo(model_.yearEntries(), this);
    months_ = new QComboBox(this);
    auto* yl = new QLabel(QStringLiteral("V&uosi"), this);
    yl->setBuddy(years_);
    auto* ml = new QLabel(QStringLiteral("&Kuukausi"), this);
    ml->setBuddy(months_);
    top->addWidget(yl);
    top->addWidget(years_);
    top->addWidget(ml);
    top->addWidget(months_);
    special_ = new QCheckBox(QStringLiteral("E&rikoistienraivaajia"), this);
    // The special_ check box is shown only when the model asks for it. Its toggles need no
    // syncing_ guard because sync() never sets it.
    special_->setVisible(model_.specialBoxVisible());
    top->addWidget(special_);
    top->addStretch(1);
    layout->addLayout(top);
    auto* lists = new QHBoxLayout;
    leftBox_ = new QGroupBox(this);
    auto* lv = new QVBoxLayout(leftBox_);
    left_ = new QListWidget(leftBox_);
    left_->setMinimumSize(260, 320);
    lv->addWidget(left_);
    auto* rightBox = new QGroupBox(qs(txt::kOthersWord), this);
    auto* rv = new QVBoxLayout(rightBox);
    right_ = new QListWidget(rightBox);
    right_->setMinimumSize(260, 320);
    rv->addWidget(right_);
    auto* middle = new QVBoxLayout;
    name_ = new QLabel(this);
    name_->setWordWrap(true);
    name_->setMinimumWidth(170);
    action_ = plainButton(QString(), this);
    middle->addStretch(1);
    middle->addWidget(name_);
    middle->addWidget(action_);
    middle->addStretch(1);
    auto* done = plainButton(qs(txt::kDone), this);
    middle->addWidget(done);
    lists->addWidget(leftBox_, 3);
    lists->addLayout(middle, 2);
    lists->addWidget(rightBox, 3);
    layout->addLayout(lists);
    // Tab as the columns stand: the left list, the buttons between, then the right list.
    setTabOrder(left_, action_);
    setTabOrder(action_, done);
    setTabOrder(done, right_);

    // Year and month changes are ignored during sync(), where setCurrentIndex and the refill of
    // months_ emit them.
    connect(years_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (syncing_)
            return;
        model_.selectYearRow(i);
        sync();
    });
    connect(months_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // i is -1 when the month combo is emptied. Otherwise it indexes model_.months(), and the
        // code relies on that order matching the monthNames() the combo was filled with.
        if (syncing_ || i < 0)
            return;
        model_.selectMonth(model_.months()[static_cast<size_t>(i)]);
        sync();
    });
    connect(special_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setSpecial(on);
        sync();
    });
    bindSides(this, left_, right_, model_, syncing_, [this] { sync(); });
    connect(action_, &QPushButton::clicked, this, [this] {
        // act() itself is not guarded by an index check; sync() disables the button when the
        // selected index is 0.
        model_.act();
        sync();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    sync();
    // Focus starts on the right list.
    right_->setFocus();
}

void CPioneerListDialog::sync()
{
    using S = CPioneerListModel::Side;
    syncing_ = true;
    // The window and left box titles are read again on every sync.
    setWindowTitle(qs(model_.windowTitle()));
    leftBox_->setTitle(qs(model_.listTitle()));
    years_->setCurrentIndex(model_.yearRow());
    // The month combo is refilled on every sync. Its current index is then found by searching
    // model_.months() for model_.month(), and if nothing matches it stays as fillCombo left it.
    fillCombo(months_, model_.monthNames());
    const auto ms = model_.months();
    for (size_t k = 0; k < ms.size(); ++k)
        if (ms[k] == model_.month())
            months_->setCurrentIndex(static_cast<int>(k));
    fillTabbed(left_, model_.lines(S::Left), model_.selected(S::Left));
    fillTabbed(right_, model_.lines(S::Right), model_.selected(S::Right));
    name_->setText(qs(model_.selectedName()));
    action_->setText(qs(model_.actionText()));
    action_->setEnabled(model_.selectedIndex() != 0);
    syncing_ = false;
}

// ---------------------------------------------------------------------------------------------
// Hour requirement

CPioneerRequirementDialog::CPioneerRequirementDialog(CKelvoDoc& doc, QWidget* parent, PrintCards print)
    : QDialog(parent), printCards_(std::move(print)), model_(doc)
{
    setObjectName(QStringLiteral("publisher-pioneer-hours"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setMinimumSize(260, 280);
    // Each name becomes a checkable row that starts unchecked. itemChanged is connected only
    // afterwards, so this setup never calls setChosen.
    for (const auto& n : model_.names()) {
        auto* item = new QListWidgetItem(qs(n), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // currentRowChanged is connected after the model's row is placed, so the initial choice
    // doesn't call model_.select.
    setListRow(list_, model_.selected());
    layout->addWidget(list_, 1);
    auto* right = new QVBoxLayout;
    // lines_ is a fixed set of labels, and sync() fills them from the model's lines.
    for (auto& l : lines_) {
        l = new QLabel(this);
        l->setMinimumWidth(320);
        l->setWordWrap(true); // larger text wraps instead of being cut
        right->addWidget(l);
    }
    print_ = new QCheckBox(qs(txt::kPrintChosen), this);
    right->addWidget(print_);
    printButton_ = plainButton(QStringLiteral("&") + qs(txt::kPrint), this);
    right->addWidget(printButton_);
    right->addStretch(1);
    auto* done = plainButton(qs(txt::kDone), this);
    right->addWidget(done);
    layout->addLayout(right, 1);
    list_->setVisible(model_.listVisible());
    print_->setVisible(model_.listVisible());
    // The print button needs both a visible list and a print callback. An empty std::function
    // converts to false and hides it.
    printButton_->setVisible(model_.listVisible() && printCards_);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) {
        model_.select(r);
        sync();
    });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged fires for any change to an item, including its check state. The model gets
        // the item's row and whether it is now checked.
        model_.setChosen(list_->row(item), item->checkState() == Qt::Checked);
        sync();
    });
    connect(printButton_, &QPushButton::clicked, this, [this] {
        // The pioneers' record cards of the service year: their months, hours and totals.
        if (model_.printEnabled() && printCards_)
            printCards_(this, model_.printTargets());
    });
    connect(print_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setPrintChosen(on);
        sync();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    sync();
    list_->setFocus();
}

void CPioneerRequirementDialog::sync()
{
    const auto lines = model_.lines();
    // Labels beyond the model's line count are blanked, and model lines beyond the label count are
    // not shown. For example, 3 lines over 5 labels leave the last 2 empty.
    for (size_t k = 0; k < lines_.size(); ++k)
        lines_[k]->setText(k < lines.size() ? qs(lines[k]) : QString());
    // Whether printing is enabled, and its tooltip from printHint(), are refreshed on every sync.
    printButton_->setEnabled(model_.printEnabled());
    printButton_->setToolTip(qs(model_.printHint()));
}

// ---------------------------------------------------------------------------------------------
// Appointments

CAppointmentsDialog::CAppointmentsDialog(CKelvoDoc& doc, const CAppointmentsModel::CInput& in, QWidget* parent)
    : QDialog(parent), doc_(doc), model_(doc, in)
{
    setObjectName(QStringLiteral("publisher-appointments"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    // Grid row 0 holds the start and end headers in columns 1 and 2. Appointment row k sits in
    // grid row k+1, with its check box in column 0.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(qs(txt::kStarts), this), 0, 1);
    grid->addWidget(new QLabel(qs(txt::kEnds), this), 0, 2);
    // accel and boxes_ are indexed by static_cast<size_t>(r), so their order must follow the
    // values of Row.
    const char* accel[] = {"&Avustava palvelija", "&Vanhin", "&Tienraivaaja", "&Jatkuva osa-aikainen",
                           "&Erikoistienraivaaja"};
    for (Row r : {Row::Servant, Row::Elder, Row::RegularPioneer, Row::ContinuousAux, Row::SpecialPioneer}) {
        const size_t k = static_cast<size_t>(r);
        auto* b = new QCheckBox(QString::fromUtf8(accel[k]), this);
        boxes_[k] = b;
        grid->addWidget(b, static_cast<int>(k) + 1, 0);
        for (Which w : {Which::Start, Which::End}) {
            auto* cell = new QWidget(this);
            auto* h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            CDateLists& d = model_.date(r, w);
            // entries is indexed by DatePart in the same way, and sync() reads lists[0], [1] and
            // [2] as month, day and year. So the code relies on Month, Day and Year being 0, 1 and
            // 2.
            const std::vector<std::string> entries[] = {d.monthEntries(), d.dayEntries(), d.yearEntries()};
            for (DatePart p : {DatePart::Month, DatePart::Day, DatePart::Year}) {
                auto* c = combo(entries[static_cast<size_t>(p)], cell);
                // A screen reader names a combo box by its text: a blank entry of one space read
                // as a name says nothing, an empty one lets the box's own name through.
                for (int i = 0; i < c->count(); ++i)
                    if (c->itemText(i).trimmed().isEmpty())
                        c->setItemText(i, QString());
                static const char* const partNames[] = {"kuukausi", "päivä", "vuosi"};
                // The accessible name joins three parts: the row label without its '&', the start
                // or end header without ':', and the date part. That gives each of the 30 combos
                // (5 rows, 2 dates, 3 parts) a different name.
                c->setAccessibleName(QStringLiteral("%1, %2, %3")
                                         .arg(QString::fromUtf8(accel[k]).remove(QLatin1Char('&')),
                                              qs(w == Which::Start ? txt::kStarts : txt::kEnds).remove(QLatin1Char(':')),
                                              QString::fromUtf8(partNames[static_cast<size_t>(p)])));
                // dates_[k][0] holds the start combos and dates_[k][1] the end combos, each in
                // DatePart order.
                dates_[k][w == Which::Start ? 0 : 1][static_cast<size_t>(p)] = c;
                h->addWidget(c);
                // A user change updates only that date part. model_.syncEnds() then runs before
                // the whole grid is redrawn. Changes caused by sync() itself are skipped through
                // syncing_.
                connect(c, &QComboBox::currentIndexChanged, this, [this, r, w, p](int i) {
                    if (syncing_)
                        return;
                    CDateLists& l = model_.date(r, w);
                    switch (p) {
                    case DatePart::Month: l.setMonth(i); break;
                    case DatePart::Day: l.setDay(i); break;
                    case DatePart::Year: l.setYearIndex(i); break;
                    }
                    model_.syncEnds();
                    sync();
                });
            }
            grid->addWidget(cell, static_cast<int>(k) + 1, w == Which::Start ? 1 : 2);
            if (w == Which::End) {
                ends_[k] = cell;
                // An end cell keeps its space when hidden, so hiding one row's end date doesn't
                // shift the grid's columns.
                QSizePolicy keep = cell->sizePolicy();
                keep.setRetainSizeWhenHidden(true);
                cell->setSizePolicy(keep);
            }
        }
        // clicked, unlike toggled, fires only on user action. So the setChecked calls in sync()
        // can't loop back into the model.
        connect(b, &QCheckBox::clicked, this, [this, r](bool on) {
            model_.setChecked(r, on);
            sync();
        });
    }
    layout->addLayout(grid);
    missionary_ = new QCheckBox(QStringLiteral("&Lähetystyöntekijä"), this);
    specialServant_ = new QCheckBox(QStringLiteral("Erikoiskokoajanpalvel&ija"), this);
    layout->addWidget(missionary_);
    layout->addWidget(specialServant_);
    connect(missionary_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setExtra(CAppointmentsModel::Extra::Missionary, on);
        sync();
    });
    connect(specialServant_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setExtra(CAppointmentsModel::Extra::SpecialServant, on);
        sync();
    });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    // OK opts out of auto-default like the plain buttons, and no button is made the default.
    ok->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The dialog closes only when model_.ok() accepts the entries against the document.
        // Otherwise it stays open as it is.
        if (model_.ok(doc_))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    sync();
}

void CAppointmentsDialog::sync()
{
    syncing_ = true;
    for (Row r : {Row::Servant, Row::Elder, Row::RegularPioneer, Row::ContinuousAux, Row::SpecialPioneer}) {
        const size_t k = static_cast<size_t>(r);
        boxes_[k]->setChecked(model_.checked(r));
        boxes_[k]->setEnabled(model_.enabled(r));
        for (Which w : {Which::Start, Which::End}) {
            const CDateLists& d = model_.date(r, w);
            auto& lists = dates_[k][w == Which::Start ? 0 : 1];
            // lists[0], lists[1] and lists[2] are the month, day and year combos stored by the
            // constructor.
            setComboIndex(lists[0], d.month());
            setComboIndex(lists[1], d.day());
            setComboIndex(lists[2], d.yearIndex());
            for (QComboBox* c : lists)
                c->setEnabled(model_.enabled(r));
        }
        // A row's end date is hidden when the model says so, and its retained size keeps the grid
        // steady.
        ends_[k]->setVisible(model_.endVisible(r));
    }
    missionary_->setChecked(model_.extra(CAppointmentsModel::Extra::Missionary));
    specialServant_->setChecked(model_.extra(CAppointmentsModel::Extra::SpecialServant));
    syncing_ = false;
}

// ---------------------------------------------------------------------------------------------
// Household

CHouseholdDialog::CHouseholdDialog(CKelvoDoc& doc, uint16_t headId, uint16_t ownId, HouseholdLog log, QWidget* parent)
    : QDialog(parent), model_(doc, headId, ownId, std::move(log))
{
    setObjectName(QStringLiteral("publisher-household"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(qs(CHouseholdModel::caption()), this));
    list_ = new QListWidget(this);
    list_->setMinimumSize(280, 220);
    left->addWidget(list_);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    add_ = plainButton(qs(txt::kAddMember), this);
    remove_ = plainButton(QString(), this);
    auto* close = plainButton(qs(txt::kClose), this);
    right->addWidget(add_);
    right->addWidget(remove_);
    right->addStretch(1);
    right->addWidget(close);
    layout->addLayout(right);
    // A row change updates only the remove button's text and visibility. A full sync would refill
    // the very list being navigated.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) {
        model_.select(r);
        remove_->setText(qs(model_.removeText()));
        remove_->setVisible(model_.removeVisible());
    });
    connect(add_, &QPushButton::clicked, this, [this] { addMember(); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        // If remove() returns true the dialog closes. Otherwise the list is redrawn.
        if (model_.remove())
            accept();
        else
            sync();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    sync();
    list_->setFocus();
}

void CHouseholdDialog::sync()
{
    fillList(list_, model_.lines());
    setListRow(list_, model_.selected());
    add_->setVisible(model_.addVisible());
    // Any '&' in the text is doubled so Qt shows it as a literal character, not as a mnemonic.
    remove_->setText(qs(model_.removeText()).replace(QLatin1Char('&'), QStringLiteral("&&")).prepend(QString()));
    remove_->setVisible(model_.removeVisible());
}

void CHouseholdDialog::addMember()
{
    // candidates is read once. The chooser's lines, its handler and the final pick all index into
    // this one vector.
    const auto candidates = model_.candidates();
    std::vector<std::string> lines;
    for (const auto& c : candidates)
        lines.push_back(c.line);
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("publisher-household-chooser"));
    dlg.setWindowTitle(qs(CHouseholdModel::chooserTitle()));
    auto* v = new QVBoxLayout(&dlg);
    auto* list = new QListWidget(&dlg);
    list->setMinimumSize(300, 320);
    fillList(list, lines);
    v->addWidget(list);
    auto* note = new QLabel(&dlg);
    v->addWidget(note);
    auto* buttons = new QDialogButtonBox(&dlg);
    QPushButton* ok = buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // The lambda captures locals by reference. It is bound to dlg, so its connection ends when dlg
    // is destroyed at the end of this method.
    connect(list, &QListWidget::currentRowChanged, &dlg, [&](int r) {
        if (r < 0 || r >= static_cast<int>(candidates.size()))
            return;
        const auto& c = candidates[static_cast<size_t>(r)];
        // A head with members hides OK and shows kHeadNote. Someone in another household keeps OK
        // and gets kOtherHouseholdNote. Anyone else gets no note.
        ok->setVisible(!c.headWithMembers);
        note->setText(c.headWithMembers ? qs(txt::kHeadNote) : c.elsewhere ? qs(txt::kOtherHouseholdNote) : QString());
    });
    setListRow(list, 0);
    list->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return;
    const int r = list->currentRow();
    // The accepted row is range-checked, and the candidate's own index, not the row, goes to the
    // model.
    if (r >= 0 && r < static_cast<int>(candidates.size()))
        model_.add(candidates[static_cast<size_t>(r)].index);
    sync();
}

// ---------------------------------------------------------------------------------------------
// Emergency contact

CEmergencyContactDialog::CEmergencyContactDialog(CKelvoDoc& doc, int index, QWidget* parent)
    : QDialog(parent), doc_(doc), model_(doc, index)
{
    setObjectName(QStringLiteral("publisher-emergency"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // labels is indexed by Field, as fields_ is, in the order Contact, Info, Home, Mobile, Work.
    const char* labels[] = {"&Yhteyshenkilön yhteystiedot", "&Lisätiedot (valinnainen)", "&Kotipuhelin",
                            "&Matkapuhelin", "&Työpuhelin"};
    for (Field f : {Field::Contact, Field::Info, Field::Home, Field::Mobile, Field::Work}) {
        auto* e = new QLineEdit(this);
        // The model's per-field maximum also limits typing in the edit itself.
        e->setMaxLength(CEmergencyContactModel::maxLength(f));
        fields_[static_cast<size_t>(f)] = e;
        auto* l = new QLabel(QString::fromUtf8(labels[static_cast<size_t>(f)]), this);
        l->setBuddy(e);
        form->addRow(l, e);
        // textEdited fires only when the user types, not on setText, so sync() can rewrite a field
        // without calling back into the model.
        connect(e, &QLineEdit::textEdited, this, [this, f](const QString& s) { model_.setText(f, us(s)); });
    }
    field(Field::Contact)->setMinimumWidth(380);
    layout->addLayout(form);
    jw_ = new QCheckBox(QStringLiteral("&JT"), this);
    layout->addWidget(jw_);
    // toggled would also fire from sync(), so sync() blocks jw_'s signals while it sets the box.
    connect(jw_, &QCheckBox::toggled, this, [this](bool on) { model_.setJw(on); });
    note_ = new QLabel(qs(model_.sharedNote()), this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    auto* row = new QHBoxLayout;
    useExisting_ = plainButton(QStringLiteral("Käytä olemassa olev&aa yhteyshenkilöä"), this);
    dontUse_ = plainButton(QStringLiteral("&Älä käytä tätä yhteystietoa"), this);
    row->addWidget(useExisting_);
    row->addWidget(dontUse_);
    row->addStretch(1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(useExisting_, &QPushButton::clicked, this, [this] {
        const auto choices = model_.existing();
        std::vector<std::string> lines;
        for (const auto& c : choices)
            lines.push_back(c.text);
        // chooseLine returns -1 on cancel. Only an in-range row passes that choice's number to the
        // model, and sync runs either way.
        const int r = chooseLine(this, qs(txt::kUseExistingContact), lines, model_.preselectedExisting());
        if (r >= 0 && r < static_cast<int>(choices.size()))
            model_.useExisting(choices[static_cast<size_t>(r)].number);
        sync();
    });
    connect(dontUse_, &QPushButton::clicked, this, [this] {
        // The model gets the user's answer as it is, Cancel included. Cancel is also the default.
        model_.dontUse(doc_.prompter().ask(txt::kClearFields, CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Cancel,
                                           CPrompter::Icon::Question));
        sync();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Any result other than Closed keeps the dialog open and puts focus back on the contact
        // field.
        if (model_.ok() == CEmergencyContactModel::OkResult::Closed)
            accept();
        else
            field(Field::Contact)->setFocus();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    sync();
    field(Field::Contact)->setFocus();
}

void CEmergencyContactDialog::sync()
{
    for (Field f : {Field::Contact, Field::Info, Field::Home, Field::Mobile, Field::Work})
        if (fields_[static_cast<size_t>(f)]->text() != qs(model_.text(f)))
            fields_[static_cast<size_t>(f)]->setText(qs(model_.text(f)));
    const QSignalBlocker block(jw_);
    jw_->setChecked(model_.jw());
    // The shared note and the button beside it appear together, and only while model_.shared() is
    // true.
    note_->setVisible(model_.shared());
    dontUse_->setVisible(model_.shared());
    useExisting_->setVisible(model_.useExistingVisible());
}

// ---------------------------------------------------------------------------------------------
// Extended data

CExtendedDataDialog::CExtendedDataDialog(CKelvoDoc& doc, int index, bool needsPage, QWidget* parent)
    : QDialog(parent), model_(doc, index)
{
    setObjectName(QStringLiteral("publisher-extended"));
    // The title is the model's title, then " - ", then the person's display name.
    setWindowTitle(qs(model_.title()) + QStringLiteral(" - ") + qs(toUtf8(doc.displayName(index))));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* labels[] = {"&Nimi", "&Muu yhteystieto"};
    for (Field f : {Field::LongName, Field::OtherContact}) {
        auto* e = new QLineEdit(qs(model_.text(f)), this);
        e->setMaxLength(CExtendedDataModel::maxLength(f));
        fields_[static_cast<size_t>(f)] = e;
        auto* l = new QLabel(QString::fromUtf8(labels[static_cast<size_t>(f)]), this);
        l->setBuddy(e);
        form->addRow(l, e);
        connect(e, &QLineEdit::textEdited, this, [this, f](const QString& s) { model_.setText(f, us(s)); });
    }
    // fields_[0] is taken as the first field for its width here and for the initial focus.
    fields_[0]->setMinimumWidth(380);
    layout->addLayout(form);
    // The need field sits in its own group box, with the shared-need note and the two sharing
    // buttons.
    auto* needs = new QGroupBox(qs(txt::kNeedsFrame), this);
    auto* nv = new QVBoxLayout(needs);
    auto* need = new QLineEdit(qs(model_.text(Field::Need)), needs);
    need->setMaxLength(CExtendedDataModel::maxLength(Field::Need));
    fields_[static_cast<size_t>(Field::Need)] = need;
    nv->addWidget(need);
    connect(need, &QLineEdit::textEdited, this, [this](const QString& s) { model_.setText(Field::Need, us(s)); });
    note_ = new QLabel(qs(model_.sharedNote()), needs);
    note_->setWordWrap(true);
    nv->addWidget(note_);
    auto* row = new QHBoxLayout;
    useShared_ = plainButton(QStringLiteral("Käytä &yhteisiä erityistarpeita"), needs);
    stopShared_ = plainButton(QStringLiteral("&Lopeta yhteisen tarpeen käyttö"), needs);
    row->addWidget(useShared_);
    row->addWidget(stopShared_);
    row->addStretch(1);
    nv->addLayout(row);
    layout->addWidget(needs);
    layout->addWidget(new QLabel(qs(txt::kAllOptional), this));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(useShared_, &QPushButton::clicked, this, [this] {
        const auto choices = model_.sharedChoices();
        std::vector<std::string> lines;
        for (const auto& c : choices)
            lines.push_back(c.text);
        // Same flow as the existing-contact choice. A cancel or out-of-range row changes nothing,
        // and sync runs either way.
        const int r = chooseLine(this, qs(txt::kSharedNeedsTitle), lines, model_.preselectedShared());
        if (r >= 0 && r < static_cast<int>(choices.size()))
            model_.useShared(choices[static_cast<size_t>(r)].number);
        sync();
    });
    connect(stopShared_, &QPushButton::clicked, this, [this] {
        model_.stopSharing();
        sync();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The dialog stays open while model_.ok() returns false.
        if (model_.ok())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    sync();
    (needsPage ? need : fields_[0])->setFocus();
}

void CExtendedDataDialog::sync()
{
    QLineEdit* need = fields_[static_cast<size_t>(Field::Need)];
    // Only the need field is resynced. The name and other-contact fields are set once from the
    // model in the constructor.
    if (need->text() != qs(model_.text(Field::Need)))
        need->setText(qs(model_.text(Field::Need)));
    note_->setVisible(model_.sharedNeed());
    stopShared_->setVisible(model_.stopSharingVisible());
    // The use-shared button shows only when the model offers at least one shared choice.
    // sharedChoices() is queried again on each sync.
    useShared_->setVisible(!model_.sharedChoices().empty());
}

// ---------------------------------------------------------------------------------------------
// Bible students

CStudentEditorDialog::CStudentEditorDialog(CKelvoDoc& doc, int index, QWidget* parent)
    : CPublisherEditorDialog(doc, parent), model_(doc, session_, index)
{
    setObjectName(QStringLiteral("publisher-student"));
    build(model_.editor());
    setWindowTitle(qs(model_.title()));
}

QWidget* CStudentEditorDialog::buildExtra()
{
    auto* box = new QGroupBox(qs(txt::kConductorLabel), this);
    auto* v = new QVBoxLayout(box);
    conductor_ = new QLabel(qs(model_.conductorLabel()), box);
    v->addWidget(conductor_);
    auto* row = new QHBoxLayout;
    auto* choose = plainButton(QStringLiteral("&Valitse raamatuntutkistelun johtaja"), box);
    auto* clear = plainButton(QStringLiteral("T&yhjennä raamatuntutkistelun johtaja"), box);
    row->addWidget(choose);
    row->addWidget(clear);
    row->addStretch(1);
    v->addLayout(row);
    connect(choose, &QPushButton::clicked, this, [this] {
        // A result of 0 leaves the conductor as it was. The label is refreshed either way.
        const int i = choosePublisher(this, doc_, kListActive, std::string(txt::kChooseConductor));
        if (i != 0)
            model_.chooseConductor(i);
        conductor_->setText(qs(model_.conductorLabel()));
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        model_.clearConductor();
        conductor_->setText(qs(model_.conductorLabel()));
    });
    return box;
}

void CStudentEditorDialog::okClicked()
{
    if (model_.ok())
        accept();
    else
        sync();
}

void CStudentEditorDialog::deleteClicked()
{
    // The question has Yes and No with No as the default. Only Yes deletes the student and closes
    // the editor.
    if (confirm(doc_, model_.deleteQuestion(), CPrompter::Buttons::YesNo)) {
        model_.deleteStudent();
        accept();
    }
}

bool CStudentEditorDialog::saveForSideDialog() { return model_.saveForSideDialog(); }

CStudentListDialog::CStudentListDialog(CKelvoDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc), model_(doc)
{
    setObjectName(QStringLiteral("publisher-students"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setMinimumSize(300, 340);
    layout->addWidget(list_, 1);
    auto* column = new QVBoxLayout;
    // Edit is a normal button made the default, so Enter opens the selected student. The other
    // buttons opt out of auto-default.
    auto* edit = new QPushButton(qs(txt::kEditDots), this);
    auto* add = plainButton(qs(CStudentListModel::addText()), this);
    auto* close = plainButton(qs(txt::kClose), this);
    edit->setDefault(true);
    column->addWidget(edit);
    column->addWidget(add);
    column->addStretch(1);
    column->addWidget(close);
    layout->addLayout(column);
    // A row change only tells the model. The buttons read selectedIndex() when they are clicked.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) { model_.select(r); });
    // A double-click opens the selected index directly, unlike the Edit button, which skips index
    // 0.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { open(model_.selectedIndex()); });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (model_.selectedIndex() != 0)
            open(model_.selectedIndex());
    });
    // Index 0 opens the editor with no existing student.
    connect(add, &QPushButton::clicked, this, [this] { open(0); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
    list_->setFocus();
}

void CStudentListDialog::refresh()
{
    // The model reloads first, then the list is refilled and its row restored.
    model_.refresh();
    fillList(list_, model_.lines());
    setListRow(list_, model_.selected());
}

void CStudentListDialog::open(int index)
{
    // The editor is modal, and whatever it did, the list reloads afterwards.
    CStudentEditorDialog dlg(doc_, index, this);
    dlg.exec();
    refresh();
}

} // namespace kelvo
