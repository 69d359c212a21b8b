// Nothing a secretary saved may be lost: interrupted saves and archives leave exactly the old or
// exactly the new data set, damaged or unreadable files are never taken for missing ones, and
// opening writes nothing. The fixture folder is built byte by byte from the layout tables.
#include "store/commit_journal.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_archive.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvo;
using test::CBytes;
using test::CDiskRecord;
using test::folderSnapshot;
using test::Snapshot;
namespace fs = std::filesystem;

namespace {

constexpr CDate kToday{2026, 12, 12}; // report month November 2026 (R = 10)

// Every file and folder under root (the lock file aside) with its bytes; folders end in "/".
Snapshot snapshot(const fs::path& root, const std::string& skipTop = {})
{
    std::vector<std::string> skip{".kelvo.lock"};
    if (!skipTop.empty())
        skip.push_back(skipTop);
    return folderSnapshot(root, skip);
}

std::string describe(const Snapshot& s)
{
    std::string out;
    for (const auto& [name, bytes] : s)
        out += name + " (" + std::to_string(bytes.size()) + ") ";
    return out;
}

// A small data set: two persons, a remark, a group, appointments, a shared-in-ministry mark of
// an older month in tlt15.dat, the month table, attendance, an extension entry and settings.
void writeFixture(const test::CTempFolder& dir)
{
    CDiskRecord h = test::diskHeader();
    h.r.u16(196, 0x8000);
    CDiskRecord a;
    a.fname("Liisa").lname("Aho").addr("Kotikatu 1").id(102).list(0).needbits(0x8000);
    a.r.u8(181, 1).u16(184, 1);
    a.word(384, 10, 0, 12).byte(744, 10, 0, 26);
    CDiskRecord b;
    b.fname("Pekka").lname("Virta").id(103).list(0).needbits(0x8000);
    dir.write("tdat9.bin", test::mainFile({h, a, b}));

    CBytes rem(48 * 2);
    rem.str(48, "Sairas").u8(48 + 44, 11).u8(48 + 45, 0).u16(48 + 46, 102);
    dir.write("remark9.dat", rem.v);

    CBytes g(2141);
    g.u8(0, 1).u8(2101, 2); // one group, no texts
    dir.write("bkstudy.dat", g.v);

    CBytes appt(32);
    appt.u16(0, 103).u16(2, 1).str(4, "01012020");
    dir.write("tappt.dat", appt.v);

    CBytes marks(32);
    marks.u16(0, 102).u8(2 + 2 * 11 + 0, 1); // December 2025
    dir.write("tlt15.dat", marks.v);

    CBytes tcard(1728);
    tcard.u16(144 * 10, 3);
    dir.write("tcard.dat", tcard.v);

    CBytes meet(1344);
    meet.u16(96 + 6 * 10, 40);
    dir.write("meetin9.dat", meet.v);

    CBytes x(192 * 2);
    x.u16(192, 102);
    dir.write("xten7.dat", x.v);

    dir.write("kelvo.ini", CBytes().str(0, "[Nag]\r\nK\xC3\xA4yt\xC3\xB6ss\xC3\xA4=1\r\n").v);
    dir.write("ruxcfg.cfg", std::vector<uint8_t>(7, 0));
}

// The edit every save test makes: new hours and remark for Liisa, Pekka's appointment removed
// (so tappt.dat goes away in the same commit).
void change(CKelvoDoc& doc)
{
    const int i = doc.indexOfId(102);
    ASSERT_GT(i, 0);
    doc.record(i).setWord(field::Hours, 10, 0, 30);
    const int r = doc.record(i).word(field::Remark, 10, 0);
    ASSERT_GT(r, 0);
    doc.remarks().at(r).setText("Terve taas");
    doc.appointments().removePerson(103);
    doc.setModified();
}

struct Safety : ::testing::Test {
    test::CScriptedPrompter prompter;
    CFixedClock clock{kToday};

    void TearDown() override { fileops::clearFault(); }

    bool opens(const fs::path& dir)
    {
        test::CScriptedPrompter p;
        CKelvoDoc doc(p, clock);
        const bool ok = doc.open(dir);
        doc.close();
        return ok;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Fault injection: every step of Save all, failing or stopping the process

TEST_F(Safety, EveryInterruptedStepOfSaveAllLeavesTheOldOrTheNewDataSet)
{
    test::CTempFolder ref;
    writeFixture(ref);
    const Snapshot before = snapshot(ref.path());
    int total = 0;
    {
        CKelvoDoc doc(prompter, clock);
        ASSERT_TRUE(doc.open(ref.path()));
        change(doc);
        fileops::resetCount();
        ASSERT_TRUE(doc.saveAll());
        total = fileops::count();
    }
    const Snapshot after = snapshot(ref.path());
    ASSERT_NE(before, after);
    ASSERT_FALSE(after.count("tappt.dat"));
    ASSERT_GT(total, 10);

    for (int error : {0, ENOSPC, EIO}) {
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE("error " + std::to_string(error) + ", operation " + std::to_string(n));
            test::CTempFolder dir;
            writeFixture(dir);
            {
                test::CScriptedPrompter p;
                CKelvoDoc doc(p, clock);
                ASSERT_TRUE(doc.open(dir.path()));
                change(doc);
                fileops::failAt(n, error);
                bool saved = false;
                try {
                    saved = doc.saveAll();
                } catch (const fileops::CStopped&) {
                    // The process "died" here: the document in memory is abandoned.
                }
                fileops::clearFault();
                if (error != 0) {
                    // Still running: a failed save says so and leaves no half-saved folder.
                    const Snapshot now = snapshot(dir.path());
                    if (saved) {
                        EXPECT_EQ(now, after);
                    } else {
                        EXPECT_TRUE(now == before || now == after) << describe(now);
                    }
                    if (!saved) {
                        EXPECT_FALSE(p.messages.empty());
                    }
                }
            }
            ASSERT_TRUE(opens(dir.path())); // the next start recovers
            const Snapshot now = snapshot(dir.path());
            EXPECT_TRUE(now == before || now == after) << describe(now);
        }
    }
}

TEST_F(Safety, EveryInterruptedStepOfArchiveAndMonthSaveLeavesAWholeArchiveOrNone)
{
    const CMonth december = CMonth::of(26, 11);
    test::CTempFolder ref;
    writeFixture(ref);
    const Snapshot dataBefore = snapshot(ref.path());
    int total = 0;
    {
        CKelvoDoc doc(prompter, clock);
        ASSERT_TRUE(doc.open(ref.path()));
        fileops::resetCount();
        ASSERT_EQ(archiveBeforeInitialising(ref.path(), december, kToday, prompter).outcome,
                  CArchiveResult::Outcome::Written);
        change(doc);
        ASSERT_TRUE(doc.saveAll());
        total = fileops::count();
    }
    const Snapshot dataAfter = snapshot(ref.path(), "Roll");
    Snapshot archive = snapshot(ref.path() / "Roll" / "Kv9_11");
    ASSERT_EQ(archive.erase("kelvo-manifest.txt"), 1u);
    Snapshot expectedArchive;
    for (const auto& [name, bytes] : dataBefore)
        if (name != "buhist.dat")
            expectedArchive[name] = bytes;
    ASSERT_EQ(archive, expectedArchive);
    EXPECT_EQ(fs::status(ref.path() / "Roll" / "Kv9_11").permissions() & fs::perms::all, fs::perms::owner_all);

    for (int error : {0, ENOSPC}) {
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE("error " + std::to_string(error) + ", operation " + std::to_string(n));
            test::CTempFolder dir;
            writeFixture(dir);
            {
                test::CScriptedPrompter p;
                CKelvoDoc doc(p, clock);
                ASSERT_TRUE(doc.open(dir.path()));
                fileops::failAt(n, error);
                try {
                    archiveBeforeInitialising(dir.path(), december, kToday, p);
                    change(doc);
                    doc.saveAll();
                } catch (const fileops::CStopped&) {
                }
                fileops::clearFault();
            }
            ASSERT_TRUE(opens(dir.path()));
            Snapshot data = snapshot(dir.path(), "Roll");
            data.erase("buhist.dat");
            Snapshot before = dataBefore, afterData = dataAfter;
            afterData.erase("buhist.dat");
            EXPECT_TRUE(data == before || data == afterData) << describe(data);
            const fs::path kv = dir.path() / "Roll" / "Kv9_11";
            if (fs::exists(kv)) {
                Snapshot made = snapshot(kv);
                EXPECT_EQ(made.erase("kelvo-manifest.txt"), 1u);
                EXPECT_EQ(made, expectedArchive);
            } else {
                // A retry after the crash builds it whole.
                test::CScriptedPrompter p;
                archiveBeforeInitialising(dir.path(), december, kToday, p);
                Snapshot now = snapshot(dir.path(), "Roll");
                now.erase("buhist.dat");
                now.erase(".kelvo-record"); // the record of the last save is no data file
                Snapshot made = snapshot(kv);
                made.erase("kelvo-manifest.txt");
                EXPECT_EQ(made, now);
            }
            // No work or old folders are left behind once the folder has been opened.
            for (const auto& [name, bytes] : snapshot(dir.path() / "Roll"))
                EXPECT_EQ(name.find(".kelvo-"), std::string::npos) << name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The commit journal

TEST_F(Safety, OpeningFinishesACommittedSaveAndDiscardsAnUnfinishedOne)
{
    struct Case {
        const char* what;
        std::string journal;
        bool finished;
    };
    const Case cases[] = {
        {"committed", "KELVO-COMMIT 1\nW tcard.dat\nD tappt.dat\nEND 2\n", true},
        {"no end line", "KELVO-COMMIT 1\nW tcard.dat\nD tappt.dat\n", false},
        {"cut in its last line", "KELVO-COMMIT 1\nW tcard.dat\nD tappt.dat\nEND 2", false},
        {"wrong count", "KELVO-COMMIT 1\nW tcard.dat\nD tappt.dat\nEND 3\n", false},
        {"a path outside the folder", "KELVO-COMMIT 1\nW ../tcard.dat\nEND 1\n", false},
        {"garbage", "\x01\x02zzz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CTempFolder dir;
        writeFixture(dir);
        const Snapshot old = snapshot(dir.path());
        const std::vector<uint8_t> newCard(1728, 7);
        dir.write("tcard.dat.kelvo-new", newCard);
        dir.write(".kelvo-commit", std::vector<uint8_t>(c.journal.begin(), c.journal.end()));
        dir.write(".tdat9.bin.tmp123456", {1, 2, 3}); // left by an interrupted single-file write

        // Inspection sees the committed data set and writes nothing.
        {
            test::CScriptedPrompter p;
            CKelvoDoc doc(p, clock);
            doc.setInspectOnly(true);
            const Snapshot untouched = snapshot(dir.path());
            ASSERT_TRUE(doc.open(dir.path()));
            EXPECT_EQ(doc.monthTable().value(0, 0, 0, 0), c.finished ? 0x0707 : 0);
            EXPECT_EQ(doc.appointments().size(), c.finished ? 0 : 1);
            EXPECT_FALSE(doc.saveAll());
            EXPECT_EQ(snapshot(dir.path()), untouched);
        }

        ASSERT_TRUE(opens(dir.path()));
        Snapshot expected = old;
        if (c.finished) {
            expected["tcard.dat"] = newCard;
            expected.erase("tappt.dat");
        }
        EXPECT_EQ(snapshot(dir.path()), expected) << describe(snapshot(dir.path()));
    }
}

// ---------------------------------------------------------------------------------------------
// Damaged and unreadable files are never taken for missing ones

TEST_F(Safety, ADamagedOrUnreadableFileIsNamedAndNothingIsSavedOverIt)
{
    enum class Damage { Directory, Unreadable, Empty, Truncated, Random, CutOne, GrowOne, Link };
    struct Case {
        const char* file;
        Damage damage;
        bool opens; // false: the main file, the data set does not open at all
    };
    const Case cases[] = {
        {"tdat9.bin", Damage::Directory, false},   {"tdat9.bin", Damage::Unreadable, false},
        {"tdat9.bin", Damage::Empty, false},       {"tdat9.bin", Damage::Truncated, true},
        {"tdat9.bin", Damage::Random, false},      {"bkstudy.dat", Damage::Directory, true},
        {"bkstudy.dat", Damage::Unreadable, true}, {"bkstudy.dat", Damage::Empty, true},
        {"bkstudy.dat", Damage::Truncated, true},  {"bkstudy.dat", Damage::Random, true},
        {"tcard.dat", Damage::Directory, true},    {"tcard.dat", Damage::Unreadable, true},
        {"tcard.dat", Damage::Empty, true},        {"tcard.dat", Damage::Truncated, true},
        {"meetin9.dat", Damage::Empty, true},      {"meetin9.dat", Damage::Truncated, true},
        {"meetin9.dat", Damage::Directory, true},  {"tlt15.dat", Damage::Directory, true},
        {"tlt15.dat", Damage::Unreadable, true},   {"tappt.dat", Damage::Directory, true},
        {"tappt.dat", Damage::Unreadable, true},   {"xten7.dat", Damage::Directory, true},
        {"xten7.dat", Damage::Unreadable, true},   {"remark9.dat", Damage::Directory, true},
        {"remark9.dat", Damage::Unreadable, true}, {"kelvo.ini", Damage::Directory, true},
        {"kelvo.ini", Damage::Unreadable, true},   {"ruxcfg.cfg", Damage::Directory, true},
        {"ruxcfg.cfg", Damage::Unreadable, true},
        // Lengths no layout allows: a cut entry, a header that is not there, a block too long.
        {"xten7.dat", Damage::CutOne, true},       {"xten7.dat", Damage::Empty, true},
        {"remark9.dat", Damage::Empty, true},      {"tappt.dat", Damage::CutOne, true},
        {"tlt15.dat", Damage::CutOne, true},       {"kelvo.ini", Damage::Empty, true},
        {"ruxcfg.cfg", Damage::GrowOne, true},     {"buhist.dat", Damage::Empty, true},
        // A link would be read through, then replaced by a plain file at the next save.
        {"tdat9.bin", Damage::Link, true},         {"xten7.dat", Damage::Link, true},
        {"kelvo.ini", Damage::Link, true},
    };
    const bool root = ::geteuid() == 0;
    int skipped = 0;
    for (const Case& c : cases) {
        if (c.damage == Damage::Unreadable && root) {
            ++skipped; // root reads a file of mode 000 all the same
            continue;
        }
        SCOPED_TRACE(std::string(c.file) + " damage " + std::to_string(static_cast<int>(c.damage)));
        test::CTempFolder dir;
        writeFixture(dir);
        const fs::path f = dir / c.file;
        switch (c.damage) {
        case Damage::Directory:
            fs::remove(f);
            fs::create_directory(f);
            dir.write(std::string(c.file) + "/keep", {1});
            break;
        case Damage::Unreadable:
            fs::permissions(f, fs::perms::none);
            break;
        case Damage::Empty:
            dir.write(c.file, {});
            break;
        case Damage::Truncated: {
            auto bytes = dir.read(c.file);
            bytes.resize(bytes.size() - 100);
            dir.write(c.file, bytes);
            break;
        }
        case Damage::CutOne:
        case Damage::GrowOne: {
            auto bytes = dir.read(c.file);
            bytes.resize(c.damage == Damage::CutOne ? bytes.size() - 1 : bytes.size() + 1);
            dir.write(c.file, bytes);
            break;
        }
        case Damage::Link:
            dir.write(std::string("muualla/") + c.file, dir.read(c.file));
            fs::remove(f);
            fs::create_symlink(dir / "muualla" / c.file, f);
            break;
        case Damage::Random: {
            std::vector<uint8_t> bytes(c.file == std::string("tdat9.bin") ? 5000 : 3000);
            uint32_t x = 12345;
            for (auto& b : bytes)
                b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
            dir.write(c.file, bytes);
            break;
        }
        }
        const Snapshot damaged = snapshot(dir.path());

        test::CScriptedPrompter p;
        {
            CKelvoDoc doc(p, clock);
            const bool opened = doc.open(dir.path());
            EXPECT_EQ(opened, c.opens);
            bool named = false;
            for (const auto& m : p.messages)
                named = named || m.find(c.file) != std::string::npos;
            EXPECT_TRUE(named) << "no message names " << c.file;
            for (const auto& m : p.messages)
                EXPECT_EQ(m.find("duplicate co"), std::string::npos) << m;
            if (opened) {
                EXPECT_TRUE(doc.readOnly());
                doc.setModified();
                EXPECT_FALSE(doc.saveAll());
            }
            doc.close();
        }
        if (c.damage != Damage::Link)
            fs::permissions(f, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(snapshot(dir.path()), damaged);
    }
    if (skipped > 0)
        std::fprintf(stderr, "[ note ] %d unreadable-file cases skipped: the tests run as root\n", skipped);
}

TEST_F(Safety, AnEmptyMainFileAloneStillStartsAFreshDataSet)
{
    test::CTempFolder dir;
    dir.write("tdat9.bin", {});
    CKelvoDoc doc(prompter, clock);
    ASSERT_TRUE(doc.open(dir.path()));
    EXPECT_EQ(doc.count(), 1);
    EXPECT_FALSE(doc.readOnly());
}

// ---------------------------------------------------------------------------------------------
// Opening never writes; the repairs it finds are saved with the next Save all

TEST_F(Safety, OpeningWritesNothingAndTheNextSaveCarriesItsRepairs)
{
    test::CTempFolder dir;
    writeFixture(dir);
    // Two remarks for the same person, month and slot (compaction drops the first), an
    // emergency contact nobody refers to (the filter drops it) and stale early-start values
    // (cleared before the 25th).
    CBytes rem(48 * 3);
    rem.str(48, "Vanha").u8(48 + 44, 11).u16(48 + 46, 102);
    rem.str(96, "Uusi").u8(96 + 44, 11).u16(96 + 46, 102);
    dir.write("remark9.dat", rem.v);
    CBytes em(512);
    em.u16(0, 10).u16(256, 55); // Liisa's contact, and one nobody refers to
    dir.write("emerg.dat", em.v);
    {
        auto main = dir.read("tdat9.bin");
        main[816 + 186] = 10; // Liisa's emerg
        dir.write("tdat9.bin", main);
    }
    dir.write("kelvo.ini", CBytes().str(0, "[Nag]\r\nK\xC3\xA4yt\xC3\xB6ss\xC3\xA4=1\r\n[Early]\r\nYear=26\r\nMonth=12\r\n").v);
    const Snapshot before = snapshot(dir.path());

    CKelvoDoc doc(prompter, clock);
    ASSERT_TRUE(doc.open(dir.path()));
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(doc.remarks().at(doc.record(doc.indexOfId(102)).word(field::Remark, 10, 0)).text(), "Uusi");
    // Stale early-start values are no change of the user's to ask about on leaving; the next
    // save clears them (and they are ignored on the 25th, naming no coming month).
    EXPECT_FALSE(doc.modified());

    ASSERT_TRUE(doc.saveAll());
    EXPECT_EQ(dir.read("remark9.dat").size(), 96u);
    EXPECT_EQ(dir.read("emerg.dat").size(), 256u);
    const auto ini = dir.read("kelvo.ini");
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("Year=0"), std::string::npos);
}

TEST_F(Safety, AFailedCommitNamesTheReasonAndThePath)
{
    test::CTempFolder dir;
    writeFixture(dir);
    CKelvoDoc doc(prompter, clock);
    ASSERT_TRUE(doc.open(dir.path()));
    change(doc);
    const Snapshot before = snapshot(dir.path());
    fileops::failAt(1, ENOSPC);
    EXPECT_FALSE(doc.saveAll());
    fileops::clearFault();
    EXPECT_EQ(snapshot(dir.path()), before);
    ASSERT_FALSE(prompter.messages.empty());
    const std::string& m = prompter.messages.back();
    EXPECT_NE(m.find("Uutta tiedostoa ei voi luoda"), std::string::npos) << m;
    EXPECT_NE(m.find("levy täynnä"), std::string::npos) << m;
    EXPECT_NE(m.find(dir.path().string()), std::string::npos) << m;
    EXPECT_TRUE(doc.modified());
    // The changes are still there: a second try saves them.
    ASSERT_TRUE(doc.saveAll());
    EXPECT_FALSE(dir.exists("tappt.dat"));
}
