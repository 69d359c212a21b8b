/*
 * Keeps the appointment table as fixed-size raw entries, each found by its id and kind pair. load
 * reads the file into entries, and save writes them back or removes the file when none remain. set
 * and removePerson change the list in memory between the two. kAppointmentCapacity limits how many
 * entries may be loaded, added or saved.
 */
#include "store/appointments.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

void CAppointmentTable::load(const CDataFolder& folder, bool* truncated)
{
    entries_.clear();
    if (truncated)
        *truncated = false;
    // The read is capped at capacity times entry size, so a larger file is read only as far as
    // what fits.
    constexpr uint64_t kMaxBytes = static_cast<uint64_t>(kAppointmentCapacity) * kAppointmentEntrySize;
    auto r = folder.read(kAppointmentFile, kMaxBytes);
    if (!r)
        return;
    // For example, with 100-byte entries, 250 bytes read give 2 entries and the last 50 bytes are
    // dropped.
    const size_t whole = r->data.size() / kAppointmentEntrySize; // a partial last entry is ignored
    entries_.resize(whole);
    for (size_t i = 0; i < whole; ++i)
        std::memcpy(entries_[i].b.data(), r->data.data() + i * kAppointmentEntrySize, kAppointmentEntrySize);
    // Overflow is judged from the file's full size, because the capped bytes read could never show
    // it.
    const bool over = r->fileSize / kAppointmentEntrySize > static_cast<uint64_t>(kAppointmentCapacity);
    if (truncated)
        *truncated = over;
    if (over) // saving what fits would lose the rest
        folder.reportProblem(kAppointmentFile, "enemmän merkintöjä kuin ohjelmaan mahtuu ("
                                                   + std::to_string(kAppointmentCapacity) + ")");
}

bool CAppointmentTable::save(const CDataFolder& folder) const
{
    if (entries_.empty()) {
        // A deliberate mend: the classic program left the old file, so deleted appointments
        // came back at the next load.
        folder.remove(kAppointmentFile);
        // Success means the file is gone afterwards, including when it did not exist.
        return !folder.exists(kAppointmentFile);
    }
    // Over capacity nothing is written, and any existing file stays as it was.
    if (entries_.size() > static_cast<size_t>(kAppointmentCapacity))
        return false;
    Bytes out(entries_.size() * kAppointmentEntrySize);
    for (size_t i = 0; i < entries_.size(); ++i)
        std::memcpy(out.data() + i * kAppointmentEntrySize, entries_[i].b.data(), kAppointmentEntrySize);
    return folder.write(kAppointmentFile, out);
}

int CAppointmentTable::find(uint16_t id, uint16_t kind) const
{
    // Linear search that returns the first entry whose id and kind both match, or -1.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id() == id && entries_[i].kind() == kind)
            return static_cast<int>(i);
    return -1;
}

bool CAppointmentTable::set(uint16_t id, uint16_t kind, std::string_view start, std::string_view end)
{
    int i = find(id, kind);
    if (i < 0) {
        // A new pair is refused when the table is full, but an existing pair can still be updated.
        if (entries_.size() >= static_cast<size_t>(kAppointmentCapacity))
            return false;
        CAppointment a;
        a.setId(id);
        a.setKind(kind);
        entries_.push_back(a);
        i = static_cast<int>(entries_.size()) - 1;
    }
    CAppointment& a = entries_[static_cast<size_t>(i)];
    a.setStart(start);
    a.setEnd(end);
    return true;
}

void CAppointmentTable::removePerson(uint16_t id)
{
    // Removes every entry with that id, whatever its kind.
    std::erase_if(entries_, [id](const CAppointment& a) { return a.id() == id; });
}

} // namespace kelvo
