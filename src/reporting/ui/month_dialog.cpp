/*
 * Shows the month choices of a CMonthDialogModel as a column of three wide action buttons, a
 * separator, and a bottom row with the suggestion and cancel buttons. The model supplies every
 * text and decides which optional buttons are visible. Each action button hands its press to the
 * model, and the dialog closes only when the model says the press finished it. The suggestion
 * button leaves the dialog open, and cancel rejects it.
 */
#include "reporting/ui/month_dialog.hpp"
#include "base/ui/window_size.hpp"

#include "reporting/ui/ui_text.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

// Adds 12 px to the natural height and stretches the button across the dialog's width, so the
// three action buttons form an even column.
QPushButton* actionButton(const std::string& text, QWidget* parent)
{
    auto* b = new QPushButton(qtText(text), parent);
    b->setMinimumHeight(b->sizeHint().height() + 12);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

CMonthDialog::CMonthDialog(CMonthDialogModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setWindowTitle(qtText(CMonthDialogModel::title()));
    setObjectName(QStringLiteral("month-dialog"));

    continue_ = actionButton(model.continueText(), this);
    initialise_ = actionButton(model.initialiseText(), this);
    initialiseNext_ = actionButton(model.initialiseNextText(), this);
    suggestion_ = new QPushButton(qtText(CMonthDialogModel::suggestionButtonText()), this);
    cancel_ = new QPushButton(qtText(CMonthDialogModel::cancelText()), this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(continue_);
    layout->addWidget(initialise_);
    layout->addWidget(initialiseNext_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addSpacing(4);
    layout->addWidget(line);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(suggestion_);
    bottom->addStretch(1);
    bottom->addWidget(cancel_);
    layout->addLayout(bottom);
    openAtLeast(this, 440);

    // Initialise is never hidden, so it can always take the default role chosen below.
    continue_->setVisible(model.continueVisible());
    initialiseNext_->setVisible(model.initialiseNextVisible());
    suggestion_->setVisible(model.suggestionVisible());

    // Continue is the dialog's OK; without it, Initialise is what Enter does.
    QPushButton* first = model.continueVisible() ? continue_ : initialise_;
    first->setDefault(true);
    first->setFocus();

    // Each press returns whether the choice is complete; finishIf accepts only on true, so a press
    // the model declines leaves the dialog open.
    connect(continue_, &QPushButton::clicked, this, [this] { finishIf(model_.pressContinue()); });
    connect(initialise_, &QPushButton::clicked, this, [this] { finishIf(model_.pressInitialise()); });
    connect(initialiseNext_, &QPushButton::clicked, this, [this] { finishIf(model_.pressInitialiseNext()); });
    // The suggestion press returns nothing to test, so it never closes the dialog.
    connect(suggestion_, &QPushButton::clicked, this, [this] { model_.pressSuggestion(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// A false result leaves the dialog open, and the model's state stays as that press left it.
void CMonthDialog::finishIf(bool closed)
{
    if (closed)
        accept();
}

} // namespace kelvo
