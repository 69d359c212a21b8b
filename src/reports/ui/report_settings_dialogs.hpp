/*
 * Declares the two settings dialogs, the accessors that expose their model and widgets, and the
 * free functions that run them modally.
 */
#pragma once
// "Muokkaa asetuksia" (the report format) and "Asetukset - Julistajakortti" (the record card).
#include "reports/report_settings.hpp"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace kelvo {

class CKelvoDoc;

// Edits a copy of the settings held in model_. The document is written only when OK passes
// validation.
class CReportSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CReportSettingsDialog(CKelvoDoc& doc, QWidget* parent = nullptr);
    // Read-only access to the model and to selected widgets, so code outside the dialog can
    // inspect or drive them.
    const CReportSettingsModel& model() const { return model_; }
    QCheckBox* lastNameFirstBox() const { return lastNameFirst_; }
    QCheckBox* labelBirthBox() const { return labelBirth_; }
    QCheckBox* altLabelBox() const { return altLabel_; }
    QLineEdit* topMarginEdit() const { return topMargin_; }
    QLineEdit* congNameEdit() const { return congName_; }
    // Whether OK changed a setting.
    bool changed() const { return changed_; }

private:
    void okClicked();

    // Held by reference, so the document must outlive the dialog.
    CKelvoDoc& doc_;
    CReportSettingsModel model_;
    QCheckBox* lastNameFirst_;
    QCheckBox* includeDates_;
    QCheckBox* altDate_;
    QCheckBox* labelBirth_;
    QCheckBox* altLabel_;
    QCheckBox* grid_;
    QCheckBox* frame_;
    QCheckBox* printDate_;
    QCheckBox* emergJw_;
    QLineEdit* topMargin_;
    QLineEdit* labelMargin_;
    QLineEdit* congName_;
    // Stays false unless okClicked reaches apply.
    bool changed_ = false;
};

// Follows the same model pattern as the report dialog, but has no validation and no changed flag.
class CCardSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CCardSettingsDialog(CKelvoDoc& doc, QWidget* parent = nullptr);
    QCheckBox* groupNumbersBox() const { return groupNumbers_; }

private:
    CKelvoDoc& doc_;
    CCardSettingsModel model_;
    QCheckBox* groupNumbers_;
    // One box for each entry of the model's hide array, in the same index order.
    QCheckBox* hide_[4];
    QCheckBox* onePerPage_;
    QCheckBox* hideBirth_;
};

// Runs the dialogs; true when a setting changed.
bool editReportSettings(QWidget* parent, CKelvoDoc& doc);
bool editCardSettings(QWidget* parent, CKelvoDoc& doc);

} // namespace kelvo
