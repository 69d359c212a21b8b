#pragma once
// The one view of the main window: mode 1 shows the main-menu panel, mode 2 a report.
#include <QStackedWidget>

class QLabel;

namespace kelvo {

class CKelvoView : public QStackedWidget {
    Q_OBJECT
public:
    explicit CKelvoView(QWidget* menuPanel, QWidget* parent = nullptr);

    int mode() const { return currentIndex() == 0 ? 1 : 2; }
    // Mode 2 with a report title; the report is drawn here once the page engine exists.
    void showReport(const QString& title);
    void showMainMenu();

    bool previewShown() const { return preview_; }
    void setPreviewShown(bool on) { preview_ = on; }

signals:
    void modeChanged(int mode);
    // F11 while a report is shown (it enables "Poista entiset raportit").
    void f11Pressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* report_;
    bool preview_ = false;
};

} // namespace kelvo
