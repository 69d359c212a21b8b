#pragma once
// "Vie läsnäolijamäärät": the attendance of the last 24 months of both meetings as
// Exports/Läsnäolijamäärät.csv (CP1252, CR LF), then the offer to show the folder.
#include "base/platform.hpp"

#include <filesystem>
#include <string>

namespace kelvo {

class CKelvoDoc;

// "Läsnäolijamäärät.csv".
std::string attendanceFileName();

// The file's content: the header line and 48 month lines, CP1252 with CR LF line ends.
std::string attendanceCsv(const CKelvoDoc& doc);

struct CAttendanceExportResult {
    bool ok = false;
    std::filesystem::path path;  // the file (written or not)
    std::string message;         // the file error to show when not ok
};

// Writes the file to target when one is given (the file the user chose), else into the Exports
// folder of the data folder (created owner-only when missing), replacing an old one atomically.
// Nothing is written when the folder or file cannot be made.
CAttendanceExportResult writeAttendanceExport(const CKelvoDoc& doc, const std::filesystem::path& target = {});

// The command: writes, shows the file error or asks "Viety …\nNäytä kansiossa?" and opens the
// folder with the shell on Yes. True when the file was written.
bool exportAttendance(const CKelvoDoc& doc, CPrompter& prompter, CShell& shell,
                      const std::filesystem::path& target = {});

} // namespace kelvo
