#pragma once
// The manifest of a backup, undo set or month archive: the names, sizes and fingerprints of the
// files it holds, written last. A folder without a whole manifest was never finished.
//
//   KELVO-MANIFEST 2
//   <size> <fingerprint, 16 hex digits> <path relative to the folder, '/' between folders>
//   …
//   END <number of file lines>
//
// In an undo set a file that could not be read when it was moved there has "-" for its
// fingerprint: it comes back on undo as it went, unchecked.
//
// Version 1 is the same with FNV-1a fingerprints; it is still read.
#include "base/file_io.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr const char* kManifestFile = "kelvo-manifest.txt";

struct CManifestEntry {
    std::string path; // relative, e.g. "tdat9.bin" or "Roll/Kv9_10/tdat9.bin"
    uint64_t size = 0;
    uint64_t fingerprint = 0;
    bool v1 = false; // an FNV-1a fingerprint (fingerprintV1)
    bool unread = false; // no fingerprint: the file could not be read
    friend bool operator==(const CManifestEntry&, const CManifestEntry&) = default;
};

// The text of a manifest; entries that all came from a first-version manifest are written as one.
std::string manifestText(const std::vector<CManifestEntry>& entries);
// nullopt unless the text is a whole manifest (its end line counts its entries) whose paths stay
// inside the folder.
std::optional<std::vector<CManifestEntry>> parseManifest(std::string_view text);
// Whether bytes are what the entry describes.
bool matchesEntry(const CManifestEntry& entry, const Bytes& bytes);

// Copies the regular file src (a link is not followed) to the new file dst and returns
// its manifest entry under the name rel; nullopt with the reason (Finnish, with the path) when it
// cannot be read whole or written. A missing src gives nullopt with an empty reason.
std::optional<CManifestEntry> copyIntoSet(const std::filesystem::path& src, const std::filesystem::path& dst,
                                          const std::string& rel, std::string* why);
// Writes the manifest into folder, last. The caller makes the set durable whole (syncTree) before
// anything refers to it.
bool writeManifest(const std::filesystem::path& folder, const std::vector<CManifestEntry>& entries,
                   std::string* why);

// A relative path that stays inside its folder: no empty, "." or ".." part, no leading '/', no
// control characters.
bool isSafeRelativePath(std::string_view path);

} // namespace kelvo
