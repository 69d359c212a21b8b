#include "store/month_archive.hpp"

#include "store/backup_history.hpp"
#include "reporting/month_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;
using namespace kelvo;
using namespace kelvo::test;
using Answer = CPrompter::Answer;

namespace {

void setModifiedTime(const fs::path& p, int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    const auto sys = std::chrono::system_clock::from_time_t(std::mktime(&t));
    fs::last_write_time(p, std::chrono::file_clock::from_sys(sys));
}

class Archive : public CMonthFixture {
protected:
    std::vector<uint8_t> mainImage()
    {
        add("Liisa", "Aho", 101);
        return mainFile({records.begin(), records.end()});
    }
};

} // namespace

TEST_F(Archive, JanuaryGoesIntoDecembersFolderWithAHistoryEntry)
{
    const auto image = mainImage();
    dir.write("tdat9.bin", image);
    dir.write("Remark9.dat", CRemarkFile().add("Sairas", 1, 1, 101).b.v);
    dir.write("kelvo.ini", {'[', 'N', 'a', 'g', ']', '\r', '\n'});
    const CArchiveResult res = archiveBeforeInitialising(dir.path(), CMonth::of(27, 0), {2027, 2, 3}, prompter);
    EXPECT_EQ(res.outcome, CArchiveResult::Outcome::Written);
    EXPECT_EQ(res.folder, dir / "Roll" / "Kv9_12");
    EXPECT_EQ(dir.read("Roll/Kv9_12/tdat9.bin"), image);
    EXPECT_EQ(dir.read("Roll/Kv9_12/remark9.dat").size(), 96u);
    EXPECT_TRUE(dir.exists("Roll/Kv9_12/kelvo.ini"));
    EXPECT_FALSE(dir.exists("Roll/Kv9_12/xten7.dat")); // missing files are not copied
    EXPECT_TRUE(prompter.messages.empty());
    CBackupHistory h;
    h.load(dir / "buhist.dat");
    EXPECT_EQ(h.entries()[0], (CHistoryEntry{"Helmikuu 3 2027 (Roll)", (dir / "Roll" / "Kv9_12").string()}));
}

TEST_F(Archive, ACurrentArchiveIsNotWrittenAgain)
{
    dir.write("tdat9.bin", mainImage());
    dir.write("roll/KV9_10/tdat9.bin", std::vector<uint8_t>(816, 7));
    const fs::path archived = dir / "roll" / "KV9_10" / "tdat9.bin";

    // Written in November for November: current (the second initialisation of a month).
    setModifiedTime(archived, 2026, 11, 5);
    CArchiveResult res = archiveBeforeInitialising(dir.path(), CMonth::of(26, 10), {2026, 12, 3}, prompter);
    EXPECT_EQ(res.outcome, CArchiveResult::Outcome::Current);
    EXPECT_EQ(dir.read("roll/KV9_10/tdat9.bin"), std::vector<uint8_t>(816, 7));
    EXPECT_FALSE(dir.exists("buhist.dat"));

    // Written a year ago, in the same calendar year as the report month's (December is
    // initialised in January): a year test would keep it; it is renewed.
    setModifiedTime(archived, 2026, 1, 5);
    EXPECT_FALSE(archiveIsCurrent(archived.parent_path(), CMonth::of(26, 11)));
    setModifiedTime(archived, 2027, 1, 5);
    EXPECT_TRUE(archiveIsCurrent(archived.parent_path(), CMonth::of(26, 11)));

    // Too short to hold a data set: not current; the folder found case-insensitively is reused.
    dir.write("roll/KV9_10/tdat9.bin", std::vector<uint8_t>(500, 7));
    setModifiedTime(archived, 2026, 11, 5);
    res = archiveBeforeInitialising(dir.path(), CMonth::of(26, 10), {2026, 12, 3}, prompter);
    EXPECT_EQ(res.outcome, CArchiveResult::Outcome::Written);
    EXPECT_EQ(dir.read("roll/KV9_10/tdat9.bin").size(), 2u * 816);
    EXPECT_FALSE(dir.exists("Roll"));
}

TEST_F(Archive, AnArchiveThatCannotBeWrittenIsToldAndDoesNotStop)
{
    dir.write("tdat9.bin", mainImage());
    dir.write("Roll", {1}); // a file where the folder should be
    CArchiveResult res = archiveBeforeInitialising(dir.path(), CMonth::of(26, 10), {2026, 12, 3}, prompter);
    EXPECT_EQ(res.outcome, CArchiveResult::Outcome::Failed);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("Kuukauden arkistokopiota ei voitu tallentaa"), std::string::npos);
    // The archive and its history entry arrive together: an entry would name today's date for an
    // archive that is older or missing.
    EXPECT_FALSE(res.historyRecorded);
    EXPECT_FALSE(dir.exists("buhist.dat"));
    fs::remove(dir / "Roll");

    // Copies that fail are named, and so is the history that could not be written.
    prompter.messages.clear();
    {
        CWritesFail fail;
        res = archiveBeforeInitialising(dir.path(), CMonth::of(26, 10), {2026, 12, 3}, prompter);
    }
    EXPECT_EQ(res.outcome, CArchiveResult::Outcome::Failed);
    EXPECT_FALSE(res.historyRecorded);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("tdat9.bin"), std::string::npos);
}

TEST_F(Archive, PreviousMonthIsViewedReadOnlyAndLeft)
{
    // Today: report month November 2026. The archive of October holds an older data set.
    setState(10, 1);
    add("Liisa", "Aho", 101).word(off::Hours, 10, 0, 10);
    const auto current = mainFile({records.begin(), records.end()});
    dir.write("tdat9.bin", current);
    dir.write("remark9.dat", CRemarkFile().add("nykyinen", 11, 0, 101).b.v);
    CDiskRecord oldHeader = diskHeader();
    CDiskRecord oldLiisa;
    oldLiisa.fname("Liisa").lname("Aho").id(101).needbits(0x8000).word(off::Hours, 9, 0, 7);
    CDiskRecord oldPekka;
    oldPekka.fname("Pekka").lname("Virta").id(102).needbits(0x8000);
    const auto archived = mainFile({oldHeader, oldLiisa, oldPekka});
    dir.write("Roll/Kv9_10/tdat9.bin", archived);

    auto doc = reopen({2026, 12, 12});
    ASSERT_TRUE(doc->availableArchives()[0]);
    const auto remarks = dir.read("remark9.dat");
    doc->setModified();
    doc->remarks().at(1).setText("tallentamaton");

    prompter.answers = {Answer::Cancel};
    EXPECT_EQ(doc->enterPreviousMonth(1), CKelvoDoc::ViewResult::Cancelled);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], "Tallennetaanko muutokset?");
    EXPECT_FALSE(doc->previousMonthView());

    prompter.answers = {Answer::No}; // the unsaved remark never reaches the file
    ASSERT_EQ(doc->enterPreviousMonth(1), CKelvoDoc::ViewResult::Entered);
    EXPECT_EQ(dir.read("remark9.dat"), remarks);
    EXPECT_FALSE(dir.exists("rmkundo.dat"));
    EXPECT_TRUE(doc->previousMonthView());
    EXPECT_EQ(doc->reportMonth().text(), "2026-10");
    EXPECT_EQ(doc->realReportMonth().text(), "2026-11");
    EXPECT_EQ(doc->countList(kListActive), 2);
    EXPECT_EQ(doc->record(doc->indexOfId(101)).word(field::Hours, 9, 0), 7);

    // Nothing is saved and leaving asks nothing.
    doc->setModified();
    EXPECT_TRUE(doc->saveAll());
    EXPECT_EQ(dir.read("tdat9.bin"), current);
    EXPECT_EQ(dir.read("Roll/Kv9_10/tdat9.bin"), archived);
    EXPECT_FALSE(dir.exists("Roll/Kv9_10/rmkundo.dat"));

    doc->leavePreviousMonth();
    EXPECT_FALSE(doc->previousMonthView());
    EXPECT_EQ(doc->reportMonth().text(), "2026-11");
    EXPECT_EQ(doc->countList(kListActive), 1);
    EXPECT_EQ(doc->record(1).word(field::Hours, 10, 0), 10);
    EXPECT_FALSE(doc->modified());
    EXPECT_FALSE(dir.exists("rmkundo.dat"));
    EXPECT_TRUE(doc->availableArchives()[0]);

    ASSERT_EQ(doc->enterPreviousMonth(1), CKelvoDoc::ViewResult::Entered);
    prompter.questions.clear();
    EXPECT_EQ(doc->leave(), CKelvoDoc::LeaveResult::Closed);
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(Archive, MonthsBackCrossTheYear)
{
    // Report month February 2027: one month back is January (Kv9_1), two is December 2026 (Kv9_12).
    setState(1, 1);
    dir.write("tdat9.bin", mainImage());
    CDiskRecord jan;
    jan.fname("Tammi").lname("Kuu").id(201).needbits(0x8000);
    CDiskRecord dec;
    dec.fname("Joulu").lname("Kuu").id(212).needbits(0x8000);
    dir.write("Roll/Kv9_1/tdat9.bin", mainFile({diskHeader(), jan}));
    dir.write("Roll/Kv9_12/tdat9.bin", mainFile({diskHeader(), dec}));
    auto doc = reopen({2027, 3, 5});
    ASSERT_EQ(doc->reportMonth().text(), "2027-02");
    EXPECT_TRUE(doc->availableArchives()[0]);
    EXPECT_TRUE(doc->availableArchives()[1]);
    EXPECT_FALSE(doc->availableArchives()[2]);

    ASSERT_EQ(doc->enterPreviousMonth(1), CKelvoDoc::ViewResult::Entered);
    EXPECT_EQ(doc->reportMonth().text(), "2027-01");
    EXPECT_NE(doc->indexOfId(201), 0);
    ASSERT_EQ(doc->enterPreviousMonth(2), CKelvoDoc::ViewResult::Entered); // from within the view
    EXPECT_EQ(doc->reportMonth().text(), "2026-12");
    EXPECT_NE(doc->indexOfId(212), 0);
    doc->leavePreviousMonth();
    EXPECT_EQ(doc->reportMonth().text(), "2027-02");
    EXPECT_NE(doc->indexOfId(101), 0);
}

TEST_F(Archive, LeavingTheViewReturnsToTheMonthChosenAndForgetsTheArchiveState)
{
    // Started in November 2026; the month dialog then moved the work to October.
    setState(9, 1);
    dir.write("tdat9.bin", mainImage());
    CDiskRecord sep;
    sep.fname("Syys").lname("Kuu").id(209).needbits(0x8000);
    // The September archive holds more records than fit: the view opens it read-only.
    std::vector<CDiskRecord> big{diskHeader()};
    for (int i = 0; i < kRecordCapacity + 1; ++i)
        big.push_back(sep);
    dir.write("Roll/Kv9_9/tdat9.bin", mainFile(big));
    auto doc = reopen({2026, 12, 12});
    doc->changeReportMonth(CMonth::of(26, 9));
    ASSERT_EQ(doc->reportMonth().text(), "2026-10");
    ASSERT_EQ(doc->enterPreviousMonth(1), CKelvoDoc::ViewResult::Entered);
    EXPECT_EQ(doc->reportMonth().text(), "2026-09");
    EXPECT_TRUE(doc->readOnly());
    doc->leavePreviousMonth();
    EXPECT_EQ(doc->reportMonth().text(), "2026-10");
    EXPECT_FALSE(doc->readOnly());
    doc->setModified();
    EXPECT_TRUE(doc->saveAll());
}
