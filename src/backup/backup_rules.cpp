#include "backup/backup_rules.hpp"

#include "backup/backup_strings.hpp"
#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_archive.hpp"
#include "store/settings.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

constexpr std::array<const char*, 12> kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The Finnish long date names the month in the partitive.
constexpr std::array<const char*, 12> kMonthPartitive = {
    "tammikuuta", "helmikuuta", "maaliskuuta", "huhtikuuta", "toukokuuta", "kesäkuuta",
    "heinäkuuta", "elokuuta",   "syyskuuta",   "lokakuuta",  "marraskuuta", "joulukuuta"};

int clampMonth(int m) { return m >= 1 && m <= 12 ? m - 1 : 0; }

} // namespace

CDateTime localNow(const CClock& clock) { return localNow(clock.today()); }

CDateTime localNow(CDate today)
{
    CDateTime t;
    t.date = today;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) {
        t.hour = local.tm_hour;
        t.minute = local.tm_min;
    }
    return t;
}

std::string backupFolderName(const CDateTime& t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "Kv9_%02d%02d_20%02d%s%02d", t.hour % 24, t.minute % 60,
                  ((t.date.year % 100) + 100) % 100, kEnglishMonths[static_cast<size_t>(clampMonth(t.date.month))],
                  t.date.day % 100);
    return buf;
}

std::string backupHistoryLabel(const CDateTime& t)
{
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d. %s %d %d:%02d %s", t.date.day % 100,
                  kMonthPartitive[static_cast<size_t>(clampMonth(t.date.month))], t.date.year % 10000, hour12,
                  t.minute % 60, t.hour < 12 ? "AP" : "IP");
    std::string label = utf8ToCp1252(buf).text;
    if (label.size() > kHistoryLabelMax)
        label.resize(kHistoryLabelMax);
    return label;
}

bool isBackupFolder(const fs::path& folder)
{
    fs::path p = folder;
    if (!p.has_filename())
        p = p.parent_path(); // a trailing separator
    return p.filename().string().rfind(kBackupFolderPrefix, 0) == 0;
}

fs::path backupStartFolder(CKelvoDoc& doc)
{
    const std::string setting = doc.profile().getString(kBackupSection, kBackupPathKey);
    std::error_code ec;
    if (!setting.empty() && fs::is_directory(setting, ec))
        return fs::path(setting);
    return doc.folder().root();
}

std::array<int, 6> snapshotMonths(const CKelvoDoc& doc)
{
    std::array<int, 6> months{};
    const int current = doc.realReportMonth().index() + 1;
    for (int i = 1; i <= 6; ++i) {
        int m = current - i;
        if (m < 1)
            m += 12;
        months[static_cast<size_t>(i - 1)] = m;
    }
    return months;
}

uint64_t requiredBackupSpace(const fs::path& dataFolder)
{
    uint64_t sum = 0;
    for (const char* name : kBackupFiles) {
        std::error_code ec;
        const auto size = fs::file_size(findInFolder(dataFolder, name), ec);
        if (!ec)
            sum += size;
    }
    return 7 * sum;
}

bool makeOwnerFolder(const fs::path& folder, std::string* error)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    if (!folder.parent_path().empty() && folder.parent_path() != folder
        && !makeOwnerFolder(folder.parent_path(), error))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    return true;
}

bool copyFileVerified(const fs::path& src, const fs::path& dst, std::string* error)
{
    auto original = readFile(src, UINT64_MAX);
    if (!original || original->data.size() != original->fileSize) {
        if (error)
            *error = "lukeminen epäonnistui";
        return false;
    }
    std::string why;
    if (!writeFileAtomic(dst, original->data, &why)) {
        if (error)
            *error = why;
        return false;
    }
    auto copy = readFile(dst, UINT64_MAX);
    if (!copy || copy->data != original->data) {
        if (error)
            *error = "kopio ei vastaa alkuperäistä";
        return false;
    }
    return true;
}

CBackupResult makeBackup(CKelvoDoc& doc, const fs::path& destination, const CDateTime& now,
                         const CProgress& progress)
{
    CBackupResult res;
    if (doc.previousMonthView()) {
        res.message = "Varmuuskopiota ei voi tehdä aiemman kuukauden näkymässä.";
        return res;
    }
    if (!doc.saveAll()) {
        res.message = std::string(txt::kBackupSaveFailed);
        return res;
    }
    res.folder = destination / backupFolderName(now);
    // A folder already there (a second backup within the minute) is never written into.
    if (::mkdir(res.folder.c_str(), 0700) != 0) {
        const int error = errno;
        // Only a folder of the same minute means "try again"; anything else says what failed.
        res.message = error == EEXIST ? std::string(txt::kBackupRetry)
                                      : formatText("Varmuuskopiokansiota ei voi luoda: %1",
                                                   {fileErrorText(error, res.folder)});
        return res;
    }

    const fs::path data = doc.folder().root();
    auto copyInto = [&](const fs::path& fromFolder, const fs::path& toFolder, const std::string& prefix) {
        for (const char* name : kBackupFiles) {
            const fs::path src = findInFolder(fromFolder, name);
            if (!fileExists(src))
                continue; // a file the data set does not have is skipped
            const std::string rel = prefix + name;
            if (progress)
                progress(rel);
            std::string why;
            if (!copyFileVerified(src, toFolder / name, &why)) {
                res.failedFile = rel;
                res.message = formatText(txt::kBackupCopyFailed, {rel, why});
                return false;
            }
            res.copied.push_back(rel);
        }
        return true;
    };

    bool ok = copyInto(data, res.folder, "");
    const auto months = snapshotMonths(doc);
    const auto& available = doc.availableArchives();
    for (size_t i = 0; ok && i < months.size(); ++i) {
        if (!available[i])
            continue;
        const std::string sub = archiveSubfolder(months[i]);
        const fs::path to = res.folder / kArchiveRoot / ("Kv9_" + std::to_string(months[i]));
        std::string why;
        if (!makeOwnerFolder(to, &why)) {
            res.failedFile = sub;
            res.message = formatText(txt::kBackupCopyFailed, {sub, why});
            ok = false;
            break;
        }
        ok = copyInto(archiveFolder(data, months[i]), to, sub + "/");
    }
    if (!ok) {
        std::error_code ec;
        fs::remove_all(res.folder, ec);
        return res;
    }

    std::string historyError;
    res.historyRecorded = recordInHistory(data, {backupHistoryLabel(now), res.folder.string()}, &historyError);
    if (!res.historyRecorded)
        res.message = formatText(txt::kBackupHistoryFailed, {res.folder.string(), historyError});

    char last[16];
    std::snprintf(last, sizeof last, "%04d-%02d-%02d", now.date.year % 10000, now.date.month % 100, now.date.day % 100);
    doc.profile().setString(kBackupSection, kBackupPathKey, destination.string());
    doc.profile().setString(kBackupSection, kBackupLastKey, last);
    // Written at once, not with the next Save all: the backup is made whether or not the user
    // saves again.
    const std::string ini = doc.profile().serialize();
    std::string iniError;
    if (!writeFileAtomic(findInFolder(data, kProfileFile), ini.data(), ini.size(), &iniError))
        res.message += (res.message.empty() ? "" : "\n") + formatText(txt::kCannotCreate, {(data / kProfileFile).string()});
    res.ok = true;
    return res;
}

} // namespace kelvo
