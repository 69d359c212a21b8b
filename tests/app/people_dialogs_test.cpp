// The wiring of the publisher and group dialogs: widgets reach the models and show what they say.
#include "base/file_io.hpp"
#include "store/group_rules.hpp"
#include "people/typed_text.hpp"
#include "people/ui/circuit_overseer_dialog.hpp"
#include "people/ui/group_windows.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"
#include "app/app_test_support.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace kelvo;
using Text = CPublisherEditor::Text;
using Check = CPublisherEditor::Check;
using Date = CPublisherEditor::Date;
using Button = CPublisherEditorDialog::Button;

namespace {

// A demo congregation opened as the program opens it, on a fixed day.
struct CPeopleFixture : test::CDemoFixture {
    // Forty persons by default; the tests that need Bible students or a longer list ask for sixty.
    explicit CPeopleFixture(int persons = 40) : CDemoFixture(persons) {}
    // Record indexes of the active list, in list order. The tests take front(), back() and
    // positions up to [3], so they need at least four active people in the demo.
    const std::vector<int>& active() const { return doc->listIndexes(kListActive); }
};

using test::onNextModal;

// An empty result turns screenshots off: editorFitsTheSmallScreen returns after its size check and
// screenshots() skips.
QString shotFolder() { return qEnvironmentVariable("KELVO_SCREENSHOTS"); }

using test::shoot;

} // namespace

// Each slot builds its own fixture and document, so nothing one test stores reaches the next. A
// modal dialog opened by a click is answered by an onNextModal handler, which must be set before
// that click.
class PeopleDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs initTestCase once, before the first test slot.
    void initTestCase() { test::installModalWatchdog(); }
    // Opens the editor on the first active person and drives its check boxes and date lists with
    // clicks and keys, checking after each step the rule the editor applied.
    void editorBoxesAndDatesFollowTheRules()
    {
        CPeopleFixture f;
        CEditorSession session;
        CPublisherEditorDialog dlg(*f.doc, session, f.active().front());
        dlg.show();
        // Focus checks below need the window to be active, not just shown.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));

        // A woman ticked as elder becomes a brother.
        dlg.box(Check::Female)->click();
        // Female and Male act as a pair: ticking one clears the other.
        QVERIFY(dlg.box(Check::Female)->isChecked() && !dlg.box(Check::Male)->isChecked());
        dlg.box(Check::Elder)->click();
        QVERIFY(dlg.box(Check::Male)->isChecked());
        QVERIFY(!dlg.box(Check::Female)->isChecked());
        // Special and regular pioneer exclude each other: ticking regular after special leaves
        // only regular ticked.
        dlg.box(Check::SpecialPioneer)->click();
        dlg.box(Check::RegularPioneer)->click();
        QVERIFY(!dlg.box(Check::SpecialPioneer)->isChecked());

        // The year list: "85" is 1985, "." moves on; Delete blanks; leaving it writes the age.
        QComboBox* month = dlg.dateList(Date::Birth, DatePart::Month);
        QComboBox* year = dlg.dateList(Date::Birth, DatePart::Year);
        month->setFocus();
        // Letters typed into the month list select a month by its name, whatever their case.
        QTest::keyClicks(month, "kes");
        QCOMPARE(month->currentText(), QStringLiteral("Kes"));
        // Right arrow does not change the month; it moves the focus on to the day list.
        QTest::keyClick(month, Qt::Key_Right);
        QCOMPARE(dlg.focusWidget(), dlg.dateList(Date::Birth, DatePart::Day));
        year->setFocus();
        QTest::keyClicks(year, "85");
        QCOMPARE(year->currentText(), QStringLiteral("1985"));
        QTest::keyClick(year, Qt::Key_Period);
        QVERIFY(dlg.focusWidget() != year);
        // The age is shown only after the focus has left the year list, and it is counted from the
        // fixture's fixed day.
        QCOMPARE(dlg.ageLabel(Date::Birth)->text(), QStringLiteral("40 v"));
        // Delete on the month list blanks the whole stored date, not just the month: the year set
        // to 1985 above is gone too, leaving six spaces.
        QTest::keyClick(month, Qt::Key_Delete);
        QCOMPARE(month->currentIndex(), 0);
        QCOMPARE(dlg.model().date(Date::Birth).stored(), std::string(6, ' '));

        // The consent date is there only while the box is ticked.
        QVERIFY(!dlg.dateList(Date::Consent, DatePart::Month)->isVisible() || dlg.box(Check::Consent)->isChecked());
        // Clicked only when clear, since a click on a ticked box would hide the list again.
        if (!dlg.box(Check::Consent)->isChecked()) {
            dlg.box(Check::Consent)->click();
            QVERIFY(dlg.dateList(Date::Consent, DatePart::Month)->isVisible());
        }

        // The emergency-contact button opens its dialog.
        QVERIFY(dlg.button(Button::Contact)->isVisible());
        QVERIFY(dlg.button(Button::Contact)->isEnabled());
        // Rejecting leaves the document as the fixture made it.
        dlg.reject();
    }

    // Return in a text field only moves the focus on. OK refuses a form with too long an address,
    // and Return on the OK button saves.
    void enterMovesOnAndOnlyOkSaves()
    {
        CPeopleFixture f;
        CEditorSession session;
        const int index = f.active().front();
        CPublisherEditorDialog dlg(*f.doc, session, index);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit* first = dlg.field(Text::FirstName);
        first->setFocus();
        // Return here moves the focus to the last-name field instead of accepting, so the dialog
        // stays open.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(dlg.focusWidget(), dlg.field(Text::LastName));
        QVERIFY(dlg.isVisible());

        // Typed names are capitalised; too long an address is refused with a message, unsaved.
        first->selectAll();
        // Lower-case input is stored with a capital first letter.
        QTest::keyClicks(first, "aino");
        QCOMPARE(first->text(), QStringLiteral("Aino"));
        QLineEdit* addr = dlg.field(Text::Address);
        addr->selectAll();
        // Sixty-one characters are too many for the address. OK then shows a message naming the
        // field and keeps the dialog open, and the record still lacks the typed first name, so no
        // field was stored.
        QTest::keyClicks(addr, QString(61, 'x'));
        QTest::mouseClick(dlg.button(Button::Ok), Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QVERIFY(!f.prompter.messages.empty());
        QVERIFY(f.prompter.messages.back().find("Osoite") != std::string::npos);
        QVERIFY(f.doc->record(index).text(field::fname) != "Aino");

        addr->selectAll();
        QTest::keyClicks(addr, "Kirkkokatu 5 ");
        // The non-ASCII letter is sent as a single key event carrying its text.
        QTest::sendKeyEvent(QTest::Click, addr, Qt::Key_unknown, QStringLiteral("ä"), Qt::NoModifier);
        dlg.button(Button::Ok)->setFocus();
        // Return on the focused OK button accepts, unlike Return in a text field.
        QTest::keyClick(dlg.button(Button::Ok), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The saved record is found again through the model's id rather than the index the editor
        // was opened with.
        const int now = f.doc->indexOfId(dlg.model().id());
        // The trailing space is kept, and the typed letter is stored as a single byte, not as
        // UTF-8.
        QCOMPARE(f.doc->record(now).text(field::addr), std::string("Kirkkokatu 5 \xE4"));
        QCOMPARE(f.doc->record(now).text(field::fname), std::string("Aino"));
        QVERIFY(f.doc->modified());
    }

    // The dialog is never shown. Clicks on its buttons still step the model, and the fields reload
    // for each record.
    void nextOnTheLastWrapsToTheFirst()
    {
        CPeopleFixture f;
        CEditorSession session;
        CPublisherEditorDialog dlg(*f.doc, session, f.active().back());
        QTest::mouseClick(dlg.button(Button::Next), Qt::LeftButton);
        QCOMPARE(dlg.model().index(), f.active().front());
        // Record text is converted with toUtf8 before the comparison because the store does not
        // hold UTF-8.
        QCOMPARE(dlg.field(Text::FirstName)->text(), QString::fromStdString(toUtf8(f.doc->record(dlg.model().index()).text(field::fname))));
        QTest::mouseClick(dlg.button(Button::Previous), Qt::LeftButton);
        QCOMPARE(dlg.model().index(), f.active().back());
    }

    // Index 0 opens the editor for adding a person. Until OK, Delete and Next are hidden;
    // isVisibleTo is used because the dialog is not shown.
    void addingAsksTheStatusFirst()
    {
        CPeopleFixture f;
        CEditorSession session;
        const int before = f.doc->countList(kListActive);
        CPublisherEditorDialog dlg(*f.doc, session, 0);
        QVERIFY(!dlg.button(Button::Delete)->isVisibleTo(&dlg));
        QVERIFY(!dlg.button(Button::Next)->isVisibleTo(&dlg));
        // The lower-case first name is expected back capitalised as "Uusi".
        QTest::keyClicks(dlg.field(Text::FirstName), "uusi");
        QTest::keyClicks(dlg.field(Text::LastName), "Testinen");
        bool asked = false;
        // The status dialog opens modally inside the OK click, so its handler has to be set before
        // that click.
        onNextModal([&](QDialog* d) {
            auto* status = qobject_cast<CStatusDialog*>(d);
            QVERIFY(status);
            asked = true;
            status->choiceButton(CStatusDialogModel::Choice::NewPublisher)->click();
            // The month and year lists are checked only after the new-publisher choice has been
            // made.
            QVERIFY(status->monthList()->isVisible());
            QVERIFY(status->yearList()->isVisible());
            status->monthList()->setCurrentIndex(2); // "Hel", the report month
            status->accept();
        });
        QTest::mouseClick(dlg.button(Button::Ok), Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // One more active person, added only once the status dialog has been accepted.
        QCOMPARE(f.doc->countList(kListActive), before + 1);
        const int added = f.doc->indexOfId(dlg.model().id());
        // Index 0 stands for adding, so a stored person has a positive index.
        QVERIFY(added > 0);
        QCOMPARE(f.doc->record(added).text(field::fname), std::string("Uusi"));
        // 0x21 is 16 × 2 + 1, the same layout that addingTakesOverABibleStudent computes for its
        // status.
        QCOMPARE(int(f.doc->record(added).u8(field::status)), 0x21);
    }

    // A side dialog opened while adding stores the new person at once. OK still asks the status,
    // and Cancel takes the stored person away again.
    void aSideDialogWhileAddingStillLeavesTheStatusToOk()
    {
        CPeopleFixture f;
        CEditorSession session;
        const int before = f.doc->countList(kListActive);
        CPublisherEditorDialog dlg(*f.doc, session, 0);
        dlg.show();
        QTest::keyClicks(dlg.field(Text::LastName), "Sivulla");
        // "Pitkä nimi" stores the new person for its own dialog, left here with Esc.
        onNextModal([](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("publisher-extended"));
            d->reject();
        });
        // The long-name button stores the new person before opening its dialog, which is why the
        // count is already one higher.
        dlg.button(Button::LongName)->click();
        QCOMPARE(f.doc->countList(kListActive), before + 1);
        // Still the adding form: no delete or stepping before OK.
        QVERIFY(!dlg.button(Button::Delete)->isVisible());
        QVERIFY(!dlg.button(Button::Next)->isVisible());
        bool asked = false;
        onNextModal([&](QDialog* d) {
            auto* status = qobject_cast<CStatusDialog*>(d);
            QVERIFY(status);
            asked = true;
            status->choiceButton(CStatusDialogModel::Choice::NewPublisher)->click();
            status->accept();
        });
        dlg.button(Button::Ok)->click();
        QVERIFY(asked);
        const int added = f.doc->indexOfId(dlg.model().id());
        QVERIFY(added > 0);
        // No month was chosen in the status dialog, so only the low four bits are compared.
        QCOMPARE(int(f.doc->record(added).u8(field::status) & 0x0F), int(kStatusNew));
        // OK on the person the side dialog stored adds no second copy.
        QCOMPARE(f.doc->countList(kListActive), before + 1);

        // Cancel after such a side dialog adds nobody.
        CPublisherEditorDialog other(*f.doc, session, 0);
        other.show();
        QTest::keyClicks(other.field(Text::LastName), "Peruttu");
        onNextModal([](QDialog* d) { d->reject(); });
        // The contact dialog also stores the new person, so the count is two above the start.
        other.button(Button::Contact)->click();
        QCOMPARE(f.doc->countList(kListActive), before + 2);
        // Cancel removes only this editor's person; the one accepted above remains.
        other.button(Button::Cancel)->click();
        QCOMPARE(f.doc->countList(kListActive), before + 1);
    }

    // The delete dialog opens with the permanent choice and the month list hidden. Choosing
    // temporary shows the list, and accepting closes the editor.
    void deleteFromTheEditorClosesIt()
    {
        CPeopleFixture f;
        CEditorSession session;
        const int index = f.active()[1];
        // The id is kept because the record is found again by id after the delete.
        const uint16_t id = f.doc->record(index).id();
        CPublisherEditorDialog dlg(*f.doc, session, index);
        onNextModal([](QDialog* d) {
            auto* del = qobject_cast<CDeleteDialog*>(d);
            QVERIFY(del);
            QVERIFY(del->permanentButton()->isChecked());
            QVERIFY(!del->monthList()->isVisibleTo(del));
            del->temporaryButton()->click();
            QVERIFY(del->monthList()->isVisibleTo(del));
            del->accept();
        });
        QTest::mouseClick(dlg.button(Button::Delete), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Even with the temporary choice, the record ends up in kListDeleted.
        QCOMPARE(int(f.doc->record(f.doc->indexOfId(id)).list()), int(kListDeleted));
    }

    // In its normal mode the list edits the chosen person through the editor; in chooser mode its
    // edit button only records the choice.
    void publisherListEditsAndChooses()
    {
        CPeopleFixture f;
        CPublisherListDialog list(*f.doc, CPublisherListModel(*f.doc));
        // One row for each active person.
        QCOMPARE(list.list()->count(), f.doc->countList(kListActive));
        QVERIFY(list.addButton()->isVisibleTo(&list));
        // Row 3 is expected to be active()[3], so rows follow the active list's order.
        list.list()->setCurrentRow(3);
        onNextModal([](QDialog* d) {
            auto* ed = qobject_cast<CPublisherEditorDialog*>(d);
            QVERIFY(ed);
            // setText does not emit textEdited, so the edit is signalled by hand for the editor to
            // take the value.
            ed->field(Text::Mobile)->setText("040 123");
            emit ed->field(Text::Mobile)->textEdited("040 123");
            ed->button(Button::Ok)->click();
        });
        list.editButton()->click();
        // The mobile field is stored in phone2.
        QCOMPARE(f.doc->record(f.active()[3]).text(field::phone2), std::string("040 123"));

        // Chooser mode hides Add and relabels the edit button. No modal handler is set, and
        // clicking only sets chosenIndex.
        CPublisherListDialog chooser(*f.doc, CPublisherListModel(*f.doc, CPublisherListModel::Mode::Chooser));
        QVERIFY(!chooser.addButton()->isVisibleTo(&chooser));
        QCOMPARE(chooser.editButton()->text(), QStringLiteral("&Valitse"));
        chooser.list()->setCurrentRow(2);
        chooser.editButton()->click();
        QCOMPARE(chooser.chosenIndex(), f.active()[2]);
    }

    // Sixty persons so the demo holds Bible students, which the QVERIFY below requires.
    void addingTakesOverABibleStudent()
    {
        CPeopleFixture f(60);
        const auto& students = f.doc->listIndexes(kListBibleStudent);
        QVERIFY(!students.empty());
        const uint16_t id = f.doc->record(students.front()).id();
        const int before = f.doc->countList(kListActive);
        CPublisherListDialog list(*f.doc, CPublisherListModel(*f.doc));
        QStringList seen;
        // Each handler sets the next one before the click that opens the next modal, so the chain
        // runs add choice, then student list, then month chooser.
        onNextModal([&](QDialog* d) {
            auto* choice = qobject_cast<CAddChoiceDialog*>(d);
            QVERIFY(choice);
            seen << choice->windowTitle();
            onNextModal([&](QDialog* d2) {
                auto* chooser = qobject_cast<CPublisherListDialog*>(d2);
                QVERIFY(chooser);
                seen << chooser->windowTitle();
                onNextModal([&](QDialog* d3) {
                    seen << d3->windowTitle();
                    d3->accept(); // the report month is preselected
                });
                // No row is set, so this relies on the chooser starting on the first student,
                // whose id was taken above.
                chooser->editButton()->click();
            });
            choice->choiceButton(CAddChoiceModel::Choice::FromStudents)->click();
            choice->accept();
        });
        list.addButton()->click();
        QCOMPARE(seen, (QStringList{"Lisää julistaja", "Raamatuntutkisteluoppilaat", "Valitse kuukausi"}));
        QCOMPARE(f.doc->countList(kListActive), before + 1);
        // The list widget is refilled after the addition.
        QCOMPARE(list.list()->count(), before + 1);
        const CRecord& r = f.doc->record(f.doc->indexOfId(id));
        QCOMPARE(int(r.list()), int(kListActive));
        // The high four bits hold the report month index plus one, and the low four bits hold 1.
        // With report month index 1 this is 33, or 0x21.
        QCOMPARE(int(r.u8(field::status)), 16 * (f.doc->reportMonthIndex() + 1) + 1);
    }

    // The table always has 20 rows, whatever the number of groups. A click below the defined ones
    // lands on the first free row, and closing with a group that lacks an overseer cuts the list
    // there.
    void groupsDialogListsMarksAndRecounts()
    {
        CPeopleFixture f;
        CGroupTable& t = f.doc->groups();
        const int groups = t.count();
        QVERIFY(groups >= 2);
        // Setting the assistant of group 1 makes row 0 show it with a leading star, so group 1 is
        // the first row.
        t.setText(1, GroupText::Assistant, "Ei Kukaan");
        CGroupsDialog dlg(*f.doc);
        QCOMPARE(dlg.table()->topLevelItemCount(), 20);
        QCOMPARE(dlg.table()->topLevelItem(0)->text(2), QStringLiteral("*Ei Kukaan"));
        QVERIFY(dlg.note()->isVisibleTo(&dlg));
        // A line far below the defined groups selects the first undefined one, and the highlight
        // moves there too (a click used to leave the clicked line highlighted).
        dlg.show();
        QTreeWidget* table = dlg.table();
        // This needs fewer than 19 defined groups. With 3 groups, a click on row 18 selects row 3,
        // and the edit button reads "Muokkaa Ryhmä 4".
        const QRect row18 = table->visualItemRect(table->topLevelItem(18));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row18.center());
        // QTRY because the current item moves there only after the click's events have been
        // handled.
        QTRY_COMPARE(table->indexOfTopLevelItem(table->currentItem()), groups);
        QCOMPARE(table->selectedItems().size(), 1);
        QCOMPARE(table->indexOfTopLevelItem(table->selectedItems().front()), groups);
        QCOMPARE(dlg.editButton()->text(), QStringLiteral("Muokkaa Ryhmä %1").arg(groups + 1));

        // The group editor stores what was typed; the group without an overseer ends the list,
        // after a question that says how many groups and publishers that leaves without a group.
        dlg.table()->setCurrentItem(dlg.table()->topLevelItem(0));
        QApplication::processEvents();
        // Queues a Yes for the prompter question that Done asks.
        f.prompter.answers = {CPrompter::Answer::Yes};
        onNextModal([](QDialog* d) {
            auto* ed = qobject_cast<CGroupEditorDialog*>(d);
            QVERIFY(ed);
            // clear() does not emit textEdited, so the empty overseer is signalled by hand.
            ed->field(CGroupEditorDialog::Text::Overseer)->clear();
            emit ed->field(CGroupEditorDialog::Text::Overseer)->textEdited(QString());
            QVERIFY(!ed->field(CGroupEditorDialog::Text::Name)->isEnabled() || ed->nameBox()->isChecked());
            // Day row 2 is stored as day 2 for group 1.
            ed->dayList()->setCurrentIndex(2);
            // The handler closes the editor by its model's own check: accept only when
            // model().ok() passes.
            QMetaObject::invokeMethod(ed, [ed] { ed->model().ok() ? ed->accept() : ed->reject(); });
        });
        dlg.editButton()->click();
        QCOMPARE(t.day(1), 2);
        QVERIFY(!f.prompter.questions.empty());
        QVERIFY(QString::fromStdString(f.prompter.questions.back()).contains(QStringLiteral("%1 ryhmää").arg(groups)));
        // Group 1 now has no overseer, so after the Yes the list ends before it and the count
        // drops to 0.
        dlg.doneButton()->click();
        QCOMPARE(t.count(), 0);
        QVERIFY(f.doc->modified());
    }

    void membersDialogMovesAPublisher()
    {
        CPeopleFixture f;
        // The dialog opens on group 1; its members are on the left, everyone else on the right.
        CGroupMembersDialog dlg(CGroupMembersModel(*f.doc, 1));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Julistajat ryhmässä  1"));
        const int leftBefore = dlg.members()->count();
        QVERIFY(dlg.others()->count() > 0);
        // Choose stays disabled until a row on the right is current.
        QVERIFY(!dlg.chooseButton()->isEnabled());
        dlg.others()->setCurrentRow(0);
        QVERIFY(dlg.chooseButton()->isEnabled());
        // The index is read before the click, which takes the line out of the right list.
        const int moved = dlg.model().rightLines()[0].index;
        dlg.chooseButton()->click();
        QCOMPARE(dlg.members()->count(), leftBefore + 1);
        // The moved person's group field now holds 1.
        QCOMPARE(int(f.doc->record(moved).u8(field::group)), 1);
        QVERIFY(dlg.countLabel()->text().startsWith(QString::number(leftBefore + 1) + " "));
        // Switching the group switches the whole dialog.
        dlg.groupList()->setCurrentRow(1);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Julistajat ryhmässä  2"));
    }

    void groupChoosersShowTheGroup()
    {
        CPeopleFixture f;
        CGroupChooserDialog chooser(CGroupChooserModel(*f.doc, 0));
        // Twenty rows with none current; row 1 gives result 2, because rows count from 0 and
        // groups from 1.
        QCOMPARE(chooser.list()->count(), 20);
        QCOMPARE(chooser.list()->currentRow(), -1);
        chooser.list()->setCurrentRow(1);
        QCOMPARE(chooser.model().result(), 2);

        // This chooser lists only the defined groups. Print one stays disabled until a row is
        // chosen, and its label then shows the row plus one.
        CReportGroupChooserDialog report(CReportGroupChooserModel(*f.doc, 1, true));
        QCOMPARE(report.list()->count(), f.doc->groups().count());
        QVERIFY(report.printOneButton()->isVisibleTo(&report));
        QVERIFY(!report.printOneButton()->isEnabled());
        report.list()->setCurrentRow(1);
        QCOMPARE(report.printOneButton()->text(), QStringLiteral("Tulosta # 2"));
    }

    void otherGroupRenameCanRemoveEveryMark()
    {
        CPeopleFixture f;
        f.doc->settings().otherGroupLabel = "Vanha";
        f.doc->settings().otherGroupInUse = 1;
        CRecord& r = f.doc->record(f.active().front());
        // Gives the first active person the 0x10 flag bit, which the final otherGroupMembers count
        // expects to see cleared.
        r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) | 0x10));
        COtherGroupDialog dlg(*f.doc);
        dlg.show();
        QCOMPARE(dlg.nameField()->text(), QStringLiteral("Vanha"));
        dlg.nameField()->setText(QStringLiteral("Kuorolaiset"));
        onNextModal([](QDialog* d) {
            auto* q = qobject_cast<CRenameGroupDialog*>(d);
            QVERIFY(q);
            q->removeButton()->click();
            q->accept();
        });
        // Return in the name field accepts with the new name. The rename question that follows is
        // answered with the remove choice.
        QTest::keyClick(dlg.nameField(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(otherGroupMembers(*f.doc), 0);
        QCOMPARE(f.doc->settings().otherGroupLabel, std::string("Kuorolaiset"));
    }

    void circuitOverseerIsStored()
    {
        CPeopleFixture f;
        CCircuitOverseerDialog dlg(*f.doc);
        dlg.show();
        QLineEdit* phone = dlg.field(CCircuitOverseerDialog::Text::Phone);
        phone->clear();
        QTest::keyClicks(phone, "09 555 1234");
        // In this dialog Return in the phone field accepts, unlike Return in the publisher editor.
        QTest::keyClick(phone, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The phone is stored on the record that coIndex names.
        QVERIFY(f.doc->coIndex() != 0);
        QCOMPARE(f.doc->record(f.doc->coIndex()).text(field::phone), std::string("09 555 1234"));
    }

    void editorFitsTheSmallScreen()
    {
        CPeopleFixture f;
        // The other group is turned on and given a label before the editor is built, so the form
        // includes it.
        f.doc->settings().otherGroupInUse = 1;
        f.doc->settings().otherGroupLabel = "Kuorolaiset";
        CEditorSession session;
        // A head of family with every box visible is the tallest the editor gets.
        int index = f.active().front();
        // Picks the last active person with flag bit 0x04, or the first active person if none has
        // it.
        for (int i : f.active())
            if (f.doc->record(i).u8(field::flags) & 0x04)
                index = i;
        f.doc->record(index).setU16(field::servicebits, 0x0180);
        CPublisherEditorDialog dlg(*f.doc, session, index);
        // Ticking consent shows the consent date lists, so they count in the size.
        dlg.box(Check::Consent)->click();
        // adjustSize on the unshown dialog gives the size its layout asks for.
        dlg.adjustSize();
        const QSize size = dlg.size();
        // 1280×800 less a window frame and a panel.
        QVERIFY2(size.width() <= 1260 && size.height() <= 740,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // Without a folder the size check alone decides the test.
        if (shotFolder().isEmpty())
            return;
        shoot(&dlg, "editor");
        // A mock 1280×800 screen with a 28-pixel bar on top. The editor is centred in the 772
        // pixels below: one of 1000×700 is drawn at (140, 64).
        QPixmap screen(1280, 800);
        screen.fill(QColor(60, 60, 70));
        QPainter p(&screen);
        p.fillRect(QRect(0, 0, 1280, 28), QColor(30, 30, 35));
        const QPixmap editor = dlg.grab();
        p.drawPixmap((1280 - editor.width()) / 2, 28 + (772 - editor.height()) / 2, editor);
        p.end();
        screen.save(shotFolder() + "/editor-1280x800.png");
    }

    // Builds each dialog without exec() and saves a picture of it. The status and delete dialogs
    // come straight from the editor's model, so no modal handler is needed.
    void screenshots()
    {
        if (shotFolder().isEmpty())
            QSKIP("KELVO_SCREENSHOTS names no folder");
        CPeopleFixture f(60);
        f.doc->groups().setText(2, GroupText::Overseer, "Ei Tiedostossa");
        CPublisherListDialog list(*f.doc, CPublisherListModel(*f.doc));
        shoot(&list, "publisher-list");
        CEditorSession session;
        CPublisherEditorDialog adding(*f.doc, session, 0);
        shoot(&adding, "editor-adding");
        CPublisherEditorDialog ed(*f.doc, session, f.active()[2]);
        CStatusDialog status(ed.model().statusDialog(), f.prompter);
        status.choiceButton(CStatusDialogModel::Choice::NewPublisher)->click();
        shoot(&status, "status");
        CDeleteDialog del(ed.model().deleteDialog());
        shoot(&del, "delete");
        CAddChoiceDialog choice(CAddChoiceModel(true, true));
        shoot(&choice, "add-choice");
        CGroupsDialog groups(*f.doc);
        shoot(&groups, "groups");
        CGroupEditorDialog groupEditor(*f.doc, CGroupEditorModel(*f.doc, 1));
        shoot(&groupEditor, "group-editor");
        CGroupMembersDialog members(CGroupMembersModel(*f.doc, 1));
        members.inactiveBox()->click();
        members.others()->setCurrentRow(1);
        shoot(&members, "members");
        CGroupChooserDialog chooser(CGroupChooserModel(*f.doc, 2));
        shoot(&chooser, "group-chooser");
        CReportGroupChooserDialog report(CReportGroupChooserModel(*f.doc, 1, true));
        shoot(&report, "report-group-chooser");
        COtherGroupDialog other(*f.doc);
        shoot(&other, "other-group");
        CCircuitOverseerDialog co(*f.doc);
        shoot(&co, "circuit-overseer");
    }
};

QTEST_MAIN(PeopleDialogsTest)
#include "people_dialogs_test.moc"
