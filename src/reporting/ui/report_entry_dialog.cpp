/*
 * Builds the report entry form as a view over a CReportEntry model. Each user action goes to the
 * model, and then sync() copies the model's whole state back onto the widgets. The syncing_ flag
 * stops the signals that sync()'s own setters raise from feeding back into the model. An event
 * filter on the fields and buttons handles Enter, digits, arrows and focus loss, so leaving the
 * hours or remark field commits it. Two stacked slots swap their content: the lower one holds the
 * change-month button, the remark field or nothing, and the right one holds OK/Cancel/remarks or
 * the month list.
 */
#include "reporting/ui/report_entry_dialog.hpp"
#include "base/ui/contrast.hpp"

#include "reporting/reporting_strings.hpp"
#include "reporting/ui/ui_text.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelvo {

namespace {

// Keeps the widget's space reserved in its layout while hidden, so neighbours do not jump when
// sync() shows or hides it.
void keepPlace(QWidget* w)
{
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
}

QLineEdit* numberField(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    // The width fits six digits plus 16 pixels for frame and padding.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("888888")) + 16);
    keepPlace(e);
    return e;
}

// Writes only when the text differs, because setText moves the cursor to the end and drops the
// selection, and sync() runs after many edits. setText does not emit textEdited, so this never
// loops back into the model.
void setTextIfDifferent(QLineEdit* e, const std::string& text)
{
    const QString t = qtText(text);
    if (e->text() != t)
        e->setText(t);
}

// Indices of lowerSlot_'s pages, in the order the constructor adds them; the two must stay in
// step.
enum LowerPage { kChangeMonthPage = 0, kRemarkPage = 1, kEmptyPage = 2 };

} // namespace

// model_ is built first from the document, the record index and the prompter. The widgets are then
// created, laid out, filtered and wired, and a final sync() fills them before focus goes to the
// model's first field.
CReportEntryDialog::CReportEntryDialog(CKelvoDoc& doc, int index, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), model_(doc, index, prompter)
{
    setObjectName(QStringLiteral("report-entry"));

    heading_ = new QLabel(this);
    QFont big = heading_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading_->setFont(big);

    month_ = new QLabel(this);
    QFont bold = month_->font();
    bold.setBold(true);
    month_->setFont(bold);
    group_ = new QLabel(this);
    privilege_ = new QLabel(this);
    pioneer_ = new QLabel(this);
    pioneer_->setFont(bold);
    auxiliary_ = new QCheckBox(qtText(CReportEntry::auxiliaryText()), this);
    credit_ = new QLabel(this);
    keepPlace(credit_);
    shared_ = new QCheckBox(qtText(CReportEntry::sharedText()), this);
    shared_->setToolTip(qtText(CReportEntry::sharedTooltip()));

    hoursTitle_ = new QLabel(qtText(CReportEntry::hoursTitle()), this);
    hours_ = numberField(this);
    // Publishers have no hours field at all: the studies move up to the front of the row.
    QSizePolicy collapse = hours_->sizePolicy();
    collapse.setRetainSizeWhenHidden(false);
    hours_->setSizePolicy(collapse);
    studiesTitle_ = new QLabel(qtText(CReportEntry::studiesTitle()), this);
    keepPlace(studiesTitle_);
    studies_ = numberField(this);
    hoursTitle_->setBuddy(hours_);
    studiesTitle_->setBuddy(studies_);

    lowerSlot_ = new QStackedWidget(this);
    changeMonth_ = new QPushButton(qtText(CReportEntry::changeMonthText()), lowerSlot_);
    auto* changePage = new QWidget(lowerSlot_);
    auto* changeLayout = new QHBoxLayout(changePage);
    changeLayout->setContentsMargins(0, 0, 0, 0);
    changeLayout->addWidget(changeMonth_);
    changeLayout->addStretch(1);
    remark_ = new QLineEdit(lowerSlot_);
    remark_->setMaxLength(kRemarkFieldWidth);
    // The minimum width is kRemarkFieldWidth 'n' characters plus padding, matching setMaxLength,
    // so a remark of full length stays visible.
    remark_->setMinimumWidth(remark_->fontMetrics().horizontalAdvance(QString(kRemarkFieldWidth, QLatin1Char('n'))) + 16);
    lowerSlot_->addWidget(changePage);
    lowerSlot_->addWidget(remark_);
    // The third page, kEmptyPage, is a blank widget shown when neither the remark field nor the
    // change-month button applies.
    lowerSlot_->addWidget(new QWidget(lowerSlot_));
    lowerSlot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    remarkShown_ = new QLabel(this);
    remarkShown_->setTextFormat(Qt::PlainText);
    keepPlace(remarkShown_);

    buttonSlot_ = new QStackedWidget(this);
    auto* buttonsPage = new QWidget(buttonSlot_);
    ok_ = new QPushButton(qtText(txt::kOk), buttonsPage);
    ok_->setDefault(true);
    cancel_ = new QPushButton(qtText(txt::kCancelAccel), buttonsPage);
    remarks_ = new QPushButton(qtText(CReportEntry::remarksText()), buttonsPage);
    auto* buttonsLayout = new QVBoxLayout(buttonsPage);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addWidget(ok_);
    buttonsLayout->addWidget(cancel_);
    buttonsLayout->addSpacing(12);
    buttonsLayout->addWidget(remarks_);
    buttonsLayout->addStretch(1);
    auto* monthsPage = new QWidget(buttonSlot_);
    months_ = new QListWidget(monthsPage);
    for (const auto& m : model_.monthItems())
        months_->addItem(qtText(m));
    // Tall enough for twelve rows, one per month, so every month shows with the scroll bar
    // switched off; row 0's height stands for all rows.
    months_->setMinimumHeight(months_->sizeHintForRow(0) * 12 + 2 * months_->frameWidth() + 2);
    months_->setFixedWidth(months_->sizeHintForColumn(0) + 2 * months_->frameWidth() + 32);
    months_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    monthOk_ = new QPushButton(qtText(txt::kOk), monthsPage);
    auto* monthsLayout = new QVBoxLayout(monthsPage);
    monthsLayout->setContentsMargins(0, 0, 0, 0);
    monthsLayout->addWidget(months_, 1);
    monthsLayout->addWidget(monthOk_);
    buttonSlot_->addWidget(buttonsPage);
    buttonSlot_->addWidget(monthsPage);

    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("warning"));
    warning_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    warning_->setWordWrap(true);
    warning_->setTextFormat(Qt::PlainText);
    warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    warning_->setMargin(6);
    // Three lines of text plus room for the 6-pixel margin on both sides and the frame.
    warning_->setMinimumHeight(warning_->fontMetrics().lineSpacing() * 3 + 14);
    // Wide enough for the already-entered line with a long name.
    warning_->setMinimumWidth(warning_->fontMetrics().horizontalAdvance(QString(66, QLatin1Char('n'))));
    QPalette warn = warning_->palette();
    warn.setColor(QPalette::WindowText, warningColour(warn));
    warning_->setPalette(warn);

    // --- Layout ---
    auto* labels = new QHBoxLayout;
    labels->addWidget(month_);
    labels->addSpacing(24);
    labels->addWidget(group_);
    labels->addSpacing(24);
    labels->addWidget(privilege_);
    labels->addStretch(1);
    auto* kind = new QHBoxLayout;
    kind->addWidget(pioneer_);
    kind->addWidget(auxiliary_);
    kind->addSpacing(16);
    kind->addWidget(credit_);
    kind->addStretch(1);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(hoursTitle_);
    numbers->addWidget(hours_);
    numbers->addWidget(studiesTitle_);
    numbers->addWidget(studies_);
    numbers->addStretch(1);

    auto* form = new QVBoxLayout;
    form->addLayout(labels);
    form->addSpacing(6);
    form->addLayout(kind);
    form->addWidget(shared_);
    form->addLayout(numbers);
    form->addSpacing(6);
    form->addWidget(lowerSlot_);
    form->addWidget(remarkShown_);
    form->addWidget(warning_, 1);

    buttonSlot_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addSpacing(12);
    top->addWidget(buttonSlot_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(top, 1);

    // Tab walks the form as it stands on screen, top to bottom: the auxiliary box, the shared box,
    // the figures below it, then the lower row and the buttons.
    setTabOrder(auxiliary_, shared_);
    setTabOrder(shared_, hours_);
    setTabOrder(hours_, studies_);
    setTabOrder(studies_, changeMonth_);
    setTabOrder(changeMonth_, remark_);
    setTabOrder(remark_, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, remarks_);
    setTabOrder(remarks_, months_);
    setTabOrder(months_, monthOk_);

    // Every widget whose keys or focus loss the dialog handles gets the filter; eventFilter tells
    // them apart by pointer.
    for (QWidget* w : std::initializer_list<QWidget*>{hours_, studies_, shared_, auxiliary_, remark_, months_, changeMonth_,
                                                      ok_, cancel_, remarks_, monthOk_})
        w->installEventFilter(this);

    // --- Wiring ---
    connect(hours_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.setHoursText(utf8Text(t)); });
    // textEdited fires only on user edits and not on sync()'s setText, so no syncing_ guard is
    // needed here. No sync() follows, so the field is not rewritten while the user types.
    connect(studies_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.setStudiesText(utf8Text(t)); });
    connect(shared_, &QCheckBox::toggled, this, [this](bool on) {
        // sync() sets the check state, and that emits toggled; the guard keeps this echo away from
        // the model.
        if (syncing_)
            return;
        model_.setShared(on);
        sync();
    });
    connect(auxiliary_, &QCheckBox::toggled, this, [this](bool on) {
        if (syncing_)
            return;
        model_.setAuxiliary(on);
        sync();
    });
    connect(ok_, &QPushButton::clicked, this, &CReportEntryDialog::pressOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(remarks_, &QPushButton::clicked, this, [this] {
        model_.pressRemarks();
        sync();
        // The model may not open the field. Only when it does does the focus go there, with the
        // cursor at the end and no selection, so typing extends the remark.
        if (model_.remarkFieldVisible()) {
            remark_->setFocus(Qt::OtherFocusReason);
            remark_->end(false);
        }
    });
    connect(changeMonth_, &QPushButton::clicked, this, [this] {
        model_.pressChangeMonth();
        sync();
        if (model_.monthListVisible())
            months_->setFocus();
    });
    connect(months_, &QListWidget::currentRowChanged, this, [this](int row) {
        // sync()'s setCurrentRow raises this signal too; the guard ignores it.
        if (syncing_)
            return;
        model_.selectMonth(row);
        sync();
    });
    connect(months_, &QListWidget::itemDoubleClicked, this, &CReportEntryDialog::confirmMonth);
    connect(monthOk_, &QPushButton::clicked, this, &CReportEntryDialog::confirmMonth);

    // The first sync runs after all connections exist, with syncing_ set, so filling the widgets
    // triggers no handler.
    sync();
    focusField(model_.firstField());
}

// Maps a model field to its widget; any value outside the listed cases falls back to OK.
QWidget* CReportEntryDialog::widgetOf(Field f) const
{
    switch (f) {
    case Field::Hours: return hours_;
    case Field::Studies: return studies_;
    case Field::Shared: return shared_;
    case Field::Auxiliary: return auxiliary_;
    case Field::Remark: return remark_;
    case Field::Ok: return ok_;
    }
    return ok_;
}

void CReportEntryDialog::focusField(Field f)
{
    // Tab focus selects a number field's text, so typing replaces it.
    widgetOf(f)->setFocus(Qt::TabFocusReason);
}

// Copies the whole model state onto the widgets in one pass; call it after every model change.
// syncing_ is true throughout, so the toggled and currentRowChanged handlers ignore what these
// setters emit.
void CReportEntryDialog::sync()
{
    syncing_ = true;
    const QString title = qtText(model_.title());
    setWindowTitle(title);
    heading_->setText(title);
    month_->setText(qtText(model_.monthLabel()));
    group_->setText(qtText(model_.groupLabel()));
    privilege_->setText(qtText(model_.privilegeLabel()));
    privilege_->setVisible(!model_.privilegeLabel().empty());

    pioneer_->setVisible(model_.pioneerLabelVisible());
    pioneer_->setText(qtText(model_.pioneerLabel()));
    auxiliary_->setVisible(model_.auxiliaryVisible());
    auxiliary_->setChecked(model_.auxiliary());
    credit_->setVisible(model_.creditLabelVisible());
    credit_->setText(qtText(model_.creditLabel()));

    shared_->setChecked(model_.shared());
    hoursTitle_->setVisible(model_.hoursVisible());
    hours_->setVisible(model_.hoursVisible());
    setTextIfDifferent(hours_, model_.hoursText());
    // Indents the studies title by 18 pixels only when the hours field sits before it on the row.
    studiesTitle_->setContentsMargins(model_.hoursVisible() ? 18 : 0, 0, 0, 0);
    studiesTitle_->setVisible(model_.studiesVisible());
    studies_->setVisible(model_.studiesVisible());
    setTextIfDifferent(studies_, model_.studiesText());

    // The remark field wins over the change-month button, and with neither the empty page shows.
    // For example, if both are visible, the remark page is chosen.
    int page = kEmptyPage;
    if (model_.remarkFieldVisible())
        page = kRemarkPage;
    else if (model_.changeMonthVisible())
        page = kChangeMonthPage;
    // The field is loaded from the model only when the page switches to it. Later syncs therefore
    // leave the user's typing alone, and the model hears of the text only in leaveRemark.
    if (page == kRemarkPage && lowerSlot_->currentIndex() != kRemarkPage)
        remark_->setText(qtText(model_.remarkText()));
    lowerSlot_->setCurrentIndex(page);
    const std::string remark = model_.remarkText();
    // The read-only remark line shows only while the field is closed and the remark is non-empty;
    // keepPlace keeps its row reserved otherwise.
    remarkShown_->setVisible(!model_.remarkFieldVisible() && !remark.empty());
    remarkShown_->setText(QStringLiteral("Huomautus: %1").arg(qtText(remark)));

    // Index 1 is the month list page and 0 the OK/Cancel/remarks page, in the order they were
    // added.
    buttonSlot_->setCurrentIndex(model_.monthListVisible() ? 1 : 0);
    months_->setCurrentRow(model_.monthSelection());
    remarks_->setEnabled(model_.remarkStep() == 0);
    warning_->setText(qtText(model_.warningText()));
    syncing_ = false;
}

// Commits the remark field at remark step 1 only. If the model takes the text, the field is closed
// and focus goes to OK; if it refuses, the step stays 1 and focus returns to the field.
// leavingRemark_ blocks re-entry, since moving the focus here makes remark_ lose focus and the
// filter calls back into this method.
void CReportEntryDialog::leaveRemark()
{
    if (leavingRemark_ || model_.remarkStep() != 1)
        return;
    leavingRemark_ = true;
    const bool taken = model_.setRemarkText(utf8Text(remark_->text()));
    if (taken)
        model_.leaveRemarkField();
    sync();
    if (taken)
        ok_->setFocus(Qt::OtherFocusReason);
    else
        remark_->setFocus(Qt::OtherFocusReason);
    leavingRemark_ = false;
}

// Applies the month highlighted in the list, re-syncs, and moves focus to the shared box.
void CReportEntryDialog::confirmMonth()
{
    model_.confirmMonth();
    sync();
    shared_->setFocus(Qt::OtherFocusReason);
}

// An open remark is committed first, and OK stops if the model keeps it open. After that, ok()
// decides: Stored or Unchanged closes the dialog, and every other result re-syncs and keeps it
// open, with focus set per case.
void CReportEntryDialog::pressOk()
{
    if (model_.remarkStep() == 1) {
        leaveRemark();
        if (model_.remarkStep() == 1)
            return; // the remark was refused; it stays open for correction
    }
    switch (model_.ok()) {
    case CReportEntry::OkResult::Stored:
    case CReportEntry::OkResult::Unchanged:
        accept();
        return;
    case CReportEntry::OkResult::RemarkStepEnded:
        sync();
        ok_->setFocus(Qt::OtherFocusReason);
        return;
    case CReportEntry::OkResult::Declined:
        // Back to the hours, ready to be typed over.
        sync();
        focusField(Field::Hours);
        return;
    case CReportEntry::OkResult::Refused:
    case CReportEntry::OkResult::Ignored:
        sync();
        return;
    }
}

// Ticks shared first and syncs, so that the number fields are shown before one is focused. The
// target is hours when visible, otherwise studies. Because setText emits no textEdited, the model
// is told directly afterwards. For example, '5' typed on the auxiliary box with hours hidden ticks
// shared and puts "5" into studies.
void CReportEntryDialog::carryDigit(const QString& text)
{
    if (!model_.shared()) {
        model_.setShared(true);
        sync();
    }
    const Field target = model_.hoursVisible() ? Field::Hours : Field::Studies;
    auto* edit = static_cast<QLineEdit*>(widgetOf(target));
    focusField(target);
    edit->setText(text);
    target == Field::Hours ? model_.setHoursText(utf8Text(text)) : model_.setStudiesText(utf8Text(text));
}

void CReportEntryDialog::setOverseerSide()
{
    model_.setOverseerSide(true);
    sync();
}

// Enter stores on the fields the model names for it; on the others it moves focus to the model's
// next field.
void CReportEntryDialog::pressEnter(Field f)
{
    if (CReportEntry::enterStores(f))
        pressOk();
    else
        focusField(model_.nextField(f));
}

// Returns true only for keys it consumes. Focus-out events and all other keys go on to the widget.
bool CReportEntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing focus to another window or a popup is not leaving the field, so nothing is
        // committed.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (watched == hours_) {
            model_.leaveHoursField();
            sync();
        } else if (watched == remark_) {
            leaveRemark();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys with Ctrl, Alt or Meta pass through untouched, so shortcuts and mnemonics keep working.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    const QString typed = key->text();
    const bool digit = !typed.isEmpty() && typed.at(0).isDigit();
    if (watched == months_ || watched == monthOk_) {
        if (enter && watched == months_) {
            confirmMonth();
            return true;
        }
        // Figures pick a month by its number (1-12; "1" then "0" is October).
        if (!digit) {
            monthTyped_.clear();
            return false;
        }
        // Trace: '1' gives "1", which is kept in monthTyped_ and selects row 0. A following '0'
        // gives "10", which is valid with two digits, so monthTyped_ clears and row 9 is selected.
        // '1' then '5' gives "15", which is out of range, so it falls back to "5" and selects row
        // 4. A lone '0' beeps.
        QString number = monthTyped_ + typed.left(1);
        if (number.toInt() < 1 || number.toInt() > 12)
            number = typed.left(1);
        monthTyped_ = number.size() == 1 ? number : QString();
        if (number.toInt() >= 1 && number.toInt() <= 12) {
            // Focus moves to the list because the digit may have been typed on the month OK
            // button.
            months_->setFocus(Qt::OtherFocusReason);
            months_->setCurrentRow(number.toInt() - 1);
        } else {
            QApplication::beep();
        }
        return true;
    }
    if (watched == changeMonth_ || watched == ok_ || watched == cancel_ || watched == remarks_) {
        // A figure typed on a button belongs to the figures of the form (a Tab too many took the
        // focus here): it goes into the first number field like one typed on a check box.
        if (digit)
            carryDigit(typed);
        // Non-digit keys pass through, so Space and Enter still press the focused button.
        return digit;
    }
    // Whatever widget is left after these checks is the shared box.
    Field f = Field::Shared;
    if (watched == hours_)
        f = Field::Hours;
    else if (watched == studies_)
        f = Field::Studies;
    else if (watched == auxiliary_)
        f = Field::Auxiliary;
    else if (watched == remark_)
        f = Field::Remark;
    // Enter is always consumed here, so it never reaches the dialog's default button directly.
    if (enter) {
        pressEnter(f);
        return true;
    }
    if (f == Field::Shared || f == Field::Auxiliary) {
        // A figure typed on a check box belongs to the numbers below it: tick "shared" (a figure
        // implies it) and carry the figure into the first number field instead of dropping it.
        const QString text = key->text();
        if (digit) {
            carryDigit(text);
            return true;
        }
        // Other printable keys except Space are refused with a beep; Space passes, so it still
        // toggles the box.
        if (!text.isEmpty() && text.at(0).isPrint() && text.at(0) != QLatin1Char(' ')) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    // Only the remark field reaches this point; its keys go on unchanged.
    if (f != Field::Hours && f != Field::Studies)
        return false;

    auto* edit = static_cast<QLineEdit*>(watched);
    switch (key->key()) {
    // Space and Delete set the figure to zero through the model and select it, so the next digit
    // types over it.
    case Qt::Key_Space:
    case Qt::Key_Delete:
        model_.zeroField(f);
        sync();
        edit->selectAll();
        return true;
    case Qt::Key_Left:
        focusField(model_.previousField(f));
        return true;
    case Qt::Key_Right:
        // Right on the studies field goes back up to the shared box, as the classic form did.
        focusField(f == Field::Studies ? Field::Shared : model_.nextField(f));
        return true;
    default: break;
    }
    const QString text = key->text();
    // Printable keys the model rejects for number fields are swallowed; accepted ones and
    // non-printing keys reach the line edit.
    if (!text.isEmpty() && text.at(0).isPrint() && !CReportEntry::acceptsNumberKey(text.at(0).unicode())) {
        QApplication::beep(); // refused, but not in silence
        return true;
    }
    return false;
}

} // namespace kelvo
