#pragma once
// The CSV/TSV exports in the main window: the dialog "Vie julistajatiedot", the export commands
// with their "Näytä kansiossa?" offer, and the start-up warning "Varoitus!!".
#include "base/platform.hpp"
#include "exchange/csv_exports.hpp"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QRadioButton;

namespace kelvo {

class CKelvoDoc;

class CExportReportDialog : public QDialog {
    Q_OBJECT
public:
    CExportReportDialog(CReportExportChoice& choice, QWidget* parent = nullptr);

    QComboBox* monthBox() const { return month_; }
    QRadioButton* commaChoice() const { return comma_; }
    QRadioButton* tabChoice() const { return tab_; }
    QCheckBox* headerBox() const { return header_; }
    QPushButton* okButton() const { return ok_; }

private:
    CReportExportChoice& choice_;
    QComboBox* month_ = nullptr;
    QRadioButton* comma_ = nullptr;
    QRadioButton* tab_ = nullptr;
    QCheckBox* header_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The list of the warning: every file preselected.
class CExportWarningDialog : public QDialog {
    Q_OBJECT
public:
    CExportWarningDialog(const std::string& title, const std::string& text, const std::vector<std::string>& files,
                         QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    std::vector<std::string> chosen() const;

private:
    QListWidget* list_ = nullptr;
};

class CQtFileChooser : public CFileChooser {
public:
    explicit CQtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::vector<std::string>> chooseFilesToDelete(const std::string& title, const std::string& text,
                                                                const std::vector<std::string>& files) override;

private:
    QWidget* parent_;
};

// One export, written and offered to be opened. Report asks its dialog first.
void runExport(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, CShell& shell, CExportKind kind);

// Adds the export commands to a "V&ie" submenu of the frame's "&Tiedosto" menu.
void addExportMenus(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter);

} // namespace kelvo
