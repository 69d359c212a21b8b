/*
 * Qt dialogs over publisher models: a publisher list that edits or chooses, the add choice, the
 * status question, the delete question and the full publisher editor. Each dialog builds its
 * widgets from its model's texts and entries, passes every user change to the model, and then
 * calls its refresh() or sync() to read visibility, checks and selections back from the model. The
 * list opens the editor, or a second list plus a month picker when a publisher is taken over. The
 * editor runs the status, delete, group, household and side dialogs modally from its buttons and
 * applies their results to its model.
 */
#include "people/ui/publisher_dialogs.hpp"
#include "base/ui/window_size.hpp"

#include "base/format.hpp"
#include "base/ui/help_topics.hpp"
#include "people/people_strings.hpp"
#include "people/ui/group_windows.hpp"
#include "people/ui/people_time_dialogs.hpp"
#include "people/ui/people_widgets.hpp"
#include "store/kelvo_doc.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvo {

using namespace people_ui;

// ---------------------------------------------------------------------------------------------
// Publisher list

CPublisherListDialog::CPublisherListDialog(CKelvoDoc& doc, CPublisherListModel model, QWidget* parent)
    : QDialog(parent), doc_(doc), model_(std::move(model))
{
    setObjectName(QStringLiteral("publisher-list"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setMinimumSize(300, 380);
    auto* column = new QVBoxLayout;
    edit_ = new QPushButton(qs(model_.editText()), this);
    add_ = new QPushButton(qs(model_.addText()), this);
    close_ = new QPushButton(qs(model_.closeText()), this);
    edit_->setDefault(true);
    add_->setVisible(model_.addVisible());
    column->addWidget(edit_);
    column->addWidget(add_);
    column->addStretch(1);
    column->addWidget(close_);
    layout->addWidget(list_, 1);
    layout->addLayout(column);

    // The model keeps the selection, so edit(), editTarget() and selectedIndex() read it from
    // there and not from the widget.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { model_.select(row); });
    // Enter reaches the default button; a double click opens the editor (itemActivated would do
    // both on Enter and open it twice).
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { edit(); });
    connect(edit_, &QPushButton::clicked, this, [this] { edit(); });
    connect(add_, &QPushButton::clicked, this, [this] { add(); });
    // Close accepts only when the add button is shown. In the form without it, Close rejects, so
    // choosePublisher() and takeOverFrom() see nothing chosen unless edit() accepted.
    connect(close_, &QPushButton::clicked, this, [this] {
        if (model_.addVisible())
            accept();
        else
            reject();
    });
    // The list is filled only after every connection exists, so the first currentRowChanged
    // already reaches the model.
    refresh();
    list_->setFocus();
}

// Refills the lines from the model and reselects the model's row. It is called after every editor,
// add or take-over run, since any of them can change the lines.
void CPublisherListDialog::refresh()
{
    fillList(list_, model_.lines());
    setListRow(list_, model_.selected());
    edit_->setVisible(model_.editVisible());
}

// Every way out (Close, Escape, the window's close box) passes through done(), so the model's
// close() runs once for lists with the add button, whatever the result.
void CPublisherListDialog::done(int r)
{
    if (model_.addVisible())
        model_.close();
    QDialog::done(r);
}

// Without the add button the list only picks: the model's selected index is kept, and an index of
// 0 leaves the dialog open. With it, the editor opens modally on the model's edit target and
// shares the model's session.
void CPublisherListDialog::edit()
{
    if (!model_.addVisible()) {
        chosen_ = model_.selectedIndex();
        if (chosen_ != 0)
            accept();
        return;
    }
    CPublisherEditorDialog editor(doc_, model_.session(), model_.editTarget(), this);
    editor.exec();
    refresh();
}

void CPublisherListDialog::add()
{
    // Refused stops, and Editor goes straight to the editor. Choice asks the add-choice dialog
    // first: BrandNew reaches the editor only when the model allows it, and the other two choices
    // go through takeOverFrom() and never open the editor here.
    switch (model_.startAdding()) {
    case CPublisherListModel::AddStart::Refused: return;
    case CPublisherListModel::AddStart::Editor: break;
    case CPublisherListModel::AddStart::Choice: {
        CAddChoiceDialog choice(model_.addChoice(), this);
        if (choice.exec() != QDialog::Accepted)
            return;
        switch (choice.model().choice()) {
        case CAddChoiceModel::Choice::BrandNew:
            if (!model_.brandNewAllowed())
                return;
            break;
        case CAddChoiceModel::Choice::FromInactive: takeOverFrom(true); return;
        case CAddChoiceModel::Choice::FromStudents: takeOverFrom(false); return;
        }
        break;
    }
    }
    // Index 0 is given here where edit() gives editTarget(). refresh() follows because the editor
    // may have stored a record.
    CPublisherEditorDialog editor(doc_, model_.session(), 0, this);
    editor.exec();
    refresh();
}

// A nested list, built from the model's inactive or student chooser, picks the publisher. A cancel
// or index 0 stops there. The month is then asked with a picker the model prepares for that index,
// and only after askMonth() succeeds does the model reactivate or take over.
void CPublisherListDialog::takeOverFrom(bool inactive)
{
    CPublisherListDialog chooser(doc_, inactive ? model_.inactiveChooser() : model_.studentChooser(), this);
    if (chooser.exec() != QDialog::Accepted || chooser.chosenIndex() == 0)
        return;
    const int index = chooser.chosenIndex();
    CMonthPicker picker = inactive ? model_.reactivatePicker(index) : model_.takeOverPicker(index);
    if (!askMonth(this, picker))
        return;
    if (inactive)
        model_.reactivate(index, picker);
    else
        model_.takeOver(index, picker);
    refresh();
}

// Returns the chosen index, or 0 when the dialog is cancelled or closed.
int choosePublisher(QWidget* parent, CKelvoDoc& doc, uint8_t kind, const std::string& title)
{
    CPublisherListDialog dlg(doc, CPublisherListModel(doc, CPublisherListModel::Mode::Chooser, kind, title), parent);
    return dlg.exec() == QDialog::Accepted ? dlg.chosenIndex() : 0;
}

// ---------------------------------------------------------------------------------------------
// Add choice

CAddChoiceDialog::CAddChoiceDialog(CAddChoiceModel model, QWidget* parent) : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("add-choice"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    using Choice = CAddChoiceModel::Choice;
    // All three radios are made even when hidden, so radios_ always has a slot for each Choice,
    // indexed by its enum value.
    for (Choice c : {Choice::BrandNew, Choice::FromInactive, Choice::FromStudents}) {
        auto* r = new QRadioButton(qs(CAddChoiceModel::text(c)), this);
        r->setVisible(model_.visible(c));
        r->setChecked(model_.choice() == c);
        group->addButton(r);
        layout->addWidget(r);
        radios_[static_cast<size_t>(c)] = r;
        // Only the button turning on is acted on. The button turning off fires too, and ignoring
        // it stops the choice from being set twice per click.
        connect(r, &QRadioButton::toggled, this, [this, c](bool on) {
            if (on)
                model_.setChoice(c);
        });
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(qs(model_.cancelText()), QDialogButtonBox::RejectRole);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// ---------------------------------------------------------------------------------------------
// Status

CStatusDialog::CStatusDialog(CStatusDialogModel model, CPrompter& /*prompter*/, QWidget* parent)
    : QDialog(parent), model_(std::move(model))
{
    setObjectName(QStringLiteral("publisher-status"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(qs(model_.caption()), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    choices_ = new QButtonGroup(this);
    // Each radio's id in the group is its Choice value, which lets choiceButton() and idToggled
    // map back to the enum.
    for (auto c : CStatusDialogModel::choices()) {
        auto* r = new QRadioButton(qs(CStatusDialogModel::choiceText(c)), this);
        choices_->addButton(r, static_cast<int>(c));
        r->setChecked(model_.choice() == c);
        layout->addWidget(r);
    }
    note_ = new QLabel(qs(model_.note()), this);
    note_->setWordWrap(true);
    auto* dateRow = new QHBoxLayout;
    month_ = new QComboBox(this);
    fillCombo(month_, model_.monthEntries());
    year_ = new QComboBox(this);
    dateRow->addWidget(month_);
    dateRow->addWidget(year_);
    dateRow->addStretch(1);
    layout->addSpacing(6);
    layout->addWidget(note_);
    layout->addLayout(dateRow);
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(qs(txt::kHelp), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { showHelpFor(this); });
    // After a new choice, sync() redoes which parts are visible and refills the year list.
    connect(choices_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) {
            model_.setChoice(static_cast<CStatusDialogModel::Choice>(id));
            sync();
        }
    });
    // A month change re-syncs, which rebuilds the year list from the model's entries and reselects
    // the model's year.
    connect(month_, &QComboBox::currentIndexChanged, this, [this](int i) {
        model_.setMonth(i);
        sync();
    });
    // A year change is only stored, with no sync(), so the year list is not rebuilt under the
    // user's own pick.
    connect(year_, &QComboBox::currentIndexChanged, this, [this](int i) { model_.setYearSelection(i); });
    // The note's width decides the dialog's: keep it to the radio buttons' width. Hidden parts
    // keep their room, so the dialog does not jump while the choice changes.
    note_->setMinimumWidth(380);
    for (QWidget* w : {static_cast<QWidget*>(note_), static_cast<QWidget*>(month_), static_cast<QWidget*>(year_)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    sync();
}

// Finds the radio by the id given in the constructor; qobject_cast yields null for any button that
// is not a radio.
QRadioButton* CStatusDialog::choiceButton(CStatusDialogModel::Choice c) const
{
    return qobject_cast<QRadioButton*>(choices_->button(static_cast<int>(c)));
}

// Visibility first, then the month index, then the year list refilled and its selection set. The
// year selection is set after the refill because the refill replaces its items.
void CStatusDialog::sync()
{
    note_->setVisible(model_.noteVisible());
    month_->setVisible(model_.monthVisible());
    year_->setVisible(model_.yearVisible());
    setComboIndex(month_, model_.month());
    fillCombo(year_, model_.yearEntries());
    setComboIndex(year_, model_.yearSelection());
}

// ---------------------------------------------------------------------------------------------
// Delete

CDeleteDialog::CDeleteDialog(CDeleteDialogModel model, QWidget* parent) : QDialog(parent), model_(std::move(model))
{
    setObjectName(QStringLiteral("publisher-delete"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    permanent_ = new QRadioButton(qs(model_.permanentText()), this);
    temporary_ = new QRadioButton(qs(model_.temporaryText()), this);
    // The group makes the two radios exclusive. Checking the temporary one turns the permanent one
    // off, and its toggled(false) tells the model.
    auto* group = new QButtonGroup(this);
    group->addButton(permanent_);
    group->addButton(temporary_);
    permanent_->setChecked(model_.permanent());
    temporary_->setChecked(!model_.permanent());
    dateRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(dateRow_);
    row->setContentsMargins(24, 0, 0, 0);
    month_ = new QComboBox(dateRow_);
    fillCombo(month_, model_.monthEntries());
    year_ = new QComboBox(dateRow_);
    fillCombo(year_, model_.yearEntries());
    row->addWidget(month_);
    row->addWidget(year_);
    row->addStretch(1);
    layout->addWidget(permanent_);
    layout->addWidget(temporary_);
    layout->addWidget(dateRow_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(permanent_, &QRadioButton::toggled, this, [this](bool on) {
        model_.setPermanent(on);
        sync();
    });
    connect(month_, &QComboBox::currentIndexChanged, this, [this](int i) { model_.setMonth(i); });
    // The model gets the year as the number shown in the item, not the index; sync() finds the
    // item again by that text.
    connect(year_, &QComboBox::currentIndexChanged, this, [this](int i) {
        model_.setYear(year_->itemText(i).toInt());
    });
    openAtLeast(this, 320);
    sync();
}

void CDeleteDialog::sync()
{
    // Hidden rather than removed, so the dialog keeps its size while the choice changes.
    QSizePolicy p = dateRow_->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    dateRow_->setSizePolicy(p);
    dateRow_->setVisible(model_.dateVisible());
    setComboIndex(month_, model_.month());
    setComboIndex(year_, year_->findText(QString::number(model_.year())));
}

// ---------------------------------------------------------------------------------------------
// Editor

namespace {

// The order of the form's rows, and the order in which syncTexts() walks the fields.
constexpr CPublisherEditor::Text kTexts[] = {
    CPublisherEditor::Text::FirstName, CPublisherEditor::Text::LastName, CPublisherEditor::Text::Address,
    CPublisherEditor::Text::Phone,     CPublisherEditor::Text::Mobile,   CPublisherEditor::Text::Work,
    CPublisherEditor::Text::Email};

// Turns an enum into the index of the widget arrays (buttons_, texts_, dates_, checks_, ages_).
size_t at(auto e) { return static_cast<size_t>(e); }

QGroupBox* frame(std::string_view title, QWidget* parent) { return new QGroupBox(qs(title), parent); }

} // namespace

// The editor made here is owned by the dialog through own_, and build() gets a reference to it.
CPublisherEditorDialog::CPublisherEditorDialog(CKelvoDoc& doc, CEditorSession& session, int index, QWidget* parent)
    : QDialog(parent), doc_(doc), own_(std::make_unique<CPublisherEditor>(doc, session, index))
{
    setObjectName(QStringLiteral("publisher-editor"));
    build(*own_);
}

// Creates no editor and builds no widgets: model_ stays unset until build() is given an editor.
// That editor must outlive the dialog, since only its address is kept.
CPublisherEditorDialog::CPublisherEditorDialog(CKelvoDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {}

CPublisherEditorDialog::~CPublisherEditorDialog() = default;

void CPublisherEditorDialog::build(CPublisherEditor& editor)
{
    model_ = &editor;
    setWindowTitle(qs(model_->title()));
    auto* layout = new QVBoxLayout(this);
    // The fields scroll where large text makes them taller than the screen; the buttons stay.
    auto* fields = new QWidget(this);
    auto* columns = new QHBoxLayout(fields);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(buildTexts());
    datesFrame_ = buildDates();
    left->addWidget(datesFrame_);

    // Group, household and copy/paste, in the order the fields above lead to them.
    auto* links = new QGridLayout;
    // Group and household take both columns; copy and clear copy share the third row. The first
    // three start with no text because sync() sets it from the model.
    links->addWidget(makeButton(Button::Group, {}), 0, 0, 1, 2);
    links->addWidget(makeButton(Button::Household, {}), 1, 0, 1, 2);
    links->addWidget(makeButton(Button::Copy, {}), 2, 0);
    links->addWidget(makeButton(Button::ClearCopy, txt::kClearCopy), 2, 1);
    left->addLayout(links);
    left->addSpacing(8);
    left->addWidget(buildConsent());
    if (QWidget* extra = buildExtra())
        left->addWidget(extra);
    left->addStretch(1);
    // Made after the left column: Tab reads the left column to its end before the boxes beside it.
    QWidget* boxes = buildBoxes();
    columns->addLayout(left, 3);
    columns->addWidget(boxes, 2);
    layout->addWidget(new CFitScrollArea(fields, this), 1);

    auto* features = new QHBoxLayout;
    features->addWidget(makeButton(Button::Status, txt::kStatusButton));
    features->addWidget(makeButton(Button::LongName, txt::kLongName));
    features->addWidget(makeButton(Button::SpecialNeeds, txt::kSpecialNeeds));
    features->addWidget(makeButton(Button::Contact, txt::kContactPerson));
    features->addWidget(makeButton(Button::Appointments, txt::kAppointments));
    features->addStretch(1);
    layout->addLayout(features);

    auto* actions = new QHBoxLayout;
    actions->addWidget(makeButton(Button::Previous, txt::kPrevious));
    actions->addWidget(makeButton(Button::Next, txt::kNext));
    actions->addWidget(makeButton(Button::Delete, txt::kDelete));
    actions->addStretch(1);
    actions->addWidget(makeButton(Button::Ok, txt::kOk));
    actions->addWidget(makeButton(Button::Cancel, txt::kCancelAmp));
    layout->addLayout(actions);

    connect(button(Button::LongName), &QPushButton::clicked, this, [this] { sideDialog(SideDialog::LongName); });
    connect(button(Button::SpecialNeeds), &QPushButton::clicked, this,
            [this] { sideDialog(SideDialog::SpecialNeeds); });
    connect(button(Button::Contact), &QPushButton::clicked, this, [this] { sideDialog(SideDialog::Contact); });
    connect(button(Button::Appointments), &QPushButton::clicked, this,
            [this] { sideDialog(SideDialog::Appointments); });
    connect(button(Button::Household), &QPushButton::clicked, this, [this] { householdClicked(); });

    connect(button(Button::Ok), &QPushButton::clicked, this, [this] { okClicked(); });
    connect(button(Button::Cancel), &QPushButton::clicked, this, [this] { reject(); });
    connect(button(Button::Previous), &QPushButton::clicked, this, [this] { step(false); });
    connect(button(Button::Next), &QPushButton::clicked, this, [this] { step(true); });
    connect(button(Button::Status), &QPushButton::clicked, this, [this] { showStatus(); });
    connect(button(Button::Delete), &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(button(Button::Group), &QPushButton::clicked, this, [this] { groupClicked(); });
    connect(button(Button::Copy), &QPushButton::clicked, this, [this] { copyClicked(); });
    connect(button(Button::ClearCopy), &QPushButton::clicked, this, [this] {
        model_->clearCopySource();
        sync();
    });

    // sync() runs before openFitting(), so the size is worked out with the model's visibility
    // already applied.
    sync();
    openFitting(this);
    field(Text::FirstName)->setFocus();
}

// Stores the button under its enum value; button(b) later reads it back from there.
QPushButton* CPublisherEditorDialog::makeButton(Button b, std::string_view text)
{
    auto* p = new QPushButton(qs(text), this);
    // Enter presses no button by itself: OK acts only from the OK button.
    p->setAutoDefault(false);
    buttons_[at(b)] = p;
    return p;
}

QWidget* CPublisherEditorDialog::buildTexts()
{
    QGroupBox* box = frame(txt::kFramePerson, this);
    auto* form = new QFormLayout(box);
    for (Text t : kTexts) {
        auto* e = new QLineEdit(box);
        // The tooltip states the model's length limit for that field.
        e->setToolTip(qs(formatText(txt::kAtMostChars, {std::to_string(CPublisherEditor::maxLength(t))})));
        texts_[at(t)] = e;
        form->addRow(qs(CPublisherEditor::label(t)), e);
        if (t == Text::FirstName || t == Text::LastName) {
            // The model's type() may change what was typed. Only then is the text put back and the
            // caret placed: at the model's caret when it is 0 or more, otherwise at the old caret
            // clamped to the new length. For example, a caret of 4 with a returned 3-character
            // text and caret -1 lands at 3.
            connect(e, &QLineEdit::textEdited, this, [this, t, e](const QString& typed) {
                const int caret = e->cursorPosition();
                const auto r = model_->type(t, us(typed));
                const QString now = qs(r.text);
                if (now != typed) {
                    e->setText(now);
                    e->setCursorPosition(r.caret >= 0 ? r.caret : std::min(caret, static_cast<int>(now.size())));
                }
                if (t == Text::LastName)
                    syncTexts(); // the combined-length rule may shorten the first name
            });
        } else {
            // Other fields pass their text to the model unchanged and are never rewritten while
            // typing.
            connect(e, &QLineEdit::textEdited, this, [this, t](const QString& typed) { model_->setText(t, us(typed)); });
        }
    }
    field(Text::Address)->setMinimumWidth(360);
    return box;
}

QWidget* CPublisherEditorDialog::buildDateRow(Date d)
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    CDateLists& lists = model_->date(d);
    // Listed month, day, year and indexed by at(p), so this relies on DatePart's Month, Day and
    // Year being 0, 1 and 2 in that order.
    const std::vector<std::string> entries[] = {lists.monthEntries(), lists.dayEntries(), lists.yearEntries()};
    for (DatePart p : {DatePart::Month, DatePart::Day, DatePart::Year}) {
        auto* c = new QComboBox(row);
        fillCombo(c, entries[at(p)]);
        c->setMaxVisibleItems(13);
        // The filter sends keys and focus-out on each list through eventFilter() and
        // handleDateKey(), not through the combo box's own handling.
        c->installEventFilter(this);
        dates_[at(d)][at(p)] = c;
        h->addWidget(c);
        // syncDates() rewrites all date lists from the model after each change, so any part the
        // model adjusts shows at once.
        connect(c, &QComboBox::currentIndexChanged, this, [this, d, p](int i) {
            CDateLists& l = model_->date(d);
            switch (p) {
            case DatePart::Month: l.setMonth(i); break;
            case DatePart::Day: l.setDay(i); break;
            case DatePart::Year: l.setYearIndex(i); break;
            }
            syncDates();
        });
    }
    h->addStretch(1);
    return row;
}

QWidget* CPublisherEditorDialog::buildDates()
{
    QGroupBox* box = frame(txt::kFrameDates, this);
    auto* grid = new QGridLayout(box);
    int r = 0;
    // Only birth and baptism get an age label. The consent row is made in buildConsent(), so its
    // ageLabel() is null, and syncDates() checks for that.
    for (Date d : {Date::Birth, Date::Baptism}) {
        grid->addWidget(new QLabel(qs(CPublisherEditor::label(d)), box), r, 0);
        grid->addWidget(buildDateRow(d), r, 1);
        ages_[at(d)] = new QLabel(box);
        ages_[at(d)]->setMinimumWidth(60);
        grid->addWidget(ages_[at(d)], r, 2);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* CPublisherEditorDialog::buildBoxes()
{
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    // Each frame is recorded with its checks, so sync() can hide a frame when none of them is
    // visible.
    auto addBoxes = [&](std::string_view title, std::initializer_list<Check> checks) {
        QGroupBox* box = frame(title, column);
        boxFrames_.push_back({box, std::vector<Check>(checks)});
        auto* bv = new QVBoxLayout(box);
        bv->setSpacing(2);
        for (Check c : checks) {
            auto* b = new QCheckBox(qs(model_->checkLabel(c)), box);
            checks_[at(c)] = b;
            bv->addWidget(b);
            // clicked fires only on user action, so sync()'s own setChecked calls do not feed back
            // into the model. sync() also blocks signals while it sets them.
            connect(b, &QCheckBox::clicked, this, [this, c](bool on) {
                model_->setChecked(c, on);
                sync();
            });
        }
        v->addWidget(box);
    };
    addBoxes(txt::kFrameFamily, {Check::Male, Check::Female, Check::Head});
    addBoxes(txt::kFramePrivileges,
             {Check::Elder, Check::Servant, Check::BaptizedBrother, Check::ContinuousAux, Check::RegularPioneer,
              Check::SpecialPioneer, Check::Anointed, Check::SpecialServant, Check::Missionary, Check::OtherGroup});
    addBoxes(txt::kFrameNeeds, {Check::Deaf, Check::Blind, Check::Prison});

    v->addStretch(1);
    return column;
}

QWidget* CPublisherEditorDialog::buildConsent()
{
    auto* area = new QWidget(this);
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    auto* consent = new QCheckBox(qs(CPublisherEditor::label(Check::Consent)), area);
    checks_[at(Check::Consent)] = consent;
    connect(consent, &QCheckBox::clicked, this, [this](bool on) {
        model_->setChecked(Check::Consent, on);
        sync();
    });
    v->addWidget(consent);
    // buildDateRow() parents to the dialog, so the row is moved under this area and indented like
    // the delete dialog's date row. It keeps its room when hidden.
    consentRow_ = buildDateRow(Date::Consent);
    consentRow_->setParent(area);
    consentRow_->layout()->setContentsMargins(24, 0, 0, 0);
    QSizePolicy keep = consentRow_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    consentRow_->setSizePolicy(keep);
    v->addWidget(consentRow_);
    return area;
}

// A field is written only when it differs from the model, so the field being typed in keeps its
// caret and undo history.
void CPublisherEditorDialog::syncTexts()
{
    for (Text t : kTexts) {
        const QString want = qs(model_->text(t));
        if (field(t)->text() != want)
            field(t)->setText(want);
    }
}

void CPublisherEditorDialog::syncDates()
{
    for (Date d : {Date::Birth, Date::Baptism, Date::Consent}) {
        const CDateLists& l = model_->date(d);
        setComboIndex(dateList(d, DatePart::Month), l.month());
        setComboIndex(dateList(d, DatePart::Day), l.day());
        setComboIndex(dateList(d, DatePart::Year), l.yearIndex());
        if (ageLabel(d))
            ageLabel(d)->setText(qs(model_->ageLine(d)));
    }
    consentRow_->setVisible(model_->dateVisible(Date::Consent));
    datesFrame_->setVisible(model_->dateVisible(Date::Birth) || model_->dateVisible(Date::Baptism));
    button(Button::Appointments)->setVisible(model_->appointmentsVisible());
}

// Walks every slot of checks_ as a Check, so each slot must hold a box from buildBoxes() or
// buildConsent() before sync() first runs.
void CPublisherEditorDialog::sync()
{
    syncTexts();
    for (size_t k = 0; k < checks_.size(); ++k) {
        const auto c = static_cast<Check>(k);
        QCheckBox* b = checks_[k];
        const QSignalBlocker block(b);
        b->setChecked(model_->checked(c));
        b->setVisible(model_->visible(c));
        b->setEnabled(model_->enabled(c));
    }
    // The model's label for this box can change, so it is read again on every sync.
    box(Check::OtherGroup)->setText(qs(model_->checkLabel(Check::OtherGroup)));
    // A frame whose every box this form leaves out is left out with them.
    for (const auto& [frame, inFrame] : boxFrames_)
        frame->setVisible(std::any_of(inFrame.begin(), inFrame.end(), [this](Check c) { return model_->visible(c); }));
    syncDates();
    button(Button::Group)->setText(qs(model_->groupButtonText()));
    button(Button::Household)->setText(qs(model_->householdButtonText()));
    button(Button::Copy)->setText(qs(model_->copyButtonText()));
    using C = CPublisherEditor::Control;
    // Pairs each dialog button with the model control that decides whether it is shown.
    const std::pair<Button, C> controls[] = {
        {Button::Previous, C::Previous},   {Button::Next, C::Next},         {Button::Delete, C::Delete},
        {Button::Status, C::Status},       {Button::LongName, C::LongName}, {Button::SpecialNeeds, C::SpecialNeeds},
        {Button::Contact, C::Contact},     {Button::Appointments, C::Appointments}, {Button::Group, C::Group},
        {Button::Household, C::Household}, {Button::Copy, C::Copy},         {Button::ClearCopy, C::ClearCopy}};
    for (const auto& [b, c] : controls)
        button(b)->setVisible(model_->controlVisible(c));
}

bool CPublisherEditorDialog::handleDateKey(Date d, DatePart p, QKeyEvent* e)
{
    // Keys with Ctrl, Alt or Meta go back to normal handling, so shortcuts still work in the
    // lists.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    FocusMove move = FocusMove::Stay;
    auto key = [&](DateKey k) { move = model_->keyInDate(d, p, k); };
    switch (e->key()) {
    case Qt::Key_Up: key(DateKey::Up); break;
    case Qt::Key_Down: key(DateKey::Down); break;
    case Qt::Key_Left: key(DateKey::Left); break;
    case Qt::Key_Right: key(DateKey::Right); break;
    case Qt::Key_Delete: key(DateKey::Delete); break;
    case Qt::Key_Space: key(DateKey::Space); break;
    case Qt::Key_Period: key(DateKey::Dot); break;
    case Qt::Key_Slash: key(DateKey::Slash); break;
    // Selection keys the lists have no rule for would bypass the typing state.
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    // Printable keys go to the model as their first UTF-16 unit. Anything else, such as Tab or
    // Escape, returns false and is handled as usual.
    default: {
        const QString t = e->text();
        if (t.isEmpty() || !t.at(0).isPrint())
            return false;
        move = model_->typeInDate(d, p, t.at(0).unicode());
        break;
    }
    }
    // After any key the model took, the lists are rewritten from the model. The focus then moves
    // forward or back when the model asks for it.
    syncDates();
    if (move != FocusMove::Stay)
        focusNextPrevChild(move == FocusMove::Next);
    return true;
}

bool CPublisherEditorDialog::eventFilter(QObject* watched, QEvent* e)
{
    // Scans the nine date lists for the watched object. A match handles key presses and focus-out,
    // and passes every other event on.
    for (Date d : {Date::Birth, Date::Baptism, Date::Consent}) {
        for (DatePart p : {DatePart::Month, DatePart::Day, DatePart::Year}) {
            if (watched != dateList(d, p))
                continue;
            if (e->type() == QEvent::KeyPress)
                return handleDateKey(d, p, static_cast<QKeyEvent*>(e));
            // Leaving a list lets the model settle that part, and the lists are redrawn with the
            // result.
            if (e->type() == QEvent::FocusOut) {
                model_->leaveDate(d, p);
                syncDates();
            }
            return false;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void CPublisherEditorDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter on a focused enabled button clicks it; anywhere else it moves the focus on as Tab
    // does. Ctrl+Enter and Alt+Enter go to QDialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget* f = focusWidget();
        if (auto* b = qobject_cast<QPushButton*>(f)) {
            if (b->isEnabled())
                b->click();
        } else {
            focusNextPrevChild(true);
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

// The Cancel button and QDialog's Escape both end here, so the model's cancel() runs before the
// dialog closes.
void CPublisherEditorDialog::reject()
{
    model_->cancel();
    QDialog::reject();
}

// statusAsked() is called whether the status dialog was accepted or not. The answer is applied
// only on accept, and the return value says whether it was.
bool CPublisherEditorDialog::runStatusDialog()
{
    CStatusDialog dlg(model_->statusDialog(), doc_.prompter(), this);
    const int answer = dlg.exec();
    model_->statusAsked();
    if (answer != QDialog::Accepted)
        return false;
    model_->applyStatus(dlg.model());
    return true;
}

void CPublisherEditorDialog::okClicked()
{
    // A new publisher's status is asked at OK, also when a side dialog stored him before.
    if (model_->statusPending()) {
        // Not ready to save: with nothing changed the editor closes, otherwise it stays open. When
        // ready, the status is asked, and the answer does not stop the model's ok() below.
        if (!model_->readyToSave()) {
            if (!model_->changed())
                accept(); // nothing typed: nothing to add
            return;
        }
        runStatusDialog();
    }
    // When ok() refuses, sync() shows whatever state the model left.
    if (model_->ok())
        accept();
    else
        sync();
}

void CPublisherEditorDialog::step(bool forward)
{
    // sync() runs even when the model did not move. The focus returns to the first name only after
    // a move.
    const bool moved = forward ? model_->next() : model_->previous();
    sync();
    if (moved)
        field(Text::FirstName)->setFocus();
}

void CPublisherEditorDialog::showStatus()
{
    runStatusDialog();
}

void CPublisherEditorDialog::deleteClicked()
{
    CDeleteDialog dlg(model_->deleteDialog(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The editor closes after the delete question is accepted.
    model_->deletePublisher(dlg.model());
    accept();
}

void CPublisherEditorDialog::groupClicked()
{
    // sync() runs also after a cancel, since the group button text comes from the model.
    CGroupChooserDialog dlg(model_->groupChooser(), this);
    if (dlg.exec() == QDialog::Accepted)
        model_->setGroup(dlg.model().result());
    sync();
}

void CPublisherEditorDialog::copyClicked()
{
    model_->copyOrPaste();
    sync();
}

// The long-name, special-needs, contact and appointments dialogs work on the stored record:
// the editor saves first, as it does before stepping to another publisher.
bool CPublisherEditorDialog::saveForSideDialog() { return model_->saveForSideDialog(); }

void CPublisherEditorDialog::sideDialog(SideDialog which)
{
    // When the save fails, sync() shows the model's state and no side dialog opens.
    if (!saveForSideDialog()) {
        sync();
        return;
    }
    // The record is found by id after the save; index 0 means it was not found, and the method
    // returns without takeLinks() or sync().
    const int index = doc_.indexOfId(model_->id());
    if (index == 0)
        return;
    switch (which) {
    case SideDialog::LongName:
    case SideDialog::SpecialNeeds: {
        CExtendedDataDialog dlg(doc_, index, which == SideDialog::SpecialNeeds, this);
        dlg.exec();
        break;
    }
    case SideDialog::Contact: {
        CEmergencyContactDialog dlg(doc_, index, this);
        dlg.exec();
        break;
    }
    case SideDialog::Appointments: {
        using C = CPublisherEditor::Check;
        // Filled from the editor's current boxes, not the stored record. rows[k] is the Check for
        // the dialog's box k in both directions.
        CAppointmentsModel::CInput in;
        in.id = model_->id();
        in.name = toUtf8(doc_.displayName(index));
        in.male = model_->checked(C::Male);
        const C rows[] = {C::Servant, C::Elder, C::RegularPioneer, C::ContinuousAux, C::SpecialPioneer};
        for (size_t k = 0; k < 5; ++k)
            in.boxes[k] = model_->checked(rows[k]);
        in.missionary = model_->checked(C::Missionary);
        in.specialServant = model_->checked(C::SpecialServant);
        CAppointmentsDialog dlg(doc_, in, this);
        // On accept, only boxes that differ are set, so unchanged ones cause no model change. The
        // privilege markers are then cleared, and the two service bits are taken from the dialog.
        if (dlg.exec() == QDialog::Accepted) {
            for (size_t k = 0; k < 5; ++k)
                if (model_->checked(rows[k]) != dlg.model().boxes()[k])
                    model_->setChecked(rows[k], dlg.model().boxes()[k]);
            model_->clearPrivilegeMarkers();
            model_->setServiceBits(dlg.model().extra(CAppointmentsModel::Extra::SpecialServant),
                                  dlg.model().extra(CAppointmentsModel::Extra::Missionary));
        }
        break;
    }
    }
    // After any side dialog, the model takes links from the stored record, and the form is
    // re-synced.
    model_->takeLinks();
    sync();
}

void CPublisherEditorDialog::householdClicked()
{
    using C = CPublisherEditor::Check;
    // A head shows his own household and anyone else shows the household he is linked to. With 0
    // no dialog opens.
    const uint16_t head = model_->checked(C::Head) ? model_->id() : model_->household();
    if (head == 0)
        return;
    // Each member link the household dialog changes is reported to the editor model through this
    // callback.
    CHouseholdDialog dlg(doc_, head, model_->id(),
                         [this](uint16_t member, uint16_t oldLink, uint16_t newLink) {
                             model_->logHouseholdChange(member, oldLink, newLink);
                         },
                         this);
    dlg.exec();
    sync();
}

} // namespace kelvo
