/*
 * Declares the group dialogs. Each owns its model by value, the document-based ones also keep a
 * reference to the CKelvoDoc, and each exposes its model and key widgets through accessors. The
 * widget pointers are set in the constructors, and the widgets are Qt children of the dialog,
 * which deletes them with it. The two chooser functions wrap the report chooser dialog in a modal
 * call and return only the result.
 */
#pragma once
// The field service group dialogs: the groups list, the group editor, the members dialog, the
// editor's and the reports' group choosers, and the other publisher group.
#include "people/group_dialogs.hpp"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kelvo {

class CKelvoDoc;

// "Muokkaa kenttäpalvelusryhmiä". Closing it any way is "&Valmis".
class CGroupsDialog : public QDialog {
    Q_OBJECT
public:
    CGroupsDialog(CKelvoDoc& doc, QWidget* parent = nullptr);
    CGroupsDialogModel& model() { return model_; }
    QTreeWidget* table() const { return table_; }
    QLabel* note() const { return note_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* membersButton() const { return members_; }
    QPushButton* doneButton() const { return done_; }

    // Overridden so that model_.done() runs however the dialog is closed.
    void done(int r) override;

private:
    void refresh();
    void edit();
    void showMembers();

    // Held by reference: the document must outlive the dialog, because the editor and members
    // dialogs are built from it.
    CKelvoDoc& doc_;
    CGroupsDialogModel model_;
    QTreeWidget* table_;
    QLabel* note_;
    QPushButton* edit_;
    QPushButton* members_;
    QPushButton* done_;
};

// The group editor "Muokkaa …".
class CGroupEditorDialog : public QDialog {
    Q_OBJECT
public:
    using Text = CGroupEditorModel::Text;
    CGroupEditorDialog(CKelvoDoc& doc, CGroupEditorModel model, QWidget* parent = nullptr);
    CGroupEditorModel& model() { return model_; }
    QLineEdit* field(Text t) const { return texts_[static_cast<size_t>(t)]; }
    QComboBox* dayList() const { return day_; }
    QCheckBox* nameBox() const { return nameBox_; }

private:
    void sync();

    CKelvoDoc& doc_;
    CGroupEditorModel model_;
    // Five slots, for overseer, assistant, place, time and name, indexed by the Text value;
    // field() does no bounds check.
    std::array<QLineEdit*, 5> texts_{};
    QComboBox* day_;
    QCheckBox* nameBox_;
};

// "Julistajat ryhmässä %1".
class CGroupMembersDialog : public QDialog {
    Q_OBJECT
public:
    CGroupMembersDialog(CGroupMembersModel model, QWidget* parent = nullptr);
    CGroupMembersModel& model() { return model_; }
    QListWidget* groupList() const { return groups_; }
    // members() returns the left list, the group's current members; others() returns the right
    // list that members are chosen from.
    QListWidget* members() const { return left_; }
    QListWidget* others() const { return right_; }
    QCheckBox* inactiveBox() const { return inactive_; }
    QComboBox* filterList() const { return filter_; }
    QCheckBox* unassignedBox() const { return unassigned_; }
    QPushButton* chooseButton() const { return choose_; }
    QLabel* countLabel() const { return count_; }

private:
    void sync();
    void syncSelection();

    CGroupMembersModel model_;
    QListWidget* groups_;
    QListWidget* left_;
    QListWidget* right_;
    QCheckBox* inactive_;
    QLabel* count_;
    QLabel* inactiveCount_;
    QComboBox* filter_;
    QCheckBox* unassigned_;
    QLabel* name_;
    QLabel* target_;
    QPushButton* choose_;
};

// "Kenttäpalvelusryhmät", from the publisher editor's group button.
class CGroupChooserDialog : public QDialog {
    Q_OBJECT
public:
    CGroupChooserDialog(CGroupChooserModel model, QWidget* parent = nullptr);
    const CGroupChooserModel& model() const { return model_; }
    QListWidget* list() const { return list_; }

private:
    void sync();

    CGroupChooserModel model_;
    QListWidget* list_;
    QLabel* name_;
    QLabel* overseer_;
    QLabel* assistant_;
    QListWidget* members_;
};

// "Poimi kenttäpalvelusryhmä", for the reports.
class CReportGroupChooserDialog : public QDialog {
    Q_OBJECT
public:
    CReportGroupChooserDialog(CReportGroupChooserModel model, QWidget* parent = nullptr);
    const CReportGroupChooserModel& model() const { return model_; }
    QListWidget* list() const { return list_; }
    QPushButton* printAllButton() const { return printAll_; }
    QPushButton* printOneButton() const { return printOne_; }
    // Empty until an OK, activation or print click stores a choice just before accepting; it stays
    // empty after Cancel.
    std::optional<CReportGroupChooserModel::CChoice> choice() const { return choice_; }

private:
    void sync();

    CReportGroupChooserModel model_;
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* printAll_;
    QPushButton* printOne_;
    // Set only just before accept(), so it is non-empty exactly when the dialog was accepted.
    std::optional<CReportGroupChooserModel::CChoice> choice_;
};

// The reports' group question: nothing when cancelled.
std::optional<CReportGroupChooserModel::CChoice> chooseReportGroup(QWidget* parent, const CKelvoDoc& doc,
                                                                   int preselect, bool printing);
// The group a collection file is made for (the same chooser, with the collection files' help
// page): the group's number, or 0 when cancelled.
int chooseCollectionGroup(QWidget* parent, const CKelvoDoc& doc, int preselect);

// "Uusi julistajaryhmä" (command "&Muut julistajaryhmät").
class COtherGroupDialog : public QDialog {
    Q_OBJECT
public:
    COtherGroupDialog(CKelvoDoc& doc, QWidget* parent = nullptr);
    COtherGroupModel& model() { return model_; }
    QLineEdit* nameField() const { return name_; }
    QCheckBox* enableBox() const { return enable_; }

private:
    void okClicked();

    COtherGroupModel model_;
    QLineEdit* name_;
    QCheckBox* enable_;
};

// "Muuta ryhmän nimeä".
class CRenameGroupDialog : public QDialog {
    Q_OBJECT
public:
    CRenameGroupDialog(const COtherGroupModel::CRenameQuestion& q, QWidget* parent = nullptr);
    COtherGroupModel::Rename choice() const;
    // remove_ is the button that choice() checks; keep_ is checked at construction.
    QRadioButton* removeButton() const { return remove_; }

private:
    QRadioButton* keep_;
    QRadioButton* remove_;
};

} // namespace kelvo
