// Pictures of the main window and the dialogs, to look at: kelvo-screenshots OUTDIR [DATA_FOLDER]
#include "app/app_look.hpp"
#include "app/app_start.hpp"
#include "app/app_test_support.hpp"
#include "app/password_dialogs.hpp"
#include "people/ui/people_time_dialogs.hpp"
#include "reporting/ui/history_dialog.hpp"
#include "reporting/ui/report_entry_dialog.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/output_progress.hpp"
#include "reports/ui/record_card_dialog.hpp"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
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
        { CPioneerRequirementDialog d(*f.doc, f.frame.get()); shoot(d, "pioneer-requirement"); }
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
        { CRecordCardDialog d(*f.doc, f.qtPrompter, f.frame.get()); shoot(d, "record-card"); }
    }

    // The report view: the top of the congregation report, and the middle of the emergency list
    // with a page break in view; then the progress of a long output, shown at once.
    f.frame->resize(1280, 800);
    CKelvoView* view = f.frame->view();
    const auto reportShot = [&](int kind, double where, const char* name) {
        view->chooseReport(kind, 0);
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(static_cast<int>(bar->maximum() * where));
        QApplication::processEvents();
        f.frame->grab().save(QStringLiteral("%1/%2.png").arg(out, QLatin1String(name)));
    };
    reportShot(1, 0, "report-view-1");
    reportShot(90, 0.5, "report-view-90");
    {
        // The print preview paints through the same print path.
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
            std::string error;
            printReport(*p, *f.doc, view->state(), view->fontSettings().fonts(), true, error);
        });
        preview.resize(900, 800);
        preview.setViewMode(QPrintPreviewWidget::FacingPagesView);
        preview.show();
        preview.updatePreview();
        QApplication::processEvents();
        preview.grab().save(out + QStringLiteral("/report-preview-90.png"));
    }
    {
        COutputProgress progress(f.frame.get(), txt::kPdfTitle, txt::kWritingPdfPages);
        progress.dialog()->setMinimumDuration(0);
        progress.callback()(212, 681);
        progress.dialog()->show();
        QApplication::processEvents();
        progress.dialog()->grab().save(out + QStringLiteral("/output-progress.png"));
    }
    view->showMainMenu();
    f.doc->close();
    return 0;
}
