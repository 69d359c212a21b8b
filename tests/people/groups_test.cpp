// Field service groups: display names and titles, the group count, the groups list with its
// marks, the group editor, the members dialog, the choosers, the other publisher group and the
// circuit overseer dialog.
#include "people/circuit_overseer.hpp"
#include "people/group_dialogs.hpp"
#include "store/group_rules.hpp"

#include "people/people_fixture.hpp"
#include "store/kelvo_doc.hpp"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::diskPerson;

namespace {

// Each test opens persons through the fixture, then checks results through doc, person(id),
// indexOf(id) and the prompter's recorded messages, questions and answers.
struct Groups : test::PeopleFixture {
    // An elder, a ministerial servant, a publisher, an inactive person; four groups.
    void openCongregation()
    {
        auto elder = diskPerson("Matti", "Virtanen", 101);
        test::flags(elder, 0x22);
        elder.r.u8(181, 1);
        auto servant = diskPerson("Pekka", "Laine", 102);
        test::flags(servant, 0x21);
        servant.r.u8(181, 2);
        auto pub = diskPerson("Aino", "Aho", 103);
        // The inactive person appears in the members dialog only after inactive persons are
        // included, and is counted separately there.
        auto gone = diskPerson("Anna", "Passiivi", 104, kListInactive);
        gone.r.u8(181, 1);
        open({elder, servant, pub, gone});
        CGroupTable& t = doc->groups();
        // The count is set to four although group 3 gets no overseer here;
        // DoneRecountsTheDefinedGroups relies on that gap.
        t.setCount(4);
        t.setText(1, GroupText::Overseer, "Matti Virtanen");
        // No person has this name, so the groups list marks the assistant with an asterisk and
        // shows the note.
        t.setText(1, GroupText::Assistant, "Kalle Ulkopuolinen");
        t.setText(1, GroupText::Name, "Keskusta");
        t.setNameInUse(1, true);
        t.setText(2, GroupText::Overseer, "Pekka Laine");
        // A one-character name kept in use, so the display name shows that such a name falls back
        // to the numbered form.
        t.setText(2, GroupText::Name, "X");
        t.setNameInUse(2, true);
        t.setText(4, GroupText::Overseer, "Aino Aho");
    }
};

} // namespace

// Group 1's name is in use and shown. Group 2's name "X" is one character, so the numbered form
// appears. Groups 5 (past the count of four) and 0 give empty text for both the name and the
// title.
TEST_F(Groups, DisplayNamesAndOverseerTitles)
{
    openCongregation();
    CGroupTable& t = doc->groups();
    // A name that matches no person still gets a title; the title's first word differs between the
    // overseers these cases name.
    t.setText(3, GroupText::Overseer, "Ei Ket\xE4\xE4n");
    struct Case {
        int g;
        std::string name, title;
    };
    const Case cases[] = {
        {1, "Keskusta", "Valvoja: Matti Virtanen"},
        {2, "KPR # 2", "Palvelija: Pekka Laine"},  // a one-character name is not shown
        {3, "KPR # 3", "Valvoja: Ei Ketään"},      // nobody of that name
        {4, "KPR # 4", "Johtaja: Aino Aho"},
        {5, "", ""},
        {0, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(groupDisplayName(t, c.g), c.name) << c.g;
        EXPECT_EQ(groupOverseerTitle(*doc, c.g), c.title) << c.g;
    }
    // Clearing only the in-use flag brings back the numbered form, although the stored name text
    // is unchanged.
    t.setNameInUse(1, false);
    EXPECT_EQ(groupDisplayName(t, 1), "KPR # 1");
}

TEST_F(Groups, DoneRecountsTheDefinedGroups)
{
    openCongregation();
    CGroupsDialogModel dialog(*doc);
    doc->setModified(false);
    // Group 3 has no overseer, so done() counts groups 1 and 2 only, and group 4 loses its display
    // name.
    dialog.done();
    // Group 3 has no overseer: the list of defined groups ends before it.
    EXPECT_EQ(doc->groups().count(), 2);
    EXPECT_EQ(groupDisplayName(doc->groups(), 4), "");
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(person(103).u8(field::group), 0); // members keep their numbers

    // Nothing changed: not modified.
    doc->setModified(false);
    // A second dialog over the recounted table finds nothing to change, so done() leaves the
    // document unmodified.
    CGroupsDialogModel again(*doc);
    again.done();
    EXPECT_FALSE(doc->modified());
}

TEST_F(Groups, ListLinesMarksAndSelection)
{
    openCongregation();
    doc->groups().setDay(1, 2);
    doc->groups().setText(1, GroupText::Time, "18.30");
    doc->groups().setText(1, GroupText::Place, "Sali");
    CGroupsDialogModel dialog(*doc);
    const auto lines = dialog.lines();
    // Twenty lines whatever the count; a line past the defined groups holds only its number, such
    // as "#5".
    ASSERT_EQ(lines.size(), 20u);
    // Fields are joined by tab separators, and day 2 is shown as a weekday name. The assistant,
    // who is no person in the set, gets the asterisk; the overseer, who is one, does not.
    EXPECT_EQ(lines[0].text, "#1 \tMatti Virtanen \t*Kalle Ulkopuolinen \tSali \tKeskiviikko \t18.30");
    EXPECT_TRUE(lines[0].assistantMarked);
    EXPECT_FALSE(lines[0].overseerMarked);
    EXPECT_EQ(lines[4].text, "#5");
    EXPECT_TRUE(dialog.noteVisible());
    EXPECT_EQ(dialog.note(), "* ei ole julistajatiedostossa");

    EXPECT_EQ(dialog.editButtonText(), "Muokkaa Keskusta");
    dialog.select(2);
    // The edit button uses its own numbered form, unlike the "KPR # 2" display name.
    EXPECT_EQ(dialog.editButtonText(), "Muokkaa Ryhmä 2");
    // The selection is clamped to 5, the first group after the four defined ones.
    dialog.select(9); // beyond the first undefined group
    EXPECT_EQ(dialog.selected(), 5);

    doc->groups().setText(1, GroupText::Assistant, "");
    // With the only unknown assistant cleared, no line is marked and the note hides.
    EXPECT_FALSE(CGroupsDialogModel(*doc).noteVisible());
}

TEST_F(Groups, GroupEditor)
{
    openCongregation();
    // Only two groups are counted, so ok() on group 3 raises the count to 3, because the group now
    // has an overseer.
    doc->groups().setCount(2);
    CGroupEditorModel ed(*doc, 3);
    // The chooser takes a record index, found here from the person's id, and fills in that
    // person's full name.
    ed.chooseOverseer(indexOf(103));
    EXPECT_EQ(ed.text(CGroupEditorModel::Text::Overseer), "Aino Aho");
    // The padding is trimmed on ok(), as the stored "Pohjoinen" shows.
    ed.setText(CGroupEditorModel::Text::Name, "  Pohjoinen  ");
    ed.setNameBox(true);
    ed.setDay(6);
    doc->setModified(false);
    ASSERT_TRUE(ed.ok());
    CGroupTable& t = doc->groups();
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(t.text(3, GroupText::Name), "Pohjoinen");
    EXPECT_TRUE(t.nameInUse(3));
    EXPECT_EQ(t.day(3), 6);
    EXPECT_TRUE(doc->modified());

    // An empty name is never in use; a group without an overseer does not raise the count.
    CGroupEditorModel empty(*doc, 5);
    empty.setNameBox(true);
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(t.nameInUse(5));
    EXPECT_EQ(t.count(), 3);

    // Over-long texts are refused, nothing stored.
    struct Case {
        CGroupEditorModel::Text field;
        std::string text;
        std::string message;
    };
    // Each text is one character over its limit: 23, 22, 8 and 20. The overseer name has 25
    // characters but 26 UTF-8 bytes, and the message says 25, so length is counted in characters.
    const Case cases[] = {
        {CGroupEditorModel::Text::Overseer, "Marja-Liisa Korkeamäkinen",
         "Kenttään KPR-valvoja mahtuu enintään 23 merkkiä; siinä on nyt 25."},
        {CGroupEditorModel::Text::Place, std::string(23, 'x'), "Kenttään Sijainti mahtuu enintään 22 merkkiä; siinä on nyt 23."},
        {CGroupEditorModel::Text::Time, "klo 18.30", "Kenttään Aika mahtuu enintään 8 merkkiä; siinä on nyt 9."},
        {CGroupEditorModel::Text::Name, std::string(21, 'n'),
         "Kenttään Ryhmän nimi ( valinnainen ) mahtuu enintään 20 merkkiä; siinä on nyt 21."},
    };
    for (const auto& c : cases) {
        prompter.messages.clear();
        // The raw snapshot, compared after the refusal, proves nothing was written.
        const auto before = t.raw();
        CGroupEditorModel bad(*doc, 1);
        bad.setText(c.field, c.text);
        EXPECT_FALSE(bad.ok());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0], c.message);
        EXPECT_EQ(t.raw(), before);
    }
}

TEST_F(Groups, MembersDialog)
{
    openCongregation();
    CGroupMembersModel m(*doc, 1);
    EXPECT_EQ(m.title(), "Julistajat ryhmässä  1");
    auto texts = [](const std::vector<CGroupMembersModel::CLine>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            out.push_back(l.text);
        return out;
    };
    // The left list holds group 1's active members; the right list holds the others, with a group
    // number in parentheses where one is set.
    EXPECT_EQ(texts(m.leftLines()), (std::vector<std::string>{"Matti Virtanen"}));
    EXPECT_EQ(m.countText(), "1 Julistajat");
    EXPECT_EQ(texts(m.rightLines()), (std::vector<std::string>{"Aino Aho", "Pekka Laine (2)"}));
    EXPECT_TRUE(m.unassignedBoxVisible());
    EXPECT_EQ(m.unassignedBoxText(), "1 Ryhmiin kuulumattomat julistajat");

    // Passiivi joins the left list with an asterisk and sorts before Virtanen, while the member
    // count stays 1.
    m.setIncludeInactive(true);
    EXPECT_EQ(texts(m.leftLines()), (std::vector<std::string>{"Anna Passiivi *", "Matti Virtanen"}));
    EXPECT_TRUE(m.inactiveCountVisible());
    EXPECT_EQ(m.inactiveCountText(), "( 1 Toimettomat * )");
    EXPECT_EQ(m.countText(), "1 Julistajat");

    m.setFilter(2);
    EXPECT_EQ(texts(m.rightLines()), (std::vector<std::string>{"Aino Aho", "Pekka Laine (2)"}));
    // With the filter at 3, Laine (group 2) is dropped; unassigned-only leaves Aho alone, the one
    // person without a group.
    m.setFilter(3);
    EXPECT_EQ(texts(m.rightLines()), (std::vector<std::string>{"Aino Aho"}));
    m.setFilter(0);
    m.setUnassignedOnly(true);
    EXPECT_EQ(texts(m.rightLines()), (std::vector<std::string>{"Aino Aho"}));

    m.selectRight(0);
    EXPECT_EQ(m.selectedName(), "Aino Aho");
    EXPECT_EQ(m.targetText(), "ryhmään  #1");
    doc->setModified(false);
    // choose() moves the selected person into the dialog's group. No unassigned person is left, so
    // the box hides. The right selection stays at index 0, which now shows Laine.
    ASSERT_TRUE(m.choose());
    EXPECT_EQ(person(103).u8(field::group), 1);
    EXPECT_TRUE(doc->modified());
    EXPECT_FALSE(m.unassignedBoxVisible());
    EXPECT_EQ(m.selectedRight(), 0);
    EXPECT_EQ(texts(m.rightLines()), (std::vector<std::string>{"Pekka Laine (2)"}));

    m.setGroup(2);
    EXPECT_EQ(texts(m.leftLines()), (std::vector<std::string>{"Pekka Laine"}));
    // Group entries are space-padded numbers.
    EXPECT_EQ(m.groupEntries()[1], " 2");
}

TEST_F(Groups, Choosers)
{
    openCongregation();
    CGroupChooserModel editorChooser(*doc, 1);
    // Entries are two-digit numbers. Constructing with 0 or with 25 selects 0, and a chooser built
    // with 0 gives 0 as its result.
    EXPECT_EQ(editorChooser.entries()[0], "01");
    EXPECT_EQ(editorChooser.selected(), 1);
    EXPECT_EQ(editorChooser.displayName(), "Keskusta");
    EXPECT_EQ(editorChooser.overseerLine(), "Valvoja: Matti Virtanen");
    EXPECT_EQ(editorChooser.assistant(), "Kalle Ulkopuolinen");
    EXPECT_EQ(editorChooser.members(), (std::vector<std::string>{"Matti Virtanen"}));
    EXPECT_EQ(CGroupChooserModel(*doc, 0).selected(), 0);
    EXPECT_EQ(CGroupChooserModel(*doc, 0).result(), 0);
    EXPECT_EQ(CGroupChooserModel(*doc, 25).selected(), 0);

    CReportGroupChooserModel reports(*doc, 2, true);
    // The report chooser lists display names for all four counted groups, and the print-all text
    // spans 1 to the count.
    EXPECT_EQ(reports.entries(), (std::vector<std::string>{"Keskusta", "KPR # 2", "KPR # 3", "KPR # 4"}));
    EXPECT_EQ(reports.printAllText(), "Tulosta 1 - 4");
    EXPECT_EQ(reports.printOneText(), "Tulosta # 2");
    reports.select(4);
    EXPECT_EQ(reports.chooseOne().group, 4);
    EXPECT_TRUE(reports.chooseAll().all);
    doc->groups().setCount(0);
    // With no groups counted, the OK button is hidden.
    EXPECT_FALSE(CReportGroupChooserModel(*doc, 1, false).okVisible());
}

TEST_F(Groups, OtherPublisherGroup)
{
    auto a = diskPerson("Aino", "Aho", 101);
    // The test treats flag bit 0x10 as the other-group mark; Laine carries it together with 0x02.
    test::flags(a, 0x10);
    auto b = diskPerson("Pekka", "Laine", 102);
    test::flags(b, 0x12);
    open({a, b, diskPerson("Olli", "Virtanen", 103)});
    doc->settings().otherGroupInUse = 1;
    doc->settings().otherGroupLabel = "Kuurot";

    COtherGroupModel m(*doc);
    EXPECT_EQ(m.explanation().substr(0, 24), "Anna uuden ryhmän nimi.");
    EXPECT_FALSE(m.renameQuestion());
    m.setName(" Viittomakieliset ");
    // " Viittomakieliset " trims to 16 characters against a limit of 15. It is refused, and the
    // label stays.
    EXPECT_FALSE(m.ok()); // sixteen characters
    EXPECT_EQ(prompter.messages.back(), "Kenttään Uusi julistajaryhmä mahtuu enintään 15 merkkiä; siinä on nyt 16.");
    EXPECT_EQ(doc->settings().otherGroupLabel, "Kuurot");

    m.setName(" Viittomakieli ");
    // "Viittomakieli" fits. The question counts the two persons carrying the mark and offers
    // moving them or removing all.
    const auto q = m.renameQuestion();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->title, "Muuta ryhmän nimeä");
    EXPECT_EQ(q->text, "Ryhmään Kuurot on merkitty 2 julistajaa. Mitä haluat tehdä?");
    EXPECT_EQ(q->keepChoice, "Siirrä kaikki ryhmästä Kuurot ryhmään Viittomakieli");
    EXPECT_EQ(q->removeChoice, "Poista kaikki");

    // Keeping the members renames only.
    doc->setModified(false);
    // ok() runs on a copy. KeepMembers renames the label and leaves the mark bit on the persons.
    ASSERT_TRUE(COtherGroupModel(m).ok(COtherGroupModel::Rename::KeepMembers));
    EXPECT_EQ(doc->settings().otherGroupLabel, "Viittomakieli");
    EXPECT_TRUE(person(101).u8(field::flags) & 0x10);
    EXPECT_TRUE(doc->modified());

    // "Poista kaikki" leaves no record with the mark.
    COtherGroupModel again(*doc);
    again.setName("Uusi");
    // RemoveAll clears bit 0x10 from every record and keeps the other bits, so Laine's 0x12
    // becomes 0x02.
    ASSERT_TRUE(again.ok(COtherGroupModel::Rename::RemoveAll));
    for (int i = 1; i < doc->count(); ++i)
        EXPECT_FALSE(doc->record(i).u8(field::flags) & 0x10) << i;
    EXPECT_EQ(person(102).u8(field::flags), 0x02);

    // An empty name switches the group off.
    COtherGroupModel off(*doc);
    // A blank name trims to empty, which sets in-use to 0 and clears the label.
    off.setName("  ");
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(doc->settings().otherGroupInUse, 0);
    EXPECT_EQ(doc->settings().otherGroupLabel, "");
}

TEST_F(Groups, CircuitOverseer)
{
    open({diskPerson("Aino", "Aho", 101)});
    CCircuitOverseerModel co(*doc);
    EXPECT_EQ(co.title(), "Kierrosvalvojan");
    EXPECT_FALSE(co.exists());
    // Nothing typed: nothing stored. A one-letter last name: told, not stored.
    EXPECT_TRUE(co.ok());
    EXPECT_EQ(doc->count(), 2);
    co.setText(CCircuitOverseerModel::Text::LastName, "Ö");
    EXPECT_FALSE(co.ok());
    EXPECT_EQ(doc->count(), 2);
    // Eighteen characters fit in a name here; nineteen do not.
    co.setText(CCircuitOverseerModel::Text::FirstName, "Juha-Pekka Matias");
    co.setText(CCircuitOverseerModel::Text::LastName, "Öhman-Kierrosvalvo");
    co.setText(CCircuitOverseerModel::Text::Email, "kv@example.org");
    ASSERT_TRUE(co.ok());
    ASSERT_NE(doc->coIndex(), 0);
    const CRecord& r = doc->record(doc->coIndex());
    // The circuit overseer's record is appended last, with its own id and list, and it does not
    // raise the active count.
    EXPECT_EQ(doc->coIndex(), doc->count() - 1);
    EXPECT_EQ(r.id(), kCircuitOverseerId);
    EXPECT_EQ(r.list(), kListCircuitOverseer);
    // The record keeps its text as one byte per character, so "Ö" is stored as 0xD6.
    EXPECT_EQ(r.text(field::lname), "\xD6hman-Kierrosvalvo");
    EXPECT_EQ(doc->extensionOf(doc->coIndex()).email, "kv@example.org");
    EXPECT_EQ(doc->countList(kListActive), 1);

    CCircuitOverseerModel again(*doc);
    EXPECT_EQ(again.text(CCircuitOverseerModel::Text::Email), "kv@example.org");
    // Nineteen characters are refused; the renamed save then updates the same record, and the
    // count stays 3.
    again.setText(CCircuitOverseerModel::Text::LastName, "Öhman-Kierrosvalvoj");
    EXPECT_FALSE(again.ok());
    again.setText(CCircuitOverseerModel::Text::LastName, "Nieminen");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(doc->count(), 3);
    EXPECT_EQ(doc->record(doc->coIndex()).text(field::lname), "Nieminen");
}

TEST_F(Groups, ClearingAnOverseerAsksBeforeLaterGroupsBecomeUndefined)
{
    openCongregation(); // four groups; group 2 holds the servant, group 4 the overseer Aino Aho
    // With Aho moved to group 4, groups 2 to 4 hold two persons: Laine and Aho.
    doc->record(indexOf(103)).setU8(field::group, 4);
    CGroupTable& t = doc->groups();
    const auto before = t.raw();

    // No: nothing changes, the editor stays open.
    CGroupEditorModel no(*doc, 2);
    no.setText(CGroupEditorModel::Text::Overseer, "  ");
    prompter.answers = {CPrompter::Answer::No};
    // Blanking group 2's overseer would leave groups 2 to 4 undefined, so the user is asked.
    // Answering No refuses, leaves the table unchanged and keeps the editor usable.
    EXPECT_FALSE(no.ok());
    ASSERT_EQ(prompter.questions.size(), 1u);
    const std::string& q = prompter.questions[0];
    EXPECT_NE(q.find("3 ryhmää (#2–#4)"), std::string::npos) << q;
    EXPECT_NE(q.find("niiden 2 julistajaa"), std::string::npos) << q;
    EXPECT_EQ(t.raw(), before);

    // Yes: stored; "Valmis" then counts one group.
    prompter.answers = {CPrompter::Answer::Yes};
    // Yes stores the blank overseer. done() then stops the count at group 1.
    ASSERT_TRUE(no.ok());
    CGroupsDialogModel(*doc).done();
    EXPECT_EQ(t.count(), 1);

    // Beyond the groups in use, or with an overseer kept, nothing is asked.
    prompter.questions.clear();
    // Group 7 is past the groups in use, and group 1 keeps its overseer, so neither asks.
    CGroupEditorModel later(*doc, 7);
    EXPECT_TRUE(later.ok());
    CGroupEditorModel kept(*doc, 1);
    EXPECT_TRUE(kept.ok());
    EXPECT_TRUE(prompter.questions.empty());
}
