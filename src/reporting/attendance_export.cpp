/*
 * Builds the attendance CSV and writes it to disk. attendanceCsv emits the header, then for each
 * meeting 24 month lines ending at the report month, quoted and ended with CR LF, and converts the
 * whole text from UTF-8 to CP1252. writeAttendanceExport chooses the folder, creates it and writes
 * the file atomically, returning either success or an error message. exportAttendance shows that
 * error or offers to open the folder.
 */
#include "reporting/attendance_export.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "reporting/attendance_rules.hpp"
#include "reporting/attendance_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <cstdio>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

constexpr const char* kExportsFolder = "Exports";

std::string line(std::string_view label, const CMonth& month, int meetings, int total, double average,
                 int publishers)
{
    char avg[64];
    // The exported average is unrounded: 21 over 2 meetings becomes "10.50".
    std::snprintf(avg, sizeof avg, "%4.2f", average);
    // A publisher count of zero is written as an empty quoted field, not "0".
    const std::string pubs = publishers == 0 ? std::string() : std::to_string(publishers);
    std::string s;
    s += "\"" + std::string(label) + "\",";
    s += "\"" + month.text() + "\",";
    s += "\"" + std::to_string(meetings) + "\",";
    s += "\"" + std::to_string(total) + "\",";
    s += "\"" + std::string(avg) + "\",";
    s += "\"" + pubs + "\"\r\n";
    return s;
}

} // namespace

std::string attendanceCsv(const CKelvoDoc& doc)
{
    std::string out;
    for (size_t i = 0; i < txt::kExportHeader.size(); ++i)
        out += std::string(txt::kExportHeader[i]) + (i + 1 < txt::kExportHeader.size() ? "," : "\r\n");
    const CAttendance& a = doc.attendance();
    const int c = doc.reportMonth().count;
    for (int block = 0; block < 2; ++block) {
        // k runs from c-23 to c, oldest month first: with c=290 that is 267..290. Each CMonth
        // gives the month index and the parity used as the slot.
        for (int k = c - 23; k <= c; ++k) {
            const CMonth month{k};
            const int m = month.index();
            const int p = month.parity();
            out += line(txt::kMeetingLabels[static_cast<size_t>(block)], month, a.meetings(block, m, p),
                        a.total(block, m, p), attendanceMonthAverage(a, block, m, p),
                        doc.monthTable().value(m, p, 0, 5));
        }
    }
    // The file is in the program's code page, like every text file it writes.
    return utf8ToCp1252(out).text;
}

std::string attendanceFileName() { return std::string(txt::kAttendanceFileStem) + ".csv"; }

CAttendanceExportResult writeAttendanceExport(const CKelvoDoc& doc, const fs::path& target)
{
    CAttendanceExportResult res;
    // Without a target, the Exports folder is looked up under the data folder's root; with a
    // target, the target's parent folder is created instead.
    const fs::path folder = target.empty() ? findInFolder(doc.folder().root(), kExportsFolder) : target.parent_path();
    res.path = target.empty() ? folder / attendanceFileName() : target;
    int e = 0;
    if (!makePrivateFolders(folder, &e)) {
        // res.path is already set, so the message names the file even though nothing was written.
        res.message = formatText(txt::kCannotCreate, {res.path.string()}) + "\n(" + fileErrorText(e, folder) + ")";
        return res;
    }
    const std::string csv = attendanceCsv(doc);
    std::string error;
    if (!writeFileAtomic(res.path, csv.data(), csv.size(), &error)) {
        res.message = formatText(txt::kCannotCreate, {res.path.string()}) + "\n(" + error + ")";
        return res;
    }
    res.ok = true;
    return res;
}

bool exportAttendance(const CKelvoDoc& doc, CPrompter& prompter, CShell& shell, const fs::path& target)
{
    const CAttendanceExportResult res = writeAttendanceExport(doc, target);
    if (!res.ok) {
        prompter.message(res.message, CPrompter::Icon::Error);
        return false;
    }
    // Yes is the default answer, and the folder opened is the file's parent.
    if (prompter.ask(formatText(txt::kExportDone, {res.path.string()}), CPrompter::Buttons::YesNo,
                     CPrompter::Answer::Yes) == CPrompter::Answer::Yes)
        shell.open(res.path.parent_path().string());
    return true;
}

} // namespace kelvo
