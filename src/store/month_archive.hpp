#pragma once
// The month archive: before a month is initialised the data set is copied into the archive
// folder Roll/Kv9_n of the month before it, so that earlier months can be viewed and restored.
#include "base/platform.hpp"
#include "store/calendar.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kArchiveRoot = "Roll";
// The files of a data set copied into an archive folder, in this order.
inline constexpr std::array<const char*, 12> kArchiveFiles = {
    "tdat9.bin", "xten7.dat", "remark9.dat", "tappt.dat", "emerg.dat", "tcard.dat",
    "spneed.dat", "kelvo.ini", "ruxcfg.cfg", "bkstudy.dat", "meetin9.dat", "tlt15.dat"};
// An archived tdat9.bin this short holds no data set.
inline constexpr uint64_t kArchiveMinMainSize = 500;

// "Kv9_n", the name of the archive folder of calendar month number n (1-12) in Roll.
inline std::string archiveFolderName(int monthNumber) { return "Kv9_" + std::to_string(monthNumber); }
// "Roll/Kv9_n", the same folder as a path relative to the data folder.
inline std::string archiveSubfolder(int monthNumber)
{
    return std::string(kArchiveRoot) + "/" + archiveFolderName(monthNumber);
}
// The archive folder of calendar month number n (1-12) inside the data folder. Existing
// folders are found whatever the case of their names.
std::filesystem::path archiveFolder(const std::filesystem::path& dataFolder, int monthNumber);

// Month number (1-12) of the archive written before month index i is initialised: the month
// before it (12 for January).
inline int archiveMonthNumberFor(int monthIndex) { return monthIndex != 0 ? monthIndex : 12; }

// The archive is current when its tdat9.bin is larger than 500 bytes and was written on or after
// the first day of the month being initialised. (A year test alone takes December's archive, made
// each January, for current a year later and never renews it.)
bool archiveIsCurrent(const std::filesystem::path& folder, CMonth initialised);

// "%s %d %d (Roll)": today's month name, day and year (CP1252), the history label of an archive.
std::string archiveHistoryLabel(CDate today);

struct CArchiveResult {
    enum class Outcome { Current, Written, Failed };
    Outcome outcome = Outcome::Current;
    std::filesystem::path folder;
    std::vector<std::string> problems; // UTF-8, one line each
    bool historyRecorded = false;
};

// Archive before initialising month `initialised`: nothing when the archive is current; else the
// folders are created, the files copied (missing ones skipped) and a history entry added. Every
// failure is told to the user through the prompter; none stops the caller.
CArchiveResult archiveBeforeInitialising(const std::filesystem::path& dataFolder, CMonth initialised, CDate today,
                                         CPrompter& prompter);

} // namespace kelvo
