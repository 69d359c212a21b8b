/*
 * Declares the Qt dialogs for people whose standing changes over time. Each dialog holds its rules
 * model by value and exposes that model, plus its main widgets, through accessors. Several dialogs
 * keep a private sync() beside the model, and some also keep a syncing_ flag. Two of them,
 * CInactiveEditorDialog and CStudentEditorDialog, extend CPublisherEditorDialog by overriding its
 * buildExtra, okClicked and saveForSideDialog hooks; the student editor also overrides
 * deleteClicked. chooseLine is a free function for picking one line from a plain list.
 */
#pragma once
// The dialogs of people over time: inactive / deleted, moved away, the reduced inactive editor,
// the pioneer lists and hour requirement, "Palvelusetuoikeudet", the household, the emergency
// contact, "Laajennettu" and the Bible students. They bind widgets to the models beside the rules.
#include "people/appointments_rules.hpp"
#include "people/bible_students.hpp"
#include "people/emergency_contacts.hpp"
#include "people/households.hpp"
#include "people/lifecycle.hpp"
#include "people/pioneer_lists.hpp"
#include "people/ui/publisher_dialogs.hpp"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

// Forward declarations are enough here because this header only holds pointers to these widgets,
// so including files do not pull in the Qt widget headers.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelvo {

// Only declared, since this header uses the document through references alone.
class CKelvoDoc;

// "Lisää - Muokkaa - Poista - Toimettomien elvyttäminen" and "Poistetut".
class CInactiveDialog : public QDialog {
    Q_OBJECT
public:
    CInactiveDialog(CKelvoDoc& doc, CInactiveDialogModel::Mode mode, QWidget* parent = nullptr);
    // model() hands out a non-const reference, so a caller can change the model behind the
    // widgets; the widget accessors return the raw pointers.
    CInactiveDialogModel& model() { return model_; }
    QListWidget* leftList() const { return left_; }
    QListWidget* rightList() const { return right_; }
    QPushButton* actionButton() const { return action_; }
    QPushButton* filterButton() const { return filter_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* editButton() const { return edit_; }

private:
    void sync();
    void act();
    void remove();
    void edit();

    // A reference member, so the document must outlive the dialog.
    CKelvoDoc& doc_;
    CInactiveDialogModel model_;
    // These widget pointers have no initializer, so their values are indeterminate until the
    // constructor assigns them.
    QGroupBox* leftBox_;
    QGroupBox* rightBox_;
    QListWidget* left_;
    QListWidget* right_;
    QLabel* name_;
    QPushButton* action_;
    QPushButton* filter_;
    QPushButton* delete_;
    QPushButton* edit_;
    bool syncing_ = false;
    CEditorSession session_; // copy and paste between the persons edited from the list
};

// "Poismuuttaneet".
class CMovedDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMovedDialog(CKelvoDoc& doc, QWidget* parent = nullptr);
    CMovedDialogModel& model() { return model_; }
    QListWidget* leftList() const { return left_; }
    QListWidget* rightList() const { return right_; }
    QPushButton* actionButton() const { return action_; }
    QPushButton* undoButton() const { return undo_; }
    QCheckBox* irregularBox() const { return irregular_; }

private:
    void sync();
    void act();
    void undo();

    CKelvoDoc& doc_;
    CMovedDialogModel model_;
    QGroupBox* rightBox_;
    QListWidget* left_;
    QListWidget* right_;
    QCheckBox* irregular_;
    QLabel* name_;
    QPushButton* action_;
    QPushButton* undo_;
    QPushButton* filter_;
    bool syncing_ = false;
};

// The reduced editor of an inactive or a deleted person: the publisher editor in its inactive or
// deleted form, with the month and year of becoming inactive (or of the deletion).
class CInactiveEditorDialog : public CPublisherEditorDialog {
    Q_OBJECT
public:
    CInactiveEditorDialog(CKelvoDoc& doc, int index, QWidget* parent = nullptr);
    CInactiveEditorDialog(CKelvoDoc& doc, CEditorSession& session, int index, QWidget* parent = nullptr);
    CInactiveEditor& model() { return model_; }
    QComboBox* monthList() const { return month_; }
    QComboBox* yearList() const { return year_; }
    QCheckBox* groupListMark() const { return mark_; }

protected:
    QWidget* buildExtra() override;
    void okClicked() override;
    bool saveForSideDialog() override;

private:
    // Declared before model_, and members are built in declaration order, so ownSession_ already
    // exists when model_ is constructed, whichever constructor runs.
    CEditorSession ownSession_;
    CInactiveEditor model_;
    // These start as nullptr, unlike the widget members of CInactiveDialog, so they hold a defined
    // value before any widget is assigned.
    QComboBox* month_ = nullptr;
    QComboBox* year_ = nullptr;
    QCheckBox* mark_ = nullptr;
};

// "&Osa-aikaiset" and "Tie&nraivaajat".
class CPioneerListDialog : public QDialog {
    Q_OBJECT
public:
    CPioneerListDialog(CKelvoDoc& doc, PioneerKind kind, QWidget* parent = nullptr);
    CPioneerListModel& model() { return model_; }
    QListWidget* leftList() const { return left_; }
    QListWidget* rightList() const { return right_; }
    QPushButton* actionButton() const { return action_; }
    QComboBox* yearList() const { return years_; }
    QComboBox* monthList() const { return months_; }
    QCheckBox* specialBox() const { return special_; }

private:
    void sync();

    CPioneerListModel model_;
    QGroupBox* leftBox_;
    QListWidget* left_;
    QListWidget* right_;
    QComboBox* years_;
    QComboBox* months_;
    QCheckBox* special_;
    QLabel* name_;
    QPushButton* action_;
    bool syncing_ = false;
};

// "Tienraivaajan vuosi-/kk-tilanne".
class CPioneerRequirementDialog : public QDialog {
    Q_OBJECT
public:
    // print: prints the chosen pioneers' record cards (the reports' printing, given by the caller);
    // without it there is no print button.
    using PrintCards = std::function<bool(QWidget* parent, const std::vector<int>& records)>;
    // print is taken by value and defaults to an empty std::function; when set, it receives a
    // parent widget and the record numbers of the chosen pioneers and reports success as a bool.
    CPioneerRequirementDialog(CKelvoDoc& doc, QWidget* parent = nullptr, PrintCards print = {});
    CPioneerRequirementModel& model() { return model_; }
    QListWidget* list() const { return list_; }
    // Returns a copy of the array, so the caller gets the three label pointers, not the member
    // itself.
    std::array<QLabel*, 3> lineLabels() const { return lines_; }
    QCheckBox* printChosenBox() const { return print_; }
    QPushButton* printButton() const { return printButton_; }

private:
    void sync();

    PrintCards printCards_;
    CPioneerRequirementModel model_;
    QListWidget* list_;
    QCheckBox* print_;
    QPushButton* printButton_;
    // The {} initializer makes all three pointers null until they are set.
    std::array<QLabel*, 3> lines_{};
};

// "Palvelusetuoikeudet".
class CAppointmentsDialog : public QDialog {
    Q_OBJECT
public:
    using Row = CAppointmentsModel::Row;
    using Which = CAppointmentsModel::Which;
    CAppointmentsDialog(CKelvoDoc& doc, const CAppointmentsModel::CInput& in, QWidget* parent = nullptr);
    CAppointmentsModel& model() { return model_; }
    // Row is cast to size_t and used unchecked as an index into five boxes, so its values must lie
    // in 0 to 4.
    QCheckBox* box(Row r) const { return boxes_[static_cast<size_t>(r)]; }
    QComboBox* dateList(Row r, Which w, DatePart p) const
    {
        // Indexes by row, then 0 for Which::Start and 1 for any other Which, then by part; for
        // example, a Row of value 3 with Which::End and a DatePart of value 2 reads
        // dates_[3][1][2].
        return dates_[static_cast<size_t>(r)][w == Which::Start ? 0 : 1][static_cast<size_t>(p)];
    }

private:
    void sync();

    CKelvoDoc& doc_;
    CAppointmentsModel model_;
    std::array<QCheckBox*, 5> boxes_{};
    // Five rows, each with a start group and an end group of three combo boxes, all null after the
    // {} initializer.
    std::array<std::array<std::array<QComboBox*, 3>, 2>, 5> dates_{};
    // One widget per row, indexed like boxes_.
    std::array<QWidget*, 5> ends_{};
    QCheckBox* missionary_;
    QCheckBox* specialServant_;
    bool syncing_ = false;
};

// The household dialog and its chooser.
class CHouseholdDialog : public QDialog {
    Q_OBJECT
public:
    CHouseholdDialog(CKelvoDoc& doc, uint16_t headId, uint16_t ownId, HouseholdLog log, QWidget* parent = nullptr);
    CHouseholdModel& model() { return model_; }
    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

private:
    void sync();
    void addMember();

    CHouseholdModel model_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
};

// "Yhteyshenkilön yhteystiedot".
class CEmergencyContactDialog : public QDialog {
    Q_OBJECT
public:
    using Field = CEmergencyContactModel::Field;
    CEmergencyContactDialog(CKelvoDoc& doc, int index, QWidget* parent = nullptr);
    CEmergencyContactModel& model() { return model_; }
    // Field is cast and used unchecked as an index into five line edits, so its values must lie in
    // 0 to 4.
    QLineEdit* field(Field f) const { return fields_[static_cast<size_t>(f)]; }
    QLabel* sharedNote() const { return note_; }

private:
    void sync();

    CKelvoDoc& doc_;
    CEmergencyContactModel model_;
    std::array<QLineEdit*, 5> fields_{};
    QCheckBox* jw_;
    QLabel* note_;
    QPushButton* dontUse_;
    QPushButton* useExisting_;
};

// "Laajennettu".
class CExtendedDataDialog : public QDialog {
    Q_OBJECT
public:
    using Field = CExtendedDataModel::Field;
    CExtendedDataDialog(CKelvoDoc& doc, int index, bool needsPage, QWidget* parent = nullptr);
    CExtendedDataModel& model() { return model_; }
    // Here fields_ has only three entries, so Field must lie in 0 to 2.
    QLineEdit* field(Field f) const { return fields_[static_cast<size_t>(f)]; }

private:
    void sync();

    CExtendedDataModel model_;
    std::array<QLineEdit*, 3> fields_{};
    QLabel* note_;
    QPushButton* useShared_;
    QPushButton* stopShared_;
};

// "Valitse raamatuntutkisteluoppilas" and "Muokkaa raamatuntutkisteluoppilasta": the publisher
// editor in its Bible-student form, with the conductor.
class CStudentEditorDialog : public CPublisherEditorDialog {
    Q_OBJECT
public:
    CStudentEditorDialog(CKelvoDoc& doc, int index, QWidget* parent = nullptr);
    CStudentEditor& model() { return model_; }
    QLabel* conductorLabel() const { return conductor_; }

protected:
    QWidget* buildExtra() override;
    void okClicked() override;
    void deleteClicked() override;
    bool saveForSideDialog() override;

private:
    // session_ precedes model_ in declaration order, so it is constructed first.
    CEditorSession session_;
    CStudentEditor model_;
    QLabel* conductor_ = nullptr;
};

class CStudentListDialog : public QDialog {
    Q_OBJECT
public:
    CStudentListDialog(CKelvoDoc& doc, QWidget* parent = nullptr);
    CStudentListModel& model() { return model_; }
    QListWidget* list() const { return list_; }

private:
    void refresh();
    void open(int index);

    CKelvoDoc& doc_;
    CStudentListModel model_;
    QListWidget* list_;
};

// A plain list to choose one line from; the chosen row, -1 when cancelled.
int chooseLine(QWidget* parent, const QString& title, const std::vector<std::string>& lines, int preselect = 0,
               const QString& note = {});

} // namespace kelvo
