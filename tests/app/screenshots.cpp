// Pictures of the main window and the dialogs, to look at: kelvo-screenshots OUTDIR [DATA_FOLDER]
#include "app/app_look.hpp"
#include "app/app_start.hpp"
#include "app/app_test_support.hpp"
#include "app/password_dialogs.hpp"
#include "people/ui/people_time_dialogs.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/ui/history_dialog.hpp"
#include "reporting/ui/overseer_window.hpp"
#include "reporting/ui/report_entry_dialog.hpp"
#include "base/ui/qt_platform.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/list_window_dialog.hpp"
#include "reports/ui/record_card_dialog.hpp"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QPushButton>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

using namespace kelvo;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 1;
    installIconTheme();
    installFinnishTranslations(app);
    installFocusMarks(app);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    test::CAppFixture f(argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path());
    for (QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        f.frame->resize(size);
        f.frame->show();
        QApplication::processEvents();
        f.frame->grab().save(QStringLiteral("%1/main-%2x%3.png").arg(out).arg(size.width()).arg(size.height()));
    }
    std::unique_ptr<QMessageBox> about(CMainFrame::makeAboutBox(f.frame.get(), QStringLiteral("/home/sihteeri/kelvo")));
    about->show();
    QApplication::processEvents();
    about->grab().save(out + QStringLiteral("/about.png"));
    CPasswordQuestionDialog q("x", false, f.frame.get());
    q.show();
    QApplication::processEvents();
    q.grab().save(out + QStringLiteral("/password.png"));
    CPasswordChangeDialog c(f.frame.get());
    c.show();
    QApplication::processEvents();
    c.grab().save(out + QStringLiteral("/password-change.png"));

    // The save question as the prompter shows it (standard buttons in Finnish), grabbed while open.
    QTimer::singleShot(300, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->grab().save(out + QStringLiteral("/save-question.png"));
            box->reject();
        }
    });
    f.qtPrompter.ask("Tallennetaanko muutokset?", CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes,
                     CPrompter::Icon::Question);

    // Report entry for the first active publisher.
    const auto active = f.doc->listIndexes(0);
    if (!active.empty()) {
        CReportEntryDialog entry(*f.doc, active.front(), f.qtPrompter, f.frame.get());
        entry.show();
        QApplication::processEvents();
        entry.grab().save(out + QStringLiteral("/report-entry.png"));
        entry.reject();
        // A late report from further back than the late list reaches: the warning says so.
        CReportEntryDialog late(*f.doc, active.front(), f.qtPrompter, f.frame.get());
        late.show();
        late.changeMonthButton()->click();
        late.monthList()->setCurrentRow((f.doc->reportMonthIndex() + 1) % 12);
        late.monthOkButton()->click();
        QApplication::processEvents();
        late.grab().save(out + QStringLiteral("/report-entry-late.png"));
        late.reject();
    }

    // The people-over-time dialogs on the same data.
    auto shoot = [&](QDialog& d, const char* name) {
        d.show();
        QApplication::processEvents();
        d.grab().save(QStringLiteral("%1/%2.png").arg(out, QLatin1String(name)));
        test::mnemonicClashes(&d); // says any clash of Alt letters
        d.reject();
    };
    if (!active.empty()) {
        const int first = active.front();
        const CRecord& r = f.doc->record(first);
        { CInactiveDialog d(*f.doc, CInactiveDialogModel::Mode::Inactive, f.frame.get()); shoot(d, "inactive"); }
        { CInactiveDialog d(*f.doc, CInactiveDialogModel::Mode::Deleted, f.frame.get()); shoot(d, "deleted"); }
        { CMovedDialog d(*f.doc, f.frame.get()); shoot(d, "moved"); }
        { CPioneerListDialog d(*f.doc, PioneerKind::Auxiliary, f.frame.get()); shoot(d, "aux-pioneers"); }
        {
            CPioneerRequirementDialog d(*f.doc, f.frame.get(), [](QWidget*, const std::vector<int>&) { return true; });
            d.printChosenBox()->setChecked(true);
            shoot(d, "pioneer-requirement");
        }
        {
            CAppointmentsModel::CInput in;
            in.id = r.id();
            in.name = f.doc->displayName(first);
            in.male = (r.u8(field::flags) & 0x20) != 0;
            CAppointmentsDialog d(*f.doc, in, f.frame.get());
            shoot(d, "appointments");
        }
        { CHouseholdDialog d(*f.doc, r.id(), r.id(), {}, f.frame.get()); shoot(d, "household"); }
        { CEmergencyContactDialog d(*f.doc, first, f.frame.get()); shoot(d, "emergency-contact"); }
        { CExtendedDataDialog d(*f.doc, first, true, f.frame.get()); shoot(d, "extended-data"); }
        { CStudentListDialog d(*f.doc, f.frame.get()); shoot(d, "students"); }
        { CHistoryDialog d(*f.doc, first, false, f.frame.get()); shoot(d, "history-person"); }
        { CHistoryDialog d(*f.doc, first, true, f.frame.get()); shoot(d, "history-totals"); }
        // The publisher editor in each of its forms.
        CEditorSession session;
        { CPublisherEditorDialog d(*f.doc, session, first, f.frame.get()); shoot(d, "editor-publisher"); }
        { CPublisherEditorDialog d(*f.doc, session, 0, f.frame.get()); shoot(d, "editor-adding"); }
        for (const auto& [list, name] : {std::pair{kListBibleStudent, "editor-student"},
                                         std::pair{kListInactive, "editor-inactive"},
                                         std::pair{kListDeleted, "editor-deleted"}}) {
            const auto& people = f.doc->listIndexes(list);
            if (people.empty())
                continue;
            if (list == kListBibleStudent) {
                CStudentEditorDialog d(*f.doc, people.front(), f.frame.get());
                shoot(d, name);
            } else {
                CInactiveEditorDialog d(*f.doc, people.front(), f.frame.get());
                shoot(d, name);
            }
        }
        {
            CRecordCardDialog d(*f.doc, f.qtPrompter, f.frame.get());
            shoot(d, "record-card");
        }
        {
            CRecordCardDialog d(*f.doc, f.qtPrompter, f.frame.get());
            d.totalsBox()->setChecked(true);
            d.sourceList()->setCurrentIndex(1);
            shoot(d, "record-card-totals");
        }
        CQtMailer mailer;
        CQtDialer dialer;
        { CListWindowDialog d(*f.doc, f.qtPrompter, mailer, dialer, kLwInactive, f.frame.get()); shoot(d, "list-inactive"); }
        { CListWindowDialog d(*f.doc, f.qtPrompter, mailer, dialer, kLwPrivileges, f.frame.get()); shoot(d, "list-privileges"); }
    }
    // A report on the screen, then the same report for the month before from its archive.
    f.frame->view()->chooseReport(1);
    QApplication::processEvents();
    f.frame->grab().save(out + QStringLiteral("/report-now.png"));
    for (QAction* a : f.frame->menuBar()->actions()) {
        if (!a->menu() || a->text() != QStringLiteral("&Asetukset"))
            continue;
        for (QAction* sub : a->menu()->actions())
            if (sub->menu() && sub->text() == QStringLiteral("Näytä aiemmat raportit") && !sub->menu()->actions().isEmpty()
                && sub->menu()->actions().front()->isEnabled()) {
                sub->menu()->actions().front()->trigger();
                QApplication::processEvents();
                f.frame->grab().save(out + QStringLiteral("/report-previous-month.png"));
            }
    }
    // The group overseer's window on group 1's collection file, and report entry from it.
    if (f.doc->groups().count() > 0) {
        const Bytes t09 = buildCollectionFile(*f.doc, 1, f.doc->reportMonth(), false, "sihteeri@example.fi");
        std::string error;
        auto file = COverseerFile::fromBytes(t09.data(), t09.size(), "/home/valvoja/Ryhmä1.t09",
                                             f.doc->today(), f.qtPrompter, &error);
        if (file) {
            COverseerWindow w(std::move(file), f.qtPrompter, nullptr, f.frame.get());
            w.show();
            QApplication::processEvents();
            w.grab().save(out + QStringLiteral("/overseer.png"));
            test::mnemonicClashes(&w);
            QTimer::singleShot(300, [&] {
                if (auto* entry = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    entry->grab().save(out + QStringLiteral("/overseer-entry.png"));
                    entry->reject();
                }
            });
            w.openEntry();
            w.hide();
        }
    }
    f.doc->close();
    return 0;
}
