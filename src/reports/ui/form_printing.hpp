#pragma once
// One-page forms of the dialogs (the attendance year form, the year/month summary grid): drawn
// by a routine on the page engine's canvas, on the screen and on the printer.
#include "base/platform.hpp"
#include "reports/page_engine.hpp"
#include "reports/qt/report_printing.hpp"

#include <QWidget>

#include <functional>

class QPrinter;

namespace kelvo {

class CKelvoDoc;

using FormRoutine = std::function<void(CReportContext&)>;

// A page of the form on the screen, at the screen's resolution: laid out once, painted from its
// display list.
class CFormPage : public QWidget {
public:
    CFormPage(const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts, QWidget* parent = nullptr);
    void setRoutine(FormRoutine routine);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const CKelvoDoc& doc_;
    CViewState view_;
    const CReportFonts& fonts_;
    FormRoutine routine_;
    CLaidOutReport layout_;
    int layoutDpi_ = 0;
};

// Prints the form as one page on a printer already set up (its paper and resolution). False
// with the reason in `error` when the job failed.
bool printForm(QPrinter& printer, const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
               const FormRoutine& routine, std::string& error);

// "&Tulosta" of a dialog: the print dialog, then the page. False when cancelled or not printed.
bool printFormWithDialog(QWidget* parent, const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
                         const FormRoutine& routine, const QString& title);

// Printing at once on the default printer; without a printer the printer message is shown and
// nothing is printed.
bool printFormDirect(CPrompter& prompter, const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
                     const FormRoutine& routine, const QString& title);

} // namespace kelvo
