/*
 * Holds the group table as its raw disk bytes, kept unscrambled in memory. Byte 0 is the count,
 * and each group's texts, day and name flag sit at fixed offsets that place() computes. load()
 * reads either layout, converting the older one field by field, and unscrambles the groups in use.
 * save() scrambles a copy the same way, so groups above the count pass through as they were read.
 */
#include "store/groups.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

namespace {

constexpr char kKey[] = "Vihko Kuva";
constexpr size_t kKeyLength = 10;

constexpr int kTextWidth = 24;
constexpr int kTimeWidth = 9;

// Offsets of the 2141-byte layout (group g = 1 … 20).
constexpr int kOverseerBase = 1;
// Each text block holds 20 fields of 24 bytes, so the assistant of group 3 starts at 481 + 2 × 24
// = 529.
constexpr int kAssistantBase = 481;
constexpr int kPlaceBase = 961;
constexpr int kNameBase = 1441;
// Times take 9 bytes each, so group 20's time runs from 2092 to 2100, just before the day bytes.
constexpr int kTimeBase = 1921;
constexpr int kDayBase = 2101;
constexpr int kNameInUseBase = 2121;

// Offsets of the older 1881-byte layout.
constexpr int kOldOverseerBase = 1;
constexpr int kOldAssistantBase = 481;
constexpr int kOldPlaceBase = 961;
constexpr int kOldTextBase = 1441; // 20 × 12, dropped on conversion
constexpr int kOldTextWidth = 12;
// The old layout matches the new one up to byte 1440, then holds 20 × 12 bytes of text, 20 × 9 of
// time and 20 day bytes, ending at 1881.
constexpr int kOldTimeBase = 1681;
constexpr int kOldDayBase = 1861;

struct FieldPlace {
    int offset;
    int width;
};

bool validGroup(int g) { return g >= 1 && g <= kGroupCount; }

FieldPlace place(int g, GroupText t)
{
    const int i = g - 1;
    switch (t) {
    case GroupText::Overseer: return {kOverseerBase + kTextWidth * i, kTextWidth};
    case GroupText::Assistant: return {kAssistantBase + kTextWidth * i, kTextWidth};
    case GroupText::Place: return {kPlaceBase + kTextWidth * i, kTextWidth};
    case GroupText::Name: return {kNameBase + kTextWidth * i, kTextWidth};
    case GroupText::Time: return {kTimeBase + kTimeWidth * i, kTimeWidth};
    }
    // Reached only with a value outside the enum, which falls back to the overseer field.
    return {kOverseerBase + kTextWidth * i, kTextWidth};
}

constexpr GroupText kAllTexts[] = {GroupText::Overseer, GroupText::Assistant, GroupText::Place,
                                   GroupText::Name, GroupText::Time};

// A stored count above 20 reads as 20 without the byte itself being changed.
int storedCount(uint8_t b) { return std::min<int>(b, kGroupCount); }

// Applies the scramble to the five text fields of every group in use (the operation is its
// own inverse, so this both scrambles and unscrambles).
void scrambleInUse(std::array<uint8_t, kGroupFileSize>& raw)
{
    const int n = storedCount(raw[0]);
    for (int g = 1; g <= n; ++g)
        for (GroupText t : kAllTexts) {
            const FieldPlace f = place(g, t);
            CGroupTable::scramble(raw.data() + f.offset, static_cast<size_t>(f.width));
        }
}

} // namespace

void CGroupTable::scramble(uint8_t* text, size_t width)
{
    size_t k = 0;
    // The key position advances for every byte, skipped or not. A byte equal to its key byte is
    // left alone, because the XOR would turn it into 0 and cut the text at the terminator; this
    // also keeps the scramble its own inverse.
    for (size_t i = 0; i < width && text[i] != 0; ++i) {
        const auto key = static_cast<uint8_t>(kKey[k]);
        if (text[i] != key)
            text[i] = static_cast<uint8_t>(text[i] ^ key);
        k = (k + 1) % kKeyLength;
    }
}

int CGroupTable::count() const { return storedCount(raw_[0]); }

// Out-of-range counts are clamped: 25 stores 20 and -1 stores 0.
void CGroupTable::setCount(int n) { raw_[0] = static_cast<uint8_t>(std::clamp(n, 0, kGroupCount)); }

std::string CGroupTable::text(int g, GroupText t) const
{
    if (!validGroup(g))
        return {};
    const FieldPlace f = place(g, t);
    return fieldText(raw_.data() + f.offset, static_cast<size_t>(f.width));
}

void CGroupTable::setText(int g, GroupText t, std::string_view cp1252)
{
    if (!validGroup(g))
        return;
    const FieldPlace f = place(g, t);
    setFieldText(raw_.data() + f.offset, static_cast<size_t>(f.width), cp1252);
}

uint8_t CGroupTable::day(int g) const { return validGroup(g) ? raw_[kDayBase + g - 1] : 0; }

void CGroupTable::setDay(int g, uint8_t d)
{
    if (validGroup(g))
        raw_[kDayBase + g - 1] = d;
}

bool CGroupTable::nameInUse(int g) const { return validGroup(g) && raw_[kNameInUseBase + g - 1] != 0; }

void CGroupTable::setNameInUse(int g, bool on)
{
    if (validGroup(g))
        raw_[kNameInUseBase + g - 1] = on ? 1 : 0;
}

bool CGroupTable::empty() const
{
    return std::all_of(raw_.begin(), raw_.end(), [](uint8_t b) { return b == 0; });
}

CGroupTable::LoadResult CGroupTable::load(const CDataFolder& folder)
{
    // Cleared first, so a Missing result leaves an empty table.
    raw_.fill(0);
    auto r = folder.read(kGroupFile, kGroupFileSize);
    if (!r)
        return LoadResult::Missing;
    // Any other size is a damaged table (the program never writes one): saving would overwrite
    // it with what could be guessed from it. (A count above 20 is kept as it is, bytes and all.)
    if (r->fileSize != static_cast<uint64_t>(kGroupFileSize) && r->fileSize != static_cast<uint64_t>(kOldGroupFileSize)) {
        folder.reportDamage(kGroupFile, "koko " + std::to_string(r->fileSize) + " tavua, pitäisi olla "
                                            + std::to_string(kGroupFileSize));
        return LoadResult::Missing;
    }

    // Conversion needs all 1881 bytes in hand. Fields are unscrambled in a copy before they are
    // moved, and groups above the count are not carried over.
    if (r->fileSize == static_cast<uint64_t>(kOldGroupFileSize) && r->data.size() == static_cast<size_t>(kOldGroupFileSize)) {
        Bytes old = r->data;
        const int n = storedCount(old[0]);
        raw_[0] = static_cast<uint8_t>(n);
        for (int g = 1; g <= n; ++g) {
            const int i = g - 1;
            uint8_t* overseer = old.data() + kOldOverseerBase + kTextWidth * i;
            uint8_t* assistant = old.data() + kOldAssistantBase + kTextWidth * i;
            uint8_t* where = old.data() + kOldPlaceBase + kTextWidth * i;
            uint8_t* oldText = old.data() + kOldTextBase + kOldTextWidth * i;
            uint8_t* time = old.data() + kOldTimeBase + kTimeWidth * i;
            scramble(overseer, kTextWidth);
            scramble(assistant, kTextWidth);
            scramble(where, kTextWidth);
            scramble(oldText, kOldTextWidth); // unscrambled as the old program did, then dropped
            scramble(time, kTimeWidth);
            std::memcpy(raw_.data() + place(g, GroupText::Overseer).offset, overseer, kTextWidth);
            std::memcpy(raw_.data() + place(g, GroupText::Assistant).offset, assistant, kTextWidth);
            std::memcpy(raw_.data() + place(g, GroupText::Place).offset, where, kTextWidth);
            std::memcpy(raw_.data() + place(g, GroupText::Time).offset, time, kTimeWidth);
            raw_[kDayBase + i] = old[kOldDayBase + i];
            // Group name and name-in-use flag stay empty.
        }
        return LoadResult::ConvertedOld;
    }

    // Only groups up to the count are unscrambled; the bytes of groups above it are kept as read.
    std::copy(r->data.begin(), r->data.end(), raw_.begin()); // at most 2141 bytes; the rest stays zero
    scrambleInUse(raw_);
    return LoadResult::Loaded;
}

bool CGroupTable::save(const CDataFolder& folder) const
{
    // An all-zero table is not written, and the save succeeds only if no file remains.
    if (empty()) {
        folder.remove(kGroupFile);
        return !folder.exists(kGroupFile);
    }
    std::array<uint8_t, kGroupFileSize> disk = raw_;
    // Scrambling a copy leaves raw_ unscrambled for further use.
    scrambleInUse(disk);
    return folder.write(kGroupFile, disk.data(), disk.size());
}

} // namespace kelvo
