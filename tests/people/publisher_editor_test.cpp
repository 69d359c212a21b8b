// The publisher editor's rules: boxes, names, validation, saving in its steps, the duplicate
// question, previous/next, copy and paste, household, capacity.
#include "people/publisher_editor.hpp"

#include "people/bible_students.hpp"
#include "people/people_fixture.hpp"
#include "reports/list_window.hpp"
#include "store/kelvo_doc.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::diskPerson;
using kelvo::test::kR;
using kelvo::test::kSlot;
using Check = CPublisherEditor::Check;
using Text = CPublisherEditor::Text;
using Date = CPublisherEditor::Date;
using Marker = CPublisherEditor::Marker;
using SaveResult = CPublisherEditor::SaveResult;

namespace {

// The session is shared by every editor in a test. It carries the selection, the copy source and
// the saved flag between editors.
struct EditorTest : test::PeopleFixture {
    CEditorSession session;

    // Three active publishers (in name order Aho, Laine, Virtanen) and one inactive person.
    void openThree()
    {
        auto aho = diskPerson("Liisa", "Aho", 101);
        aho.addr("Koulukatu 5").phone("040-111");
        // Byte 181 is set to 2. The paste test later reads this back as group 2.
        aho.r.u8(181, 2);
        open({aho, diskPerson("Pekka", "Laine", 102), diskPerson("Olli", "Virtanen", 103),
              diskPerson("Anna", "Passiivi", 104, kListInactive)});
    }
    // Editors are opened by record index. Index 0 is used elsewhere for adding a new person.
    CPublisherEditor editorFor(uint16_t id) { return CPublisherEditor(*doc, session, indexOf(id)); }
};

} // namespace

TEST_F(EditorTest, BoxInterlocks)
{
    openThree();
    CPublisherEditor ed = editorFor(102);

    // A woman ticked as elder becomes male and loses "Nainen".
    ed.setChecked(Check::Female, true);
    ed.setChecked(Check::Elder, true);
    EXPECT_TRUE(ed.checked(Check::Male));
    EXPECT_FALSE(ed.checked(Check::Female));
    EXPECT_TRUE(ed.marker(Marker::Elder));

    // Elder, Servant and BaptizedBrother exclude each other. Each tick clears the one before, and
    // the marker follows the box.
    ed.setChecked(Check::Servant, true);
    EXPECT_FALSE(ed.checked(Check::Elder));
    EXPECT_FALSE(ed.marker(Marker::Elder));
    EXPECT_TRUE(ed.marker(Marker::Servant));
    ed.setChecked(Check::BaptizedBrother, true);
    EXPECT_FALSE(ed.checked(Check::Servant));
    EXPECT_FALSE(ed.marker(Marker::Servant));

    // "Nainen" clears "Mies" and every brother's privilege.
    ed.setChecked(Check::Female, true);
    EXPECT_FALSE(ed.checked(Check::Male) || ed.checked(Check::BaptizedBrother));

    // The pioneer boxes exclude each other.
    ed.setChecked(Check::RegularPioneer, true);
    // Each pioneer tick clears the other two. Unticking the last one leaves no pioneer marker at
    // all.
    ed.setChecked(Check::ContinuousAux, true);
    ed.setChecked(Check::SpecialPioneer, true);
    EXPECT_FALSE(ed.checked(Check::RegularPioneer) || ed.checked(Check::ContinuousAux));
    EXPECT_TRUE(ed.marker(Marker::SpecialPioneer));
    EXPECT_FALSE(ed.marker(Marker::RegularPioneer) || ed.marker(Marker::ContinuousAux));
    ed.setChecked(Check::SpecialPioneer, false);
    EXPECT_FALSE(ed.marker(Marker::SpecialPioneer));

    // Consent shows its date lists.
    EXPECT_FALSE(ed.dateVisible(Date::Consent));
    ed.setChecked(Check::Consent, true);
    EXPECT_TRUE(ed.dateVisible(Date::Consent));

    // The appointment bits are shown only, never set from the editor.
    ed.setChecked(Check::Missionary, true);
    EXPECT_FALSE(ed.checked(Check::Missionary));
    EXPECT_FALSE(ed.visible(Check::Missionary));
}

TEST_F(EditorTest, SavingWritesEveryFieldWithItsEncoding)
{
    auto p = diskPerson("Pekka", "Laine", 102);
    p.r.u8(239, 0x80);                         // the inactive-list mark stays
    // The low two bits 1 mean auxiliary. The upper bits 0xA0 are kept by every save below.
    p.byte(202, kR, kSlot, 0xA1);              // an auxiliary month; bits 2-7 are not the editor's
    p.r.u16(194, 0x0100 | 0x0003);             // missionary, plus bits the editor leaves alone
    open({p});
    CPublisherEditor ed = editorFor(102);
    // The stored 0x0100 bit makes the missionary box visible for this record.
    EXPECT_TRUE(ed.visible(Check::Missionary));
    ed.setChecked(Check::Elder, true);
    ed.setChecked(Check::Head, true);
    ed.setChecked(Check::Anointed, true);
    ed.setChecked(Check::Blind, true);
    ed.setGroup(3);
    ed.setText(Text::Address, "Kivikatu 1 A 2");
    ASSERT_TRUE(ed.date(Date::Birth).setDate(1980, 5, 7));
    ed.date(Date::Baptism).setMonth(6); // a month with no year stores no date
    ASSERT_EQ(ed.save(), SaveResult::Saved);

    const CRecord& r = person(102);
    // 0x80 is the kept mark and 0x04 is Head. 0x20 and 2 come from the Elder tick together with
    // the Male it forces.
    EXPECT_EQ(r.u8(field::flags), 0x80 | 0x20 | 0x04 | 2);
    EXPECT_EQ(r.byte(field::Pio, kR, kSlot), 0xA1); // auxiliary stays auxiliary
    // The service bits are written back unchanged, 0x0103 as loaded.
    EXPECT_EQ(r.u16(field::servicebits), 0x0103);
    // Blind gives 2 here and Deaf gives 1 in the next test. Both appear together with 0x8000.
    EXPECT_EQ(r.u16(field::needbits), 0x8002);
    EXPECT_EQ(r.u8(field::hope), 'A');
    EXPECT_EQ(r.u8(field::group), 3);
    EXPECT_EQ(r.text(field::addr), "Kivikatu 1 A 2");
    // 7 May 1980 becomes "05071980", month first.
    EXPECT_EQ(r.text(field::birdate), "05071980");
    // A date with only a month stores eight blanks rather than a partial date.
    EXPECT_EQ(r.text(field::bapdate), "        ");
    EXPECT_TRUE(doc->modified());

    // Special pioneer: kind 3, keeping the upper bits; unticked boxes give 0 and "O".
    CPublisherEditor again = editorFor(102);
    again.setChecked(Check::SpecialPioneer, true);
    again.setChecked(Check::Anointed, false);
    ASSERT_EQ(again.save(), SaveResult::Saved);
    // Kind 3 replaces the low bits, so 0xA1 becomes 0xA3.
    EXPECT_EQ(person(102).byte(field::Pio, kR, kSlot), 0xA3);
    EXPECT_EQ(person(102).u8(field::hope), 'O');
    // Continuous auxiliary: flag bit 3 and kind 1.
    CPublisherEditor third = editorFor(102);
    third.setChecked(Check::ContinuousAux, true);
    ASSERT_EQ(third.save(), SaveResult::Saved);
    // Continuous auxiliary sets kind 1 (0xA3 becomes 0xA1) and flag bit 0x08.
    EXPECT_EQ(person(102).byte(field::Pio, kR, kSlot), 0xA1);
    EXPECT_TRUE(person(102).u8(field::flags) & 0x08);
}

TEST_F(EditorTest, NeedsOfANewPublisherSurviveTheNextOpening)
{
    open({});
    // Index 0 opens an empty editor for a new person. The empty register holds only record 0.
    CPublisherEditor ed(*doc, session, 0);
    ed.setText(Text::LastName, "Uusi");
    ed.setChecked(Check::Deaf, true);
    ASSERT_EQ(ed.save(), SaveResult::Saved);
    ASSERT_TRUE(doc->saveAll());
    reopen();
    // After saveAll and reopen, the only person is record 1, and its needs are still Deaf (1) with
    // 0x8000.
    EXPECT_EQ(doc->record(1).u16(field::needbits), 0x8001);
}

TEST_F(EditorTest, NameTyping)
{
    open({});
    CPublisherEditor ed(*doc, session, 0);
    // Auto-capitalisation with the caret after the first letter.
    auto t = ed.type(Text::FirstName, "matti");
    // The first letter is capitalised and the caret is reported at 1.
    EXPECT_EQ(t.text, "Matti");
    EXPECT_EQ(t.caret, 1);
    // Fifteen characters are cut to fourteen, counted as characters, not bytes.
    t = ed.type(Text::LastName, "Ääriäänikäsitys");
    // "Ääriäänikäsitys" has 15 characters. The cut keeps 14 characters, and multi-byte letters
    // count as one.
    EXPECT_EQ(t.text, "Ääriäänikäsity");
    EXPECT_EQ(t.caret, 14);
    // Combined length: 23 characters together stay; 11 + 14 makes the first name an initial.
    ed.type(Text::FirstName, "Kristiina");
    ed.type(Text::LastName, "Korkeamäkiseni");
    // 9 + 14 = 23 is within the combined limit, so nothing changes.
    EXPECT_EQ(ed.text(Text::FirstName), "Kristiina");
    ed.type(Text::FirstName, "Ärjäkkäinen");
    // 11 + 14 = 25 is over the limit, but only typing in the last name shortens the first name.
    EXPECT_EQ(ed.text(Text::FirstName), "Ärjäkkäinen"); // only a change of the last name acts
    ed.type(Text::LastName, "Korkeamäkiseni");
    EXPECT_EQ(ed.text(Text::FirstName), "Ä.");

    // With the setting off nothing is changed while typing; saving refuses the long text.
    doc->settings().autoCap = 0;
    CPublisherEditor plain(*doc, session, 0);
    EXPECT_EQ(plain.type(Text::FirstName, "matti-juhani-ee").text, "matti-juhani-ee");
    plain.setText(Text::LastName, "Aho");
    EXPECT_EQ(plain.save(), SaveResult::Invalid);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "Kenttään Etunimi mahtuu enintään 14 merkkiä; siinä on nyt 15.");
    // The refused save adds nothing; the count stays at record 0 alone.
    EXPECT_EQ(doc->count(), 1);
}

TEST_F(EditorTest, TextsAreRefusedBeforeAnySave)
{
    openThree();
    struct Case {
        Text field;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {Text::Address, std::string(61, 'a'), "Kenttään Osoite mahtuu enintään 60 merkkiä; siinä on nyt 61."},
        {Text::Phone, "040 123 456 789", "Kenttään Kotipuhelin mahtuu enintään 14 merkkiä; siinä on nyt 15."},
        {Text::LastName, "Łukasiewicz", "Merkkiä \"Ł\" ei voi tallentaa kenttään Sukunimi. Kirjoita se jollakin toisella merkillä."},
        {Text::Address, "Katu\t5", "Kentässä Osoite on ohjausmerkki (esimerkiksi sarkain tai rivinvaihto), jota ei voi tallentaa."},
        {Text::Email, std::string("a\xC3", 2), "Kentän Sähköposti sisältö ei ole kelvollista tekstiä."},
    };
    const CRecord before = person(102);
    // Each case starts from a fresh editor with no messages and an unmodified document. This shows
    // ok() refuses before anything is written.
    for (const auto& c : cases) {
        prompter.messages.clear();
        doc->setModified(false);
        CPublisherEditor ed = editorFor(102);
        ed.setText(c.field, c.text);
        EXPECT_FALSE(ed.ok()) << c.message;
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0], c.message);
        EXPECT_EQ(person(102), before);
        EXPECT_FALSE(doc->modified());
    }
    // Fourteen Finnish letters fit: the field counts characters.
    CPublisherEditor ed = editorFor(102);
    // ok() stores the name, with each letter as one Windows-1252 byte (Ä C4, ä E4, ö F6).
    ed.setText(Text::LastName, "Äänekoskelääö");
    EXPECT_TRUE(ed.ok());
    EXPECT_EQ(person(102).text(field::lname), "\xC4\xE4nekoskel\xE4\xE4\xF6");
}

TEST_F(EditorTest, WithoutALastNameNothingIsSaved)
{
    openThree();
    // Nothing typed: OK closes, nothing added.
    CPublisherEditor empty(*doc, session, 0);
    // An untouched new editor closes successfully without adding or asking anything.
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(doc->count(), 5);
    EXPECT_TRUE(prompter.messages.empty());
    // Something typed: the editor says why and stays open.
    CPublisherEditor typed(*doc, session, 0);
    typed.setText(Text::FirstName, "Matti");
    EXPECT_FALSE(typed.readyToSave()); // checked before the status dialog of a new publisher
    EXPECT_FALSE(typed.ok());
    // Both refused calls reported. The first message is the missing-last-name notice.
    EXPECT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0], "Sukunimi puuttuu, joten tietoja ei tallennettu. Kirjoita sukunimi tai valitse Peruuta.");
    EXPECT_EQ(doc->count(), 5);
    // Stepping does nothing but clear the age lines.
    CPublisherEditor ed = editorFor(102);
    ed.date(Date::Birth).setDate(1980, 1, 1);
    // Leaving the year part fills the age line from the birth date.
    ed.leaveDate(Date::Birth, DatePart::Year);
    EXPECT_EQ(ed.ageLine(Date::Birth), "45 v");
    ed.setText(Text::LastName, "  ");
    // A blank last name stops the step. The editor stays on 102, nothing is saved, and only the
    // age line is cleared.
    EXPECT_FALSE(ed.next());
    EXPECT_EQ(ed.index(), indexOf(102));
    EXPECT_EQ(ed.ageLine(Date::Birth), "");
    EXPECT_EQ(person(102).text(field::lname), "Laine");
}

TEST_F(EditorTest, PreviousAndNextWrapAround)
{
    openThree();
    CPublisherEditor ed = editorFor(103); // Virtanen, the last
    ed.date(Date::Birth).setDate(1990, 1, 1);
    ed.leaveDate(Date::Birth, DatePart::Year);
    // From the last active person, next wraps to the first. It saves the edited birth date on the
    // way and resets the selection to 0.
    ASSERT_TRUE(ed.next());
    EXPECT_EQ(ed.id(), 101);
    EXPECT_EQ(session.selected, 0);
    EXPECT_EQ(ed.ageLine(Date::Birth), "");
    EXPECT_EQ(person(103).text(field::birdate), "01011990"); // saved on the way
    ASSERT_TRUE(ed.previous());
    EXPECT_EQ(ed.id(), 103);
    ASSERT_TRUE(ed.previous());
    EXPECT_EQ(ed.id(), 102);
    // A rename re-sorts; the step goes on from the publisher's new place.
    ed.setText(Text::LastName, "Aalto");
    ASSERT_TRUE(ed.next());
    EXPECT_EQ(ed.id(), 101);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Pekka Aalto", "Liisa Aho", "Olli Virtanen"}));
}

TEST_F(EditorTest, RenameToAnExistingNameIsKeptAfterTheNotice)
{
    openThree();
    CPublisherEditor ed = editorFor(103);
    ed.setText(Text::FirstName, "Pekka");
    ed.setText(Text::LastName, "Laine");
    ASSERT_EQ(ed.save(), SaveResult::Saved);
    ASSERT_EQ(prompter.questions.size(), 1u);
    // An existing person renamed onto another's name gets only a notice without a question. The
    // rename is kept and no record is merged.
    EXPECT_EQ(prompter.questions[0], "Pekka Laine on tuplanimi.\n\n");
    EXPECT_EQ(person(103).text(field::fname), "Pekka");
    EXPECT_EQ(doc->countList(kListActive), 3);
}

TEST_F(EditorTest, AddingAndTheDuplicateQuestion)
{
    openThree();
    // A namesake of an inactive person is no duplicate.
    CPublisherEditor first(*doc, session, 0);
    first.setText(Text::FirstName, "Anna");
    first.setText(Text::LastName, "Passiivi");
    // A person on the inactive list with the same name does not trigger the duplicate question.
    ASSERT_EQ(first.save(), SaveResult::Saved);
    EXPECT_TRUE(prompter.questions.empty());
    // Ids 101-104 are taken, so the smallest free id from 100 is 100 itself.
    EXPECT_EQ(first.id(), 100); // the smallest free id from 100
    EXPECT_FALSE(first.adding());

    // No: nothing is added.
    CPublisherEditor no(*doc, session, 0);
    no.setText(Text::FirstName, "pekka");
    // Lower case and a trailing blank still match the active person, so the question is asked.
    no.setText(Text::LastName, "laine ");
    prompter.answers = {CPrompter::Answer::No};
    // Answering No drops the new person. The count stays at 6: record 0, four persons and the one
    // just added.
    EXPECT_EQ(no.save(), SaveResult::Dropped);
    EXPECT_EQ(doc->count(), 6);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], "Pekka Laine on tuplanimi.\n\nVaihdetaanko aikaisemmat tiedot?");

    // Yes: the earlier record takes the new data and keeps its own id, so the links to it hold.
    doc->record(indexOf(101)).setU16(field::household, 102);
    doc->appointments().set(102, 2, "01012020", "");
    CPublisherEditor yes(*doc, session, 0);
    yes.setText(Text::FirstName, "Pekka");
    yes.setText(Text::LastName, "Laine");
    yes.setText(Text::Address, "Uusi osoite 1");
    prompter.answers = {CPrompter::Answer::Yes};
    // Yes writes the new data into the existing record 102. No record is added, and the editor now
    // refers to id 102.
    EXPECT_EQ(yes.save(), SaveResult::Saved);
    EXPECT_EQ(doc->count(), 6);
    EXPECT_EQ(person(102).text(field::addr), "Uusi osoite 1");
    EXPECT_EQ(yes.id(), 102);
    EXPECT_EQ(doc->indexOfId(102), indexOf(102));
    EXPECT_GE(doc->appointments().find(102, 2), 0);
    EXPECT_EQ(person(101).u16(field::household), 102);
}

TEST_F(EditorTest, AddingIsRefusedWhenTheRecordsAreFull)
{
    open({diskPerson("Liisa", "Aho", 101)});
    CRecord filler;
    filler.setText(field::lname, "Zz");
    // Filler records with ids from 5000 are appended until the count reaches kRecordCapacity. The
    // indexes are rebuilt after appending, and the modified flag is cleared so the refusal can be
    // checked.
    for (uint16_t id = 5000; doc->count() < kRecordCapacity; ++id) {
        filler.setId(id);
        ASSERT_TRUE(doc->append(filler));
    }
    doc->rebuildIndexes();
    doc->setModified(false);
    CPublisherEditor ed(*doc, session, 0);
    ed.setText(Text::LastName, "Uusi");
    // The refusal writes nothing: the count is unchanged and the document is unmodified.
    EXPECT_EQ(ed.save(), SaveResult::Refused);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0],
              "Uutta henkilöä ei voi lisätä: tietoihin mahtuu enintään 1509 henkilöä, ja paikat ovat täynnä.");
    EXPECT_EQ(doc->count(), kRecordCapacity);
    EXPECT_FALSE(doc->modified());
}

TEST_F(EditorTest, MarkersConsentAndEmail)
{
    openThree();
    CPublisherEditor ed = editorFor(102);
    ed.setChecked(Check::Elder, true);
    ed.setChecked(Check::RegularPioneer, true);
    ed.setChecked(Check::Consent, true);
    ed.date(Date::Consent).setDate(2024, 3, 15);
    ed.setText(Text::Email, "pekka@example.org");
    ASSERT_EQ(ed.save(), SaveResult::Saved);
    const CAppointmentTable& a = doc->appointments();
    // Elder adds appointment kind 2 with no start date, and the regular pioneer tick adds kind 3.
    // No kind 1 entry is made.
    ASSERT_GE(a.find(102, 2), 0);
    EXPECT_EQ(a.at(a.find(102, 2)).start(), "");
    EXPECT_GE(a.find(102, 3), 0);
    EXPECT_LT(a.find(102, 1), 0);
    ASSERT_GE(a.find(102, 20), 0);
    // Consent is kind 20, with its date as start in MMDDYYYY.
    EXPECT_EQ(a.at(a.find(102, 20)).start(), "03152024");
    // A nonzero xten ties the record to the extension that holds the e-mail.
    EXPECT_NE(person(102).u16(field::xten), 0);
    EXPECT_EQ(doc->extensionOf(indexOf(102)).email, "pekka@example.org");
    // After the save the marker is off, since the appointment is now recorded.
    EXPECT_FALSE(ed.marker(Marker::Elder)); // recorded once

    // Reopened: consent and e-mail come back; withdrawing consent removes the entry.
    CPublisherEditor again = editorFor(102);
    EXPECT_TRUE(again.checked(Check::Consent));
    EXPECT_EQ(again.date(Date::Consent).stored(), "03152024");
    EXPECT_EQ(again.text(Text::Email), "pekka@example.org");
    again.setChecked(Check::Consent, false);
    again.setText(Text::Email, "");
    ASSERT_EQ(again.save(), SaveResult::Saved);
    // Unticking consent removes only kind 20. Clearing the e-mail resets xten to 0.
    EXPECT_LT(a.find(102, 20), 0);
    EXPECT_GE(a.find(102, 2), 0);
    EXPECT_EQ(person(102).u16(field::xten), 0);
}

TEST_F(EditorTest, ButtonsThatDependOnState)
{
    auto baptised = diskPerson("Pekka", "Laine", 102);
    test::diskDate(baptised, 152, "06151999");
    open({baptised, diskPerson("Olli", "Virtanen", 103)});
    // Record 102 has a complete baptism date, so its appointments button shows.
    EXPECT_TRUE(editorFor(102).appointmentsVisible());
    CPublisherEditor ed = editorFor(103);
    EXPECT_FALSE(ed.appointmentsVisible());
    ed.date(Date::Baptism).setDate(2001, 9, 1);
    EXPECT_TRUE(ed.appointmentsVisible());
    // A blank day leaves the date incomplete, which hides the button again.
    ed.date(Date::Baptism).setDay(0); // a blank day leaves the date incomplete
    EXPECT_FALSE(ed.appointmentsVisible());

    // With no group chosen, the button shows the prompt text.
    EXPECT_EQ(ed.groupButtonText(), "Valitse kenttäpalvelusryhmä");
    doc->groups().setCount(2);
    doc->groups().setText(1, GroupText::Overseer, "Olli Virtanen");
    doc->groups().setText(1, GroupText::Name, "Keskusta");
    doc->groups().setNameInUse(1, true);
    doc->groups().setText(2, GroupText::Name, "Pohjoinen");
    ed.setGroup(1);
    // Group 1 has its name marked in use, so the button shows the bare name.
    EXPECT_EQ(ed.groupButtonText(), "Keskusta");
    ed.setGroup(2);
    // When the name is not in use, a numbered prefix is added. Group 5, beyond the count, gets the
    // prefix with an empty name.
    EXPECT_EQ(ed.groupButtonText(), "( &KPR #2 ) Pohjoinen");
    ed.setGroup(5);
    EXPECT_EQ(ed.groupButtonText(), "( &KPR #5 ) ");

    CPublisherEditor adding(*doc, session, 0);
    EXPECT_FALSE(adding.deleteVisible() || adding.nextVisible() || adding.previousVisible());
    EXPECT_FALSE(adding.copyButtonVisible());
    EXPECT_FALSE(adding.visible(Check::OtherGroup));
    // The editor was built before this setting changed, yet shows the box. So visibility and label
    // are read from the settings each time.
    doc->settings().otherGroupInUse = 1;
    doc->settings().otherGroupLabel = "Kuurot";
    EXPECT_TRUE(adding.visible(Check::OtherGroup));
    EXPECT_EQ(adding.checkLabel(Check::OtherGroup), "Kuurot");
}

TEST_F(EditorTest, CopyAndPasteBetweenAHousehold)
{
    openThree();
    CPublisherEditor ed = editorFor(101);
    EXPECT_EQ(ed.copyButtonText(), "Kopio");
    EXPECT_FALSE(ed.clearCopyVisible());
    // With no copy source, the button copies: it records 101 in the session and becomes "Liitä".
    ASSERT_TRUE(ed.copyOrPaste());
    EXPECT_EQ(session.copySource, 101);
    EXPECT_EQ(ed.copyButtonText(), "Liitä");
    EXPECT_TRUE(ed.clearCopyVisible());

    CPublisherEditor adding(*doc, session, 0);
    EXPECT_TRUE(adding.copyButtonVisible());
    adding.setText(Text::Mobile, "050-9");
    // Pasting fills address, phone and group from the source. The mobile already typed and the
    // still-empty last name stay as they are.
    ASSERT_TRUE(adding.copyOrPaste());
    EXPECT_EQ(adding.text(Text::Address), "Koulukatu 5");
    EXPECT_EQ(adding.text(Text::Phone), "040-111");
    EXPECT_EQ(adding.group(), 2);
    EXPECT_EQ(adding.text(Text::Mobile), "050-9");
    EXPECT_EQ(adding.text(Text::LastName), "");

    // Without a source, the copy button of a new editor hides again.
    adding.clearCopySource();
    EXPECT_EQ(adding.copyButtonText(), "Kopio");
    EXPECT_FALSE(adding.copyButtonVisible());
}

TEST_F(EditorTest, HouseholdLinks)
{
    auto head = diskPerson("Liisa", "Aho", 101);
    test::flags(head, 0x04);
    auto member = diskPerson("Eero", "Aho", 102);
    member.r.u16(188, 101);
    open({head, member, diskPerson("Olli", "Virtanen", 103)});

    CPublisherEditor headEd = editorFor(101);
    // A head whose household still has members cannot untick Head.
    EXPECT_FALSE(headEd.enabled(Check::Head)); // the household still has members
    EXPECT_EQ(headEd.householdButtonText(), "Muokkaa huonekuntaa");
    CPublisherEditor memberEd = editorFor(102);
    EXPECT_TRUE(memberEd.householdButtonVisible());
    EXPECT_EQ(memberEd.householdButtonText(), "Näytä huonekunta");
    // Ticking Head on a member clears its own household link.
    memberEd.setChecked(Check::Head, true); // a head belongs to no other household
    EXPECT_EQ(memberEd.household(), 0);
    EXPECT_FALSE(editorFor(103).householdButtonVisible());

    // Cancel undoes the logged link changes, newest first.
    CPublisherEditor ed = editorFor(101);
    doc->record(indexOf(103)).setU16(field::household, 101);
    ed.logHouseholdChange(103, 0, 101);
    doc->record(indexOf(103)).setU16(field::household, 0);
    ed.logHouseholdChange(103, 101, 0);
    doc->record(indexOf(102)).setU16(field::household, 0);
    ed.logHouseholdChange(102, 101, 0);
    // The log holds (id, old, new) triples. Undoing newest first sets 102 back to 101, then 103 to
    // 101, then 103 to 0, which leaves 103 at 0.
    ed.cancel();
    EXPECT_EQ(person(103).u16(field::household), 0);
    EXPECT_EQ(person(102).u16(field::household), 101);
}

TEST_F(EditorTest, EachFormShowsItsOwnControls)
{
    auto baptised = diskPerson("Pekka", "Laine", 102);
    test::diskDate(baptised, 152, "06151999");
    auto inactive = diskPerson("Anna", "Passiivi", 104, kListInactive);
    test::diskDate(inactive, 152, "06151999");
    open({baptised, inactive, diskPerson("Ville", "Oppilas", 2000, kListBibleStudent),
          diskPerson("Kalle", "Poistettu", 105, kListDeleted)});
    using Form = CPublisherEditor::Form;
    using C = CPublisherEditor::Control;
    const struct {
        uint16_t id;
        Form form;
        std::vector<Check> shown, hidden;
        std::vector<C> buttons, noButtons;
        bool dates;
    } cases[] = {
        {102, Form::Publisher,
         {Check::Male, Check::Head, Check::Elder, Check::RegularPioneer, Check::Anointed, Check::Deaf, Check::Consent},
         {},
         {C::Previous, C::Next, C::Delete, C::Status, C::Appointments, C::Copy, C::Group, C::Contact, C::LongName,
          C::SpecialNeeds},
         {C::Household},
         true},
        {2000, Form::Student,
         {Check::Male, Check::Female, Check::Head, Check::Deaf, Check::Blind, Check::Prison, Check::Consent},
         {Check::Elder, Check::Servant, Check::BaptizedBrother, Check::ContinuousAux, Check::RegularPioneer,
          Check::SpecialPioneer, Check::Anointed},
         {C::Delete, C::Group, C::Contact, C::LongName, C::SpecialNeeds},
         {C::Previous, C::Next, C::Status, C::Appointments, C::Copy},
         false},
        {104, Form::Inactive,
         {Check::Male, Check::Head, Check::Anointed, Check::Deaf, Check::Consent},
         {Check::Elder, Check::BaptizedBrother, Check::RegularPioneer, Check::ContinuousAux},
         {C::Group, C::Contact, C::LongName, C::SpecialNeeds, C::Copy},
         {C::Previous, C::Next, C::Delete, C::Status, C::Appointments},
         true},
        {105, Form::Deleted,
         {Check::Male, Check::Female, Check::Anointed, Check::Consent},
         {Check::Head, Check::Elder, Check::RegularPioneer, Check::Deaf},
         {C::LongName},
         {C::Previous, C::Next, C::Delete, C::Status, C::Appointments, C::Group, C::Household, C::Copy, C::Contact,
          C::SpecialNeeds},
         true},
    };
    // Each form is chosen by the person's list. The table fixes which boxes and buttons it shows,
    // and only the student form hides the birth and baptism dates.
    for (const auto& c : cases) {
        const CPublisherEditor ed = editorFor(c.id);
        EXPECT_EQ(ed.form(), c.form) << c.id;
        for (Check k : c.shown)
            EXPECT_TRUE(ed.visible(k)) << c.id << " box " << static_cast<int>(k);
        for (Check k : c.hidden)
            EXPECT_FALSE(ed.visible(k)) << c.id << " box " << static_cast<int>(k);
        for (C b : c.buttons)
            EXPECT_TRUE(ed.controlVisible(b)) << c.id << " button " << static_cast<int>(b);
        for (C b : c.noButtons)
            EXPECT_FALSE(ed.controlVisible(b)) << c.id << " button " << static_cast<int>(b);
        EXPECT_EQ(ed.dateVisible(Date::Birth), c.dates) << c.id;
        EXPECT_EQ(ed.dateVisible(Date::Baptism), c.dates) << c.id;
    }
    // A new student: no delete button until he exists.
    CPublisherEditor adding(*doc, session, 0, kListBibleStudent);
    EXPECT_EQ(adding.form(), Form::Student);
    EXPECT_FALSE(adding.controlVisible(C::Delete));
    EXPECT_FALSE(adding.statusPending()); // only a new publisher gets the status question
    // A new editor without a list argument has the status question pending.
    EXPECT_TRUE(CPublisherEditor(*doc, session, 0).statusPending());
}

TEST_F(EditorTest, AStudentSavesWhatItsFormShowsAndKeepsTheRest)
{
    auto ville = diskPerson("Ville", "Oppilas", 2000, kListBibleStudent);
    ville.r.u8(180, 'A'); // a mark the form does not show stays as it was
    open({diskPerson("Pekka", "Laine", 102), ville});
    CEditorSession s;
    // The student editor wraps a CPublisherEditor and uses its own session.
    CStudentEditor st(*doc, s, indexOf(2000));
    CPublisherEditor& ed = st.editor();
    ed.setText(Text::Address, "Koulukatu 5");
    ed.setText(Text::Mobile, "050-123");
    ed.setChecked(Check::Female, true);
    ed.setChecked(Check::Head, true);
    ed.setChecked(Check::Deaf, true);
    // Elder is outside the student form, so the tick leaves no privilege bits.
    ed.setChecked(Check::Elder, true); // not part of a student's form: ignored
    ed.setGroup(2);
    ed.setChecked(Check::Consent, true);
    ed.date(Date::Consent).setDate(2025, 3, 1);
    st.chooseConductor(indexOf(102));
    ASSERT_TRUE(st.ok());

    const CRecord& r = person(2000);
    EXPECT_EQ(r.list(), kListBibleStudent);
    EXPECT_EQ(r.u8(field::group), 2);
    EXPECT_EQ(r.text(field::addr), "Koulukatu 5");
    EXPECT_EQ(r.text(field::phone2), "050-123");
    // Only Head (0x04) and Female (0x40) are set.
    EXPECT_EQ(r.u8(field::flags), 0x04 | 0x40); // head of family, female; no privilege
    EXPECT_EQ(r.u16(field::needbits) & 7, 1);
    // The 'A' set before opening is still there, because the student form does not show it.
    EXPECT_EQ(r.u8(field::hope), 'A');
    // chooseConductor takes a record index, and the conductor is read back by name.
    EXPECT_EQ(conductorOf(r), "Pekka Laine");
    const int a = doc->appointments().find(2000, 20);
    ASSERT_GE(a, 0);
    EXPECT_EQ(doc->appointments().at(a).start(), "03012025");

    // The group's student list now has him.
    CListWindowModel list(*doc);
    list.setKind(kLwBibleStudents);
    list.setGroup(2);
    const auto lines = list.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].record, indexOf(2000));
}

TEST_F(EditorTest, ASideDialogBeforeOkKeepsTheAddingFormAndTheStatusQuestion)
{
    openThree();
    CPublisherEditor ed(*doc, session, 0);
    ed.setText(Text::FirstName, "Uusi");
    ed.setText(Text::LastName, "Julistaja");
    // "Pitkä nimi" works on the stored record: the new publisher is stored first.
    ASSERT_TRUE(ed.saveForSideDialog());
    EXPECT_NE(indexOf(ed.id()), 0);
    EXPECT_TRUE(ed.addingForm());
    EXPECT_TRUE(ed.statusPending());
    EXPECT_FALSE(ed.deleteVisible() || ed.nextVisible() || ed.previousVisible());
    EXPECT_FALSE(ed.next());
    // OK then asks the status, as for any new publisher.
    CStatusDialogModel status = ed.statusDialog();
    status.setChoice(CStatusDialogModel::Choice::NewPublisher);
    // Applying the dialog's choice clears the pending flag, and ok() stores the status as
    // kStatusNew.
    ed.applyStatus(status);
    EXPECT_FALSE(ed.statusPending());
    ASSERT_TRUE(ed.ok());
    EXPECT_EQ(person(ed.id()).u8(field::status) & 0x0F, kStatusNew);
    EXPECT_EQ(doc->listIndexes(kListActive).size(), 4u);

    // Cancel after such a side dialog takes the new person away again.
    CPublisherEditor other(*doc, session, 0);
    other.setText(Text::LastName, "Peruttu");
    ASSERT_TRUE(other.saveForSideDialog());
    const uint16_t id = other.id();
    ASSERT_NE(indexOf(id), 0);
    // Cancel removes a person that was stored only for a side dialog. indexOf 0 means the id is
    // gone, and the active list is back to four.
    other.cancel();
    EXPECT_EQ(indexOf(id), 0);
    EXPECT_EQ(doc->listIndexes(kListActive).size(), 4u);
}

TEST_F(EditorTest, LookingAtASideDialogChangesNothing)
{
    openThree();
    doc->setModified(false);
    CPublisherEditor ed = editorFor(101);
    // With nothing changed, saving for a side dialog succeeds but leaves the document unmodified.
    EXPECT_TRUE(ed.saveForSideDialog());
    EXPECT_FALSE(doc->modified());
    ed.setText(Text::Phone, "040-222");
    EXPECT_TRUE(ed.saveForSideDialog());
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(person(101).text(field::phone), "040-222");
}

// OK and stepping on publishers left as they were write nothing back; a consent or e-mail that
// stays the same is no change either, and a real change still is one.
TEST_F(EditorTest, OkWithNothingChangedLeavesTheDataSetUnmodified)
{
    openThree();
    {
        CPublisherEditor ed = editorFor(102);
        // Consent and e-mail are stored first, so the later unchanged OKs have values to compare
        // against.
        ed.setChecked(Check::Consent, true);
        ed.date(Date::Consent).setDate(2024, 3, 15);
        ed.setText(Text::Email, "pekka@example.org");
        ASSERT_TRUE(ed.ok());
    }
    doc->setModified(false);
    session.saved = false;
    // Each OK on an unchanged person, including 102 whose consent and e-mail equal what is stored,
    // leaves the document unmodified.
    for (uint16_t id : {101, 102, 103}) {
        CPublisherEditor ed = editorFor(id);
        EXPECT_TRUE(ed.ok()) << id;
        EXPECT_FALSE(doc->modified()) << id;
    }
    CPublisherEditor ed = editorFor(101);
    // Two steps from 101 save nothing. The session's saved flag also stays false.
    EXPECT_TRUE(ed.next());
    EXPECT_TRUE(ed.next());
    EXPECT_FALSE(doc->modified());
    EXPECT_FALSE(session.saved);

    CPublisherEditor again = editorFor(102);
    // A one-day change to the consent date counts as a change, so it is stored and marks the
    // document modified.
    again.date(Date::Consent).setDate(2024, 3, 16);
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(doc->appointments().at(doc->appointments().find(102, 20)).start(), "03162024");
}
