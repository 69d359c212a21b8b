/*
 * Tests the text helpers with literal inputs: conversion between CP1252 and UTF-8, UTF-8
 * validation, Finnish name collation, numbered-argument formatting and ISO date parsing.
 */
#include "base/codec.hpp"
#include "base/collation.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"

#include <gtest/gtest.h>

using namespace kelvo;

TEST(Codec, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // Every byte value from 1 to 255 must have a UTF-8 form that converts back to the same byte.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    const auto back = utf8ToCp1252(utf8);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.text, all);
}

TEST(Codec, FinnishLettersAndTheEuroSign)
{
    EXPECT_EQ(cp1252ToUtf8("\xE4\xF6\xC4\xD6\x80"), "äöÄÖ€");
    const auto r = utf8ToCp1252("Jäärä €");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, "J\xE4\xE4r\xE4 \x80");
}

TEST(Codec, RefusesWhatCp1252CannotHold)
{
    const auto r = utf8ToCp1252("Ivan Иван");
    EXPECT_FALSE(r.ok);
    // badChar holds the first character that has no CP1252 form, as UTF-8 text.
    EXPECT_EQ(r.badChar, "И");
    EXPECT_FALSE(utf8ToCp1252("bad \xC3").ok); // truncated sequence
    EXPECT_FALSE(utf8ToCp1252("\xED\xA0\x80").ok); // surrogate
}

TEST(Codec, Utf8CheckFindsAMalformedSequenceAfterPlainText)
{
    for (const char* good : {"", "abc", "\xC3\xA4\xC3\xB6", "a\xE2\x82\xAC" "b", "x\xF0\x9F\x98\x80"})
        EXPECT_TRUE(isValidUtf8(good)) << good;
    // Each bad case has a fault: a cut-off sequence, a stray continuation byte, a surrogate, an
    // invalid lead byte, an overlong form, or a lone high byte after plain text.
    for (const char* bad : {"abc\xC3", "ab\x80", "a\xED\xA0\x80", "\xF8", "ok \xC0\xAF", "abcdefgh\xE4ijk"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
}

TEST(Collation, FinnishOrderIgnoresCaseAndSurroundingBlanks)
{
    CNameCollator c("fi");
    // Case and trailing or leading blanks do not affect the comparison.
    EXPECT_EQ(c.compare("Vode Zezudeza", "vode zezudeza "), 0);
    EXPECT_EQ(c.compare("  Aho", "aho"), 0);
    EXPECT_LT(c.compare("Zetterberg", "\xC4m\xE4l\xE4inen"), 0); // Ä after Z in Finnish
    EXPECT_LT(c.compare("\xC4m\xE4l\xE4inen", "\xD6hman"), 0);   // Ä before Ö
    EXPECT_LT(c.compare("Aho", "Ahola"), 0);
    EXPECT_EQ(c.sortKey("Aho ") , c.sortKey("AHO"));
    EXPECT_LT(c.sortKey("Zetterberg"), c.sortKey("\xC4m\xE4l\xE4inen"));
}

TEST(Format, NumberedArguments)
{
    EXPECT_EQ(formatText("%2 ja %1, %1!", {"a", "b"}), "b ja a, a!");
    // %3 with a single argument gives an empty string, and a % not followed by a digit stays as
    // written.
    EXPECT_EQ(formatText("100% %3", {"x"}), "100% ");
}

TEST(Dates, IsoParsing)
{
    CDate d;
    EXPECT_TRUE(parseIsoDate("2024-02-29", d));
    EXPECT_EQ(d, (CDate{2024, 2, 29}));
    // Rejected: February 29 in a non-leap year, a one-digit month, month 13, letters, an empty
    // string and trailing text.
    for (const char* bad : {"2023-02-29", "2024-2-29", "2024-13-01", "abcd-ef-gh", "", "2024-01-01x"})
        EXPECT_FALSE(parseIsoDate(bad, d)) << bad;
    EXPECT_EQ(formatIsoDate({2026, 9, 5}), "2026-09-05");
}
