#include "store/extension.hpp"

#include "store/record.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

namespace {

constexpr size_t kEntry = static_cast<size_t>(kExtensionEntrySize);

struct CExtField {
    size_t offset;
    size_t width; // the text holds at most width - 1 bytes
};
constexpr CExtField kLongname{2, 65};
constexpr CExtField kEmail{67, 51};
constexpr CExtField kExtra{118, 72};

using Entry = std::array<uint8_t, kExtensionEntrySize>;

bool allZero(const uint8_t* p, size_t n)
{
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

void putText(Entry& e, const CExtField& f, const std::string& text, int& replaced)
{
    uint8_t* p = e.data() + f.offset;
    setFieldText(p, f.width, text);
    replaced += fixUnstorableBytes(p, f.width - 1);
    shiftBytes(p, f.width - 1, +1);
}

std::string getText(Entry& e, const CExtField& f)
{
    uint8_t* p = e.data() + f.offset;
    p[f.width - 1] = 0; // forced to the maximum length
    shiftBytes(p, f.width - 1, -1);
    return fieldText(p, f.width - 1);
}

} // namespace

bool extensionTextPresent(std::string_view cp1252)
{
    for (char ch : cp1252) {
        const auto c = static_cast<uint8_t>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
        if (c >= 0xC0 && c != 0xD7 && c != 0xF7)
            return true;
        switch (c) {
        case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
            return true;
        default:
            break;
        }
    }
    return false;
}

void CExtensionFile::load(const CDataFolder& folder)
{
    entries_.clear();
    auto rd = folder.read(kExtensionFile, static_cast<uint64_t>(kExtensionCapacity) * kEntry);
    if (rd)
        setEntries(rd->data);
}

void CExtensionFile::setEntries(const Bytes& file)
{
    const size_t n = std::min(file.size() / kEntry, static_cast<size_t>(kExtensionCapacity));
    entries_.assign(n, Entry{});
    for (size_t i = 0; i < n; ++i)
        std::memcpy(entries_[i].data(), file.data() + i * kEntry, kEntry);
}

std::optional<CExtension> CExtensionFile::read(int n, uint16_t id) const
{
    if (n < 1 || n > count() - 1)
        return std::nullopt;
    const Entry& e = entries_[static_cast<size_t>(n)];
    if (getU16(e.data()) != id)
        return std::nullopt;
    return decode(e);
}

std::array<uint8_t, kExtensionEntrySize> CExtensionFile::encode(uint16_t id, const CExtension& ext, int* replaced)
{
    Entry e{};
    putU16(e.data(), id);
    int fixed = 0;
    putText(e, kLongname, ext.longname, fixed);
    putText(e, kEmail, ext.email, fixed);
    putText(e, kExtra, ext.extra, fixed);
    if (replaced)
        *replaced = fixed;
    return e;
}

CExtension CExtensionFile::decode(const std::array<uint8_t, kExtensionEntrySize>& entry)
{
    Entry e = entry;
    CExtension x;
    x.longname = getText(e, kLongname);
    x.email = getText(e, kEmail);
    x.extra = getText(e, kExtra);
    return x;
}

int CExtensionFile::write(const CDataFolder& folder, uint16_t id, const CExtension& ext, int* replaced)
{
    if (replaced)
        *replaced = 0;
    // The rule works on the file as it is on disk, so entries beyond those known are kept.
    Bytes file;
    if (auto rd = folder.read(kExtensionFile)) {
        if (rd->data.size() != rd->fileSize)
            return 0; // cannot be read whole: never rewritten from a part
        file = std::move(rd->data);
    } else if (folder.exists(kExtensionFile)) {
        return 0;
    }
    // A trailing part entry is kept, filled up to a whole entry.
    file.resize((file.size() + kEntry - 1) / kEntry * kEntry, 0);
    const size_t n = file.size() / kEntry;

    size_t target = 0;
    // 1. The id's own entry, overwritten in place. Only numbers the document can read back
    //    count: a link to an entry past the known ones would be cleared at the next load.
    if (n > 1) {
        for (size_t i = 1; i < n && i < static_cast<size_t>(kExtensionCapacity); ++i) {
            if (getU16(file.data() + i * kEntry) == id) {
                target = i;
                break;
            }
        }
    }
    // 2. The first all-zero entry.
    if (target == 0 && n >= 3) {
        for (size_t i = 1; i < n && i < static_cast<size_t>(kExtensionCapacity); ++i) {
            if (allZero(file.data() + i * kEntry, kEntry)) {
                target = i;
                break;
            }
        }
    }
    // 3. Appended; an empty file first gets the zero entry 0.
    if (target == 0) {
        if (n == 0)
            file.resize(kEntry, 0);
        target = file.size() / kEntry;
        if (target >= static_cast<size_t>(kExtensionCapacity))
            return 0; // the file is full: the entry could not be read back
        file.resize(file.size() + kEntry, 0);
    }

    int fixed = 0;
    const Entry e = encode(id, ext, &fixed);
    std::memcpy(file.data() + target * kEntry, e.data(), kEntry);
    if (!folder.write(kExtensionFile, file))
        return 0;
    if (replaced)
        *replaced = fixed;
    setEntries(file);
    return static_cast<int>(target);
}

} // namespace kelvo
