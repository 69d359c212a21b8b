/*
 * Runs the main window of the secretary's program around one open CKelvoDoc. It builds one QAction
 * per Cmd, and the menus, the toolbar and the main menu panel all share those actions. Each
 * triggered action goes through runCommand, which opens the matching dialog or report and then
 * calls refreshState. refreshState recomputes enabled and checked states, the month pane and the
 * headings from the document. A 400 ms timer keeps Save in step with the modified flag. Help opens
 * in one CHelpWindow owned by the active modal dialog or by the frame, and leaving always passes
 * through confirmLeave, both from closeEvent and from the session manager.
 */
#include "app/main_frame.hpp"

#include "app/help_window.hpp"
#include "base/ui/help_topics.hpp"
#include "app/main_menu_panel.hpp"
#include "app/password_dialogs.hpp"
#include "app/qt_prompter.hpp"
#include "backup/ui/backup_commands.hpp"
#include "base/codec.hpp"
#include "base/strings.hpp"
#include "base/version.hpp"
#include "exchange/ui/export_dialogs.hpp"
#include "exchange/ui/xml_dialogs.hpp"
#include "people/ui/person_import_dialog.hpp"
#include "people/ui/people_commands.hpp"
#include "people/ui/people_time_commands.hpp"
#include "base/ui/qt_platform.hpp"
#include "reporting/attendance_export.hpp"
#include "reporting/ui/attendance_dialog.hpp"
#include "reporting/ui/history_dialog.hpp"
#include "reports/ui/attendance_year_dialog.hpp"
#include "reports/ui/summary_dialogs.hpp"
#include "reports/list_window.hpp"
#include "reports/ui/list_window_dialog.hpp"
#include "reports/ui/record_card_dialog.hpp"
#include "people/ui/group_windows.hpp"
#include "reporting/month_cycle.hpp"
#include "reporting/overseer_strings.hpp"
#include "reports/cards_strings.hpp"
#include "reporting/ui/overseer_window.hpp"
#include "reporting/ui/reporting_commands.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/report_menus.hpp"
#include "store/kelvo_doc.hpp"
#include "store/password.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <memory>

namespace kelvo {

namespace {

// Takes the view's length explicitly, so a string_view that is not null-terminated converts
// correctly; the bytes are read as UTF-8.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// save() writes exactly this text, and clearSavedNotice() recognises the notice by comparing
// against it, so both must use this constant.
constexpr const char* kSavedNotice = "Tiedot tallennettu.";

// Wraps any integer into 0..11 before indexing kMonthNames, even a negative one: m = -1 gives (-1
// % 12) = -1, then +12 = 11, then % 12 = 11; m = 13 gives 1.
QString monthName(int m) { return q(txt::kMonthNames[static_cast<size_t>(((m % 12) + 12) % 12)]); }

// Uses the theme icon named in info.icon when the theme has it, otherwise a style icon. Only these
// five commands have a style fallback; any other command without a theme icon gets an empty icon.
QIcon commandIcon(const CCommandInfo& info, QStyle* style)
{
    QIcon fallback;
    switch (info.cmd) {
    case Cmd::Save: fallback = style->standardIcon(QStyle::SP_DialogSaveButton); break;
    case Cmd::ReturnToMenu: fallback = style->standardIcon(QStyle::SP_DirHomeIcon); break;
    case Cmd::About: fallback = style->standardIcon(QStyle::SP_MessageBoxInformation); break;
    case Cmd::HelpContext: fallback = style->standardIcon(QStyle::SP_DialogHelpButton); break;
    case Cmd::Exit: fallback = style->standardIcon(QStyle::SP_DialogCloseButton); break;
    default: break;
    }
    return info.icon ? QIcon::fromTheme(QString::fromLatin1(info.icon), fallback) : fallback;
}

} // namespace

// The order matters. actions_ must be filled before the menus, the toolbar and the panel read it.
// view_ must exist before the menu builders whose callbacks use it. The status bar must exist
// before refreshState writes monthPane_ and messagePane_.
CMainFrame::CMainFrame(CKelvoDoc& doc, CQtPrompter& prompter, QString helpDir, QWidget* parent)
    : QMainWindow(parent), doc_(doc), prompter_(prompter), helpDir_(std::move(helpDir))
{
    setObjectName(QStringLiteral("KELVO_9_"));
    setWindowTitle(QStringLiteral("Kelvo"));
    createActions();
    createMenus();
    createToolbar();
    panel_ = new CMainMenuPanel(actions_, this);
    view_ = new CKelvoView(panel_, this);
    view_->attach(&doc_, &prompter_);
    addReportMenus(this, view_, doc_);
    // Called after a restore. It goes back to the main menu, refreshes every state and shows any
    // non-empty result text in the message pane.
    addBackupMenus(this, doc_, prompter_, [this](const QString& text) {
        view_->showMainMenu(); // a restore has reloaded the data set
        refreshState();
        if (!text.isEmpty())
            messagePane_->setText(text);
    });
    addExportMenus(this, doc_, prompter_);
    // The attendance export is placed only into a menu whose object name is "export-menu". If no
    // such menu is found, the action stays out of the menus and can still be triggered through
    // runCommand.
    if (auto* exports = findChild<QMenu*>(QStringLiteral("export-menu")))
        exports->addAction(action(Cmd::AttendanceExport));
    // The first callback runs the backup dialog before an XML import. The second one resets the
    // view and status after the import, the same way as after a restore.
    addXmlMenus(
        this, doc_, prompter_, [this] { return backupBeforeImport(); },
        [this](const QString& text) {
            view_->showMainMenu();
            refreshState();
            if (!text.isEmpty())
                messagePane_->setText(text);
        });
    // Offers a backup before a person import, using backupBeforeImport to do it. The after-import
    // callback resets the view and status like the others.
    addPersonImportMenu(
        this, doc_, prompter_, [this] { return offerBackupBeforeImport(doc_, [this] { return backupBeforeImport(); }); },
        [this](const QString& text) {
            view_->showMainMenu();
            refreshState();
            if (!text.isEmpty())
                messagePane_->setText(text);
        });
    setCentralWidget(view_);
    createStatusBar();
    // The panel's return button leaves the earlier-month view and shows the main menu again.
    connect(panel_, &CMainMenuPanel::returnRequested, this, [this] { returnFromPreviousMonth(); });
    // Mode 2 means a report is shown in the view. The F1 page follows the mode, and refreshState
    // then switches Print, Preview and ReturnToMenu on or off.
    connect(view_, &CKelvoView::modeChanged, this, [this] {
        // F1 on a report shown in the window opens the page about reports.
        setHelpPage(this, view_->state().mode == 2 ? "tulosteet.html" : "paavalikko.html");
        refreshState();
    });
    // Dialogs with an "Ohje" button of their own show their page here.
    setHelpHandler([this](const QString& page) { openHelp(page); });
    // F11 goes to the former-reports handler. refreshState follows because DeleteFormer's enabled
    // state depends on formerReports_.enabled().
    connect(view_, &CKelvoView::f11Pressed, this, [this] {
        formerReports_.onF11(doc_);
        refreshState();
    });
    prompter_.setParent(this);
    // F1 must reach the help also from inside a modal dialog, where the window's shortcut is idle.
    qApp->installEventFilter(this);

    // The modified flag changes inside dialogs and the rules; keep Save's state current.
    auto* timer = new QTimer(this);
    // Uses the same rule as refreshState for Save: enabled only when the document is modified and
    // no earlier month is being viewed. Once a change happens, it also clears the "saved" notice.
    connect(timer, &QTimer::timeout, this, [this] {
        action(Cmd::Save)->setEnabled(doc_.modified() && !doc_.previousMonthView());
        clearSavedNotice();
    });
    timer->start(400);
    refreshState();
    resize(1100, 720);
}

// Unhooks the help handler so that no dialog opened after the frame is gone can call openHelp on
// it.
CMainFrame::~CMainFrame() { setHelpHandler({}); }

// Makes one action for each Cmd from 0 up to Cmd::Count - 1. Count itself is never an action;
// createToolbar uses it as its separator mark. A command with comesWith set only gets an
// explanatory tip here, and refreshState keeps it disabled.
void CMainFrame::createActions()
{
    for (int i = 0; i < static_cast<int>(Cmd::Count); ++i) {
        const Cmd c = static_cast<Cmd>(i);
        const CCommandInfo& info = commandInfo(c);
        auto* a = new QAction(commandIcon(info, style()), QString::fromUtf8(info.label), this);
        if (info.comesWith) {
            a->setToolTip(QStringLiteral("Ei vielä käytössä: tulee osana toimintoa \"%1\".")
                              .arg(QString::fromUtf8(info.comesWith)));
            a->setStatusTip(a->toolTip());
        }
        connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
        actions_[c] = a;
    }
    action(Cmd::Save)->setShortcut(QKeySequence::Save);
    action(Cmd::HelpContext)->setShortcut(QKeySequence::HelpContents);
    action(Cmd::Print)->setShortcut(QKeySequence::Print);
    action(Cmd::Exit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // These three actions get their checked state from the document's settings in refreshState.
    // Their triggers toggle the settings through runCommand.
    action(Cmd::NoNotice)->setCheckable(true);
    action(Cmd::AutoCap)->setCheckable(true);
    action(Cmd::OtherGroups)->setCheckable(true);
}

// The overseer item is a plain action outside actions_. refreshState never touches it, so it stays
// enabled even while an earlier month is viewed.
void CMainFrame::createMenus()
{
    auto add = [this](QMenu* m, std::initializer_list<Cmd> cmds) {
        for (Cmd c : cmds)
            m->addAction(action(c));
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Tiedosto"));
    // A group overseer's collection file opens in its own window: it needs nothing of the data set.
    QAction* overseer = file->addAction(q(txt::kOverseerOpenMenu));
    overseer->setObjectName(QStringLiteral("overseer-open"));
    connect(overseer, &QAction::triggered, this, [this] {
        runOverseerOpen(this, doc_.today(), prompter_, &mailer_);
    });
    file->addSeparator();
    add(file, {Cmd::Save, Cmd::Print, Cmd::Preview});
    file->addSeparator();
    add(file, {Cmd::Exit});

    QMenu* entry = menuBar()->addMenu(QStringLiteral("&Kirjaa"));
    add(entry, {Cmd::ReportEntry, Cmd::Attendance});

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Muokkaa"));
    add(edit, {Cmd::Publishers, Cmd::Groups, Cmd::OtherGroups});
    edit->addSeparator();
    add(edit, {Cmd::AuxPioneers, Cmd::Pioneers, Cmd::PioneerHours});
    edit->addSeparator();
    add(edit, {Cmd::Inactive, Cmd::Moved, Cmd::Deleted, Cmd::Students, Cmd::CircuitOverseer});
    edit->addSeparator();
    add(edit, {Cmd::History});

    QMenu* show = menuBar()->addMenu(QStringLiteral("&Näytä"));
    add(show, {Cmd::ReturnToMenu});
    show->addSeparator();
    add(show, {Cmd::Breakdown, Cmd::GroupBreakdown, Cmd::Statistics, Cmd::CongTotal});
    show->addSeparator();
    add(show, {Cmd::MissingReports, Cmd::Irregular, Cmd::NewPublishers, Cmd::Reactivated, Cmd::NewlyBaptized,
               Cmd::PhoneList});
    show->addSeparator();
    add(show, {Cmd::RecordCard, Cmd::StatsDialog, Cmd::YearSummary, Cmd::AttendanceYear});

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Asetukset"));
    add(settings, {Cmd::NoNotice, Cmd::AutoCap, Cmd::Password});
    settings->addSeparator();
    // Creates six placeholder actions, numbered k = 1..6. refreshEarlierReports fills action i
    // with item i, so action i passes k = i + 1 to enterPreviousMonth.
    earlierMenu_ = settings->addMenu(QStringLiteral("Näytä aiemmat raportit"));
    earlierMenuAction_ = earlierMenu_->menuAction();
    for (int k = 1; k <= 6; ++k) {
        QAction* a = earlierMenu_->addAction(QString());
        connect(a, &QAction::triggered, this, [this, k] {
            // The view is redrawn only when the earlier month was actually entered. refreshState
            // runs whatever the result was, so a refusal still leaves the menus current.
            if (doc_.enterPreviousMonth(k) == CKelvoDoc::ViewResult::Entered) {
                // A report on the screen is drawn again for the month now viewed.
                if (view_->mode() == 2)
                    view_->redrawReport();
                else
                    view_->showMainMenu();
            }
            refreshState();
        });
    }
    add(settings, {Cmd::DeleteFormer});

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Ohje"));
    add(help, {Cmd::HelpContents, Cmd::HelpIndex, Cmd::HelpContext});
    help->addSeparator();
    add(help, {Cmd::About});
}

// toolSlots and shortText are parallel twenty-entry arrays. Cmd::Count in toolSlots marks a
// separator, and shortText has nullptr at the same places. Adding or moving a slot in one array
// without the other makes a label land on the wrong button, or the loop read past shortText.
void CMainFrame::createToolbar()
{
    QToolBar* tb = addToolBar(QStringLiteral("Työkalut"));
    tb->setObjectName(QStringLiteral("toolbar"));
    tb->setMovable(false);
    tb->setIconSize(QSize(22, 22));
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const Cmd kNone = Cmd::Count;
    // The twenty slots: commands and separators.
    const Cmd toolSlots[] = {Cmd::ReturnToMenu, kNone, Cmd::Save, kNone, Cmd::Print, Cmd::Preview, kNone,
                         Cmd::AuxPioneers, Cmd::ReportEntry, Cmd::Attendance, kNone, Cmd::Publishers,
                         Cmd::Groups, kNone, Cmd::MissingReports, Cmd::Irregular, Cmd::Inactive, kNone,
                         Cmd::About, Cmd::HelpContext};
    const char* shortText[] = {"Päävalikko", nullptr, "Tallenna", nullptr, "Tulosta", "Esikatselu", nullptr,
                               "Osa-aikaiset", "Raportit", "Läsnäolo", nullptr, "Julistajat", "Ryhmät", nullptr,
                               "Ei raporttia", "Epäsäänn.", "Toimettomat", nullptr, "Tietoja", "Ohje"};
    for (size_t i = 0; i < std::size(toolSlots); ++i) {
        if (toolSlots[i] == kNone) {
            tb->addSeparator();
            continue;
        }
        QAction* a = action(toolSlots[i]);
        a->setIconText(QString::fromUtf8(shortText[i]));
        tb->addAction(a);
    }
}

// The month pane's minimum width is measured from a sample text plus 12 pixels, so the pane does
// not resize as month names change. The message pane gets stretch 1 and takes the rest of the bar.
void CMainFrame::createStatusBar()
{
    messagePane_ = new QLabel(this);
    monthPane_ = new QLabel(this);
    monthPane_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Kuukausi = XXXXXXXXXXXX")) + 12);
    statusBar()->addWidget(messagePane_, 1);
    statusBar()->addPermanentWidget(monthPane_);
}

// First each action gets a base rule: off if comesWith is set, or if it is an editing command
// while an earlier month is viewed. Then overrides apply: Print, Preview and ReturnToMenu follow
// report mode, and Save follows modified and not-earlier. For example, a report shown in an
// earlier month gives Print on and Save off. DeleteFormer and Deleted are set after the loop, so
// their own rules win.
void CMainFrame::refreshState()
{
    const bool prev = doc_.previousMonthView();
    const bool mode2 = view_ && view_->mode() == 2;
    for (auto& [c, a] : actions_) {
        const CCommandInfo& info = commandInfo(c);
        bool on = info.comesWith == nullptr && !(info.editing && prev);
        if (c == Cmd::Print || c == Cmd::Preview)
            on = mode2;
        if (c == Cmd::ReturnToMenu)
            on = mode2;
        if (c == Cmd::Save)
            on = doc_.modified() && !prev;
        a->setEnabled(on);
    }
    action(Cmd::DeleteFormer)->setEnabled(formerReports_.enabled() && !prev);
    action(Cmd::Deleted)->setEnabled(deletedAvailable(doc_));
    clearSavedNotice();
    refreshEarlierReports();
    action(Cmd::NoNotice)->setChecked(doc_.settings().noNotice != 0);
    action(Cmd::AutoCap)->setChecked(doc_.settings().autoCap != 0);
    action(Cmd::OtherGroups)->setChecked(doc_.settings().otherGroupInUse != 0);

    const CMonth m = doc_.reportMonth();
    const QString monthText = monthName(m.index());
    monthPane_->setText(q(monthPaneText(doc_)));
    // The congregation name is stored in cp1252 and is converted before being shown. An empty name
    // leaves the heading as plain "Kelvo".
    const QString cong = q(cp1252ToUtf8(doc_.settings().congName));
    panel_->setHeading(cong.isEmpty() ? QStringLiteral("Kelvo") : QStringLiteral("Kelvo — %1").arg(cong),
                       QStringLiteral("Raporttikuukausi: %1 %2%3")
                           .arg(monthText)
                           .arg(m.year())
                           .arg(prev ? QStringLiteral("  (aiempi kuukausi, vain luku)") : QString()));
    // The return button is shown only while an earlier month is viewed. Its label names the
    // default report month it returns to.
    panel_->setReturnButton(prev, QStringLiteral("%1 ->").arg(monthName(doc_.defaultReportMonth().index())));
    setWindowTitle(QStringLiteral("Kelvo — %1").arg(QString::fromStdString(doc_.folder().root().string())));
}

// refreshState runs after every command, including after modal dialogs close, so any changes a
// dialog made show up at once.
void CMainFrame::runCommand(Cmd c)
{
    // The list window prints with the report view's fonts.
    auto listWindow = [this](int kind) {
        openListWindow(this, doc_, prompter_, kind, view_->state(), view_->fontSettings().fonts());
    };
    switch (c) {
    case Cmd::ReturnToMenu: view_->showMainMenu(); break;
    case Cmd::Save: save(); break;
    case Cmd::Exit: close(); break;
    case Cmd::NoNotice: doc_.toggleNoNotice(); break;
    case Cmd::AutoCap: doc_.toggleAutoCap(); break;
    case Cmd::Password: changePassword(); break;
    case Cmd::DeleteFormer: formerReports_.run(doc_, prompter_); break;
    case Cmd::ReportEntry:
        // The reports dialog receives these callbacks: a refresh, the mailer, a collection-group
        // chooser, and an XML import that counts as done when it returns non-empty text.
        openReports(this, doc_, prompter_, [this] { refreshState(); }, &mailer_,
                    [this](QWidget* parent, int preselect) { return chooseCollectionGroup(parent, doc_, preselect); },
                    [this](QWidget* parent) {
                        return !runXmlImport(parent, doc_, prompter_, [this] { return backupBeforeImport(); })
                                    .isEmpty();
                    });
        break;
    case Cmd::Publishers: openPublishers(this, doc_, prompter_); break;
    case Cmd::Groups: openGroups(this, doc_, prompter_); break;
    case Cmd::OtherGroups: openOtherGroups(this, doc_, prompter_); break;
    case Cmd::CircuitOverseer: openCircuitOverseer(this, doc_, prompter_); break;
    case Cmd::Inactive: openInactive(this, doc_, prompter_); break;
    case Cmd::Deleted: openDeleted(this, doc_, prompter_); break;
    case Cmd::Moved: openMoved(this, doc_, prompter_); break;
    case Cmd::AuxPioneers: openAuxPioneers(this, doc_, prompter_); break;
    case Cmd::Pioneers: openPioneers(this, doc_, prompter_); break;
    case Cmd::PioneerHours:
        openPioneerHours(this, doc_, prompter_, [this](QWidget* parent, const std::vector<int>& records) {
            return printRecordCards(parent, doc_, prompter_, records, CCardOptions{}, true, q(txt::kCardsJobName));
        });
        break;
    case Cmd::Students: openStudents(this, doc_, prompter_); break;
    case Cmd::History: openHistoryEditor(this, doc_, prompter_); break;
    case Cmd::Print: view_->print(); break;
    case Cmd::Preview: view_->preview(); break;
    case Cmd::Breakdown: view_->chooseReport(1); break;
    case Cmd::GroupBreakdown: view_->chooseGroupReport(2); break;
    case Cmd::Statistics: view_->chooseReport(20); break;
    case Cmd::CongTotal: view_->chooseReport(3); break;
    case Cmd::RecordCard: openRecordCards(this, doc_, prompter_); break;
    case Cmd::MissingReports: listWindow(kLwNoReport); break;
    case Cmd::Irregular: listWindow(kLwIrregular); break;
    case Cmd::NewPublishers: listWindow(kLwNew); break;
    case Cmd::Reactivated: listWindow(kLwReactivated); break;
    case Cmd::NewlyBaptized: listWindow(kLwBaptized); break;
    case Cmd::PhoneList: view_->chooseReport(50); break;
    case Cmd::Attendance: {
        CAttendanceDialog dlg(doc_, prompter_, this);
        dlg.exec();
        break;
    }
    case Cmd::StatsDialog: {
        CQuickSummaryDialog dlg(doc_, this);
        dlg.exec();
        break;
    }
    case Cmd::YearSummary: {
        CYearSummaryDialog dlg(doc_, prompter_, view_->state(), view_->fontSettings().fonts(), this);
        dlg.exec();
        break;
    }
    case Cmd::AttendanceYear: {
        CAttendanceYearDialog dlg(doc_, view_->state(), view_->fontSettings().fonts(), this);
        dlg.exec();
        break;
    }
    case Cmd::AttendanceExport: {
        // A single shell object, built on the first attendance export and kept for the rest of the
        // run.
        static CQtShell shell;
        runAttendanceExport(this, doc_, prompter_, shell);
        break;
    }
    case Cmd::About: about(); break;
    case Cmd::HelpContents: openHelp(QStringLiteral("index.html")); break;
    case Cmd::HelpIndex: openHelp(QStringLiteral("hakemisto.html")); break;
    // Context help uses the page of the active modal dialog if there is one, otherwise the page of
    // the widget that has focus.
    case Cmd::HelpContext: openHelp(helpPageFor(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                                  : QApplication::focusWidget()));
        break;
    default: break;
    }
    refreshState();
}

// Success is judged only by the date recorded in the profile. A backup already made earlier the
// same day therefore also returns true.
bool CMainFrame::backupBeforeImport()
{
    // The backup dialog writes "Kopioi"/"Last" when a backup succeeds.
    openBackup(this, doc_, prompter_);
    return doc_.profile().getString("Kopioi", "Last") == formatIsoDate(doc_.today());
}

// Only the exact saved notice is cleared, and only once the document is modified again. Other
// messages in the pane stay.
void CMainFrame::clearSavedNotice()
{
    // "Saved" is true only until the next change.
    if (doc_.modified() && messagePane_->text() == QLatin1String(kSavedNotice))
        messagePane_->clear();
}

// Does nothing while an earlier month is viewed, matching Save being disabled then. A partial save
// shows its own message instead of the notice.
void CMainFrame::save()
{
    if (doc_.previousMonthView())
        return;
    if (doc_.saveAll())
        messagePane_->setText(QString::fromUtf8(kSavedNotice));
    else
        messagePane_->setText(QStringLiteral("Tallennus epäonnistui: kaikkia tiedostoja ei tallennettu."));
}

void CMainFrame::about()
{
    std::unique_ptr<QMessageBox> box(makeAboutBox(this, QString::fromStdString(doc_.folder().root().string())));
    box->exec();
}

// The caller owns the returned box. The two-argument arg fills %1 with the escaped folder and %2
// with the version in one pass, so a '%' inside the folder path is never substituted again.
QMessageBox* CMainFrame::makeAboutBox(QWidget* parent, const QString& folder)
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tietoja Kelvosta"),
                    QStringLiteral("<h3>Kelvo %2</h3>"
                                   "<p>Seurakunnan sihteerin ohjelma: julistajarekisteri, kuukausittaiset "
                                   "kenttäpalvelusraportit, raportti haaratoimistolle, kokousten "
                                   "läsnäolijamäärät, luettelot, arkistot ja varmuuskopiot.</p>"
                                   "<p><b>Tietokansio:</b><br>%1</p>")
                        .arg(folder.toHtmlEscaped(), QString::fromUtf8(kVersion)),
                    QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("about"));
    if (!QApplication::windowIcon().isNull())
        box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    return box;
}

QString CMainFrame::helpPageFor(const QWidget* w) { return kelvo::helpPageFor(w); }

// Only the file part is checked for existence, but the full page with its "#part" is passed on.
// For example, "raportit.html#x" checks helpDir/raportit.html and then opens it at x.
void CMainFrame::openHelp(const QString& page)
{
    // page: a file of the help folder, with "#part" for a place in it.
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QString path = QDir(helpDir_).filePath(file);
    if (!QFileInfo::exists(path)) {
        prompter_.message("Ohjetiedostoa ei löydy: " + path.toStdString(), CPrompter::Icon::Warning);
        return;
    }
    // Inside a modal dialog the help must belong to it, or the dialog would block it.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    // The help window is rebuilt whenever its owner changes. The old one is deleted later rather
    // than at once, since this can run from inside that window's own event handling.
    if (!help_ || help_->parentWidget() != owner) {
        if (help_)
            help_->deleteLater();
        help_ = new CHelpWindow(helpDir_, owner);
    }
    help_->showPage(page);
}

// The password is checked first, and a refusal returns silently. The result text of
// applyPasswordChange is shown whatever way the dialog was closed.
void CMainFrame::changePassword()
{
    // An archive's password would be set on a copy that is never saved.
    if (doc_.previousMonthView())
        return;
    if (!doc_.checkPassword(true))
        return;
    CPasswordChangeDialog dlg(this);
    dlg.exec();
    prompter_.message(applyPasswordChange(doc_, dlg.model()), CPrompter::Icon::Information);
}

// Leaves the earlier-month view only if one is active. It always returns to the main menu and
// refreshes.
void CMainFrame::returnFromPreviousMonth()
{
    if (doc_.previousMonthView())
        doc_.leavePreviousMonth();
    view_->showMainMenu();
    refreshState();
}

// Shows one action per item and hides the rest; any items beyond the six actions are not shown.
// The submenu as a whole is shown or hidden on its own test.
void CMainFrame::refreshEarlierReports()
{
    const auto items = earlierReportsItems(doc_);
    const auto actions = earlierMenu_->actions();
    for (int i = 0; i < actions.size(); ++i) {
        const bool have = i < static_cast<int>(items.size());
        actions[i]->setVisible(have);
        if (have) {
            actions[i]->setText(q(items[static_cast<size_t>(i)].text));
            actions[i]->setEnabled(items[static_cast<size_t>(i)].enabled);
        }
    }
    earlierMenuAction_->setVisible(earlierReportsMenuPresent(doc_));
}

// Used by closeEvent and by the session manager. Leaving is refused while a print preview is open;
// otherwise only a CKelvoDoc::LeaveResult::Closed result lets the program end.
bool CMainFrame::confirmLeave()
{
    if (view_->previewShown()) {
        prompter_.message(txt::kUseCloseButton, CPrompter::Icon::Information);
        return false;
    }
    return doc_.leave() == CKelvoDoc::LeaveResult::Closed;
}

// Installed on the application, so this sees every key press. Only F1 is handled here, and only
// while a modal dialog is active; it is consumed so it is not processed twice. Every other event
// passes on.
bool CMainFrame::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1
        && QApplication::activeModalWidget()) {
        openHelp(helpPageFor(QApplication::activeModalWidget()));
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// Fonts are written only when leaving is accepted, so a cancelled exit leaves kelvo.ini as it was.
void CMainFrame::closeEvent(QCloseEvent* e)
{
    if (confirmLeave()) {
        view_->writeFonts(); // the report fonts go back into kelvo.ini at exit
        e->accept();
    } else {
        e->ignore();
    }
}

// A minimized window is restored first; show, raise and activate then bring it to the front when
// another start asks.
void CMainFrame::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace kelvo
