#pragma once
// The report entry dialog: one person's report for the report month, or a late report after
// "Vaihda kk". A thin binding of CReportEntry; the keys of the form are handled here.
#include "reporting/report_entry.hpp"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace kelvo {

class CReportEntryDialog : public QDialog {
    Q_OBJECT
public:
    CReportEntryDialog(CKelvoDoc& doc, int index, CPrompter& prompter, QWidget* parent = nullptr);

    const CReportEntry& model() const { return model_; }
    // Opened from the group overseer's window (see CReportEntry::setOverseerSide).
    void setOverseerSide();
    QLabel* headingLabel() const { return heading_; }
    QLabel* monthLabel() const { return month_; }
    QLabel* pioneerLabel() const { return pioneer_; }
    QLabel* creditLabel() const { return credit_; }
    QLabel* warningLabel() const { return warning_; }
    QLabel* remarkLabel() const { return remarkShown_; }
    QCheckBox* auxiliaryBox() const { return auxiliary_; }
    QCheckBox* sharedBox() const { return shared_; }
    QLineEdit* hoursEdit() const { return hours_; }
    QLineEdit* studiesEdit() const { return studies_; }
    QLineEdit* remarkEdit() const { return remark_; }
    QListWidget* monthList() const { return months_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* remarksButton() const { return remarks_; }
    QPushButton* changeMonthButton() const { return changeMonth_; }
    QPushButton* monthOkButton() const { return monthOk_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Field = CReportEntry::Field;
    void sync();
    void pressOk();
    void pressEnter(Field f);
    // A digit typed outside the number fields: the box is ticked and the digit starts the first
    // number field.
    void carryDigit(const QString& text);
    void focusField(Field f);
    QWidget* widgetOf(Field f) const;
    void leaveRemark();
    void confirmMonth();

    CReportEntry model_;
    QLabel* heading_;
    QLabel* month_;
    QLabel* group_;
    QLabel* privilege_;
    QLabel* pioneer_;
    QCheckBox* auxiliary_;
    QLabel* credit_;
    QCheckBox* shared_;
    QLabel* hoursTitle_;
    QLineEdit* hours_;
    QLabel* studiesTitle_;
    QLineEdit* studies_;
    QStackedWidget* lowerSlot_;
    QPushButton* changeMonth_;
    QLineEdit* remark_;
    QLabel* remarkShown_;
    QStackedWidget* buttonSlot_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* remarks_;
    QListWidget* months_;
    QPushButton* monthOk_;
    QLabel* warning_;
    bool syncing_ = false;
    bool leavingRemark_ = false;
    QString monthTyped_; // a first digit typed in the month list
};

} // namespace kelvo
