#pragma once
// An encrypted backup: the ordinary backup folder as one POSIX tar in an age file with a
// passphrase, Kv9_HHMM_20YYMonDD.tar.age, which `age --decrypt` and `tar -x` alone open too.
// The plain copy is built inside the data folder (never on the destination, which is often a
// stick that gets lost), and the destination only ever receives the encrypted file, whole.
#include "backup/age_file.hpp"
#include "backup/backup_rules.hpp"
#include "backup/restore.hpp"

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr const char* kEncryptedSuffix = ".tar.age";
// Larger than any data set with its archives can be; a bigger file is not read into memory.
inline constexpr uint64_t kMaxEncryptedBackupSize = 1ull << 30;

bool isEncryptedBackupFile(const std::filesystem::path& path);

struct CEncryptedBackupResult {
    bool ok = false;
    std::filesystem::path file;      // the .tar.age file (made or attempted)
    std::vector<std::string> copied; // relative paths inside the backup folder
    std::string message;             // UTF-8: what went wrong, or a warning beside success
    bool historyRecorded = false;
    bool asOnDisk = false;
};

// The backup of makeBackup, made into a work folder in the data folder, packed, encrypted and
// written into destination durably under its final name at once. History and the "Kopioi"
// settings name the encrypted file.
CEncryptedBackupResult makeEncryptedBackup(CKelvoDoc& doc, const std::filesystem::path& destination,
                                           const CDateTime& now, std::string_view passphrase,
                                           const CProgress& progress = {}, int logN = age::kDefaultLogN);

// A backup folder as a tar: every regular file and folder below it under the top folder name.
std::optional<Bytes> tarFolder(const std::filesystem::path& folder, const std::string& top, std::string* why);

// The files of a tar holding one backup folder: relative path (below the top folder) -> bytes.
struct CBackupTar {
    std::string problem; // Finnish; empty when the tar is a backup folder's
    std::string top;     // the top folder's name
    std::map<std::string, Bytes> files;
};
CBackupTar readBackupTar(std::span<const uint8_t> tar);

// An encrypted backup decrypted and unpacked in memory.
struct COpenedBackup {
    age::Error error = age::Error::None;
    std::string problem; // Finnish, naming the file; empty when opened
    CBackupTar tar;
    bool ok() const { return problem.empty(); }
};
COpenedBackup openEncryptedBackup(const std::filesystem::path& file, std::string_view passphrase);

// Restore from an encrypted backup: decrypted and unpacked into a work folder in the data folder,
// then the restore of a backup folder (its manifest check, its journaled commit). A wrong
// passphrase or a damaged file changes nothing.
CRestoreResult restoreEncryptedBackup(CKelvoDoc& doc, const std::filesystem::path& file, std::string_view passphrase,
                                      CPrompter& prompter, const CProgress& progress = {});

} // namespace kelvo
