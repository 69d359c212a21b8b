// The dialog "Tuo henkilöt taulukosta": a 150-row Windows-1252 table with a header, two persons
// already in the register and a date that does not exist, previewed with its problems and stored
// in one save; the clipboard's tab-separated cells; a field chosen for a column.
#include "people/ui/person_import_dialog.hpp"

#include "app/app_test_support.hpp"
#include "base/codec.hpp"
#include "people/person_table.hpp"
#include "store/groups.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QScrollBar>
#include <QTest>

using namespace kelvo;

namespace {

using test::shoot;

// A congregation's spreadsheet saved as CSV in Windows-1252 (ä = E4, ö = F6, Ö = D6), semicolons,
// CR LF, a header row: 150 persons, of whom the first two are already in doc's register (their
// names written in capitals) and the 31st has a date that does not exist.
std::string windows1252Table(const CKelvoDoc& doc)
{
    static const char* const first[] = {"Aino", "Eino", "Helmi", "Ilmari", "Kerttu",
                                        "Lauri", "Mikko", "S\xE4" "de", "Tuomas", "V\xE4in\xF6"};
    static const char* const last[] = {"Aaltola", "Haapakoski", "Jokivarsi", "Kallioniemi", "Lehtim\xE4ki",
                                       "Mustakallio", "Nurmela", "Palom\xE4ki", "Rautiola", "Saarikivi",
                                       "Tammela", "Uotila", "Vainikka", "Yrj\xE4nheikki", "\xD6stman"};
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    const int groups = doc.groups().count();
    std::string t = "Etunimi;Sukunimi;Osoite;Matkapuhelin;Syntym\xE4" "aika;S\xE4hk\xF6posti;Ryhm\xE4\r\n";
    for (int i = 0; i < 150; ++i) {
        std::string fn = first[i % 10], ln = last[i / 10];
        if (i < 2) { // already in the register
            const int r = doc.listIndexes(0)[static_cast<size_t>(i)];
            fn = upper(doc.record(r).text(field::fname));
            ln = upper(doc.record(r).text(field::lname));
        }
        const std::string birth = i == 30 ? "31.2.1985" : std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) + ".19" + std::to_string(40 + i % 60);
        t += fn + ";" + ln + ";Kuusikatu " + std::to_string(i + 1) + " A, 00100 Helsinki;040 " + std::to_string(1000000 + i)
             + ";" + birth + ";henkilo" + std::to_string(i) + "@esimerkki.fi;" + std::to_string(1 + i % groups) + "\r\n";
    }
    return t;
}

} // namespace

class PersonImportDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::installModalWatchdog();
        QStandardPaths::setTestModeEnabled(true);
    }

    void spreadsheetOf150RowsBecomesPersonsInOneSave()
    {
        test::CDemoFixture f(40);
        f.prompter.messages.clear();
        const int before = f.doc->count();
        const std::string table = windows1252Table(*f.doc);
        CPersonImportDialog dlg(*f.doc, f.prompter, [] { return true; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QVERIFY(dlg.load(table, QStringLiteral("jasenet.csv")));
        CPersonImportModel& m = *dlg.model();
        QCOMPARE(m.table().encoding, TableEncoding::Windows1252);
        QCOMPARE(m.table().separator, ';');
        QVERIFY(m.header());
        QCOMPARE(static_cast<int>(m.rows().size()), 150);
        QCOMPARE(dlg.fieldChooser(0)->currentText(), QStringLiteral("Etunimi"));
        QCOMPARE(dlg.fieldChooser(5)->currentText(), QStringLiteral("Sähköposti"));
        QCOMPARE(m.withProblems(), 1);
        QCOMPARE(m.toSkip(), 2);
        QCOMPARE(m.toAdd(), 147);
        // The bad date's row says why, in the grid, before anything is stored.
        const QString state = dlg.grid()->item(30, 1)->text();
        QVERIFY2(state.contains(QStringLiteral("31.2.1985")), qPrintable(state));
        QVERIFY(dlg.importButton()->isEnabled());
        shoot(&dlg, QStringLiteral("person-import"));
        dlg.grid()->scrollToItem(dlg.grid()->item(30, 1), QAbstractItemView::PositionAtCenter);
        shoot(&dlg, QStringLiteral("person-import-problem"));
        // The field choosers stay in sight above their columns while the rows scroll either way.
        dlg.grid()->horizontalScrollBar()->setValue(dlg.grid()->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        QVERIFY(dlg.fieldChooser(5)->isVisible());
        shoot(&dlg, QStringLiteral("person-import-right"));
        const int chooserX = dlg.fieldChooser(5)->mapTo(&dlg, QPoint(0, 0)).x();
        const int columnX = dlg.grid()->viewport()->mapTo(&dlg, QPoint(dlg.grid()->columnViewportPosition(2 + 5), 0)).x();
        QVERIFY2(std::abs(chooserX - columnX) <= 3, qPrintable(QStringLiteral("%1 / %2").arg(chooserX).arg(columnX)));
        QCOMPARE(f.doc->count(), before);

        // Yes to importing the other rows; the backup question is the main window's (here: none).
        f.prompter.answers = {CPrompter::Answer::Yes};
        QVERIFY(dlg.runImport());
        QCOMPARE(dlg.result().added, 147);
        QCOMPARE(dlg.result().skipped, 2);
        QVERIFY(dlg.result().saved);
        QCOMPARE(f.prompter.questions.size(), size_t{1});
        QVERIFY(!f.doc->modified());

        // Stored: the folder opens with them; the same table again adds nobody.
        f.reopen();
        QCOMPARE(f.doc->count(), before + 147);
        CPersonImportModel again(*f.doc, readPersonTable(table));
        QCOMPARE(again.toAdd(), 0);
        QCOMPARE(again.toSkip(), 149);
    }

    void clipboardCellsAndAChosenField()
    {
        test::CDemoFixture f(20);
        f.prompter.messages.clear();
        // Cells copied from a spreadsheet without a header: the columns wait for their fields.
        QApplication::clipboard()->setText(QStringLiteral("Väinö Ääri\t3.4.1990\nOlli Öljymäki\t1990-04-05\n"));
        CPersonImportDialog dlg(*f.doc, f.prompter, [] { return true; });
        dlg.pasteClipboard();
        QVERIFY(dlg.model());
        QVERIFY(!dlg.model()->header());
        QVERIFY(!dlg.importButton()->isEnabled());
        QVERIFY(dlg.summary()->text().contains(QStringLiteral("sukunimi")));
        dlg.fieldChooser(0)->setCurrentIndex(static_cast<int>(PersonField::FullName));
        dlg.fieldChooser(1)->setCurrentIndex(static_cast<int>(PersonField::Birth));
        QCOMPARE(dlg.model()->toAdd(), 2);
        QVERIFY(dlg.importButton()->isEnabled());
        QCOMPARE(dlg.model()->rows()[0].last, std::string("Ääri"));
    }
};

QTEST_MAIN(PersonImportDialogTest)
#include "person_import_dialog_test.moc"
