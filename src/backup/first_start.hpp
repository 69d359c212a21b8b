#pragma once
// The first start on a data folder that holds no data set: an existing data folder checked and
// opened or copied into place, a new congregation's own settings, the demo congregation in a
// folder of its own. The assistant of the program and kelvo-cli use these same rules.
#include "backup/restore.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// The folder has a main file (tdat9.bin, or a version-7 tdat7.bin), in whatever state: a folder
// whose main file is damaged holds a data set too, and the opening says what is wrong with it.
bool holdsDataSet(const std::filesystem::path& folder);

// An existing data folder looked at before it is used: opened read-only (nothing on it changes,
// an interrupted save is neither finished nor undone), its password asked when it has one.
struct CFolderCheck {
    std::string problem;  // Finnish; empty when the folder can be used
    int persons = 0;      // records besides the header
    std::string congName; // UTF-8
    bool ok() const { return problem.empty(); }
};
CFolderCheck checkExistingDataFolder(const std::filesystem::path& folder, const std::filesystem::path& dataFolder,
                                     CPrompter& prompter, const CClock& clock);

// The checked folder copied into the (empty) data folder of doc, whole or not at all: the
// restore's work folder and its one commit, then doc holds the copy.
CRestoreResult copyDataFolderInto(CKelvoDoc& doc, const std::filesystem::path& source, CPrompter& prompter,
                                  const CProgress& progress = {});

// A new congregation's own settings. A field service group is in use while it has an overseer,
// so each group is given its overseer's name.
struct CNewCongregation {
    std::string name;                   // UTF-8, the reports' congregation name
    std::string email;                  // UTF-8, the secretary's address (may be empty)
    std::vector<std::string> overseers; // UTF-8, one per group, group 1 first
};
// Finnish: why the settings cannot be stored; empty when they can.
std::string newCongregationProblem(const CNewCongregation& c);
// Stores them into doc (marked modified, not saved); false (nothing changed) when refused.
bool applyNewCongregation(CKelvoDoc& doc, const CNewCongregation& c);

// The demo congregation's own folder: ~/Kelvo-esittely.
std::filesystem::path defaultDemoFolder(const std::filesystem::path& home);
// Writes the demo congregation (kelvo-cli demo's) into folder, or keeps the data set already
// there (an earlier look); never into the user's data folder. Finnish error when refused.
bool prepareDemoFolder(const std::filesystem::path& folder, const std::filesystem::path& dataFolder,
                       CPrompter& prompter, const CClock& clock, std::string* error);

} // namespace kelvo
