#pragma once
// Plain file access for the data folder: case-insensitive lookup, bounded reads and atomic writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

using Bytes = std::vector<uint8_t>;

// The entry of folder whose name equals name ignoring ASCII case, so data sets copied from
// systems with case-insensitive names open; folder / name when none exists.
std::filesystem::path findInFolder(const std::filesystem::path& folder, std::string_view name);
// File names compared as the data folder's are found: ASCII letters in either case.
bool sameFileName(std::string_view a, std::string_view b);
// The name with its ASCII letters in lower case: one key for the names sameFileName finds equal.
std::string fileNameKey(std::string name);

struct CReadResult {
    Bytes data;                 // at most maxBytes bytes from the start of the file
    uint64_t fileSize = 0;      // the file's real size
};

// nullopt when the file does not exist or cannot be opened.
std::optional<CReadResult> readFile(const std::filesystem::path& path,
                                    uint64_t maxBytes = 64ull * 1024 * 1024);

// A read that tells "missing" (nothing at all at the path) from "failed" (a directory in the
// file's place, a refused file, an I/O error, a read cut short): a file that exists but cannot
// be read must never be taken for an absent one.
struct CCheckedRead {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    Bytes data;            // at most maxBytes bytes from the start of the file
    uint64_t fileSize = 0; // the file's real size
    int error = 0;         // errno of a failure
};
CCheckedRead readFileChecked(const std::filesystem::path& path, uint64_t maxBytes = 64ull * 1024 * 1024);

// The system's reason for a failed file operation, in Finnish ("levy täynnä", "ei oikeuksia",
// "hakemisto tiedoston paikalla", …).
std::string fileErrorReason(int error);
// "<reason> (<path>)", the line every file failure message ends with.
std::string fileErrorText(int error, const std::filesystem::path& path);

// --- Counted file operations ---
// Every create, write, fsync, rename, remove and folder creation below goes through one counter,
// so that a test can make the N-th of them fail (or stop the process there) and check that the
// data set on disk is always either the old or the new one.
namespace fileops {
enum class Kind { Create, Write, Sync, Rename, Remove, MakeFolder };
// Thrown by the chosen operation when the test asked it to stop there: it stands for the
// process dying at that moment (the operation has not happened).
struct CStopped {
    Kind kind;
};
// Operation number n (1 = the next one) fails with errno error; error 0 throws CStopped instead.
void failAt(int n, int error);
void clearFault();
// Operations done since the last reset.
int count();
void resetCount();
// Off: fsync is counted but not made. For tests of interrupted operations, which stand for the
// process dying, not the power failing: thousands of fsyncs would only make them slow.
void setDurable(bool on);
} // namespace fileops

// Creates (or truncates) path with mode 0600, writes the bytes and makes them durable (fsync).
// The caller renames it into place. error: errno of the failure.
bool writeFileDurable(const std::filesystem::path& path, const void* data, size_t size, int* error = nullptr);
// The same without its flush: for a set of new files that a CDurableSet (or syncTree) makes
// durable together before anything refers to them.
bool writeFileUnsynced(const std::filesystem::path& path, const void* data, size_t size, int* error = nullptr);
bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to, int* error = nullptr);
// A rename that never replaces: an existing `to` fails with EEXIST (a backup folder made in the
// same minute, or a destination that something else took meanwhile).
bool renamePathNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int* error = nullptr);
// Appends bytes to a file (created 0600 when missing) and makes them durable.
bool appendFileDurable(const std::filesystem::path& path, const void* data, size_t size, int* error = nullptr);
// Removes a file (or an empty folder); a path that does not exist counts as removed.
bool removePath(const std::filesystem::path& path, int* error = nullptr);
// Removes a folder with everything in it (through the counted removal).
bool removeTree(const std::filesystem::path& path, int* error = nullptr);
// Makes the folder's entries (renames, creations, removals) durable.
bool syncFolder(const std::filesystem::path& folder, int* error = nullptr);

// Files and folders made durable together: every file's data (fdatasync), then every folder's
// names (fsync). Not syncfs: file systems mounted through FUSE (NTFS and exFAT sticks, sshfs,
// cloud folders) never receive it. The flushes run a few at a time, so a set of many small files
// costs about one journal commit of the file system instead of one each.
class CDurableSet {
public:
    void addFile(const std::filesystem::path& file);
    void addFolder(const std::filesystem::path& folder);
    // False with the path that could not be made durable and errno.
    bool finish(int* error = nullptr, std::filesystem::path* failed = nullptr);

private:
    std::vector<std::filesystem::path> files_;
    std::vector<std::filesystem::path> folders_;
};
// Makes a folder built for a commit durable whole: every regular file below root, every folder
// below it, root itself and root's parent (for root's own name).
bool syncTree(const std::filesystem::path& root, int* error = nullptr, std::filesystem::path* failed = nullptr);
// Creates the folder and every missing parent, each readable and writable by its owner only
// (0700): the folders hold personal data. An existing folder is left as it is.
bool makePrivateFolders(const std::filesystem::path& folder, int* error = nullptr);

// The safe way to replace a whole folder (archives, backups, undo copies): build the new content
// in `built` (a fresh folder beside target, e.g. made with siblingWorkFolder), then call this.
// Every file in built is made durable, then target (if any) is moved aside, built renamed into
// its place and the old one removed. A crash leaves either the old folder, the new one, or no
// target folder at all (never a half-filled one); leftovers carry the ".kelvo-new" and
// ".kelvo-old" names that recovery removes.
bool replaceFolder(const std::filesystem::path& built, const std::filesystem::path& target,
                   std::string* error = nullptr);
// The work folder name for building a replacement of target: ".<name>.kelvo-new" beside it.
std::filesystem::path siblingWorkFolder(const std::filesystem::path& target);
// The name an old folder is moved to while it is being replaced: ".<name>.kelvo-old".
std::filesystem::path siblingOldFolder(const std::filesystem::path& target);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over the
// target; the file is readable and writable by its owner only. On failure the old file is
// untouched and error says why (in Finnish, with the path). Use it for every single file written
// outside Save all (exports, collection files, histories); a set of files that belong together
// goes through the commit of the data set instead.
bool writeFileAtomic(const std::filesystem::path& path, const void* data, size_t size,
                     std::string* error = nullptr);
inline bool writeFileAtomic(const std::filesystem::path& path, const Bytes& data,
                            std::string* error = nullptr)
{
    return writeFileAtomic(path, data.data(), data.size(), error);
}

// Copies src over dst atomically (same rules as writeFileAtomic).
bool copyFileAtomic(const std::filesystem::path& src, const std::filesystem::path& dst,
                    std::string* error = nullptr);

bool removeFile(const std::filesystem::path& path);
bool fileExists(const std::filesystem::path& path);

// What stands at a path, links not followed: data is copied and restored from regular files
// only, and a link or device in a data file's place is never read through nor replaced silently.
enum class PathKind { Missing, Regular, Directory, Link, Other, Unknown };
PathKind pathKind(const std::filesystem::path& path, uint64_t* size = nullptr);
// "symbolinen linkki", "hakemisto", … for messages.
std::string pathKindText(PathKind kind);

// A regular file read whole without following a link (O_NOFOLLOW): Failed with ELOOP for a link,
// EINVAL for anything else that is not a regular file, EFBIG above maxBytes (nothing read then).
CCheckedRead readRegularFile(const std::filesystem::path& path, uint64_t maxBytes);

// XXH64 (seed 0): a fingerprint of a file's bytes in a manifest (not a defence against an
// attacker, only against a damaged or mixed copy). Eight bytes a step: a restore fingerprints
// every file of the set twice.
uint64_t fingerprint(const uint8_t* data, size_t size);
inline uint64_t fingerprint(const Bytes& b) { return fingerprint(b.data(), b.size()); }
// 64-bit FNV-1a: the fingerprint of the first manifests, which backups made then still carry.
uint64_t fingerprintV1(const uint8_t* data, size_t size);
inline uint64_t fingerprintV1(const Bytes& b) { return fingerprintV1(b.data(), b.size()); }

// Little-endian access into byte buffers.
inline uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A zero-terminated text inside a fixed field (bytes up to the first zero, at most width).
std::string fieldText(const uint8_t* field, size_t width);
// Stores text into a field of width bytes: at most width - 1 bytes, zero-filled after.
void setFieldText(uint8_t* field, size_t width, std::string_view text);

// s without the blanks, tabs and other ASCII white space around it (a stray CR included).
std::string_view trimView(std::string_view s);
std::string trim(std::string_view s);

} // namespace kelvo
