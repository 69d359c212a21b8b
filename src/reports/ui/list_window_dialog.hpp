#pragma once
// The list window of "&Näytä": the selections, the result list, printing, copying, and the
// reminder mail or call of the no-report and irregular lists.
#include "reports/list_window.hpp"
#include "reports/page_engine.hpp"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kelvo {

class CKelvoDoc;
class CPrompter;
class CMailer;
class CDialer;

class CListWindowDialog : public QDialog {
    Q_OBJECT
public:
    CListWindowDialog(CKelvoDoc& doc, CPrompter& prompter, CMailer& mailer, CDialer& dialer, int kind,
                      QWidget* parent = nullptr);
    CListWindowModel& model() { return model_; }
    QComboBox* kinds() const { return kinds_; }
    QComboBox* choices() const { return choices_; }
    QListWidget* groups() const { return groups_; }
    QListWidget* results() const { return results_; }
    QPushButton* actionButton() const { return action_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* editButton() const { return edit_; }
    QLabel* status() const { return status_; }
    void copyToClipboard();
    bool printList();
    // The report fonts and the screen of the report view, which the printout uses (by default
    // the fonts stored in the data set's settings).
    void setReportFonts(const CViewState& view, const CReportFonts& fonts);

private:
    void kindChanged();
    void refresh();
    void updateContact();
    void act();
    void editSelected();

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    CMailer& mailer_;
    CDialer& dialer_;
    CListWindowModel model_;
    CViewState view_;
    CReportFonts fonts_;
    std::vector<int> kindList_;
    std::vector<int> shown_;
    CListContact contact_;
    int number_ = 0;
    QComboBox* kinds_;
    QComboBox* choices_;
    QListWidget* groups_;
    QListWidget* results_;
    QLabel* status_;
    QPushButton* action_;
    QPushButton* next_;
    QPushButton* copy_;
    QPushButton* edit_;
};

void openListWindow(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, int kind, const CViewState& view,
                    const CReportFonts& fonts);

} // namespace kelvo
