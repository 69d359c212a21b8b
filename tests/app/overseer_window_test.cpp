// The group overseer's window, driven from the keyboard as an overseer would: entry, saving,
// sending and closing with unsaved reports.
#include "reporting/ui/overseer_window.hpp"
#include "reporting/ui/report_entry_dialog.hpp"

#include "app/app_test_support.hpp"
#include "support/test_support.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kelvo;

namespace {

// Months count from zero here, so November is 10 and October is kNov - 1; the same value goes into
// the header's month byte.
constexpr int kNov = 10; // collected on 12 December 2026: November, parity 0
constexpr size_t kBiSt = 528;
const std::string kT09 = "Ryhm\xC3\xA4" "2.t09";
const std::string kT19 = "Ryhm\xC3\xA4" "2.t19";

// Group 2's collection file for November: the header (e-mail at 44, count 180, group 181,
// remark count 184, month 238), Aino Aho who has reported, Bertta Berg and Cecilia Cox who have not.
std::vector<uint8_t> collectionFile(bool ainoReportedOctober = false)
{
    // The header is 816 bytes, and the three records are appended after it.
    test::CBytes out(816);
    out.str(44, "sihteeri@srk.fi").u8(180, 3).u8(181, 2).u8(238, kNov);
    const char* names[][2] = {{"Aino", "Aho"}, {"Bertta", "Berg"}, {"Cecilia", "Cox"}};
    for (uint16_t i = 0; i < 3; ++i) {
        test::CDiskRecord r;
        // Ids run from 101 to 103 in list order, and every record carries group 2, like the
        // header.
        r.fname(names[i][0]).lname(names[i][1]).id(static_cast<uint16_t>(101 + i)).needbits(0x8000);
        r.r.u8(181, 2);
        // Only the first record gets a word for the current month, which is what marks it as
        // reported; with the flag set it also gets one for the month before, which the correction
        // test uses.
        if (i == 0)
            r.word(kBiSt, kNov, 0, 0x0800);
        if (i == 0 && ainoReportedOctober)
            r.word(kBiSt, kNov - 1, 0, 0x0801);
        out.append(r.bytes());
    }
    return out.v;
}

// Keeps only the recipient and returns an empty string, so the test can check who was mailed
// without sending anything.
class CFakeMailer : public CMailer {
public:
    std::string to;
    std::string sendMail(std::string_view t, std::string_view, std::string_view, std::string_view) override
    {
        to = t;
        return {};
    }
};

// A missing item gives empty text, so the comparison fails instead of dereferencing null.
QString cell(QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); }

} // namespace

class OverseerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }

    void entrySavingAndClosing()
    {
        test::CTempFolder dir;
        dir.write(kT09, collectionFile());
        test::CScriptedPrompter prompter;
        CFakeMailer mailer;
        std::string error;
        auto file = COverseerFile::open(dir / kT09, CDate{2026, 12, 12}, prompter, &error);
        QVERIFY2(file, error.c_str());
        // The window takes ownership of the opened file; it gets the real prompter and the fake
        // mailer.
        COverseerWindow w(std::move(file), prompter, &mailer);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // No two controls may share an access key, or the keyboard route through the window would
        // be ambiguous.
        QVERIFY(test::mnemonicClashes(&w).isEmpty());

        QTableWidget* t = w.table();
        QCOMPARE(t->rowCount(), 3);
        // Unreported people sort above reported ones, and the current row starts on the first
        // missing one.
        QCOMPARE(cell(t, 0, 0), QStringLiteral("Bertta Berg"));
        QCOMPARE(cell(t, 0, 1), QStringLiteral("puuttuu"));
        QCOMPARE(cell(t, 2, 0), QStringLiteral("Aino Aho"));
        QCOMPARE(cell(t, 2, 1), QStringLiteral("✓"));
        QCOMPARE(w.emailLabel()->text(), QStringLiteral("sihteeri@srk.fi"));
        QCOMPARE(w.countsLabel()->text(), QStringLiteral("Julistajat:  3     Puuttuvat raportit:  2"));
        QCOMPARE(t->currentRow(), 0);
        QVERIFY(!w.isWindowModified());

        // Enter on the list opens the entry dialog for Bertta; she ticks the box and OK stores.
        test::onNextModal([](QDialog* d) {
            auto* entry = qobject_cast<CReportEntryDialog*>(d);
            QVERIFY(entry);
            QCOMPARE(entry->headingLabel()->text(), QStringLiteral("Bertta Berg"));
            entry->sharedBox()->setChecked(true);
            entry->okButton()->click();
        });
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Return);
        // Bertta moved down among the reported; Cecilia, still missing, is where Bertta was.
        QCOMPARE(cell(t, 0, 0), QStringLiteral("Cecilia Cox"));
        // The current row stays at index 0 and now points at the next person still missing.
        QCOMPARE(t->currentRow(), 0);
        QCOMPARE(cell(t, 2, 0), QStringLiteral("Bertta Berg"));
        QCOMPARE(cell(t, 2, 1), QStringLiteral("✓"));
        QCOMPARE(w.countsLabel()->text(), QStringLiteral("Julistajat:  3     Puuttuvat raportit:  1"));
        QVERIFY(w.isWindowModified());

        // Ctrl+S writes the .t19 beside the .t09.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(dir.exists(kT19));
        QVERIFY(!w.isWindowModified());
        QVERIFY(prompter.messages.back().find("tallennettu") != std::string::npos);
        // The saved bytes are kept to prove later that closing with No leaves this file untouched.
        const std::vector<uint8_t> saved = dir.read(kT19);

        // "Lähetä sihteerille" mails it to the header's address.
        w.sendButton()->click();
        // Sending uses the address from the file's header.
        QCOMPARE(mailer.to, std::string("sihteeri@srk.fi"));

        // Another report, then closing: Cancel keeps the window, No closes without saving.
        test::onNextModal([](QDialog* d) {
            auto* entry = qobject_cast<CReportEntryDialog*>(d);
            QVERIFY(entry);
            entry->sharedBox()->setChecked(true);
            entry->okButton()->click();
        });
        // The enter button opens the dialog for the current row, which is the person still
        // missing.
        w.enterButton()->click();
        QVERIFY(w.isWindowModified());
        // Two answers for two questions: Escape gets Cancel and the window stays, then the close
        // button gets No.
        prompter.answers = {CPrompter::Answer::Cancel, CPrompter::Answer::No};
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(prompter.questions.back().find("Tallennetaanko") != std::string::npos);
        w.closeButton()->click();
        QVERIFY(!w.isVisible());
        // The file on disk is byte for byte the one saved before the second entry.
        QCOMPARE(dir.read(kT19), saved);
    }

    // A correction of a month already reported (and not late) never reaches the secretary: the
    // overseer is told as soon as he chooses the month, and again when it is stored.
    void correctionOfAReportedMonthIsTold()
    {
        test::CTempFolder dir;
        dir.write(kT09, collectionFile(true));
        test::CScriptedPrompter prompter;
        std::string error;
        auto file = COverseerFile::open(dir / kT09, CDate{2026, 12, 12}, prompter, &error);
        QVERIFY2(file, error.c_str());
        COverseerWindow w(std::move(file), prompter, nullptr);
        w.show();
        QCOMPARE(cell(w.table(), 2, 0), QStringLiteral("Aino Aho"));
        // The reported record sorts last, so selecting row 2 makes the enter button open it.
        w.table()->selectRow(2);
        QString warning;
        test::onNextModal([&warning](QDialog* d) {
            auto* entry = qobject_cast<CReportEntryDialog*>(d);
            QVERIFY(entry);
            QTest::mouseClick(entry->changeMonthButton(), Qt::LeftButton);
            // Up in the month list moves to the month before, which is already reported, and
            // Return picks it.
            QTest::keyClick(entry->monthList(), Qt::Key_Up);
            QTest::keyClick(entry->monthList(), Qt::Key_Return);
            // The warning is read while the dialog is still open, before OK stores the entry.
            warning = entry->warningLabel()->text();
            entry->studiesEdit()->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(entry->studiesEdit(), QStringLiteral("2"));
            entry->okButton()->click();
        });
        w.enterButton()->click();
        QVERIFY2(warning.contains(QStringLiteral("Lokakuu 2026 on jo kirjattu")), qPrintable(warning));
        QVERIFY(warning.contains(QStringLiteral("kerro korjauksesta sihteerille itse")));
        // The second notice comes through the prompter once the entry is stored.
        QVERIFY(!prompter.messages.empty());
        QVERIFY(prompter.messages.back().find("Kerro korjauksesta sihteerille") != std::string::npos);
        QVERIFY(w.isWindowModified());
        // No discards the correction, so no saved file is left behind.
        prompter.answers = {CPrompter::Answer::No};
        w.closeButton()->click();
    }

    // The secretary's File menu opens a collection file in the same window.
    void openedFromTheFileMenu()
    {
        test::CAppFixture f;
        f.dir.write(kT09, collectionFile());
        // The action is found by its object name, and its menu by the fact that it contains the
        // action, so text and placement are checked separately.
        QAction* open = f.frame->findChild<QAction*>(QStringLiteral("overseer-open"));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("Avaa &ryhmän keräystiedosto…"));
        QMenu* file = nullptr;
        for (QAction* a : f.frame->menuBar()->actions())
            if (a->menu() && a->menu()->actions().contains(open))
                file = a->menu();
        QVERIFY(file);
        QCOMPARE(file->title(), QStringLiteral("&Tiedosto"));

        const QString path = QString::fromStdString((f.dir / kT09).string());
        // The file chooser is answered first. The overseer window it leads to is modal too, so a
        // 20 ms poll catches it, records its title and rejects it.
        test::onNextModal([path](QDialog* d) {
            auto* chooser = qobject_cast<QFileDialog*>(d);
            QVERIFY(chooser);
            chooser->selectFile(path);
            QMetaObject::invokeMethod(chooser, "accept");
        });
        QString shown;
        auto* poll = new QTimer(this);
        // shown is captured by reference and read only after trigger() returns, which happens once
        // the modal window has been rejected.
        connect(poll, &QTimer::timeout, this, [&shown, poll] {
            if (auto* w = qobject_cast<COverseerWindow*>(QApplication::activeModalWidget())) {
                shown = w->windowTitle();
                poll->stop();
                w->reject();
            }
        });
        poll->start(20);
        open->trigger();
        poll->deleteLater();
        QVERIFY(shown.startsWith(QStringLiteral("Ryhmän 2 raportit – Marraskuu 2026")));
        // Rejecting the window writes no saved file.
        QVERIFY(!f.dir.exists(kT19));
    }
};

QTEST_MAIN(OverseerWindowTest)
#include "overseer_window_test.moc"
