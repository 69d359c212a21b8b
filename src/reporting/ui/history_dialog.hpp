#pragma once
// The report history editor ("Historiaa", "Muokkaa historiaa"): binds the widgets to
// CHistoryEditor.
#include "reporting/history_editor.hpp"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelvo {

class CKelvoDoc;
class CPrompter;

// Opens the editor. recordIndex 0: all active publishers (the menu command); a record index:
// that person (a person of another list is shown alone). totals opens in totals mode. False
// when there was nothing to open.
bool openHistoryEditor(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, int recordIndex = 0,
                       bool totals = false);

class CHistoryDialog : public QDialog {
    Q_OBJECT
public:
    using Field = CHistoryEditor::Field;
    CHistoryDialog(CKelvoDoc& doc, int recordIndex, bool totals, QWidget* parent = nullptr);

    CHistoryEditor& model() { return model_; }
    QComboBox* yearList() const { return years_; }
    QListWidget* monthList() const { return months_; }
    QListWidget* personList() const { return persons_; }
    QLineEdit* field(Field f) const { return fields_[static_cast<size_t>(f)]; }
    QCheckBox* sharedBox() const { return shared_; }
    QCheckBox* lessThanOneBox() const { return lessThanOne_; }
    QCheckBox* pioneerBox(int kind) const { return pioneers_[static_cast<size_t>(kind - 1)]; }
    QCheckBox* lateBox() const { return late_; }
    QCheckBox* totalsBox() const { return totals_; }
    QLineEdit* remarkField() const { return remark_; }
    QPushButton* doneButton() const { return done_; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void sync();
    void fillLists();
    void finish();

    CHistoryEditor model_;
    QComboBox* years_;
    QListWidget* months_;
    QListWidget* persons_;
    std::array<QLineEdit*, 6> fields_{};
    std::array<QLabel*, 6> titles_{};
    QCheckBox* shared_;
    QCheckBox* lessThanOne_;
    std::array<QCheckBox*, 3> pioneers_{};
    QCheckBox* late_;
    QCheckBox* totals_;
    QCheckBox* nextPerson_;
    QCheckBox* nextMonth_;
    QCheckBox* subRegular_;
    QCheckBox* subSpecial_;
    QLabel* note_;
    QLabel* remarkTitle_;
    QLineEdit* remark_;
    QPushButton* done_;
    bool syncing_ = false;
};

} // namespace kelvo
