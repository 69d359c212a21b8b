#pragma once
// The publisher list (also the plain chooser), the add choice, the editor "Muokkaa
// julistajatietoja" and its status and delete dialogs.
#include "people/publisher_list.hpp"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvo {

class CKelvoDoc;

// "&Julistajat" / "Valitse julistaja".
class CPublisherListDialog : public QDialog {
    Q_OBJECT
public:
    CPublisherListDialog(CKelvoDoc& doc, CPublisherListModel model, QWidget* parent = nullptr);

    CPublisherListModel& model() { return model_; }
    QListWidget* list() const { return list_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* closeButton() const { return close_; }
    // The chooser's answer: a record index, 0 when nothing was chosen.
    int chosenIndex() const { return chosen_; }

    void done(int r) override;

private:
    void refresh();
    void edit();
    void add();
    void takeOverFrom(bool inactive);

    CKelvoDoc& doc_;
    CPublisherListModel model_;
    QListWidget* list_;
    QPushButton* edit_;
    QPushButton* add_;
    QPushButton* close_;
    int chosen_ = 0;
};

// The plain chooser over one list: a record index, 0 when cancelled or the list is empty.
int choosePublisher(QWidget* parent, CKelvoDoc& doc, uint8_t kind = kListActive, const std::string& title = {});

// "Lisää julistaja".
class CAddChoiceDialog : public QDialog {
    Q_OBJECT
public:
    CAddChoiceDialog(CAddChoiceModel model, QWidget* parent = nullptr);
    const CAddChoiceModel& model() const { return model_; }
    QRadioButton* choiceButton(CAddChoiceModel::Choice c) const { return radios_[static_cast<size_t>(c)]; }

private:
    CAddChoiceModel model_;
    std::array<QRadioButton*, 3> radios_{};
};

// "Julistajan tila".
class CStatusDialog : public QDialog {
    Q_OBJECT
public:
    CStatusDialog(CStatusDialogModel model, CPrompter& prompter, QWidget* parent = nullptr);
    const CStatusDialogModel& model() const { return model_; }
    QRadioButton* choiceButton(CStatusDialogModel::Choice c) const;
    QComboBox* monthList() const { return month_; }
    QComboBox* yearList() const { return year_; }

private:
    void sync();

    CStatusDialogModel model_;
    QButtonGroup* choices_;
    QLabel* note_;
    QComboBox* month_;
    QComboBox* year_;
};

// "Poista".
class CDeleteDialog : public QDialog {
    Q_OBJECT
public:
    CDeleteDialog(CDeleteDialogModel model, QWidget* parent = nullptr);
    const CDeleteDialogModel& model() const { return model_; }
    QRadioButton* permanentButton() const { return permanent_; }
    QRadioButton* temporaryButton() const { return temporary_; }
    QComboBox* monthList() const { return month_; }
    QComboBox* yearList() const { return year_; }

private:
    void sync();

    CDeleteDialogModel model_;
    QRadioButton* permanent_;
    QRadioButton* temporary_;
    QWidget* dateRow_;
    QComboBox* month_;
    QComboBox* year_;
};

// "Muokkaa julistajatietoja". The Bible-student and the inactive/deleted editors are this
// dialog in the reduced forms of their model (CPublisherEditor::Form), with a row of their own.
class CPublisherEditorDialog : public QDialog {
    Q_OBJECT
public:
    using Text = CPublisherEditor::Text;
    using Check = CPublisherEditor::Check;
    using Date = CPublisherEditor::Date;
    enum class Button {
        Ok, Cancel, Previous, Next, Delete, Status, LongName, SpecialNeeds, Contact, Appointments, Group,
        Household, Copy, ClearCopy, Count
    };

    // index 0 opens in adding mode.
    CPublisherEditorDialog(CKelvoDoc& doc, CEditorSession& session, int index, QWidget* parent = nullptr);
    ~CPublisherEditorDialog() override;

    CPublisherEditor& model() { return *model_; }
    QLineEdit* field(Text t) const { return texts_[static_cast<size_t>(t)]; }
    QCheckBox* box(Check c) const { return checks_[static_cast<size_t>(c)]; }
    QComboBox* dateList(Date d, DatePart p) const
    {
        return dates_[static_cast<size_t>(d)][static_cast<size_t>(p)];
    }
    QLabel* ageLabel(Date d) const { return ages_[static_cast<size_t>(d)]; }
    QPushButton* button(Button b) const { return buttons_[static_cast<size_t>(b)]; }

    void reject() override;

protected:
    // The reduced forms: the derived dialog owns the model and calls build() once it exists.
    CPublisherEditorDialog(CKelvoDoc& doc, QWidget* parent);
    void build(CPublisherEditor& editor);
    // The form's own row under the consent (nothing in the publisher form).
    virtual QWidget* buildExtra() { return nullptr; }
    virtual void okClicked();
    virtual void deleteClicked();
    // Saves before a side dialog when something changed; false when it could not.
    virtual bool saveForSideDialog();
    void sync();

    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    CKelvoDoc& doc_;

private:
    QWidget* buildTexts();
    QWidget* buildDates();
    QWidget* buildBoxes();
    QWidget* buildConsent();
    QWidget* buildDateRow(Date d);
    QPushButton* makeButton(Button b, std::string_view text);
    void syncTexts();
    void syncDates();
    void step(bool forward);
    void showStatus();
    bool runStatusDialog();
    void groupClicked();
    void copyClicked();
    enum class SideDialog { LongName, SpecialNeeds, Contact, Appointments };
    void sideDialog(SideDialog which);
    void householdClicked();
    bool handleDateKey(Date d, DatePart p, QKeyEvent* e);

    std::unique_ptr<CPublisherEditor> own_;
    CPublisherEditor* model_ = nullptr;
    std::array<QLineEdit*, 7> texts_{};
    std::array<QCheckBox*, 17> checks_{};
    std::array<std::array<QComboBox*, 3>, 3> dates_{};
    std::array<QLabel*, 3> ages_{};
    QWidget* datesFrame_ = nullptr;
    std::vector<std::pair<QGroupBox*, std::vector<Check>>> boxFrames_;
    QWidget* consentRow_ = nullptr;
    std::array<QPushButton*, static_cast<size_t>(Button::Count)> buttons_{};
};

} // namespace kelvo
