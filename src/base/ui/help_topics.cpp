/*
 * Maps windows to pages of the help, by object name or by a "helpPage" property, and routes help
 * requests to one handler that the main window installs. helpPageFor walks from a widget up
 * through its parents and takes the first property or named topic it meets. showHelpFor passes
 * that page to the handler. A topic whose page is nullptr is passed over, so the walk goes on to
 * the widget that opened it.
 */
#include "base/ui/help_topics.hpp"

#include <QVariant>
#include <QWidget>

#include <cstring>

namespace kelvo {

namespace {

// Keys are compared with each widget's objectName and must match it exactly. Pages are read as
// Latin-1 and may carry a #part, and several windows may share one page.
constexpr CHelpTopic kTopics[] = {
    // The main window: the main menu, or the report it shows (the view sets its property).
    {"KELVO_9_", "paavalikko.html"},
    {"main-menu", "paavalikko.html"},
    {"about", "paavalikko.html"},
    {"help", "index.html"},
    {"password", "salasana.html"},
    {"password-change", "salasana.html"},
    // Monthly reporting
    {"month-dialog", "kuukausi.html"},
    {"reporting-hub", "raportit.html"},
    {"report-entry", "raportit.html#kirjaus"},
    {"history-editor", "historia.html"},
    {"attendance-entry", "lasnaolijat.html"},
    {"collection-dialog", "keraystiedostot.html"},
    {"overseer", "valvoja.html"},
    {"import-dialog", "keraystiedostot.html#tuonti"},
    {"csv-import-dialog", "csv-tuonti.html#tuonti"},
    {"csv-mapping-dialog", "csv-tuonti.html#sarakkeet"},
    {"unmatched-names-dialog", "csv-tuonti.html#nimet"},
    // Publishers
    {"publisher-list", "julistajat.html"},
    {"publisher-editor", "julistajat.html#muokkaus"},
    {"add-choice", "julistajat.html#lisays"},
    {"publisher-status", "julistajat.html#tila"},
    {"publisher-delete", "julistajat.html#poisto"},
    {"circuit-overseer", "julistajat.html#kierrosvalvoja"},
    {"publisher-extended", "julistajat.html#lisatiedot"},
    {"publisher-household", "julistajat.html#perhe"},
    {"publisher-emergency", "julistajat.html#hatayhteystieto"},
    {"publisher-appointments", "julistajat.html#nimitykset"},
    {"publisher-inactive", "toimettomat.html"},
    {"publisher-inactive-editor", "toimettomat.html#muokkaus"},
    {"publisher-moved", "toimettomat.html#muuttaneet"},
    {"publisher-pioneers", "toimettomat.html#tienraivaajat"},
    {"publisher-pioneer-hours", "toimettomat.html#vaatimus"},
    {"publisher-students", "toimettomat.html#oppilaat"},
    {"publisher-student", "toimettomat.html#oppilaat"},
    {"groups", "ryhmat.html"},
    {"group-editor", "ryhmat.html#muokkaus"},
    {"group-members", "ryhmat.html#jasenet"},
    {"other-group", "ryhmat.html#muut"},
    {"rename-group", "ryhmat.html#muut"},
    // Reports and lists
    {"report-preview", "tulosteet.html#tulostus"},
    {"report-settings", "tulosteet.html#asetukset"},
    {"report-group-chooser", "tulosteet.html#ryhma"},
    {"quick-summary", "tulosteet.html#yhteenvedot"},
    {"year-summary", "tulosteet.html#yhteenvedot"},
    {"attendance-year", "lasnaolijat.html#vuosi"},
    {"record-card", "julistajakortti.html"},
    {"card-settings", "julistajakortti.html#asetukset"},
    {"list-window", "luettelot.html"},
    {"first-label", "luettelot.html#tarrat"},
    // Data exchange and backups
    {"xml-export", "xml.html#vienti"},
    {"xml-import", "xml.html#tuonti"},
    {"export-report", "viennit.html"},
    {"export-warning", "viennit.html#salaamattomat"},
    {"backup-dialog", "varmuuskopiot.html#varmuuskopio"},
    {"restore-dialog", "varmuuskopiot.html#palautus"},
    {"passphrase-dialog", "varmuuskopiot.html#salaus"},
    {"person-import", "taulukkotuonti.html"},
    {"first-start", "aloitus.html"},
    // Choosers that show the page of the window that opened them.
    {"month-picker", nullptr},
    {"group-chooser", nullptr},
    {"publisher-chooser", nullptr},
    {"publisher-choose-line", nullptr},
    {"publisher-household-chooser", nullptr},
    {"file-dialog", nullptr},
};

// A function-local static holds the handler. It exists from first use and stays empty until
// setHelpHandler is called.
std::function<void(const QString&)>& handler()
{
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

std::span<const CHelpTopic> helpTopics() { return kTopics; }

QString helpPageFor(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        // A property set on the widget itself beats its object name. An empty property counts as
        // not set.
        const QVariant own = w->property("helpPage");
        if (own.isValid() && !own.toString().isEmpty())
            return own.toString();
        const QByteArray name = w->objectName().toUtf8();
        // An entry with a null page does not stop the walk: a "file-dialog" opened from
        // "publisher-editor" moves on to its parent and gets "julistajat.html#muokkaus".
        for (const CHelpTopic& t : kTopics)
            if (name == t.window && t.page)
                return QString::fromLatin1(t.page);
    }
    // Reached when w is null, or when no widget up to the top has a property or a topic with a
    // page.
    return QStringLiteral("index.html");
}

// Stored as a QString, so helpPageFor reads it back with toString.
void setHelpPage(QWidget* w, const char* page) { w->setProperty("helpPage", QString::fromLatin1(page)); }

void setHelpHandler(std::function<void(const QString& page)> h) { handler() = std::move(h); }

void showHelpFor(const QWidget* w)
{
    // Without a handler, the request is dropped silently.
    if (handler())
        handler()(helpPageFor(w));
}

} // namespace kelvo
