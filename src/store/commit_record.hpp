#pragma once
// The record of what the last commit left in the data folder: name, size and fingerprint of each
// data file, in the manifest's format, written in the same commit as the files. A file that
// differs from it where no commit was cut short was changed outside Kelvo (cut, copied over,
// damaged), and a data set read from it could lose the rest at its next save: such a folder opens
// read-only until the user accepts its files as they are. A folder without a record (opened for
// the first time) gets one at its first commit.
#include "store/commit_journal.hpp"
#include "store/manifest.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kRecordFile = ".kelvo-record";

// The data files the record covers: the data set's files except the settings file, which other
// writes than a commit change (backup settings, fonts at exit).
bool isRecordedFile(std::string_view name);

// The record of the folder's data files once the staged changes are in place. Entries of the
// files the commit leaves alone come from the current record; without one the file is read.
std::string recordAfter(const std::filesystem::path& folder, const std::vector<CStagedFile>& files);
// The record of exactly these files (a restore's new set); entries carry the data file names.
std::string recordOf(std::vector<CManifestEntry> entries);

struct CRecordDifference {
    std::string file; // the data file's name
    std::string what; // Finnish: what differs
};
struct CRecordCheck {
    bool hasRecord = false;
    std::vector<CRecordDifference> differences;
};
// Compares the folder's data files with its record.
CRecordCheck compareWithRecord(const std::filesystem::path& folder);
// "tdat9.bin: koko 1044480 tavua, viimeisessä tallennuksessa 1089024 tavua" lines.
std::string differenceLines(const std::vector<CRecordDifference>& differences);
// Writes a record of the files as they are now (the user accepted them). False with the reason.
bool acceptFolderAsItIs(const std::filesystem::path& folder, std::string* error = nullptr);

} // namespace kelvo
