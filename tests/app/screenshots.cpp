// Pictures of the main window and of every window the program can open, to look at:
// kelvo-screenshots OUTDIR [DATA_FOLDER]. Without a data folder the windows show the demo
// congregation; nothing is ever saved.
#include "app/app_look.hpp"
#include "app/app_start.hpp"
#include "app/app_test_support.hpp"
#include "app/dialog_catalogue.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/output_progress.hpp"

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
    installIdentity();
    installRowHeights();
    installFocusMarks(app);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const QString help = QStringLiteral(KELVO_TEST_HELP_DIR);

    // The main window on the given data folder (or an empty one), in two sizes.
    {
        test::CAppFixture f(argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path());
        for (QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
            f.frame->resize(size);
            f.frame->show();
            QApplication::processEvents();
            f.frame->grab().save(QStringLiteral("%1/main-%2x%3.png").arg(out).arg(size.width()).arg(size.height()));
        }
        // The save question as the prompter shows it (standard buttons in Finnish).
        QTimer::singleShot(300, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->grab().save(out + QStringLiteral("/save-question.png"));
                box->reject();
            }
        });
        f.qtPrompter.ask("Tallennetaanko muutokset?", CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes,
                         CPrompter::Icon::Question);
        f.doc->close();
    }

    // Every window of the catalogue, on the demo congregation or the given data folder.
    test::CCatalogueEnv env(help, argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path());
    for (const test::CWindowCase& w : test::windowCatalogue())
        w.open(env, [&](QWidget* win) {
            win->grab().save(QStringLiteral("%1/%2.png").arg(out, QLatin1String(w.id)));
            test::mnemonicClashes(win); // says any clash of Alt letters
        });
    {
        // The progress of a long output, shown at once.
        COutputProgress progress(env.host(), txt::kPdfTitle, txt::kWritingPdfPages);
        progress.dialog()->setMinimumDuration(0);
        progress.callback()(212, 681);
        progress.dialog()->show();
        QApplication::processEvents();
        progress.dialog()->grab().save(out + QStringLiteral("/output-progress.png"));
    }
    env.doc().close();
    return 0;
}
