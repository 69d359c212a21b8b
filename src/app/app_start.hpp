#pragma once
// Start-up of the program: the command line, the data folder, the lock on it and today's date.
#include "base/platform.hpp"
#include "base/ui/help_folder.hpp"

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvo {

struct CStartOptions {
    QString dataFolder;          // empty: the rule of the current folder
    bool defaultFolder = false;  // --default-folder: the user's own folder whatever the current one
    std::optional<CDate> today;  // --today or KELVO_TODAY
    bool showHelp = false;       // --help, -h
    bool showVersion = false;    // --version
    bool listWindows = false;    // --list-windows: the window catalogue's names, one a line
    QString showWindow;          // --show-window NAME: that window alone, on the data folder
    QString error;               // a usage error to show
};

CStartOptions parseStartOptions(const QStringList& args, const QByteArray& envToday);

// What --help and --version print.
QString startHelpText();
QString startVersionText();

// The data folder: the one given, else the current folder, except that the home folder (or
// defaultFolder, as the desktop menu starts the program from wherever its launcher runs) means
// $XDG_DATA_HOME/kelvo (created), or `remembered` where that holds no data set and it does.
QString resolveDataFolder(const QString& given, const QString& current, const QString& home,
                          const QString& xdgDataHome, bool defaultFolder = false, const QString& remembered = {});

// The data folder the first-start assistant opened elsewhere (a folder used where it is, the
// demo), kept in ~/.config/kelvo/kelvo.ini: the next start without a folder opens it again
// instead of the empty default one. Empty when there is none.
QString rememberedDataFolder();
void rememberDataFolder(const QString& folder);

// The desktop's icon theme where it has one, Breeze for what it lacks (and where none is set,
// as on a bare X server).
void installIconTheme();

} // namespace kelvo
