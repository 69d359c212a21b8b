/*
 * Keeps a record of each recorded data file's name, size and fingerprint, and checks the folder
 * against it. readRecord supplies the stored manifest and entryOnDisk supplies what the disk holds
 * now. recordAfter and recordOf build the text of a new record for a commit. compareWithRecord
 * lists the files that no longer match, and acceptFolderAsItIs overwrites the record with the
 * folder as it stands. Every loop walks kDataSetFiles in its order and skips the names
 * isRecordedFile rejects.
 */
#include "store/commit_record.hpp"

#include "base/format.hpp"
#include "store/data_files.hpp"
#include "store/settings.hpp"

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// Files bigger than this are not the data set's: they are listed by size only.
constexpr uint64_t kMaxRecordedBytes = 64ull * 1024 * 1024;

std::optional<std::vector<CManifestEntry>> readRecord(const fs::path& folder)
{
    // Reads at most 1 << 20 bytes (1 MiB). A missing record and an unreadable one both give
    // nullopt, which callers treat as having no record.
    const CCheckedRead r = readRegularFile(folder / kRecordFile, 1 << 20);
    if (r.status != CCheckedRead::Status::Ok)
        return std::nullopt;
    return parseManifest(std::string_view(reinterpret_cast<const char*>(r.data.data()), r.data.size()));
}

// The entry of a file as it is on disk; nullopt when there is no regular file.
std::optional<CManifestEntry> entryOnDisk(const fs::path& folder, const char* name)
{
    const fs::path p = findInFolder(folder, name);
    uint64_t size = 0;
    if (pathKind(p, &size) != PathKind::Regular)
        return std::nullopt;
    CManifestEntry e{name, size, 0};
    // When the read does not come back Ok, the entry is marked unread and keeps fingerprint 0, so
    // compareWithRecord then compares it by size only.
    const CCheckedRead r = readRegularFile(p, kMaxRecordedBytes);
    if (r.status == CCheckedRead::Status::Ok)
        e.fingerprint = fingerprint(r.data);
    else
        e.unread = true;
    return e;
}

std::string sizeText(uint64_t n) { return formatText("%1 tavua", {std::to_string(n)}); }

} // namespace

bool isRecordedFile(std::string_view name)
{
    // Checked first because kDataSetFiles also lists kProfileFile; every other listed name is
    // recorded.
    if (sameFileName(name, kProfileFile))
        return false;
    return std::any_of(kDataSetFiles.begin(), kDataSetFiles.end(), [&](const char* f) { return sameFileName(name, f); });
}

std::string recordOf(std::vector<CManifestEntry> entries)
{
    // Entries whose path is not a recorded file are dropped and the rest have v1 cleared, so the
    // written record holds only recorded files.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const CManifestEntry& e) { return !isRecordedFile(e.path); }),
                  entries.end());
    for (auto& e : entries)
        e.v1 = false;
    return manifestText(entries);
}

std::string recordAfter(const fs::path& folder, const std::vector<CStagedFile>& files)
{
    const auto current = readRecord(folder);
    std::vector<CManifestEntry> out;
    for (const char* name : kDataSetFiles) {
        if (!isRecordedFile(name))
            continue;
        const auto staged = std::find_if(files.begin(), files.end(), [&](const CStagedFile& f) { return sameFileName(f.name, name); });
        // A staged file decides the entry. With data it is measured and fingerprinted from the
        // staged bytes; without data it is a pending removal and gets no entry.
        if (staged != files.end()) {
            if (staged->data)
                out.push_back({name, staged->data->size(), fingerprint(*staged->data)});
            continue;
        }
        const fs::path p = findInFolder(folder, name);
        uint64_t size = 0;
        if (pathKind(p, &size) != PathKind::Regular)
            continue;
        const auto kept = current ? std::find_if(current->begin(), current->end(), [&](const CManifestEntry& e) { return sameFileName(e.path, name); })
                                  : std::vector<CManifestEntry>::const_iterator{};
        // An unchanged size reuses the current entry without reading the file. If tdat9.bin is
        // recorded at 1089024 bytes and is still 1089024 on disk, the old fingerprint is kept; at
        // 1044480 it falls through to entryOnDisk. Entries with v1 set are always re-read.
        if (current && kept != current->end() && kept->size == size && !kept->v1) {
            out.push_back(*kept);
            continue;
        }
        if (auto e = entryOnDisk(folder, name))
            out.push_back(*e);
    }
    return manifestText(out);
}

CRecordCheck compareWithRecord(const fs::path& folder)
{
    CRecordCheck check;
    const auto record = readRecord(folder);
    if (!record)
        return check; // none, or one a crash cut: the next commit writes it again
    check.hasRecord = true;
    for (const char* name : kDataSetFiles) {
        if (!isRecordedFile(name))
            continue;
        const auto want = std::find_if(record->begin(), record->end(), [&](const CManifestEntry& e) { return sameFileName(e.path, name); });
        const auto have = entryOnDisk(folder, name);
        // A file absent from the record is a difference only when it exists now; a file absent
        // from both the record and the disk is not mentioned.
        if (want == record->end()) {
            if (have)
                check.differences.push_back({name, formatText("tiedosto on tullut kansioon (%1) viimeisen tallennuksen jälkeen", {sizeText(have->size)})});
            continue;
        }
        if (!have) {
            check.differences.push_back({name, "tiedosto puuttuu, vaikka se oli tietokansiossa viimeisessä tallennuksessa"});
            continue;
        }
        // A size change is reported on its own. Fingerprints are compared only at equal sizes,
        // when both sides were read and the recorded entry has no v1.
        if (have->size != want->size)
            check.differences.push_back({name, formatText("koko %1, viimeisessä tallennuksessa %2", {sizeText(have->size), sizeText(want->size)})});
        else if (!have->unread && !want->unread && !want->v1 && have->fingerprint != want->fingerprint)
            check.differences.push_back({name, "sisältö on muuttunut viimeisen tallennuksen jälkeen"});
    }
    return check;
}

std::string differenceLines(const std::vector<CRecordDifference>& differences)
{
    std::string lines;
    for (const auto& d : differences)
        lines += (lines.empty() ? "" : "\n") + d.file + ": " + d.what;
    return lines;
}

bool acceptFolderAsItIs(const fs::path& folder, std::string* error)
{
    std::vector<CManifestEntry> entries;
    // Each recorded file that is now a regular file becomes an entry; files that are not there get
    // none.
    for (const char* name : kDataSetFiles)
        if (isRecordedFile(name))
            if (auto e = entryOnDisk(folder, name))
                entries.push_back(*e);
    const std::string text = manifestText(entries);
    return writeFileAtomic(folder / kRecordFile, text.data(), text.size(), error);
}

} // namespace kelvo
