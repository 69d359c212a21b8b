/*
 * Checks CSettings against profile text: read replaces every field with the profile's value or a
 * default, write emits fixed section and key names, and the two round-trip through serialize and
 * parse. The helpers parse CRLF profile text into a CProfileFile and read it into a fresh
 * CSettings. Integers are held as single bytes, and the extra group label is held as CP1252 cut to
 * 15 characters. applyEarlyStart can move today's date to the next month using stored early
 * values, and clears values that do not apply. readBlock and writeBlock handle the seven-byte
 * ruxcfg.cfg file.
 */
#include "store/settings.hpp"

#include "base/strings.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// Parses CRLF-separated "[section]" and "key=value" text as the tests write it.
CProfileFile parsed(std::string_view text)
{
    CProfileFile p;
    p.parse(text);
    return p;
}

// Builds a default CSettings read from text, for tests that only check what read yields.
CSettings readFrom(std::string_view text)
{
    CSettings s;
    s.read(parsed(text));
    return s;
}

TEST(Settings, FreshInstallationGivesTheDefaults)
{
    CSettings s;
    // 9 must be replaced, not kept, when the profile has no key.
    s.labelBirthDate = 9; // read replaces whatever was held
    // An empty profile stands for a fresh installation: every field falls back to its default.
    s.read(CProfileFile());
    EXPECT_EQ(s.labelBirthDate, 1);
    EXPECT_EQ(s.altLabel, 0);
    EXPECT_EQ(s.labelLeftMargin, 20);
    EXPECT_EQ(s.grid, 0);
    EXPECT_EQ(s.frameMissing, 0);
    EXPECT_EQ(s.emergJw, 1);
    EXPECT_EQ(s.topMargin, 50);
    EXPECT_EQ(s.printDate, 0);
    EXPECT_EQ(s.congName, "");
    EXPECT_EQ(s.dialling, 0);
    EXPECT_EQ(s.autoCap, 1);
    EXPECT_EQ(s.noNotice, 0);
    EXPECT_EQ(s.firstNameFirst, 0);
    EXPECT_EQ(s.prtGrp, 0);
    EXPECT_EQ(s.hideAvg, 0);
    EXPECT_EQ(s.onePerPage, 0);
    EXPECT_EQ(s.hideBir, 0);
    EXPECT_EQ(s.otherGroupInUse, 0);
    EXPECT_EQ(s.otherGroupLabel, "");
    EXPECT_EQ(s.secretaryEmail, "");
    EXPECT_EQ(s.earlyYear, 0);
    EXPECT_EQ(s.earlyMonth, 0);
}

TEST(Settings, ExtraGroupLabelIsCutToFifteenCharacters)
{
    struct Case {
        const char* stored;   // UTF-8 in the profile
        std::string expected; // CP1252 in memory
    };
    // The cut is at 15 characters, not bytes: a 20-character label keeps its first 15, and
    // two-byte UTF-8 letters count once.
    const Case cases[] = {
        {"Kenttäpalvelusryhmä1", "Kentt\xE4palvelusr"},       // 20 characters, ä is one
        {"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", std::string(15, '\xC4')},  // 20 two-byte characters
        {"Ryhmä", "Ryhm\xE4"},
        {"Группа", "??????"},                                 // CP1252 cannot hold them
        {"€ 5", "\x80 5"},
    };
    // Each case goes through the [Muut ryhmät] section; each character CP1252 lacks becomes one
    // '?'.
    for (const Case& c : cases) {
        const CSettings s = readFrom(std::string("[Muut ryhmät]\r\nMuut ryhmät=") + c.stored + "\r\n");
        EXPECT_EQ(s.otherGroupLabel, c.expected) << c.stored;
    }
}

TEST(Settings, ProfileToCp1252NeverFails)
{
    // Each character CP1252 can hold becomes one byte.
    EXPECT_EQ(profileToCp1252("Pääryhmä"), "P\xE4\xE4ryhm\xE4");
    // The emoji's four UTF-8 bytes become a single '?'.
    EXPECT_EQ(profileToCp1252("a😀b"), "a?b");
    // A lone 0xFF and a cut-off lead byte 0xC3 at the end each become '?', so bad input gives a
    // result rather than an error.
    EXPECT_EQ(profileToCp1252("a\xFF" "b\xC3"), "a?b?"); // malformed bytes
    EXPECT_EQ(profileToCp1252(""), "");
}

TEST(Settings, IntegersAreHeldInOneByte)
{
    // Values wrap to one byte: 300 - 256 = 44, and -1 becomes 255. Text with no digits gives the
    // default.
    const CSettings s = readFrom("[Raportit]\r\nYlämarginaali=300\r\nPäivämäärä=-1\r\nNäytä ruudukko=abc\r\n");
    EXPECT_EQ(s.topMargin, 44);  // 300 mod 256
    EXPECT_EQ(s.printDate, 255);
    EXPECT_EQ(s.grid, 0);        // no digits: the default
}

TEST(Settings, DiallingIsWrittenButNeverRead)
{
    // Käytössä=1 under [Soita OK] is ignored on read, so dialling keeps 0.
    const CSettings s = readFrom("[Soita OK]\r\nKäytössä=1\r\n");
    EXPECT_EQ(s.dialling, 0);

    CSettings on;
    on.dialling = 1;
    CProfileFile p;
    on.write(p);
    // write still stores the value.
    EXPECT_EQ(p.value("Soita OK", "Käytössä"), "1");
}

TEST(Settings, FirstNameFirstIsReadAlwaysButWrittenOnlyForPtg)
{
    // The section with an empty name holds firstNameFirst, and read takes it whatever the
    // language.
    EXPECT_EQ(readFrom("[]\r\nKäytössä=1\r\n").firstNameFirst, 1);

    CSettings s;
    s.firstNameFirst = 1;
    CProfileFile finnish = parsed("[]\r\nKäytössä=0\r\n");
    // When the language is not "ptg", write leaves an existing key as it was and adds none to a
    // fresh profile.
    s.write(finnish);
    EXPECT_EQ(finnish.value("", "Käytössä"), "0"); // left as it was
    CProfileFile fresh;
    s.write(fresh);
    EXPECT_EQ(fresh.value("", "Käytössä"), std::nullopt);

    // Only with the language "ptg" does write set the key.
    s.language = "ptg";
    CProfileFile ptg;
    s.write(ptg);
    EXPECT_EQ(ptg.value("", "Käytössä"), "1");
}

TEST(Settings, WriteUsesTheExactSectionAndKeyNames)
{
    CSettings s;
    CProfileFile p;
    s.write(p);
    // Each block below must appear whole and in this order in the serialized text, CRLF included.
    const std::string text = p.serialize();
    const char* lines[] = {
        "[Tarrat]\r\nSyntymäaika=1\r\nVaihtoehtoinen tarra=0\r\nVasen marginaali=20\r\n",
        "[Raportit]\r\nNäytä ruudukko=0\r\nPuuttuvat raportit=0\r\nEmergJw=1\r\nYlämarginaali=50\r\n"
        "Päivämäärä=0\r\nCongName=\r\n",
        "[Soita OK]\r\nKäytössä=0\r\n", "[AutoCap]\r\nKäytössä=1\r\n", "[Nag]\r\nKäytössä=0\r\n",
        "[PrtGrp]\r\nKäytössä=0\r\n", "[HideAvg]\r\nKäytössä=0\r\n", "[OnePerPage]\r\nKäytössä=0\r\n",
        "[HideBir]\r\nKäytössä=0\r\n", "[Muut ryhmät]\r\nKäytössä=0\r\nMuut ryhmät=\r\n",
        "[Sec]\r\nEmail=\r\n", "[Early]\r\nYear=0\r\nMonth=0\r\n",
    };
    for (const char* l : lines)
        EXPECT_NE(text.find(l), std::string::npos) << l;
    // With the default language, no section with an empty name is written.
    EXPECT_EQ(text.find("[]"), std::string::npos);
}

TEST(Settings, EveryValueSurvivesWriteThenRead)
{
    CSettings a;
    a.language = "ptg";
    a.labelBirthDate = 0;
    a.altLabel = 1;
    a.labelLeftMargin = 35;
    a.grid = 1;
    a.frameMissing = 1;
    a.emergJw = 0;
    a.topMargin = 120;
    a.printDate = 1;
    a.congName = "J\xE4rvenp\xE4\xE4 \x80";
    a.dialling = 1;
    a.autoCap = 0;
    a.noNotice = 1;
    a.firstNameFirst = 1;
    a.prtGrp = 1;
    // 0x0B checks that values other than 0 and 1 survive.
    a.hideAvg = 0x0B;
    a.onePerPage = 1;
    a.hideBir = 1;
    a.otherGroupInUse = 1;
    a.otherGroupLabel = "\xC5land-ryhm\xE4";
    a.secretaryEmail = "sihteeri@example.fi";
    a.earlyYear = 26;
    a.earlyMonth = 11;

    CProfileFile written;
    a.write(written);
    // Going through serialize and parse tests the text itself, not just the in-memory profile.
    const CProfileFile reread = parsed(written.serialize()); // through the file's text

    CSettings b;
    b.read(reread);
    EXPECT_EQ(b.labelBirthDate, a.labelBirthDate);
    EXPECT_EQ(b.altLabel, a.altLabel);
    EXPECT_EQ(b.labelLeftMargin, a.labelLeftMargin);
    EXPECT_EQ(b.grid, a.grid);
    EXPECT_EQ(b.frameMissing, a.frameMissing);
    EXPECT_EQ(b.emergJw, a.emergJw);
    EXPECT_EQ(b.topMargin, a.topMargin);
    EXPECT_EQ(b.printDate, a.printDate);
    EXPECT_EQ(b.congName, a.congName);
    // dialling is written, but read never takes it back.
    EXPECT_EQ(b.dialling, 0); // never read
    EXPECT_EQ(b.autoCap, a.autoCap);
    EXPECT_EQ(b.noNotice, a.noNotice);
    EXPECT_EQ(b.firstNameFirst, a.firstNameFirst);
    EXPECT_EQ(b.prtGrp, a.prtGrp);
    EXPECT_EQ(b.hideAvg, a.hideAvg);
    EXPECT_EQ(b.onePerPage, a.onePerPage);
    EXPECT_EQ(b.hideBir, a.hideBir);
    EXPECT_EQ(b.otherGroupInUse, a.otherGroupInUse);
    EXPECT_EQ(b.otherGroupLabel, a.otherGroupLabel);
    EXPECT_EQ(b.secretaryEmail, a.secretaryEmail);

    // The dialling switch and the early keys are on disk; the early keys come back through
    // the early-start rule.
    EXPECT_EQ(reread.getInt("Soita OK", "Käytössä", 0), 1);
    CProfileFile p = reread;
    CDate today{2026, 10, 27};
    b.applyEarlyStart(today, p);
    EXPECT_EQ(b.earlyYear, 26);
    EXPECT_EQ(b.earlyMonth, 11);

    // Writing the same values again changes nothing in the text.
    CProfileFile again = reread;
    a.write(again);
    EXPECT_EQ(again.serialize(), written.serialize());
}

TEST(Settings, Cp1252ProfileFileIsRead)
{
    test::CTempFolder dir;
    // The profile bytes are CP1252, not UTF-8, and loadFrom must still read them.
    dir.write("kelvo.ini", test::CBytes()
                               .str(0, "[Tarrat]\r\nSyntym\xE4" "aika=0\r\n"
                                       "[Raportit]\r\nCongName=J\xE4rvenp\xE4\xE4\r\nYl\xE4marginaali=60\r\n"
                                       "[Muut ryhm\xE4t]\r\nK\xE4yt\xF6ss\xE4=1\r\nMuut ryhm\xE4t=\xC4\xE4nekoski ryhm\xE4 iso\r\n")
                               .v);
    CProfileFile p;
    ASSERT_TRUE(p.loadFrom(dir / "kelvo.ini"));
    CSettings s;
    s.read(p);
    EXPECT_EQ(s.labelBirthDate, 0);
    EXPECT_EQ(s.topMargin, 60);
    EXPECT_EQ(s.congName, "J\xE4rvenp\xE4\xE4");
    EXPECT_EQ(s.otherGroupInUse, 1);
    EXPECT_EQ(s.otherGroupLabel, "\xC4\xE4nekoski ryhm\xE4"); // 20 characters, first 15
}

// Early start -----------------------------------------------------------------------------

constexpr const char* kEarlyProfile = "[Early]\r\nYear=26\r\nMonth=11\r\n";

TEST(Settings, EarlyStartOnThe24thClearsTheStoredValues)
{
    CProfileFile p = parsed(kEarlyProfile);
    CSettings s;
    s.earlyYear = 26; // held in memory too: forgotten
    s.earlyMonth = 11;
    CDate today{2026, 10, 24};
    // Before the 25th the early values no longer apply: memory and profile are both cleared, today
    // stays, and true reports that the profile changed.
    EXPECT_TRUE(s.applyEarlyStart(today, p));
    EXPECT_EQ(today, (CDate{2026, 10, 24}));
    EXPECT_EQ(s.earlyYear, 0);
    EXPECT_EQ(s.earlyMonth, 0);
    EXPECT_EQ(p.serialize(), "[Early]\r\nYear=0\r\nMonth=0\r\n");

    // Already cleared: nothing changes; a profile without the keys gets them.
    EXPECT_FALSE(s.applyEarlyStart(today, p));
    CProfileFile empty;
    EXPECT_TRUE(s.applyEarlyStart(today, empty));
    EXPECT_EQ(empty.value("Early", "Year"), "0");
}

TEST(Settings, EarlyStartOnThe25thKeepsAndUsesTheStoredValues)
{
    CProfileFile p = parsed(kEarlyProfile);
    CSettings s;
    CDate today{2026, 10, 25};
    // From the 25th, Year 26, Month 11 names the month after October 2026, so today moves to the
    // same day in November; false means the profile is untouched.
    EXPECT_FALSE(s.applyEarlyStart(today, p));
    EXPECT_EQ(today, (CDate{2026, 11, 25}));
    EXPECT_EQ(s.earlyYear, 26);
    EXPECT_EQ(s.earlyMonth, 11);
    EXPECT_EQ(p.serialize(), kEarlyProfile);

    // December chosen early, crossing the year end.
    CProfileFile dec = parsed("[Early]\r\nYear=27\r\nMonth=1\r\n");
    CSettings t;
    CDate lateDecember{2026, 12, 28};
    // Year 27, Month 1 is the month after December 2026, so the 28th becomes 28 January 2027.
    t.applyEarlyStart(lateDecember, dec);
    EXPECT_EQ(lateDecember, (CDate{2027, 1, 28}));
}

TEST(Settings, EarlyValuesHeldInMemoryWinOverTheProfile)
{
    CProfileFile p = parsed(kEarlyProfile);
    CSettings s;
    s.earlyYear = 27;
    s.earlyMonth = 2;
    CDate today{2027, 1, 27};
    // The values in memory, 27 and 2, name February 2027, the month after 27 January, and they win
    // over the profile's 26 and 11.
    s.applyEarlyStart(today, p);
    EXPECT_EQ(today, (CDate{2027, 2, 27}));
}

TEST(Settings, EarlyStartWithoutStoredValuesLeavesToday)
{
    CProfileFile p;
    CSettings s;
    CDate today{2026, 10, 28};
    // With no keys and no values in memory after the 25th, nothing moves, and unlike the case on
    // the 24th, no keys are added.
    EXPECT_FALSE(s.applyEarlyStart(today, p));
    EXPECT_EQ(today, (CDate{2026, 10, 28}));
    EXPECT_TRUE(p.empty());
}

TEST(Settings, EarlyValuesThatDoNotNameTheComingMonthAreIgnoredAndCleared)
{
    // From the 25th only values naming the month after today's are an early start; garbage and
    // values left from another month (November chosen early, still there at the end of
    // December) would move the report month: ignored, and cleared for the next save.
    const char* profiles[] = {
        "[Early]\r\nYear=26\r\nMonth=13\r\n", "[Early]\r\nYear=26\r\nMonth=0\r\n",
        "[Early]\r\nYear=200\r\nMonth=11\r\n", "[Early]\r\nYear=-5\r\nMonth=11\r\n",
        "[Early]\r\nYear=26\r\n",                  "[Early]\r\nYear=26\r\nMonth=10\r\n",
        "[Early]\r\nYear=26\r\nMonth=12\r\n",    "[Early]\r\nYear=27\r\nMonth=11\r\n",
    };
    for (const char* text : profiles) {
        CProfileFile p = parsed(text);
        CSettings s;
        CDate today{2026, 10, 26};
        // On 26 October 2026 only Year 26, Month 11 is an early start. Each of these fails, so
        // true reports that the keys were reset to 0.
        EXPECT_TRUE(s.applyEarlyStart(today, p)) << text;
        EXPECT_EQ(today, (CDate{2026, 10, 26})) << text;
        EXPECT_EQ(s.earlyYear, 0) << text;
        EXPECT_EQ(s.earlyMonth, 0) << text;
        EXPECT_EQ(p.serialize(), "[Early]\r\nYear=0\r\nMonth=0\r\n") << text;
    }
    // Cleared values stay cleared without a change.
    CProfileFile zero = parsed("[Early]\r\nYear=0\r\nMonth=0\r\n");
    CSettings s;
    CDate today{2026, 10, 26};
    // Values already 0 need no change, so the result is false.
    EXPECT_FALSE(s.applyEarlyStart(today, zero));
}

// ruxcfg.cfg --------------------------------------------------------------------------------

TEST(Settings, BlockFileMissingShortOrLong)
{
    struct Case {
        std::vector<uint8_t> file; // empty = no file
        std::array<uint8_t, 7> expected;
    };
    // An empty vector means no file and gives all zeros. A short file is padded with zeros, and a
    // long one keeps its first seven bytes.
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 0, 0}},
        {{1, 2, 3}, {1, 2, 3, 0, 0, 0, 0}},
        {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {9, 8, 7, 6, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        test::CTempFolder dir;
        if (!c.file.empty())
            dir.write("ruxcfg.cfg", c.file);
        CSettings s;
        // 0xEE in every byte shows that readBlock replaces all seven bytes, not only those it
        // read.
        s.block.fill(0xEE); // a stale block is replaced whole
        s.readBlock(CDataFolder(dir.path()));
        EXPECT_EQ(s.block, c.expected) << c.file.size() << " bytes";
    }
}

TEST(Settings, BlockFileIsFoundCaseInsensitivelyAndWrittenWhole)
{
    test::CTempFolder dir;
    // The name is upper case, and readBlock must still find it as ruxcfg.cfg.
    dir.write("RUXCFG.CFG", {1, 0, 0, 0, 0, 1, 1});
    CDataFolder folder(dir.path());
    CSettings s;
    s.readBlock(folder);
    EXPECT_TRUE(s.lastNameFirstPrint());
    s.block[0] = 0;
    s.block[3] = 42;
    // writeBlock writes all seven bytes back under the name it found, not as a new lower-case
    // file.
    ASSERT_TRUE(s.writeBlock(folder));
    EXPECT_EQ(dir.read("RUXCFG.CFG"), (std::vector<uint8_t>{0, 0, 0, 42, 0, 1, 1}));
}

TEST(Settings, BlockFileThatCannotBeWrittenIsReported)
{
    test::CTempFolder dir;
    // The folder does not exist, so the write must fail.
    CDataFolder folder(dir / "no such folder");
    std::vector<std::string> failed;
    folder.setWriteFailureHandler([&](const std::string& name) { failed.push_back(name); });
    CSettings s;
    // writeBlock returns false, and the handler gets a name containing ruxcfg.cfg.
    EXPECT_FALSE(s.writeBlock(folder));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("ruxcfg.cfg"), std::string::npos);
}

} // namespace
} // namespace kelvo
