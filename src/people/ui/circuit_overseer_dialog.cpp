/*
 * Builds the circuit overseer form as seven line edits, one for each text of a
 * CCircuitOverseerModel made from the document. Each edit starts from the model's current text and
 * sends every user edit straight back through setText, so the model always holds what is typed. OK
 * closes the dialog only when model_.ok() agrees, and Cancel rejects with no further model call.
 */
#include "people/ui/circuit_overseer_dialog.hpp"

#include "base/format.hpp"
#include "people/people_strings.hpp"
#include "people/ui/people_widgets.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

using namespace people_ui;

CCircuitOverseerDialog::CCircuitOverseerDialog(CKelvoDoc& doc, QWidget* parent) : QDialog(parent), model_(doc)
{
    setObjectName(QStringLiteral("circuit-overseer"));
    setWindowTitle(qs(model_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (Text t : {Text::FirstName, Text::LastName, Text::Address, Text::Phone, Text::Mobile, Text::Work,
                   Text::Email}) {
        auto* e = new QLineEdit(qs(model_.text(t)), this);
        e->setToolTip(qs(formatText(txt::kAtMostChars, {std::to_string(CCircuitOverseerModel::maxLength(t))})));
        // The slot is the Text value cast to an index, so each listed Text must convert to a
        // number below 7, the size of texts_.
        texts_[static_cast<size_t>(t)] = e;
        form->addRow(qs(CCircuitOverseerModel::label(t)), e);
        // textEdited fires only for user typing, not for programmatic setText, so the model never
        // receives its own text back.
        connect(e, &QLineEdit::textEdited, this, [this, t](const QString& s) { model_.setText(t, us(s)); });
    }
    field(Text::Address)->setMinimumWidth(360);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(qs(txt::kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(qs(txt::kCancelAmp), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // When model_.ok() returns false the dialog stays open, so the user can correct the fields.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (model_.ok())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    field(Text::FirstName)->setFocus();
}

} // namespace kelvo
