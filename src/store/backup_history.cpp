/*
 * Keeps the list of the ten latest backup folders as fixed 512-byte entries. parse turns file
 * bytes into entries, add shifts the list and puts a new entry in front, and serialize writes all
 * ten back into a zero-filled buffer. historyWithEntry and recordInHistory chain these for a data
 * folder's file. They refuse to overwrite a file that is present but unreadable or of the wrong
 * size, and they write the result atomically.
 */
#include "store/backup_history.hpp"

#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvo {

void CBackupHistory::load(const fs::path& file)
{
    // Any read failure gives an all-empty history rather than an error.
    auto rd = readFile(file, kHistoryFileSize);
    *this = rd ? parse(rd->data) : CBackupHistory{};
}

CBackupHistory CBackupHistory::parse(const Bytes& bytes)
{
    CBackupHistory h;
    // Only whole entries are taken, at most ten: a 1300-byte file gives 1300 / 512 = 2 entries,
    // and the remaining 276 bytes are ignored.
    const size_t whole = std::min<size_t>(bytes.size() / kHistoryEntrySize, kHistoryEntries);
    for (size_t i = 0; i < whole; ++i) {
        const uint8_t* e = bytes.data() + i * kHistoryEntrySize;
        h.entries_[i].label = fieldText(e, kHistoryLabelWidth);
        h.entries_[i].path = fieldText(e + kHistoryLabelWidth, kHistoryPathWidth);
    }
    return h;
}

Bytes CBackupHistory::serialize() const
{
    Bytes out(kHistoryFileSize, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        uint8_t* e = out.data() + i * kHistoryEntrySize;
        setFieldText(e, kHistoryLabelWidth, entries_[i].label);
        setFieldText(e + kHistoryLabelWidth, kHistoryPathWidth, entries_[i].path);
    }
    return out;
}

bool CBackupHistory::save(const fs::path& file, std::string* error) const
{
    return writeFileAtomic(file, serialize(), error);
}

bool CBackupHistory::add(const CHistoryEntry& e, std::string* error)
{
    // A zero byte inside would end the text early on reading: that is a cut as well.
    auto fits = [](const std::string& s, int width) {
        // The size must be strictly less than the width, so one byte stays for the terminating
        // zero: a 52-byte label is refused, a 51-byte one fits.
        return s.size() < static_cast<size_t>(width) && s.find('\0') == std::string::npos;
    };
    if (!fits(e.label, kHistoryLabelWidth) || !fits(e.path, kHistoryPathWidth)) {
        if (error)
            *error = "Varmuuskopiohistoriaan ei voi merkitä kansiota, jonka nimi tai polku on liian pitkä: " + e.path;
        return false;
    }
    // Shifts from the back so that each entry is copied before it is overwritten; the entry at
    // index 9 is lost.
    for (size_t i = entries_.size() - 1; i > 0; --i)
        entries_[i] = entries_[i - 1];
    entries_[0] = e;
    return true;
}

bool CBackupHistory::isValid(const CHistoryEntry& e)
{
    if (e.path.empty())
        return false;
    std::error_code ec;
    const fs::path folder(e.path);
    if (!fs::is_directory(folder, ec))
        return false;
    const fs::path main = findInFolder(folder, "tdat9.bin");
    const auto size = fs::file_size(main, ec);
    // A missing tdat9.bin sets ec and counts as invalid, as does a file of 500 bytes or less.
    return !ec && size > kBackupMinMainSize;
}

std::vector<int> CBackupHistory::validEntries() const
{
    std::vector<int> out;
    for (int i = 0; i < kHistoryEntries; ++i)
        if (isValid(entries_[static_cast<size_t>(i)]))
            out.push_back(i);
    return out;
}

std::optional<Bytes> historyWithEntry(const fs::path& dataFolder, const CHistoryEntry& e, std::string* error)
{
    const fs::path file = findInFolder(dataFolder, kBackupHistoryFile);
    CBackupHistory h;
    const CCheckedRead rd = readRegularFile(file, kHistoryFileSize);
    // Only an existing file of exactly 5120 bytes is parsed; a missing file starts from an empty
    // history.
    if (rd.status == CCheckedRead::Status::Ok && rd.fileSize == static_cast<uint64_t>(kHistoryFileSize)) {
        h = CBackupHistory::parse(rd.data);
    } else if (rd.status != CCheckedRead::Status::Missing) {
        // A history that cannot be read, or is not ten whole entries, is not written over.
        if (error)
            *error = "Varmuuskopiohistoriaa ei voi lukea tai se on vaurioitunut ("
                + (rd.status == CCheckedRead::Status::Ok
                       ? "koko " + std::to_string(rd.fileSize) + " tavua, pitäisi olla " + std::to_string(kHistoryFileSize)
                       : fileErrorReason(rd.error))
                + "), joten sitä ei kirjoiteta yli: " + file.string();
        return std::nullopt;
    }
    if (!h.add(e, error))
        return std::nullopt;
    return h.serialize();
}

bool recordInHistory(const fs::path& dataFolder, const CHistoryEntry& e, std::string* error)
{
    const auto bytes = historyWithEntry(dataFolder, e, error);
    return bytes && writeFileAtomic(findInFolder(dataFolder, kBackupHistoryFile), *bytes, error);
}

} // namespace kelvo
