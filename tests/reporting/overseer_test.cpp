#include "reporting/collection_file.hpp"
#include "reporting/collection_import.hpp"
#include "reporting/overseer_file.hpp"

#include "reporting/collect_fixture.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Report month November 2026 (R = 10, parity 0).
constexpr CDate kToday{2026, 12, 12};
constexpr int kFeb = 1, kMar = 2, kMay = 4, kOct = 9, kNov = 10;
const std::string kT09 = "Ryhm\xC3\xA4" "1.t09";
const std::string kT19 = "Ryhm\xC3\xA4" "1.t19";

class CFakeMailer : public CMailer {
public:
    std::string to, subject, body, attachment, failure;
    int sent = 0;
    std::string sendMail(std::string_view t, std::string_view s, std::string_view b, std::string_view a) override
    {
        ++sent;
        to = t;
        subject = s;
        body = b;
        attachment = a;
        return failure;
    }
};

// The secretary's data set: group 1 is Liisa Aho (reported November, a remark in March), Timo
// Kivi, Outi Salo and Pekka Virta; Eero Ranta of group 2 holds the first remark of the table.
// The group's collection file for November, as the layout tables give it, is `t09`.
class Overseer : public CMonthFixture {
protected:
    void SetUp() override
    {
        setState(kNov, 1);
        dir.write("remark9.dat", CRemarkFile{}.add("Muualla", 3, 0, 105).add("Maaliskuu", 3, 0, 101).b.v);
        person("Liisa", "Aho", 101, 1).word(off::BiSt, kNov, 0, 0x0801);
        person("Timo", "Kivi", 103, 1);
        person("Eero", "Ranta", 105, 2);
        person("Outi", "Salo", 104, 1);
        person("Pekka", "Virta", 102, 1);

        t09.header.str(44, "sihteeri@srk.fi");
        for (const CDiskRecord& r : records)
            if (r.r.v[181] == 1)
                t09.records.push_back(r);
        t09.records[0].word(off::Remark, kMar, 0, 1);
        t09.remarks = {"Maaliskuu"};
        writeMain();
    }

    CDiskRecord& person(const std::string& first, const std::string& last, uint16_t id, uint8_t group)
    {
        CDiskRecord& r = add(first, last, id);
        r.r.u8(181, group);
        return r;
    }

    std::unique_ptr<COverseerFile> openT09(CDate today = kToday)
    {
        dir.write(kT09, t09.bytes());
        std::string error;
        auto f = COverseerFile::open(dir / kT09, today, prompter, &error);
        EXPECT_TRUE(f) << error;
        return f;
    }

    // One report through the report entry model, as its dialog's OK stores it; the overseer's note.
    template <class Fill>
    std::string enter(COverseerFile& f, uint16_t id, Fill fill)
    {
        const int index = f.indexOfId(id);
        EXPECT_NE(index, 0);
        const CRecord before = f.doc().record(index);
        CReportEntry e(f.doc(), index, prompter);
        fill(e);
        if (e.remarkStep() != 0)
            e.ok(); // the first OK after the remark field ends the remark step
        EXPECT_EQ(e.ok(), CReportEntry::OkResult::Stored);
        return f.afterEntry(e, index, f.doc().record(index) != before);
    }

    static void lateMonth(CReportEntry& e, int m)
    {
        e.pressChangeMonth();
        e.selectMonth(m);
        e.confirmMonth();
    }

    CT19 t09{kNov, 1};
};

} // namespace

TEST_F(Overseer, RoundTripByteForByte)
{
    // The secretary's program builds exactly the file of the layout tables.
    {
        auto doc = reopen(kToday);
        EXPECT_EQ(buildCollectionFile(*doc, 1, doc->reportMonth(), false, "sihteeri@srk.fi"), t09.bytes());
        doc->close();
    }

    auto f = openT09();
    EXPECT_EQ(f->group(), 1);
    EXPECT_EQ(f->month(), CMonth::of(26, kNov));
    EXPECT_EQ(f->email(), "sihteeri@srk.fi");
    EXPECT_EQ(f->returnPath(), dir / kT19);
    // Not yet reported first, each part in the file's order.
    std::vector<std::string> names;
    for (const COverseerRow& r : f->rows())
        names.push_back(r.name + (r.reported ? "+" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"Timo Kivi", "Outi Salo", "Pekka Virta", "Liisa Aho+"}));
    EXPECT_EQ(f->countsText(), "Julistajat:  4     Puuttuvat raportit:  3");
    EXPECT_FALSE(f->modified());

    // Three reports: a plain one, one with a remark, a late one.
    enter(*f, 102, [](CReportEntry& e) {
        e.setShared(true);
        e.setStudiesText("2");
    });
    enter(*f, 103, [](CReportEntry& e) {
        e.setShared(true);
        e.pressRemarks();
        ASSERT_TRUE(e.setRemarkText("Sairaana"));
        e.leaveRemarkField();
    });
    EXPECT_EQ(enter(*f, 104,
                    [](CReportEntry& e) {
                        lateMonth(e, kOct);
                        e.setShared(true);
                    }),
              "");
    EXPECT_TRUE(f->modified());
    EXPECT_EQ(COverseerFile::lateText(f->lateReports(f->indexOfId(104))), "Lokakuu \xE2\x9C\x93");
    EXPECT_EQ(f->missingCount(), 1); // Outi's report was October's

    std::string error;
    ASSERT_TRUE(f->save(&error)) << error;
    EXPECT_FALSE(f->modified());

    // The .t19: the .t09 with those figures, the late mark of October and the remarks renumbered
    // in the order of the publishers and their months; nothing else.
    CT19 t19 = t09;
    t19.records[1].word(off::BiSt, kNov, 0, 0x0800).word(off::Remark, kNov, 0, 2);
    t19.records[2].word(off::BiSt, kOct, 0, 0x0800).r.u8(155 + kOct, 1);
    t19.records[3].word(off::BiSt, kNov, 0, 0x0802);
    t19.remarks = {"Maaliskuu", "Sairaana"};
    EXPECT_EQ(dir.read(kT19), t19.bytes());
    EXPECT_EQ(dir.read(kT09), t09.bytes());

    // The secretary's import shows exactly those three and takes them over.
    auto doc = reopen(kToday);
    const std::vector<uint8_t> back = dir.read(kT19);
    const CCollectionFile file = readCollectionFile(back.data(), back.size());
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(wrongMonthText(*doc, file), "");
    CCollectionLines lines = collectionLines(*doc, file);
    EXPECT_TRUE(lines.problems.empty());
    std::vector<std::string> imported;
    for (const CImportLine& l : lines.lines)
        imported.push_back(l.name + (l.late ? " late" : "") + (l.file.remark.empty() ? "" : " " + l.file.remark));
    EXPECT_EQ(imported, (std::vector<std::string>{"Timo Kivi Sairaana", "Outi Salo (Lok) late", "Pekka Virta"}));
    CImportModel model(*doc, prompter, CImportModel::Mode::Collection, std::move(lines.lines));
    model.selectAll();
    EXPECT_EQ(model.takeOver(), 3);
    const CRecord& timo = doc->record(doc->indexOfId(103));
    EXPECT_EQ(doc->remarks().at(timo.word(field::Remark, kNov, 0)).text(), "Sairaana");
    EXPECT_EQ(doc->record(doc->indexOfId(102)).word(field::BiSt, kNov, 0), 0x0802);
    EXPECT_TRUE(doc->lateList().contains(104, kOct));
    doc->close();
}

TEST_F(Overseer, DamagedFilesAreNamedAndNothingIsWritten)
{
    const std::vector<uint8_t> good = t09.bytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string name;
        const char* says;
    };
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    CT19 twins = t09;
    twins.records[1].id(101);
    CT19 lowId = t09;
    lowId.records[2].id(7);
    CT19 farRemark = t09;
    farRemark.records[3].word(off::Remark, kMay, 0, 2);
    const std::vector<Case> cases = {
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 500), kT09, "vain 500 tavua"},
        {"month out of range", with([](auto& b) { b[238] = 12; }), kT09, "otsikon kuukausi on 12"},
        {"cut in the records", std::vector<uint8_t>(good.begin(), good.begin() + 816 * 3 + 10), kT09,
         "4 julistajaa ja 1 huomautusta eli 4128 tavua, mutta tiedostossa on vain 2458"},
        {"more records than the data", with([](auto& b) { b[180] = 9; }), kT09, "9 julistajaa"},
        {"more remarks than the data", with([](auto& b) { b[184] = 3; }), kT09, "3 huomautusta"},
        {"bytes nobody knows", with([](auto& b) { b.push_back(0); }), kT09, "lopun 1 tavua"},
        {"remark without its end", with([](auto& b) { std::fill(b.end() - 48, b.end() - 4, 'x'); }), kT09,
         "huomautus 1 ei pääty"},
        {"remark number past the entries", farRemark.bytes(), kT09, "Pekka Virta huomautuksen numero 2 (Toukokuu)"},
        {"one id twice", twins.bytes(), kT09, "tunniste 101 on kahdella julistajalla (Liisa Aho ja Timo Kivi)"},
        {"an id no lookup finds", lowId.bytes(), kT09, "Outi Salo tunniste 7"},
        {"not a collection file name", good, "Ryhma1.bin", ".t09 tai .t19"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(COverseerFile::fromBytes(c.bytes.data(), c.bytes.size(), dir / c.name, kToday, prompter, &error))
            << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.name), std::string::npos) << c.what;
    }

    // From disk: the message is shown and no .t19 appears.
    dir.write(kT09, cases[2].bytes);
    EXPECT_FALSE(COverseerFile::openAsking(dir / kT09, kToday, prompter));
    EXPECT_TRUE(told("katkennut"));
    EXPECT_FALSE(dir.exists(kT19));
    EXPECT_EQ(dir.read(kT09), cases[2].bytes);
    prompter.messages.clear();
    EXPECT_FALSE(COverseerFile::openAsking(dir / "Ryhm\xC3\xA4" "9.t09", kToday, prompter));
    EXPECT_TRUE(told("tiedostoa ei ole"));
}

TEST_F(Overseer, ReopeningContinuesWhereTheOverseerStopped)
{
    {
        auto f = openT09();
        enter(*f, 102, [](CReportEntry& e) { e.setShared(true); });
        std::string error;
        ASSERT_TRUE(f->save(&error)) << error;
    }
    auto reported = [](const COverseerFile& f, uint16_t id) {
        for (const COverseerRow& r : f.rows())
            if (r.id == id)
                return r.reported;
        return false;
    };

    // The .t09 again: the saved .t19 beside it is offered (Yes continues, No starts over from the
    // .t09, Cancel opens nothing).
    ASSERT_EQ(COverseerFile::continuation(dir / kT09, kToday), dir / kT19);
    prompter.answers = {CPrompter::Answer::Yes, CPrompter::Answer::No, CPrompter::Answer::Cancel};
    auto yes = COverseerFile::openAsking(dir / kT09, kToday, prompter);
    ASSERT_TRUE(yes);
    EXPECT_EQ(yes->path(), dir / kT19);
    EXPECT_TRUE(reported(*yes, 102));
    EXPECT_FALSE(yes->modified());
    auto no = COverseerFile::openAsking(dir / kT09, kToday, prompter);
    ASSERT_TRUE(no);
    EXPECT_EQ(no->path(), dir / kT09);
    EXPECT_FALSE(reported(*no, 102));
    EXPECT_FALSE(COverseerFile::openAsking(dir / kT09, kToday, prompter));
    ASSERT_EQ(prompter.questions.size(), 3u);
    EXPECT_NE(prompter.questions[0].find("Jatketaanko"), std::string::npos);

    // Opening the .t19 itself asks nothing; a .t19 of another month is not continued.
    prompter.questions.clear();
    EXPECT_TRUE(COverseerFile::openAsking(dir / kT19, kToday, prompter));
    EXPECT_TRUE(prompter.questions.empty());
    CT19 october(kOct, 1);
    dir.write(kT19, october.bytes());
    EXPECT_EQ(COverseerFile::continuation(dir / kT09, kToday), std::nullopt);
}

TEST_F(Overseer, LateReportsThatTheImportTakesOrPassesOver)
{
    // Timo is a special pioneer in October; Outi's October report is already with the secretary
    // and not a late one.
    t09.records[1].byte(off::Pio, kOct, 0, 3);
    t09.records[2].word(off::BiSt, kOct, 0, 0x0800);
    auto f = openT09();

    EXPECT_EQ(enter(*f, 103,
                    [](CReportEntry& e) {
                        lateMonth(e, kOct);
                        e.setHoursText("100");
                        e.setShared(true);
                    }),
              "");
    const std::string note = enter(*f, 104, [](CReportEntry& e) {
        lateMonth(e, kOct);
        EXPECT_TRUE(e.notAdded());
        e.setStudiesText("1");
    });
    EXPECT_NE(note.find("Outi Salo, Lokakuu 2026: korjaus tallentui tiedostoon"), std::string::npos) << note;

    const Bytes t19 = f->returnBytes();
    // The special pioneer's October is marked late so that the import takes it over; Outi's
    // correction is stored but not marked (the import would count it a second time).
    EXPECT_EQ(t19[816 * 2 + 155 + kOct], 1);
    EXPECT_EQ(t19[816 * 3 + 155 + kOct], 0);
    EXPECT_EQ(getU16(&t19[816 * 3 + off::BiSt + 6 * kOct]), 0x0801);
}

TEST_F(Overseer, LateMonthOfTheYearBeforeKeepsItsRemark)
{
    // February 2027 collected: November 2026 is a late month of the other parity. The .t09
    // carries the secretary's own remark numbers there (9 names nothing in the file).
    CT19 feb(kFeb, 1);
    feb.records = t09.records;
    feb.records[3].word(off::Remark, kNov, 0, 9);
    dir.write(kT09, feb.bytes());
    const CDate february{2027, 3, 5};
    std::string error;
    auto f = COverseerFile::open(dir / kT09, february, prompter, &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->month(), CMonth::of(27, kFeb));
    EXPECT_EQ(f->monthOf(f->indexOfId(102), CMonth::of(26, kNov)).remark, "");

    enter(*f, 102, [](CReportEntry& e) {
        lateMonth(e, kNov);
        e.setShared(true);
        e.pressRemarks();
        ASSERT_TRUE(e.setRemarkText("Myöhässä"));
        e.leaveRemarkField();
    });
    ASSERT_TRUE(f->save(&error)) << error;
    const std::vector<uint8_t> t19 = dir.read(kT19);
    const size_t pekka = 816 * 4;
    EXPECT_EQ(t19[pekka + 155 + kNov], 1);
    EXPECT_EQ(getU16(&t19[pekka + off::BiSt + 6 * kNov]), 0x0800);
    EXPECT_EQ(getU16(&t19[pekka + off::Remark + 6 * kNov]), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t19[816 * 5])), "My\xF6h\xE4ss\xE4");

    // The .t19 reads that word as its entry.
    auto again = COverseerFile::open(dir / kT19, february, prompter, &error);
    ASSERT_TRUE(again) << error;
    const COverseerMonth nov = again->monthOf(again->indexOfId(102), CMonth::of(26, kNov));
    EXPECT_TRUE(nov.late);
    EXPECT_EQ(nov.remark, "Myöhässä");
    EXPECT_EQ(again->returnBytes(), t19);
}

TEST_F(Overseer, SendingBack)
{
    auto f = openT09();
    CFakeMailer mailer;
    bool ok = false;
    EXPECT_EQ(f->send(&mailer, &ok), "Viesti sihteerille (sihteeri@srk.fi) on annettu s\xC3\xA4hk\xC3\xB6postiohjelmalle; "
                                     "liitteen\xC3\xA4 on " + (dir / kT19).string() + ".");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dir.exists(kT19));
    EXPECT_EQ(mailer.to, "sihteeri@srk.fi");
    EXPECT_EQ(mailer.subject, "Ker\xC3\xA4ystiedosto - Marraskuu - Ryhm\xC3\xA4 1");
    EXPECT_EQ(mailer.attachment, (dir / kT19).string());
    EXPECT_NE(mailer.body.find("Marraskuu 2026"), std::string::npos);

    mailer.failure = "sähköpostiohjelma ei ottanut viestiä vastaan";
    EXPECT_NE(f->send(&mailer, &ok).find("sähköpostiohjelma ei ottanut viestiä vastaan\n\nRaportit on tallennettu tiedostoon "),
              std::string::npos);
    EXPECT_FALSE(ok);
    EXPECT_NE(f->send(nullptr, &ok).find("sähköpostin lähetys ei ole käytettävissä"), std::string::npos);

    // No address in the header: saved, and the overseer is told to send it himself.
    t09.header.str(44, std::string(15, '\0'));
    auto g = openT09();
    mailer.sent = 0;
    EXPECT_NE(g->send(&mailer, &ok).find("ei ole sihteerin s\xC3\xA4hk\xC3\xB6postiosoitetta"), std::string::npos);
    EXPECT_EQ(mailer.sent, 0);
    EXPECT_FALSE(ok);
}

TEST(OverseerNames, FilesAndMonths)
{
    EXPECT_TRUE(isCollectionFileName("a/Ryhm\xC3\xA4" "3.T09"));
    EXPECT_TRUE(isCollectionFileName("x.t19"));
    EXPECT_FALSE(isCollectionFileName("x.t09.bak"));
    EXPECT_EQ(returnFileFor("/a/Ryhm\xC3\xA4" "3.t09"), std::filesystem::path("/a/Ryhm\xC3\xA4" "3.t19"));
    EXPECT_EQ(returnFileFor("/a/R3.T09"), std::filesystem::path("/a/R3.T19"));
    EXPECT_EQ(returnFileFor("/a/R3.t19"), std::filesystem::path("/a/R3.t19"));

    struct Case {
        int index;
        CDate today;
        const char* month;
    };
    for (const Case& c : {Case{kNov, {2026, 12, 12}, "2026-11"}, Case{11, {2026, 12, 12}, "2026-12"},
                          Case{11, {2027, 1, 10}, "2026-12"}, Case{0, {2027, 1, 10}, "2027-01"},
                          Case{1, {2027, 1, 26}, "2027-02"}, Case{kMar, {2027, 1, 10}, "2026-03"}})
        EXPECT_EQ(collectionMonthFor(c.index, c.today).text(), c.month) << c.index;
}
