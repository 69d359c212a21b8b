#pragma once
// Restore: a backup folder copied back into the data folder after the current data has been kept
// in the undo folder "unrestore", so that the last restore can itself be undone.
//
// A restore is one commit of the data folder, as Save all is one: the source is first proved
// whole (its manifest, or for a backup of an earlier version every file readable and consistent)
// and copied into a work folder inside the data folder; the undo set is prepared there too; then
// a journal of renames is made durable and the renames move the current files into the undo set
// and the new ones into place. Every opening finishes or discards such a journal before it reads
// anything, so a crash leaves the data set as it was or as restored, never a mixture. An undo
// moves files only: nothing is copied.
#include "backup/backup_rules.hpp"
#include "store/manifest.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

inline constexpr const char* kUndoFolder = "unrestore";
inline constexpr const char* kRestoreWorkFolder = ".restore.kelvo-new";

std::filesystem::path undoFolder(const std::filesystem::path& dataFolder);
// The undo folder holds a tdat9.bin larger than 500 bytes.
bool undoAvailable(const std::filesystem::path& dataFolder);
// "%s : %s": the undo prompt and the time the undo folder's tdat9.bin was written.
std::string undoStatusText(const std::filesystem::path& dataFolder);
// The subfolders of folder whose names begin with "Kv9", newest first.
std::vector<std::filesystem::path> backupSubfolders(const std::filesystem::path& folder);

// What a restore source holds, once it has been proved whole.
struct CRestoreSource {
    struct File {
        std::string rel;            // "tdat9.bin", "Roll/Kv9_10/tdat9.bin"
        std::filesystem::path path; // where it is in the source
        std::optional<CManifestEntry> expected;
    };
    std::string problem;            // UTF-8; empty when the source can be restored
    bool hasManifest = false;
    bool hasRoll = false;           // the source has a Roll folder (the data folder's archives go)
    std::vector<File> files;        // the data set's files, then those of the snapshot months
    std::vector<int> months;        // the snapshot months the source has an archive of
    Bytes header;                   // the first record of the source's main file
};

// Examines a restore source without changing anything: only regular files (no links, folders or
// devices in a data file's place), sizes within every layout's limits, a main file of Kelvo's,
// and a whole set — by its manifest, or, for a backup made before manifests existed, every file
// readable with a possible length, no copy cut off and no file the data set refers to missing.
CRestoreSource examineRestoreSource(const std::filesystem::path& source, const std::array<int, 6>& snapshotMonths);

struct CRestoreResult {
    enum class Outcome { Restored, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::filesystem::path source;
    bool undoing = false;
    bool changed = false;              // the data folder was changed (the restore was committed)
    std::vector<std::string> restored; // relative paths put into the data folder
    std::string failedFile;            // relative path of the file that failed, if any
    std::string message;               // UTF-8; empty when restored or cancelled without a word
    // A source without a manifest lacks these files or archive months that the data set has.
    std::vector<std::string> lacking;
    bool ok() const { return outcome == Outcome::Restored; }
};

// The restore of the dialog's OK, whole: the source check with the password question of a
// protected source, the save question for unsaved changes, the commit and the reload of the
// document. A failure before the commit point leaves the data folder as it was and says so; after
// it the restore is finished (now, or by the next opening) and the message says that instead.
// A source without a manifest that lacks files the data set has is restored only when the user
// says so (default No), or without the question when allowMissing.
struct CRestoreOptions {
    bool allowMissing = false;
};
CRestoreResult restoreDataSet(CKelvoDoc& doc, const std::filesystem::path& source, CPrompter& prompter,
                              const CProgress& progress = {}, const CRestoreOptions& options = {});

} // namespace kelvo
