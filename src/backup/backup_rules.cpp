#include "backup/backup_rules.hpp"
#include "backup/backup_plan.hpp"

#include "backup/backup_strings.hpp"
#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/kelvo_doc.hpp"
#include "store/manifest.hpp"
#include "store/month_archive.hpp"
#include "store/settings.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

constexpr std::array<const char*, 12> kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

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
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d klo %d.%02d", t.date.day % 100, clampMonth(t.date.month) + 1,
                  t.date.year % 10000, t.hour % 24, t.minute % 60);
    return buf; // ASCII: the same in CP1252
}

std::string finnishDateTime(const CDateTime& t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d klo %d.%02d", t.date.day, t.date.month, t.date.year, t.hour,
                  t.minute % 60);
    return buf;
}

std::string fileTimeText(const fs::path& file)
{
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    if (ec)
        return {};
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    return finnishDateTime({{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min});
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
    // The place chosen in the dialog is kept even while its drive is away: the dialog says so
    // rather than quietly backing up somewhere else.
    const std::string chosen = doc.profile().getString(kAutoSection, "Dest");
    if (!chosen.empty())
        return fs::path(chosen);
    // A destination of the classic setting, unless it is the data folder itself: one lost disk
    // must not take the data and its backups together.
    const std::string setting = doc.profile().getString(kBackupSection, kBackupPathKey);
    std::error_code ec;
    if (!setting.empty() && fs::is_directory(setting, ec) && !fs::equivalent(setting, doc.folder().root(), ec))
        return fs::path(setting);
    return defaultBackupDestination();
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

namespace {

// Work folders of backups cut off long ago (a crash): a backup running right now is never older
// than this, so another program's copy in the same place is left alone.
// A lock on the work folder for as long as the backup builds it: another backup or the dialog
// removes only work folders that nobody holds.
class CWorkFolderHold {
public:
    explicit CWorkFolderHold(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~CWorkFolderHold()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CWorkFolderHold(const CWorkFolderHold&) = delete;
    CWorkFolderHold& operator=(const CWorkFolderHold&) = delete;

private:
    int fd_;
};

bool isBackupWorkFolderName(const std::string& n)
{
    return n.rfind(".Kv9_", 0) == 0 && n.size() >= 16 && n.compare(n.size() - 10, 10, ".kelvo-new") == 0;
}

} // namespace

void removeUnfinishedBackups(const fs::path& destination)
{
    std::error_code ec;
    std::vector<fs::path> unfinished;
    for (fs::directory_iterator it(destination, ec), end; !ec && it != end; it.increment(ec))
        if (isBackupWorkFolderName(it->path().filename().string()) && pathKind(it->path()) == PathKind::Directory)
            unfinished.push_back(it->path());
    for (const auto& p : unfinished) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeTree(p);
        ::close(fd);
    }
}

CBackupResult makeBackup(CKelvoDoc& doc, const fs::path& destination, const CDateTime& now,
                         const CProgress& progress, const CBackupWay& way)
{
    CBackupResult res;
    if (doc.previousMonthView()) {
        res.message = "Varmuuskopiota ei voi tehdä aiemman kuukauden näkymässä.";
        return res;
    }
    // A read-only data set (a damaged or unreadable file) cannot be saved, and that is when a
    // copy matters most: it is copied as it is on disk.
    res.asOnDisk = doc.readOnly();
    // Saved first when there is anything to save; a data set on disk as the program has it is
    // copied as it is.
    const bool onDisk = pathKind(findInFolder(doc.folder().root(), kBackupFiles[0])) == PathKind::Regular;
    if (!res.asOnDisk && (doc.modified() || !onDisk) && !doc.saveAll()) {
        res.message = std::string(txt::kBackupSaveFailed);
        return res;
    }
    const std::string name = backupFolderName(now);
    res.folder = destination / name;
    // A folder already there (a second backup within the minute) is never written into.
    if (pathKind(res.folder) != PathKind::Missing) {
        res.message = std::string(txt::kBackupRetry);
        return res;
    }
    removeUnfinishedBackups(destination);
    const fs::path work = destination / ("." + name + ".kelvo-new");
    int e = 0;
    std::error_code ec;
    if (!fs::is_directory(destination, ec)) {
        res.message = formatText(txt::kBackupFolderFailed, {fileErrorText(ENOENT, destination)});
        return res;
    }
    if (!removeTree(work, &e) || !makePrivateFolders(work, &e)) {
        res.message = formatText(txt::kBackupFolderFailed, {fileErrorText(e, work)});
        removeTree(work);
        return res;
    }
    const CWorkFolderHold hold(work);

    const fs::path data = doc.folder().root();
    std::vector<CManifestEntry> manifest;
    auto copyInto = [&](const fs::path& fromFolder, const fs::path& toFolder, const std::string& prefix) {
        for (const char* file : kBackupFiles) {
            const fs::path src = findInFolder(fromFolder, file);
            const std::string rel = prefix + file;
            const PathKind kind = pathKind(src);
            if (kind == PathKind::Missing)
                continue; // a file the data set does not have is skipped
            if (kind != PathKind::Regular) {
                res.failedFile = rel;
                res.message = formatText(txt::kBackupNotRegular, {rel, pathKindText(kind), src.string()});
                return false;
            }
            if (progress)
                progress(rel);
            std::string why;
            auto entry = copyIntoSet(src, toFolder / file, rel, &why);
            if (!entry) {
                res.failedFile = rel;
                res.message = formatText(txt::kBackupCopyFailed, {rel, why.empty() ? fileErrorText(ENOENT, src) : why});
                return false;
            }
            manifest.push_back(*entry);
            res.copied.push_back(rel);
        }
        return true;
    };

    bool ok = copyInto(data, work, "");
    const auto months = snapshotMonths(doc);
    const auto& available = doc.availableArchives();
    for (size_t i = 0; ok && i < months.size(); ++i) {
        if (!available[i]) {
            const fs::path month = archiveFolder(data, months[i]);
            const fs::path rollPath = findInFolder(data, kArchiveRoot);
            const fs::path& link = pathKind(rollPath) == PathKind::Link ? rollPath : month;
            if (pathKind(link) == PathKind::Link && std::find(res.skippedLinks.begin(), res.skippedLinks.end(), link.string()) == res.skippedLinks.end())
                res.skippedLinks.push_back(link.string());
            continue;
        }
        const std::string sub = archiveSubfolder(months[i]);
        const fs::path to = work / sub;
        if (!makePrivateFolders(to, &e)) {
            res.failedFile = sub;
            res.message = formatText(txt::kBackupCopyFailed, {sub, fileErrorText(e, to)});
            ok = false;
            break;
        }
        ok = copyInto(archiveFolder(data, months[i]), to, sub + "/");
        if (!ok && res.message.empty())
            res.message = formatText(txt::kBackupCopyFailed, {sub, fileErrorText(e, to)});
    }
    std::string why;
    if (ok && !writeManifest(work, manifest, &why)) {
        res.message = formatText(txt::kBackupCopyFailed, {kManifestFile, why});
        ok = false;
    }
    fs::path unsynced;
    if (ok && way.durable && !syncTree(work, &e, &unsynced)) {
        res.message = formatText(txt::kBackupCopyFailed, {unsynced.lexically_relative(work).generic_string(), fileErrorText(e, unsynced)});
        ok = false;
    }
    // The whole copy appears under its name at once, or not at all.
    if (ok && !renamePathNoReplace(work, res.folder, &e)) {
        res.message = e == EEXIST || e == ENOTEMPTY ? std::string(txt::kBackupRetry)
                                                    : formatText(txt::kBackupFolderFailed,
                                                                 {fileErrorText(e, res.folder)});
        ok = false;
    }
    if (ok && way.durable && !syncFolder(destination, &e)) {
        res.message = formatText(txt::kBackupCopyFailed, {name, fileErrorText(e, destination)});
        removeTree(res.folder);
        ok = false;
    }
    if (!ok) {
        removeTree(work);
        res.copied.clear();
        return res;
    }

    for (const auto& link : res.skippedLinks)
        res.message += (res.message.empty() ? "" : "\n") + formatText(txt::kBackupSkippedLink, {link});
    if (way.record)
        recordBackup(doc, destination, res.folder, now, res);
    res.ok = true;
    return res;
}

void recordBackup(CKelvoDoc& doc, const fs::path& destination, const fs::path& made, const CDateTime& now,
                  CBackupResult& res)
{
    const fs::path data = doc.folder().root();
    std::string label = backupHistoryLabel(now);
    if (res.asOnDisk)
        label += kAsOnDiskMark;
    std::string historyError;
    res.historyRecorded = recordInHistory(data, {label, made.string()}, &historyError);
    if (!res.historyRecorded)
        res.message += (res.message.empty() ? "" : "\n") + formatText(txt::kBackupHistoryFailed, {made.string(), historyError});
    if (res.asOnDisk) {
        // kelvo.ini may be the very file that is damaged: it is not written over.
        res.message += (res.message.empty() ? "" : "\n") + formatText(txt::kBackupAsOnDisk, {made.string()});
        return;
    }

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
}

} // namespace kelvo
