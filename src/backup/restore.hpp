#pragma once
// Restore: a backup folder copied back into the data folder after the current data has been
// kept in the undo folder "unrestore", so that the last restore can itself be undone.
//
// The data folder is never left half-restored: the source is first copied into a staging
// folder inside the data folder (same file system, so the swap is made of renames) and every
// file is read back; then the current data is copied into the undo folder; only then are the
// files swapped in, each old file moved aside first. A failed rename moves everything back.
#include "backup/backup_rules.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

inline constexpr const char* kUndoFolder = "unrestore";
inline constexpr const char* kUndoTempSuffix = "_tmp";
inline constexpr const char* kStagingFolder = ".restore-staging";

std::filesystem::path undoFolder(const std::filesystem::path& dataFolder);
std::filesystem::path undoTempFolder(const std::filesystem::path& dataFolder);
// The undo folder holds a tdat9.bin larger than 500 bytes.
bool undoAvailable(const std::filesystem::path& dataFolder);
// "%s : %s": the undo prompt and the time the undo folder's tdat9.bin was written.
std::string undoStatusText(const std::filesystem::path& dataFolder);
// The subfolders of folder whose names begin with "Kv9", newest first.
std::vector<std::filesystem::path> backupSubfolders(const std::filesystem::path& folder);

// A staging folder left by a restore that was cut off (power failure): the files already moved
// aside go back, so the data folder is as it was before that restore. Returns true when
// something was recovered.
bool recoverInterruptedRestore(const std::filesystem::path& dataFolder);

struct CRestoreResult {
    enum class Outcome { Restored, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::filesystem::path source;
    bool undoing = false;
    std::vector<std::string> restored; // relative paths copied into the data folder
    std::string failedFile;            // relative path of the file that failed, if any
    std::string message;               // UTF-8; empty when restored or cancelled without a word
    bool ok() const { return outcome == Outcome::Restored; }
};

// The restore of the dialog's OK, whole: the source check with the password question of a
// protected source, the save question for unsaved changes, the undo folder, the swap and the
// reload of the document. On any failure the data folder stays as it was and the message names
// the file.
CRestoreResult restoreDataSet(CKelvoDoc& doc, const std::filesystem::path& source, CPrompter& prompter,
                              const CProgress& progress = {});

} // namespace kelvo
