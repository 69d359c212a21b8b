#pragma once
// The main window: menus, toolbar, the view with the main-menu panel, and the status line.
#include "app/commands.hpp"
#include "app/help_window.hpp"
#include "base/ui/qt_platform.hpp"
#include "reporting/month_cycle.hpp"

#include <QMainWindow>
#include <QPointer>
#include <map>

class QLabel;
class QMenu;
class QMessageBox;

namespace kelvo {

class CKelvoDoc;
class CKelvoView;
class CMainMenuPanel;
class CQtPrompter;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(CKelvoDoc& doc, CQtPrompter& prompter, QString helpDir, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* action(Cmd c) const { return actions_.at(c); }
    CKelvoView* view() const { return view_; }
    CMainMenuPanel* panel() const { return panel_; }
    QLabel* monthPane() const { return monthPane_; }
    QLabel* messagePane() const { return messagePane_; }
    // The help window, once help has been asked for.
    CHelpWindow* helpWindow() const { return help_; }

    // The leave check of the document: true when the program may end.
    bool confirmLeave();
    // Brings the window to the front, restored when minimised (a second start asks for it).
    void bringToFront();
    // Enabling, texts and panes from the document's state.
    void refreshState();
    // The help page for a window (F1 opens the page of the active window).
    static QString helpPageFor(const QWidget* w);
    QString helpDir() const { return helpDir_; }
    static QMessageBox* makeAboutBox(QWidget* parent, const QString& dataFolder);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createActions();
    void createMenus();
    void createToolbar();
    void createStatusBar();
    void runCommand(Cmd c);
    void save();
    bool backupBeforeImport(); // the import's backup offer: true when a backup was made today
    void clearSavedNotice();
    void about();
    void openHelp(const QString& page);
    void changePassword();
    void returnFromPreviousMonth();
    void refreshEarlierReports();

    CKelvoDoc& doc_;
    CQtPrompter& prompter_;
    QString helpDir_;
    std::map<Cmd, QAction*> actions_;
    CMainMenuPanel* panel_ = nullptr;
    CKelvoView* view_ = nullptr;
    QLabel* messagePane_ = nullptr;
    QLabel* monthPane_ = nullptr;
    QMenu* earlierMenu_ = nullptr;
    QAction* earlierMenuAction_ = nullptr;
    QPointer<CHelpWindow> help_;
    CFormerReportsCommand formerReports_;
    CQtMailer mailer_;
};

} // namespace kelvo
