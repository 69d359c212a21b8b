#pragma once
// Backup and restore in the main window: "&Varmuuskopioi..." and "&Palauta..." in the file menu.
#include "base/platform.hpp"

#include <QString>

#include <functional>

class QMainWindow;
class QWidget;

namespace kelvo {

class CKelvoDoc;

// Runs the dialog; returns the text for the status line (empty when nothing was done).
QString openBackup(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
// Runs the restore dialog; true when the data set was restored (and reloaded).
bool openRestore(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, QString* status = nullptr);

// Adds the two commands to the frame's "&Tiedosto" menu, before its last separator. Both are
// unavailable while a previous month is viewed. done runs after either command with the text for
// the status line (the window refreshes itself there: a restore reloads the data set).
void addBackupMenus(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter,
                    std::function<void(const QString&)> done);

// When the newest backup lies on the same device as the data folder, the status line says so with
// a button that opens the backup dialog. True when the notice was shown.
bool showBackupPlaceNotice(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter,
                           std::function<void(const QString&)> done);

} // namespace kelvo
