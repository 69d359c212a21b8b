#pragma once
// The one view of the main window: mode 1 shows the main-menu panel, mode 2 a report drawn by the
// page engine on a scrolling page canvas. Printing, preview, PDF, the printer set-up and the
// report fonts live here.
#include "reports/page_engine.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/report_fonts.hpp"

#include <QStackedWidget>
#include <QString>

class QPrinter;
class QScrollArea;

namespace kelvo {

class CKelvoDoc;
class CPrompter;
class CReportPage;

class CKelvoView : public QStackedWidget {
    Q_OBJECT
public:
    explicit CKelvoView(QWidget* menuPanel, QWidget* parent = nullptr);
    ~CKelvoView() override;

    // The document and the message boxes; the report fonts are loaded from its profile here.
    void attach(CKelvoDoc* doc, CPrompter* prompter);

    int mode() const { return state_.mode; }
    CViewState& state() { return state_; }
    const CViewState& state() const { return state_; }
    CReportFontSettings& fontSettings() { return fonts_; }
    QWidget* page() const;
    QScrollArea* scrollArea() const { return scroll_; }

    // A report command: mode 2, the kind (and group), redraw, scroll sizes, focus.
    void chooseReport(int kind, int group = 0);
    // A group command: runs the group picker first (kind 2 with its print buttons); nothing
    // happens when it is cancelled or the group has no publishers.
    void chooseGroupReport(int kind);
    // Mode 2 without changing the kind (kept for the window's own tests).
    void showReport(const QString& title);
    void showMainMenu();
    // The shown report laid out again from the document (after it was reloaded); the kind,
    // group and scroll position stay. Nothing happens on the main menu.
    void redrawReport();

    // "&Tulosta...", "Esikat&selu", "Tallenna PDF-tiedostona...", "T&ulostusasetukset...".
    // direct: the default printer without the print dialog. Returns whether pages were printed.
    bool print(bool direct = false);
    void preview();
    // Saves the report as a PDF file; an empty path asks for one. Returns whether it was saved.
    bool savePdf(const QString& path = QString());
    void printSetup();
    // Print-all of the group picker: every group's breakdown, one job each, then the main menu.
    int printAllGroups();

    // The font menu: the chooser for one report font; the high-resolution defaults.
    void chooseFont(FontRole role, const QString& title);
    void setHighResolutionDefaults();
    // Writes the report fonts back into the profile file kelvo.ini of the data folder (at exit).
    bool writeFonts();

    // The printer resolution of the default printer, 300 x 300 without one, and the paper the
    // screen shows (the default printer's, else the locale's).
    void readPrinterResolution();
    bool screenPaperA4() const { return screenA4_; }
    // The window title of the current report ("KPR #n" for the group breakdown).
    QString reportTitle() const;

    bool previewShown() const { return preview_; }
    void setPreviewShown(bool on) { preview_ = on; }

    // Paints the exposed part of the page canvas from the screen's display list (the report
    // widget calls it): only the items of the pages in view that reach into the exposed rows.
    void paintReport(QPainter& painter, const QRect& exposed);
    // The report as laid out for the screen.
    const CLaidOutReport& screenLayout() const { return screen_; }

    // The report on screen larger or smaller (Ctrl + plus, Ctrl + minus, Ctrl + 0): only the
    // picture is scaled, the printed pages keep their layout.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 3.0;

signals:
    void modeChanged(int mode);
    // F11 while a report is shown (it enables "Poista entiset raportit").
    void f11Pressed();
    void reportChanged(const QString& title);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refreshScrollSizes();
    void relayout();
    bool runJob(QPrinter& printer, bool allPages, bool preview);
    void message(const QString& text, bool error);
    QString pdfFileName() const;
    QString proposedPdfPath() const;

    CKelvoDoc* doc_ = nullptr;
    CPrompter* prompter_ = nullptr;
    CViewState state_;
    CReportFontSettings fonts_;
    QScrollArea* scroll_ = nullptr;
    CReportPage* page_ = nullptr;
    CLaidOutReport screen_;
    bool screenA4_ = false;
    QString lastPrinter_;
    bool preview_ = false;
    double zoom_ = 1.0;
};

} // namespace kelvo
