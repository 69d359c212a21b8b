#pragma once
// A small congregation for collection files and the CSV import: two groups (bkstudy.dat) and
// e-mail addresses (xten7.dat), all written byte by byte from the layout tables; and a builder
// for returned collection files (.t19).
#include "reporting/month_fixture.hpp"

#include <string>
#include <vector>

namespace kelvo::test {

// bkstudy.dat: count, then overseer 1 + 24(g-1), assistant 481 + 24(g-1) … scrambled with the
// key "Vihko Kuva" (a byte equal to the key byte stays, any other is xor-ed with it).
inline void putScrambled(CBytes& b, size_t off, const std::string& text)
{
    static const std::string key = "Vihko Kuva";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        const auto k = static_cast<uint8_t>(key[i % key.size()]);
        b.u8(off + i, c == k ? c : static_cast<uint8_t>(c ^ k));
    }
}

struct CGroupFile {
    CBytes b{2141};
    CGroupFile& group(int g, const std::string& overseer, const std::string& assistant)
    {
        const size_t i = static_cast<size_t>(g - 1);
        if (b.v[0] < g)
            b.u8(0, static_cast<uint8_t>(g));
        putScrambled(b, 1 + 24 * i, overseer);
        putScrambled(b, 481 + 24 * i, assistant);
        return *this;
    }
};

// xten7.dat: 192-byte entries (id, longname 65, email 51, extra 72), each text shifted from its
// own position 0, every byte shifted. Entry 0 stays zero.
struct CExtensionBytes {
    CBytes b{192};
    // Returns the entry's number.
    uint16_t add(uint16_t id, const std::string& email)
    {
        CBytes e(192);
        e.u16(0, id).str(67, shiftedForDisk(email));
        b.append(e.v);
        return static_cast<uint16_t>(b.v.size() / 192 - 1);
    }
};

// A returned collection file: header (month index at 238, count at 180, group at 181, remark
// count at 184), the records as on disk, then 48-byte remark entries.
struct CT19 {
    CBytes header{816};
    std::vector<CDiskRecord> records;
    std::vector<std::string> remarks;

    CT19(int month, int group) { header.u8(238, static_cast<uint8_t>(month)).u8(181, static_cast<uint8_t>(group)); }
    CDiskRecord& add(const std::string& first, const std::string& last)
    {
        CDiskRecord r;
        r.fname(first).lname(last);
        records.push_back(r);
        return records.back();
    }
    std::vector<uint8_t> bytes() const
    {
        CBytes out = header;
        out.u8(180, static_cast<uint8_t>(records.size())).u16(184, static_cast<uint16_t>(remarks.size()));
        for (const auto& r : records)
            out.append(r.bytes());
        for (const auto& text : remarks) {
            CBytes e(48);
            e.str(0, text);
            out.append(e.v);
        }
        return out.v;
    }
};

} // namespace kelvo::test
