/*
 * Declares the circuit overseer dialog, which owns its model by value and exposes that model and
 * each line edit, looked up by Text, to callers.
 */
#pragma once
// "Kierrosvalvojan": the circuit overseer's name and contact details.
#include "people/circuit_overseer.hpp"

#include <QDialog>

#include <array>

class QLineEdit;

namespace kelvo {

class CCircuitOverseerDialog : public QDialog {
    Q_OBJECT
public:
    using Text = CCircuitOverseerModel::Text;
    CCircuitOverseerDialog(CKelvoDoc& doc, QWidget* parent = nullptr);
    CCircuitOverseerModel& model() { return model_; }
    // There is no bounds check: t must convert to an index below 7.
    QLineEdit* field(Text t) const { return texts_[static_cast<size_t>(t)]; }

private:
    CCircuitOverseerModel model_;
    // The slots are null until the constructor fills one for each of the seven Text values it
    // lists.
    std::array<QLineEdit*, 7> texts_{};
};

} // namespace kelvo
