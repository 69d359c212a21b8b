/*
 * Binds a CHistoryEditor model to a Qt dialog with a year combo, month and person lists, one edit
 * per report field, and check boxes for sharing, pioneer kind, lateness, advancing and totals.
 * Each user action calls one model setter and then sync(), which copies the whole model state back
 * into the widgets. The syncing_ flag and QSignalBlocker keep these programmatic updates from
 * re-entering the list and combo handlers. The Hours and remark edits are also committed on
 * focus-out through eventFilter. Return walks the focus, and both Valmis and Esc end the dialog
 * through model_.close().
 */
#include "reporting/ui/history_dialog.hpp"

#include "reporting/ui/ui_text.hpp"
#include "store/kelvo_doc.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kelvo {

namespace {

using Field = CHistoryEditor::Field;
// kTitles, titles_ and fields_ are indexed by the field's enum value through at(), not by position
// in this list, so kTitles must follow the enum's numeric order.
constexpr Field kFields[] = {Field::Placements, Field::Videos, Field::Hours, Field::ReturnVisits, Field::Studies,
                             Field::Credit};
// Titles with their accelerators (unique within the window).
constexpr const char* kTitles[] = {"&Julk.", "Vi&deot", "&Tunnit", "&Uk", "&Rt", "Tienraivaajan h&yvitys"};

size_t at(Field f) { return static_cast<size_t>(f); }

// The blocker keeps clear(), addItem() and setCurrentRow() from firing currentRowChanged into the
// dialog's handlers; a row of -1 or past the end leaves no current row.
void fillList(QListWidget* list, const std::vector<std::string>& lines, int row)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const auto& l : lines)
        list->addItem(qtText(l));
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

} // namespace

// Returns false without opening when record 0 is asked for but the editor is unavailable, or when
// the index is outside the doc; otherwise shows the dialog modally and returns true whatever its
// result.
bool openHistoryEditor(QWidget* parent, CKelvoDoc& doc, CPrompter& /*prompter*/, int recordIndex, bool totals)
{
    if (recordIndex == 0 && !CHistoryEditor::available(doc))
        return false;
    if (recordIndex < 0 || recordIndex >= doc.count())
        return false;
    CHistoryDialog dlg(doc, recordIndex, totals, parent);
    dlg.exec();
    return true;
}

CHistoryDialog::CHistoryDialog(CKelvoDoc& doc, int recordIndex, bool totals, QWidget* parent)
    : QDialog(parent), model_(doc, recordIndex, totals)
{
    setObjectName(QStringLiteral("history-editor"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    years_ = new QComboBox(this);
    for (const auto& y : model_.yearRows())
        years_->addItem(qtText(y));
    auto* yearLabel = new QLabel(QStringLiteral("Vuosi"), this);
    yearLabel->setBuddy(years_);
    months_ = new QListWidget(this);
    months_->setMaximumWidth(140);
    auto* monthLabel = new QLabel(QStringLiteral("Kuukausi"), this);
    monthLabel->setBuddy(months_);
    auto* top = new QGridLayout;
    top->addWidget(yearLabel, 0, 0);
    top->addWidget(years_, 1, 0);
    top->addWidget(monthLabel, 2, 0);
    top->addWidget(months_, 3, 0);
    persons_ = new QListWidget(this);
    persons_->setMinimumWidth(220);
    auto* personLabel = new QLabel(QStringLiteral("&Henkilöt"), this);
    personLabel->setBuddy(persons_);
    top->addWidget(personLabel, 0, 1);
    top->addWidget(persons_, 1, 1, 3, 1);
    left->addLayout(top);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* form = new QGroupBox(this);
    auto* grid = new QGridLayout(form);
    int row = 0;
    for (Field f : kFields) {
        auto* title = new QLabel(QString::fromUtf8(kTitles[at(f)]), form);
        auto* edit = new QLineEdit(form);
        edit->setMaximumWidth(90);
        edit->installEventFilter(this);
        title->setBuddy(edit);
        titles_[at(f)] = title;
        fields_[at(f)] = edit;
        grid->addWidget(title, row, 0);
        grid->addWidget(edit, row, 1);
        // textEdited fires only for user typing, not for setText() in sync(), so the model is not
        // written back to itself. For Hours only the less-than-one box is refreshed, not a full
        // sync, so the text being typed is left alone. The lambda uses lessThanOne_, which is
        // created after this loop; it runs only after construction.
        connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& t) {
            model_.setText(f, utf8Text(t));
            if (f != Field::Hours)
                return;
            syncing_ = true;
            lessThanOne_->setVisible(model_.lessThanOneVisible());
            lessThanOne_->setChecked(model_.shared());
            syncing_ = false;
        });
        ++row;
    }
    lessThanOne_ = new QCheckBox(qtText(txt::kLessThanOne), form);
    lessThanOne_->setToolTip(qtText(txt::kLessThanOneTip));
    // Row 2 is the Hours row (third in kFields), so the box sits beside the hours edit.
    grid->addWidget(lessThanOne_, 2, 2);
    shared_ = new QCheckBox(QStringLiteral("Osa&llistui kenttäpalvelukseen"), form);
    shared_->setToolTip(qtText(txt::kSharedTip));
    grid->addWidget(shared_, row++, 0, 1, 3);
    // Box k stands for Pioneer value k + 1 (see the handlers and sync()), so value 0 means no
    // pioneer box is checked.
    const char* pioneerTexts[] = {"Osa-&ajan tienraivaaja", "Tie&nraivaaja", "&Erikoistienraivaaja"};
    for (int k = 0; k < 3; ++k) {
        pioneers_[static_cast<size_t>(k)] = new QCheckBox(QString::fromUtf8(pioneerTexts[k]), form);
        grid->addWidget(pioneers_[static_cast<size_t>(k)], row++, 0, 1, 3);
    }
    late_ = new QCheckBox(QStringLiteral("&Myöhästyneet"), form);
    grid->addWidget(late_, row++, 0, 1, 3);
    remarkTitle_ = new QLabel(QStringLiteral("Hu&omautus"), form);
    remark_ = new QLineEdit(form);
    // The model may still refuse a remark; the edit handler then restores the model's text.
    remark_->setMaxLength(43);
    remark_->installEventFilter(this);
    remarkTitle_->setBuddy(remark_);
    grid->addWidget(remarkTitle_, row++, 0, 1, 3);
    grid->addWidget(remark_, row++, 0, 1, 3);
    right->addWidget(form);

    auto* nextRow = new QHBoxLayout;
    nextPerson_ = new QCheckBox(QStringLiteral("-> + seuraava henk&ilö"), this);
    nextMonth_ = new QCheckBox(QStringLiteral("-> + seuraava &kuukausi"), this);
    nextRow->addWidget(nextPerson_);
    nextRow->addWidget(nextMonth_);
    right->addLayout(nextRow);
    totals_ = new QCheckBox(QStringLiteral("&Summat"), this);
    right->addWidget(totals_);
    auto* subRow = new QHBoxLayout;
    subRegular_ = new QCheckBox(qtText(txt::kTotalsRegular), this);
    subSpecial_ = new QCheckBox(qtText(txt::kTotalsSpecial), this);
    subRow->addWidget(subRegular_);
    subRow->addWidget(subSpecial_);
    right->addLayout(subRow);
    note_ = new QLabel(qtText(model_.totalsNote()), this);
    note_->setWordWrap(true);
    note_->setMinimumWidth(300);
    right->addWidget(note_);
    right->addStretch(1);
    done_ = new QPushButton(QStringLiteral("&Valmis"), this);
    done_->setAutoDefault(false);
    right->addWidget(done_, 0, Qt::AlignRight);
    layout->addLayout(right, 2);

    // Another year row brings another set of months, so the lists are rebuilt before sync().
    connect(years_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (syncing_)
            return;
        model_.selectYearRow(i);
        fillLists();
        sync();
    });
    // r is -1 while a list is being cleared; a row past the model's months selects nothing, but
    // sync() still resets the widgets.
    connect(months_, &QListWidget::currentRowChanged, this, [this](int r) {
        if (syncing_ || r < 0)
            return;
        const auto ms = model_.months();
        if (r < static_cast<int>(ms.size()))
            model_.selectMonth(ms[static_cast<size_t>(r)]);
        sync();
    });
    connect(persons_, &QListWidget::currentRowChanged, this, [this](int r) {
        if (syncing_ || r < 0)
            return;
        model_.selectPerson(r);
        sync();
    });
    // Both this box and lessThanOne_ write the same shared flag, and sync() checks both from
    // model_.shared().
    connect(shared_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setShared(on);
        sync();
    });
    connect(lessThanOne_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setShared(on);
        sync();
    });
    for (int k = 0; k < 3; ++k)
        connect(pioneers_[static_cast<size_t>(k)], &QCheckBox::clicked, this, [this, k](bool on) {
            model_.setPioneer(static_cast<CHistoryEditor::Pioneer>(k + 1), on);
            sync();
        });
    connect(late_, &QCheckBox::clicked, this, [this](bool on) { model_.setLate(on); });
    connect(remark_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // A refused remark puts the model's current remark back into the edit.
        if (!model_.setRemark(utf8Text(t)))
            remark_->setText(qtText(model_.remark()));
    });
    // The two advance boxes exclude each other: checking one replaces the mode, unchecking sets
    // None, and sync() then unchecks the other box.
    connect(nextPerson_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setAdvance(on ? CHistoryEditor::Advance::NextPerson : CHistoryEditor::Advance::None);
        sync();
    });
    connect(nextMonth_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setAdvance(on ? CHistoryEditor::Advance::NextMonth : CHistoryEditor::Advance::None);
        sync();
    });
    // Totals mode changes which rows the month and person lists hold, so they are refilled.
    connect(totals_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setTotalsMode(on);
        fillLists();
        sync();
    });
    // Unchecking either sub box returns to Both; checking one replaces the other, and sync() shows
    // that.
    connect(subRegular_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setTotalsSub(on ? CHistoryEditor::TotalsSub::Regular : CHistoryEditor::TotalsSub::Both);
        sync();
    });
    connect(subSpecial_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setTotalsSub(on ? CHistoryEditor::TotalsSub::Special : CHistoryEditor::TotalsSub::Both);
        sync();
    });
    connect(done_, &QPushButton::clicked, this, [this] { finish(); });

    fillLists();
    sync();
    months_->setFocus();
}

// Marks syncing_ so the list handlers ignore the refill. The month row is found by matching month
// values; it stays -1 when the model's month is not in the list, and then no row is selected.
void CHistoryDialog::fillLists()
{
    syncing_ = true;
    {
        const QSignalBlocker block(years_);
        years_->setCurrentIndex(model_.yearRow());
    }
    const auto ms = model_.months();
    int monthRow = -1;
    for (size_t k = 0; k < ms.size(); ++k)
        if (ms[k] == model_.month())
            monthRow = static_cast<int>(k);
    fillList(months_, model_.monthNames(), monthRow);
    fillList(persons_, model_.persons(), model_.totalsMode() ? model_.personRow() : model_.personRow());
    syncing_ = false;
}

// The lists are rebuilt only when their counts differ from the model's; otherwise only the current
// rows, texts, visibility and check states are set.
void CHistoryDialog::sync()
{
    syncing_ = true;
    setWindowTitle(qtText(model_.title()));
    // The month list of another year row, or the rows of the totals mode.
    if (persons_->count() != static_cast<int>(model_.persons().size()) || months_->count() != static_cast<int>(model_.months().size()))
        fillLists();
    // fillLists() clears syncing_ at its end, so the flag is set again for the rest of the update.
    syncing_ = true;
    {
        const QSignalBlocker b1(months_);
        const auto ms = model_.months();
        for (size_t k = 0; k < ms.size(); ++k)
            if (ms[k] == model_.month())
                months_->setCurrentRow(static_cast<int>(k));
        const QSignalBlocker b2(persons_);
        persons_->setCurrentRow(model_.personRow());
        const QSignalBlocker b3(years_);
        years_->setCurrentIndex(model_.yearRow());
    }
    for (Field f : kFields) {
        QLineEdit* e = fields_[at(f)];
        const QString want = qtText(model_.text(f));
        // Comparing first avoids setText() on an unchanged edit, which would move the cursor to
        // the end and clear its undo history.
        if (e->text() != want)
            e->setText(want);
        e->setVisible(model_.visible(f));
        titles_[at(f)]->setVisible(model_.visible(f));
        e->setEnabled(model_.enabled(f));
    }
    // In totals mode the Credit row shows the model's label; otherwise its own accelerator title
    // comes back.
    titles_[at(Field::Credit)]->setText(model_.totalsMode() ? qtText(model_.creditLabel())
                                                            : QString::fromUtf8(kTitles[at(Field::Credit)]));
    shared_->setVisible(model_.sharedVisible());
    shared_->setChecked(model_.shared());
    lessThanOne_->setVisible(model_.lessThanOneVisible());
    lessThanOne_->setChecked(model_.shared());
    for (int k = 0; k < 3; ++k) {
        pioneers_[static_cast<size_t>(k)]->setVisible(model_.pioneerVisible());
        pioneers_[static_cast<size_t>(k)]->setChecked(static_cast<int>(model_.pioneer()) == k + 1);
    }
    late_->setVisible(model_.lateVisible());
    late_->setChecked(model_.late());
    remarkTitle_->setVisible(model_.remarkVisible());
    remark_->setVisible(model_.remarkVisible());
    if (remark_->text() != qtText(model_.remark()))
        remark_->setText(qtText(model_.remark()));
    nextPerson_->setVisible(model_.advanceVisible());
    nextMonth_->setVisible(model_.advanceVisible());
    nextPerson_->setChecked(model_.advance() == CHistoryEditor::Advance::NextPerson);
    nextMonth_->setChecked(model_.advance() == CHistoryEditor::Advance::NextMonth);
    totals_->setVisible(model_.totalsAvailable());
    totals_->setChecked(model_.totalsMode());
    subRegular_->setVisible(model_.totalsSubVisible());
    subSpecial_->setVisible(model_.totalsSubVisible());
    subRegular_->setChecked(model_.totalsSub() == CHistoryEditor::TotalsSub::Regular);
    subSpecial_->setChecked(model_.totalsSub() == CHistoryEditor::TotalsSub::Special);
    note_->setVisible(model_.totalsMode());
    syncing_ = false;
}

// Focus-out on Hours commits it with leaveHours() and syncs, since the model may change the shown
// values; focus-out on the remark only calls leaveRemark(). Every event is still passed on to
// QDialog.
bool CHistoryDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (watched == fields_[at(Field::Hours)]) {
            model_.leaveHours();
            sync();
        } else if (watched == remark_) {
            model_.leaveRemark();
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Return and Enter never reach QDialog's default-button handling. On Valmis they finish. On the
// remark they let the model decide via enterAfterRemark(): when true the lists are refilled and
// focus moves one step past the month list, otherwise it returns to the month list. A focused push
// button is clicked, and any other widget passes focus on like Tab.
void CHistoryDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* f = focusWidget();
        if (f == done_) {
            finish();
        } else if (f == remark_) {
            if (model_.enterAfterRemark()) {
                fillLists();
                sync();
                months_->setFocus();
                focusNextPrevChild(true);
            } else {
                sync();
                months_->setFocus();
            }
        } else if (auto* b = qobject_cast<QPushButton*>(f)) {
            b->click();
        } else {
            focusNextPrevChild(true);
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

// The dialog closes only when model_.close() succeeds; otherwise it stays open and sync() shows
// the model's state.
void CHistoryDialog::finish()
{
    if (model_.close())
        accept();
    else
        sync();
}

// Esc ends the editor like "&Valmis": what was stored when moving between months and persons is
// already written back, so a half cancel would leave a muddle.
void CHistoryDialog::reject()
{
    // Same rule as finish(), but ending with the Rejected result; openHistoryEditor ignores the
    // result either way.
    if (model_.close())
        QDialog::reject();
    else
        sync();
}

} // namespace kelvo
