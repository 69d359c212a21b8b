/*
 * Tests CProfileFile, which parses section/key/value text into lookups and serializes it back.
 * Lookups fold the case of ASCII and Finnish letters. Changes keep every unknown line, comment and
 * the order in place. Input may be UTF-8 with or without a byte order mark, or cp1252. Output is
 * always UTF-8 with CRLF line ends.
 */
#include "store/profile_file.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

// Builds a profile from text alone, with no file involved.
CProfileFile parsed(std::string_view text)
{
    CProfileFile p;
    p.parse(text);
    return p;
}

TEST(ProfileFile, LookupIgnoresCaseOfAsciiAndFinnishLetters)
{
    const auto p = parsed("[TARRAT]\r\nSYNTYMÄAIKA=0\r\n[muut ryhmät]\r\nMUUT RYHMÄT=X\r\n[Åland]\r\nöljy=7\r\n");
    EXPECT_EQ(p.value("Tarrat", "Syntymäaika"), "0");
    EXPECT_EQ(p.value("tarrat", "syntymäaika"), "0");
    EXPECT_EQ(p.value("Muut ryhmät", "Muut ryhmät"), "X");
    EXPECT_EQ(p.value("MUUT RYHMÄT", "muut ryhmät"), "X");
    EXPECT_EQ(p.value("åland", "ÖLJY"), "7");
    // Folding pairs only the upper and lower case of the same letter; a plain letter never matches
    // its dotted form.
    EXPECT_EQ(p.value("Tarrat", "Syntymaaika"), std::nullopt); // a is not ä
    EXPECT_EQ(p.value("Raportit", "Syntymäaika"), std::nullopt);
}

TEST(ProfileFile, KeysAndValuesAreTrimmedAndTheFirstDuplicateWins)
{
    // Spaces inside brackets and around key and value, including a tab, are trimmed. The later
    // CongName line is ignored.
    const auto p = parsed("[ Raportit ]\n  CongName =  Kotka Keskus  \t\nCongName=second\nEmpty=\n");
    EXPECT_EQ(p.value("Raportit", "CongName"), "Kotka Keskus");
    // A key with nothing after '=' is present with an empty value, unlike a missing key, which
    // gives nullopt.
    EXPECT_EQ(p.value("Raportit", "Empty"), "");
    EXPECT_EQ(p.getString("Raportit", "Missing", "def"), "def");
}

TEST(ProfileFile, GetIntReadsLikeTheClassicProfileApi)
{
    struct Case {
        const char* stored;
        int expected;
    };
    // Leading blanks are skipped, one sign is allowed, then decimal digits are read up to the
    // first non-digit: "12abc" gives 12, "1 2" gives 1, and "0x10" gives 0. Input with no digit
    // after an optional sign gives the default 99. "007" reads as 7.
    const Case cases[] = {
        {"12", 12},  {"  12", 12},   {"\t7", 7},   {"+7", 7},     {"-3", -3},  {"12abc", 12},
        {"0x10", 0}, {"1 2", 1},     {"abc", 99},  {"", 99},      {"-", 99},   {"+ 5", 99},
        {"300", 300}, {"007", 7},
    };
    for (const Case& c : cases) {
        CProfileFile p;
        p.setString("S", "K", c.stored);
        EXPECT_EQ(p.getInt("S", "K", 99), c.expected) << '"' << c.stored << '"';
    }
    EXPECT_EQ(CProfileFile().getInt("S", "K", 42), 42);
}

TEST(ProfileFile, UnknownSectionsCommentsAndOrderSurviveAChange)
{
    // Holds a comment before any section, a section this program does not use, blank lines and a
    // line without '='. All of it must come back byte for byte.
    const std::string text = "; kelvo settings\r\n"
                             "[Other program]\r\n"
                             "Window = 10,20,300,400\r\n"
                             "\r\n"
                             "[Raportit]\r\n"
                             "; comment inside\r\n"
                             "Ylämarginaali=50\r\n"
                             "Unknown key=keep me\r\n"
                             "a line without equals\r\n"
                             "\r\n"
                             "[Tarrat]\r\n"
                             "Syntymäaika=1\r\n";
    auto p = parsed(text);
    EXPECT_EQ(p.serialize(), text);

    // The case-folded lookup finds the existing line and changes only its value, so the stored
    // spelling of the key stays.
    p.setInt("raportit", "YLÄMARGINAALI", 75);       // replaced in place, stored spelling kept
    // The new key goes after the section's last non-blank line, so the blank line that separates
    // it from [Tarrat] still follows.
    p.setString("Raportit", "CongName", "Kotka");   // new key at the end of its section
    // A new section is appended after a blank line.
    p.setString("Sec", "Email", "a@b.fi");          // new section at the end
    EXPECT_EQ(p.serialize(), "; kelvo settings\r\n"
                             "[Other program]\r\n"
                             "Window = 10,20,300,400\r\n"
                             "\r\n"
                             "[Raportit]\r\n"
                             "; comment inside\r\n"
                             "Ylämarginaali=75\r\n"
                             "Unknown key=keep me\r\n"
                             "a line without equals\r\n"
                             "CongName=Kotka\r\n"
                             "\r\n"
                             "[Tarrat]\r\n"
                             "Syntymäaika=1\r\n"
                             "\r\n"
                             "[Sec]\r\n"
                             "Email=a@b.fi\r\n");
    EXPECT_EQ(parsed(p.serialize()).value("Other program", "window"), "10,20,300,400");
}

TEST(ProfileFile, EmptySectionNameIsASectionButKeysBeforeAnyHeaderAreNot)
{
    // A key line before any header is kept in the text but belongs to no section. "[]" opens the
    // section with the empty name.
    auto p = parsed("Käytössä=5\r\n[]\r\nKäytössä=1\r\n[Nag]\r\nKäytössä=0\r\n");
    EXPECT_EQ(p.getInt("", "Käytössä", 9), 1);
    EXPECT_EQ(p.getInt("Nag", "Käytössä", 9), 0);

    // Only the key under "[]" changes; the identical line before the first header is left as it
    // was.
    p.setInt("", "käytössä", 0);
    EXPECT_EQ(p.serialize(), "Käytössä=5\r\n[]\r\nKäytössä=0\r\n[Nag]\r\nKäytössä=0\r\n");

    // Without a "[]" header the key before the first header is not found, and setting the
    // value adds the empty-name section; the key without a section is kept.
    auto q = parsed("Käytössä=5\r\n[Nag]\r\nKäytössä=1\r\n");
    EXPECT_EQ(q.getInt("", "Käytössä", 9), 9);
    // No "[]" header exists, so a new one is appended at the end, and a reparse finds its key.
    q.setInt("", "Käytössä", 1);
    EXPECT_EQ(q.serialize(), "Käytössä=5\r\n[Nag]\r\nKäytössä=1\r\n\r\n[]\r\nKäytössä=1\r\n");
    EXPECT_EQ(parsed(q.serialize()).getInt("", "Käytössä", 9), 1);
}

TEST(ProfileFile, Cp1252FileIsConvertedAndWrittenBackAsUtf8)
{
    // Text that is not valid UTF-8 is read as cp1252, byte by byte, as the expected UTF-8 strings
    // show.
    const std::string cp1252 = "[Muut ryhm\xE4t]\r\nMuut ryhm\xE4t=P\xE4\xE4ryhm\xE4 \x80\r\n[Tarrat]\r\nSyntym\xE4" "aika=0\r\n";
    const auto p = parsed(cp1252);
    EXPECT_EQ(p.value("Muut ryhmät", "Muut ryhmät"), "Pääryhmä €");
    EXPECT_EQ(p.getInt("Tarrat", "Syntymäaika", 1), 0);
    EXPECT_EQ(p.serialize(), "[Muut ryhmät]\r\nMuut ryhmät=Pääryhmä €\r\n[Tarrat]\r\nSyntymäaika=0\r\n");
}

TEST(ProfileFile, Utf8BomIsSkippedAndLfLineEndsAccepted)
{
    // The mark is dropped, LF endings and a last line without an ending are accepted, and
    // serialization writes CRLF.
    const auto p = parsed("\xEF\xBB\xBF[Tarrat]\nVasen marginaali=30\n[Nag]\nKäytössä=1");
    EXPECT_EQ(p.getInt("Tarrat", "Vasen marginaali", 20), 30);
    EXPECT_EQ(p.getInt("Nag", "Käytössä", 0), 1);
    EXPECT_EQ(p.serialize(), "[Tarrat]\r\nVasen marginaali=30\r\n[Nag]\r\nKäytössä=1\r\n");
    // A doubled mark is no text either: kept, the next reading would drop it and change the file.
    EXPECT_EQ(parsed("\xEF\xBB\xBF\xEF\xBB\xBF[Nag]\nKäytössä=1").serialize(), "[Nag]\r\nKäytössä=1\r\n");
}

TEST(ProfileFile, SetStringKeepsOneLineAndRemoveKeyDeletesIt)
{
    CProfileFile p;
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(p.serialize(), "");
    // CR and LF each become a space before trimming, so the two line breaks leave two spaces
    // between the words.
    p.setString("Raportit", "CongName", " two\r\nlines ");
    EXPECT_EQ(p.value("Raportit", "CongName"), "two  lines");
    EXPECT_EQ(p.serialize(), "[Raportit]\r\nCongName=two  lines\r\n");
    // The key's line is deleted, but the now-empty section header stays.
    p.removeKey("RAPORTIT", "congname");
    EXPECT_EQ(p.value("Raportit", "CongName"), std::nullopt);
    EXPECT_EQ(p.serialize(), "[Raportit]\r\n");
}

TEST(ProfileFile, LoadFromReadsTheFileAndAMissingFileGivesAnEmptyProfile)
{
    test::CTempFolder dir;
    // The file is written as raw cp1252 bytes, so loadFrom goes through the same conversion as
    // parse.
    dir.write("kelvo.ini", test::CBytes().str(0, "[Raportit]\r\nYl\xE4marginaali=40\r\n").v);
    CProfileFile p;
    ASSERT_TRUE(p.loadFrom(dir / "kelvo.ini"));
    EXPECT_EQ(p.getInt("Raportit", "Ylämarginaali", 50), 40);

    // A failed load clears what the earlier load read, so the profile is empty.
    EXPECT_FALSE(p.loadFrom(dir / "missing.ini"));
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(p.loadFrom(dir.path())); // a folder is not a readable file
}

} // namespace
} // namespace kelvo
