/*
 * Keeps one constant table of report kinds, each with its number, title, drawing routine and
 * whether a group must be picked first, and answers every lookup by a linear search of it. Kind
 * numbers are neither contiguous nor sorted (110 sits right after 1). The same routine is listed
 * for many kinds, and drawReport hands it the context whose view holds the kind. reportTitle and
 * documentTitle build window and document titles from the same rows.
 */
#include "reports/report_kinds.hpp"

#include "reports/averages.hpp"
#include "reports/congregation_report.hpp"
#include "reports/emergency_forms.hpp"
#include "reports/hours_report.hpp"
#include "reports/labels.hpp"
#include "reports/name_lists.hpp"
#include "reports/pioneer_hours.hpp"
#include "reports/service_year_totals.hpp"
#include "reports/statistics.hpp"
#include "reports/reports_strings.hpp"

#include <algorithm>
#include <array>

namespace kelvo {

namespace {

// clang-format off
constexpr std::array kKinds = {
    CReportKind{1, "Srk:n raportti - Tienraivaajia - Ryhmät", congregationReport, false},
    CReportKind{110, "Srk:n raportti - A - Z", congregationReport, false},
    CReportKind{2, "Kenttäpalvelusryhmien erittely", congregationReport, true},
    CReportKind{3, "Srk yhteensä", congregationReport, false},
    CReportKind{4, "Kokousraportti", congregationReport, false},
    CReportKind{5, "3/6 kk keskiarvot - Srk", averagesReport, false},
    CReportKind{6, "3/6 kk keskiarvot - Kenttäpalvelusryhmä", averagesReport, true},
    CReportKind{7, "3/6 kk keskiarvot - Tienraivaajat", averagesReport, false},
    CReportKind{8, "3/6 kk keskiarvot - Vanhimmat", averagesReport, false},
    CReportKind{9, "3/6 kk keskiarvot - Avustavat palvelijat", averagesReport, false},
    CReportKind{10, "3/6 kk keskiarvot - Kastetut veljet", averagesReport, false},
    CReportKind{11, "3/6 kk keskiarvot - Muut julistajaryhmät", averagesReport, false},
    CReportKind{20, "Tilastot", statisticsReport, false},
    CReportKind{30, "Julistajakortin tarrat", labelsReport, false},
    CReportKind{38, "Tuntiraportti - Muut julistajaryhmät", hoursReport, false},
    CReportKind{39, "Tuntiraportti - Osa-ajan tienraivaajat", hoursReport, false},
    CReportKind{40, "Tuntiraportti - SRK", hoursReport, false},
    CReportKind{41, "Tuntiraportti - Kenttäpalvelusryhmä", hoursReport, true},
    CReportKind{42, "Tuntiraportti - Tienraivaajat", hoursReport, false},
    CReportKind{43, "Tuntiraportti - Vanhimmat & avustavat palvelijat", hoursReport, false},
    CReportKind{44, "Palvelusvuoden kokonaissumma - Seurakunta", serviceYearTotalsReport, false},
    CReportKind{45, "Palvelusvuoden kokonaissumma - Tienraivaajat", serviceYearTotalsReport, false},
    CReportKind{46, "Palvelusvuoden kokonaissumma - Vanhimmat ja avustavat palvelijat", serviceYearTotalsReport, false},
    CReportKind{47, "Tienraivaajien tunnit", pioneerHoursReport, false},
    CReportKind{48, "Tuntiraportti - Kastetut veljet", hoursReport, false},
    CReportKind{50, "Puhelinnumerot - Seurakunta", nameListReport, false},
    CReportKind{51, "Puhelinnumerot - Kenttäpalvelusryhmä", nameListReport, true},
    CReportKind{52, "Puhelinnumerot - Tienraivaajat", nameListReport, false},
    CReportKind{53, "Puhelinnumerot - Vanhimmat & avustavat palvelijat", nameListReport, false},
    CReportKind{60, "Osoitelista - Seurakunta", nameListReport, false},
    CReportKind{61, "Osoitelista - Kenttäpalvelusryhmä", nameListReport, true},
    CReportKind{62, "Osoitelista - Toimettomat", nameListReport, false},
    CReportKind{63, "Osoitelista - Vanhimmat & avustavat palvelijat", nameListReport, false},
    CReportKind{64, "Osoitelista - Tienraivaajat", nameListReport, false},
    CReportKind{70, "Kenttäpalvelusryhmäluettelo - Toimivat julistajat", groupListReport, false},
    CReportKind{71, "Kenttäpalvelusryhmäluettelo - Toimivat julistajat + Raamatuntutkisteluoppilaat", groupListReport, false},
    CReportKind{72, "Kenttäpalvelusryhmäluettelo - Toimivat julistajat + Toimettomat", groupListReport, false},
    CReportKind{73, "Kenttäpalvelusryhmäluettelo - Toimivat julistajat + Raamatuntutkisteluoppilaat + Toimettomat", groupListReport, false},
    CReportKind{74, "Kenttäpalvelusryhmäluettelo - Toimivat julistajat joilla on GDPR", groupListReport, false},
    CReportKind{80, "Yhteystiedot - Seurakunta", nameListReport, false},
    CReportKind{81, "Yhteystiedot - Kenttäpalvelusryhmä", nameListReport, true},
    CReportKind{82, "Yhteystiedot - Vanhimmat & avustavat palvelijat", nameListReport, false},
    CReportKind{83, "Yhteystiedot - Tienraivaajat", nameListReport, false},
    CReportKind{84, "Yhteystiedot - Toimettomat", nameListReport, false},
    CReportKind{90, "Hätäyhteystiedot - Seurakunta", nameListReport, false},
    CReportKind{91, "Hätäyhteystiedot - Kenttäpalvelusryhmä", nameListReport, true},
    CReportKind{95, "Hätäyhteystiedot - Yhteystietolomakkeet", emergencyFormsReport, false},
    CReportKind{96, "Hätäyhteystiedot - Yhteystietolomakkeet (valitut)", emergencyFormsReport, false},
    CReportKind{100, "Puhelin & sähköposti - Seurakunta", nameListReport, false},
    CReportKind{101, "Puhelin & sähköposti - Kenttäpalvelusryhmä", nameListReport, true},
    CReportKind{103, "Puhelin & sähköposti - Vanhimmat & Avustavat palvelijat", nameListReport, false},
    CReportKind{104, "Puhelin & sähköposti - Tienraivaajat", nameListReport, false},
    CReportKind{120, "Erityistarpeet - Seurakunta", nameListReport, false},
    CReportKind{121, "Erityistarpeet - Kenttäpalvelusryhmä", nameListReport, true},
};
// clang-format on

} // namespace

std::span<const CReportKind> reportKinds()
{
    // The span covers the constexpr array itself, which has static storage, so it stays valid for
    // the whole run.
    return kKinds;
}

const CReportKind* findReportKind(int kind)
{
    // Returns the first row with that number. Each number appears once in the table, and the
    // pointer into the static array stays valid.
    const auto it = std::find_if(kKinds.begin(), kKinds.end(), [kind](const CReportKind& k) { return k.kind == kind; });
    return it == kKinds.end() ? nullptr : &*it;
}

std::string reportTitle(const CViewState& view)
{
    // Kind 2 gets only the group label, not its table title: group 3 gives "KPR #3". The group is
    // used as stored, so group 0 gives "KPR #0".
    if (view.kind == 2)
        return "KPR #" + std::to_string(view.group);
    const CReportKind* k = findReportKind(view.kind);
    // An unknown kind gives an empty title.
    return k ? k->title : "";
}

std::string documentTitle(const CViewState& view)
{
    const CReportKind* k = findReportKind(view.kind);
    if (!k)
        return "";
    // A group is appended only for kinds that need one and only when a group above 0 is set. Kind
    // 41 with group 5 gives its title plus " - KPR #5"; the same kind with group 0 gets its bare
    // title.
    if (k->needsGroup && view.group > 0)
        return std::string(k->title) + " - KPR #" + std::to_string(view.group);
    return k->title;
}

void drawReport(CReportContext& ctx)
{
    const CReportKind* k = findReportKind(ctx.view.kind);
    // An unknown kind and a row without a routine both fall back to the message page, so callers
    // need not check the kind first.
    if (!k || !k->routine) {
        notYetAvailable(ctx);
        return;
    }
    k->routine(ctx);
}

void notYetAvailable(CReportContext& ctx)
{
    const CReportKind* k = findReportKind(ctx.view.kind);
    // Looks the kind up again so the message page carries its title; for an unknown kind the title
    // is empty.
    ctx.messagePage(k ? k->title : "", txt::kNotYetAvailable);
}

} // namespace kelvo
