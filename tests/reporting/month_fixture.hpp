#pragma once
// A small data folder for the month-cycle tests, written byte by byte from the record layout.
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace kelvo::test {

// Record offsets from the layout table.
namespace off {
inline constexpr size_t monthStates = 137;
inline constexpr size_t group = 181;
inline constexpr size_t household = 188;
inline constexpr size_t statusmonth = 192;
inline constexpr size_t servicebits = 194;
inline constexpr size_t status = 201;
inline constexpr size_t Pio = 202;
inline constexpr size_t statusyear = 238;
inline constexpr size_t flags = 239;
inline constexpr size_t Plcmts = 240;
inline constexpr size_t Videos = 312;
inline constexpr size_t Hours = 384;
inline constexpr size_t RVs = 456;
inline constexpr size_t BiSt = 528;
inline constexpr size_t Remark = 600;
inline constexpr size_t PioCredit = 672;
inline constexpr size_t latemark = 780;
} // namespace off

// remark9.dat: a zero header entry, then 48-byte entries (text 44, month number, slot, u16 id).
struct CRemarkFile {
    CBytes b{48};
    CRemarkFile& add(const std::string& text, uint8_t monthNumber, uint8_t slot, uint16_t id)
    {
        CBytes e(48);
        e.str(0, text).u8(44, monthNumber).u8(45, slot).u16(46, id);
        b.append(e.v);
        return *this;
    }
};

class CMonthFixture : public ::testing::Test {
protected:
    CTempFolder dir;
    CScriptedPrompter prompter;
    CFixedClock clock{CDate{2026, 12, 12}};
    std::deque<CDiskRecord> records{diskHeader()};

    CDiskRecord& header() { return records.front(); }
    // The report month's state in the header, as a month dialog would have left it.
    void setState(int m, uint8_t state) { header().r.u8(off::monthStates + static_cast<size_t>(m), state); }
    CDiskRecord& add(const std::string& first, const std::string& last, uint16_t id, uint8_t list = 0)
    {
        CDiskRecord r;
        r.fname(first).lname(last).id(id).list(list).needbits(0x8000);
        records.push_back(r);
        return records.back();
    }
    void writeMain() { dir.write("tdat9.bin", mainFile({records.begin(), records.end()})); }

    // Writes the main file and opens the data set on `today`; the start-up messages are dropped.
    std::unique_ptr<CKelvoDoc> open(CDate today)
    {
        writeMain();
        return reopen(today);
    }
    // Opens what is on disk now.
    std::unique_ptr<CKelvoDoc> reopen(CDate today)
    {
        clock.set(today);
        auto doc = std::make_unique<CKelvoDoc>(prompter, clock);
        EXPECT_TRUE(doc->open(dir.path()));
        prompter.messages.clear();
        prompter.questions.clear();
        return doc;
    }
    bool told(const std::string& part) const
    {
        for (const auto& m : prompter.messages)
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace kelvo::test
