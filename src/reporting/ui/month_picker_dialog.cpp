/*
 * Shows a CMonthPicker as a framed month list, an optional year list and an optional "regular"
 * check box, with OK and Cancel. A click or key in a list goes to the model first. sync then
 * writes the model's whole state back to the widgets, because one choice can change others and
 * whether OK is allowed. The syncing_ flag keeps the selection signals fired by sync from reaching
 * the model again. Both OK and a double-click on a month accept only when the model allows it.
 */
#include "reporting/ui/month_picker_dialog.hpp"
#include "base/ui/window_size.hpp"

#include "reporting/reporting_strings.hpp"
#include "reporting/ui/ui_text.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

// Takes the row height from the first item when the list has one, else the font height plus 4. For
// example, 20 px rows, 12 rows and a 1 px frame give 20*12 + 2 + 2 = 244 px.
void fitRows(QListWidget* list, int rows)
{
    const int row = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height() + 4;
    list->setMinimumHeight(row * rows + 2 * list->frameWidth() + 2);
}

} // namespace

CMonthPickerDialog::CMonthPickerDialog(CMonthPicker& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle(qtText(CMonthPicker::title()));
    setObjectName(QStringLiteral("month-picker"));

    frame_ = new QGroupBox(qtText(model.caption()), this);
    months_ = new QListWidget(frame_);
    for (const auto& m : model.monthItems())
        months_->addItem(qtText(m));
    // Twelve rows fit without scrolling, which is why the month list's scroll bar is turned off
    // below.
    fitRows(months_, 12);
    months_->setMinimumWidth(months_->sizeHintForColumn(0) + 2 * months_->frameWidth() + 24);
    years_ = new QListWidget(frame_);
    for (const auto& y : model.yearItems())
        years_->addItem(qtText(y));
    // Sized to fit a five-digit sample plus 40 px, so the width does not depend on the year texts.
    years_->setFixedWidth(years_->fontMetrics().horizontalAdvance(QStringLiteral("88888")) + 40);
    years_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A hidden year list is skipped in sync, and its selection is never read back from the widget.
    years_->setVisible(model.yearListVisible());
    regular_ = new QCheckBox(qtText(CMonthPicker::regularText()), frame_);
    regular_->setVisible(model.regularVisible());

    auto* lists = new QHBoxLayout;
    months_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    months_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lists->addWidget(months_, 1);
    lists->addWidget(years_);
    auto* inner = new QVBoxLayout(frame_);
    inner->addLayout(lists, 1);
    inner->addWidget(regular_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(qtText(txt::kOk), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(qtText(txt::kCancelAccel), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_, 1);
    layout->addWidget(buttons);
    // The width is at least 240 px, or the group box title plus 60 px if that is wider; a 300 px
    // title gives 360.
    openAtLeast(this, std::max(240, frame_->fontMetrics().horizontalAdvance(frame_->title()) + 60));
    resize(minimumSizeHint());

    // sync's own setCurrentRow emits this signal; without the guard the model would get its own
    // value back as a new choice and sync again.
    connect(months_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (syncing_)
            return;
        model_.selectMonth(row);
        sync();
    });
    connect(years_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (syncing_)
            return;
        model_.selectYear(row);
        sync();
    });
    // This is not guarded, but setChecked in sync emits toggled only when the state changes, and
    // then it passes back the model's own value.
    connect(regular_, &QCheckBox::toggled, this, [this](bool on) { model_.setRegular(on); });
    connect(months_, &QListWidget::itemDoubleClicked, this, [this] {
        if (model_.canAccept())
            accept();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (model_.canAccept())
            accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The first sync must run before the scroll, so that the year list has a current item to
    // centre on.
    sync();
    if (model.yearListVisible())
        years_->scrollToItem(years_->currentItem(), QAbstractItemView::PositionAtCenter);
    months_->setFocus();
}

// Sets the flag for the whole write-back, so the signal handlers ignore every change made here.
void CMonthPickerDialog::sync()
{
    syncing_ = true;
    months_->setCurrentRow(model_.monthSelection());
    if (model_.yearListVisible()) {
        years_->setCurrentRow(model_.yearSelection());
        // When the model's year selection is no row, there is no current item and no scroll.
        if (years_->currentItem())
            years_->scrollToItem(years_->currentItem());
    }
    regular_->setChecked(model_.regular());
    ok_->setEnabled(model_.canAccept());
    syncing_ = false;
}

} // namespace kelvo
