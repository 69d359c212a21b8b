#include "app/app_look.hpp"
#include "base/ui/accessible_names.hpp"
#include "app/app_start.hpp"
#include "app/first_start_wizard.hpp"
#include "backup/first_start.hpp"
#include "app/help_window.hpp"
#include "app/main_frame.hpp"
#include "app/qt_prompter.hpp"
#include "app/single_instance.hpp"
#include "app/window_catalogue.hpp"
#include "base/strings.hpp"
#include "backup/ui/exit_backup.hpp"
#include "base/ui/help_folder.hpp"
#include "base/ui/qt_platform.hpp"
#include "base/version.hpp"
#include "exchange/ui/export_dialogs.hpp"
#include "reporting/overseer_file.hpp"
#include "reporting/ui/overseer_window.hpp"
#include "store/folder_lock.hpp"
#include "store/kelvo_doc.hpp"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace kelvo;

namespace {

bool haveDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY"))
        || (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

// A group overseer's collection file: its own window, with no data folder, no lock and no claim
// on the one running copy (the secretary's program may be running beside it).
int runOverseer(const CStartOptions& opt)
{
    CQtPrompter prompter;
    CQtMailer mailer;
    const CDate today = opt.today ? *opt.today : CSystemClock{}.today();
    auto file = COverseerFile::openAsking(QFileInfo(opt.dataFolder).absoluteFilePath().toStdString(), today, prompter);
    if (!file)
        return 1;
    COverseerWindow window(std::move(file), prompter, &mailer);
    prompter.setParent(&window);
    CHelpKey help(helpFolder(QApplication::applicationDirPath()));
    window.exec();
    return 0;
}

// The start-up notice is no part of a window opened for a look or a test.
class CQuietStartPrompter : public CQtPrompter {
public:
    void message(std::string_view text, Icon icon) override
    {
        if (text.find(txt::kNotice1) != std::string_view::npos)
            return;
        CQtPrompter::message(text, icon);
    }
};

// Waits until the window the catalogue opened is closed by its user.
class CUntilHidden : public QObject {
public:
    explicit CUntilHidden(QWidget* w)
    {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, &loop_, &QEventLoop::quit);
        if (w->isVisible())
            loop_.exec();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

private:
    QEventLoop loop_;
};

int showWindow(const CWindowCase& window, CKelvoDoc& doc, CPrompter& prompter)
{
    CWindowEnv env(doc, prompter, helpFolder(QApplication::applicationDirPath()));
    env.qtPrompter.setParent(env.host());
    window.open(env, [](QWidget* w) { CUntilHidden wait(w); });
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // --help and --version answer without a display (help2man, a terminal over ssh).
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        const CStartOptions early = parseStartOptions(raw, {});
        if (early.showHelp || early.showVersion) {
            const QString text = early.showHelp ? startHelpText() : startVersionText();
            std::fputs(text.toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (early.listWindows) {
            for (const CWindowCase& w : windowCatalogue())
                std::printf("%s\n", w.id);
            return 0;
        }
        if (!early.showWindow.isEmpty() && early.error.isEmpty()) {
            QString problem;
            if (!findWindow(early.showWindow))
                problem = QStringLiteral("Ikkunaa %1 ei ole (kelvo --list-windows luettelee ikkunat).").arg(early.showWindow);
            else if (early.dataFolder.isEmpty())
                problem = QStringLiteral("Valinta --show-window tarvitsee tietokansion: kelvo --show-window NIMI TIETOKANSIO");
            if (!problem.isEmpty()) {
                std::fprintf(stderr, "kelvo: %s\n", problem.toLocal8Bit().constData());
                return 2;
            }
        }
    }
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "kelvo: ikkunaa ei voi avata, koska näyttöä ei ole (DISPLAY tai WAYLAND_DISPLAY puuttuu).\n"
                     "Käynnistä Kelvo työpöydältä tai virtuaalinäytöllä: xvfb-run -a kelvo [TIETOKANSIO]\n");
        return 1;
    }
    useFinnishSystemLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvo"));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    installIdentity();
    installIconTheme();
    installFinnishTranslations(app);
    installRowHeights();
    installFocusMarks(app);
    installAccessibleNames(app);

    const CStartOptions opt = parseStartOptions(QApplication::arguments(), qgetenv("KELVO_TODAY"));
    if (!opt.error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Kelvo"), opt.error);
        return 1;
    }

    if (isCollectionFileName(opt.dataFolder.toStdString()) && !QFileInfo(opt.dataFolder).isDir())
        return runOverseer(opt);

    // A window opened for a look stands beside the running copy, and does not take its place.
    const bool oneWindow = !opt.showWindow.isEmpty();
    CSingleInstance instance;
    if (!oneWindow) {
        if (instance.anotherIsRunning())
            return 0; // the running copy comes to the front
        instance.listen();
    }

    QString folder = resolveDataFolder(opt.dataFolder, QDir::currentPath(), QDir::homePath(),
                                       qEnvironmentVariable("XDG_DATA_HOME"), opt.defaultFolder,
                                       oneWindow ? QString() : rememberedDataFolder());
    if (!QFileInfo(folder).isDir()) {
        QMessageBox::critical(nullptr, QStringLiteral("Kelvo"), QStringLiteral("Tietokansiota ei löydy: %1").arg(folder));
        return 1;
    }

    // Another user, a copy started elsewhere or kelvo-cli must never write the same data folder
    // at once: all of them take this one lock.
    CFolderLock lock;
    bool writable = true;
    auto takeLock = [&lock, &writable](const std::filesystem::path& folderPath) {
        writable = true;
        switch (lock.acquire(folderPath)) {
        case CFolderLock::Result::Locked:
            return true;
        case CFolderLock::Result::NotWritable:
            writable = false;
            return true;
        case CFolderLock::Result::InUse:
            QMessageBox::critical(nullptr, QStringLiteral("Kelvo"),
                                  QString::fromStdString(CFolderLock::inUseMessage(folderPath, lock.owner())));
            return false;
        case CFolderLock::Result::OtherHost:
            return QMessageBox::question(nullptr, QStringLiteral("Kelvo"),
                                         QString::fromStdString(CFolderLock::otherHostQuestion(folderPath, lock.owner())),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                    == QMessageBox::Yes
                && lock.takeOver();
        case CFolderLock::Result::Failed:
            QMessageBox::critical(nullptr, QStringLiteral("Kelvo"),
                                  QString::fromStdString(CFolderLock::failedMessage(folderPath, lock.error())));
            return false;
        }
        return false;
    };
    if (!takeLock(folder.toStdString()))
        return 1;

    CQuietStartPrompter quietPrompter;
    CQtPrompter normalPrompter;
    CQtPrompter& prompter = oneWindow ? quietPrompter : normalPrompter;
    CFixedClock clock(opt.today ? *opt.today : CSystemClock{}.today());
    // A data folder without a data set (a fresh install, an empty folder given) starts with the
    // assistant; what it finds to be so must be known before the opening writes anything.
    const bool fresh = !oneWindow && !holdsDataSet(folder.toStdString());
    auto doc = std::make_unique<CKelvoDoc>(prompter, clock);
    auto openDoc = [&]() {
        if (!writable)
            prompter.message("Tietokansioon " + folder.toStdString()
                                 + " ei voi kirjoittaa. Ohjelma avautuu, mutta tietojen tallentaminen epäonnistuu.",
                             CPrompter::Icon::Warning);
        return doc->open(folder.toStdString());
    };
    if (!openDoc())
        return 1; // a refused password or an unreadable folder ends the program without a word more
    if (oneWindow)
        return showWindow(*findWindow(opt.showWindow), *doc, prompter);

    if (fresh && writable) {
        QString other;
        bool inPlace = false;
        {
            CHelpKey help(helpFolder(QApplication::applicationDirPath()));
            CFirstStartWizard wizard(*doc, prompter, clock, QDir::homePath());
            prompter.setParent(&wizard);
            wizard.exec();
            prompter.setParent(nullptr);
            other = wizard.folderToOpen();
            inPlace = wizard.usesFolderInPlace();
        }
        if (!other.isEmpty()) {
            // An existing folder used where it is, or the demo: its own lock and its own opening.
            doc->close();
            doc = std::make_unique<CKelvoDoc>(prompter, clock);
            lock.release();
            folder = QFileInfo(other).absoluteFilePath();
            if (!takeLock(folder.toStdString()) || !openDoc())
                return 1;
            if (inPlace) // the next start opens it again, not the empty default; never the demo
                rememberDataFolder(folder);
        }
    }

    // The last step of opening: unenciphered export files that older versions left in the data folder.
    {
        CQtFileChooser chooser;
        warnAboutExportFiles(doc->folder().root(), chooser);
    }
    CMainFrame frame(*doc, prompter, helpFolder(QApplication::applicationDirPath()));
    QObject::connect(&instance, &CSingleInstance::raiseRequested, &frame, &CMainFrame::bringToFront);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame, [&frame](QSessionManager& manager) {
        if (manager.allowsInteraction()) {
            if (!frame.confirmLeave())
                manager.cancel();
            manager.release();
        }
    });
    frame.show();
    const int rc = QApplication::exec();
    // Leaving ran the save question; the automatic backup is of what is on disk now.
    runExitBackup(*doc, prompter, localNow(doc->today()), &frame);
    return rc;
}
