/*
 * Reads and writes record fields by their byte offsets in a CRecord buffer. Text fields go through
 * a position-dependent byte shift in both directions, and characters the forward shift cannot
 * store are replaced first. The file also keeps an id-to-index lookup, converts names, dates and
 * year bytes, and rebuilds records from the version 7 layout, where a month table decides which
 * months carry over and into which of the two periods.
 */
#include "store/record.hpp"

#include "base/file_io.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

std::string CRecord::text(const CTextField& f) const
{
    return fieldText(b.data() + f.offset, static_cast<size_t>(f.width));
}

void CRecord::setText(const CTextField& f, std::string_view cp1252)
{
    setFieldText(b.data() + f.offset, static_cast<size_t>(f.width), cp1252);
}

// The five counters k 0 to 3 sit 72 bytes apart from Plcmts, so k=2 reads at Plcmts+144; k 4 is
// the BiSt word masked by kStudiesMask. Any index out of range yields 0.
uint16_t CRecord::value(int k, int m, int p) const
{
    if (k < 0 || k > 4 || m < 0 || m > 11 || p < 0 || p > 2)
        return 0;
    if (k == 4)
        return word(field::BiSt, m, p) & kStudiesMask;
    return word(field::Plcmts + 72 * k, m, p);
}

// Writes all five values at Plcmts+72*k. Then the BiSt word keeps its low 12 bits and takes
// fractionCode's low four bits shifted by kFractionShift.
void CRecord::writeReport(int m, int p, const std::array<uint16_t, 5>& values, uint16_t fractionCode)
{
    for (int k = 0; k < 5; ++k)
        setWord(field::Plcmts + 72 * k, m, p, values[static_cast<size_t>(k)]);
    const uint16_t w = word(field::BiSt, m, p);
    setWord(field::BiSt, m, p, static_cast<uint16_t>((w & 0x0FFF) | ((fractionCode & 0xF) << kFractionShift)));
}

// A blank fname is the same value applyPasswordChange stores for no password.
CRecord makeHeaderRecord()
{
    CRecord h;
    h.setText(field::fname, " ");
    h.setText(field::lname, "A");
    return h;
}

// A word without the top bit is replaced by exactly 0x8000, which drops all its other bits; a word
// with the top bit set is left as it is.
void normaliseNeedbits(CRecord& r)
{
    if ((r.u16(field::needbits) & 0x8000) == 0)
        r.setU16(field::needbits, 0x8000);
}

namespace {

// Where the byte value 204 is left unshifted: anywhere in the text, only at positions 0 to 29, or
// nowhere.
enum class Exempt { None, Always, UpTo29 };

struct ShiftedField {
    const CTextField* f;
    Exempt exempt;
};

constexpr ShiftedField kShifted[] = {
    {&field::fname, Exempt::Always},   {&field::lname, Exempt::Always},
    {&field::addr, Exempt::UpTo29},    {&field::phone, Exempt::None},
    {&field::phone2, Exempt::None},    {&field::phone3, Exempt::None},
    {&field::bapdate, Exempt::None},   {&field::birdate, Exempt::None},
};

// Record offsets that shiftText zeroes before every shift, in either direction, so any text
// reaching one of them ends there.
constexpr int kForcedTerminators[] = {22, 43, 106, 121, 160, 169};

// How many leading bytes of a text of n bytes keep the value 204 unshifted.
size_t exemptPrefix(Exempt e, size_t n)
{
    // For an Exempt::UpTo29 text of 40 bytes this gives 30; for one of 12 bytes it gives 12.
    return e == Exempt::Always ? n : e == Exempt::UpTo29 ? std::min<size_t>(n, 30) : 0;
}

bool isExempt(Exempt e, int i, uint8_t byte)
{
    return byte == 204 && (e == Exempt::Always || (e == Exempt::UpTo29 && i <= 29));
}

size_t textLength(const uint8_t* p, size_t width)
{
    size_t n = 0;
    while (n < width && p[n] != 0)
        ++n;
    return n;
}

// Byte i moves by i+52 modulo 256: 'A' (65) at position 0 becomes 117 going forward, and direction
// -1 turns it back into 65.
uint8_t shifted(uint8_t byte, int i, int direction)
{
    return static_cast<uint8_t>((byte + direction * (i + 52)) & 0xFF);
}

} // namespace

void shiftText(CRecord& r, int direction)
{
    for (int t : kForcedTerminators)
        r.b[static_cast<size_t>(t)] = 0;
    // Every opening and save passes each record through here, some of them twice: the loop has
    // no branch in its body.
    for (const auto& sf : kShifted) {
        uint8_t* p = r.data() + sf.f->offset;
        const size_t width = static_cast<size_t>(sf.f->width);
        const void* end = std::memchr(p, 0, width);
        const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - p) : width;
        const size_t exemptBelow = exemptPrefix(sf.exempt, n);
        // shifted() in byte arithmetic: the amount grows by one (or falls by one) from 52.
        const unsigned step = direction > 0 ? 1u : 255u;
        unsigned amount = 52u * step;
        for (size_t i = 0; i < n; ++i, amount += step) {
            const unsigned byte = p[i];
            // The bitwise & keeps the body free of branches; i < exemptBelow is the same test as
            // isExempt's i <= 29.
            const bool keep = (i < exemptBelow) & (byte == 204u);
            p[i] = static_cast<uint8_t>(keep ? byte : byte + amount);
        }
    }
}

uint8_t asciiLookAlike(uint8_t c)
{
    // Control bytes and { | } ~ become '?', and other printable ASCII stays as it is.
    if (c < 0x80)
        return c >= 0x20 && c < 0x7F && c != '{' && c != '|' && c != '}' && c != '~' ? c : '?';
    // Latin-1 letters keep their base letter.
    static const char kLatin[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    // Bytes from 0xC0 up are mapped through kLatin by their offset from 0xC0.
    if (c >= 0xC0)
        return static_cast<uint8_t>(kLatin[c - 0xC0]);
    switch (c) {
    case 0x8A: return 'S';
    case 0x9A: return 's';
    case 0x8E: return 'Z';
    case 0x9E: return 'z';
    case 0x8C: return 'O';
    case 0x9C: return 'o';
    case 0x9F: return 'Y';
    case 0x82: case 0x91: case 0x92: case 0x8B: case 0x9B: case 0xB4: return '\'';
    case 0x84: case 0x93: case 0x94: case 0xAB: case 0xBB: return '"';
    case 0x96: case 0x97: case 0xAD: return '-';
    case 0xA0: return ' ';
    default: return '?';
    }
}

// Replaces each byte whose forward shift would be lost: one that shifts to 0 would end the field,
// and one that shifts to 204 inside the exempt range would read back unchanged. For example, byte
// 194 at position 10 of a phone field gives 194+62 ≡ 0. Each replacement is returned with its
// field, position, old byte and new byte.
std::vector<CUnstorableChar> fixUnstorableChars(CRecord& r)
{
    std::vector<CUnstorableChar> out;
    for (const auto& sf : kShifted) {
        uint8_t* p = r.data() + sf.f->offset;
        // The terminator that the shift forces limits what is stored.
        const size_t width = static_cast<size_t>(sf.f->width) - (sf.f == &field::phone2 || sf.f == &field::phone3 ? 0 : 1);
        const size_t n = textLength(p, width);
        // Almost every field holds nothing to replace: a branch-free pass tells.
        const size_t exemptBelow = exemptPrefix(sf.exempt, n);
        bool anyUnstorable = false;
        unsigned amount = 52u; // shifted(byte, i, +1) in byte arithmetic
        for (size_t i = 0; i < n; ++i, ++amount) {
            const unsigned byte = p[i];
            const auto s = static_cast<uint8_t>(byte + amount);
            const bool inExempt = i < exemptBelow;
            const bool exemptByte = inExempt && byte == 204;
            // With exemption the loss works both ways: byte 152 at position 0 of an exempt text
            // shifts to 204, which is then kept as 204 when read back.
            const bool lost = s == 0 || (inExempt && s == 204);
            anyUnstorable |= lost && !exemptByte;
        }
        if (!anyUnstorable)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const int pos = static_cast<int>(i);
            auto storable = [&](uint8_t byte) {
                if (isExempt(sf.exempt, pos, byte))
                    return true;
                const uint8_t s = shifted(byte, pos, +1);
                // A stored 0 ends the field; a stored 204 where 204 is exempt reads back as 204.
                return s != 0 && !isExempt(sf.exempt, pos, s);
            };
            if (storable(p[i]))
                continue;
            uint8_t repl = asciiLookAlike(p[i]);
            // A space replaces the byte when its look-alike would be lost too.
            if (!storable(repl))
                repl = ' ';
            out.push_back({sf.f, pos, p[i], repl});
            p[i] = repl;
        }
    }
    return out;
}

// The same shift as shiftText, applied to a bare buffer up to its first 0, with no exempt bytes
// and no forced terminators.
void shiftBytes(uint8_t* text, size_t width, int direction)
{
    const size_t n = textLength(text, width);
    for (size_t i = 0; i < n; ++i)
        text[i] = shifted(text[i], static_cast<int>(i), direction);
}

// Here only a shift to 0 counts as lost, since this buffer has no exempt bytes; the return value
// is the number of bytes replaced.
int fixUnstorableBytes(uint8_t* text, size_t width)
{
    int fixed = 0;
    const size_t n = textLength(text, width);
    for (size_t i = 0; i < n; ++i) {
        if (shifted(text[i], static_cast<int>(i), +1) != 0)
            continue;
        uint8_t repl = asciiLookAlike(text[i]);
        if (shifted(repl, static_cast<int>(i), +1) == 0)
            repl = ' ';
        text[i] = repl;
        ++fixed;
    }
    return fixed;
}

// Index 0 is never entered, so find can use 0 for no match; ids below lowest are left out.
CRecordsById::CRecordsById(const std::vector<CRecord>& records, uint16_t lowest)
{
    byId_.reserve(records.size());
    for (size_t i = 1; i < records.size(); ++i)
        if (records[i].id() >= lowest)
            byId_.emplace_back(records[i].id(), static_cast<uint32_t>(i));
    std::sort(byId_.begin(), byId_.end()); // by id, then index: the first record comes first
}

size_t CRecordsById::find(uint16_t id) const
{
    // Searching for (id, 0) lands on the smallest index among duplicate ids.
    const auto it = std::lower_bound(byId_.begin(), byId_.end(), std::pair<uint16_t, uint32_t>(id, 0));
    return it != byId_.end() && it->first == id ? it->second : 0;
}

std::string displayName(const CRecord& r, bool lastNameFirst, std::string_view language)
{
    const std::string f = r.text(field::fname);
    const std::string l = r.text(field::lname);
    if (lastNameFirst)
        return l + ", " + f;
    if (language == "hun")
        return l + " " + f;
    return f + " " + l;
}

// "12312023" becomes "2023-12-31"; a trimmed text of 4 bytes or fewer gives an empty string.
std::string dateToExternal(std::string_view stored)
{
    const std::string t = trim(stored);
    if (t.size() <= 4)
        return {};
    return t.substr(t.size() - 4) + "-" + t.substr(0, 2) + "-" + t.substr(2, 2);
}

// "2023-12-31" becomes "12312023"; any other shape, or a non-digit outside the dashes, gives an
// empty string.
std::string dateFromExternal(std::string_view external)
{
    const std::string t = trim(external);
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return {};
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (t[i] < '0' || t[i] > '9')
            return {};
    return t.substr(5, 2) + t.substr(8, 2) + t.substr(0, 4);
}

// 2024 gives (2072 % 256) = 24, and the second modulo keeps negative years in 0 to 255.
uint8_t yearToByte(int year)
{
    return static_cast<uint8_t>(((year + 48) % 256 + 256) % 256);
}

// Bytes below 201 give 2000 to 2200 and the rest give 1945 to 1999, so yearToByte round-trips
// exactly the years 1945 to 2200.
int yearFromByte(uint8_t v)
{
    return v < 201 ? v + 2000 : v + 1744;
}

// With Y=24, a month's year byte of 22 to 24 is kept and anything else becomes 0. A month at or
// after todayMonth that holds 24 also becomes 0.
std::array<uint8_t, 12> v7MonthYearTable(const uint8_t* h, const CV7Context& ctx)
{
    std::array<uint8_t, 12> T{};
    const int Y = ctx.todayYear2;
    for (int m = 0; m < 12; ++m) {
        const int t = h[312 + m];
        T[static_cast<size_t>(m)] = (t >= Y - 2 && t <= Y) ? static_cast<uint8_t>(t) : 0;
        // A month after today's cannot hold this year's data.
        if (m >= ctx.todayMonth && t == Y)
            T[static_cast<size_t>(m)] = 0;
    }
    return T;
}

CRecord convertV7Record(const uint8_t* v, const std::array<uint8_t, 12>& T, const CV7Context& ctx,
                        bool isHeader)
{
    CRecord r;
    for (const CTextField* f : {&field::fname, &field::lname, &field::addr, &field::phone, &field::phone2,
                                &field::phone3, &field::bapdate, &field::birdate, &field::dpa}) {
        const size_t n = textLength(v + f->offset, static_cast<size_t>(f->width));
        std::copy_n(v + f->offset, n, r.data() + f->offset);
    }
    std::copy_n(v + 179, 3, r.data() + 179);                 // dpaset, hope, group
    std::copy_n(v + field::id, 14, r.data() + field::id);     // id … servicebits
    r.setU16(field::oldword, getU16(v + 198));
    r.setU16(field::needbits, 0);
    r.setU8(field::list, v[200]);
    r.setU8(field::status, v[201]);
    r.setU8(field::statusyear, v[214]);
    r.setU8(field::flags, v[215]);

    const int R = ctx.reportMonth, y = ctx.reportYear2;
    for (int m = 0; m < 12; ++m) {
        if (T[static_cast<size_t>(m)] == 0)
            continue;
        // Months after R go to the period of y+1: with y=24 and R=8, month 3 lands in period 0 and
        // month 10 in period 1.
        const int p = ((y + (m > R ? 1 : 0)) % 2 + 2) % 2;
        r.setByte(field::Pio, m, p, v[202 + m] & 3);
        // Version 7 keeps each month's high bits in shared bytes. v[288+m]=0x35 with v[216+m]=0x10
        // gives Plcmts 0x310, and its low nibble 5 becomes bits 8 to 11 of Videos.
        r.setWord(field::Plcmts, m, p, static_cast<uint16_t>(((v[288 + m] & 0xF0) << 4) | v[216 + m]));
        r.setWord(field::Videos, m, p, static_cast<uint16_t>(((v[288 + m] & 0x0F) << 8) | v[228 + m]));
        r.setWord(field::Hours, m, p, v[240 + m]);
        r.setWord(field::RVs, m, p, static_cast<uint16_t>(v[252 + m] | ((v[276 + m] & 0xC0) << 2)));
        r.setWord(field::BiSt, m, p, static_cast<uint16_t>(((v[300 + m] & 3) << 12) | (v[264 + m] & 0x3F)));
        r.setByte(field::slotyear, m, p, T[static_cast<size_t>(m)]);
        r.setWord(field::PioCredit, m, p, v[324 + m]);
    }
    r.setList(kListActive);

    if (isHeader) {
        // The month states of version 7 do not carry over; the report month's state is settled
        // once the data set is open.
        std::fill_n(r.data() + field::monthStates, 15, uint8_t{0});
        r.setMonthState(R, v[312 + R] == y ? 2 : 0);
        for (int m = 0; m < 12; ++m) {
            const int t = v[312 + m];
            // q comes from the table, so a month the table dropped writes to period 0. Only
            // v[300+m]'s low four bits survive the shift by 12.
            const int q = T[static_cast<size_t>(m)] % 2;
            r.setWord(field::BiSt, m, q, static_cast<uint16_t>(v[300 + m] << 12));
            r.setWord(field::Remark, m, q, static_cast<uint16_t>(t));
        }
    }
    return r;
}

} // namespace kelvo
