// The demo congregation: written through the document's own save and read back by a fresh
// opening, which is what the program and the benchmarks will do with it.
#include "store/demo_congregation.hpp"

#include "store/backup_history.hpp"
#include "store/month_totals.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kelvo;
using kelvo::test::CScriptedPrompter;
using kelvo::test::CTempFolder;

namespace {

const CDate kToday{2026, 12, 12}; // report month November 2026

// Opens a clock fixed at the given day and hands it to writeDemoCongregation; when no prompter is
// passed, a local one collects the messages and they are discarded, so only callers that pass
// their own can count them.
bool write(const fs::path& dir, CDemoOptions opt, CDate today = kToday, std::string* error = nullptr,
           CScriptedPrompter* prompter = nullptr)
{
    CScriptedPrompter local;
    CFixedClock clock(today);
    return writeDemoCongregation(dir, opt, prompter ? *prompter : local, clock, error);
}

// A data set opened as the program opens it.
struct COpened {
    CScriptedPrompter prompter;
    CFixedClock clock;
    CKelvoDoc doc{prompter, clock};
    // doc is built from prompter and clock, so both must stay declared before it; clock gets its
    // day here before doc is constructed, and ok takes its default false before the body
    // overwrites it with the result of opening.
    explicit COpened(const fs::path& dir, CDate today = kToday) : clock(today) { ok = doc.open(dir); }
    // Closes the document before prompter and clock, which it refers to, are destroyed.
    ~COpened() { doc.close(); }
    bool ok = false;
};

// Joins first and last name with one space, the form in which the group table stores its overseer.
std::string fullName(const CRecord& r) { return r.text(field::fname) + " " + r.text(field::lname); }

// Cuts a main file into whole records; a trailing piece shorter than kRecordSize is dropped, and
// the first chunk is the record at offset zero, so a 61-record file gives 61 chunks.
std::vector<std::vector<uint8_t>> recordsOf(const std::vector<uint8_t>& file)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t off = 0; off + kRecordSize <= file.size(); off += kRecordSize)
        out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(off),
                         file.begin() + static_cast<std::ptrdiff_t>(off + kRecordSize));
    return out;
}

} // namespace

TEST(DemoCongregation, SixtyPersonsOpenAgainWithTheirListsGroupsAndHouseholds)
{
    CTempFolder tmp;
    // Neither folder exists yet, so writing must create both levels.
    const fs::path dir = tmp / "uusi" / "demo"; // created with its parent
    CScriptedPrompter writer;
    std::string error;
    // The first option is the person count; the second selects which data is generated, as the
    // same-seed test shows, and false keeps the records in sorted order.
    ASSERT_TRUE(write(dir, {60, 7, false}, kToday, &error, &writer)) << error;
    // Only the start-up notice: no replaced character, no file that could not be written.
    std::string all;
    for (const auto& m : writer.messages)
        all += m + "\n";
    // The joined text is only printed if the count is wrong.
    EXPECT_EQ(writer.messages.size(), 1u) << all;
    // Sixty persons plus the record at index 0 give 61 records.
    EXPECT_EQ(fs::file_size(dir / "tdat9.bin"), 61u * kRecordSize);
    EXPECT_FALSE(fs::exists(dir / "rmkundo.dat"));

    COpened o(dir);
    ASSERT_TRUE(o.ok);
    const CKelvoDoc& doc = o.doc;
    EXPECT_FALSE(doc.readOnly());
    EXPECT_FALSE(doc.modified()); // nothing to repair: ids unique, links valid
    EXPECT_EQ(o.prompter.messages.size(), 1u);
    ASSERT_EQ(doc.count(), 61);
    // 52 + 2 + 3 + 1 + 1 = 59 persons on these lists; the sixtieth is the circuit overseer, kept
    // last at index 60.
    EXPECT_EQ(doc.countList(kListActive), 52);
    EXPECT_EQ(doc.countList(kListInactive), 2);
    EXPECT_EQ(doc.countList(kListBibleStudent), 3);
    EXPECT_EQ(doc.countList(kListMoved), 1);
    EXPECT_EQ(doc.countList(kListDeleted), 1);
    EXPECT_EQ(doc.coIndex(), 60);
    EXPECT_EQ(doc.record(60).id(), 30003);

    std::set<uint16_t> ids;
    // Index 0 is skipped; every person from 1 up must have an id of at least 100, and a failed set
    // insert marks a repeat.
    for (int i = 1; i < doc.count(); ++i) {
        EXPECT_GE(doc.record(i).id(), 100);
        EXPECT_TRUE(ids.insert(doc.record(i).id()).second) << "duplicate id " << doc.record(i).id();
    }
    // Pairs run from (1,2) to (58,59): the last record, the circuit overseer, is left out because
    // it is placed last whatever its name.
    for (int i = 2; i < doc.count() - 1; ++i)
        EXPECT_LE(o.doc.compare(i - 1, i), 0) << "records " << i - 1 << " and " << i << " out of order";

    // Every group has an overseer who is an active publisher of that group.
    const CGroupTable& groups = doc.groups();
    ASSERT_GT(groups.count(), 0);
    // Groups are numbered from 1 through count.
    for (int g = 1; g <= groups.count(); ++g) {
        const std::string overseer = groups.text(g, GroupText::Overseer);
        const bool found = std::any_of(doc.listIndexes(kListActive).begin(), doc.listIndexes(kListActive).end(),
                                       [&](int i) {
                                           return fullName(doc.record(i)) == overseer
                                               && doc.record(i).u8(field::group) == g;
                                       });
        EXPECT_TRUE(found) << "group " << g << " overseer " << overseer;
        EXPECT_FALSE(groups.text(g, GroupText::Time).empty());
    }

    // Households point at heads; elders and servants are men.
    int members = 0;
    for (int i = 1; i < doc.count(); ++i) {
        const CRecord& r = doc.record(i);
        // A nonzero household value is the head's id; the head must be found at an index above 0
        // and carry flag 0x04.
        if (const uint16_t head = r.u16(field::household)) {
            ++members;
            const int h = doc.indexOfId(head);
            ASSERT_GT(h, 0);
            EXPECT_TRUE(doc.record(h).u8(field::flags) & 0x04) << "household head flag of " << head;
        }
        // The low two bits of flags hold the privilege; values 1 and 2 also require bit 0x20 and
        // the active list.
        const int privilege = r.u8(field::flags) & 3;
        if (privilege == 1 || privilege == 2) {
            EXPECT_TRUE(r.u8(field::flags) & 0x20);
            EXPECT_EQ(r.list(), kListActive);
        }
        if (r.list() == kListInactive) {
            // The high nibble of status must be set, and the status year byte must decode to 2024
            // or later.
            EXPECT_NE(r.u8(field::status) >> 4, 0); // the month of becoming inactive
            EXPECT_GE(yearFromByte(r.u8(field::statusyear)), 2024);
        }
    }
    EXPECT_GT(members, 0);

    // The month's bookkeeping: November open, late reports counted, remarks and attendance.
    EXPECT_EQ(doc.header().monthState(10), 1);
    // December stays unopened because the report month is November.
    EXPECT_EQ(doc.header().monthState(11), 0);
    EXPECT_GT(doc.lateList().size(), 0);
    EXPECT_GT(doc.totals()[0][8] + doc.totals()[1][8] + doc.totals()[2][8], 20);
    // Row 0 column 5 must equal the 52 persons on the active list.
    EXPECT_EQ(doc.totals()[0][5], 52);
    EXPECT_GT(doc.remarks().size(), 1);
    // Month index 9 is October, one before the open month 10.
    EXPECT_GT(doc.monthTable().value(9, 0, 0, 8), 0); // October 2026 was counted and stored
    for (int block = 0; block < 2; ++block) {
        int sum = 0, held = 0;
        for (int k = 0; k < 5; ++k) {
            // Each block has five week slots; a nonzero slot counts as a held meeting, and at
            // least three must be held, so the average never divides by zero.
            sum += doc.attendance().week(block, k, 10, 0);
            held += doc.attendance().week(block, k, 10, 0) != 0;
        }
        EXPECT_GE(held, 3);
        EXPECT_EQ(doc.attendance().total(block, 10, 0), sum);
        EXPECT_EQ(doc.attendance().meetings(block, 10, 0), held);
        // Half rounds up: a sum of 250 over 4 meetings gives (500 + 4) / 8 = 63, while 245 gives
        // (490 + 4) / 8 = 61.
        EXPECT_EQ(doc.attendance().average(block, 10, 0), (2 * sum + held) / (2 * held)); // half up
    }
}

// Before the reporting change (month count 284, September 2023) a report holds the five values;
// after it a publisher reports only the shared-in-ministry mark and studies, pioneers hours too.
TEST(DemoCongregation, ReportsTakeTheFormOfTheirMonth)
{
    CTempFolder tmp;
    const CDate today{2024, 6, 10}; // report month May 2024; the window reaches back to June 2022
    ASSERT_TRUE(write(tmp.path(), {120, 3, false}, today));
    COpened o(tmp.path(), today);
    ASSERT_TRUE(o.ok);
    const CKelvoDoc& doc = o.doc;
    const int rc = doc.reportMonth().count;
    // 24 * 12 + 4 = 292 for May 2024, so 284 = 23 * 12 + 8 is September 2023, and rc - 23 = 269 is
    // June 2022, a 24-month window.
    ASSERT_EQ(rc, 24 * 12 + 4);

    int fiveValue = 0, withFraction = 0, currentForm = 0, pioneerHours = 0, credits = 0;
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        for (int c = rc - 23; c <= rc; ++c) {
            const CMonth mc{c};
            // Each month count maps to a slot by index and parity; the slot's year byte must match
            // the month's two-digit year.
            const int m = mc.index(), p = mc.parity();
            if (!hasReported(r, m, p))
                continue;
            EXPECT_EQ(r.byte(field::slotyear, m, p), mc.year2());
            // Kind 0 is counted as a publisher report in the current form; any other kind must
            // report hours.
            const int kind = r.byte(field::Pio, m, p) & 3;
            const uint16_t bist = r.word(field::BiSt, m, p);
            if (!mc.currentForm()) {
                ++fiveValue;
                // The top four bits of BiSt hold a fraction, expected only before the change.
                withFraction += (bist >> 12) != 0;
                // The mark alone stands for less than one hour.
                if (bist & kSharedBit) {
                    EXPECT_EQ(r.word(field::Hours, m, p), 0);
                }
                continue;
            }
            // In the current form placements, videos, return visits and the fraction all stay
            // zero.
            EXPECT_EQ(r.word(field::Plcmts, m, p), 0);
            EXPECT_EQ(r.word(field::Videos, m, p), 0);
            EXPECT_EQ(r.word(field::RVs, m, p), 0);
            EXPECT_EQ(bist >> 12, 0);
            if (kind == 0) {
                ++currentForm;
                EXPECT_EQ(r.word(field::Hours, m, p), 0);
                EXPECT_TRUE(bist & kSharedBit);
            } else {
                ++pioneerHours;
                EXPECT_GT(r.word(field::Hours, m, p), 0);
            }
            // A credit appears only with kind 2, and credit plus hours stays at most 55; its
            // remark reads, for a credit of 15, "15 +Tunnit".
            if (const uint16_t credit = r.word(field::PioCredit, m, p)) {
                ++credits;
                EXPECT_EQ(kind, 2);
                EXPECT_LE(credit + r.word(field::Hours, m, p), 55);
                const int rem = r.word(field::Remark, m, p);
                ASSERT_GT(rem, 0);
                EXPECT_EQ(doc.remarks().at(rem).text(), std::to_string(credit) + " +Tunnit");
            }
        }
    }
    EXPECT_GT(fiveValue, 500);
    EXPECT_GT(withFraction, 0);
    EXPECT_GT(currentForm, 500);
    EXPECT_GT(pioneerHours, 0);
    EXPECT_GT(credits, 0);
}

TEST(DemoCongregation, SameSeedSameFilesAndShuffledOrderSortsBack)
{
    CTempFolder tmp;
    // a and b share every option and must match byte for byte; c differs only in the second value,
    // s only in shuffling.
    ASSERT_TRUE(write(tmp / "a", {60, 42, false}));
    ASSERT_TRUE(write(tmp / "b", {60, 42, false}));
    ASSERT_TRUE(write(tmp / "c", {60, 43, false}));
    ASSERT_TRUE(write(tmp / "s", {60, 42, true}));

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp / "a"))
        if (e.is_regular_file() && e.path().filename() != "buhist.dat") // the history holds the folder's path
            names.push_back(e.path().filename().string());
    ASSERT_GE(names.size(), 12u);
    // The archive of October, index 9, lies in Kv9_10 and must match too.
    names.push_back("Roll/Kv9_10/tdat9.bin");
    for (const auto& n : names)
        EXPECT_EQ(tmp.read("a/" + n), tmp.read("b/" + n)) << n;
    EXPECT_NE(tmp.read("a/tdat9.bin"), tmp.read("c/tdat9.bin"));

    // The shuffled file holds the same records in another order, and opening sorts them back.
    const auto ordered = tmp.read("a/tdat9.bin");
    const auto shuffled = tmp.read("s/tdat9.bin");
    ASSERT_NE(ordered, shuffled);
    // Sorting both chunk lists compares the records as a multiset, independent of order.
    auto x = recordsOf(ordered), y = recordsOf(shuffled);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    EXPECT_EQ(x, y);
    COpened a(tmp / "a"), s(tmp / "s");
    ASSERT_TRUE(a.ok && s.ok);
    EXPECT_EQ(a.doc.records(), s.doc.records());
}

TEST(DemoCongregation, RefusesAFolderThatHoldsADataSet)
{
    // Each name gets a fresh folder: writing must fail, name the file in the error, leave it
    // unchanged and add nothing beside it.
    for (const char* name : {"tdat9.bin", "TDAT9.BIN", "tdat7.bin", "remark9.dat"}) {
        CTempFolder tmp;
        const std::vector<uint8_t> existing = test::mainFile({test::diskHeader(), test::CDiskRecord{}.fname("Oma").lname("Tieto").id(100)});
        tmp.write(name, existing);
        std::string error;
        EXPECT_FALSE(write(tmp.path(), {}, kToday, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_EQ(tmp.read(name), existing);
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator{}), 1) << name;
    }
}

TEST(DemoCongregation, PersonCountLimits)
{
    struct Case {
        int persons;
        bool ok;
        int active, co;
    };
    for (const Case& c : {Case{0, false, 0, 0}, Case{-3, false, 0, 0}, Case{1510, false, 0, 0},
                          Case{1, true, 1, 0}, Case{2, true, 1, 1}, Case{1509, true, -1, 1}}) {
        CTempFolder tmp;
        const fs::path dir = tmp / "d";
        std::string error;
        ASSERT_EQ(write(dir, {c.persons, 5, c.persons == 1509}, kToday, &error), c.ok) << c.persons << " " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            // A refused count must not create the folder.
            EXPECT_FALSE(fs::exists(dir)) << c.persons;
            continue;
        }
        COpened o(dir);
        ASSERT_TRUE(o.ok);
        EXPECT_FALSE(o.doc.readOnly());
        // Each person adds one record to the one at index 0.
        EXPECT_EQ(o.doc.count(), c.persons + 1);
        EXPECT_EQ(o.doc.countList(kListCircuitOverseer), c.co);
        if (c.active >= 0) {
            EXPECT_EQ(o.doc.countList(kListActive), c.active) << c.persons;
        }
        EXPECT_GE(o.doc.groups().count(), 1);
        EXPECT_LE(o.doc.groups().count(), 20);
    }
}

TEST(DemoCongregation, ShowsEveryKindOfData)
{
    CTempFolder tmp;
    const fs::path dir = tmp / "d";
    std::string error;
    ASSERT_TRUE(write(dir, {120, 11, false}, kToday, &error)) << error;
    for (const char* f : {"tdat9.bin", "tcard.dat", "bkstudy.dat", "remark9.dat", "xten7.dat", "tlt15.dat",
                          "tappt.dat", "emerg.dat", "spneed.dat", "meetin9.dat", "kelvo.ini", "buhist.dat"})
        EXPECT_TRUE(fs::exists(dir / f)) << f;

    COpened o(dir);
    ASSERT_TRUE(o.ok);
    const CKelvoDoc& doc = o.doc;
    int emails = 0, longNames = 0, withEmergency = 0, needs = 0, special = 0;
    // Counts persons per emergency id, so at least one id must be shared by two or more persons.
    std::map<uint16_t, int> sharing;
    for (int i = 1; i < doc.count(); ++i) {
        const CRecord& r = doc.record(i);
        const CExtension ext = doc.extensionOf(i);
        emails += !ext.email.empty();
        longNames += !ext.longname.empty();
        if (const uint16_t e = r.u16(field::emerg)) {
            ++withEmergency;
            ++sharing[e];
            EXPECT_NE(doc.emergency().find(e), nullptr) << e;
        }
        if (const uint16_t n = r.u16(field::specneed)) {
            ++needs;
            EXPECT_NE(doc.specialNeeds().find(n), nullptr) << n;
        }
        // Counts parity-0 slots over all twelve months whose Pio kind is 3.
        for (int m = 0; m < 12; ++m)
            special += (r.byte(field::Pio, m, 0) & 3) == 3;
    }
    EXPECT_GT(emails, 20);
    EXPECT_GT(longNames, 0);
    EXPECT_GT(withEmergency, 20);
    EXPECT_TRUE(std::any_of(sharing.begin(), sharing.end(), [](const auto& kv) { return kv.second >= 2; }));
    EXPECT_GT(needs, 0);
    EXPECT_GT(special, 0);
    EXPECT_GT(doc.countList(kListDeleted), 0);
    EXPECT_GT(doc.countList(kListInactive), 0);
    EXPECT_GT(doc.countList(kListMoved), 0);
    EXPECT_GT(doc.countList(kListBibleStudent), 0);
    EXPECT_GT(doc.appointments().size(), 0);
    EXPECT_GT(doc.lateList().entries().size(), 0u);

    // Three month archives, each the congregation in its own report month, in the history.
    const CMonth R = doc.reportMonth();
    for (int j = 1; j <= 3; ++j) {
        // With j = 1 the archive holds October 2026, opened on 2026-11-12 so that its report month
        // is October again; j runs to 3, giving September 2026 and August 2026.
        const CMonth archived{R.count - j};
        const fs::path folder = dir / "Roll" / ("Kv9_" + std::to_string(archived.index() + 1));
        ASSERT_TRUE(fs::exists(folder / "tdat9.bin")) << folder;
        COpened a(folder, CDate{kToday.year, kToday.month - j, 12});
        ASSERT_TRUE(a.ok) << folder;
        EXPECT_EQ(a.doc.reportMonth().count, archived.count);
    }
    CBackupHistory history;
    history.load(dir / "buhist.dat");
    // One valid history entry is expected for each of the three archives.
    EXPECT_EQ(history.validEntries().size(), 3u);
}
