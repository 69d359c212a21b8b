/*
 * Describes every command once, in one fixed table, and hands out one entry by its Cmd value.
 * commandInfo reads a row by the enumerator's integer value, so each row must sit at the position
 * of its own enumerator. The row's cmd field repeats that enumerator, so a misplaced row shows up
 * as a mismatch between the requested value and the row's cmd. Each row gives the menu label with
 * its mnemonic, an optional panel text and icon, whether the command edits data, and what the
 * command waits for.
 */
#include "app/commands.hpp"

#include <array>

namespace kelvo {

namespace {


// The array length is Cmd::Count. A list with too many rows does not compile, but a list with too
// few compiles and leaves the last rows value-initialised: their cmd becomes the first enumerator
// and every text pointer is null. The fields follow the struct's order: cmd, label, panelText,
// icon, editing, comesWith. In every row, comesWith is nullptr.
const std::array<CCommandInfo, static_cast<size_t>(Cmd::Count)> kCommands = {{
    {Cmd::ReturnToMenu, "Palaa pääva&likkoon", nullptr, "go-home", false, nullptr},
    {Cmd::Save, "T&allenna", nullptr, "document-save", false, nullptr},
    {Cmd::Print, "&Tulosta...", nullptr, "document-print", false, nullptr},
    {Cmd::Preview, "Esikat&selu", nullptr, "document-print-preview", false, nullptr},
    {Cmd::Exit, "L&opeta", "Poistu", "application-exit", false, nullptr},
    {Cmd::ReportEntry, "&Raportit", "Kirjaa ra&portit", "document-edit", true, nullptr},
    {Cmd::Attendance, "&Läsnäolijamäärät", "Läsnäolijamäärät", "meeting-attending", true, nullptr},
    {Cmd::History, "Historiaa", "Muokkaa historiaa", nullptr, true, nullptr},
    {Cmd::Publishers, "&Julistajat", "Muokkaa julistajia", "system-users", true, nullptr},
    {Cmd::Groups, "&Kenttäpalvelusryhmät", "Kenttäpalvelusryhmät", "view-list-details", true, nullptr},
    {Cmd::OtherGroups, "&Muut julistajaryhmät", nullptr, nullptr, true, nullptr},
    {Cmd::AuxPioneers, "&Osa-aikaiset", "Osa-aikaiset tienraivaajat", "appointment-new", true, nullptr},
    {Cmd::Pioneers, "Tie&nraivaajat", nullptr, nullptr, true, nullptr},
    {Cmd::Inactive, "&Toimettomat", "Toimettomat", "im-user-away", true, nullptr},
    {Cmd::Moved, "&Poismuuttaneet", "Poismuuttaneet", nullptr, true, nullptr},
    {Cmd::CircuitOverseer, "Kierrosvalvojan", nullptr, nullptr, true, nullptr},
    {Cmd::MissingReports, "&Ei raporttia", "Puuttuvat raportit", "dialog-warning", false, nullptr},
    {Cmd::Irregular, "E&päsäännölliset", "Epäsäännölliset", "view-sort-descending", false, nullptr},
    {Cmd::NewPublishers, "Uu&det julistajat", "Uudet julistajat", nullptr, false, nullptr},
    {Cmd::Reactivated, "Elv&ytetyt", "Elvytetyt", nullptr, false, nullptr},
    {Cmd::NewlyBaptized, "V&astakastetut", "Vastakastetut", nullptr, false, nullptr},
    {Cmd::PhoneList, "&Seurakunta", "Puhelinnumerot", nullptr, false, nullptr},
    {Cmd::StatsDialog, "Srk t&ilasto", "Yleiskatsaus", nullptr, false, nullptr},
    {Cmd::RecordCard, "&Julistajakortti", "Julistajakortti", nullptr, false, nullptr},
    {Cmd::AttendanceYear, "&Vuosi taaksep. läsnäolijamäärät", "Kokousraportti", nullptr, false, nullptr},
    {Cmd::Breakdown, "Erittely seurakunnan toiminnasta kuukaudelta", "Srk:n erittely", nullptr, false, nullptr},
    {Cmd::GroupBreakdown, "&Kenttäpalvelusryhmien erittely", "Kenttäpalvelusryhmien erittely", nullptr, false, nullptr},
    {Cmd::Statistics, "&Tilastot", "Tilastot", nullptr, false, nullptr},
    {Cmd::CongTotal, "Srk yhteensä", "Yhteenveto", nullptr, false, nullptr},
    {Cmd::NoNotice, "Ei huomautusta käynnistettäessä", nullptr, nullptr, true, nullptr},
    {Cmd::AutoCap, "&Isot alkukirjaimet nimiin", nullptr, nullptr, true, nullptr},
    {Cmd::Password, "&Salasana...", nullptr, "dialog-password", true, nullptr},
    {Cmd::DeleteFormer, "Poista entiset raportit", nullptr, nullptr, true, nullptr},
    {Cmd::HelpContents, "&Otsikot", nullptr, nullptr, false, nullptr},
    {Cmd::HelpIndex, "&Hakemisto", nullptr, nullptr, false, nullptr},
    {Cmd::HelpContext, "&Näytä aiheesta", nullptr, "help-browser", false, nullptr},
    {Cmd::About, "&Tietoja Kelvosta...", nullptr, "help-about", false, nullptr},
    {Cmd::Deleted, "Poi&stetut", nullptr, nullptr, true, nullptr},
    {Cmd::PioneerHours, "Tienraivaajien t&unnit", nullptr, nullptr, false, nullptr},
    {Cmd::Students, "&Raamatuntutkisteluoppilaat", nullptr, nullptr, true, nullptr},
    {Cmd::YearSummary, "V&uosi taaksep. yhteenveto", nullptr, nullptr, false, nullptr},
    {Cmd::AttendanceExport, "Vie läsnä&olijamäärät", nullptr, nullptr, false, nullptr},
}};

} // namespace

// The lookup is a direct index, with no search and no check. For example, Cmd::Save has value 1,
// so it returns row 1, the "T&allenna" entry.
const CCommandInfo& commandInfo(Cmd c)
{
    // The caller must pass a real command below Cmd::Count, because std::array's operator[] does
    // no bounds checking.
    return kCommands[static_cast<size_t>(c)];
}

} // namespace kelvo
