/*
 * Exercises collect build, collect import and CSV import on a fixture month of November 2026 with
 * persons 101 and 102. SetUp writes an extension file holding Liisa's address, a group file with
 * group 1 and the two persons, and then the main file. After that every command runs with today
 * fixed to kDay. month reads a stored slot back through a fresh dump, so assertions check what was
 * saved rather than what the import printed.
 */
#include "cli/cli_runner.hpp"

#include "reporting/collect_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace kelvo::test;
using Json = nlohmann::json;

using kelvo::test::CliRun;

namespace {

const std::string kDay = "2026-12-12"; // report month November 2026 (index 10, parity 0)
constexpr int kNov = 10, kOct = 9;

class CollectCli : public CMonthFixture {
protected:
    void SetUp() override
    {
        setState(kNov, 1);
        CExtensionBytes x;
        // The value add returns is stored in Liisa's record at byte 184.
        const uint16_t lx = x.add(101, "liisa@example.fi");
        dir.write("xten7.dat", x.b.v);
        dir.write("bkstudy.dat", CGroupFile{}.group(1, "Liisa Aho", "").b.v);
        add("Liisa", "Aho", 101).word(off::BiSt, kNov, 0, 0x0801).r.u8(181, 1).u16(184, lx);
        add("Pekka", "Virta", 102).r.u8(181, 1);
        writeMain();
    }
    CliRun cli(std::vector<std::string> args)
    {
        return kelvo::test::runCliOn(dir.path(), kDay, std::move(args));
    }
    // Returns the slot of person id whose m and p match, or a null JSON value when there is none.
    Json month(int id, int m, int p)
    {
        const Json dump = cli({"dump"}).json(); // kept: a loop over a temporary's member dangles
        for (const auto& person : dump["persons"])
            if (person["id"] == id)
                for (const auto& s : person["months"])
                    if (s["m"] == m && s["p"] == p)
                        return s;
        return {};
    }
};

} // namespace

TEST_F(CollectCli, BuildWritesTheGroupFile)
{
    // The file is named Ryhmä1.t09, with the UTF-8 bytes of "ä" spelled out. It holds exactly
    // three 816-byte records, and the secretary address fills bytes 44 to 58.
    CliRun r = cli({"collect", "build", "--group", "1", "--secretary-email", "sihteeri@srk.fi"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = r.json();
    EXPECT_EQ(j["path"], (dir.path() / "Ryhm\xC3\xA4" "1.t09").string());
    EXPECT_EQ(j["publishers"], 2);
    // Only Liisa has a November figure, so one publisher is missing. With --next both are missing.
    EXPECT_EQ(j["missing"], 1);
    const auto f = dir.read("Ryhm\xC3\xA4" "1.t09");
    ASSERT_EQ(f.size(), 3u * 816);
    EXPECT_EQ(std::string(f.begin() + 44, f.begin() + 59), "sihteeri@srk.fi");
    // The address became the setting.
    EXPECT_EQ(cli({"collect", "build", "--group", "1", "--next"}).json()["missing"], 2);
    const auto g = dir.read("Ryhm\xC3\xA4" "1.t09");
    // Byte 238 holds 11, one past kNov, once --next is given.
    EXPECT_EQ(g[238], 11);
    // The address was not passed this time, yet it is still written, so build stored it as a
    // setting.
    EXPECT_EQ(std::string(g.begin() + 44, g.begin() + 59), "sihteeri@srk.fi");

    // Group 3 does not exist, so the build is refused with status 2.
    EXPECT_EQ(cli({"collect", "build", "--group", "3"}).status, 2);
}

TEST_F(CollectCli, ImportShowsThenTakesOver)
{
    // Liisa's November word in the returned file differs from the stored 0x0801, so her line is a
    // replacement. Pekka's October figures produce a separate late line, named with a suffix.
    CT19 t(kNov, 1);
    t.add("Liisa", "Aho").word(off::BiSt, kNov, 0, 0x0803);
    auto& p = t.add("Pekka", "Virta").word(off::BiSt, kNov, 0, 0x0800).word(off::Hours, kOct, 0, 6).byte(off::Pio, kOct, 0, 1);
    p.r.u8(164, 1);
    dir.write("back.t19", t.bytes());
    const std::string path = (dir.path() / "back.t19").string();

    CliRun r = cli({"collect", "import", path});
    ASSERT_EQ(r.status, 0) << r.err;
    Json j = r.json();
    ASSERT_EQ(j["lines"].size(), 3u);
    EXPECT_EQ(j["lines"][0]["name"], "Liisa Aho");
    EXPECT_EQ(j["lines"][0]["change"], "replacement");
    EXPECT_EQ(j["lines"][0]["file"]["BiSt."], 0x0803);
    EXPECT_EQ(j["lines"][0]["stored"]["BiSt."], 0x0801);
    EXPECT_EQ(j["lines"][2]["name"], "Pekka Virta (Lok)");
    EXPECT_EQ(j["lines"][2]["late"], true);
    // Without --select, import only lists the lines.
    EXPECT_EQ(j["imported"], 0);
    EXPECT_EQ(month(101, kNov, 0)["BiSt."], 0x0801); // nothing saved without --select

    // A selection that matches no line name is refused outright.
    EXPECT_EQ(cli({"collect", "import", path, "--select", "Nobody"}).status, 2);
    r = cli({"collect", "import", path, "--select", "Liisa Aho,Pekka Virta (Lok)"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["imported"], 2);
    EXPECT_EQ(month(101, kNov, 0)["BiSt."], 0x0803);
    EXPECT_EQ(month(102, kOct, 0)["Hours"], 6);
    // The late October slot gets latemark 11, which is kNov + 1.
    EXPECT_EQ(month(102, kOct, 0)["latemark"], kNov + 1);
    // Pekka's November line was not selected, so his November slot stays 0.
    EXPECT_EQ(month(102, kNov, 0)["BiSt."], 0);

    // The wrong month and a file that is no collection file are refused.
    CT19 oct(kOct, 1);
    // A file built for October is refused with the wrong-month message. 100 zero bytes are refused
    // as no collection file at all.
    dir.write("old.t19", oct.bytes());
    r = cli({"collect", "import", (dir.path() / "old.t19").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Väärä kuukausi!"), std::string::npos);
    dir.write("short.t19", std::vector<uint8_t>(100, 0));
    EXPECT_EQ(cli({"collect", "import", (dir.path() / "short.t19").string()}).status, 2);
}

TEST_F(CollectCli, CsvImportWithMapsRemembered)
{
    // CP1252 bytes (a spreadsheet's "ANSI" export) with ";" and a name the program does not know.
    dir.write("r.csv", CBytes{}.str(0, "Nimi;Osallistui;Rt;Tunnit;Huom;X\r\nLiisa Aho;1;4;;Hyv\xE4;\r\nP. Virta;1;2;;;\r\n").v);
    const std::string path = (dir.path() / "r.csv").string();

    // Each --map pair ties a CSV column number to a field. The unknown name "P. Virta" fails the
    // run with status 2, yet the column map is kept.
    CliRun r = cli({"import", "csv", path, "--map", "6=0,2=1,3=2,4=3,5=4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("P. Virta"), std::string::npos);

    // The column map was kept: the second run needs only the name.
    r = cli({"import", "csv", path, "--name-map", "P. Virta=102", "--select", "all"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = r.json();
    ASSERT_EQ(j["lines"].size(), 2u);
    // The CP1252 byte E4 arrives as UTF-8 "ä".
    EXPECT_EQ(j["lines"][0]["file"]["remark_text"], "Hyvä");
    EXPECT_EQ(j["imported"], 2);
    EXPECT_EQ(month(101, kNov, 0)["BiSt."], 0x0804);
    EXPECT_EQ(month(101, kNov, 0)["remark_text"], "Hyvä");
    EXPECT_EQ(month(102, kNov, 0)["BiSt."], 0x0802);
    // Both maps are written as files of fixed sizes.
    EXPECT_EQ(dir.read("kvmap.dat").size(), 840u);
    EXPECT_EQ(dir.read("tpmap.dat").size(), 128u);

    // The name map is remembered as well; nothing new is left to import.
    r = cli({"import", "csv", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["lines"].size(), 0u);

    dir.write("bad.csv", CBytes{}.str(0, "a,b,c,d\n1,2\n").v);
    r = cli({"import", "csv", (dir.path() / "bad.csv").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("CSV-tiedostoa ei voi tuoda."), std::string::npos);
    // The header has four fields but row 2 has only two. The error gives the general refusal and
    // then names the row and both counts.
    EXPECT_NE(r.err.find("Rivillä 2 on 2 kenttää, mutta otsikkorivillä on 4 saraketta."), std::string::npos) << r.err;
}
