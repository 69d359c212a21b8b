#include "store/marks.hpp"

#include "store/calendar.hpp"


namespace kelvo {

namespace {

constexpr int kMarkBase = 2;          // entry byte 2 + 2m + p
constexpr uint16_t kFractionLimit = 4096;

int markOffset(int m, int p) { return kMarkBase + 2 * m + p; }

bool anyMark(const std::vector<CRecord>& records)
{
    for (size_t i = 1; i < records.size(); ++i)
        for (int m = 0; m < 12; ++m)
            for (int p = 0; p < 3; ++p)
                if (records[i].word(field::BiSt, m, p) & kSharedBit)
                    return true;
    return false;
}

} // namespace

bool moveMarksOut(const CDataFolder& folder, std::vector<CRecord>& records, int y, int R)
{
    folder.remove(kMarksFile);
    if (!anyMark(records))
        return true;

    struct Moved {
        size_t record;
        int m;
        int p;
    };
    std::vector<Moved> moved;
    Bytes file;
    for (size_t i = 1; i < records.size(); ++i) {
        const CRecord& r = records[i];
        std::array<uint8_t, kMarksEntrySize> entry{};
        putU16(entry.data(), r.id());
        bool any = false;
        for (int p = 0; p < 2; ++p) {
            const int Y = y + p - (y % 2 == 0 ? 1 : 0);
            for (int m = 0; m < 12; ++m) {
                if (!(Y * 12 + m <= kReportingChange || m > R))
                    continue;
                if ((r.word(field::BiSt, m, p) & kSharedBit) == 0)
                    continue;
                entry[static_cast<size_t>(markOffset(m, p))] = 1;
                moved.push_back({i, m, p});
                any = true;
            }
        }
        if (any)
            file.insert(file.end(), entry.begin(), entry.end());
    }

    // The file is created once any person has a mark (as the classic program opened it), even
    // when no mark falls into the months that move out.
    if (!folder.write(kMarksFile, file))
        return false; // the marks stay in the records

    for (const Moved& mv : moved) {
        CRecord& r = records[mv.record];
        r.setWord(field::BiSt, mv.m, mv.p, static_cast<uint16_t>(r.word(field::BiSt, mv.m, mv.p) & ~kSharedBit));
    }
    return true;
}

void moveMarksIn(const CDataFolder& folder, std::vector<CRecord>& records)
{
    auto r = folder.read(kMarksFile);
    if (!r)
        return;

    // Lookups by id ignore ids 0-9; with duplicate ids the first record wins.
    const CRecordsById byId(records, 10);

    const Bytes& d = r->data;
    const size_t whole = d.size() / kMarksEntrySize; // a partial last entry is ignored
    for (size_t e = 0; e < whole; ++e) {
        const uint8_t* entry = d.data() + e * kMarksEntrySize;
        const size_t at = byId.find(getU16(entry));
        if (at == 0)
            continue;
        CRecord& rec = records[at];
        for (int m = 0; m < 12; ++m)
            for (int p = 0; p < 2; ++p) {
                if (entry[markOffset(m, p)] == 0)
                    continue;
                const uint16_t w = rec.word(field::BiSt, m, p);
                if (rec.word(field::Hours, m, p) == 0 && w < kFractionLimit)
                    rec.setWord(field::BiSt, m, p, static_cast<uint16_t>(w | kSharedBit));
            }
    }
}

} // namespace kelvo
