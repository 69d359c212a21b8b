#pragma once
// The reporting hub: the publisher list of the report month, the running totals and the buttons
// that open report entry or end the reporting. A thin binding of CReportingHub.
#include "base/platform.hpp"
#include "reporting/reporting_hub.hpp"
#include "reporting/ui/collection_dialogs.hpp"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kelvo {

// The totals grid: 7 equal columns, 5 rows; titles in the widget's font, numbers in blue.
class CTotalsGridWidget : public QWidget {
    Q_OBJECT
public:
    explicit CTotalsGridWidget(QWidget* parent = nullptr);
    void setGrid(const CTotalsGrid& grid);
    const CTotalsGrid& grid() const { return grid_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static QColor numberColour();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize cellSize() const;
    CTotalsGrid grid_{};
};

class CReportingHubDialog : public QDialog {
    Q_OBJECT
public:
    CReportingHubDialog(CKelvoDoc& doc, CPrompter& prompter, QWidget* parent = nullptr);

    const CReportingHub& model() const { return hub_; }
    QComboBox* groupSelector() const { return groups_; }
    QCheckBox* onlyMissingBox() const { return onlyMissing_; }
    QListWidget* publisherList() const { return list_; }
    QLabel* lastEnteredLabel() const { return lastEntered_; }
    QLabel* fileLabel() const { return fileLabel_; }
    CTotalsGridWidget* totalsGrid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* closeMonthButton() const { return closeMonth_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* collectionSaveButton() const { return collectionSave_; }
    QPushButton* collectionImportButton() const { return collectionImport_; }
    QPushButton* xmlButton() const { return xml_; }
    QPushButton* csvButton() const { return csv_; }

    // OK: the entry dialog for the selected publisher (nothing when none is selected).
    void openEntry();
    // The mail system and the group chooser of the collection files (the main window's).
    void setCollectionServices(CMailer* mailer, GroupPicker pickGroup);
    // "(.xml)": the XML import of the data exchange (it lies above this subsystem, so the main
    // window hands it in); true when persons were imported. Without one the button stays off.
    using XmlImporter = std::function<bool(QWidget* parent)>;
    void setXmlImport(XmlImporter importer);

private:
    void fillList();
    void refresh();
    // After a file import: the totals, texts and list show the new reports.
    void afterImport();

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    CReportingHub hub_;
    QComboBox* groups_;
    QCheckBox* onlyMissing_;
    QListWidget* list_;
    QLabel* lastEntered_;
    QLabel* fileLabel_;
    CTotalsGridWidget* grid_;
    QPushButton* ok_;
    QPushButton* closeMonth_;
    QPushButton* done_;
    QPushButton* collectionSave_;
    QPushButton* collectionImport_;
    QPushButton* xml_;
    QPushButton* csv_;
    CMailer* mailer_ = nullptr;
    GroupPicker pickGroup_;
    XmlImporter xmlImport_;
};

} // namespace kelvo
