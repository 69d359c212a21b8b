#pragma once
// "Raporttilomakkeet": the month dialog shown when the reports are opened and the report month
// is not open. A thin binding of CMonthDialogModel.
#include "reporting/month_cycle.hpp"

#include <QDialog>

class QPushButton;

namespace kelvo {

class CMonthDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMonthDialog(CMonthDialogModel& model, QWidget* parent = nullptr);

    QPushButton* continueButton() const { return continue_; }
    QPushButton* initialiseButton() const { return initialise_; }
    QPushButton* initialiseNextButton() const { return initialiseNext_; }
    QPushButton* suggestionButton() const { return suggestion_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void finishIf(bool closed);

    CMonthDialogModel& model_;
    QPushButton* continue_;
    QPushButton* initialise_;
    QPushButton* initialiseNext_;
    QPushButton* suggestion_;
    QPushButton* cancel_;
};

} // namespace kelvo
