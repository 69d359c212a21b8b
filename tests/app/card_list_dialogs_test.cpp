// The wiring of the record card dialog, the list window and the label choosers.
#include "app/app_test_support.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "base/ui/tab_columns_view.hpp"
#include "reports/ui/list_window_dialog.hpp"
#include "reports/ui/record_card_dialog.hpp"
#include "reports/page_engine.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kelvo;

namespace {

struct CCardFixture : test::CDemoFixture {
    CCardFixture() : CDemoFixture(40) {}
};

class CFakeMailer : public CMailer {
public:
    std::string to, result;
    int sent = 0;
    std::string sendMail(std::string_view t, std::string_view, std::string_view, std::string_view) override
    {
        to = t;
        ++sent;
        return result;
    }
};

class CFakeDialer : public CDialer {
public:
    bool dial(std::string_view) override { return true; }
};

using test::onNextModal;

using test::shoot;

} // namespace

class CardListDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }

    void cardDialogListsPublishersAndCyclesItsViews()
    {
        CCardFixture f;
        CRecordCardDialog dialog(*f.doc, f.prompter);
        // The list holds one row per active-list record, and the first active record is current
        // when the dialog opens.
        QCOMPARE(dialog.list()->count(), static_cast<int>(f.doc->listIndexes(kListActive).size()));
        QCOMPARE(dialog.currentRecord(), f.doc->listIndexes(kListActive).front());
        // Row and record stay in step: choosing row 3 makes the fourth active index the current
        // record.
        dialog.list()->setCurrentRow(3);
        QCOMPARE(dialog.currentRecord(), f.doc->listIndexes(kListActive)[3]);
        QVERIFY(dialog.viewButton()->text().contains(QStringLiteral("Palvelusvuosi")));
        // Each click moves the view one step round a cycle of three: ServiceYear, LastSix,
        // LastTwelve, then ServiceYear again.
        dialog.viewButton()->click();
        QCOMPARE(dialog.options().view, CardView::LastSix);
        dialog.viewButton()->click();
        QCOMPARE(dialog.options().view, CardView::LastTwelve);
        dialog.viewButton()->click();
        QCOMPARE(dialog.options().view, CardView::ServiceYear);
        dialog.show();
        // Checked after show(), so every control exists and is visible; no two controls may share
        // an accelerator letter.
        QVERIFY(test::mnemonicClashes(&dialog).isEmpty());
        shoot(&dialog, "record-card");
        // Escape closes the dialog, so it is no longer visible.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    void cardDialogEditsThePublisherAndShowsTheTotals()
    {
        CCardFixture f;
        CRecordCardDialog dialog(*f.doc, f.prompter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.list()->setCurrentRow(2);
        // The id is kept rather than the row, so the check after the edit shows the card still
        // stands on the same publisher.
        const uint16_t id = f.doc->record(dialog.currentRecord()).id();
        // "Muokkaa": the publisher editor on the card's publisher; the card stays on him.
        onNextModal([id, &f](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("publisher-editor"));
            auto* editor = qobject_cast<CPublisherEditorDialog*>(d);
            QVERIFY(editor);
            QCOMPARE(editor->model().id(), id);
            // Both the visible field and the editor's model get the new number.
            editor->field(CPublisherEditor::Text::Work)->setText(QStringLiteral("09 123"));
            editor->model().setText(CPublisherEditor::Text::Work, "09 123");
            editor->button(CPublisherEditorDialog::Button::Ok)->click();
            // Ok writes the change into the document at once, so it is already marked modified
            // while the card dialog is still open.
            QVERIFY(f.doc->modified());
        });
        dialog.editButton()->click();
        QCOMPARE(f.doc->record(dialog.currentRecord()).id(), id);
        // The editor's Work text is stored in field::phone3 of the record.
        QCOMPARE(f.doc->record(dialog.currentRecord()).text(field::phone3), std::string("09 123"));

        // "Summat": the totals card, without the publisher's own controls.
        dialog.totalsBox()->setChecked(true);
        QVERIFY(dialog.options().totals);
        QVERIFY(dialog.categoryList()->isVisible() && dialog.sourceList()->isVisible());
        QVERIFY(!dialog.editButton()->isEnabled() && !dialog.list()->isEnabled());
        // Category index 2 maps to SummaryCategory::Auxiliary and source index 1 to
        // SummarySource::History.
        dialog.categoryList()->setCurrentIndex(2);
        dialog.sourceList()->setCurrentIndex(1);
        QCOMPARE(dialog.options().totalsCategory, SummaryCategory::Auxiliary);
        QCOMPARE(dialog.options().totalsSource, SummarySource::History);
        QVERIFY(test::mnemonicClashes(&dialog).isEmpty());
        shoot(&dialog, "record-card-totals");
        // Turning totals off enables the publisher list and the edit button again.
        dialog.totalsBox()->setChecked(false);
        QVERIFY(dialog.editButton()->isEnabled() && dialog.list()->isEnabled());
    }

    void privilegesListEditsWhileNothingIsUnsaved()
    {
        CCardFixture f;
        CFakeMailer mailer;
        CFakeDialer dialer;
        // kLwPrivileges opens the list window on the privileges list, where editing from the list
        // is allowed.
        CListWindowDialog dialog(*f.doc, f.prompter, mailer, dialer, kLwPrivileges);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.editButton()->isVisible());
        QVERIFY(test::mnemonicClashes(&dialog).isEmpty());
        // Skipped rather than failed, because the demo data may give this list no rows.
        if (dialog.results()->count() == 0)
            QSKIP("nobody holds the first privilege in this demo");
        dialog.results()->setCurrentRow(0);
        onNextModal([](QDialog* d) {
            auto* editor = qobject_cast<CPublisherEditorDialog*>(d);
            QVERIFY(editor);
            editor->model().setText(CPublisherEditor::Text::Work, "09 555");
            editor->button(CPublisherEditorDialog::Button::Ok)->click();
        });
        dialog.editButton()->click();
        // Changed and not yet saved: no more editing from the list.
        QVERIFY(f.doc->modified());
        QVERIFY(!dialog.editButton()->isVisible());
        dialog.kinds()->setCurrentIndex(0);
        QVERIFY(!dialog.editButton()->isVisible());
    }

    // chooseLabels first opens the publisher chooser; after it is accepted with few enough
    // publishers ticked, the first-position dialog follows.
    void labelChooserAsksTheFirstPositionForTwentyOrFewer()
    {
        CCardFixture f;
        CViewState view;
        onNextModal([](QDialog* d) {
            auto* chooser = qobject_cast<CPublisherChooserDialog*>(d);
            QVERIFY(chooser);
            chooser->list()->item(0)->setCheckState(Qt::Checked);
            chooser->list()->item(2)->setCheckState(Qt::Checked);
            // Registered inside the first script, because the position dialog opens only after the
            // chooser's accept().
            onNextModal([](QDialog* d2) {
                auto* pos = qobject_cast<CFirstLabelDialog*>(d2);
                QVERIFY(pos);
                // Button index 3 gives labelFirst 3, so the position is stored counting from zero.
                pos->button(3)->click(); // position 4
            });
            chooser->accept();
        });
        QVERIFY(chooseLabels(nullptr, *f.doc, view));
        // Two ticked items give two label records, and labelAll stays false.
        QCOMPARE(view.labelRecords.size(), size_t(2));
        QCOMPARE(view.labelFirst, 3);
        QVERIFY(!view.labelAll);

        // Rejecting the chooser makes chooseLabels return false and leaves the state's label
        // records empty.
        onNextModal([](QDialog* d) { d->reject(); });
        CViewState other;
        QVERIFY(!chooseLabels(nullptr, *f.doc, other));
        QVERIFY(other.labelRecords.empty());
    }

    void listWindowShowsTheSelectionAndMailsAReminder()
    {
        CCardFixture f;
        CFakeMailer mailer;
        CFakeDialer dialer;
        CListWindowDialog dialog(*f.doc, f.prompter, mailer, dialer, kLwNoReport);
        QVERIFY(dialog.windowTitle().startsWith(QStringLiteral("Ei raporttia")));
        // One list row per model line.
        QCOMPARE(dialog.results()->count(), static_cast<int>(dialog.model().lines().size()));
        QVERIFY(dialog.copyButton()->isVisibleTo(&dialog));
        // The copied text begins with the window title.
        dialog.copyToClipboard();
        QVERIFY(QApplication::clipboard()->text().startsWith(dialog.windowTitle()));

        // The irregular list has no copy button; a month chooser is only for the no-report list.
        dialog.kinds()->setCurrentIndex(1);
        QCOMPARE(dialog.model().kind(), int(kLwIrregular));
        QVERIFY(!dialog.copyButton()->isVisibleTo(&dialog));
        QVERIFY(!dialog.choices()->isEnabled());

        // A publisher with an address gets the mail button.
        dialog.kinds()->setCurrentIndex(0);
        // The first row whose publisher enables the action button is used; without such a row, the
        // mail checks are skipped.
        for (int row = 0; row < dialog.results()->count(); ++row) {
            dialog.results()->setCurrentRow(row);
            if (dialog.actionButton()->isEnabled())
                break;
        }
        if (dialog.actionButton()->isEnabled()) {
            QVERIFY(dialog.actionButton()->text().startsWith(QStringLiteral("Sähköposti - ")));
            dialog.actionButton()->click();
            // With an empty result the mailer counts one mail sent.
            QCOMPARE(mailer.sent, 1);
            // A non-empty return from sendMail is taken as a failure and reported through the
            // prompter.
            mailer.result = "sähköpostiohjelma ei ottanut viestiä vastaan";
            dialog.actionButton()->click();
            QVERIFY(!f.prompter.messages.empty());
        }
        dialog.show();
        QVERIFY(test::mnemonicClashes(&dialog).isEmpty());
        shoot(&dialog, "list-window");

        // The lines stand in columns: the telephones start after the widest name and not
        // before the tab stop of 110 dialog units.
        dialog.kinds()->setCurrentIndex(0);
        auto* columns = qobject_cast<CTabColumnsDelegate*>(dialog.results()->itemDelegate());
        QVERIFY(columns);
        const QFontMetrics fm(dialog.results()->font());
        int widestName = 0;
        for (int row = 0; row < dialog.results()->count(); ++row)
            widestName = std::max(widestName, fm.horizontalAdvance(dialog.results()->item(row)->text().section(QLatin1Char('\t'), 0, 0)));
        QVERIFY(columns->starts().size() >= 2);
        QVERIFY(columns->starts()[1] > widestName);
        // The average letter width comes from 52 letters, and a horizontal dialog unit is a
        // quarter of it. For example, a 7-pixel letter gives 110 * 7 / 4 = 192, so the second
        // column must start at 191 or later; the -1 allows for rounding.
        const int letter = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
        QVERIFY(columns->starts()[1] >= 110 * letter / 4 - 1);
    }
};

QTEST_MAIN(CardListDialogsTest)
#include "card_list_dialogs_test.moc"
