#pragma once
// Collection files and the CSV import of reports: the collection dialog, "Tuo valitut raportit", the
// column-mapping dialog and the unmatched-names dialog (thin bindings of the rules' models), and
// the hub's three file commands that lead through them.
#include "base/platform.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/collection_import.hpp"
#include "reporting/csv_import.hpp"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kelvo {

// Chooses a field service group ("Poimi kenttäpalvelusryhmä"), preselected at a group; 0 when
// cancelled. The main window passes the publisher maintenance's chooser.
using GroupPicker = std::function<int(QWidget* parent, int preselect)>;

class CCollectionDialogUi : public QDialog {
    Q_OBJECT
public:
    CCollectionDialogUi(CCollectionDialog& model, GroupPicker pickGroup, QWidget* parent = nullptr);

    QRadioButton* reportMonthButton() const { return month_[0]; }
    QRadioButton* nextMonthButton() const { return month_[1]; }
    QLabel* leaderLabel() const { return leader_; }
    QLabel* publishersLabel() const { return publishers_; }
    QLabel* missingLabel() const { return missing_; }
    QCheckBox* emptyBox() const { return empty_; }
    QCheckBox* assistantBox() const { return assistant_; }
    QLineEdit* emailEdit() const { return email_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* otherGroupButton() const { return other_; }
    QPushButton* doneButton() const { return done_; }

private:
    void sync();

    CCollectionDialog& model_;
    GroupPicker pickGroup_;
    QRadioButton* month_[2];
    QLabel* leader_;
    QLabel* publishers_;
    QLabel* missing_;
    QCheckBox* empty_;
    QCheckBox* assistant_;
    QLineEdit* email_;
    QPushButton* save_;
    QPushButton* send_;
    QPushButton* other_;
    QPushButton* done_;
};

// "Tuo valitut raportit".
class CImportDialog : public QDialog {
    Q_OBJECT
public:
    CImportDialog(CImportModel& model, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QTableWidget* preview() const { return preview_; }
    QLabel* availableLabel() const { return available_; }
    QLabel* selectedLabel() const { return selected_; }
    QPushButton* selectAllButton() const { return all_; }
    QPushButton* clearAllButton() const { return none_; }
    QPushButton* importButton() const { return import_; }
    int imported() const { return imported_; }

private:
    void sync();
    void showPreview(int row);

    CImportModel& model_;
    QListWidget* list_;
    QTableWidget* preview_;
    QPlainTextEdit* problems_;
    QLabel* available_;
    QLabel* selected_;
    QPushButton* all_;
    QPushButton* none_;
    QPushButton* import_;
    int imported_ = 0;
};

// The column mapping of a CSV file.
class CCsvMappingDialog : public QDialog {
    Q_OBJECT
public:
    CCsvMappingDialog(CCsvMapping& model, CPrompter& prompter, QWidget* parent = nullptr);

    QListWidget* sources() const { return sources_; }
    QListWidget* targets() const { return targets_; }
    QPushButton* mapButton() const { return map_; }
    QPushButton* removeButton() const { return remove_; }
    QCheckBox* fromHoursBox() const { return fromHours_; }
    QPushButton* continueButton() const { return continue_; }

private:
    void mapSelected();
    void sync();

    CCsvMapping& model_;
    CPrompter& prompter_;
    QListWidget* sources_;
    QListWidget* targets_;
    QPushButton* map_;
    QPushButton* remove_;
    QCheckBox* fromHours_;
    QPushButton* continue_;
};

// Names of the CSV file that match no publisher.
class CUnmatchedNamesDialog : public QDialog {
    Q_OBJECT
public:
    CUnmatchedNamesDialog(CCsvNames& model, CPrompter& prompter, QWidget* parent = nullptr);

    QListWidget* names() const { return names_; }
    QListWidget* publishers() const { return publishers_; }
    QLabel* countLabel() const { return count_; }
    QPushButton* mapButton() const { return map_; }
    QPushButton* removeButton() const { return remove_; }
    QCheckBox* skipBox() const { return skip_; }
    QPushButton* continueButton() const { return continue_; }

private:
    void sync();

    CCsvNames& model_;
    CPrompter& prompter_;
    QListWidget* names_;
    QListWidget* publishers_;
    QLabel* count_;
    QPushButton* map_;
    QPushButton* remove_;
    QCheckBox* skip_;
    QPushButton* continue_;
};

// The hub's commands. Each returns true when the data changed.
void runCollectionSave(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, CMailer* mailer, const GroupPicker& pick);
bool runCollectionImport(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
bool runCsvImport(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
// The t19 and CSV steps after the file was chosen (the tests and the commands above use them).
bool importCollectionFile(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const QString& path);
bool importCsvFile(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const QString& path);

} // namespace kelvo
