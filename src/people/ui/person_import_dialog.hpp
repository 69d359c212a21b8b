#pragma once
// "Tuo henkilöt taulukosta": cells pasted from a spreadsheet or a CSV/TSV file, a preview grid
// with a field chooser above each column, every row's problems, the backup offer and "Tuo".
#include "people/person_import.hpp"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QMainWindow;

namespace kelvo {

class CKelvoDoc;
class CPrompter;

class CPersonImportDialog : public QDialog {
    Q_OBJECT
public:
    // offerBackup: the backup question before anything is stored (as the XML import asks it);
    // false: the import does not go on.
    CPersonImportDialog(CKelvoDoc& doc, CPrompter& prompter, std::function<bool()> offerBackup,
                        QWidget* parent = nullptr);
    ~CPersonImportDialog() override;

    // The text of a table (bytes as a file or the clipboard has them); false after a message when
    // it cannot be read.
    bool load(const std::string& bytes, const QString& source);
    void pasteClipboard();
    void openFile();

    CPersonImportModel* model() const { return model_.get(); }
    QTableWidget* grid() const { return grid_; }
    QComboBox* fieldChooser(int column) const;
    QPushButton* importButton() const { return import_; }
    QLabel* summary() const { return summary_; }
    // The result of the last "Tuo" (empty before).
    const CPersonImportResult& result() const { return result_; }

    // "Tuo": the problems asked about, the backup offered, the rows stored and saved.
    bool runImport();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill();
    void refreshRows();
    void alignFields();
    void refreshSummary();

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    std::function<bool()> backup_;
    std::unique_ptr<CPersonImportModel> model_;
    CPersonImportResult result_;
    QLabel* source_ = nullptr;
    QCheckBox* header_ = nullptr;
    QRadioButton* skip_ = nullptr;
    QRadioButton* update_ = nullptr;
    QCheckBox* newPublisher_ = nullptr;
    QTableWidget* fields_ = nullptr; // the field choosers, one row above the grid
    QTableWidget* grid_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* import_ = nullptr;
    bool filling_ = false;
};

// "Tuo henkilöt taulukosta…" under Tiedosto → Tuo; done gets the status text after an import.
void addPersonImportMenu(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter, std::function<bool()> offerBackup,
                         std::function<void(const QString&)> done);

} // namespace kelvo
