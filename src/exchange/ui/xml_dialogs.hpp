#pragma once
// The XML publisher list in the main window: the export chooser (list and persons), the import
// person chooser (update or create), and the two commands under "&Tiedosto".
#include "base/platform.hpp"
#include "exchange/xml_export.hpp"
#include "exchange/xml_import.hpp"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QRadioButton;

namespace kelvo {

class CKelvoDoc;

// Two lists bound to a CPersonChooser: the chosen persons on the left, the others on the right,
// "<< Valitse<<" and ">> Tyhjennä >>" between them; a double-click moves a person across.
class CPersonChooserWidget : public QWidget {
    Q_OBJECT
public:
    CPersonChooserWidget(CPersonChooser& chooser, QWidget* parent = nullptr);
    void refresh();

    QListWidget* chosenList() const { return chosen_; }
    QListWidget* availableList() const { return available_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* unchooseButton() const { return unchoose_; }
    QPushButton* chooseAllButton() const { return all_; }

signals:
    void changed();

private:
    void chooseSelected();
    void unchooseSelected();

    CPersonChooser& chooser_;
    QListWidget* chosen_ = nullptr;
    QListWidget* available_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* unchoose_ = nullptr;
    QPushButton* all_ = nullptr;
};

class CXmlExportDialog : public QDialog {
    Q_OBJECT
public:
    CXmlExportDialog(CXmlExportModel& model, QWidget* parent = nullptr);

    QRadioButton* listChoice(XmlList list) const { return lists_[static_cast<int>(list)]; }
    CPersonChooserWidget* chooser() const { return chooser_; }
    QPushButton* okButton() const { return ok_; }

private:
    void updateOk();

    CXmlExportModel& model_;
    QRadioButton* lists_[3] = {};
    CPersonChooserWidget* chooser_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class CXmlImportDialog : public QDialog {
    Q_OBJECT
public:
    CXmlImportDialog(CXmlImportModel& model, QWidget* parent = nullptr);

    CPersonChooserWidget* chooser() const { return chooser_; }
    QRadioButton* updateChoice() const { return update_; }
    QRadioButton* createChoice() const { return create_; }
    QPushButton* okButton() const { return ok_; }

private:
    CXmlImportModel& model_;
    CPersonChooserWidget* chooser_ = nullptr;
    QRadioButton* update_ = nullptr;
    QRadioButton* create_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// "Vie XML-tiedostoon": the chooser, then the file and its "Luotu" message.
void runXmlExport(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
// "Tuo XML-tiedostosta": the backup question (on Yes, backup: the backup subsystem lies above this
// one, so the main window hands it in; true when a backup was made), the file, the person
// chooser and the import. Returns the text for the status line (empty when nothing was imported).
QString runXmlImport(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const std::function<bool()>& backup);
// The import with a given file, after the backup question (the Qt tests call it directly).
QString importXmlFile(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const QString& path);

// Adds "Vie &XML-tiedostoon..." to the "V&ie" submenu and "Tuo &XML-tiedostosta..." to a "T&uo" submenu of
// "&Tiedosto". The import is unavailable while a previous month is viewed. done runs after an
// import with the text for the status line.
void addXmlMenus(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter, std::function<bool()> backup,
                 std::function<void(const QString&)> done);

} // namespace kelvo
