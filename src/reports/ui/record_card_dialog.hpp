#pragma once
// The record card dialog "Julistajakortti", the publisher chooser used for cards, labels and
// emergency forms, and the first-label dialog "Valitse aloitustarra".
#include "reports/qt/report_printing.hpp"
#include "reports/record_card.hpp"

#include <QDialog>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kelvo {

class CKelvoDoc;
class CPrompter;
class CMailer;
class CDialer;
struct CViewState;

// A list of publishers with check boxes; the chosen record indexes in list order.
class CPublisherChooserDialog : public QDialog {
    Q_OBJECT
public:
    CPublisherChooserDialog(const CKelvoDoc& doc, const QString& title, QWidget* parent = nullptr);
    std::vector<int> chosen() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
    std::vector<int> records_;
};

// The 2 x 10 grid of label positions; the chosen position 0-19.
class CFirstLabelDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFirstLabelDialog(QWidget* parent = nullptr);
    int position() const { return position_; }
    QPushButton* button(int position) const { return buttons_[static_cast<size_t>(position)]; }

private:
    std::vector<QPushButton*> buttons_;
    int position_ = 0;
};

// "&Valikoidut julistajat" of the labels: the chooser "Valitse tarrat", then, for at most 20
// labels, the first position. False when cancelled or nothing was chosen.
bool chooseLabels(QWidget* parent, const CKelvoDoc& doc, CViewState& view);
// "Yhteystietolomakkeet": the chooser "Valitse hätäyhteystietolomakkeet"; kind 96 with a
// choice, 95 (everybody) when none is chosen. False when cancelled.
bool chooseEmergencyForms(QWidget* parent, const CKelvoDoc& doc, CViewState& view);

// The card drawn to fit the widget: laid out once for a 96-dpi sheet whenever the card changes,
// and scaled into the widget when painted.
class CCardPreview : public QWidget {
    Q_OBJECT
public:
    CCardPreview(const CKelvoDoc& doc, QWidget* parent = nullptr);
    void showCard(int record, const CCardOptions& options);
    QSize sizeHint() const override { return {520, 680}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const CKelvoDoc& doc_;
    int record_ = 0;
    CCardOptions options_;
    CLaidOutReport card_;
};

class CRecordCardDialog : public QDialog {
    Q_OBJECT
public:
    CRecordCardDialog(CKelvoDoc& doc, CPrompter& prompter, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    CCardPreview* preview() const { return preview_; }
    QPushButton* viewButton() const { return view_; }
    QPushButton* editButton() const { return edit_; }
    QCheckBox* totalsBox() const { return totals_; }
    QComboBox* categoryList() const { return category_; }
    QComboBox* sourceList() const { return source_; }
    int currentRecord() const;
    const CCardOptions& options() const { return options_; }
    // Prints the cards on the default printer (or asks with the print dialog); false with the
    // no-printer message when there is none.
    bool printCards(const std::vector<int>& records, bool withDialog, const QString& documentName);
    // Saves the cards as a PDF file, on the paper of report PDFs; an empty path asks for one.
    // Says where it was saved.
    bool saveCardsPdf(const std::vector<int>& records, const QString& path = QString());

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showPrinter();
    void fillList();
    void refresh();
    void cycleView();
    void cycleScope();
    void editPublisher();

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    CCardOptions options_;
    int scope_ = 0; // 0 all, else a group
    std::vector<int> records_;
    QListWidget* list_;
    CCardPreview* preview_;
    QPushButton* view_;
    QPushButton* scopeButton_;
    QCheckBox* twentyFour_;
    QCheckBox* previous_;
    QPushButton* edit_;
    QCheckBox* totals_;
    QWidget* totalsRow_;
    QComboBox* category_;
    QComboBox* source_;
    std::vector<QWidget*> publisherOnly_; // what a totals card has no use for
    QLabel* printer_;
};

void openRecordCards(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);

// Prints one record card a page on the default printer (with the print dialog when asked and
// the printer is no PDF printer). Without a printer the no-printer message offers a PDF file
// instead.
bool printRecordCards(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, const std::vector<int>& records,
                      const CCardOptions& options, bool withDialog, const QString& documentName);
// Writes the cards into the PDF file on the paper of report PDFs and says where it was saved.
bool saveRecordCardsPdf(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, const std::vector<int>& records,
                        const CCardOptions& options, const QString& file);

} // namespace kelvo
