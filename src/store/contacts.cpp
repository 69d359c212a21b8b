/*
 * Loads and saves emerg.dat and spneed.dat, two tables of fixed-size entries, through a
 * CDataFolder, and finds entries by the record number in their first two bytes. The shared
 * templates readEntries and writeEntries take the entry size from the entry's byte array and cap
 * the count at the table's capacity. Before it reads emerg.dat, CEmergencyTable::load can first
 * rewrite the file so that it keeps only the entries that persons refer to.
 */
#include "store/contacts.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <bitset>

namespace kelvo {

namespace {

constexpr uint16_t kFirstNumber = 10; // record numbers are 10 or more; 0 = free entry

template <typename Entry>
std::vector<Entry> readEntries(const CDataFolder& folder, const char* name, int capacity)
{
    std::vector<Entry> out;
    constexpr size_t size = std::tuple_size_v<decltype(Entry::b)>;
    // Only capacity entries are read, but fileSize still gives the full length. With 256-byte
    // entries and a capacity of 1000, at most 256000 bytes come in, and a 256256-byte file (1001
    // entries) is reported.
    auto r = folder.read(name, static_cast<uint64_t>(capacity) * size);
    if (!r)
        return out;
    if (r->fileSize / size > static_cast<uint64_t>(capacity)) // saving what fits would lose the rest
        folder.reportProblem(name, "enemmän merkintöjä kuin ohjelmaan mahtuu (" + std::to_string(capacity) + ")");
    const size_t whole = r->data.size() / size; // a partial last entry is ignored
    out.resize(whole);
    for (size_t i = 0; i < whole; ++i)
        std::memcpy(out[i].b.data(), r->data.data() + i * size, size);
    return out;
}

template <typename Entry>
bool writeEntries(const CDataFolder& folder, const char* name, const std::vector<Entry>& entries, int capacity)
{
    // An empty table removes the file instead of writing zero bytes; success means the file is
    // gone afterwards.
    if (entries.empty()) {
        folder.remove(name);
        return !folder.exists(name);
    }
    constexpr size_t size = std::tuple_size_v<decltype(Entry::b)>;
    const size_t n = std::min(entries.size(), static_cast<size_t>(capacity));
    Bytes out(n * size);
    for (size_t i = 0; i < n; ++i)
        std::memcpy(out.data() + i * size, entries[i].b.data(), size);
    return folder.write(name, out);
}

template <typename Entry>
const Entry* findNumber(const std::vector<Entry>& entries, uint16_t number)
{
    // Numbers below 10 never match, so free entries (number 0) are never returned.
    if (number < kFirstNumber)
        return nullptr;
    for (const Entry& e : entries)
        if (e.number() == number)
            return &e;
    return nullptr;
}

// emerg.dat → emerg1.dat keeping the referenced, non-repeated entries; emerg1.dat then replaces
// emerg.dat when anything was kept.
void filterEmergencyFile(const CDataFolder& folder, const std::vector<CRecord>& records)
{
    const auto entries = readEntries<CEmergencyContact>(folder, kEmergencyFile, kEmergencyCapacity);
    if (entries.empty())
        return;
    // One bit for every possible uint16_t value, so any emerg number can be marked directly.
    std::bitset<0x10000> referenced, kept;
    // Starts at index 1, so the emerg of records[0] does not count as a reference.
    for (size_t i = 1; i < records.size(); ++i)
        referenced.set(records[i].u16(field::emerg));
    Bytes out, all;
    for (const CEmergencyContact& e : entries) {
        all.insert(all.end(), e.b.begin(), e.b.end());
        const uint16_t n = e.number();
        // Drops numbers below 10, numbers that no record refers to, and every later entry that
        // repeats a number. all collects every entry unchanged for the comparison below.
        if (n < kFirstNumber || !referenced.test(n) || kept.test(n))
            continue;
        kept.set(n);
        out.insert(out.end(), e.b.begin(), e.b.end());
    }

    // When nothing was kept, the file is left alone instead of emptied. Otherwise it is written
    // only when filtering dropped at least one entry.
    if (kept.none())
        return; // emerg.dat stays as it was
    // Written straight over emerg.dat (atomically, or with the next Save all when the document
    // holds pending changes); the classic detour through emerg1.dat adds nothing to that.
    if (out != all)
        folder.write(kEmergencyFile, out);
}

} // namespace

void CEmergencyTable::load(const CDataFolder& folder, const std::vector<CRecord>& records, bool filter)
{
    entries_.clear();
    // Needs more than one record because the filter ignores records[0]. It may rewrite emerg.dat,
    // so the read below sees the filtered entries.
    if (filter && records.size() > 1)
        filterEmergencyFile(folder, records);
    entries_ = readEntries<CEmergencyContact>(folder, kEmergencyFile, kEmergencyCapacity);
}

bool CEmergencyTable::save(const CDataFolder& folder) const
{
    return writeEntries(folder, kEmergencyFile, entries_, kEmergencyCapacity);
}

const CEmergencyContact* CEmergencyTable::find(uint16_t number) const { return findNumber(entries_, number); }

void CSpecialNeedsTable::load(const CDataFolder& folder)
{
    entries_ = readEntries<CSpecialNeed>(folder, kSpecialNeedsFile, kSpecialNeedsCapacity);
}

bool CSpecialNeedsTable::save(const CDataFolder& folder) const
{
    return writeEntries(folder, kSpecialNeedsFile, entries_, kSpecialNeedsCapacity);
}

const CSpecialNeed* CSpecialNeedsTable::find(uint16_t number) const { return findNumber(entries_, number); }

} // namespace kelvo
