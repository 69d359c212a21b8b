/*
 * Builds the "&Raportit" menu on the main window's menu bar. When the bar has an "&Asetukset"
 * menu, it also adds the two report settings commands there. Most commands come from addEntries
 * tables of text, kind number and group flag, so a triggered action only passes its kind to the
 * view's chooseReport or chooseGroupReport. A few commands first run a chooser dialog or set view
 * state. Some entries are refreshed on their menu's aboutToShow, so their text and enabled state
 * follow the document and view each time the menu opens. The lambdas keep view, frame and a
 * reference to doc, so all three must outlive the menu bar.
 */
#include "reports/ui/report_menus.hpp"

#include "base/codec.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/record_card_dialog.hpp"
#include "reports/ui/report_settings_dialogs.hpp"
#include "store/kelvo_doc.hpp"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace kelvo {

namespace {

// Converts using the view's explicit size, so the text need not end in a NUL.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Matches a top-level menu by its exact action text, accelerator ampersand included. Returns the
// first match when titles repeat, and nullptr when no menu action has that text.
QMenu* findMenu(QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// One row of an addEntries table: the UTF-8 menu text, the report kind passed to the view, and
// whether the kind goes through chooseGroupReport instead of chooseReport.
struct CEntry {
    const char* text;
    int kind;
    bool group;
};

void addEntries(QMenu* menu, CKelvoView* view, std::initializer_list<CEntry> entries)
{
    for (const CEntry& e : entries) {
        QAction* a = menu->addAction(QString::fromUtf8(e.text));
        // The kind is also stored as the action's data, so it can be read back from the action
        // itself.
        a->setData(e.kind);
        // Copied into a local so each lambda captures its own value, not a reference to the list
        // element, which is gone once the initializer list ends.
        const int kind = e.kind;
        // Group entries hand only the kind to the view; the others call chooseReport with group 0.
        if (e.group)
            QObject::connect(a, &QAction::triggered, view, [view, kind] { view->chooseGroupReport(kind); });
        else
            QObject::connect(a, &QAction::triggered, view, [view, kind] { view->chooseReport(kind, 0); });
    }
}

// The entry of the other publisher group shows that group's name and is enabled only when such a
// group is defined.
QAction* addOtherGroupEntry(QMenu* menu, CKelvoView* view, CKelvoDoc& doc, int kind)
{
    // Starts with empty text. The aboutToShow handler below fills it in each time the menu opens,
    // so settings changes show without rebuilding the menu.
    QAction* a = menu->addAction(QString());
    QObject::connect(a, &QAction::triggered, view, [view, kind] { view->chooseReport(kind, 0); });
    // The action is the connection context, so the handler is dropped together with the action.
    // doc is captured by reference and must outlive the menu.
    QObject::connect(menu, &QMenu::aboutToShow, a, [a, &doc] {
        // Both conditions must hold: a nonzero in-use flag with an empty label still gives a
        // blank, disabled entry.
        const bool on = doc.settings().otherGroupInUse != 0 && !doc.settings().otherGroupLabel.empty();
        // The stored label is Windows-1252 text and is converted to UTF-8 before it is shown.
        a->setText(on ? q(cp1252ToUtf8(doc.settings().otherGroupLabel)) : QString());
        a->setEnabled(on);
    });
    return a;
}

} // namespace

void addReportMenus(QMainWindow* frame, CKelvoView* view, CKelvoDoc& doc)
{
    QMenuBar* bar = frame->menuBar();
    // Parented to the bar, which owns the menu and deletes it with itself.
    auto* reports = new QMenu(QStringLiteral("&Raportit"), bar);
    reports->setObjectName(QStringLiteral("reports-menu"));
    // Inserting before the help menu keeps help last. Without a help menu, the reports menu is
    // appended at the end.
    QMenu* help = findMenu(bar, QStringLiteral("&Ohje"));
    if (help)
        bar->insertMenu(help->menuAction(), reports);
    else
        bar->addMenu(reports);

    QMenu* breakdown = reports->addMenu(QStringLiteral("Srk &erittely"));
    addEntries(breakdown, view,
               {{"Tienraivaajia - Ryhmät", 1, false},
                {"A - Z", 110, false},
                {"&Kenttäpalvelusryhmien erittely", 2, true},
                {"Srk yhteensä", 3, false}});
    addEntries(reports, view, {{"&Kokousraportti", 4, false}});

    QMenu* averages = reports->addMenu(QStringLiteral("&3/6 kk keskiarvot"));
    addEntries(averages, view,
               {{"&Srk", 5, false},
                {"&Kenttäpalvelusryhmä", 6, true},
                {"&Tienraivaajat", 7, false},
                {"&Vanhimmat", 8, false},
                {"&Avustavat palvelijat", 9, false},
                {"Kastetut v&eljet", 10, false}});
    // Added after the fixed rows, so the other-group entry is always last in the averages submenu.
    addOtherGroupEntry(averages, view, doc, 11);

    addEntries(reports, view, {{"&Tilastot", 20, false}});

    QMenu* labels = reports->addMenu(QStringLiteral("Julistajakortin t&arrat"));
    QAction* allLabels = labels->addAction(QStringLiteral("&Kaikki julistajat"));
    QObject::connect(allLabels, &QAction::triggered, view, [view] {
        // Set before chooseReport so the report run for kind 30 already sees it.
        view->state().labelAll = true;
        view->chooseReport(30, 0);
    });
    QAction* chosenLabels = labels->addAction(QStringLiteral("&Valikoidut julistajat"));
    QObject::connect(chosenLabels, &QAction::triggered, view, [frame, view, &doc] {
        // When chooseLabels returns false, no report runs.
        if (chooseLabels(frame, doc, view->state()))
            view->chooseReport(30, 0);
    });

    QMenu* hours = reports->addMenu(QStringLiteral("Tuntirapo&rtti"));
    addEntries(hours, view,
               {{"&SRK", 40, false},
                {"&Kenttäpalvelusryhmä", 41, true},
                {"&Tienraivaajat", 42, false},
                {"&Osa-ajan tienraivaajat", 39, false},
                {"&Vanhimmat && avustavat palvelijat", 43, false},
                {"K&astetut veljet", 48, false}});
    addOtherGroupEntry(hours, view, doc, 38);

    QMenu* yearTotals = reports->addMenu(QStringLiteral("&Palvelusvuoden kokonaissumma"));
    addEntries(yearTotals, view,
               {{"&Seurakunta", 44, false}, {"&Tienraivaajat", 45, false}, {"&Vanhimmat ja avustavat palvelijat", 46, false}});
    addEntries(reports, view, {{"Tienraivaa&jien tunnit", 47, false}});

    reports->addSeparator();
    QMenu* phones = reports->addMenu(QStringLiteral("Puhelinnu&merot"));
    addEntries(phones, view,
               {{"&Seurakunta", 50, false},
                {"&Kenttäpalvelusryhmä", 51, true},
                {"&Tienraivaajat", 52, false},
                {"&Vanhimmat && avustavat palvelijat", 53, false}});
    QMenu* addresses = reports->addMenu(QStringLiteral("&Osoitelista"));
    addEntries(addresses, view,
               {{"&Seurakunta", 60, false},
                {"&Kenttäpalvelusryhmä", 61, true},
                {"T&oimettomat", 62, false},
                {"&Vanhimmat && avustavat palvelijat", 63, false},
                {"&Tienraivaajat", 64, false}});
    QMenu* groupLists = reports->addMenu(QStringLiteral("Kenttäpalvelusryhmä&luettelo"));
    addEntries(groupLists, view,
               {{"Toimivat &julistajat", 70, false},
                {"Toimivat julistajat + Raamatuntutkisteluoppilaat", 71, false},
                {"Toimivat julistajat + T&oimettomat", 72, false},
                {"Toimivat julistajat + &Raamatuntutkisteluoppilaat + Toimettomat", 73, false},
                {"Toimivat julistajat joilla on &GDPR", 74, false}});
    QMenu* contacts = reports->addMenu(QStringLiteral("&Yhteystiedot"));
    addEntries(contacts, view,
               {{"&Seurakunta", 80, false},
                {"&Kenttäpalvelusryhmä", 81, true},
                {"&Vanhimmat && avustavat palvelijat", 82, false},
                {"&Tienraivaajat", 83, false}});
    QMenu* inactive = contacts->addMenu(QStringLiteral("T&oimettomat"));
    // Both rows use kind 84. Only the group flag sends the second one through chooseGroupReport.
    addEntries(inactive, view, {{"&Seurakunta", 84, false}, {"&Kenttäpalvelusryhmä", 84, true}});
    // The inactive contact list needs someone on the inactive list.
    QObject::connect(contacts, &QMenu::aboutToShow, inactive, [inactive, &doc] {
        // Checked each time the contacts menu opens, so the submenu follows changes to the
        // inactive list without a rebuild.
        inactive->setEnabled(doc.countList(kListInactive) > 0);
    });
    QMenu* emergency = reports->addMenu(QStringLiteral("&Hätäyhteystiedot"));
    addEntries(emergency, view, {{"&Seurakunta", 90, false}, {"&Kenttäpalvelusryhmä", 91, true}});
    QAction* forms = emergency->addAction(QStringLiteral("&Yhteystietolomakkeet"));
    QObject::connect(forms, &QAction::triggered, view, [frame, view, &doc] {
        if (!chooseEmergencyForms(frame, doc, view->state()))
            return;
        // After a confirmed choice, an empty formRecords selects kind 95 and a non-empty one
        // selects kind 96.
        view->chooseReport(view->state().formRecords.empty() ? 95 : 96, 0);
    });
    QMenu* phoneMail = reports->addMenu(QStringLiteral("Puhelin && &sähköposti"));
    addEntries(phoneMail, view,
               {{"&Seurakunta", 100, false},
                {"&Kenttäpalvelusryhmä", 101, true},
                {"&Vanhimmat && Avustavat palvelijat", 103, false},
                {"&Tienraivaajat", 104, false}});
    QMenu* needs = reports->addMenu(QStringLiteral("Er&ityistarpeet"));
    addEntries(needs, view, {{"&Seurakunta", 120, false}, {"&Kenttäpalvelusryhmä", 121, true}});

    reports->addSeparator();
    QAction* pdf = reports->addAction(QStringLiteral("Tallenna P&DF-tiedostona..."));
    pdf->setObjectName(QStringLiteral("save-pdf"));
    QObject::connect(pdf, &QAction::triggered, view, [view] { view->savePdf(); });
    QAction* setup = reports->addAction(QStringLiteral("T&ulostusasetukset..."));
    QObject::connect(setup, &QAction::triggered, view, [view] { view->printSetup(); });
    QMenu* fonts = reports->addMenu(q(txt::kFontsMenu));
    // Entry i of kFontMenuEntries becomes FontRole i. The text table and the enum must therefore
    // list roles in the same order, with kReportFontCount entries.
    for (int i = 0; i < kReportFontCount; ++i) {
        const QString text = q(txt::kFontMenuEntries[i]);
        QAction* a = fonts->addAction(text);
        const auto role = static_cast<FontRole>(i);
        QString title = text;
        // Accelerator ampersands are removed, so chooseFont gets plain text; for example "&Text"
        // becomes "Text".
        title.remove(QLatin1Char('&'));
        QObject::connect(a, &QAction::triggered, view, [view, role, title] { view->chooseFont(role, title); });
    }
    fonts->addSeparator();
    QAction* defaults = fonts->addAction(q(txt::kHighResDefaults));
    QObject::connect(defaults, &QAction::triggered, view, [view] { view->setHighResolutionDefaults(); });
    // PDF needs a report on the screen, like print and preview.
    QObject::connect(reports, &QMenu::aboutToShow, pdf, [pdf, view] { pdf->setEnabled(view->mode() == 2); });

    // Without an "&Asetukset" menu on the bar, neither settings command is added.
    if (QMenu* settings = findMenu(bar, QStringLiteral("&Asetukset"))) {
        settings->addSeparator();
        QAction* format = settings->addAction(QStringLiteral("&Raporttien asetukset..."));
        QObject::connect(format, &QAction::triggered, view, [frame, view, &doc] {
            // The shown report is rebuilt with its current kind and group only when the dialog
            // reports a change and the view is in mode 2. Otherwise nothing is redrawn.
            if (editReportSettings(frame, doc) && view->mode() == 2)
                view->chooseReport(view->state().kind, view->state().group);
        });
        QAction* card = settings->addAction(QStringLiteral("&Julistajakortin asetukset..."));
        // The card dialog's result is ignored, so nothing is redrawn after it.
        QObject::connect(card, &QAction::triggered, view, [frame, &doc] { editCardSettings(frame, doc); });
    }
}

} // namespace kelvo
