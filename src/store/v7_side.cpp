#include "store/v7_side.hpp"

#include "store/remarks.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace kelvo {

namespace {

constexpr int kV7RemarkEntry = 40;
constexpr int kV7RemarkText = 37; // bytes 0-36
constexpr int kCardsSize = 864;   // 12 months × 36 words
constexpr int kLateEntry = 4;
constexpr int kLateMaxEntries = 99;

int parity(int year) { return ((year % 2) + 2) % 2; }

// Roll/Kv7_8/<name> below the current folder, each part found as the folder finds its files
// (ignoring case on disk; in a data set held in memory, there). A missing or unreadable one is
// none.
std::optional<Bytes> readArchivedV7File(const CDataFolder& folder, std::string_view name, uint64_t maxBytes)
{
    auto rd = folder.below("Roll").below("Kv7_8").readChecked(name, maxBytes);
    if (rd.status != CCheckedRead::Status::Ok)
        return std::nullopt;
    return std::move(rd.data);
}

enum class V7RemarkSource { Current, Archived };

// Stores the entries of one remark7.dat into the image of remark9.dat; true when it changed.
bool applyV7Remarks(Bytes& remark9, const Bytes& v7, V7RemarkSource source, const CV7SideContext& ctx)
{
    const int y = ctx.reportYear2;
    bool changed = false;
    const size_t n = v7.size() / kV7RemarkEntry;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = v7.data() + i * kV7RemarkEntry;
        const std::string text = fieldText(e, kV7RemarkText);
        const int month = e[37];
        const uint16_t id = getU16(e + 38);
        if (trim(text).empty() || month < 1 || month > 12 || id <= 10)
            continue; // nothing a remark could be made of
        int slot = 0;
        if (source == V7RemarkSource::Archived) {
            slot = parity(month < 8 ? y + 1 : y);
            const int k = CRemarkTable::findInFile(remark9, id, month, slot);
            if (k != 0 && !trim(fieldText(remark9.data() + static_cast<size_t>(k) * kRemarkEntrySize,
                                          kRemarkTextWidth - 1)).empty())
                continue; // already present for this person, month and slot
        } else {
            slot = parity(month > ctx.todayMonth ? y + 1 : y);
            if (month - 1 == ctx.reportMonth && (ctx.headerRemarkOfReportSlot & 1) != parity(y))
                continue; // the report month's slot does not hold the report year
        }
        CRemark r;
        r.setText(text);
        r.setMonthNumber(static_cast<uint8_t>(month));
        r.setSlot(static_cast<uint8_t>(slot));
        r.setId(id);
        CRemarkTable::storeInFile(remark9, r);
        changed = true;
    }
    return changed;
}

// Sets the 36 words of every whole month present in an spcards.dat image.
template <typename YearOfMonth>
void applyCards(CMonthTable& table, const Bytes& cards, YearOfMonth yearOf)
{
    const size_t months = std::min<size_t>(cards.size(), kCardsSize) / 72;
    for (size_t m = 0; m < months; ++m) {
        std::array<uint16_t, 36> words{};
        for (size_t k = 0; k < 36; ++k)
            words[k] = getU16(cards.data() + 72 * m + 2 * k);
        table.setMonthWords(static_cast<int>(m), parity(yearOf(static_cast<int>(m))), words);
    }
}

} // namespace

void convertV7Remarks(const CDataFolder& folder, const CV7SideContext& ctx)
{
    auto current = folder.read("remark7.dat");
    auto archived = readArchivedV7File(folder, "remark7.dat", 64ull * 1024 * 1024);
    if (!current && !archived)
        return;

    std::optional<Bytes> old;
    if (auto rd = folder.read(kRemarkFile)) {
        if (rd->data.size() != rd->fileSize)
            return; // never rewrite remark9.dat from a part of it
        old = std::move(rd->data);
    } else if (folder.exists(kRemarkFile)) {
        return; // there but unreadable: left alone
    }
    Bytes remark9 = old ? *old : Bytes{};

    bool changed = false;
    if (current)
        changed |= applyV7Remarks(remark9, current->data, V7RemarkSource::Current, ctx);
    if (archived)
        changed |= applyV7Remarks(remark9, *archived, V7RemarkSource::Archived, ctx);
    if (changed && (!old || remark9 != *old))
        folder.write(kRemarkFile, remark9);
}

void convertV7Cards(const CDataFolder& folder, CMonthTable& table, const CV7SideContext& ctx)
{
    const int y = ctx.reportYear2;
    if (auto archived = readArchivedV7File(folder, "spcards.dat", kCardsSize)) {
        // Month numbers below 8 (January-July) of the archived year belong to y + 1.
        applyCards(table, *archived, [y](int m) { return m + 1 < 8 ? y + 1 : y; });
    }
    if (auto current = folder.read("spcards.dat", kCardsSize)) {
        // A month after today's month belongs to the previous year.
        const int todayIndex = ctx.todayMonth - 1;
        applyCards(table, current->data, [y, todayIndex](int m) { return m > todayIndex ? y - 1 : y; });
    }
    table.save(folder);
}

void convertV7LateMarks(const CDataFolder& folder, std::vector<CRecord>& records, const CV7SideContext& ctx)
{
    auto rd = folder.read("oddmo7.dat", static_cast<uint64_t>(kLateEntry) * kLateMaxEntries);
    if (!rd)
        return;
    const Bytes& f = rd->data;
    const size_t n = std::min<size_t>(f.size() / kLateEntry, kLateMaxEntries);
    const int slot = parity(ctx.reportYear2);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = f.data() + i * kLateEntry;
        const uint16_t id = getU16(e);
        const int m = e[2];
        const uint8_t value = e[3];
        if (id <= 10 || m > 11 || value > 12)
            continue; // not a person, not a month, not a late mark (0-12)
        for (size_t r = 1; r < records.size(); ++r) {
            if (records[r].id() == id) {
                records[r].setByte(field::latemark, m, slot, value);
                break;
            }
        }
    }
}

} // namespace kelvo
