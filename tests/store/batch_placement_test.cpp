// Persons placed in one batch (the imports) end in the order, with the same duplicate questions
// and answers, as placing them one by one.
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kelvo;
using kelvo::test::CScriptedPrompter;
using kelvo::test::CTempFolder;

namespace {

const CDate kToday{2026, 3, 14};

struct CPlaced {
    std::vector<uint16_t> order;        // ids in register order
    std::vector<std::string> questions; // the duplicate questions asked
    std::vector<int> namesakes;         // id of each one's namesake before it was placed, 0 for none
};

CPlaced place(const fs::path& demo, const std::vector<CRecord>& adds, bool batch)
{
    CScriptedPrompter prompter;
    CFixedClock clock(kToday);
    CKelvoDoc doc(prompter, clock);
    EXPECT_TRUE(doc.open(demo));
    for (int i = 0; i < 200; ++i) // the namesake questions are answered Yes, No, No, Yes, No, No, …
        prompter.answers.push_back(i % 3 == 0 ? CPrompter::Answer::Yes : CPrompter::Answer::No);
    CPlaced out;
    if (batch)
        doc.beginBatchPlacement();
    for (const CRecord& r : adds) {
        EXPECT_TRUE(doc.append(r));
        const int k = doc.count() - 1;
        const int n = doc.namesakeOf(k);
        out.namesakes.push_back(n != 0 ? doc.record(n).id() : 0);
        doc.placeAndCheck(k, true);
        doc.rebuildIndexes();
    }
    if (batch)
        doc.endBatchPlacement();
    for (int i = 1; i < doc.count(); ++i)
        out.order.push_back(doc.record(i).id());
    out.questions = prompter.questions;
    doc.close();
    return out;
}

} // namespace

TEST(BatchPlacement, SameOrderAndQuestionsAsOneByOne)
{
    CTempFolder dir;
    CScriptedPrompter p;
    CFixedClock clock(kToday);
    std::string error;
    CDemoOptions base;
    base.persons = 80;
    base.archives = 0;
    ASSERT_TRUE(writeDemoCongregation(dir / "base", base, p, clock, &error)) << error;
    CDemoOptions other = base;
    other.persons = 120;
    other.seed = 2; // the same name lists: many namesakes, on every list
    ASSERT_TRUE(writeDemoCongregation(dir / "other", other, p, clock, &error)) << error;

    std::vector<CRecord> adds;
    {
        CScriptedPrompter q;
        CKelvoDoc src(q, clock);
        ASSERT_TRUE(src.open(dir / "other"));
        for (int i = 1; i < src.count(); ++i)
            if (src.record(i).list() != kListCircuitOverseer)
                adds.push_back(src.record(i));
        src.close();
    }
    // Names that differ in case or accents only, and one twice in the same batch.
    const char* const names[][2] = {{"Aho", "Anna"}, {"aho", "anna"}, {"\xC4h\xF6", "Anna"}, {"Aho", "Anna"},
                                    {"Zyskowicz", "Ben"}, {"\xD6" "berg", "Ulla"}, {"Oberg", "Ulla"}};
    for (const auto& n : names) {
        CRecord r = adds.front();
        r.setText(field::lname, n[0]);
        r.setText(field::fname, n[1]);
        r.setList(kListActive);
        adds.push_back(r);
    }
    // An active person named as one on another list of the register: that one does not count.
    {
        CScriptedPrompter q;
        CKelvoDoc src(q, clock);
        ASSERT_TRUE(src.open(dir / "base"));
        int elsewhere = 0;
        for (int i = 1; i < src.count() && elsewhere == 0; ++i)
            if (src.record(i).list() != kListActive && src.record(i).list() != kListCircuitOverseer)
                elsewhere = i;
        ASSERT_NE(elsewhere, 0);
        CRecord r = adds.front();
        r.setText(field::lname, src.record(elsewhere).text(field::lname));
        r.setText(field::fname, src.record(elsewhere).text(field::fname));
        r.setList(kListActive);
        adds.insert(adds.begin(), r);
        src.close();
    }
    for (size_t i = 0; i < adds.size(); ++i)
        adds[i].setId(static_cast<uint16_t>(5000 + i));

    const CPlaced one = place(dir / "base", adds, false);
    const CPlaced all = place(dir / "base", adds, true);
    EXPECT_FALSE(one.questions.empty()); // the case worth checking: namesakes asked about
    EXPECT_EQ(all.questions, one.questions);
    EXPECT_EQ(all.namesakes, one.namesakes);
    EXPECT_EQ(all.order, one.order);
}
