#pragma once
// "Kokousten läsnäolijamäärät": the attendance entry dialog, bound to CAttendanceEntry.
#include "base/platform.hpp"
#include "reporting/attendance_entry.hpp"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelvo {

class CKelvoDoc;

// "Vie läsnäolijamäärät": the file is proposed in the documents folder (or where the last export
// went), never inside the data folder, then written and offered to be shown.
void runAttendanceExport(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, CShell& shell);

class CAttendanceDialog : public QDialog {
    Q_OBJECT
public:
    CAttendanceDialog(CKelvoDoc& doc, CPrompter& prompter, QWidget* parent = nullptr);

    CAttendanceEntry& model() { return model_; }
    QLineEdit* weekField(int field) const { return weeks_[static_cast<size_t>(field)]; }
    QListWidget* yearList() const { return years_; }
    QListWidget* monthList() const { return months_; }
    QCheckBox* workingBox() const { return working_; }
    QLabel* totalLabel(int block) const { return totals_[static_cast<size_t>(block)]; }
    QLabel* averageLabel(int block) const { return averages_[static_cast<size_t>(block)]; }
    QPushButton* doneButton() const { return done_; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillMonths();
    void loadFields();
    void refreshFigures();
    void edited(int field, const QString& text);
    int fieldOf(QObject* o) const;
    void refuse(const std::string& message);

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    CAttendanceEntry model_;
    QListWidget* years_ = nullptr;
    QListWidget* months_ = nullptr;
    QLabel* yearTitle_ = nullptr;
    QLabel* monthTitle_ = nullptr;
    QCheckBox* working_ = nullptr;
    std::array<QLineEdit*, CAttendanceEntry::kFields> weeks_{};
    std::array<QLabel*, 2> totals_{};
    std::array<QLabel*, 2> averages_{};
    QPushButton* done_ = nullptr;
    bool filling_ = false;
};

} // namespace kelvo
