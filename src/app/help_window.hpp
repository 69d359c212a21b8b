#pragma once
// The help pages shown inside the program, so help opens with or without a web browser.
#include <QDialog>
#include <QPointer>

class QTextBrowser;
class QToolButton;

namespace kelvo {

class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    // helpDir holds the HTML pages (index.html, hakemisto.html, …).
    explicit CHelpWindow(QString helpDir, QWidget* parent = nullptr);

    // Shows the page (a file name in the help folder, e.g. "raportit.html", with "#part" for a
    // place in it).
    void showPage(const QString& page);
    QTextBrowser* browser() const { return browser_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }

private:
    QString helpDir_;
    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
};

// F1 where no main window is there to show the help (the group overseer's own window): opens
// the page of the active window, and of its "Ohje" buttons, in a help window owned by it.
class CHelpKey : public QObject {
    Q_OBJECT
public:
    explicit CHelpKey(QString helpDir, QObject* parent = nullptr);
    ~CHelpKey() override;
    void showPage(const QString& page);
    CHelpWindow* helpWindow() const { return help_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString helpDir_;
    QPointer<CHelpWindow> help_;
};

} // namespace kelvo
