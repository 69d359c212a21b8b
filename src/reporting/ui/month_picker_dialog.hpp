/*
 * Declares the month picker dialog, a view over a CMonthPicker held by reference. Accessors expose
 * each widget to callers.
 */
#pragma once
// "Valitse kuukausi": the shared month picker. A thin binding of CMonthPicker.
#include "reporting/month_picker.hpp"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace kelvo {

class CMonthPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMonthPickerDialog(CMonthPicker& model, QWidget* parent = nullptr);

    QGroupBox* frame() const { return frame_; }
    QListWidget* monthList() const { return months_; }
    QListWidget* yearList() const { return years_; }
    QCheckBox* regularBox() const { return regular_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void sync();

    // Held by reference and not owned, so the model must outlive the dialog.
    CMonthPicker& model_;
    QGroupBox* frame_;
    QListWidget* months_;
    QListWidget* years_;
    QCheckBox* regular_;
    QPushButton* ok_;
    QPushButton* cancel_;
    // True only while sync writes to the widgets.
    bool syncing_ = false;
};

} // namespace kelvo
