#pragma once
// A data folder built from hand-shifted disk records, opened the way the program opens it.
// Today is 12 December 2025: the report month is November 2025 (R = 10, year 25, parity 1).
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvo::test {

inline constexpr CDate kPeopleToday{2025, 12, 12};
inline constexpr int kR = 10;     // report month index (November)
inline constexpr int kSlot = 1;   // parity of 2025

// A person as on disk (offsets of the record layout).
inline CDiskRecord diskPerson(const std::string& first, const std::string& last, uint16_t id, uint8_t list = 0)
{
    CDiskRecord r;
    r.fname(first).lname(last).id(id).list(list).needbits(0x8000);
    return r;
}

inline CDiskRecord& flags(CDiskRecord& r, uint8_t f)
{
    r.r.u8(239, f);
    return r;
}

// A date field as on disk: every byte shifted.
inline CDiskRecord& diskDate(CDiskRecord& r, size_t offset, const std::string& mmddyyyy)
{
    r.r.str(offset, shiftedForDisk(mmddyyyy));
    return r;
}

struct PeopleFixture : ::testing::Test {
    CTempFolder dir;
    CScriptedPrompter prompter;
    CFixedClock clock{kPeopleToday};
    std::unique_ptr<CKelvoDoc> doc;

    // Writes the records (after a header) and opens the folder; the start-up notice is dropped.
    CKelvoDoc& open(std::vector<CDiskRecord> persons)
    {
        persons.insert(persons.begin(), diskHeader());
        dir.write("tdat9.bin", mainFile(persons));
        return reopen();
    }
    CKelvoDoc& reopen()
    {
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
    std::vector<std::string> activeNames() const
    {
        std::vector<std::string> out;
        for (int i : doc->listIndexes(kListActive))
            out.push_back(doc->record(i).text(field::fname) + " " + doc->record(i).text(field::lname));
        return out;
    }
};

} // namespace kelvo::test
