// The attendance entry dialog, the attendance year view and the two summary dialogs, driven as a
// user would.
#include "reporting/ui/attendance_dialog.hpp"
#include "reports/ui/attendance_year_dialog.hpp"
#include "reports/ui/form_printing.hpp"
#include "reports/ui/summary_dialogs.hpp"

#include "app/app_test_support.hpp"
#include "reports/attendance_form.hpp"
#include "store/demo_congregation.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <deque>
#include <memory>

using namespace kelvo;

namespace {

// A data folder built byte by byte, opened on 10 October 2026 (report month September 2026).
struct CData {
    // Temporary data folder; open() writes both data files into it before the document reads them.
    test::CTempFolder dir;
    // open() clears this prompter's messages and questions, so each test counts only what the
    // dialog under test says or asks.
    test::CScriptedPrompter prompter;
    // A fixed date keeps the month choice steady: the entry dialog is expected to start on the
    // report month, one before the clock's own month.
    CFixedClock clock{CDate{2026, 10, 10}};
    // The deque starts with the header record, and add() appends after it. A deque keeps
    // references to earlier records valid while later ones are pushed, which the reference
    // returned by add() needs.
    std::deque<test::CDiskRecord> records{test::diskHeader()};
    // A zeroed buffer of two 672-byte blocks; the year-view test writes its figures into both, the
    // second block at offset 672.
    test::CBytes meetings{2 * 672};

    // Returns the stored record, not a copy, so the caller can set further words on it before
    // open() writes the file.
    test::CDiskRecord& add(const std::string& first, const std::string& last, uint16_t id)
    {
        test::CDiskRecord r;
        r.fname(first).lname(last).id(id).list(0).needbits(0x8000);
        records.push_back(r);
        return records.back();
    }
    std::unique_ptr<CKelvoDoc> open()
    {
        // The main file is built from every record, header included, each time open() is called.
        dir.write("tdat9.bin", test::mainFile({records.begin(), records.end()}));
        dir.write("meetin9.dat", meetings.v);
        // The document shares the prompter and clock with the fixture, so scripted answers and the
        // fixed date reach it.
        auto doc = std::make_unique<CKelvoDoc>(prompter, clock);
        // A failed open yields null, which each test checks with QVERIFY before using the
        // document.
        if (!doc->open(dir.path()))
            return nullptr;
        prompter.messages.clear();
        prompter.questions.clear();
        return doc;
    }
};

// Key clicks need an active window to reach focused fields. A failure here returns only from this
// helper, but it is still recorded against the test.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Does nothing unless KELVO_SCREENSHOTS names a folder. Otherwise it creates the folder and saves
// name.png there.
void saveShot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("KELVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w.show();
    // Lets the freshly shown widget paint before it is grabbed.
    QApplication::processEvents();
    QVERIFY(w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

// Each slot builds its own CData and document, so no data carries from one test to the next.
class AttendanceDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }

    void typingWalksTheFieldsAndStoresOnDone()
    {
        CData data;
        auto doc = data.open();
        QVERIFY(doc);
        CAttendanceDialog d(*doc, data.prompter);
        showActive(d);
        QCOMPARE(d.windowTitle(), QStringLiteral("Kokousten läsnäolijamäärät"));
        QVERIFY(test::mnemonicClashes(&d).isEmpty());
        QCOMPARE(d.monthList()->currentItem()->text(), QStringLiteral("Syyskuu"));

        // Enter and Down move focus between the ten week fields: the first five are the midweek
        // meeting, the last five the weekend.
        QLineEdit* first = d.weekField(0);
        first->setFocus();
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("40"));
        QTest::keyClick(first, Qt::Key_Return); // Enter walks on
        QVERIFY(d.weekField(1)->hasFocus());
        QTest::keyClick(d.weekField(1), Qt::Key_Down);
        QVERIFY(d.weekField(2)->hasFocus());
        // Down selects the field it lands on, so the typed figure replaces the old one instead of
        // being appended.
        QTest::keyClicks(d.weekField(2), QStringLiteral("41")); // selected by Down: replaced
        // The 81 is 40 plus 41. The average 41 matches 81 split over the two weeks that hold a
        // figure, with the half rounded up.
        QCOMPARE(d.totalLabel(0)->text(), QStringLiteral("81"));
        QCOMPARE(d.averageLabel(0)->text(), QStringLiteral("41"));

        // From the midweek meeting's last week Down crosses to the weekend's first.
        d.weekField(4)->setFocus();
        QTest::keyClick(d.weekField(4), Qt::Key_Down);
        QVERIFY(d.weekField(5)->hasFocus());
        QTest::keyClick(d.weekField(5), Qt::Key_Up);
        QVERIFY(d.weekField(4)->hasFocus());

        // A letter is refused with a message; the field keeps its figure.
        d.weekField(3)->setFocus();
        // Deselected, so the refused key would be appended rather than replace the text; either
        // way the field must still read 0.
        d.weekField(3)->deselect();
        QTest::keyClick(d.weekField(3), Qt::Key_A);
        QCOMPARE(d.weekField(3)->text(), QStringLiteral("0"));
        QCOMPARE(data.prompter.messages.size(), size_t{1});
        // A pasted figure above 65535 likewise.
        d.weekField(3)->selectAll();
        // insert() bypasses the keyboard and goes through the same refusal, adding a second
        // message.
        d.weekField(3)->insert(QStringLiteral("70000"));
        QCOMPARE(d.weekField(3)->text(), QStringLiteral("0"));
        QCOMPARE(data.prompter.messages.size(), size_t{2});

        // Enter on the last field goes to "&Valmis", Enter there stores and closes.
        d.weekField(9)->setFocus();
        QTest::keyClick(d.weekField(9), Qt::Key_Return);
        QVERIFY(d.doneButton()->hasFocus());
        QTest::keyClick(d.doneButton(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // After Accepted, the figures are read back from the document itself, not from the
        // dialog's labels.
        QCOMPARE(int(doc->attendance().total(0, 8, 0)), 81);
        QCOMPARE(int(doc->attendance().average(0, 8, 0)), 41);
        QVERIFY(doc->modified());
    }

    void workingMonthHidesTheListsAndEscAsksBeforeThrowingAway()
    {
        CData data;
        auto doc = data.open();
        QVERIFY(doc);
        CAttendanceDialog d(*doc, data.prompter);
        showActive(d);
        QVERIFY(d.workingBox()->isVisible());
        QCOMPARE(d.workingBox()->text(), QStringLiteral("&Lokakuu - 2026"));
        // Ticking the working-month box hides the month and year lists.
        d.workingBox()->click();
        QVERIFY(!d.yearList()->isVisible());
        d.weekField(5)->setFocus();
        d.weekField(5)->selectAll();
        QTest::keyClicks(d.weekField(5), QStringLiteral("77"));
        saveShot(d, QStringLiteral("attendance-working"));

        // The answer is queued before the key, so the prompter has it when Escape asks whether to
        // throw away the typed figure.
        data.prompter.answers.push_back(CPrompter::Answer::No);
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible()); // No: stays open
        data.prompter.answers.push_back(CPrompter::Answer::Yes);
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Even after Yes, the figure typed in the working month must not reach the store.
        QCOMPARE(int(doc->attendance().total(1, 9, 2)), 0); // nothing stored
        QCOMPARE(data.prompter.questions.size(), size_t{2});
    }

    void yearViewDrawsTheSelectedMeetingAndSummariesShowTheirFigures()
    {
        CData data;
        // The weekend figures go at the same offsets as the midweek ones, shifted by one 672-byte
        // block.
        data.meetings.u16(456 + 6 * 8, 2).u16(528 + 6 * 8, 81);       // midweek, September 2026
        data.meetings.u16(672 + 456 + 6 * 8, 1).u16(672 + 528 + 6 * 8, 30); // weekend
        // The one publisher is what the quick summary's count of 1 below relies on.
        auto& p = data.add("Pekka", "Pee", 101);
        p.word(528, 8, 0, 0x0802);
        auto doc = data.open();
        QVERIFY(doc);
        // One view state is shared by the year view and the year summary.
        CViewState view;
        const CReportFonts fonts = defaultReportFonts(true, 0);
        CAttendanceYearDialog y(*doc, view, fonts);
        showActive(y);
        QCOMPARE(y.meetingList()->count(), 2);
        QCOMPARE(y.meetingList()->item(0)->text(), QStringLiteral("Viikkokokous"));
        QCOMPARE(y.meeting(), 0);
        QTest::keyClick(y.meetingList(), Qt::Key_Down);
        QCOMPARE(y.meeting(), 1);
        QVERIFY(test::mnemonicClashes(&y).isEmpty());
        saveShot(y, QStringLiteral("attendance-year"));

        CQuickSummaryDialog q(*doc);
        showActive(q);
        QLabel* all = q.valueLabel(QString(), QStringLiteral("Julistajia:"));
        QVERIFY(all);
        QCOMPARE(all->text(), QStringLiteral("1"));
        saveShot(q, QStringLiteral("quick-summary"));

        CYearSummaryDialog s(*doc, data.prompter, view, fonts);
        showActive(s);
        QVERIFY(test::mnemonicClashes(&s).isEmpty());
        QCOMPARE(s.grid()->rowCount(), 14);
        // Of the 14 rows, row 11 carries the report month's name.
        QCOMPARE(s.grid()->verticalHeaderItem(11)->text(), QStringLiteral("Syyskuu"));
        QCOMPARE(s.periodButton()->text(), QStringLiteral("Yht/&Keskim Viimeiset 12 kk"));
        // Each click switches the period between twelve and six months, and the button's label
        // follows.
        s.periodButton()->click();
        QCOMPARE(s.periodButton()->text(), QStringLiteral("Yht/&Keskim Viimeiset kuusi kk"));
        s.categoryButton(1)->click();
        QVERIFY(!s.summary().hoursColumn);
        saveShot(s, QStringLiteral("year-summary"));
    }
};

QTEST_MAIN(AttendanceDialogsTest)
#include "attendance_dialogs_test.moc"
