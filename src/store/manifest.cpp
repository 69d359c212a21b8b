/*
 * Copies files into a backup, undo set or archive and writes, reads and checks the manifest that
 * describes them. copyIntoSet reads a source whole, writes it unsynced and returns its entry with
 * a current-version fingerprint; writeManifest writes the text from manifestText. parseManifest is
 * the strict reverse: anything but a whole, well-formed manifest with safe, distinct paths gives
 * nullopt.
 */
#include "store/manifest.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace kelvo {

namespace {

constexpr std::string_view kMagic = "KELVO-MANIFEST 2";
constexpr std::string_view kMagicV1 = "KELVO-MANIFEST 1";
constexpr size_t kMaxEntries = 10000;

bool parseU64(std::string_view s, uint64_t& out, int base)
{
    // from_chars alone would accept an empty match failure differently; requiring the whole string
    // consumed also rejects trailing text such as "12x".
    if (s.empty())
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

std::optional<CManifestEntry> copyIntoSet(const std::filesystem::path& src, const std::filesystem::path& dst,
                                          const std::string& rel, std::string* why)
{
    if (why)
        why->clear();
    // Files over 1 GiB (1 << 30 bytes) are not read.
    const CCheckedRead r = readRegularFile(src, 1ull << 30);
    if (r.status == CCheckedRead::Status::Missing)
        return std::nullopt;
    if (r.status == CCheckedRead::Status::Failed) {
        if (why)
            *why = fileErrorText(r.error, src);
        return std::nullopt;
    }
    int e = 0;
    if (!writeFileUnsynced(dst, r.data.data(), r.data.size(), &e)) {
        if (why)
            *why = fileErrorText(e, dst);
        return std::nullopt;
    }
    // The size comes from the read, so it matches the bytes the fingerprint was made from.
    return CManifestEntry{rel, r.fileSize, fingerprint(r.data)};
}

bool writeManifest(const std::filesystem::path& folder, const std::vector<CManifestEntry>& entries, std::string* why)
{
    const std::string text = manifestText(entries);
    int e = 0;
    if (!writeFileUnsynced(folder / kManifestFile, text.data(), text.size(), &e)) {
        if (why)
            *why = fileErrorText(e, folder / kManifestFile);
        return false;
    }
    return true;
}

bool isSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.size() > 400)
        return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\')
            return false;
    size_t start = 0;
    // The <= lets a trailing '/' yield a last, empty part: "Roll/" is rejected, while
    // "Roll/Kv9_10/tdat9.bin" passes as three parts.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string manifestText(const std::vector<CManifestEntry>& entries)
{
    // Entries read from a first-version manifest keep their version: their fingerprints are FNV-1a.
    const bool v1 = !entries.empty() && std::all_of(entries.begin(), entries.end(), [](const CManifestEntry& e) { return e.v1; });
    std::string t = std::string(v1 ? kMagicV1 : kMagic) + "\n";
    char hex[17];
    for (const auto& e : entries) {
        // Zero-padded to 16 digits, the width parseManifest requires; the 17th byte holds the
        // terminator.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(e.fingerprint));
        t += std::to_string(e.size) + " " + (e.unread ? "-" : hex) + " " + e.path + "\n";
    }
    // The count lets parseManifest tell a whole manifest from one cut off between lines.
    t += "END " + std::to_string(entries.size()) + "\n";
    return t;
}

bool matchesEntry(const CManifestEntry& entry, const Bytes& bytes)
{
    // An unread entry never matches, whatever the bytes.
    return !entry.unread && bytes.size() == entry.size
           && (entry.v1 ? fingerprintV1(bytes) : fingerprint(bytes)) == entry.fingerprint;
}

std::optional<std::vector<CManifestEntry>> parseManifest(std::string_view text)
{
    std::vector<CManifestEntry> out;
    size_t pos = 0;
    bool first = true;
    bool v1 = false;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        // A whole manifest ends with a newline.
        if (nl == std::string_view::npos)
            return std::nullopt; // cut in its last line
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (first) {
            if (line != kMagic && line != kMagicV1)
                return std::nullopt;
            v1 = line == kMagicV1;
            first = false;
            continue;
        }
        if (line.substr(0, 4) == "END ") {
            uint64_t n = 0;
            // The end line must be the last one, and its count must equal the file lines read.
            if (pos != text.size() || !parseU64(line.substr(4), n, 10) || n != out.size())
                return std::nullopt;
            return out;
        }
        if (out.size() >= kMaxEntries)
            return std::nullopt;
        const size_t s1 = line.find(' ');
        // Only the first two spaces split the line, so a path may itself hold spaces.
        const size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        if (s2 == std::string_view::npos)
            return std::nullopt;
        CManifestEntry e;
        e.v1 = v1;
        const std::string_view hex = line.substr(s1 + 1, s2 - s1 - 1);
        e.unread = hex == "-";
        // A fingerprint must be exactly 16 hex digits, or "-" for an unread file.
        if (!parseU64(line.substr(0, s1), e.size, 10) || (!e.unread && (hex.size() != 16 || !parseU64(hex, e.fingerprint, 16))))
            return std::nullopt;
        e.path = std::string(line.substr(s2 + 1));
        if (!isSafeRelativePath(e.path))
            return std::nullopt;
        // A path listed twice makes the whole manifest invalid.
        for (const auto& o : out)
            if (o.path == e.path)
                return std::nullopt;
        out.push_back(std::move(e));
    }
    // Empty text, or text without an end line, is not a manifest.
    return std::nullopt; // no end line
}

} // namespace kelvo
