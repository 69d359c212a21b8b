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
    std::optional<CDate> today;  // --today or KELVO_TODAY
    QString error;               // a usage error to show
};

CStartOptions parseStartOptions(const QStringList& args, const QByteArray& envToday);

// The data folder: the one given, else the current folder, except that the home folder means
// $XDG_DATA_HOME/kelvo (created).
QString resolveDataFolder(const QString& given, const QString& current, const QString& home,
                          const QString& xdgDataHome);

// The desktop's icon theme where it has one, Breeze for what it lacks (and where none is set,
// as on a bare X server).
void installIconTheme();

} // namespace kelvo
