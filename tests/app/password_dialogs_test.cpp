/*
 * Tests the password question and password change dialogs by running each one modally while a
 * zero-delay timer types into it. The question dialog checks what is typed against the password it
 * was given, with case mattering; its second argument decides whether a wrong OK allows a retry.
 * The change dialog asks for the password twice, and its model reports whether the two entries
 * matched and what was entered.
 */
#include "app/app_test_support.hpp"
#include "app/password_dialogs.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kelvo;

namespace {

// Runs the dialog modally while typing scripts into it.
template <typename Dialog, typename Script>
int runWith(Dialog& dlg, Script script)
{
    // The timer fires inside exec()'s event loop, so the script acts on the dialog while it is
    // modal; exec() returns only once the script's actions have closed it.
    QTimer::singleShot(0, &dlg, [&] { script(); });
    return dlg.exec();
}

} // namespace

class PasswordDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }
    void questionRightWrongCase()
    {
        {
            // Typing the right text accepts the dialog with no OK click.
            CPasswordQuestionDialog d("Kissa", false);
            QCOMPARE(d.field()->echoMode(), QLineEdit::Password);
            QCOMPARE(d.promptLabel()->text(), QStringLiteral("Anna salasana"));
            // The result code is compared with Accepted as well as the dialog's own accepted()
            // flag.
            QCOMPARE(runWith(d, [&] { QTest::keyClicks(d.field(), QStringLiteral("Kissa")); }), int(QDialog::Accepted));
            QVERIFY(d.accepted());
        }
        {   // wrong once, then one more key closes it
            // With true, a wrong OK shows the retry prompt and keeps the dialog open; any further
            // key then closes it without accepting.
            CPasswordQuestionDialog d("Kissa", true);
            runWith(d, [&] {
                QTest::keyClicks(d.field(), QStringLiteral("kissa"));
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
                QCOMPARE(d.promptLabel()->text(), QStringLiteral("Väärä salasana ..."));
                QVERIFY(d.isVisible());
                QTest::keyClick(d.field(), Qt::Key_X);
            });
            QVERIFY(!d.accepted());
        }
        {   // two wrong OKs
            // With false, an empty field fails on OK, and a second OK closes the dialog without
            // accepting.
            CPasswordQuestionDialog d("Kissa", false);
            runWith(d, [&] {
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
            });
            QVERIFY(!d.accepted());
        }
    }

    void changeDialog()
    {
        {   // 13 characters, then a 14th typed moves to the repeat with 13 kept
            // The field keeps at most 13 characters; the 14th key is not added but moves to the
            // repeat prompt with an empty field.
            CPasswordChangeDialog d;
            runWith(d, [&] {
                QTest::keyClicks(d.field(), QStringLiteral("abcdefghijklm"));
                QCOMPARE(d.field()->text(), QStringLiteral("abcdefghijklm"));
                QTest::keyClick(d.field(), Qt::Key_N);
                QVERIFY(d.promptLabel()->text().endsWith(QStringLiteral("uudestaan.")));
                QCOMPARE(d.field()->text(), QString());
                QTest::keyClicks(d.field(), QStringLiteral("abcdefghijklm"));
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
            });
            QVERIFY(d.model().confirmed());
            QCOMPARE(QString::fromStdString(d.model().newPassword()), QStringLiteral("abcdefghijklm"));
        }
        {   // empty twice
            CPasswordChangeDialog d;
            runWith(d, [&] {
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
            });
            // Two empty entries match, so an empty new password counts as confirmed.
            QVERIFY(d.model().confirmed());
            QVERIFY(d.model().newPassword().empty());
        }
        {   // mismatch
            CPasswordChangeDialog d;
            runWith(d, [&] {
                QTest::keyClicks(d.field(), QStringLiteral("yksi"));
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
                QTest::keyClicks(d.field(), QStringLiteral("kaksi"));
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
            });
            // Different entries leave the change unconfirmed.
            QVERIFY(!d.model().confirmed());
        }
        {   // leading blank is confirmed as typed (the document then removes the password)
            CPasswordChangeDialog d;
            runWith(d, [&] {
                QTest::keyClicks(d.field(), QStringLiteral(" alku"));
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
                QTest::keyClicks(d.field(), QStringLiteral(" alku"));
                QTest::mouseClick(d.okButton(), Qt::LeftButton);
            });
            QVERIFY(d.model().confirmed());
            // The leading blank is kept in the model's password, not trimmed.
            QCOMPARE(d.model().newPassword(), std::string(" alku"));
        }
        {   // Peruuta
            CPasswordChangeDialog d;
            runWith(d, [&] { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); });
            // Cancel before any entry leaves nothing confirmed.
            QVERIFY(!d.model().confirmed());
        }
    }
};

QTEST_MAIN(PasswordDialogsTest)
#include "password_dialogs_test.moc"
