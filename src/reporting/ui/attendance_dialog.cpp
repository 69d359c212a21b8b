/*
 * Binds the attendance entry dialog's widgets to a CAttendanceEntry model, and provides the
 * attendance export command. The constructor builds a year list, a month list, a working check
 * box, and a grid of week fields in two meeting rows of five, with total and average labels. It
 * loads the model's state before any signal is connected. Every change goes to the model first,
 * and the widgets are then refreshed from it: fillMonths rebuilds the months, loadFields sets the
 * field texts and enabled state, and refreshFigures updates the totals and averages. Key presses
 * in the fields pass through eventFilter, where the model decides on each typed character; closing
 * with changes asks first.
 */
#include "reporting/ui/attendance_dialog.hpp"

#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"
#include "reporting/attendance_export.hpp"
#include "reporting/attendance_strings.hpp"
#include "reporting/ui/ui_text.hpp"
#include "store/kelvo_doc.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kelvo {

void runAttendanceExport(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, CShell& shell)
{
    // Cancelling the save dialog returns an empty path, which ends the command without exporting
    // or remembering a folder.
    const QString path = chooseFileToSave(parent, qtText(txt::kAttendanceExportCommand),
                                          proposedPath(FileKind::Export, QString::fromStdString(attendanceFileName())),
                                          QStringLiteral("CSV-tiedostot (*.csv)"));
    if (path.isEmpty())
        return;
    // The folder is remembered before writing, so the next export proposal starts there whatever
    // the export's outcome.
    rememberFolder(FileKind::Export, path);
    exportAttendance(doc, prompter, shell, path.toStdString());
}

CAttendanceDialog::CAttendanceDialog(CKelvoDoc& doc, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), doc_(doc), prompter_(prompter), model_(doc)
{
    setObjectName(QStringLiteral("attendance-entry"));
    setWindowTitle(qtText(CAttendanceEntry::title()));

    years_ = new QListWidget(this);
    for (const auto& y : model_.yearItems())
        years_->addItem(qtText(y));
    // The year list is three rows tall and never scrolls. Its width fits five digit characters
    // plus room for the frame and margins.
    years_->setFixedHeight(years_->sizeHintForRow(0) * 3 + 2 * years_->frameWidth() + 4);
    years_->setFixedWidth(years_->fontMetrics().horizontalAdvance(QStringLiteral("88888")) + 32);
    years_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    yearTitle_ = new QLabel(qtText(txt::kAttendanceYear), this);
    yearTitle_->setBuddy(years_);

    months_ = new QListWidget(this);
    months_->setFixedWidth(months_->fontMetrics().horizontalAdvance(QStringLiteral("Marraskuu")) + 40);
    // months_ has no items yet, so its row height is taken from years_. Twelve rows then fit
    // without a scroll bar.
    months_->setMinimumHeight(years_->sizeHintForRow(0) * 12 + 2 * months_->frameWidth() + 4);
    months_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    monthTitle_ = new QLabel(qtText(txt::kAttendanceMonth), this);
    monthTitle_->setBuddy(months_);

    // The "&" makes the first letter of the model's text the check box's Alt shortcut.
    working_ = new QCheckBox(qtText("&" + model_.workingText()), this);
    working_->setVisible(model_.workingVisible());

    auto* grid = new QGridLayout;
    // Header row 0 puts week numbers 1-5 over columns 1-5, then total and average in columns 6 and
    // 7. Column 0 holds the meeting names.
    for (int k = 0; k < 5; ++k)
        grid->addWidget(new QLabel(QString::number(k + 1), this), 0, k + 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(qtText(txt::kAttendanceTotal), this), 0, 6, Qt::AlignCenter);
    grid->addWidget(new QLabel(qtText(txt::kAttendanceAverage), this), 0, 7, Qt::AlignCenter);
    // The width fits six digit characters, while setMaxLength below caps input at 8.
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("888888")) + 16;
    for (int block = 0; block < 2; ++block) {
        // The meetings' own accelerators: Alt+1 and Alt+2 go to their first week.
        auto* name = new QLabel(QStringLiteral("&%1 %2").arg(block + 1).arg(qtText(CAttendanceEntry::meetingTitle(block))), this);
        grid->addWidget(name, block + 1, 0);
        for (int k = 0; k < 5; ++k) {
            auto* e = new QLineEdit(this);
            e->setAlignment(Qt::AlignRight);
            e->setFixedWidth(fieldWidth);
            e->setMaxLength(8);
            e->installEventFilter(this);
            e->setAccessibleName(QStringLiteral("%1 %2").arg(qtText(CAttendanceEntry::meetingTitle(block))).arg(k + 1));
            // Fields are numbered across the rows: the second meeting's third week (block 1, k =
            // 2) is field 7. This numbering is what the model, fieldOf and eventFilter use.
            const int field = 5 * block + k;
            weeks_[static_cast<size_t>(field)] = e;
            // textEdited is emitted only for user edits, not for setText, so the loading and
            // restoring calls in this file do not come back into edited.
            connect(e, &QLineEdit::textEdited, this, [this, field](const QString& t) { edited(field, t); });
            grid->addWidget(e, block + 1, k + 1);
        }
        name->setBuddy(weeks_[static_cast<size_t>(5 * block)]);
        // The same label setup serves both arrays: pair points first at totals_, then at
        // averages_.
        for (auto* pair : {&totals_, &averages_}) {
            auto* l = new QLabel(this);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setFrameShape(QFrame::StyledPanel);
            l->setMinimumWidth(fieldWidth);
            (*pair)[static_cast<size_t>(block)] = l;
        }
        grid->addWidget(totals_[static_cast<size_t>(block)], block + 1, 6);
        grid->addWidget(averages_[static_cast<size_t>(block)], block + 1, 7);
    }

    done_ = new QPushButton(qtText(txt::kAttendanceDone), this);
    // Not an auto-default button, so Enter in a field does not press it. eventFilter handles Enter
    // on the button itself.
    done_->setAutoDefault(false);
    done_->installEventFilter(this);

    auto* lists = new QVBoxLayout;
    lists->addWidget(yearTitle_);
    lists->addWidget(years_);
    lists->addWidget(monthTitle_);
    lists->addWidget(months_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(working_);
    right->addSpacing(8);
    right->addLayout(grid);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(done_);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(lists);
    top->addSpacing(12);
    top->addLayout(right, 1);

    // The current rows are set before the connections below exist, so these calls update the
    // widgets without feeding back into the model.
    years_->setCurrentRow(model_.yearRow());
    fillMonths();
    loadFields();

    connect(years_, &QListWidget::currentRowChanged, this, [this](int row) {
        // filling_ is set while fillMonths rebuilds the month list, whose clear and setCurrentRow
        // emit row changes. Row -1 comes from an emptied list.
        if (filling_ || row < 0)
            return;
        model_.selectYearRow(row);
        // A new year can change the month items, so the months are rebuilt before the fields are
        // loaded.
        fillMonths();
        loadFields();
    });
    connect(months_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0)
            return;
        model_.selectMonth(row);
        loadFields();
    });
    connect(working_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setWorking(on);
        // The lists and their titles are hidden or shown together, as the model says.
        for (QWidget* w : {static_cast<QWidget*>(years_), static_cast<QWidget*>(months_),
                           static_cast<QWidget*>(yearTitle_), static_cast<QWidget*>(monthTitle_)})
            w->setVisible(model_.listsVisible());
        loadFields();
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        // The model writes to the document before the dialog closes. This path never reaches the
        // question that reject asks.
        model_.finish(doc_);
        accept();
    });

    // Fields and lists keep the list's size when hidden, so the dialog does not jump.
    for (QWidget* w : {static_cast<QWidget*>(years_), static_cast<QWidget*>(months_),
                       static_cast<QWidget*>(yearTitle_), static_cast<QWidget*>(monthTitle_)}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }
    weeks_[0]->setFocus();
}

void CAttendanceDialog::fillMonths()
{
    filling_ = true;
    months_->clear();
    for (const auto& m : model_.monthItems())
        months_->addItem(qtText(m));
    months_->setCurrentRow(model_.monthSelection());
    filling_ = false;
}

void CAttendanceDialog::loadFields()
{
    // The enabled state comes from the model. Disabled fields still show the model's texts.
    const bool enabled = model_.fieldsEnabled();
    for (int f = 0; f < CAttendanceEntry::kFields; ++f) {
        QLineEdit* e = weeks_[static_cast<size_t>(f)];
        e->setEnabled(enabled);
        e->setText(qtText(model_.fieldText(f)));
    }
    refreshFigures();
}

void CAttendanceDialog::refreshFigures()
{
    for (int block = 0; block < 2; ++block) {
        totals_[static_cast<size_t>(block)]->setText(qtText(model_.totalText(block)));
        averages_[static_cast<size_t>(block)]->setText(qtText(model_.averageText(block)));
    }
}

void CAttendanceDialog::refuse(const std::string& message)
{
    // Every refusal in this dialog is shown through here as a warning message.
    prompter_.message(message, CPrompter::Icon::Warning);
}

void CAttendanceDialog::edited(int field, const QString& text)
{
    std::string message;
    // The model gets the whole field text as UTF-8 and may refuse it with a message. Only accepted
    // text updates the totals and averages.
    if (!model_.setFieldText(field, utf8Text(text), &message)) {
        // Pasted or typed text the field cannot hold: the old figure comes back.
        QLineEdit* e = weeks_[static_cast<size_t>(field)];
        // The field's signals are blocked while its old figure is put back.
        const QSignalBlocker block(e);
        e->setText(qtText(model_.fieldText(field)));
        refuse(message);
        return;
    }
    refreshFigures();
}

int CAttendanceDialog::fieldOf(QObject* o) const
{
    for (int f = 0; f < CAttendanceEntry::kFields; ++f)
        if (weeks_[static_cast<size_t>(f)] == o)
            return f;
    return -1;
}

bool CAttendanceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here. All other events keep their default path.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the button clicks it directly, which runs finish and accept.
    if (watched == done_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        done_->click();
        return true;
    }
    const int field = fieldOf(watched);
    // Key presses on objects other than the week fields get their default handling.
    if (field < 0)
        return QDialog::eventFilter(watched, event);
    QLineEdit* e = weeks_[static_cast<size_t>(field)];
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // fieldAfter picks the neighbouring field in the given direction. The new field's text is
        // selected, so the next digit replaces it.
        QLineEdit* next = weeks_[static_cast<size_t>(CAttendanceEntry::fieldAfter(field, key->key() == Qt::Key_Down))];
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks the fields; from the last one it goes to "&Valmis".
        if (field == CAttendanceEntry::kFields - 1) {
            // Field kFields - 1 is the last week of the second meeting, so Enter there leaves the
            // grid.
            done_->setFocus(Qt::TabFocusReason);
        } else {
            weeks_[static_cast<size_t>(field + 1)]->setFocus(Qt::TabFocusReason);
            weeks_[static_cast<size_t>(field + 1)]->selectAll();
        }
        return true;
    default:
        break;
    }
    // Keys with Ctrl, Alt or Meta go on unchanged, so paste shortcuts and the Alt+1 and Alt+2
    // accelerators still work. A paste then arrives through textEdited and edited.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QDialog::eventFilter(watched, event);
    const QString typed = key->text();
    // Keys without exactly one printable character, such as Backspace, Delete, Left and Right,
    // keep the line edit's own handling.
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return QDialog::eventFilter(watched, event);
    // Characters outside ASCII reach the model as '?'.
    const char ch = typed.at(0).unicode() < 128 ? static_cast<char>(typed.at(0).unicode()) : '?';
    if (e->hasSelectedText() && ch != ' ') {
        // Typing over a selection: the usual editing, checked when the text changes.
        if ((ch >= '0' && ch <= '9') || ch == '.')
            return QDialog::eventFilter(watched, event);
        refuse(std::string(txt::kWeekNotNumber));
        return true;
    }
    // With no selection, or for a space, the model works out the field's new text from the typed
    // character. An empty result means the character is refused.
    const auto result = model_.typedKey(field, ch);
    if (!result) {
        refuse(std::string(txt::kWeekNotNumber));
        return true;
    }
    std::string message;
    if (!model_.setFieldText(field, *result, &message)) {
        refuse(message);
        return true;
    }
    // The filter sets the text and consumes the key, so the line edit never inserts the character
    // itself.
    e->setText(qtText(*result));
    // After a space the whole text is selected, so the next digit replaces it.
    if (ch == ' ')
        e->selectAll();
    refreshFigures();
    return true;
}

void CAttendanceDialog::reject()
{
    // Cancel, Escape and the window's close button all come here. When the model has changes, the
    // dialog stays open unless the answer is Yes, and No is the default.
    if (model_.hasChanges()
        && prompter_.ask(txt::kDiscardAttendance, CPrompter::Buttons::YesNo, CPrompter::Answer::No)
               != CPrompter::Answer::Yes)
        return;
    QDialog::reject();
}

} // namespace kelvo
