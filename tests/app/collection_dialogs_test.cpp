// The collection dialog, "Tuo valitut raportit", the column-mapping and the unmatched-names dialogs,
// driven as a user would.
#include "reporting/ui/collection_dialogs.hpp"
#include "reporting/ui/reporting_hub_dialog.hpp"

#include "app/app_test_support.hpp"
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
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

using namespace kelvo;

namespace {

// Record offsets from the record layout table.
constexpr size_t kMonthStates = 137, kGroup = 181, kXten = 184, kHours = 384, kBiSt = 528;
constexpr int kNov = 10; // the report month on 12 December 2026 (parity 0)

QString q(const std::string& s) { return QString::fromStdString(s); }

// bkstudy.dat: overseer of group g at 1 + 24(g-1), scrambled with "Vihko Kuva".
std::vector<uint8_t> groupFile(const std::string& overseer)
{
    // The file is 2141 bytes long, with 1 in byte 0 and group 1's overseer name from byte 1.
    test::CBytes b(2141);
    b.u8(0, 1);
    const std::string key = "Vihko Kuva";
    // Each character is XORed with the key byte at the same position, wrapping after the key's ten
    // bytes. A character equal to its key byte is kept as it is, because the XOR would make it
    // zero.
    for (size_t i = 0; i < overseer.size(); ++i) {
        const auto c = static_cast<uint8_t>(overseer[i]), k = static_cast<uint8_t>(key[i % key.size()]);
        b.u8(1 + i, c == k ? c : static_cast<uint8_t>(c ^ k));
    }
    return b.v;
}

// CData builds a temporary data folder with a header record and three publishers, all in group 1.
// It opens the folder with a fixed clock, so the report month is November.
struct CData {
    test::CTempFolder dir;
    test::CScriptedPrompter prompter;
    CFixedClock clock{CDate{2026, 12, 12}};
    // A deque, so the reference add() returns stays valid when later records are pushed at the
    // back.
    std::deque<test::CDiskRecord> records{test::diskHeader()};

    CData()
    {
        records.front().r.u8(kMonthStates + kNov, 1);
        // xten7.dat: entry 1 holds Liisa's address (e-mail at 67, shifted).
        test::CBytes x(384);
        // Address entry 1 gets id 101 at offset 192 and Liisa's shifted e-mail 67 bytes after it;
        // kXten = 1 on Liisa's record points at this entry.
        x.u16(192, 101).str(192 + 67, test::shiftedForDisk("liisa@example.fi"));
        dir.write("xten7.dat", x.v);
        dir.write("bkstudy.dat", groupFile("Liisa Aho"));
        // Only Liisa has a November BiSt word, so Pekka and Timo are the two reports missing at
        // first.
        add("Liisa", "Aho", 101).word(kBiSt, kNov, 0, 0x0801).r.u16(kXten, 1);
        add("Pekka", "Virta", 102);
        add("Timo", "Kivi", 103);
    }
    test::CDiskRecord& add(const std::string& first, const std::string& last, uint16_t id)
    {
        test::CDiskRecord r;
        r.fname(first).lname(last).id(id).list(0).needbits(0x8000);
        r.r.u8(kGroup, 1);
        records.push_back(r);
        return records.back();
    }
    // The main file is rewritten from every record at each call, so records added after
    // construction are included. It returns null if opening fails and clears the opening messages,
    // so told() sees only what the test causes.
    std::unique_ptr<CKelvoDoc> open()
    {
        dir.write("tdat9.bin", test::mainFile({records.begin(), records.end()}));
        auto doc = std::make_unique<CKelvoDoc>(prompter, clock);
        if (!doc->open(dir.path()))
            return nullptr;
        prompter.messages.clear();
        return doc;
    }
    // True when any prompter message contains the given text.
    bool told(const QString& part) const
    {
        for (const auto& m : prompter.messages)
            if (q(m).contains(part))
                return true;
        return false;
    }
};

// Counts sends and returns an empty string, which the dialogs take as success.
class CRecordingMailer : public CMailer {
public:
    int sent = 0;
    std::string sendMail(std::string_view, std::string_view, std::string_view, std::string_view) override
    {
        ++sent;
        return {};
    }
};

// Polls every 10 ms until a modal widget of type T is active, then runs the script once. Modal
// dialogs of other types are waited through, unlike a script that takes whatever opens next.
template <typename T>
void whenModal(std::function<void(T*)> script)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer is stopped before the script runs, because the script may click into a
            // nested modal and block; the timer must not fire again meanwhile.
            timer->stop();
            timer->deleteLater();
            script(d);
        }
    });
    timer->start();
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void saveShot(QWidget& w, const QString& name)
{
    // Screenshots are written only when KELVO_SCREENSHOTS names a folder; the folder is created
    // when needed.
    const QString dir = qEnvironmentVariable("KELVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w.show();
    QApplication::processEvents();
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A returned file: header (month 238, count 180, remark count 184), records as on disk, remarks.
std::vector<uint8_t> t19(int month, const std::vector<test::CDiskRecord>& records)
{
    // An 816-byte header holding the month and the record count; the records' own bytes are
    // appended after it.
    test::CBytes out(816);
    out.u8(238, static_cast<uint8_t>(month)).u8(180, static_cast<uint8_t>(records.size()));
    for (const auto& r : records)
        out.append(r.bytes());
    return out.v;
}

} // namespace

class CollectionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }

    void collectionDialogFollowsTheChoices()
    {
        CData data;
        auto doc = data.open();
        QVERIFY(doc);
        CRecordingMailer mailer;
        CCollectionDialog model(*doc, 1, data.prompter, &mailer);
        CCollectionDialogUi d(model, [](QWidget*, int) { return 1; });
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Rakennetaan keräysluetteloa ryhmälle 1 - Kk = Marraskuu"));
        // Two missing: Pekka and Timo have no November BiSt word, while Liisa has.
        QCOMPARE(d.missingLabel()->text(), QStringLiteral("Puuttuvat raportit:  2"));
        QVERIFY(d.emptyBox()->isVisible());
        QVERIFY(d.sendButton()->isEnabled());
        QVERIFY(!d.assistantBox()->isVisible());
        QCOMPARE(test::mnemonicClashes(&d), QStringList{});

        // After the box is ticked, the missing count rises from 2 to 3, so Liisa counts as well.
        d.emptyBox()->click();
        QCOMPARE(d.missingLabel()->text(), QStringLiteral("Puuttuvat raportit:  3"));
        QCOMPARE(test::mnemonicOf(d.nextMonthButton()->text()), QChar('2'));
        // The next-month choice hides the box and moves the title to Joulukuu.
        d.nextMonthButton()->click();
        QVERIFY(d.nextMonthButton()->isChecked());
        QVERIFY(!d.emptyBox()->isVisible());
        QVERIFY(d.windowTitle().endsWith(QStringLiteral("Joulukuu")));
        saveShot(d, QStringLiteral("collection-dialog"));

        d.emailEdit()->setText(QStringLiteral("sihteeri@srk.fi"));
        // Sending mails once, writes Ryhmä1.t09 into the data folder, tells the user it was saved
        // and keeps the address in the settings.
        d.sendButton()->click();
        QCOMPARE(mailer.sent, 1);
        QVERIFY(data.dir.exists("Ryhm\xC3\xA4" "1.t09"));
        QVERIFY(data.told(QStringLiteral("on tallennettu")));
        QCOMPARE(doc->settings().secretaryEmail, std::string("sihteeri@srk.fi"));
        doc->close();
    }

    void importDialogSelectsAndTakesOver()
    {
        CData data;
        auto doc = data.open();
        QVERIFY(doc);
        test::CDiskRecord pekka, timo;
        // Pekka's line brings a BiSt word, and Timo's brings 3 hours and a BiSt word, both for
        // November.
        pekka.fname("Pekka").lname("Virta").word(kBiSt, kNov, 0, 0x0802);
        timo.fname("Timo").lname("Kivi").word(kHours, kNov, 0, 3).word(kBiSt, kNov, 0, 0x0800);
        const auto bytes = t19(kNov, {pekka, timo});
        const CCollectionFile file = readCollectionFile(bytes.data(), bytes.size());
        CCollectionLines lines = collectionLines(*doc, file);
        CImportModel model(*doc, data.prompter, CImportModel::Mode::Collection, lines.lines);
        CImportDialog d(model);
        d.show();
        // Only the two publishers in the returned file are listed, in the order the file gives
        // them.
        QCOMPARE(items(d.list()), (QStringList{QStringLiteral("Pekka Virta"), QStringLiteral("Timo Kivi")}));
        // The preview's first row shows the line's new values and the second the values they
        // replace.
        QCOMPARE(d.preview()->verticalHeaderItem(0)->text(), QStringLiteral("Uudet tiedot"));
        QCOMPARE(d.preview()->verticalHeaderItem(1)->text(), QStringLiteral("Korvataan"));
        QCOMPARE(d.preview()->item(0, 4)->text(), QStringLiteral("2"));
        QVERIFY(!d.importButton()->isVisible());
        QCOMPARE(test::mnemonicClashes(&d), QStringList{});

        // Space ticks the current line; "Tuo valitut raportit" appears.
        d.list()->setFocus();
        d.list()->setCurrentRow(1);
        QCOMPARE(d.preview()->item(0, 2)->text(), QStringLiteral("3"));
        // Space ticks only the current line, Timo's; until something is ticked, the import button
        // stays hidden.
        QTest::keyClick(d.list(), Qt::Key_Space);
        QCOMPARE(d.selectedLabel()->text(), QStringLiteral("Valitut raportit = 1"));
        QVERIFY(d.importButton()->isVisible());
        saveShot(d, QStringLiteral("import-dialog"));
        d.importButton()->click();
        // Only the ticked line is taken over: Timo's hours become 3, and Pekka's BiSt word stays
        // 0.
        QCOMPARE(d.imported(), 1);
        QCOMPARE(doc->record(doc->indexOfId(103)).word(field::Hours, kNov, 0), uint16_t{3});
        QCOMPARE(doc->record(doc->indexOfId(102)).word(field::BiSt, kNov, 0), uint16_t{0});
        doc->close();
    }

    void csvStepsRememberTheMapping()
    {
        CData data;
        auto doc = data.open();
        QVERIFY(doc);
        // The header has five columns; "P Virta" matches no publisher's full name, so one name is
        // left unknown.
        data.dir.write("r.csv", test::CBytes{}.str(0, "Nimi,Osallistui,Rt,Tunnit,Huom\nLiisa Aho,1,2,,\nP Virta,1,1,,\n").v);
        const QString path = q((data.dir.path() / "r.csv").string());

        // First run: map the columns, then the unknown name, then import everything.
        whenModal<CCsvMappingDialog>([](CCsvMappingDialog* m) {
            QCOMPARE(test::mnemonicClashes(m), QStringList{});
            m->continueButton()->click(); // no name column yet: refused with a message
            QVERIFY(m->isVisible());
            // Each pair is {target row, source column}: the name column 0 goes to target 6, and
            // columns 1 to 4 go to targets 2 to 5.
            const int pairs[][2] = {{6, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}};
            for (const auto& p : pairs) {
                m->sources()->setCurrentRow(p[1]);
                m->targets()->setCurrentRow(p[0]);
                m->mapButton()->click();
            }
            QCOMPARE(m->targets()->item(6)->text(), QStringLiteral("Nimi ( Etunimi Sukunimi ) -> Nimi"));
            saveShot(*m, QStringLiteral("csv-mapping"));
            whenModal<CUnmatchedNamesDialog>([](CUnmatchedNamesDialog* u) {
                QCOMPARE(u->countLabel()->text(), QStringLiteral("&1 tuntematon julistaja"));
                u->continueButton()->click(); // still unmatched: refused
                QVERIFY(u->isVisible());
                u->names()->setCurrentRow(0);
                u->publishers()->setCurrentRow(2); // Aho, Kivi, Virta
                u->mapButton()->click();
                QCOMPARE(u->names()->item(0)->text(), QStringLiteral("P Virta -> Pekka Virta"));
                saveShot(*u, QStringLiteral("csv-unmatched"));
                whenModal<CImportDialog>([](CImportDialog* i) {
                    QCOMPARE(i->list()->count(), 2);
                    i->selectAllButton()->click();
                    i->importButton()->click();
                });
                // Continuing with every name matched opens the import dialog handled by the script
                // above.
                u->continueButton()->click();
            });
            m->continueButton()->click();
        });
        // The refused first press of the mapping's continue button left the message asking for a
        // name column.
        QVERIFY(importCsvFile(nullptr, *doc, data.prompter, path));
        QVERIFY(data.told(QStringLiteral("Valitse nimisarake")));
        // Liisa's and Pekka's November BiSt words now come from their CSV rows.
        QCOMPARE(doc->record(doc->indexOfId(101)).word(field::BiSt, kNov, 0), uint16_t{0x0802});
        QCOMPARE(doc->record(doc->indexOfId(102)).word(field::BiSt, kNov, 0), uint16_t{0x0801});

        // Second run: the mapping is restored and the name is known; nothing new is left.
        whenModal<CCsvMappingDialog>([](CCsvMappingDialog* m) {
            QCOMPARE(m->targets()->item(4)->text(), QStringLiteral("Tunnit -> Tunnit"));
            m->continueButton()->click();
        });
        data.prompter.messages.clear();
        QVERIFY(!importCsvFile(nullptr, *doc, data.prompter, path));
        QVERIFY(data.told(QStringLiteral("Tiedostossa ei ole uusia raportteja")));
        doc->close();
    }

    void hubButtonsOpenTheCollectionSteps()
    {
        CData data;
        auto doc = data.open();
        QVERIFY(doc);
        CReportingHubDialog hub(*doc, data.prompter);
        CRecordingMailer mailer;
        // The collection buttons are checked only after the mailer and chooser callback have been
        // set.
        hub.setCollectionServices(&mailer, [](QWidget*, int) { return 1; });
        QVERIFY(hub.collectionSaveButton()->isEnabled());
        QVERIFY(hub.collectionImportButton()->isEnabled());
        QVERIFY(hub.csvButton()->isEnabled());
        // The leader label reads back the overseer name that groupFile scrambled into bkstudy.dat.
        whenModal<CCollectionDialogUi>([](CCollectionDialogUi* d) {
            QVERIFY(d->leaderLabel()->text() == QStringLiteral("Johtaja: Liisa Aho"));
            d->doneButton()->click();
        });
        hub.collectionSaveButton()->click();

        // A wrong month is refused with its message.
        data.dir.write("old.t19", t19(kNov - 1, {}));
        QVERIFY(!importCollectionFile(&hub, *doc, data.prompter, q((data.dir.path() / "old.t19").string())));
        QVERIFY(data.told(QStringLiteral("Väärä kuukausi!")));
        doc->close();
    }
};

QTEST_MAIN(CollectionDialogsTest)
#include "collection_dialogs_test.moc"
