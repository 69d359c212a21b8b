// Controls without a name of their own are named from where they stand; a name set in code is left
// alone.
#include "base/ui/accessible_names.hpp"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace kelvo;

// Builds one dialog that holds each way a control can find a name and checks the name derived for
// each control directly. It then checks that installing the naming sets those names when the
// window shows.
class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAreNamedFromWhereTheyStand()
    {
        QDialog window;
        window.setWindowTitle(QStringLiteral("Valitse julistaja"));
        auto* layout = new QVBoxLayout(&window);
        auto* heading = new QLabel(QStringLiteral("&Muut julistajat:"), &window);
        auto* afterHeading = new QListWidget(&window);
        layout->addWidget(heading);
        layout->addWidget(afterHeading);
        auto* box = new QGroupBox(QStringLiteral(" Toimeton julistaja "), &window);
        auto* inBox = new QListWidget(box);
        (new QVBoxLayout(box))->addWidget(inBox);
        layout->addWidget(box);
        auto* form = new QFormLayout;
        auto* formField = new QComboBox(&window);
        form->addRow(QStringLiteral("Ryhmän nimi:"), formField);
        layout->addLayout(form);
        // The list is created before its label and is tied to it only by setBuddy.
        auto* buddied = new QListWidget(&window);
        auto* buddy = new QLabel(QStringLiteral("&Etunimi"), &window);
        buddy->setBuddy(buddied);
        layout->addWidget(buddy);
        layout->addWidget(buddied);
        auto* own = new QListWidget(&window);
        own->setAccessibleName(QStringLiteral("Oma nimi"));
        layout->addWidget(own);
        // Stands below a push button, not a label, so nothing next to it names it.
        auto* alone = new QTableWidget(1, 1, &window);
        layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
        layout->addWidget(alone);
        auto* zoom = new QComboBox(&window);
        // An editable combo box has an inner line edit, which takes the combo box's own accessible
        // name.
        zoom->setEditable(true);
        zoom->setAccessibleName(QStringLiteral("Suurennus"));
        layout->addWidget(zoom);

        // Each derived name drops the ampersand of an Alt letter, a trailing colon and the spaces
        // around the text it comes from.
        QCOMPARE(derivedAccessibleName(afterHeading), QStringLiteral("Muut julistajat"));
        QCOMPARE(derivedAccessibleName(inBox), QStringLiteral("Toimeton julistaja"));
        QCOMPARE(derivedAccessibleName(formField), QStringLiteral("Ryhmän nimi"));
        QCOMPARE(derivedAccessibleName(buddied), QStringLiteral("Etunimi")); // Qt reads no buddy for a list
        // An empty result stands for a name already set in code, which installing leaves in place.
        QCOMPARE(derivedAccessibleName(own), QString());
        // With no label, group box or form row to name it, the control gets the window title.
        QCOMPARE(derivedAccessibleName(alone), QStringLiteral("Valitse julistaja"));
        QCOMPARE(derivedAccessibleName(zoom->lineEdit()), QStringLiteral("Suurennus"));
        QCOMPARE(derivedAccessibleName(heading), QString()); // not a control

        // Installed, the names are set when the window shows.
        installAccessibleNames(*qApp);
        window.show();
        // Names are set when the window shows, so they are read only once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(inBox->accessibleName(), QStringLiteral("Toimeton julistaja"));
        QCOMPARE(own->accessibleName(), QStringLiteral("Oma nimi"));
        QCOMPARE(buddied->accessibleName(), QStringLiteral("Etunimi"));
    }
};

QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"
