#pragma once
// Data folders for the XML publisher list tests, built from hand-shifted disk records, and small
// literal XML documents.
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvo::test {

// 10 January 2024: the report month is December 2023 (R = 11, year 23). Slot 1 holds 2023,
// slot 0 holds 2022; January-September 2023 and all of 2022 are before the reporting change.
inline constexpr CDate kXmlOldToday{2024, 1, 10};
// 12 December 2025: the report month is November 2025 (R = 10, year 25).
inline constexpr CDate kXmlToday{2025, 12, 12};

inline CDiskRecord xmlPerson(const std::string& first, const std::string& last, uint16_t id, uint8_t list = 0)
{
    CDiskRecord r;
    r.fname(first).lname(last).id(id).list(list).needbits(0x8000);
    return r;
}

// One 48-byte remark9.dat entry: text, month number 1-12, slot, person id.
inline std::vector<uint8_t> remarkEntry(const std::string& text, uint8_t monthNumber, uint8_t slot, uint16_t id)
{
    CBytes e(48);
    e.str(0, text).u8(44, monthNumber).u8(45, slot).u16(46, id);
    return e.v;
}

struct XmlFixture : ::testing::Test {
    CTempFolder dir;
    CScriptedPrompter prompter;
    CFixedClock clock{kXmlToday};
    std::unique_ptr<CKelvoDoc> doc;

    CKelvoDoc& open(std::vector<CDiskRecord> persons, CDate today = kXmlToday)
    {
        clock.set(today);
        persons.insert(persons.begin(), diskHeader());
        dir.write("tdat9.bin", mainFile(persons));
        doc = std::make_unique<CKelvoDoc>(prompter, clock);
        EXPECT_TRUE(doc->open(dir.path()));
        prompter.messages.clear();
        prompter.questions.clear();
        return *doc;
    }
    int indexOf(uint16_t id) const
    {
        for (int i = 1; i < doc->count(); ++i)
            if (doc->record(i).id() == id)
                return i;
        return 0;
    }
    const CRecord& person(uint16_t id) const { return doc->record(indexOf(id)); }
};

// A PUBLIST document around one list element.
inline std::string publist(const std::string& list, const std::string& pubs, int count = 1,
                           const std::string& agent = "<Agent Ver=\"9000\">Kelvo</Agent>")
{
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?><PUBLIST>" + agent + "<Date>2024-01-10</Date><Count>" +
           std::to_string(count) + "</Count><" + list + ">" + pubs + "</" + list + "></PUBLIST>";
}

inline std::string pub(const std::string& fname, const std::string& lname, const std::string& rest = {},
                       const std::string& id = "7")
{
    return "<Pub><id>" + id + "</id><fname>" + fname + "</fname><lname>" + lname + "</lname>" + rest + "</Pub>";
}

// A month element with five values, "Remark" and "Pio".
inline std::string month(const std::string& name, int year, const std::string& hours = "0",
                         const std::string& remark = {}, const std::string& pio = {}, const std::string& more = {},
                         const std::string& plcmts = "0", const std::string& studies = "0")
{
    return "<" + name + " Year=\"" + std::to_string(year) + "\"><Plcmts>" + plcmts + "</Plcmts><Videos>0</Videos><Hours>" +
           hours + "</Hours><R.V.s>0</R.V.s><BiSt.>" + studies + "</BiSt.><Remark>" + remark + "</Remark><Pio>" + pio +
           "</Pio>" + more + "</" + name + ">";
}

} // namespace kelvo::test
