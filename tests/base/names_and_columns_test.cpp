// Small text helpers: file names proposed from titles, tab columns, and imported texts without
// control characters.
#include "base/codec.hpp"
#include "base/file_names.hpp"
#include "base/tab_columns.hpp"

#include <gtest/gtest.h>

using namespace kelvo;

// Each case pairs a title with the expected name. Slashes, colons and the other characters Windows
// forbids become hyphens, and line breaks and tabs become one blank. Blanks and dots are trimmed
// from both ends, and an empty result becomes "Kelvo". For " . / ", the slash turns into a hyphen
// and trimming leaves "-".
TEST(FileNameFromTitle, SafeOnEverySystemAFileMayGoTo)
{
    const struct {
        std::string title, expected;
    } cases[] = {
        {"Vuosi/kuukausi kokousten läsnäolijamäärät", "Vuosi-kuukausi kokousten läsnäolijamäärät"},
        {"Keskiarvot 3/6 kk päättyen Marraskuu", "Keskiarvot 3-6 kk päättyen Marraskuu"},
        {"Srk:n raportti Marraskuu - Mäntylä", "Srk-n raportti Marraskuu - Mäntylä"},
        {"a\\b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h"},
        {"  Rivi\r\nkaksi\t kolme  ", "Rivi kaksi kolme"},
        {"..piilo..", "piilo"},
        {"", "Kelvo"},
        {" . / ", "-"},
        {"...", "Kelvo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNameFromTitle(c.title), c.expected) << c.title;
    // Long titles are cut at a whole character.
    std::string longTitle;
    // 150 two-byte UTF-8 "ä" make 300 bytes. The expected 200-byte result is exactly 100 whole
    // characters, so the cut splits no sequence.
    for (int i = 0; i < 150; ++i)
        longTitle += "ä";
    const std::string cut = fileNameFromTitle(longTitle);
    EXPECT_EQ(cut.size(), 200u);
    EXPECT_EQ(cut, longTitle.substr(0, 200));
}

TEST(TabColumns, StartAfterTheWidestTextAndNotBeforeTheirStops)
{
    // Adjacent tabs still yield an empty field, and a text without tabs comes back as a single
    // field.
    EXPECT_EQ(splitAtTabs("a\tbb\t\tc"), (std::vector<std::string_view>{"a", "bb", "", "c"}));
    EXPECT_EQ(splitAtTabs("plain"), (std::vector<std::string_view>{"plain"}));
    // Stops win while the texts are short; a wide text pushes the next column on.
    EXPECT_EQ(tabColumnStarts({50, 20, 30}, {100, 170}, 10), (std::vector<int>{0, 100, 170}));
    // With gap 10, column 1 starts at max(100, 0+150+10) = 160 and column 2 at max(170, 160+20+10)
    // = 190.
    EXPECT_EQ(tabColumnStarts({150, 20, 30}, {100, 170}, 10), (std::vector<int>{0, 160, 190}));
    // Column 1 takes its stop, 100. With no stop left, column 2 starts right after the text:
    // 100+90+10 = 200.
    EXPECT_EQ(tabColumnStarts({50, 90, 30}, {100}, 10), (std::vector<int>{0, 100, 200}));
    EXPECT_EQ(tabColumnStarts({}, {100}, 10), std::vector<int>{});
    // 110 × 6 / 4 = 165.
    EXPECT_EQ(dialogUnitsToWidth(110, 6), 165);
}

TEST(WithoutControlChars, LineBreaksAndTabsBecomeOneBlankOthersGo)
{
    // A break with the blanks around it collapses into one blank, or vanishes at either end. Other
    // control bytes, DEL among them, are removed. Bytes above 0x7F and ordinary blank runs stay as
    // they are.
    const struct {
        std::string in, out;
    } cases[] = {
        {"Rivi\r\nkatu", "Rivi katu"},
        {"Rivi \r\n katu", "Rivi katu"},
        {"a\tb", "a b"},
        {"\r\nalku", "alku"},
        {"loppu\n", "loppu"},
        {"k\x07o\x7F" "e", "koe"},
        {"P\xE4ivi\x01", "P\xE4ivi"},
        {"ei muutosta", "ei muutosta"},
        {"  kaksi  tyhjää ", "  kaksi  tyhjää "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutControlChars(c.in), c.out) << c.in;
}
