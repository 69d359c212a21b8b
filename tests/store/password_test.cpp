/*
 * Tests two password dialogs, each driven step by step through textChanged, ok and cancel.
 * CPasswordQuestion checks typed text against a stored password. CPasswordChange takes a new
 * password and its repeat, and applyPasswordChange writes the result into the document header's
 * fname and returns the message to show.
 */
#include "store/password.hpp"

#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvo;

TEST(PasswordQuestion, RightWrongOnceWrongTwiceAndCase)
{
    {   // typed right: accepted on the keystroke that completes it
        CPasswordQuestion q("Kissa", false);
        EXPECT_EQ(q.prompt(), "Anna salasana");
        for (std::string t : {"K", "Ki", "Kis", "Kiss"})
            q.textChanged(t);
        EXPECT_FALSE(q.closed());
        q.textChanged("Kissa");
        EXPECT_TRUE(q.accepted());
        EXPECT_TRUE(q.closed());
    }
    {   // wrong once: the prompt says so, the next keystroke closes unaccepted
        // With true, the prompt asks for the old password. After one wrong OK, any further
        // keystroke closes the question unaccepted.
        CPasswordQuestion q("Kissa", true);
        EXPECT_EQ(q.prompt(), "Anna vanha salasana");
        q.textChanged("kissa"); // case matters
        EXPECT_FALSE(q.accepted());
        q.ok();
        EXPECT_EQ(q.prompt(), "Väärä salasana ...");
        EXPECT_FALSE(q.closed());
        q.textChanged("Kissa"); // even the right text comes too late
        EXPECT_TRUE(q.closed());
        EXPECT_FALSE(q.accepted());
    }
    {   // two OKs close it; more than 13 characters counts as OK
        CPasswordQuestion q("Kissa", false);
        q.ok();
        q.ok();
        EXPECT_TRUE(q.closed());
        CPasswordQuestion r("Kissa", false);
        // Fourteen characters act like an OK on a wrong text: the prompt changes, but the question
        // stays open.
        r.textChanged(std::string(14, 'x'));
        EXPECT_EQ(r.prompt(), "Väärä salasana ...");
        EXPECT_FALSE(r.closed());
    }
}

TEST(PasswordChange, StepsAndOutcomes)
{
    test::CTempFolder dir;
    test::CScriptedPrompter prompter;
    CFixedClock clock({2026, 12, 12});
    CKelvoDoc doc(prompter, clock);
    ASSERT_TRUE(doc.open(dir.path()));

    struct Case {
        std::string first, second;
        std::string message, stored;
    };
    // The cases run in order on one document, so a mismatched repeat keeps the "Salainen" stored
    // by the first case. An empty entry, or one that starts with a space, is stored as a single
    // space.
    const Case cases[] = {
        {"Salainen", "Salainen", "Salasana on muutettu.", "Salainen"},
        {"Salainen", "salainen", "Salasanaa EI muutettu.", "Salainen"},
        {"", "", "Salasana on otettu pois käytöstä.", " "},
        {" alku", " alku", "Salasana on otettu pois käytöstä.", " "},
    };
    for (const Case& c : cases) {
        CPasswordChange ch;
        ch.textChanged(c.first);
        ch.ok();
        EXPECT_EQ(ch.prompt(), "Anna uusi salasana\ntai jätä tyhjäksi ottaaksesi pois käytöstä uudestaan.");
        EXPECT_EQ(ch.text(), "");
        ch.textChanged(c.second);
        ch.ok();
        EXPECT_TRUE(ch.closed());
        EXPECT_EQ(applyPasswordChange(doc, ch), c.message) << c.first;
        EXPECT_EQ(doc.header().text(field::fname), c.stored) << c.first;
    }

    // A 14th character cuts the entry to 13 and moves on to the repeat.
    CPasswordChange ch;
    // No OK is given here: the overlong entry alone cuts the text and moves the dialog to the
    // repeat step.
    ch.textChanged("abcdefghijklmn");
    EXPECT_EQ(ch.newPassword(), "abcdefghijklm");
    EXPECT_FALSE(ch.closed());
    ch.textChanged("abcdefghijklm");
    ch.ok();
    EXPECT_TRUE(ch.confirmed());

    CPasswordChange cancelled;
    cancelled.cancel();
    EXPECT_EQ(applyPasswordChange(doc, cancelled), "Salasanaa EI muutettu.");
}
