#include "store/month_archive.hpp"

#include "store/backup_history.hpp"
#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/store_strings.hpp"

#include <chrono>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvo {

fs::path archiveFolder(const fs::path& dataFolder, int monthNumber)
{
    return findInFolder(findInFolder(dataFolder, kArchiveRoot), archiveFolderName(monthNumber));
}

bool archiveIsCurrent(const fs::path& folder, CMonth initialised)
{
    std::error_code ec;
    const fs::path main = findInFolder(folder, kArchiveFiles[0]);
    const auto size = fs::file_size(main, ec);
    if (ec || size <= kArchiveMinMainSize)
        return false;
    const auto written = fs::last_write_time(main, ec);
    if (ec)
        return false;
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return false;
    const int year = local.tm_year + 1900;
    const int month = local.tm_mon; // index
    return year > initialised.year() || (year == initialised.year() && month >= initialised.index());
}

std::string archiveHistoryLabel(CDate today)
{
    const int m = today.month >= 1 && today.month <= 12 ? today.month - 1 : 0;
    const std::string name = utf8ToCp1252(txt::kMonthNames[static_cast<size_t>(m)]).text;
    return name + " " + std::to_string(today.day) + " " + std::to_string(today.year) + " (Roll)";
}

CArchiveResult archiveBeforeInitialising(const fs::path& dataFolder, CMonth initialised, CDate today,
                                         CPrompter& prompter)
{
    CArchiveResult res;
    const int n = archiveMonthNumberFor(initialised.index());
    res.folder = archiveFolder(dataFolder, n);
    if (archiveIsCurrent(res.folder, initialised))
        return res;

    res.outcome = CArchiveResult::Outcome::Written;
    // Built whole in a work folder and then swapped in: a crash never leaves a half-copied
    // archive that a retry would take for current (the retry finds none and builds it again).
    const fs::path roll = findInFolder(dataFolder, kArchiveRoot);
    const fs::path target = roll / res.folder.filename();
    const fs::path work = siblingWorkFolder(target);
    int e = 0;
    if (!makePrivateFolders(roll, &e) || !removeTree(work, &e) || !makePrivateFolders(work, &e)) {
        res.problems.push_back("Kansiota ei voitu luoda: " + fileErrorText(e, work));
    } else {
        for (const char* name : kArchiveFiles) {
            const fs::path src = findInFolder(dataFolder, name);
            const CCheckedRead r = readFileChecked(src, UINT64_MAX);
            if (r.status == CCheckedRead::Status::Missing)
                continue; // a file the data set does not have is not copied
            if (r.status == CCheckedRead::Status::Failed) {
                res.problems.push_back(std::string(name) + ": " + fileErrorText(r.error, src));
                continue;
            }
            if (!writeFileDurable(work / name, r.data.data(), r.data.size(), &e))
                res.problems.push_back(std::string(name) + ": " + fileErrorText(e, work / name));
        }
        std::string error;
        if (res.problems.empty() && !replaceFolder(work, target, &error))
            res.problems.push_back(error);
        if (!res.problems.empty())
            removeTree(work); // the archive as it was stays in place
        res.folder = target;
    }
    if (!res.problems.empty())
        res.outcome = CArchiveResult::Outcome::Failed;

    // The entry is added even when copying failed; the history offers only entries whose folder
    // holds a data set.
    std::string historyError;
    res.historyRecorded = recordInHistory(dataFolder, {archiveHistoryLabel(today), res.folder.string()}, &historyError);

    const std::string folderText = res.folder.string();
    if (!res.problems.empty()) {
        std::string lines;
        for (const auto& p : res.problems)
            lines += (lines.empty() ? "" : "\n") + p;
        if (!res.historyRecorded)
            lines += "\n" + historyError;
        prompter.message(formatText(txt::kArchiveFailed, {folderText, lines}), CPrompter::Icon::Error);
    } else if (!res.historyRecorded) {
        prompter.message(formatText(txt::kArchiveHistoryFailed, {folderText, historyError}), CPrompter::Icon::Warning);
    }
    return res;
}

} // namespace kelvo
