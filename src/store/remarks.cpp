#include "store/remarks.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace kelvo {

namespace {

constexpr size_t kEntry = static_cast<size_t>(kRemarkEntrySize);

// The month number, slot and id of the file entry at byte offset off.
uint8_t monthAt(const Bytes& f, size_t off) { return f[off + 44]; }
uint8_t slotAt(const Bytes& f, size_t off) { return f[off + 45]; }
uint16_t idAt(const Bytes& f, size_t off) { return getU16(f.data() + off + 46); }

bool textPresent(const CRemark& r) { return !trim(r.text()).empty(); }

// An entry that can name a remark at all: month number 1-12, id above 10, a text that is not
// blank. Whether the id belongs to a person is not asked here (see load()).
bool usable(const CRemark& r)
{
    return r.monthNumber() >= 1 && r.monthNumber() <= 12 && r.id() > 10 && textPresent(r);
}

CRemark entryAt(const Bytes& f, size_t index)
{
    CRemark r;
    std::memcpy(r.b.data(), f.data() + index * kEntry, kEntry);
    return r;
}

// Whole bytes of a file read through the folder, or nothing when the file is missing. ok is
// false when the file exists but could not be read whole (then it must not be rewritten).
std::optional<Bytes> readWhole(const CDataFolder& folder, const char* name, bool& ok)
{
    ok = true;
    auto rd = folder.read(name);
    if (!rd) {
        ok = !folder.exists(name);
        return std::nullopt;
    }
    if (rd->data.size() != rd->fileSize) {
        ok = false;
        return std::nullopt;
    }
    return std::move(rd->data);
}

} // namespace

void CRemarkTable::clear()
{
    entries_.assign(1, CRemark{});
}

void CRemarkTable::load(const CDataFolder& folder, std::vector<CRecord>& records, bool mayWrite)
{
    clear();
    lastLoad_ = {};

    // 1. Every person's Remark words are cleared (the header's words are the slot years).
    for (size_t i = 1; i < records.size(); ++i)
        for (int m = 0; m < 12; ++m)
            for (int p = 0; p < 3; ++p)
                records[i].setWord(field::Remark, m, p, 0);

    auto rd = folder.read(kRemarkFile);
    if (!rd || rd->data.size() < static_cast<size_t>(kRemarkMinLoadSize))
        return; // a file of 143 bytes or less is left untouched and gives no remarks
    const Bytes& file = rd->data;
    const bool complete = rd->data.size() == rd->fileSize;
    lastLoad_.compacted = true;

    // 2. Compaction of the header and at most 3898 entries after it. Entries that can never
    //    name a remark are dropped; of several usable entries with the same month number,
    //    slot and id the last one wins. Entries beyond the limit are carried over unchanged,
    //    so the file never loses them; a trailing part entry is not an entry and is dropped.
    const size_t nFile = file.size() / kEntry; // header included
    const size_t window = std::min<size_t>(nFile - 1, static_cast<size_t>(kRemarkLoadLimit));

    std::vector<CRemark> kept;
    kept.reserve(window);
    std::map<std::tuple<uint8_t, uint8_t, uint16_t>, size_t> lastOfKey;
    for (size_t i = 1; i <= window; ++i) {
        CRemark r = entryAt(file, i);
        if (!usable(r))
            continue;
        r.b[43] = 0;
        r.setSlot(r.slot() & 1);
        lastOfKey[{r.monthNumber(), r.slot(), r.id()}] = kept.size();
        kept.push_back(r);
    }

    Bytes image(kEntry, 0); // the zero header
    image.reserve(file.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        const CRemark& r = kept[k];
        if (lastOfKey[{r.monthNumber(), r.slot(), r.id()}] != k)
            continue; // a later entry for the same person, month and slot wins
        image.insert(image.end(), r.b.begin(), r.b.end());
    }
    const size_t beyondFrom = (1 + window) * kEntry;
    const size_t beyondTo = nFile * kEntry;
    image.insert(image.end(), file.begin() + static_cast<std::ptrdiff_t>(beyondFrom),
                 file.begin() + static_cast<std::ptrdiff_t>(beyondTo));

    // Written only when something changed, and never from a part read (a huge file).
    if (mayWrite && complete && image != file) {
        if (folder.write(kRemarkFile, image))
            lastLoad_.rewritten = true;
        else
            lastLoad_.rewriteFailed = true;
    }

    // 3. The compacted entries (as now on disk, or as they would be when the write failed)
    //    are read into the table, again at most 3898 after the header.
    const CRecordsById person(records, 11);
    const size_t nImage = image.size() / kEntry;
    const size_t readable = std::min<size_t>(nImage - 1, static_cast<size_t>(kRemarkLoadLimit));
    lastLoad_.entriesNotLoaded = static_cast<int>(nImage - 1 - readable);
    for (size_t i = 1; i <= readable && !full(); ++i) {
        CRemark r = entryAt(image, i);
        if (!usable(r))
            continue;
        const size_t at = person.find(r.id());
        if (at == 0)
            continue; // the id belongs to nobody
        r.b[43] = 0;
        const int index = size();
        entries_.push_back(r);
        records[at].setWord(field::Remark, r.monthNumber() - 1, r.slot() & 1,
                                    static_cast<uint16_t>(index));
    }

    // 4. No Remark word points past the table.
    for (size_t i = 1; i < records.size(); ++i)
        for (int m = 0; m < 12; ++m)
            for (int p = 0; p < 3; ++p)
                if (records[i].word(field::Remark, m, p) >= size())
                    records[i].setWord(field::Remark, m, p, 0);
}

bool CRemarkTable::save(const CDataFolder& folder) const
{
    bool ok = true;
    std::optional<Bytes> old = readWhole(folder, kRemarkFile, ok);
    if (!ok)
        return false; // a file that cannot be read whole is not overwritten
    Bytes file = old ? *old : Bytes{};
    for (size_t i = 1; i < entries_.size(); ++i) {
        CRemark e = entries_[i];
        e.b[43] = 0;
        if (e.monthNumber() < 1 || e.monthNumber() > 12 || e.id() <= 10)
            continue; // a free entry names nothing
        // An emptied remark clears the file's entry; where there is none there is nothing to clear.
        if (!textPresent(e) && findInFile(file, e.id(), e.monthNumber(), e.slot()) == 0)
            continue;
        storeInFile(file, e);
    }
    if (old ? file == *old : file.empty())
        return true; // nothing to change
    return folder.write(kRemarkFile, file);
}

int CRemarkTable::find(uint16_t id, int monthNumber, int slot) const
{
    for (size_t i = 1; i < entries_.size(); ++i) {
        const CRemark& r = entries_[i];
        if (r.id() == id && r.monthNumber() == monthNumber && r.slot() == slot)
            return static_cast<int>(i);
    }
    return 0;
}

int CRemarkTable::add(const CRemark& r)
{
    if (full())
        return 0;
    entries_.push_back(r);
    entries_.back().b[43] = 0;
    return size() - 1;
}

int CRemarkTable::findInFile(const Bytes& file, uint16_t id, int monthNumber, int slot)
{
    const size_t n = file.size() / kEntry;
    for (size_t i = 1; i < n; ++i) {
        const size_t off = i * kEntry;
        if (idAt(file, off) == id && monthAt(file, off) == monthNumber && slotAt(file, off) == slot)
            return static_cast<int>(i);
    }
    return 0;
}

void CRemarkTable::storeInFile(Bytes& file, const CRemark& entry)
{
    if (file.size() < kEntry)
        file.assign(kEntry, 0);
    file.resize(file.size() / kEntry * kEntry);

    CRemark e = entry;
    e.b[43] = 0;
    const size_t n = file.size() / kEntry;
    size_t target = static_cast<size_t>(findInFile(file, e.id(), e.monthNumber(), e.slot()));
    if (target == 0) {
        for (size_t i = 1; i < n; ++i) {
            if (file[i * kEntry] == 0) { // the first entry with an empty text
                target = i;
                break;
            }
        }
    }
    if (target == 0) {
        file.insert(file.end(), e.b.begin(), e.b.end());
        return;
    }
    std::memcpy(file.data() + target * kEntry, e.b.data(), kEntry);
}

bool CRemarkTable::makeUndoCopy(const CDataFolder& folder)
{
    bool ok = true;
    std::optional<Bytes> data = readWhole(folder, kRemarkFile, ok);
    // An undo copy that would not match remark9.dat must not survive from an earlier run.
    if (!ok) {
        folder.remove(kRemarkUndoFile);
        return false;
    }
    if (!folder.write(kRemarkUndoFile, data ? *data : Bytes{})) {
        folder.remove(kRemarkUndoFile);
        return false;
    }
    return true;
}

bool CRemarkTable::restoreFromUndo(const CDataFolder& folder)
{
    bool ok = true;
    std::optional<Bytes> data = readWhole(folder, kRemarkUndoFile, ok);
    if (!data)
        return false; // no undo copy: remark9.dat stays as it is
    if (data->empty()) {
        folder.remove(kRemarkFile); // there was no remark9.dat (or an empty one)
        return !folder.exists(kRemarkFile);
    }
    return folder.write(kRemarkFile, *data);
}

void CRemarkTable::removeUndo(const CDataFolder& folder)
{
    folder.remove(kRemarkUndoFile);
}

} // namespace kelvo
