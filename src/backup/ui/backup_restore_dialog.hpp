/*
 * Declares the dialog that binds its widgets to a CBackupDialogModel, either to make a backup or
 * to restore one; the model passed in decides the mode. The dialog keeps references to the model
 * and the prompter, which it does not own. The two chooser hooks replace the folder and file
 * dialogs, and the accessors hand out its widgets. Widgets that belong to the mode not built stay
 * null.
 */
#pragma once
// The dialog "Varmuuskopioi" and, in restore mode, "Palauta": binds widgets to
// CBackupDialogModel.
#include "backup/backup_dialog.hpp"

#include <QDialog>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;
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

    // Builds the widgets for model.mode() and shows the model's state at once.
    CBackupRestoreDialog(CBackupDialogModel& model, CPrompter& prompter, QWidget* parent = nullptr);

    // Tests replace the folder chooser (CSelectFolderDialog) and the chooser of a .tar.age file.
    void setFolderChooser(FolderChooser f) { chooser_ = std::move(f); }
    // Shares the folder chooser's signature: the start is the folder field's text or the
    // destination, and the answer is a file path.
    void setFileChooser(FolderChooser f) { fileChooser_ = std::move(f); }

    // Places for backups: the home folder's "Kelvo-varmuuskopiot" and the removable drives and
    // mounted folders found (label, destination folder).
    static std::vector<std::pair<QString, QString>> offeredPlaces();

    // In backup mode the restore widgets are null. In restore mode the place box, encryption box,
    // lost-passphrase label, automatic-backup controls and verify button are null.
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
    QCheckBox* encryptBox() const { return encrypt_; }
    QLabel* lostPassphraseLabel() const { return lost_; }
    QComboBox* placeBox() const { return places_; }
    QCheckBox* autoBox() const { return autoOn_; }
    QSpinBox* intervalBox() const { return interval_; }
    QPushButton* verifyButton() const { return verify_; }
    QPushButton* fileButton() const { return file_; }

private:
    void buildBackup();
    void buildRestore();
    void pressOk();
    void pressBrowse();
    void pressFile();
    void pressVerify();
    void growToFit();
    void refresh();
    void fillPlaces();
    void tell(const std::string& problem);

    // Both references must outlive the dialog.
    CBackupDialogModel& model_;
    CPrompter& prompter_;
    // The constructor sets these to the folder dialog and the .tar.age file dialog.
    FolderChooser chooser_;
    FolderChooser fileChooser_;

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
    QComboBox* places_ = nullptr;
    QLabel* placeWarning_ = nullptr;
    QCheckBox* encrypt_ = nullptr;
    QLabel* lost_ = nullptr;
    QCheckBox* autoOn_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* file_ = nullptr;
};

} // namespace kelvo
