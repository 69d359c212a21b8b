#pragma once
// The 816-byte publisher record, the header record, the text shift and the version-7 record.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

inline constexpr int kRecordSize = 816;
inline constexpr int kRecordCapacity = 1510; // header included
inline constexpr int kV7RecordSize = 336;

enum ListKind : uint8_t {
    kListActive = 0,
    kListInactive = 1,
    kListBibleStudent = 2,
    kListMoved = 3,
    kListDeleted = 4,
    kListCircuitOverseer = 5,
};

struct CTextField {
    int offset;
    int width;
    const char* name;
};

namespace field {
inline constexpr CTextField fname{2, 21, "fname"};
inline constexpr CTextField lname{23, 21, "lname"};
inline constexpr CTextField addr{44, 63, "addr"};
inline constexpr CTextField phone{107, 15, "phone"};
inline constexpr CTextField phone2{122, 15, "phone2"};
inline constexpr CTextField phone3{137, 15, "phone3"};
inline constexpr CTextField bapdate{152, 9, "bapdate"};
inline constexpr CTextField birdate{161, 9, "birdate"};
inline constexpr CTextField dpa{170, 9, "dpa"};

inline constexpr int dpaset = 179;
inline constexpr int hope = 180;
inline constexpr int group = 181;
inline constexpr int id = 182;
inline constexpr int xten = 184;
inline constexpr int emerg = 186;
inline constexpr int household = 188;
inline constexpr int specneed = 190;
inline constexpr int statusmonth = 192;
inline constexpr int servicebits = 194;
inline constexpr int needbits = 196;
inline constexpr int oldword = 198;
inline constexpr int list = 200;
inline constexpr int status = 201;
inline constexpr int statusyear = 238;
inline constexpr int flags = 239;
inline constexpr int monthStates = 137; // header only: 12 bytes

// Per-month arrays: 16-bit at base + 6m + 2p, bytes at base + 3m + p.
inline constexpr int Pio = 202;       // u8
inline constexpr int Plcmts = 240;    // u16
inline constexpr int Videos = 312;
inline constexpr int Hours = 384;
inline constexpr int RVs = 456;
inline constexpr int BiSt = 528;
inline constexpr int Remark = 600;
inline constexpr int PioCredit = 672;
inline constexpr int slotyear = 744;  // u8
inline constexpr int latemark = 780;  // u8
} // namespace field

// BiSt. word bits
inline constexpr uint16_t kStudiesMask = 0x3FF;
inline constexpr uint16_t kSharedBit = 0x0800;
inline constexpr int kFractionShift = 12;

struct CRecord {
    std::array<uint8_t, kRecordSize> b{};

    uint8_t* data() { return b.data(); }
    const uint8_t* data() const { return b.data(); }

    std::string text(const CTextField& f) const;     // CP1252 bytes up to the terminator
    void setText(const CTextField& f, std::string_view cp1252); // at most width - 1 bytes

    uint8_t u8(int off) const { return b[static_cast<size_t>(off)]; }
    void setU8(int off, uint8_t v) { b[static_cast<size_t>(off)] = v; }
    uint16_t u16(int off) const { return static_cast<uint16_t>(b[off] | (b[off + 1] << 8)); }
    void setU16(int off, uint16_t v)
    {
        b[off] = static_cast<uint8_t>(v & 0xFF);
        b[off + 1] = static_cast<uint8_t>(v >> 8);
    }

    // Element (m, p) of a 16-bit or an 8-bit per-month array; p may be 0, 1 or 2.
    uint16_t word(int base, int m, int p) const { return u16(base + 6 * m + 2 * p); }
    void setWord(int base, int m, int p, uint16_t v) { setU16(base + 6 * m + 2 * p, v); }
    uint8_t byte(int base, int m, int p) const { return u8(base + 3 * m + p); }
    void setByte(int base, int m, int p, uint8_t v) { setU8(base + 3 * m + p, v); }

    uint16_t id() const { return u16(field::id); }
    void setId(uint16_t v) { setU16(field::id, v); }
    uint8_t list() const { return u8(field::list); }
    void setList(uint8_t v) { setU8(field::list, v); }

    // Read value k (0 Plcmts, 1 Videos, 2 Hours, 3 R.V.s, 4 BiSt. & 0x3FF); 0 above 4.
    uint16_t value(int k, int m, int p) const;
    // Writes the five values whole, then sets BiSt. bits 12-15 to the fraction code.
    void writeReport(int m, int p, const std::array<uint16_t, 5>& values, uint16_t fractionCode);

    // Header record (index 0) accessors.
    uint8_t monthState(int m) const { return u8(field::monthStates + m); }
    void setMonthState(int m, uint8_t v) { setU8(field::monthStates + m, v); }

    friend bool operator==(const CRecord&, const CRecord&) = default;
};

// A fresh header: fname " " (no password), lname "A", everything else zero.
CRecord makeHeaderRecord();

// Every record read from disk whose needbits bit 15 is clear gets the word cleared and bit 15 set.
void normaliseNeedbits(CRecord& r);

// A byte that the +1 shift would store as 0 cannot be stored. One such place.
struct CUnstorableChar {
    const CTextField* field;
    int position;
    uint8_t original;
    uint8_t replacement;
};

// The text shift: +1 before writing, -1 after reading.
void shiftText(CRecord& r, int direction);
// Before the +1 shift: replaces every byte that would be stored as 0 (which would cut the field
// short on reading) by a near ASCII look-alike, and lists what was replaced.
std::vector<CUnstorableChar> fixUnstorableChars(CRecord& r);
// The same shift rule for a plain field of an extension record (every byte shifted).
void shiftBytes(uint8_t* text, size_t width, int direction);
// Replaces bytes that the +1 shift of a plain field would store as 0; returns how many.
int fixUnstorableBytes(uint8_t* text, size_t width);
// The ASCII look-alike used for an unstorable character.
uint8_t asciiLookAlike(uint8_t cp1252);

// Person records (index 1 on) by id, the first record of an id winning. Ids below `lowest` are
// found by no lookup. Sorted pairs rather than a hash map: opening and saving build several.
class CRecordsById {
public:
    CRecordsById(const std::vector<CRecord>& records, uint16_t lowest);
    // The record's index, 0 when no record has the id.
    size_t find(uint16_t id) const;

private:
    std::vector<std::pair<uint16_t, uint32_t>> byId_;
};

// Display name in CP1252, from the stored fields as they are.
std::string displayName(const CRecord& r, bool lastNameFirst, std::string_view language = "finnish");

// Dates: stored MMDDYYYY <-> external YYYY-MM-DD.
std::string dateToExternal(std::string_view stored);
std::string dateFromExternal(std::string_view external);

// Year byte: (year + 48) mod 256; read back as v + 2000 when v < 201, else v + 1744.
uint8_t yearToByte(int year);
int yearFromByte(uint8_t v);

// Version-7 conversion.
struct CV7Context {
    int todayYear2 = 0;  // Y: today's two-digit year
    int todayMonth = 1;  // M: today's month number 1-12
    int reportMonth = 0; // R: report month index
    int reportYear2 = 0; // y: the report year's two-digit value
};

// The month-year table T of a version-7 header record.
std::array<uint8_t, 12> v7MonthYearTable(const uint8_t* v7Header, const CV7Context& ctx);
// Converts one 336-byte record. For the header (isHeader) the month states, the per-month
// flags and the slot years of the new header are set as well.
CRecord convertV7Record(const uint8_t* v7, const std::array<uint8_t, 12>& T, const CV7Context& ctx,
                        bool isHeader);

} // namespace kelvo
