// The month dialog, the reporting hub, report entry and the month picker, driven as a user would.
#include "reporting/ui/month_dialog.hpp"
#include "reporting/ui/month_picker_dialog.hpp"
#include "reporting/ui/report_entry_dialog.hpp"
#include "reporting/ui/reporting_commands.hpp"
#include "reporting/ui/reporting_hub_dialog.hpp"

#include "reporting/month_cycle.hpp"
#include "store/demo_congregation.hpp"
#include "app/app_test_support.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

using namespace kelvo;

namespace {

// Record offsets from the record layout table.
constexpr size_t kMonthStates = 137;
// kGroup is written by add(); kPio and kBiSt are passed, together with a month, to the byte() and
// word() writers of a disk record.
constexpr size_t kGroup = 181;
constexpr size_t kPio = 202;
constexpr size_t kHours = 384;
constexpr size_t kBiSt = 528;

// Month indexes are zero-based with January at 0, so kOct is October and kNov is November. kNov is
// also the row the entry dialog's month list selects for the report month.
constexpr int kOct = 9;
constexpr int kNov = 10; // the report month on 12 December 2026 (parity 0)

QString q(const std::string& s) { return QString::fromStdString(s); }

// A data folder built byte by byte; opened on a fixed day with a scripted prompter.
struct CData {
    // Tests change the records first and then call open(), which writes them all to the folder;
    // the document then reads that file like any data folder.
    test::CTempFolder dir;
    test::CScriptedPrompter prompter;
    // The clock starts on 12 December 2026; open() sets it again to whichever day the test asks
    // for.
    CFixedClock clock{CDate{2026, 12, 12}};
    // A deque, because push_back on a deque keeps references to earlier elements valid, so a
    // reference kept from add() survives the next add(). The first element is always the header
    // record.
    std::deque<test::CDiskRecord> records{test::diskHeader()};

    // Month states live in the header record, one byte for each month from kMonthStates on:
    // setState(kNov, 2) writes 2 at offset 147.
    void setState(int m, uint8_t s) { records.front().r.u8(kMonthStates + static_cast<size_t>(m), s); }
    // Each person goes on list 0 with the given group byte. The reference returned is the copy
    // held in the deque, so byte() and word() calls chained onto it change what open() writes.
    test::CDiskRecord& add(const std::string& first, const std::string& last, uint16_t id, uint8_t group = 1)
    {
        test::CDiskRecord r;
        r.fname(first).lname(last).id(id).list(0).needbits(0x8000);
        r.r.u8(kGroup, group);
        records.push_back(r);
        return records.back();
    }
    // Rewrites the data file from every record on each call, then opens a new document on the
    // given day. nullptr means the folder did not open.
    std::unique_ptr<CKelvoDoc> open(CDate today = {2026, 12, 12})
    {
        dir.write("tdat9.bin", test::mainFile({records.begin(), records.end()}));
        clock.set(today);
        auto doc = std::make_unique<CKelvoDoc>(prompter, clock);
        if (!doc->open(dir.path()))
            return nullptr;
        // Messages and questions raised while opening are dropped, so a test sees only what its
        // own clicks cause.
        prompter.messages.clear();
        prompter.questions.clear();
        return doc;
    }
    // True when any message shown so far contains the given text.
    bool told(const QString& part) const
    {
        for (const auto& m : prompter.messages)
            if (q(m).contains(part))
                return true;
        return false;
    }
};

// Runs script once a modal dialog of type T is up (for dialogs opened inside exec()).
template <typename T>
void whenModal(std::function<void(T*)> script)
{
    // A dialog run through exec() blocks the caller until it closes, so a script cannot simply
    // follow the call that opens it. Instead, a timer polls every 10 ms from inside the dialog's
    // event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        // The first poll that finds a modal widget of type T stops the timer and queues it for
        // deletion before running the script. The script therefore runs once, even when it opens
        // further modal dialogs.
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            script(d);
        }
    });
    timer->start();
}

// Focus checks need an active window. setActiveWindow makes this one active directly, and the wait
// fails if it never becomes active.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The rows' texts in order, for comparison with a QStringList.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Reads the grid model behind the widget, not its pixels. Row and column are zero-based, and row 0
// holds the titles.
QString cell(const CTotalsGridWidget* g, int row, int col)
{
    return q(g->grid()[static_cast<size_t>(row)][static_cast<size_t>(col)].text);
}

void saveShot(QWidget& w, const QString& name)
{
    // Writes only when KELVO_SCREENSHOTS names a folder; otherwise the test is left untouched.
    const QString dir = qEnvironmentVariable("KELVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // The widget is shown and given a round of events, so its layout is finished before grab()
    // takes the picture.
    w.show();
    QApplication::processEvents();
    QVERIFY(w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

class ReportingDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }
    // --- Month dialog ---------------------------------------------------------------------

    void monthDialogNeverInitialisedMonth()
    {
        // On 12 December the report month is November, and no month state has been written, so
        // November counts as never initialised.
        CData data;
        data.add("Liisa", "Aho", 101);
        auto doc = data.open();
        QVERIFY(doc);
        CMonthDialogModel model(*doc, data.prompter);
        CMonthDialog d(model);
        QCOMPARE(d.windowTitle(), QStringLiteral("Raporttilomakkeet"));
        QVERIFY(d.continueButton()->isHidden());
        QVERIFY(d.initialiseNextButton()->isHidden());
        QVERIFY(d.suggestionButton()->isHidden()); // the 12th: no suggestion yet
        QCOMPARE(d.initialiseButton()->text(), QStringLiteral("Alusta ja avaa raportit Marraskuu"));
        QVERIFY(d.initialiseButton()->isDefault());
        QCOMPARE(d.cancelButton()->text(), QStringLiteral("Peruuta"));
        // The click only accepts the dialog; acceptMonthDialog then carries out the choice, after
        // which November's state reads 1.
        QTest::mouseClick(d.initialiseButton(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(data.prompter.questions.empty()); // nothing to confirm for a month never opened
        QVERIFY(acceptMonthDialog(*doc, model, data.prompter));
        QCOMPARE(int(doc->header().monthState(kNov)), 1);
        doc->close();
    }

    void monthDialogClosedMonthAfterThe20th()
    {
        CData data;
        // State 2 is the closed month of the test name. 22 December is past the 20th, where the
        // continue and suggestion buttons are expected.
        data.setState(kNov, 2);
        data.add("Liisa", "Aho", 101);
        auto doc = data.open({2026, 12, 22});
        QVERIFY(doc);
        CMonthDialogModel model(*doc, data.prompter);
        CMonthDialog d(model);
        QVERIFY(!d.continueButton()->isHidden());
        QVERIFY(d.continueButton()->isDefault());
        QCOMPARE(d.continueButton()->text(), QStringLiteral("Avaa uudestaan ja jatka Marraskuu raporttien käsittelyä"));
        QCOMPARE(d.initialiseButton()->text(), QStringLiteral("Alusta uudelleen ja avaa raporttitiedosto Marraskuu"));
        QVERIFY(!d.suggestionButton()->isHidden());
        // The suggestion arrives as a message containing "Ehdotus:" and leaves result at 0, so the
        // dialog stays open.
        QTest::mouseClick(d.suggestionButton(), Qt::LeftButton);
        QVERIFY(data.told(QStringLiteral("Ehdotus:")));
        QCOMPARE(d.result(), 0); // the suggestion leaves the dialog open
        // Re-initialising asks first; Cancel leaves everything as it was.
        data.prompter.answers.push_back(CPrompter::Answer::Cancel);
        QTest::mouseClick(d.initialiseButton(), Qt::LeftButton);
        QCOMPARE(data.prompter.questions.size(), size_t(1));
        QVERIFY(data.prompter.questions[0].find("Haluatko varmasti alustaa Marraskuu") != std::string::npos);
        QCOMPARE(d.result(), 0);
        // Answering Cancel leaves November at state 2.
        QCOMPARE(int(doc->header().monthState(kNov)), 2);
        QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Closing with cancel leaves the model not accepted and the document unmodified.
        QVERIFY(!model.accepted());
        QVERIFY(!doc->modified());
        doc->close();
    }

    void monthDialogInitialiseNextFromThe25th()
    {
        CData data;
        data.add("Liisa", "Aho", 101);
        // 26 December with November never initialised: the button that initialises the next month,
        // December, is shown.
        auto doc = data.open({2026, 12, 26});
        QVERIFY(doc);
        CMonthDialogModel model(*doc, data.prompter);
        CMonthDialog d(model);
        QVERIFY(!d.initialiseNextButton()->isHidden());
        QCOMPARE(d.initialiseNextButton()->text(), QStringLiteral("Alusta ja avaa raportit Joulukuu"));
        doc->close();
    }

    // "&Kirjaa raportit" end to end: the dialog initialises November, the hub opens, Valmis.
    void openReportsInitialisesAndOpensTheHub()
    {
        CData data;
        data.add("Liisa", "Aho", 101);
        data.add("Pekka", "Virta", 102);
        auto doc = data.open();
        QVERIFY(doc);
        bool hubSeen = false;
        bool monthChosen = false; // the main window's month pane follows before the hub opens
        // The hub's watcher is set up inside the month dialog's script, before the initialise
        // click, so it is already polling when the hub's exec() starts.
        whenModal<CMonthDialog>([&](CMonthDialog* d) {
            whenModal<CReportingHubDialog>([&](CReportingHubDialog* hub) {
                hubSeen = true;
                // The callback passed to openReports must already have run when the hub appears.
                QVERIFY(monthChosen);
                QCOMPARE(hub->windowTitle(), QStringLiteral("Marraskuu Raportointi - 2 Julistajia"));
                // Waits up to 3 seconds for the publisher list to get the focus.
                QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(hub->publisherList()), 3000);
                QTest::mouseClick(hub->doneButton(), Qt::LeftButton);
            });
            QTest::mouseClick(d->initialiseButton(), Qt::LeftButton);
        });
        // Blocks until the month dialog and then the hub have closed; both scripts run inside this
        // call.
        openReports(nullptr, *doc, data.prompter, [&] { monthChosen = true; });
        QVERIFY(hubSeen);
        QVERIFY(monthChosen);
        // Afterwards November is initialised (state 1) and the document is marked modified.
        QCOMPARE(int(doc->header().monthState(kNov)), 1);
        QVERIFY(doc->modified());

        // Open now: no month dialog, straight into the hub.
        hubSeen = false;
        // With November now at state 1, openReports goes straight to the hub. hubSeen was reset
        // above, so this check counts only the second call.
        whenModal<CReportingHubDialog>([&](CReportingHubDialog* hub) {
            hubSeen = true;
            // Escape closes the hub.
            QTest::keyClick(hub, Qt::Key_Escape);
        });
        openReports(nullptr, *doc, data.prompter);
        QVERIFY(hubSeen);
        doc->close();
    }

    void openReportsCancelledChangesNothing()
    {
        CData data;
        data.add("Liisa", "Aho", 101);
        auto doc = data.open();
        QVERIFY(doc);
        // Cancel in the month dialog ends openReports with November still at 0 and the document
        // unmodified.
        whenModal<CMonthDialog>([](CMonthDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); });
        openReports(nullptr, *doc, data.prompter);
        QCOMPARE(int(doc->header().monthState(kNov)), 0);
        QVERIFY(!doc->modified());
        doc->close();
    }

    // --- Hub --------------------------------------------------------------------------------

    void hubShowsTheMonthAndFilters()
    {
        CData data;
        // November is open (state 1). Of the two persons, in different groups, only Pekka has a
        // November word stored at kBiSt.
        data.setState(kNov, 1);
        data.add("Liisa", "Aho", 101, 1);
        data.add("Pekka", "Virta", 102, 2).word(kBiSt, kNov, 0, 0x0802);
        auto doc = data.open();
        QVERIFY(doc);
        // Groups are set after opening, on the document itself. Group 1's overseer name appears in
        // the selector; group 2, which has none, shows the bare name.
        doc->groups().setCount(2);
        doc->groups().setText(1, GroupText::Overseer, "Matti Virtanen");
        // Id 102 is Pekka's, so the "Viimeksi kirjattu" label names him.
        doc->setLastEnteredId(102);
        CReportingHubDialog hub(*doc, data.prompter);
        // Index 0 is the whole congregation, followed by one entry for each group, so 2 groups
        // give 3 items.
        QCOMPARE(hub.groupSelector()->count(), 3);
        QCOMPARE(hub.groupSelector()->itemText(0), QStringLiteral("Seurakunta"));
        QCOMPARE(hub.groupSelector()->itemText(1), QStringLiteral("Ryhmä 1 - Matti Virtanen"));
        QCOMPARE(hub.groupSelector()->itemText(2), QStringLiteral("Ryhmä 2"));
        QCOMPARE(items(hub.publisherList()), (QStringList{"Liisa Aho", "Pekka Virta"}));
        QCOMPARE(hub.publisherList()->currentRow(), 0);
        QCOMPARE(hub.lastEnteredLabel()->text(), QStringLiteral("Pekka Virta"));
        QCOMPARE(hub.fileLabel()->text(), QStringLiteral("Lisää Marraskuu raportit tiedostosta ->"));
        QCOMPARE(hub.closeMonthButton()->text(), QStringLiteral("Sulje Marraskuu raportti. (Raportointi suoritettu)"));
        QCOMPARE(hub.okButton()->text(), QStringLiteral("&OK"));
        QCOMPARE(hub.doneButton()->text(), QStringLiteral("&Valmis"));

        // The grid: titles, and since the reporting change no placements, videos or return visits.
        const CTotalsGridWidget* g = hub.totalsGrid();
        // Title row: "Jul" in column 1, column 2 empty, "Tunnit" in column 4; row 1 begins with
        // "Yht".
        QCOMPARE(cell(g, 0, 1), QStringLiteral("Jul"));
        QCOMPARE(cell(g, 0, 2), QString());
        QCOMPARE(cell(g, 0, 4), QStringLiteral("Tunnit"));
        QCOMPARE(cell(g, 1, 0), QStringLiteral("Yht"));
        QCOMPARE(cell(g, 1, 1), QStringLiteral("1"));
        QCOMPARE(cell(g, 2, 6), QStringLiteral("2"));
        // Body cells are flagged as numbers; title cells are not.
        QVERIFY(g->grid()[1][1].number && !g->grid()[0][1].number);
        // The grid must be wide enough for seven columns, each as wide as the word "Videot".
        QVERIFY(g->sizeHint().width() >= 7 * g->fontMetrics().horizontalAdvance(QStringLiteral("Videot")));

        // Index 2 is group 2, which lists only Pekka.
        hub.groupSelector()->setCurrentIndex(2);
        QCOMPARE(items(hub.publisherList()), (QStringList{"Pekka Virta"}));
        // The selector goes back to the whole congregation before only-missing is ticked, so the
        // two filters do not combine. Liisa remains because only Pekka has a November word.
        hub.groupSelector()->setCurrentIndex(0);
        hub.onlyMissingBox()->setChecked(true);
        QCOMPARE(items(hub.publisherList()), (QStringList{"Liisa Aho"}));

        for (QPushButton* b : {hub.collectionSaveButton(), hub.collectionImportButton(), hub.csvButton()})
            QVERIFY(b->isEnabled());
        // "(.xml)" needs the main window's XML import; with one it runs it.
        QVERIFY(!hub.xmlButton()->isEnabled());
        QVERIFY(!hub.xmlButton()->toolTip().isEmpty());
        // The callback records whether it received the hub as parent; the click must reach it once
        // the callback is set.
        bool imported = false;
        hub.setXmlImport([&](QWidget* parent) {
            imported = parent == &hub;
            return true;
        });
        QVERIFY(hub.xmlButton()->isEnabled());
        hub.xmlButton()->click();
        QVERIFY(imported);
        QCOMPARE(hub.xmlButton()->text(), QStringLiteral("(.xml)"));
        QCOMPARE(hub.csvButton()->text(), QStringLiteral("(.csv)"));
        doc->close();
    }

    // Enter on the list opens the entry; afterwards the grid, "Viimeksi kirjattu" and the
    // only-missing list follow and the focus is back on the list.
    void hubEnterOpensTheEntryAndRefreshes()
    {
        CData data;
        data.setState(kNov, 1);
        data.add("Liisa", "Aho", 101);
        data.add("Pekka", "Virta", 102);
        auto doc = data.open();
        QVERIFY(doc);
        CReportingHubDialog hub(*doc, data.prompter);
        // The hub must be the active window for the focus on its list to count.
        showActive(hub);
        hub.onlyMissingBox()->setChecked(true);
        hub.publisherList()->setFocus();
        // Row 2, column 1 reads 0 before Liisa's entry.
        QCOMPARE(cell(hub.totalsGrid(), 2, 1), QStringLiteral("0"));
        bool entrySeen = false;
        whenModal<CReportEntryDialog>([&](CReportEntryDialog* e) {
            entrySeen = true;
            QCOMPARE(e->windowTitle(), QStringLiteral("Liisa Aho"));
            // The click lands 8 pixels from the box's left edge at half its height, which ticks
            // it; the grid change below shows it took.
            QTest::mouseClick(e->sharedBox(), Qt::LeftButton, {}, QPoint(8, e->sharedBox()->height() / 2));
            QTest::mouseClick(e->okButton(), Qt::LeftButton);
        });
        // Return on the list opens the entry for the current row, Liisa, in a modal exec(); the
        // script above ticks the box and accepts.
        QTest::keyClick(hub.publisherList(), Qt::Key_Return);
        QVERIFY(entrySeen);
        // Once the entry closes, the grid cell moves from 0 to 1, the label names Liisa and the
        // only-missing list drops her.
        QCOMPARE(cell(hub.totalsGrid(), 2, 1), QStringLiteral("1"));
        QCOMPARE(hub.lastEnteredLabel()->text(), QStringLiteral("Liisa Aho"));
        QCOMPARE(items(hub.publisherList()), (QStringList{"Pekka Virta"}));
        // Offscreen nothing reactivates the hub; its own focus child is what the user gets back.
        QCOMPARE(hub.focusWidget(), static_cast<QWidget*>(hub.publisherList()));

        // Nobody left to list: OK does nothing.
        hub.onlyMissingBox()->setChecked(false);
        // Both filters are cleared before the month is closed.
        hub.groupSelector()->setCurrentIndex(0);
        // Closing the month accepts the hub and sets November's state to 2.
        QTest::mouseClick(hub.closeMonthButton(), Qt::LeftButton);
        QCOMPARE(hub.result(), int(QDialog::Accepted));
        QCOMPARE(int(doc->header().monthState(kNov)), 2);
        doc->close();
    }

    // --- Report entry -----------------------------------------------------------------------

    void entryPublisherKeys()
    {
        CData data;
        data.setState(kNov, 1);
        data.add("Liisa", "Aho", 101);
        auto doc = data.open();
        QVERIFY(doc);
        CReportEntryDialog e(*doc, 1, data.prompter);
        showActive(e);
        QCOMPARE(e.monthLabel()->text(), QStringLiteral("Marraskuu"));
        QVERIFY(!e.auxiliaryBox()->isHidden());
        QVERIFY(e.pioneerLabel()->isHidden());
        QVERIFY(e.studiesEdit()->isHidden());
        QVERIFY(e.hoursEdit()->isHidden());
        QCOMPARE(e.sharedBox()->toolTip(), QStringLiteral("Ollut palveluksessa kuukauden aikana"));
        // The first field shown takes the focus; Space ticks the box and shows the studies.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.sharedBox()));
        // Space ticks the box and shows the studies; the hours stay hidden for a publisher.
        QTest::keyClick(e.sharedBox(), Qt::Key_Space);
        QVERIFY(e.model().shared());
        QVERIFY(!e.studiesEdit()->isHidden());
        QVERIFY(e.hoursEdit()->isHidden()); // a publisher reports no hours
        // Enter walks the form in screen order: from the box down to the studies shown below it,
        // never back up to the auxiliary box; from the auxiliary box down to the shared box.
        QTest::keyClick(e.sharedBox(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.studiesEdit()));
        e.auxiliaryBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e.auxiliaryBox(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.sharedBox()));
        // A figure typed on a check box is not dropped: it goes into the studies.
        QTest::keyClick(e.sharedBox(), Qt::Key_Space); // untick: the studies hide
        QVERIFY(e.studiesEdit()->isHidden());
        // The figure 2 is typed on the box while it is unticked. The test expects the box ticked
        // again, the focus in studies and the text "2".
        QTest::keyClick(e.sharedBox(), Qt::Key_2);
        QVERIFY(e.model().shared());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.studiesEdit()));
        QCOMPARE(e.studiesEdit()->text(), QStringLiteral("2"));
        // The studies field takes digits only; Space makes it 0; Right goes on to the box.
        e.studiesEdit()->setFocus();
        e.studiesEdit()->clear();
        // Typing "1a2" keeps only the digits: "12".
        QTest::keyClicks(e.studiesEdit(), QStringLiteral("1a2"));
        QCOMPARE(e.studiesEdit()->text(), QStringLiteral("12"));
        // Space puts 0 in the field and selects it, so the next figure typed replaces it.
        QTest::keyClick(e.studiesEdit(), Qt::Key_Space);
        QCOMPARE(e.studiesEdit()->text(), QStringLiteral("0"));
        QCOMPARE(e.studiesEdit()->selectedText(), QStringLiteral("0"));
        QTest::keyClick(e.studiesEdit(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.sharedBox()));
        // 64 studies are refused with a message and nothing is stored; 3 are stored by Enter.
        e.studiesEdit()->setFocus();
        e.studiesEdit()->selectAll();
        QTest::keyClicks(e.studiesEdit(), QStringLiteral("64"));
        QTest::keyClick(e.studiesEdit(), Qt::Key_Return);
        // The message shows the range "0–63". The dialog stays open and the stored word is still
        // 0.
        QVERIFY(data.told(QStringLiteral("0–63")));
        QVERIFY(e.isVisible());
        QCOMPARE(doc->record(1).word(field::BiSt, kNov, 0), uint16_t(0));
        e.studiesEdit()->selectAll();
        QTest::keyClicks(e.studiesEdit(), QStringLiteral("3"));
        // Enter on the studies field accepts. With the box ticked and 3 studies the stored word is
        // 0x0803, where the ticked box alone gives 0x0800 in the later tests.
        QTest::keyClick(e.studiesEdit(), Qt::Key_Return);
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(doc->record(1).word(field::BiSt, kNov, 0), uint16_t(0x0803));
        doc->close();
    }

    // A regular pioneer with a remark: the credit, the two-step OK, Enter walking from the hours.
    void entryPioneerRemarkTwoStepOk()
    {
        CData data;
        data.setState(kNov, 1);
        // Pio byte 2 makes Timo a pioneer ("Tienraivaaja"). His November word 0x0800 is what a
        // ticked box stores, and the form opens with the hours shown and focused.
        data.add("Timo", "Aho", 101).byte(kPio, kNov, 0, 2).word(kBiSt, kNov, 0, 0x0800);
        data.add("Pekka", "Virta", 102);
        auto doc = data.open();
        QVERIFY(doc);
        CReportEntryDialog e(*doc, 1, data.prompter);
        showActive(e);
        QCOMPARE(e.pioneerLabel()->text(), QStringLiteral("Tienraivaaja"));
        QVERIFY(!e.pioneerLabel()->isHidden());
        QVERIFY(e.auxiliaryBox()->isHidden());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.hoursEdit()));
        QTest::keyClick(e.hoursEdit(), Qt::Key_Delete);
        QTest::keyClicks(e.hoursEdit(), QStringLiteral("50"));
        QCOMPARE(e.hoursEdit()->text(), QStringLiteral("50"));
        QTest::keyClick(e.hoursEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.studiesEdit()));

        // Opening the remark hides the change-month button and moves the focus into the remark
        // field, which is limited to kRemarkFieldWidth characters.
        QTest::mouseClick(e.remarksButton(), Qt::LeftButton);
        QVERIFY(e.remarkEdit()->isVisibleTo(&e));
        QVERIFY(!e.changeMonthButton()->isVisibleTo(&e));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.remarkEdit()));
        QCOMPARE(e.remarkEdit()->maxLength(), kRemarkFieldWidth);
        QTest::keyClicks(e.remarkEdit(), QStringLiteral("10 tuntia"));
        // Enter ends the remark step: the field hides, its text shows in the label and the focus
        // moves to OK. The remark "10 tuntia" is expected to give the credit label "( + 5 Tunnit
        // )" and a stored credit of 5.
        QTest::keyClick(e.remarkEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.okButton()));
        QCOMPARE(e.creditLabel()->text(), QStringLiteral("( + 5 Tunnit )"));
        QVERIFY(!e.remarkEdit()->isVisibleTo(&e));
        QCOMPARE(e.remarkLabel()->text(), QStringLiteral("Huomautus: 10 tuntia"));
        QTest::keyClick(e.okButton(), Qt::Key_Return); // ends the remark step only
        QVERIFY(e.isVisible());
        QCOMPARE(e.result(), 0);
        // The second Enter accepts, storing hours 50, credit 5 and a nonzero remark word.
        QTest::keyClick(e.okButton(), Qt::Key_Return);
        QCOMPARE(e.result(), int(QDialog::Accepted));
        const CRecord& r = doc->record(1);
        QCOMPARE(r.word(field::Hours, kNov, 0), uint16_t(50));
        QCOMPARE(r.word(field::PioCredit, kNov, 0), uint16_t(5));
        QVERIFY(r.word(field::Remark, kNov, 0) != 0);
        doc->close();
    }

    // A pioneer's report typed as the form stands on screen: Space ticks the box, Tab goes down to
    // the hours below it, Enter walks on and stores. No figure typed is dropped, and 0 hours are
    // asked about before they are stored.
    void entryPioneerKeysFollowTheScreen()
    {
        CData data;
        data.setState(kNov, 1);
        // Three pioneers with no November word stored, so each form opens unticked; for the first,
        // the focus is checked to start on the shared box.
        data.add("Timo", "Aho", 101).byte(kPio, kNov, 0, 2);
        data.add("Ville", "Berg", 102).byte(kPio, kNov, 0, 2);
        data.add("Olli", "Cox", 103).byte(kPio, kNov, 0, 2);
        auto doc = data.open();
        QVERIFY(doc);
        // Each key goes where the focus is at that moment, as typing does.
        auto type = [](const QString& keys) {
            for (QChar c : keys)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        };
        auto press = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        // A person's stored November hours, found by id rather than by record index.
        auto hours = [&](uint16_t id) { return doc->record(doc->indexOfId(id)).word(field::Hours, kNov, 0); };
        {
            CReportEntryDialog e(*doc, doc->indexOfId(101), data.prompter);
            showActive(e);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.sharedBox()));
            // Space ticks the box; Tab then moves down to the hours that the tick has just shown.
            press(Qt::Key_Space);
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.hoursEdit()));
            type(QStringLiteral("52"));
            // Return in the hours goes to studies, and Return there accepts with no question,
            // since the hours are 52.
            press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.studiesEdit()));
            press(Qt::Key_Return);
            QCOMPARE(e.result(), int(QDialog::Accepted));
            QCOMPARE(hours(101), uint16_t(52));
            QVERIFY(data.prompter.questions.empty());
        }
        {
            // Ticked with 0 hours: asked first; No (the default) stores nothing and goes back to the
            // hours; Yes stores.
            CReportEntryDialog e(*doc, doc->indexOfId(102), data.prompter);
            showActive(e);
            // Space, then three Returns: they walk down through the fields and then try to store,
            // which asks the 0-hour question once.
            press(Qt::Key_Space);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            // Exactly one question, with this text.
            QCOMPARE(data.prompter.questions, (std::vector<std::string>{"Tienraivaajan tunnit ovat 0. Tallennetaanko silti?"}));
            QVERIFY(e.isVisible());
            // Nothing is stored yet: the word is still 0 and the focus is back in the hours.
            QCOMPARE(doc->record(doc->indexOfId(102)).word(field::BiSt, kNov, 0), uint16_t(0));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.hoursEdit()));
            // Yes is queued before OK is clicked; the November word then becomes 0x0800.
            data.prompter.answers = {CPrompter::Answer::Yes};
            QTest::mouseClick(e.okButton(), Qt::LeftButton);
            QCOMPARE(e.result(), int(QDialog::Accepted));
            QCOMPARE(doc->record(doc->indexOfId(102)).word(field::BiSt, kNov, 0), uint16_t(0x0800));
        }
        {
            // Figures typed on a button the focus landed on go into the hours.
            CReportEntryDialog e(*doc, doc->indexOfId(103), data.prompter);
            showActive(e);
            // The focus is put on the change-month button with a tab reason, as when a user tabs
            // onto it.
            e.changeMonthButton()->setFocus(Qt::TabFocusReason);
            // Both figures end up in the hours. The first moves the focus there and the second
            // follows it, which works only because type() sends each key to the current focus.
            type(QStringLiteral("40"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.hoursEdit()));
            QCOMPARE(e.hoursEdit()->text(), QStringLiteral("40"));
            e.okButton()->setFocus(Qt::TabFocusReason);
            // Return on OK accepts and stores the 40 hours.
            press(Qt::Key_Return);
            QCOMPARE(e.result(), int(QDialog::Accepted));
            QCOMPARE(hours(103), uint16_t(40));
        }
        doc->close();
    }

    // "Vaihda kk": the list with its own OK replaces the buttons; October becomes a late report.
    void entryChangeMonthForALateReport()
    {
        CData data;
        data.setState(kNov, 1);
        data.add("Liisa", "Aho", 101);
        auto doc = data.open();
        QVERIFY(doc);
        CReportEntryDialog e(*doc, 1, data.prompter);
        showActive(e);
        QCOMPARE(e.changeMonthButton()->text(), QStringLiteral("Vaihda &kk( myöhästyneet )"));
        QVERIFY(!e.monthList()->isVisibleTo(&e));
        // Opening the list hides OK, Cancel and Remarks; the list's own OK takes their place.
        QTest::mouseClick(e.changeMonthButton(), Qt::LeftButton);
        QVERIFY(e.monthList()->isVisibleTo(&e));
        QVERIFY(!e.okButton()->isVisibleTo(&e) && !e.cancelButton()->isVisibleTo(&e) && !e.remarksButton()->isVisibleTo(&e));
        QCOMPARE(e.monthList()->count(), 12);
        // The list opens on the report month, row kNov.
        QCOMPARE(e.monthList()->currentRow(), kNov);
        QCOMPARE(e.monthOkButton()->text(), QStringLiteral("&OK"));
        // Figures pick a month by its number.
        QTest::keyClicks(e.monthList(), QStringLiteral("9"));
        // "9" selects row 8, September. "12" then selects row 11, December, and two Ups from there
        // land on row 9, October (kOct).
        QCOMPARE(e.monthLabel()->text(), QStringLiteral("Syyskuu"));
        QTest::keyClicks(e.monthList(), QStringLiteral("12"));
        QCOMPARE(e.monthLabel()->text(), QStringLiteral("Joulukuu"));
        QTest::keyClick(e.monthList(), Qt::Key_Up);
        QTest::keyClick(e.monthList(), Qt::Key_Up);
        QCOMPARE(e.monthLabel()->text(), QStringLiteral("Lokakuu"));
        // Return confirms the month: the list hides, the usual buttons return and the focus goes
        // to the shared box.
        QTest::keyClick(e.monthList(), Qt::Key_Return); // the list's OK
        QVERIFY(!e.monthList()->isVisibleTo(&e));
        QVERIFY(e.okButton()->isVisibleTo(&e));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.sharedBox()));
        // A warning says the change is added to November's report to the office.
        QCOMPARE(e.warningLabel()->text(), QStringLiteral("Kaikki muutokset lisätään Marraskuu raporttiin toimistolle"));
        QTest::keyClick(e.sharedBox(), Qt::Key_Space);
        // Accepting stores 0x0800 in October's word and puts (101, October) on the late list.
        QTest::mouseClick(e.okButton(), Qt::LeftButton);
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(doc->record(1).word(field::BiSt, kOct, 0), uint16_t(0x0800));
        QVERIFY(doc->lateList().contains(101, kOct));
        doc->close();
    }

    // --- Month picker -----------------------------------------------------------------------

    void pickerModes()
    {
        CData data;
        data.add("Liisa", "Aho", 101);
        auto doc = data.open();
        QVERIFY(doc);
        {
            // Preselected month 3 gives row 2, and the year list shows the report year, 2026.
            CMonthPicker model(3, "Kk jolloin", kPickerWithYear, doc->reportMonth());
            CMonthPickerDialog d(model);
            QCOMPARE(d.windowTitle(), QStringLiteral("Valitse kuukausi"));
            QCOMPARE(d.frame()->title(), QStringLiteral("Kk jolloin"));
            QVERIFY(!d.yearList()->isHidden());
            QVERIFY(d.regularBox()->isHidden());
            QCOMPARE(d.monthList()->currentRow(), 2);
            QCOMPARE(d.yearList()->currentItem()->text(), QStringLiteral("2026"));
            // Row 11 is December, which has not come yet in 2026, since the report month is
            // November, so the year falls back to 2025.
            d.monthList()->setCurrentRow(11); // December has not come yet in 2026
            QCOMPARE(d.yearList()->currentItem()->text(), QStringLiteral("2025"));
        }
        {
            // Month 0 preselects nothing, so OK stays disabled until a row is chosen.
            CMonthPicker model(0, "Kk jolloin", kPickerRegular, doc->reportMonth());
            CMonthPickerDialog d(model);
            QVERIFY(!d.regularBox()->isHidden());
            QVERIFY(d.yearList()->isHidden());
            QVERIFY(!d.okButton()->isEnabled()); // nothing chosen yet
            d.monthList()->setCurrentRow(4);
            d.regularBox()->setChecked(true);
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            // Row 4 gives month 5: the result is one-based.
            QCOMPARE(model.result().month, 5);
            QCOMPARE(model.result().mode, kPickerRegularOn);
        }
        int year = 0;
        // pickMonth runs the dialog modally, so its script is set up first. Row 9 gives 10, with
        // the year 2026 returned through the out parameter.
        whenModal<CMonthPickerDialog>([](CMonthPickerDialog* d) {
            d->monthList()->setCurrentRow(9);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        QCOMPARE(pickMonth(nullptr, *doc, 1, QStringLiteral("Kk jolloin"), kPickerPlain, &year), 10);
        QCOMPARE(year, 2026);
        // Cancel makes pickMonth return 0.
        whenModal<CMonthPickerDialog>([](CMonthPickerDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); });
        QCOMPARE(pickMonth(nullptr, *doc, 1, QStringLiteral("Kk jolloin"), kPickerPlain), 0);
        doc->close();
    }

    // --- Pictures to look at (KELVO_SCREENSHOTS=folder) -------------------------------------

    void screenshots()
    {
        // Runs only when KELVO_SCREENSHOTS is set; otherwise the test is reported as skipped.
        if (qEnvironmentVariable("KELVO_SCREENSHOTS").isEmpty())
            QSKIP("KELVO_SCREENSHOTS not set");
        test::CTempFolder dir;
        test::CScriptedPrompter prompter;
        CFixedClock clock({2026, 12, 22});
        std::string error;
        // A full demo congregation is used instead of hand-made records, so the pictures show a
        // populated register.
        QVERIFY(writeDemoCongregation(dir.path(), CDemoOptions{}, prompter, clock, &error));
        CKelvoDoc doc(prompter, clock);
        QVERIFY(doc.open(dir.path()));
        // State 2 (closed) for the month dialog's picture, then 1 (open) before the hub's.
        doc.header().setMonthState(doc.reportMonthIndex(), 2);
        {
            CMonthDialogModel model(doc, prompter);
            CMonthDialog d(model);
            saveShot(d, QStringLiteral("month-dialog"));
        }
        doc.header().setMonthState(doc.reportMonthIndex(), 1);
        CReportingHubDialog hub(doc, prompter);
        saveShot(hub, QStringLiteral("hub"));
        int pioneer = 0, publisher = 0;
        // Picks the first active pioneer (low two bits of Pio equal to 2) and the first publisher
        // (0) for the report month.
        for (int i : doc.listIndexes(kListActive)) {
            const int kind = doc.record(i).byte(field::Pio, doc.reportMonthIndex(), doc.reportParity()) & 3;
            if (kind == 2 && pioneer == 0)
                pioneer = i;
            if (kind == 0 && publisher == 0)
                publisher = i;
        }
        QVERIFY(pioneer != 0 && publisher != 0);
        {
            // Each entry dialog is given the hub as its parent.
            CReportEntryDialog e(doc, pioneer, prompter, &hub);
            saveShot(e, QStringLiteral("entry-pioneer"));
            QTest::mouseClick(e.remarksButton(), Qt::LeftButton);
            saveShot(e, QStringLiteral("entry-remark"));
            e.remarkEdit()->setText(QStringLiteral("12 tuntia kurssilla"));
            QTest::keyClick(e.remarkEdit(), Qt::Key_Return);
            saveShot(e, QStringLiteral("entry-remark-done"));
        }
        {
            CReportEntryDialog e(doc, publisher, prompter, &hub);
            saveShot(e, QStringLiteral("entry-publisher"));
            QTest::mouseClick(e.changeMonthButton(), Qt::LeftButton);
            // The previous month: report index 10 gives row 9, and index 0 wraps to 11.
            e.monthList()->setCurrentRow((doc.reportMonthIndex() + 11) % 12);
            saveShot(e, QStringLiteral("entry-month-list"));
        }
        {
            CMonthPicker model(3, "Kk jolloin julistajaksi", kPickerWithYear, doc.reportMonth());
            CMonthPickerDialog d(model);
            saveShot(d, QStringLiteral("month-picker"));
        }
        doc.close();
    }
};

// Builds a main() that creates the application object and runs the private slots in declaration
// order, initTestCase first.
QTEST_MAIN(ReportingDialogsTest)
#include "reporting_dialogs_test.moc"
