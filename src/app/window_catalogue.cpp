/*
 * Builds a catalogue of cases, each opening one window of the program over a prepared document and
 * handing it to an inspection callback before closing it. CWindowEnv owns the main frame and the
 * shared helpers the cases use; windowCatalogue lists the cases and findWindow looks one up by id.
 * A case either builds a dialog itself and goes through inspectShown, or runs the code path that
 * opens a modal window and catches it with inspectModal. Where a dialog belongs over another
 * window, that owner window is shown first.
 */
#include "app/window_catalogue.hpp"

#include "app/first_start_wizard.hpp"
#include "app/help_window.hpp"
#include "app/main_frame.hpp"
#include "app/password_dialogs.hpp"
#include "backup/ui/backup_restore_dialog.hpp"
#include "backup/ui/passphrase_dialog.hpp"
#include "base/codec.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/qt_platform.hpp"
#include "exchange/csv_exports.hpp"
#include "exchange/ui/export_dialogs.hpp"
#include "exchange/ui/xml_dialogs.hpp"
#include "exchange/xml_import.hpp"
#include "people/people_time_strings.hpp"
#include "people/ui/circuit_overseer_dialog.hpp"
#include "people/ui/group_windows.hpp"
#include "people/ui/people_widgets.hpp"
#include "people/ui/person_import_dialog.hpp"
#include "people/ui/people_time_dialogs.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/collection_import.hpp"
#include "reporting/csv_import.hpp"
#include "reporting/month_cycle.hpp"
#include "reporting/month_picker.hpp"
#include "reporting/ui/attendance_dialog.hpp"
#include "reporting/ui/collection_dialogs.hpp"
#include "reporting/ui/history_dialog.hpp"
#include "reporting/ui/month_dialog.hpp"
#include "reporting/ui/month_picker_dialog.hpp"
#include "reporting/ui/overseer_window.hpp"
#include "reporting/ui/report_entry_dialog.hpp"
#include "reporting/ui/reporting_hub_dialog.hpp"
#include "reports/list_window.hpp"
#include "reports/report_fonts.hpp"
#include "reports/ui/attendance_year_dialog.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/list_window_dialog.hpp"
#include "reports/ui/record_card_dialog.hpp"
#include "reports/ui/report_settings_dialogs.hpp"
#include "reports/ui/summary_dialogs.hpp"

#include "store/kelvo_doc.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace kelvo {

CWindowEnv::CWindowEnv(CKelvoDoc& doc, CPrompter& prompter, QString help)
    : doc_(doc), prompter_(prompter), fonts(defaultReportFonts(true, 0)), helpDir(std::move(help))
{
    // The frame is given the environment's own qtPrompter member, not the prompter passed to the
    // constructor.
    frame = std::make_unique<CMainFrame>(doc_, qtPrompter, helpDir);
}

CWindowEnv::~CWindowEnv() = default;

// This is the parent for most cases' dialogs: the main frame, which lives as long as the
// environment.
QWidget* CWindowEnv::host()
{
    return frame.get();
}

std::filesystem::path CWindowEnv::folder() const
{
    return doc_.folder().root();
}

int CWindowEnv::first(uint8_t list)
{
    const auto& l = doc_.listIndexes(list);
    // Returns the list's first index, or 0 when the list is empty, so a case always has an index
    // to open.
    return l.empty() ? 0 : l.front();
}

// Shows the dialog without blocking, lets Qt lay it out and paint it, passes it to inspect, then
// closes it with reject.
void inspectShown(QDialog& d, const CInspect& inspect)
{
    d.show();
    QApplication::processEvents();
    inspect(&d);
    d.reject();
}

// Catches a window that trigger opens in its own modal loop. A 20 ms timer fires inside that loop,
// finds the active modal widget, inspects it and closes it, which ends the loop and lets trigger
// return.
void inspectModal(const std::function<void()>& trigger, const CInspect& inspect)
{
    // Shared pointers keep the flag and the counter alive inside the timer lambda, which holds
    // copies of them.
    auto seen = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, seen, tries, inspect] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            // After 50 ticks with no modal widget, about one second, polling stops, and from then
            // on trigger must end by itself.
            if (++*tries > 50)
                timer->stop();
            return;
        }
        timer->stop();
        *seen = true;
        // One more pass of events lets the new window finish its layout before it is inspected.
        QApplication::processEvents();
        inspect(w);
        // A dialog is rejected, and any other modal widget is closed.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    });
    timer->start(20);
    // Runs the code under test; the timer can fire only while that code runs an event loop.
    trigger();
    timer->stop();
    delete timer;
    // Warns when no modal widget was seen, for example when trigger returned without opening one.
    if (!*seen)
        qWarning("no window opened");
}

namespace {

using COpen = std::function<void(CWindowEnv&, const CInspect&)>;

// Makes the dialog on the stack and shows it.
template <typename Make>
COpen shown(Make make)
{
    return [make](CWindowEnv& e, const CInspect& inspect) {
        // The dialog that make returns is owned here and deleted after it has been inspected.
        std::unique_ptr<QDialog> d(make(e));
        inspectShown(*d, inspect);
    };
}

} // namespace

std::vector<CWindowCase> windowCatalogue()
{
    // Each entry pairs two identifying strings with a function that opens the window; some entries
    // add an html page name as a fourth value.
    std::vector<CWindowCase> c;
    // The shell
    c.push_back({"KELVO_9_", "main", [](CWindowEnv& e, const CInspect& inspect) {
                     // A fixed size gives every run the same layout before inspection.
                     e.frame->resize(1280, 800);
                     e.frame->show();
                     QApplication::processEvents();
                     inspect(e.frame.get());
                 }});
    c.push_back({"about", "about", [](CWindowEnv& e, const CInspect& inspect) {
                     // The about box is given a fixed folder string rather than e.folder().
                     std::unique_ptr<QMessageBox> box(CMainFrame::makeAboutBox(e.host(), QStringLiteral("/home/sihteeri/kelvo")));
                     inspectShown(*box, inspect);
                 }});
    c.push_back({"help", "help", shown([](CWindowEnv& e) { return new CHelpWindow(e.helpDir, e.host()); })});
    c.push_back({"first-start", "first-start", [](CWindowEnv& e, const CInspect& inspect) {
                     // As a start on a folder without a data set shows it; nothing is chosen here.
                     CFixedClock clock(e.doc().today());
                     CFirstStartWizard w(e.doc(), e.prompter(), clock, QDir::homePath(), e.host());
                     inspectShown(w, inspect);
                 }});
    // Built over a fixed stored password with askOld true.
    c.push_back({"password", "password", shown([](CWindowEnv& e) { return new CPasswordQuestionDialog("x", true, e.host()); })});
    c.push_back({"password-change", "password-change", shown([](CWindowEnv& e) { return new CPasswordChangeDialog(e.host()); })});

    // Monthly reporting
    c.push_back({"month-dialog", "month-dialog", [](CWindowEnv& e, const CInspect& inspect) {
                     CMonthDialogModel model(e.doc(), e.prompter());
                     CMonthDialog d(model, e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"month-picker", "month-picker", [](CWindowEnv& e, const CInspect& inspect) {
                     // As the inactive list asks it: over that window.
                     CInactiveDialog owner(e.doc(), CInactiveDialogModel::Mode::Inactive, e.host());
                     // The owner is shown so that the window askMonth opens has a visible parent.
                     owner.show();
                     CMonthPicker picker(11, "Kk jolloin Anna tuli toimettomaksi", 10, e.doc().reportMonth());
                     // askMonth blocks in its own modal loop, so it runs through inspectModal.
                     inspectModal([&] { askMonth(&owner, picker); }, inspect);
                 }, "toimettomat.html"});
    c.push_back({"reporting-hub", "reporting-hub", shown([](CWindowEnv& e) { return new CReportingHubDialog(e.doc(), e.prompter(), e.host()); })});
    c.push_back({"report-entry", "report-entry", shown([](CWindowEnv& e) { return new CReportEntryDialog(e.doc(), e.first(), e.prompter(), e.host()); })});
    c.push_back({"history-editor", "history-person", shown([](CWindowEnv& e) { return new CHistoryDialog(e.doc(), e.first(), false, e.host()); })});
    c.push_back({"history-editor", "history-totals", shown([](CWindowEnv& e) { return new CHistoryDialog(e.doc(), e.first(), true, e.host()); })});
    c.push_back({"attendance-entry", "attendance-entry", shown([](CWindowEnv& e) { return new CAttendanceDialog(e.doc(), e.prompter(), e.host()); })});
    c.push_back({"collection-dialog", "collection-dialog", [](CWindowEnv& e, const CInspect& inspect) {
                     // The model is built for group 1 and uses the environment's mailer.
                     CCollectionDialog model(e.doc(), 1, e.prompter(), &e.mailer);
                     // The callback passed here returns 1 for every call, so the dialog never has
                     // to ask.
                     CCollectionDialogUi d(model, [](QWidget*, int) { return 1; }, e.host());
                     inspectShown(d, inspect);
                 }});
    // Builds one import line for the first publisher, with the document's current report month
    // index and parity.
    auto importLines = [](CWindowEnv& e) {
        std::vector<CImportLine> lines;
        CImportLine l;
        l.index = e.first();
        l.name = cp1252ToUtf8(e.doc().displayName(l.index));
        l.month = e.doc().reportMonthIndex();
        l.parity = e.doc().reportParity();
        lines.push_back(l);
        return lines;
    };
    c.push_back({"overseer", "overseer", [](CWindowEnv& e, const CInspect& inspect) {
                     // The group overseer's window on group 1's collection file.
                     const Bytes t09 = buildCollectionFile(e.doc(), 1, e.doc().reportMonth(), false, "sihteeri@example.fi");
                     std::string error;
                     auto file = COverseerFile::fromBytes(t09.data(), t09.size(), "/home/valvoja/Ryhm\xC3\xA4" "1.t09",
                                                          e.doc().today(), e.prompter(), &error);
                     // A refused file ends the run through qFatal, with the parser's error text.
                     if (!file)
                         qFatal("the collection file was refused: %s", error.c_str());
                     COverseerWindow w(std::move(file), e.prompter(), nullptr, e.host());
                     inspectShown(w, inspect);
                 }});
    c.push_back({"import-dialog", "import-dialog", [importLines](CWindowEnv& e, const CInspect& inspect) {
                     // The two import cases share this model type and differ only in Mode.
                     CImportModel model(e.doc(), e.prompter(), CImportModel::Mode::Collection, importLines(e));
                     CImportDialog d(model, e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"csv-import-dialog", "csv-import-dialog", [importLines](CWindowEnv& e, const CInspect& inspect) {
                     CImportModel model(e.doc(), e.prompter(), CImportModel::Mode::Csv, importLines(e));
                     CImportDialog d(model, e.host());
                     inspectShown(d, inspect);
                 }});
    const std::vector<std::string> csvHeaders = {"Nimi", "Osallistui", "Rt", "Tunnit", "Huomautus"};
    c.push_back({"csv-mapping-dialog", "csv-mapping", [csvHeaders](CWindowEnv& e, const CInspect& inspect) {
                     CCsvMapping model("raportit.csv", csvHeaders, {});
                     CCsvMappingDialog d(model, e.prompter(), e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"unmatched-names-dialog", "csv-names", [csvHeaders](CWindowEnv& e, const CInspect& inspect) {
                     CCsvMapping mapping("raportit.csv", csvHeaders, {});
                     // A one-row table is parsed and turned into lines through the mapping's
                     // column map, which gives the names model its input.
                     const auto table = parseCsv("Nimi,Osallistui,Rt,Tunnit,Huomautus\nTuntematon Henkilö,1,2,,\n");
                     CCsvNames model(e.doc(), csvLines(e.doc(), *table, mapping.columnMap()), {});
                     CUnmatchedNamesDialog d(model, e.prompter(), e.host());
                     inspectShown(d, inspect);
                 }});

    // Publishers
    c.push_back({"publisher-list", "publisher-list", shown([](CWindowEnv& e) { return new CPublisherListDialog(e.doc(), CPublisherListModel(e.doc()), e.host()); })});
    c.push_back({"publisher-editor", "publisher-editor", [](CWindowEnv& e, const CInspect& inspect) {
                     // A fresh editor session for each case, so no state carries over between
                     // cases.
                     CEditorSession session;
                     CPublisherEditorDialog d(e.doc(), session, e.first(), e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"add-choice", "add-choice", shown([](CWindowEnv& e) { return new CAddChoiceDialog(CAddChoiceModel(true, true), e.host()); })});
    c.push_back({"publisher-status", "publisher-status", [](CWindowEnv& e, const CInspect& inspect) {
                     CEditorSession session;
                     // The editor is built but never shown; only the status sub-model of its model
                     // is used.
                     CPublisherEditorDialog ed(e.doc(), session, e.first(), e.host());
                     CStatusDialog d(ed.model().statusDialog(), e.prompter(), e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"publisher-delete", "publisher-delete", [](CWindowEnv& e, const CInspect& inspect) {
                     CEditorSession session;
                     CPublisherEditorDialog ed(e.doc(), session, e.first(), e.host());
                     // As above, the hidden editor only supplies the model for the delete dialog.
                     CDeleteDialog d(ed.model().deleteDialog(), e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"circuit-overseer", "circuit-overseer", shown([](CWindowEnv& e) { return new CCircuitOverseerDialog(e.doc(), e.host()); })});
    c.push_back({"publisher-extended", "extended-data", shown([](CWindowEnv& e) { return new CExtendedDataDialog(e.doc(), e.first(), true, e.host()); })});
    c.push_back({"publisher-household", "household", shown([](CWindowEnv& e) {
                     const uint16_t id = e.doc().record(e.first()).id();
                     // The first record's id is passed for both id arguments.
                     return new CHouseholdDialog(e.doc(), id, id, {}, e.host());
                 })});
    c.push_back({"publisher-household-chooser", "household-chooser", [](CWindowEnv& e, const CInspect& inspect) {
                     const uint16_t id = e.doc().record(e.first()).id();
                     CHouseholdDialog d(e.doc(), id, id, {}, e.host());
                     d.show();
                     // Looks for a visible button whose text equals txt::kAddMember; when several
                     // match, the last one wins, and when none match, nothing is inspected and no
                     // warning is printed.
                     QPushButton* add = nullptr;
                     for (QPushButton* b : d.findChildren<QPushButton*>())
                         if (b->isVisible() && b->text() == QString::fromUtf8(txt::kAddMember.data(), static_cast<qsizetype>(txt::kAddMember.size())))
                             add = b;
                     if (add)
                         inspectModal([add] { add->click(); }, inspect);
                     // The household dialog is closed after the modal window it opened.
                     d.reject();
                 }, "julistajat.html#perhe"});
    c.push_back({"publisher-emergency", "emergency-contact", shown([](CWindowEnv& e) { return new CEmergencyContactDialog(e.doc(), e.first(), e.host()); })});
    c.push_back({"publisher-appointments", "appointments", shown([](CWindowEnv& e) {
                     const int first = e.first();
                     const CRecord& r = e.doc().record(first);
                     CAppointmentsModel::CInput in;
                     // The dialog's input comes from the first record's id, its display name and a
                     // bit of its flags field.
                     in.id = r.id();
                     in.name = e.doc().displayName(first);
                     in.male = (r.u8(field::flags) & 0x20) != 0;
                     return new CAppointmentsDialog(e.doc(), in, e.host());
                 })});
    c.push_back({"publisher-choose-line", "choose-line", [](CWindowEnv& e, const CInspect& inspect) {
                     CEmergencyContactDialog owner(e.doc(), e.first(), e.host());
                     // The owner is shown so the choice window has a visible parent.
                     owner.show();
                     // chooseLine blocks in its own modal loop, so it runs through inspectModal.
                     inspectModal([&owner] { chooseLine(&owner, QStringLiteral("Valitse"), {"Yksi", "Kaksi"}); }, inspect);
                 }, "julistajat.html#hatayhteystieto"});
    c.push_back({"publisher-inactive", "inactive", shown([](CWindowEnv& e) { return new CInactiveDialog(e.doc(), CInactiveDialogModel::Mode::Inactive, e.host()); })});
    c.push_back({"publisher-inactive", "deleted", shown([](CWindowEnv& e) { return new CInactiveDialog(e.doc(), CInactiveDialogModel::Mode::Deleted, e.host()); })});
    // Starts on the first person of the inactive list, or index 0 when that list is empty.
    c.push_back({"publisher-inactive-editor", "inactive-editor", shown([](CWindowEnv& e) { return new CInactiveEditorDialog(e.doc(), e.first(kListInactive), e.host()); })});
    c.push_back({"publisher-moved", "moved", shown([](CWindowEnv& e) { return new CMovedDialog(e.doc(), e.host()); })});
    c.push_back({"publisher-pioneers", "aux-pioneers", shown([](CWindowEnv& e) { return new CPioneerListDialog(e.doc(), PioneerKind::Auxiliary, e.host()); })});
    c.push_back({"publisher-pioneers", "pioneers", shown([](CWindowEnv& e) { return new CPioneerListDialog(e.doc(), PioneerKind::Regular, e.host()); })});
    c.push_back({"publisher-pioneer-hours", "pioneer-requirement", shown([](CWindowEnv& e) { return new CPioneerRequirementDialog(e.doc(), e.host()); })});
    c.push_back({"publisher-students", "students", shown([](CWindowEnv& e) { return new CStudentListDialog(e.doc(), e.host()); })});
    c.push_back({"publisher-student", "student-editor", shown([](CWindowEnv& e) { return new CStudentEditorDialog(e.doc(), e.first(kListBibleStudent), e.host()); })});
    c.push_back({"groups", "groups", shown([](CWindowEnv& e) { return new CGroupsDialog(e.doc(), e.host()); })});
    c.push_back({"group-editor", "group-editor", shown([](CWindowEnv& e) { return new CGroupEditorDialog(e.doc(), CGroupEditorModel(e.doc(), 1), e.host()); })});
    c.push_back({"group-members", "group-members", shown([](CWindowEnv& e) { return new CGroupMembersDialog(CGroupMembersModel(e.doc(), 1), e.host()); })});
    c.push_back({"group-chooser", "group-chooser", [](CWindowEnv& e, const CInspect& inspect) {
                     // The publisher editor's group button opens it.
                     CEditorSession session;
                     CPublisherEditorDialog owner(e.doc(), session, e.first(), e.host());
                     owner.show();
                     // The chooser is parented to the shown editor rather than the frame, and its
                     // model is given 2.
                     CGroupChooserDialog d(CGroupChooserModel(e.doc(), 2), &owner);
                     inspectShown(d, inspect);
                 }, "julistajat.html#muokkaus"});
    c.push_back({"other-group", "other-group", shown([](CWindowEnv& e) { return new COtherGroupDialog(e.doc(), e.host()); })});
    c.push_back({"rename-group", "rename-group", shown([](CWindowEnv& e) {
                     COtherGroupModel::CRenameQuestion q;
                     q.title = "Muut julistajaryhmät";
                     q.text = "Ryhmän nimi muuttuu. Mitä tehdään ryhmän 3 jäsenelle?";
                     q.keepChoice = "Pidä jäsenet";
                     q.removeChoice = "Poista kaikki ryhmästä";
                     q.members = 3;
                     return new CRenameGroupDialog(q, e.host());
                 })});

    // Reports and lists
    c.push_back({"report-group-chooser", "report-group-chooser", [](CWindowEnv& e, const CInspect& inspect) {
                     // chooseReportGroup opens its modal window over the frame and is caught by
                     // inspectModal.
                     inspectModal([&e] { chooseReportGroup(e.host(), e.doc(), 1, true); }, inspect);
                 }});
    c.push_back({"report-group-chooser", "collection-group-chooser", [](CWindowEnv& e, const CInspect& inspect) {
                     // "Poimi kenttäpalvelusryhmä" of the collection files, over the reporting window.
                     CReportingHubDialog owner(e.doc(), e.prompter(), e.host());
                     owner.show();
                     inspectModal([&] { chooseCollectionGroup(&owner, e.doc(), 1); }, inspect);
                 }, "keraystiedostot.html#ryhmalle"});
    c.push_back({"report-preview", "report-preview", [](CWindowEnv& e, const CInspect& inspect) {
                     e.frame->show();
                     // Report 3 is chosen before preview, and afterwards the view goes back to the
                     // main menu, so later cases find the frame as it was.
                     e.frame->view()->chooseReport(3);
                     inspectModal([&e] { e.frame->view()->preview(); }, inspect);
                     e.frame->view()->showMainMenu();
                 }});
    c.push_back({"report-settings", "report-settings", shown([](CWindowEnv& e) { return new CReportSettingsDialog(e.doc(), e.host()); })});
    c.push_back({"card-settings", "card-settings", shown([](CWindowEnv& e) { return new CCardSettingsDialog(e.doc(), e.host()); })});
    c.push_back({"quick-summary", "quick-summary", shown([](CWindowEnv& e) { return new CQuickSummaryDialog(e.doc(), e.host()); })});
    // The year summary uses the environment's shared view and report fonts.
    c.push_back({"year-summary", "year-summary", shown([](CWindowEnv& e) { return new CYearSummaryDialog(e.doc(), e.prompter(), e.view, e.fonts, e.host()); })});
    c.push_back({"attendance-year", "attendance-year", shown([](CWindowEnv& e) { return new CAttendanceYearDialog(e.doc(), e.view, e.fonts, e.host()); })});
    c.push_back({"record-card", "record-card", shown([](CWindowEnv& e) { return new CRecordCardDialog(e.doc(), e.prompter(), e.host()); })});
    c.push_back({"publisher-chooser", "publisher-chooser", [](CWindowEnv& e, const CInspect& inspect) {
                     inspectModal([&e] { chooseLabels(e.host(), e.doc(), e.view); }, inspect);
                 }, "luettelot.html#tarrat"});
    c.push_back({"publisher-chooser", "emergency-form-chooser", [](CWindowEnv& e, const CInspect& inspect) {
                     inspectModal([&e] { chooseEmergencyForms(e.host(), e.doc(), e.view); }, inspect);
                 }, "luettelot.html#hatayhteystiedot"});
    c.push_back({"publisher-chooser", "card-chooser", [](CWindowEnv& e, const CInspect& inspect) {
                     CRecordCardDialog owner(e.doc(), e.prompter(), e.host());
                     owner.show();
                     // Parented to the shown record-card window, as its owner.
                     CPublisherChooserDialog d(e.doc(), QStringLiteral("Valitse tulostettavat kortit"), &owner);
                     inspectShown(d, inspect);
                 }, "julistajakortti.html"});
    c.push_back({"first-label", "first-label", shown([](CWindowEnv& e) { return new CFirstLabelDialog(e.host()); })});
    // The three list cases differ only in the list constant they pass.
    c.push_back({"list-window", "list-no-report", shown([](CWindowEnv& e) { return new CListWindowDialog(e.doc(), e.prompter(), e.mailer, e.dialer, kLwNoReport, e.host()); })});
    c.push_back({"list-window", "list-irregular", shown([](CWindowEnv& e) { return new CListWindowDialog(e.doc(), e.prompter(), e.mailer, e.dialer, kLwIrregular, e.host()); })});
    c.push_back({"list-window", "list-inactive", shown([](CWindowEnv& e) { return new CListWindowDialog(e.doc(), e.prompter(), e.mailer, e.dialer, kLwInactive, e.host()); })});

    // Data exchange, backups and the file dialog
    c.push_back({"xml-export", "xml-export", [](CWindowEnv& e, const CInspect& inspect) {
                     CXmlExportModel model(e.doc());
                     CXmlExportDialog d(model, e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"xml-import", "xml-import", [](CWindowEnv& e, const CInspect& inspect) {
                     // A small PUBLIST document with one entry under Non-Publishers is parsed to
                     // give the import model a file.
                     CXmlReadResult read = readPubList(
                         "<PUBLIST><Agent Ver=\"9000\">Kelvo</Agent><Count>1</Count><Non-Publishers><Pub><id>7</id>"
                         "<fname>Anna</fname><lname>Aho</lname></Pub></Non-Publishers></PUBLIST>");
                     CXmlImportModel model(e.doc(), std::move(*read.file));
                     CXmlImportDialog d(model, e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"export-report", "export-report", [](CWindowEnv& e, const CInspect& inspect) {
                     // The dialog starts from the choice that initialReportExportChoice computes
                     // from the document.
                     CReportExportChoice choice = initialReportExportChoice(e.doc());
                     CExportReportDialog d(choice, e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"export-warning", "export-warning", shown([](CWindowEnv& e) {
                     // The warning is given one file path to list.
                     return new CExportWarningDialog("Vientitiedostot", "Tietokansiossa on salaamattomia vientitiedostoja.",
                                                     {"Exports/contact.tsv"}, e.host());
                 })});
    c.push_back({"backup-dialog", "backup", [](CWindowEnv& e, const CInspect& inspect) {
                     // Backup and restore use one dialog class, told apart by the model's Mode.
                     CBackupDialogModel model(e.doc(), CBackupDialogModel::Mode::Backup);
                     CBackupRestoreDialog d(model, e.prompter(), e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"restore-dialog", "restore", [](CWindowEnv& e, const CInspect& inspect) {
                     CBackupDialogModel model(e.doc(), CBackupDialogModel::Mode::Restore);
                     CBackupRestoreDialog d(model, e.prompter(), e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"passphrase-dialog", "passphrase", [](CWindowEnv& e, const CInspect& inspect) {
                     CPassphraseDialog d(QStringLiteral("Anna varmuuskopion salasana."), true, e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"person-import", "person-import", [](CWindowEnv& e, const CInspect& inspect) {
                     // The callback passed here always returns false.
                     CPersonImportDialog d(e.doc(), e.prompter(), [] { return false; }, e.host());
                     inspectShown(d, inspect);
                 }});
    c.push_back({"file-dialog", "file-dialog", [](CWindowEnv& e, const CInspect& inspect) {
                     // The CSV import's file, over the reporting window.
                     CReportingHubDialog owner(e.doc(), e.prompter(), e.host());
                     owner.show();
                     // The file dialog starts in the data set's root folder.
                     const QString folder = QString::fromStdString(e.folder().string());
                     // chooseFileToOpen blocks in a modal dialog over the shown reporting window,
                     // so it runs through inspectModal.
                     inspectModal([&owner, folder] { chooseFileToOpen(&owner, QStringLiteral("Valitse CSV-tiedosto"), folder, QStringLiteral("Kaikki tiedostot (*)")); },
                                  inspect);
                 }, "raportit.html"});
    return c;
}

const CWindowCase* findWindow(const QString& id)
{
    // The catalogue is built once, on the first call, and kept for the rest of the program, so a
    // returned pointer stays valid.
    static const std::vector<CWindowCase> all = windowCatalogue();
    // The search runs in catalogue order and returns the first case whose id equals the argument;
    // it returns nullptr when none does.
    for (const CWindowCase& c : all)
        if (id == QLatin1String(c.id))
            return &c;
    return nullptr;
}

} // namespace kelvo
