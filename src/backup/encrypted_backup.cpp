/*
 * Makes and opens the encrypted backup files. Going out, makeBackup fills a private stage inside
 * the data folder, and tarFolder packs that stage into an in-memory ustar. age::encrypt seals the
 * tar, and the result goes to a hidden temporary name in the destination before a non-replacing
 * rename and a folder sync. Coming back, openEncryptedBackup decrypts the file and readBackupTar
 * turns it into a map of relative paths to bytes. restoreEncryptedBackup writes that map into its
 * own stage and hands the stage to restoreDataSet. Plaintext buffers are zeroed with wipe as soon
 * as they have been used.
 */
#include "backup/encrypted_backup.hpp"

#include "backup/backup_strings.hpp"
#include "base/format.hpp"
#include "store/kelvo_doc.hpp"
#include "store/settings.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// %1 receives the reason that fail() passes in readBackupTar, so every rejection becomes one
// message that says what was wrong.
constexpr std::string_view kTarNotBackup =
    "Salatun varmuuskopion sisältö ei ole Kelvon varmuuskopiokansio (%1).";
// The twelve files, their archives and a manifest: far below these.
constexpr size_t kMaxTarEntries = 1000;

struct CArchiveDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct CReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};

// libarchive's write callback: client is the Bytes given to archive_write_open, so the whole tar
// builds up in memory. Returning the full length reports every byte as taken.
la_ssize_t appendToBytes(archive*, void* client, const void* buffer, size_t length)
{
    auto* out = static_cast<Bytes*>(client);
    const auto* p = static_cast<const uint8_t*>(buffer);
    out->insert(out->end(), p, p + length);
    return static_cast<la_ssize_t>(length);
}

// A path inside the tar, relative to its top folder: "", or a/b without empty or dot parts.
bool safeInside(const std::string& rel) { return rel.empty() || isSafeRelativePath(rel); }

// Zeroes the contents before clearing, so record plaintext does not stay in released memory. The
// empty check keeps sodium_memzero from being called on an empty buffer.
void wipe(Bytes& b)
{
    if (!b.empty())
        sodium_memzero(b.data(), b.size());
    b.clear();
}

// A backup cut short by a crash leaves its plain work copy in the data folder; it is of no use
// and holds the records in clear.
const std::string kStagePrefix = ".encrypt-";

// Removes only names that both start with .encrypt- and end in .kelvo-new. Ten is the length of
// .kelvo-new, and the size test keeps compare in range for short names. A folder that cannot be
// listed just ends the loop.
void removeStaleStages(const fs::path& data)
{
    std::error_code ec;
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.rfind(kStagePrefix, 0) == 0 && n.size() > 10 && n.compare(n.size() - 10, 10, ".kelvo-new") == 0)
            removeTree(it->path());
    }
}

} // namespace

// The name must be longer than the suffix and end in it exactly, so a bare .tar.age does not
// match, and neither does an upper-case X.TAR.AGE.
bool isEncryptedBackupFile(const fs::path& path)
{
    const std::string n = path.filename().string();
    const std::string s = kEncryptedSuffix;
    return n.size() > s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0;
}

// All paths are gathered and sorted first, so the tar order is stable and every folder comes
// before its contents: a sorts before a/b. Any error during the walk fails the whole tar rather
// than silently leaving files out.
std::optional<Bytes> tarFolder(const fs::path& folder, const std::string& top, std::string* why)
{
    std::vector<fs::path> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        paths.push_back(it->path());
    if (ec) {
        *why = fileErrorText(ec.value(), folder);
        return std::nullopt;
    }
    std::sort(paths.begin(), paths.end());

    Bytes out;
    std::unique_ptr<archive, CArchiveDeleter> a(archive_write_new());
    archive_write_set_format_ustar(a.get());
    if (archive_write_open(a.get(), &out, nullptr, appendToBytes, nullptr) != ARCHIVE_OK) {
        *why = archive_error_string(a.get()) ? archive_error_string(a.get()) : "libarchive";
        return std::nullopt;
    }
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
    // A null data pointer means a folder entry with mode 0700 and size 0; anything else is a 0600
    // file. Every entry is stamped with the current time, not the file's own. The lambda returns
    // false on a failed header or a short data write, and an empty file needs no data call.
    auto add = [&](const std::string& name, const Bytes* data) {
        archive_entry_clear(e.get());
        archive_entry_set_pathname(e.get(), name.c_str());
        archive_entry_set_filetype(e.get(), data ? AE_IFREG : AE_IFDIR);
        archive_entry_set_perm(e.get(), data ? 0600 : 0700);
        archive_entry_set_size(e.get(), data ? static_cast<la_int64_t>(data->size()) : 0);
        archive_entry_set_mtime(e.get(), std::time(nullptr), 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK)
            return false;
        return !data || data->empty() ||
               archive_write_data(a.get(), data->data(), data->size()) == static_cast<la_ssize_t>(data->size());
    };
    // The top entry comes first, so extraction creates top/ before its contents. Names are top/rel
    // with forward slashes whatever the platform.
    bool ok = add(top + "/", nullptr);
    for (const auto& p : paths) {
        if (!ok)
            break;
        const std::string rel = top + "/" + p.lexically_relative(folder).generic_string();
        const PathKind kind = pathKind(p);
        if (kind == PathKind::Directory) {
            ok = add(rel + "/", nullptr);
            continue;
        }
        auto rd = readRegularFile(p, kMaxEncryptedBackupSize);
        if (rd.status != CCheckedRead::Status::Ok) {
            *why = fileErrorText(rd.error ? rd.error : EIO, p);
            wipe(out);
            return std::nullopt;
        }
        ok = add(rel, &rd.data);
        // Each file's plaintext is zeroed as soon as it is in the tar, so besides the tar only one
        // file is held at a time.
        wipe(rd.data);
    }
    if (!ok || archive_write_close(a.get()) != ARCHIVE_OK) {
        *why = archive_error_string(a.get()) ? archive_error_string(a.get()) : "libarchive";
        wipe(out);
        return std::nullopt;
    }
    return out;
}

// The tar is accepted only if every entry lies under one top folder with safe parts and is a
// folder or regular file. It may also have at most kMaxTarEntries entries, no duplicates, and at
// most kMaxEncryptedBackupSize in total. Every refusal goes through fail, which wipes and drops
// the files read so far, so a result with a problem never carries partial data.
CBackupTar readBackupTar(std::span<const uint8_t> tar)
{
    CBackupTar res;
    auto fail = [&](const std::string& what) {
        res.problem = formatText(kTarNotBackup, {what});
        for (auto& [name, data] : res.files)
            wipe(data);
        res.files.clear();
        return std::move(res);
    };
    std::unique_ptr<archive, CReadDeleter> a(archive_read_new());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_memory(a.get(), tar.data(), tar.size()) != ARCHIVE_OK)
        return fail("ei tar-paketti");
    archive_entry* e = nullptr;
    uint64_t total = 0;
    size_t count = 0;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            return fail(archive_error_string(a.get()) ? archive_error_string(a.get()) : "vaurioitunut tar-paketti");
        // Counted before any skip, so folder entries count toward the limit too.
        if (++count > kMaxTarEntries)
            return fail("liikaa tiedostoja");
        const char* rawName = archive_entry_pathname(e);
        std::string name = rawName ? rawName : "";
        // Both ./top/a and top/a/ become top/a, and a bare ./ becomes empty.
        while (name.rfind("./", 0) == 0)
            name.erase(0, 2);
        while (!name.empty() && name.back() == '/')
            name.pop_back();
        const auto type = archive_entry_filetype(e);
        if (name.empty() && type == AE_IFDIR)
            continue; // "./" of a tar made inside the folder's parent
        // Splits at the first slash: top/Roll/f gives top "top" and rel "Roll/f". A bare top gives
        // an empty rel, which is accepted only for a folder entry.
        const size_t slash = name.find('/');
        const std::string top = name.substr(0, slash);
        const std::string rel = slash == std::string::npos ? "" : name.substr(slash + 1);
        if (top.empty() || !isSafeRelativePath(top) || !safeInside(rel))
            return fail("vaarallinen polku " + name);
        if (res.top.empty())
            res.top = top;
        else if (res.top != top)
            return fail("useampi kuin yksi kansio: " + res.top + ", " + top);
        if (type == AE_IFDIR)
            continue;
        if (type != AE_IFREG || rel.empty())
            return fail(name + " ei ole tavallinen tiedosto");
        const la_int64_t size = archive_entry_size(e);
        // A negative size is clamped before it is added, so the unsigned total cannot wrap. It is
        // then refused together with a running total above the cap.
        total += static_cast<uint64_t>(std::max<la_int64_t>(size, 0));
        if (size < 0 || total > kMaxEncryptedBackupSize)
            return fail(name + " on liian suuri");
        // A header may claim any size: no more is set aside than the tar itself holds.
        if (static_cast<uint64_t>(size) > tar.size())
            return fail(name + " on katkennut");
        if (res.files.count(rel))
            return fail(name + " on paketissa kahdesti");
        // The buffer is sized from the header, which the checks above have already bounded by the
        // tar's own length. It is then filled by repeated reads, and a read of zero or less before
        // it is full means the tar ends early.
        Bytes data(static_cast<size_t>(size));
        size_t got = 0;
        while (got < data.size()) {
            const la_ssize_t n = archive_read_data(a.get(), data.data() + got, data.size() - got);
            if (n <= 0)
                return fail(name + " on katkennut");
            got += static_cast<size_t>(n);
        }
        res.files.emplace(rel, std::move(data));
    }
    if (res.top.empty())
        return fail("paketti on tyhjä");
    return res;
}

// Works in three stages, each setting problem and stopping on failure. An unreadable file is
// reported as NotAge with its file error. A decryption failure carries age's own error. A tar
// failure leaves error at None, and only problem makes ok() false. The plaintext is wiped once
// readBackupTar has copied the entries into its own buffers.
COpenedBackup openEncryptedBackup(const fs::path& file, std::string_view passphrase)
{
    COpenedBackup res;
    const auto rd = readRegularFile(file, kMaxEncryptedBackupSize);
    if (rd.status != CCheckedRead::Status::Ok) {
        res.error = age::Error::NotAge;
        res.problem = formatText(txt::kSourceUnreadable,
                                 {fileErrorText(rd.status == CCheckedRead::Status::Missing ? ENOENT : rd.error, file)});
        return res;
    }
    auto dec = age::decrypt(rd.data, passphrase);
    if (!dec.ok()) {
        res.error = dec.error;
        res.problem = age::errorText(dec.error, file.string());
        return res;
    }
    res.tar = readBackupTar(dec.plaintext);
    wipe(dec.plaintext);
    if (!res.tar.problem.empty())
        res.problem = file.string() + ": " + res.tar.problem;
    return res;
}

// Refuses a destination that is not a folder. It also refuses a name already taken by either the
// .tar.age file or a plain backup folder of the same name, and asks for a retry instead of
// overwriting.
CEncryptedBackupResult makeEncryptedBackup(CKelvoDoc& doc, const fs::path& destination, const CDateTime& now,
                                           std::string_view passphrase, const CProgress& progress, int logN)
{
    CEncryptedBackupResult res;
    const std::string name = backupFolderName(now);
    res.file = destination / (name + kEncryptedSuffix);
    std::error_code ec;
    if (!fs::is_directory(destination, ec)) {
        res.message = formatText(txt::kBackupFolderFailed, {fileErrorText(ENOENT, destination)});
        return res;
    }
    if (pathKind(res.file) != PathKind::Missing || pathKind(destination / name) != PathKind::Missing) {
        res.message = std::string(txt::kBackupRetry);
        return res;
    }
    const fs::path data = doc.folder().root();
    removeStaleStages(data);
    const fs::path stage = data / (kStagePrefix + name + ".kelvo-new");
    int e = 0;
    if (!removeTree(stage, &e) || !makePrivateFolders(stage, &e)) {
        res.message = formatText(txt::kBackupFolderFailed, {fileErrorText(e, stage)});
        return res;
    }
    // The plain copy is only the source of the file: read once and removed, neither durable nor
    // recorded. The history names the file once the file is durable.
    CBackupResult plain = makeBackup(doc, stage, now, progress, CBackupWay{false, false});
    res.copied = plain.copied;
    res.asOnDisk = plain.asOnDisk;
    if (!plain.ok) {
        res.message = plain.message;
        removeTree(stage);
        return res;
    }
    std::string why;
    // The tar's top folder is named like a plain backup folder, so unpacking gives the same
    // layout. A failed encryption is reported as lack of memory.
    auto tar = tarFolder(plain.folder, name, &why);
    std::optional<Bytes> sealed;
    if (tar) {
        sealed = age::encrypt(*tar, passphrase, logN);
        wipe(*tar);
        if (!sealed)
            why = age::errorText(age::Error::NoMemory, res.file.string());
    }
    removeTree(stage);
    // The sealed bytes are written durably under a hidden name and then renamed without replacing,
    // so the destination never shows a partial .tar.age. EEXIST from the rename means a file of
    // that name appeared in the meantime.
    const fs::path tmp = destination / ("." + name + kEncryptedSuffix + ".kelvo-new");
    bool ok = sealed.has_value();
    if (ok && !writeFileDurable(tmp, sealed->data(), sealed->size(), &e)) {
        why = fileErrorText(e, tmp);
        ok = false;
    }
    if (ok && !renamePathNoReplace(tmp, res.file, &e)) {
        why = e == EEXIST ? std::string(txt::kBackupRetry) : fileErrorText(e, res.file);
        ok = false;
    }
    // Without the folder sync the rename might not survive a crash. On failure the file is
    // removed, so a file that is not durable is never recorded.
    if (ok && !syncFolder(destination, &e)) {
        why = fileErrorText(e, destination);
        removePath(res.file);
        ok = false;
    }
    if (!ok) {
        removePath(tmp);
        res.copied.clear();
        res.message = formatText(txt::kBackupCopyFailed, {res.file.filename().string(), why});
        return res;
    }

    // History names the file only once it is durable under its final name, and the plain backup's
    // message, such as a warning, carries over.
    recordBackup(doc, destination, res.file, now, plain);
    res.historyRecorded = plain.historyRecorded;
    res.message = plain.message;
    res.ok = true;
    return res;
}

// Refused in the previous-month view, and stops before writing anything when the file cannot be
// opened. The unpacked files are written into stage/top and wiped one at a time. restoreDataSet
// then treats that folder as an ordinary backup folder, and the stage is removed afterwards.
CRestoreResult restoreEncryptedBackup(CKelvoDoc& doc, const fs::path& file, std::string_view passphrase,
                                      CPrompter& prompter, const CProgress& progress)
{
    CRestoreResult res;
    res.source = file;
    if (doc.previousMonthView()) {
        res.message = "Palautus ei ole käytettävissä aiemman kuukauden näkymässä.";
        return res;
    }
    COpenedBackup opened = openEncryptedBackup(file, passphrase);
    if (!opened.ok()) {
        res.message = opened.problem + "\nTietokansio on ennallaan; mitään ei palautettu.";
        return res;
    }
    const fs::path data = doc.folder().root();
    // A fixed name, so a stage left by an interrupted restore is cleared by the removeTree below
    // before it is used again.
    const fs::path stage = data / ".restore-age.kelvo-new";
    const fs::path source = stage / opened.tar.top;
    int e = 0;
    bool ok = removeTree(stage, &e) && makePrivateFolders(source, &e);
    std::string failed = stage.string();
    for (auto& [rel, bytes] : opened.tar.files) {
        if (!ok)
            break;
        const fs::path to = source / rel;
        failed = to.string();
        ok = makePrivateFolders(to.parent_path(), &e) && writeFileUnsynced(to, bytes.data(), bytes.size(), &e);
        wipe(bytes);
    }
    if (!ok) {
        removeTree(stage);
        res.message = formatText(txt::kRestoreFailed, {failed, fileErrorReason(e)});
        return res;
    }
    res = restoreDataSet(doc, source, prompter, progress);
    removeTree(stage);
    // The work folder is no name the user knows: messages name the file.
    for (size_t at; (at = res.message.find(source.string())) != std::string::npos;)
        res.message.replace(at, source.string().size(), file.string());
    res.source = file;
    return res;
}

} // namespace kelvo
