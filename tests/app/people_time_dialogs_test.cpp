// The people-over-time dialogs on the demo congregation: the inactive and moved dialogs follow
// the list that has the focus and move a person with the month chooser; the pioneer list adds a
// pioneer for a month; the emergency-contact dialog stores a shared contact that Save all keeps.
#include "people/ui/people_time_dialogs.hpp"

#include "app/app_test_support.hpp"
#include "reporting/ui/month_picker_dialog.hpp"
#include "base/codec.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kelvo;

namespace {

// Sixty persons on a fixed day, so the counts and month rows used below come out the same on each
// run.
struct CDemo : test::CDemoFixture {
    explicit CDemo(int persons = 60) : CDemoFixture(persons, CDate{2026, 12, 12}, 0) {}
};

// Chooses month row `row` in the month chooser that the next exec() shows, then OK.
void pickMonthNext(int row)
{
    // The zero-length timer fires once an event loop runs, which is inside the exec() of the next
    // modal dialog. So this must be called before the click that opens the chooser, and it fails
    // if the active modal is anything else.
    QTimer::singleShot(0, [row] {
        auto* picker = qobject_cast<CMonthPickerDialog*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        picker->monthList()->setCurrentRow(row);
        picker->okButton()->click();
    });
}

} // namespace

// Each slot builds its own demo. Month choosers opened by clicks are answered through
// pickMonthNext, which is set up before the click.
class PeopleTimeDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }

    void inactiveDialogFollowsTheFocusedListAndReactivates()
    {
        CDemo demo;
        CInactiveDialog dlg(*demo.doc, CInactiveDialogModel::Mode::Inactive);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // An empty list means no two controls share an Alt letter.
        QCOMPARE(test::mnemonicClashes(&dlg), QStringList{});
        const int inactive = demo.doc->countList(kListInactive);
        QVERIFY(inactive > 0);
        QCOMPARE(dlg.leftList()->count(), inactive);

        // The left list: "Elvytetty", with Poista and Muokkaa.
        dlg.leftList()->setCurrentRow(0);
        QCOMPARE(dlg.actionButton()->text(), QStringLiteral("Elvytetty"));
        QVERIFY(dlg.deleteButton()->isVisible());
        QVERIFY(dlg.editButton()->isVisible());

        // Reactivated in the chosen month: one fewer inactive, one more active.
        const int active = demo.doc->countList(kListActive);
        // Month row 10 is chosen in the chooser that the reactivation click opens.
        pickMonthNext(10);
        dlg.actionButton()->click();
        QCOMPARE(demo.doc->countList(kListInactive), inactive - 1);
        QCOMPARE(demo.doc->countList(kListActive), active + 1);
        // The left list is refilled to match the new count.
        QCOMPARE(dlg.leftList()->count(), inactive - 1);
        QVERIFY(demo.doc->modified());
    }

    void movedDialogListsAndMovesAway()
    {
        CDemo demo;
        CMovedDialog dlg(*demo.doc);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(test::mnemonicClashes(&dlg), QStringList{});
        const int moved = demo.doc->countList(kListMoved);

        // With "Epäsäännöllinen" the right list holds the inactive publishers.
        dlg.irregularBox()->setChecked(true);
        // With the box ticked, the right list holds one line per inactive publisher. Clearing it
        // brings back the ordinary list, which may be empty.
        QCOMPARE(dlg.rightList()->count(), demo.doc->countList(kListInactive));
        dlg.irregularBox()->setChecked(false);
        if (dlg.rightList()->count() == 0)
            QSKIP("everyone reported this month in this demo");
        dlg.rightList()->setCurrentRow(0);
        QVERIFY(dlg.actionButton()->text().contains(QStringLiteral("Siirrä")));
        // With a right-list line chosen, there is nothing to undo, so undo is hidden.
        QVERIFY(!dlg.undoButton()->isVisible());
        pickMonthNext(10);
        dlg.actionButton()->click();
        QCOMPARE(demo.doc->countList(kListMoved), moved + 1);
    }

    void pioneerListAddsAnAuxiliaryPioneerForTheMonth()
    {
        CDemo demo;
        CPioneerListDialog dlg(*demo.doc, PioneerKind::Auxiliary);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(test::mnemonicClashes(&dlg), QStringList{});
        const int pioneers = dlg.leftList()->count();
        QVERIFY(dlg.rightList()->count() > 0);
        dlg.rightList()->setCurrentRow(0);
        // Unlike the tests above, no month chooser is answered before this click.
        dlg.actionButton()->click();
        QCOMPARE(dlg.leftList()->count(), pioneers + 1);
        QVERIFY(demo.doc->modified());
    }

    void everyPeopleDialogHasUniqueAltLetters()
    {
        CDemo demo;
        const int first = demo.doc->listIndexes(kListActive).front();
        const CRecord& r = demo.doc->record(first);
        CAppointmentsModel::CInput in;
        in.id = r.id();
        in.name = "Testi";
        in.male = true;
        // Each dialog is owned by a unique_ptr; each is shown, checked for Alt letters and
        // rejected in turn.
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.push_back(std::make_unique<CInactiveDialog>(*demo.doc, CInactiveDialogModel::Mode::Deleted));
        dialogs.push_back(std::make_unique<CPioneerListDialog>(*demo.doc, PioneerKind::Regular));
        dialogs.push_back(std::make_unique<CPioneerRequirementDialog>(*demo.doc));
        // The appointments input is filled by hand from the first active record's id.
        dialogs.push_back(std::make_unique<CAppointmentsDialog>(*demo.doc, in));
        dialogs.push_back(std::make_unique<CHouseholdDialog>(*demo.doc, r.id(), r.id(), HouseholdLog{}));
        dialogs.push_back(std::make_unique<CExtendedDataDialog>(*demo.doc, first, true));
        dialogs.push_back(std::make_unique<CStudentListDialog>(*demo.doc));
        for (auto& d : dialogs) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            QCOMPARE(test::mnemonicClashes(d.get()), QStringList{});
            d->reject();
        }
    }

    void reducedEditorsShowTheirForms()
    {
        CDemo demo;
        using B = CPublisherEditorDialog::Button;
        using C = CPublisherEditor::Check;
        using D = CPublisherEditor::Date;
        const auto& students = demo.doc->listIndexes(kListBibleStudent);
        const auto& inactive = demo.doc->listIndexes(kListInactive);
        QVERIFY(!students.empty() && !inactive.empty());
        {
            // The student editor shows sex and deaf but hides the elder and anointed boxes, the
            // birth year, status and stepping.
            CStudentEditorDialog dlg(*demo.doc, students.front());
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(test::mnemonicClashes(&dlg), QStringList{});
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Muokkaa raamatuntutkisteluoppilasta"));
            QVERIFY(dlg.box(C::Female)->isVisible() && dlg.box(C::Deaf)->isVisible());
            QVERIFY(!dlg.box(C::Elder)->isVisible() && !dlg.box(C::Anointed)->isVisible());
            QVERIFY(!dlg.dateList(D::Birth, DatePart::Year)->isVisible());
            QVERIFY(dlg.button(B::Group)->isVisible() && dlg.button(B::Contact)->isVisible());
            QVERIFY(!dlg.button(B::Status)->isVisible() && !dlg.button(B::Next)->isVisible());
            QVERIFY(dlg.conductorLabel()->text().startsWith(QStringLiteral("Raamatuntutkistelun johtaja: ")));
            // Looking at the long name and leaving it with Esc changes nothing.
            QTimer::singleShot(0, [] {
                if (QWidget* w = QApplication::activeModalWidget())
                    QTest::keyClick(w, Qt::Key_Escape);
            });
            dlg.button(B::LongName)->click();
            // For an existing student, the long-name button stores nothing.
            QVERIFY(!demo.doc->modified());
        }
        {
            // The inactive editor shows its month list, group mark, address and birth year, and
            // hides the elder box, stepping, Delete and Appointments.
            CInactiveEditorDialog dlg(*demo.doc, inactive.front());
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(test::mnemonicClashes(&dlg), QStringList{});
            QVERIFY(dlg.monthList()->isVisible() && dlg.groupListMark()->isVisible());
            QVERIFY(dlg.field(CPublisherEditor::Text::Address)->isVisible());
            QVERIFY(dlg.dateList(D::Birth, DatePart::Year)->isVisible());
            QVERIFY(!dlg.box(C::Elder)->isVisible() && !dlg.button(B::Previous)->isVisible());
            QVERIFY(!dlg.button(B::Delete)->isVisible() && !dlg.button(B::Appointments)->isVisible());
        }
    }

    void pioneerHoursPrintTheChosenPioneersCards()
    {
        CDemo demo;
        std::vector<int> printed;
        // The print callback records the record indexes it is given and reports success.
        CPioneerRequirementDialog dlg(*demo.doc, nullptr, [&](QWidget*, const std::vector<int>& records) {
            printed = records;
            return true;
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        if (dlg.list()->count() < 2)
            QSKIP("too few regular pioneers in this demo");
        // Print starts disabled, with a tooltip.
        QVERIFY(!dlg.printButton()->isEnabled());
        QVERIFY(!dlg.printButton()->toolTip().isEmpty());
        dlg.printChosenBox()->setChecked(true);
        QVERIFY(dlg.printButton()->isEnabled()); // the selected pioneer, while none is ticked
        // Once a pioneer is ticked, only the ticked one is printed; row 1 matches
        // model().pioneers()[1], so rows follow that order.
        dlg.list()->item(1)->setCheckState(Qt::Checked);
        dlg.printButton()->click();
        QCOMPARE(printed, std::vector<int>{dlg.model().pioneers()[1]});
        // Without the reports' printing there is no print button.
        CPioneerRequirementDialog plain(*demo.doc);
        plain.show();
        QVERIFY(!plain.printButton()->isVisible());
    }

    void emergencyContactIsStoredAndKeptBySaveAll()
    {
        CDemo demo;
        const int index = demo.doc->listIndexes(kListActive).front();
        const uint16_t id = demo.doc->record(index).id();
        {
            // The dialog is scoped so that it is gone before saveAll.
            CEmergencyContactDialog dlg(*demo.doc, index);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(test::mnemonicClashes(&dlg), QStringList{});
            using F = CEmergencyContactDialog::Field;
            dlg.field(F::Contact)->clear();
            QTest::keyClicks(dlg.field(F::Contact), QStringLiteral("Risto Ahola")); // QTest types ASCII only
            dlg.field(F::Mobile)->clear();
            QTest::keyClicks(dlg.field(F::Mobile), QStringLiteral("040 123 4567"));
            QPushButton* ok = nullptr;
            // There is no OK accessor, so the button is found by its text with the '&' removed;
            // the last match wins.
            for (QPushButton* b : dlg.findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == QStringLiteral("OK"))
                    ok = b;
            QVERIFY(ok);
            ok->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        // Saves, reopens and finds the person by id. The emerg field is the key into the shared
        // contact table, and the contact is stored as cp1252, so it is converted back to UTF-8 for
        // the comparison.
        QVERIFY(demo.doc->saveAll());
        demo.reopen();
        const CRecord& r = demo.doc->record(demo.doc->indexOfId(id));
        const CEmergencyContact* e = demo.doc->emergency().find(r.u16(field::emerg));
        QVERIFY(e);
        QCOMPARE(QString::fromStdString(cp1252ToUtf8(e->contact())), QStringLiteral("Risto Ahola"));
    }
};

QTEST_MAIN(PeopleTimeDialogsTest)
#include "people_time_dialogs_test.moc"
