#pragma once
// Every window the program can open, each made or opened as a user reaches it, so that what
// concerns all windows (Alt letters, help pages, accessible names, focus order, large text) can
// be checked on each: `kelvo --list-windows` and `kelvo --show-window ID FOLDER`, the tests and
// the screenshots all use this list. A window the program adds goes here too: the test of the
// help topics fails while a window named in the code is missing from it.
#include "base/ui/qt_platform.hpp"
#include "reports/report_fonts.hpp"
#include "reports/page_engine.hpp"
#include "app/qt_prompter.hpp"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace kelvo {

class CKelvoDoc;
class CMainFrame;

// What the windows are opened on: an opened data set and a main window over it.
class CWindowEnv {
public:
    CWindowEnv(CKelvoDoc& doc, CPrompter& prompter, QString helpDir);
    ~CWindowEnv();

    CKelvoDoc& doc() { return doc_; }
    CPrompter& prompter() { return prompter_; }
    std::filesystem::path folder() const;
    QWidget* host();
    // The first person of a list (0 when it is empty).
    int first(uint8_t list = 0);

private:
    CKelvoDoc& doc_;
    CPrompter& prompter_;

public:
    CQtPrompter qtPrompter;
    std::unique_ptr<CMainFrame> frame;
    CViewState view;
    CReportFonts fonts;
    CQtMailer mailer;
    CQtDialer dialer;
    QString helpDir;
};

using CInspect = std::function<void(QWidget*)>;

struct CWindowCase {
    const char* name; // the window's object name (the help topic's key)
    const char* id;   // unique in the catalogue: --show-window's name and the picture's file name
    std::function<void(CWindowEnv&, const CInspect&)> open; // inspect sees it shown, then it closes
    // The page F1 must show where it is not the window's topic: a chooser opened for a purpose.
    const char* help = nullptr;
};

std::vector<CWindowCase> windowCatalogue();
const CWindowCase* findWindow(const QString& id);

// Shows a dialog made by the caller, lets `inspect` see it, and closes it.
void inspectShown(QDialog& d, const CInspect& inspect);
// Runs `trigger`, which opens a modal window; `inspect` sees it, then it is closed.
void inspectModal(const std::function<void()>& trigger, const CInspect& inspect);

} // namespace kelvo
