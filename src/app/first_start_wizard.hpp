#pragma once
// The assistant of the first start: the data folder holds no data set yet, and the secretary
// chooses how to begin — an existing data folder, a backup, a new congregation or the demo.
#include <QString>
#include <QWizard>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace kelvo {

class CKelvoDoc;
class CPrompter;
class CClock;

class CFirstStartWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { kChoice, kOpenFolder, kRestore, kNewCongregation, kPersons, kDemo };

    // doc is open on the empty data folder; home is where the demo's own folder is proposed.
    CFirstStartWizard(CKelvoDoc& doc, CPrompter& prompter, const CClock& clock, QString home,
                      QWidget* parent = nullptr);

    // After the assistant: a folder to open instead of the data folder (an existing one used
    // where it is, or the demo's); empty when the data folder is used (it holds the data set now,
    // or nothing when the assistant was cancelled).
    QString folderToOpen() const { return folderToOpen_; }
    // Whether that folder is the user's own data, used where it is (not the demo): the program
    // opens it again at the next start.
    bool usesFolderInPlace() const { return inPlaceChosen_; }

    // Tests replace the folder chooser.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
    void setFolderChooser(FolderChooser f) { chooser_ = std::move(f); }

    QRadioButton* choice(PageId page) const;
    QLineEdit* existingFolderField() const { return existing_; }
    QRadioButton* copyChoice() const { return copy_; }
    QRadioButton* useInPlaceChoice() const { return inPlace_; }
    QLineEdit* congNameField() const { return congName_; }
    QLineEdit* emailField() const { return email_; }
    QSpinBox* groupCountBox() const { return groups_; }
    QTableWidget* overseerGrid() const { return overseers_; }
    QLineEdit* demoFolderField() const { return demo_; }
    QLabel* restoreStatus() const { return restoreStatus_; }
    QLabel* personsStatus() const { return personsStatus_; }

    // The page's own steps, as its buttons run them.
    void runRestore();
    void runPersonImport();

    // Each page's checks and work, as Next or Finish runs them; false keeps the page.
    bool finishOpenFolder();
    bool finishNewCongregation();
    bool finishPersons();
    bool finishDemo();
    bool restored() const { return restored_; }

private:
    QWizardPage* makeChoicePage();
    QWizardPage* makeOpenFolderPage();
    QWizardPage* makeRestorePage();
    QWizardPage* makeNewCongregationPage();
    QWizardPage* makePersonsPage();
    QWizardPage* makeDemoPage();
    QString chooseFolder(const QString& start);

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    const CClock& clock_;
    QString home_;
    QString folderToOpen_;
    bool inPlaceChosen_ = false;
    FolderChooser chooser_;
    bool restored_ = false;

    QRadioButton* choices_[4] = {};
    QLineEdit* existing_ = nullptr;
    QRadioButton* copy_ = nullptr;
    QRadioButton* inPlace_ = nullptr;
    QLabel* restoreStatus_ = nullptr;
    QLineEdit* congName_ = nullptr;
    QLineEdit* email_ = nullptr;
    QSpinBox* groups_ = nullptr;
    QTableWidget* overseers_ = nullptr;
    QLabel* personsStatus_ = nullptr;
    QLineEdit* demo_ = nullptr;
};

} // namespace kelvo
