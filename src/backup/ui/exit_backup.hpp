#pragma once
// The automatic backup of leaving the program: the rule of `kelvo-cli backup auto`, with a
// progress window, after the document has been left (saved or not).
#include "backup/backup_plan.hpp"
#include "base/platform.hpp"

#include <string>

class QWidget;

namespace kelvo {

class CKelvoDoc;

struct CExitBackupOutcome {
    bool due = false;        // a backup was due (made or not)
    CAutoBackupResult result;
    std::string message;     // Finnish, what the user was told; empty when all went well
};
// Runs when the program is left; `now` is the document's today with the time of day.
CExitBackupOutcome runExitBackup(CKelvoDoc& doc, CPrompter& prompter, const CDateTime& now, QWidget* parent = nullptr);

} // namespace kelvo
