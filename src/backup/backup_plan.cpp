/*
 * Reads and writes the automatic-backup settings, recognises backups by their names, and lists,
 * schedules, checks and prunes them. findBackups turns a folder's entries into dated backups,
 * newest first. backupDue and backupsToRemove decide from that list when to make a new backup and
 * which old ones to remove. verifyBackup checks a plain folder or an encrypted file against its
 * manifest. runAutoBackup runs these steps in order: create the destination, test whether a backup
 * is due, make the backup, verify it, and prune old backups only after the new one verifies as
 * good and no other backup appears to be running.
 */
#include "backup/backup_plan.hpp"

#include "backup/encrypted_backup.hpp"
#include "base/format.hpp"
#include "store/kelvo_doc.hpp"
#include "store/manifest.hpp"
#include "store/profile_file.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// Month abbreviations as they appear in backup names; a match's index plus one is the month
// number.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Counts days from 1970-01-01 through chrono's sys_days, so 1970-01-02 gives 1; differences
// between two results are day counts.
long dayNumber(CDate d)
{
    using namespace std::chrono;
    return sys_days(year_month_day(year(d.year), month(static_cast<unsigned>(d.month)),
                                   day(static_cast<unsigned>(d.day))))
        .time_since_epoch()
        .count();
}

// Minutes since the epoch: day 1 at 02:30 gives (1*24+2)*60+30 = 1590, so later times always
// compare greater.
long long sortKey(const CDateTime& t) { return (dayNumber(t.date) * 24 + t.hour) * 60 + t.minute; }

// The check of a backup folder's files (relative path -> bytes, or read from disk) against the
// manifest text.
template <class Lookup>
CVerifyResult checkAgainstManifest(const fs::path& path, const std::optional<Bytes>& manifest, Lookup&& lookup)
{
    // The check stops at the first problem: a missing manifest cannot be checked, an unparsable
    // one is damage, and so is the first listed file that is absent or differs; files not listed
    // are never examined.
    CVerifyResult r;
    r.path = path;
    if (!manifest) {
        r.status = CVerifyResult::Status::CannotCheck;
        r.detail = "varmuuskopiossa ei ole tiedostoluetteloa (kelvo-manifest.txt), joten sitä ei voi tarkistaa";
        return r;
    }
    const auto entries = parseManifest({reinterpret_cast<const char*>(manifest->data()), manifest->size()});
    // Set before the checks so that every early return reports damage; Good is set only once every
    // entry has matched.
    r.status = CVerifyResult::Status::Damaged;
    if (!entries) {
        r.detail = formatText("tiedostoluettelo %1 on vaurioitunut tai keskeneräinen", {kManifestFile});
        return r;
    }
    for (const auto& e : *entries) {
        const std::optional<Bytes> bytes = lookup(e.path);
        if (!bytes) {
            r.detail = formatText("tiedosto %1 puuttuu", {e.path});
            return r;
        }
        if (!matchesEntry(e, *bytes)) {
            r.detail = formatText("tiedosto %1 on vaurioitunut (sisältö ei vastaa tiedostoluetteloa)", {e.path});
            return r;
        }
    }
    r.status = CVerifyResult::Status::Good;
    return r;
}

} // namespace

CAutoBackupSettings readAutoBackupSettings(const CProfileFile& profile)
{
    CAutoBackupSettings s;
    // Missing keys fall back to these defaults: automatic backups on, every 7 days, no encryption;
    // the day count is clamped, so 0 reads as 1 and 1000 as 365.
    s.on = profile.getInt(kAutoSection, "Auto", 1) != 0;
    s.intervalDays = std::clamp(profile.getInt(kAutoSection, "Days", 7), 1, 365);
    s.destination = profile.getString(kAutoSection, "Dest");
    s.encrypt = profile.getInt(kAutoSection, "Encrypt", 0) != 0;
    return s;
}

void writeAutoBackupSettings(CProfileFile& profile, const CAutoBackupSettings& s)
{
    // Writes all four keys; the interval is stored as given, and only reading clamps it.
    profile.setInt(kAutoSection, "Auto", s.on ? 1 : 0);
    profile.setInt(kAutoSection, "Days", s.intervalDays);
    profile.setString(kAutoSection, "Dest", s.destination);
    profile.setInt(kAutoSection, "Encrypt", s.encrypt ? 1 : 0);
}

fs::path defaultBackupDestination()
{
    // Without HOME, or with HOME empty, the folder is made relative to the current directory.
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / "Kelvo-varmuuskopiot";
}

std::optional<CDateTime> parseBackupName(std::string_view name)
{
    // The encrypted suffix is stripped first, so "Kv9_1430_2024Mar05" followed by that suffix
    // parses the same as the folder name: 14:30 on 2024-03-05.
    const std::string_view suffix = kEncryptedSuffix;
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    // Kv9_HHMM_20YYMonDD
    if (name.size() != 18 || name.substr(0, 4) != "Kv9_" || name[8] != '_' || name.substr(9, 2) != "20")
        return std::nullopt;
    // Parses n decimal digits starting at position at into out, and fails on any non-digit.
    auto digits = [&](size_t at, size_t n, int& out) {
        out = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (name[i] < '0' || name[i] > '9')
                return false;
            out = out * 10 + (name[i] - '0');
        }
        return true;
    };
    CDateTime t;
    int yy = 0;
    if (!digits(4, 2, t.hour) || !digits(6, 2, t.minute) || !digits(11, 2, yy) || !digits(16, 2, t.date.day))
        return std::nullopt;
    const auto m = std::find(kMonths.begin(), kMonths.end(), name.substr(13, 3));
    // Only hour and minute are range-checked here; the day is checked below against the actual
    // month, so Feb 30 is rejected.
    if (m == kMonths.end() || t.hour > 23 || t.minute > 59)
        return std::nullopt;
    t.date.year = 2000 + yy;
    t.date.month = static_cast<int>(m - kMonths.begin()) + 1;
    using namespace std::chrono;
    if (!year_month_day(year(t.date.year), month(static_cast<unsigned>(t.date.month)),
                        day(static_cast<unsigned>(t.date.day)))
             .ok())
        return std::nullopt;
    return t;
}

std::vector<CFoundBackup> findBackups(const fs::path& folder)
{
    std::vector<CFoundBackup> out;
    std::error_code ec;
    // An error opening or reading the folder ends the loop quietly and keeps what was found so
    // far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto when = parseBackupName(it->path().filename().string());
        if (!when)
            continue;
        const PathKind kind = pathKind(it->path());
        const bool encrypted = isEncryptedBackupFile(it->path());
        // An encrypted backup must be a regular file. A plain one must be a directory that holds
        // its manifest as a regular file, so a folder left without a manifest is not listed.
        if (encrypted ? kind != PathKind::Regular
                      : kind != PathKind::Directory || pathKind(it->path() / kManifestFile) != PathKind::Regular)
            continue;
        out.push_back({it->path(), *when, encrypted});
    }
    std::sort(out.begin(), out.end(), [](const CFoundBackup& a, const CFoundBackup& b) {
        // Equal times fall back to descending path order, which keeps the order fixed between
        // runs.
        return sortKey(a.when) != sortKey(b.when) ? sortKey(a.when) > sortKey(b.when) : a.path > b.path;
    });
    return out;
}

bool backupDue(const std::vector<CFoundBackup>& newestFirst, CDate today, int intervalDays)
{
    // With no backups, one is always due. Time of day is ignored: newest on the 1st, today the
    // 8th, interval 7 gives 7 >= 7, so a backup is due.
    if (newestFirst.empty())
        return true;
    return dayNumber(today) - dayNumber(newestFirst.front().when.date) >= intervalDays;
}

std::vector<size_t> backupsToRemove(const std::vector<CRetained>& newestFirst, CDate today)
{
    // Returns the indices to remove, in ascending order. A backup is kept if it is among the 10
    // newest, if it is the newest of one of the 12 calendar months ending with today's month, or
    // if it is the first good one met.
    constexpr size_t kKeepNewest = 10;
    constexpr int kKeepMonths = 12;
    // Month index: March 2024 gives 2024*12+3-1 = 24290. A backup twelve months back differs by 12
    // and is not kept by the month rule; a future-dated one differs by a negative number and is
    // not kept either.
    const int thisMonth = today.year * 12 + today.month - 1;
    std::set<int> monthsSeen;
    bool goodSeen = false;
    std::vector<size_t> remove;
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        const auto& b = newestFirst[i];
        const int m = b.when.date.year * 12 + b.when.date.month - 1;
        bool keep = i < kKeepNewest;
        // Newest first: the first one met in a month is that month's newest.
        if (thisMonth - m >= 0 && thisMonth - m < kKeepMonths && monthsSeen.insert(m).second)
            keep = true;
        if (b.good && !goodSeen) {
            goodSeen = true;
            keep = true;
        }
        if (!keep)
            remove.push_back(i);
    }
    return remove;
}

CVerifyResult verifyBackup(const fs::path& path, const std::optional<std::string>& passphrase)
{
    CVerifyResult r;
    r.path = path;
    const std::string name = path.filename().string();
    if (isEncryptedBackupFile(path)) {
        if (!passphrase) {
            r.detail = "salasanaa ei annettu, joten salattua varmuuskopiota ei voi tarkistaa";
            return r;
        }
        // The whole archive is opened with the passphrase; the manifest and the files it lists are
        // then looked up in the unpacked contents rather than on disk.
        COpenedBackup opened = openEncryptedBackup(path, *passphrase);
        if (!opened.ok()) {
            // A wrong passphrase says nothing of the file; anything else that fails is damage.
            r.status = opened.error == age::Error::WrongPassphrase || opened.error == age::Error::NoMemory
                           ? CVerifyResult::Status::CannotCheck
                           : CVerifyResult::Status::Damaged;
            r.detail = opened.problem;
            return r;
        }
        auto& files = opened.tar.files;
        const auto m = files.find(kManifestFile);
        std::optional<Bytes> manifest;
        if (m != files.end())
            manifest = m->second;
        auto res = checkAgainstManifest(path, manifest, [&](const std::string& rel) -> std::optional<Bytes> {
            const auto f = files.find(rel);
            return f == files.end() ? std::nullopt : std::optional<Bytes>(f->second);
        });
        // Damage details are prefixed with the backup's file name, so a report naming several
        // backups says which one is broken.
        if (res.status == CVerifyResult::Status::Damaged)
            res.detail = name + ": " + res.detail;
        return res;
    }
    if (pathKind(path) != PathKind::Directory) {
        r.status = CVerifyResult::Status::CannotCheck;
        r.detail = formatText("%1 ei ole varmuuskopiokansio eikä salattu varmuuskopio", {path.string()});
        return r;
    }
    std::optional<Bytes> manifest;
    // The manifest is read only up to 1 << 20 bytes. A read status other than Ok or Failed leaves
    // the manifest unset, so the check below reports CannotCheck instead of damage.
    const auto mr = readRegularFile(path / kManifestFile, 1 << 20);
    if (mr.status == CCheckedRead::Status::Ok)
        manifest = mr.data;
    else if (mr.status == CCheckedRead::Status::Failed) {
        r.status = CVerifyResult::Status::Damaged;
        r.detail = formatText("tiedostoluetteloa ei voi lukea: %1", {fileErrorText(mr.error, path / kManifestFile)});
        return r;
    }
    auto res = checkAgainstManifest(path, manifest, [&](const std::string& rel) -> std::optional<Bytes> {
        // Each listed file is read up to kMaxEncryptedBackupSize; any read status other than Ok
        // counts as a missing file.
        auto rd = readRegularFile(path / rel, kMaxEncryptedBackupSize);
        return rd.status == CCheckedRead::Status::Ok ? std::optional<Bytes>(std::move(rd.data)) : std::nullopt;
    });
    if (res.status == CVerifyResult::Status::Damaged)
        res.detail = name + ": " + res.detail;
    return res;
}

std::string verifyStatusText(CVerifyResult::Status s)
{
    switch (s) {
    case CVerifyResult::Status::Good:
        return "kunnossa";
    case CVerifyResult::Status::Damaged:
        return "vaurioitunut";
    case CVerifyResult::Status::CannotCheck:
        return "ei voi tarkistaa";
    }
    return {};
}

bool backupRunningIn(const fs::path& folder)
{
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // Matches hidden ".Kv9_…kelvo-new" entries; the minimum length of 16 is the 5-character
        // prefix, at least one character, and the 10-character suffix.
        if (n.rfind(".Kv9_", 0) != 0 || n.size() < 16 || n.compare(n.size() - 10, 10, ".kelvo-new") != 0)
            continue;
        std::error_code e2;
        const auto t = fs::last_write_time(it->path(), e2);
        // Only entries written within the last 10 minutes count as a running backup; older ones do
        // not block anything.
        if (!e2 && now - t < std::chrono::minutes(10))
            return true;
    }
    return false;
}

CAutoBackupResult runAutoBackup(CKelvoDoc& doc, const fs::path& destination, const CDateTime& now,
                                const CAutoBackupSettings& settings, const std::optional<std::string>& passphrase)
{
    CAutoBackupResult res;
    int e = 0;
    // Creating the destination comes first, since findBackups needs the folder to exist.
    if (!makePrivateFolders(destination, &e)) {
        res.ok = false;
        res.message = formatText("Varmuuskopiokansiota ei voi luoda: %1", {fileErrorText(e, destination)});
        return res;
    }
    // When no backup is due, the default result is returned without making a backup or removing
    // anything.
    if (!backupDue(findBackups(destination), now.date, settings.intervalDays))
        return res;
    if (settings.encrypt && !passphrase) {
        res.ok = false;
        res.message = "Automaattista varmuuskopiota ei tehty: varmuuskopiot salataan, mutta salasanaa ei annettu.";
        return res;
    }
    if (settings.encrypt) {
        const auto made = makeEncryptedBackup(doc, destination, now, *passphrase);
        res.made = made.ok;
        res.backup = made.file;
        res.message = made.message;
    } else {
        const auto made = makeBackup(doc, destination, now);
        res.made = made.ok;
        res.backup = made.folder;
        res.message = made.message;
    }
    if (!res.made) {
        res.ok = false;
        return res;
    }
    // A plain backup is verified even without a passphrase, since only encrypted files need one.
    res.verify = verifyBackup(res.backup, passphrase);
    if (res.verify.status != CVerifyResult::Status::Good) {
        // A backup that fails its own check is no ground for removing older ones.
        res.ok = false;
        return res;
    }
    // Pruning is skipped while a recent temporary entry suggests another backup is writing into
    // the same destination.
    if (backupRunningIn(destination))
        return res;
    const auto found = findBackups(destination);
    std::vector<CRetained> plan;
    for (const auto& f : found)
        plan.push_back({f.when, f.path == res.backup});
    // Only the backup just made is known good; the rule keeps it, the newest.
    for (size_t i : backupsToRemove(plan, now.date)) {
        const auto& p = found[i].path;
        // An encrypted backup is one file and a plain one a whole tree; only backups actually
        // removed are recorded, and the folder is synced only when at least one was removed.
        if (found[i].encrypted ? removePath(p) : removeTree(p))
            res.removed.push_back(p);
    }
    if (!res.removed.empty())
        syncFolder(destination);
    return res;
}

} // namespace kelvo
