#pragma once
// The dialog "Varmuuskopioi" and, in restore mode, "Palauta": binds widgets to
// CBackupDialogModel.
#include "backup/backup_dialog.hpp"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvo {

class CBackupRestoreDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for a folder, starting at the given one; an empty text when cancelled.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;

    CBackupRestoreDialog(CBackupDialogModel& model, CPrompter& prompter, QWidget* parent = nullptr);

    // Tests replace the folder chooser (CSelectFolderDialog).
    void setFolderChooser(FolderChooser f) { chooser_ = std::move(f); }

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* browseButton() const { return browse_; }
    QLabel* statusLabel() const { return status_; }
    QListWidget* historyList() const { return historyList_; }
    QListWidget* browseList() const { return browseList_; }
    QRadioButton* historyChoice() const { return historyChoice_; }
    QRadioButton* browseChoice() const { return browseChoice_; }
    QRadioButton* undoChoice() const { return undoChoice_; }
    QCheckBox* latestBox() const { return latest_; }
    QLineEdit* folderField() const { return folder_; }

private:
    void buildBackup();
    void buildRestore();
    void pressOk();
    void pressBrowse();
    void refresh();

    CBackupDialogModel& model_;
    CPrompter& prompter_;
    FolderChooser chooser_;

    QLabel* space_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* status_ = nullptr;
    QGroupBox* folderGroup_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QRadioButton* historyChoice_ = nullptr;
    QRadioButton* browseChoice_ = nullptr;
    QRadioButton* undoChoice_ = nullptr;
    QCheckBox* latest_ = nullptr;
    QListWidget* historyList_ = nullptr;
    QListWidget* browseList_ = nullptr;
    QGroupBox* historyGroup_ = nullptr;
};

} // namespace kelvo
