/*
 * UTF-8 texts for the group overseer's view of a collection file. They cover opening and checking
 * the file, the report window's labels and hint, the pieces of one month's cell and its tooltip,
 * saving and mailing, and the warnings the report entry dialog shows on the overseer's side. %1,
 * %2 and so on are positional slots that formatText fills in order. report_entry.cpp does this
 * with kOverseerBeyondReach and kOverseerCorrectionNotTaken.
 */
#pragma once
// Texts of the group overseer's side of a collection file (UTF-8). The collection file's own
// texts are in collect_strings.hpp.
#include <array>
#include <string_view>

namespace kelvo::txt {

using SV = std::string_view;

// Opening
inline constexpr SV kOverseerOpenMenu = "Avaa &ryhmän keräystiedosto…";
// The chooser title names the two accepted extensions. kOverseerNotCollectionName repeats the same
// pair, so a change to one belongs in both.
inline constexpr SV kOverseerChooseFile = "Avaa ryhmän keräystiedosto (.t09 tai .t19)";
inline constexpr SV kOverseerFilter = "Ryhmän keräystiedostot";
// %1 takes the file name and %2 a reason. This sentence closes %2 with its own period, and the
// reason texts below are written in lower case without one.
inline constexpr SV kOverseerCannotOpen = "Keräystiedostoa %1 ei voi avata: %2.\n\nTiedostoon ei tehty muutoksia.";
inline constexpr SV kOverseerNotCollectionName = "keräystiedoston nimen pitää päättyä .t09 tai .t19";
inline constexpr SV kOverseerTooShort =
    "siinä on vain %1 tavua, vaikka jo otsikkotietue on 816 tavua (tiedosto on katkennut)";
// The month is counted from 0. This is the same 0–11 range that calendarMonthName gets in
// report_entry.cpp, where selectMonth turns away anything outside it.
inline constexpr SV kOverseerMonthOutOfRange = "otsikon kuukausi on %1, mutta kuukauden numero voi olla vain 0–11";
// %3 is the size that the header's counts %1 and %2 add up to, and %4 is the size found.
// kOverseerExtra below is the same sentence for a file that is too long, with %5 the bytes past
// %3.
inline constexpr SV kOverseerCut =
    "otsikon mukaan siinä on %1 julistajaa ja %2 huomautusta eli %3 tavua, mutta tiedostossa on vain %4 "
    "tavua (tiedosto on katkennut)";
inline constexpr SV kOverseerExtra =
    "otsikon mukaan siinä on %1 julistajaa ja %2 huomautusta eli %3 tavua, mutta tiedostossa on %4 tavua: "
    "lopun %5 tavua eivät kuulu mihinkään";
inline constexpr SV kOverseerRemarkUnterminated = "huomautus %1 ei pääty nollatavuun";
// %1 names the publisher, and %2 is the remark number that is larger than the remark count %4.
inline constexpr SV kOverseerRemarkNumber =
    "julistajan %1 huomautuksen numero %2 (%3) on suurempi kuin huomautusten määrä %4";
inline constexpr SV kOverseerMissingFile = "tiedostoa ei ole";
inline constexpr SV kOverseerTooLarge = "siinä on %1 tavua, enemmän kuin yhdessäkään keräystiedostossa voi olla";
inline constexpr SV kOverseerTooManyRemarks = "siinä on enemmän huomautuksia kuin ohjelma voi käsitellä (%1)";
inline constexpr SV kOverseerUnreadable = "sen julistajia ei voitu lukea";
inline constexpr SV kOverseerIdBad = "julistajan %1 tunniste %2 ei kelpaa";
inline constexpr SV kOverseerIdTwice = "tunniste %1 on kahdella julistajalla (%2 ja %3)";
// %1 is the collection file and %2 the file saved beside it. Yes continues from %2; No starts
// again from %1, and the next save overwrites %2.
inline constexpr SV kOverseerContinue =
    "Tiedoston %1 rinnalla on jo tallennettu %2, jossa ovat aiemmin kirjatut raportit.\n\n"
    "Jatketaanko siitä?\n\nKyllä: jatketaan tiedostosta %2.\nEi: aloitetaan tiedoston %1 tiedoista; "
    "tallennus korvaa tiedoston %2.";

// The window
inline constexpr SV kOverseerTitle = "Ryhmän %1 raportit – %2";
inline constexpr SV kOverseerMonthLabel = "Kuukausi";
inline constexpr SV kOverseerEmailLabel = "Sihteerin sähköposti";
inline constexpr SV kOverseerNoEmail = "(ei osoitetta tiedostossa)";
inline constexpr SV kOverseerFileLabel = "Tiedosto";
inline constexpr SV kOverseerSavesToLabel = "Tallennetaan";
inline constexpr SV kOverseerNameColumn = "Julistaja";
inline constexpr SV kOverseerMissing = "puuttuu";
inline constexpr SV kOverseerLateColumn = "Myöhästyneet";
inline constexpr SV kOverseerNoPublishers = "Tiedostossa ei ole yhtään julistajaa.";
inline constexpr SV kOverseerEnter = "&Kirjaa raportti…";
inline constexpr SV kOverseerSave = "&Tallenna";
inline constexpr SV kOverseerSend = "&Lähetä sihteerille";
inline constexpr SV kOverseerClose = "&Sulje";
inline constexpr SV kOverseerUnsaved = "Tallentamattomia muutoksia";
// The legend for the cell texts below: ✓ is kOverseerShared, t and rt end kOverseerHoursShort and
// kOverseerStudiesShort, and * ends kOverseerRemarkMark.
inline constexpr SV kOverseerHint =
    "Kirjaa raportti valitsemalla julistaja ja painamalla Enter. Puuttuvat raportit ovat luettelon alussa.\n"
    "✓ = osallistui, t = tunnit, rt = raamatuntutkistelut, * = huomautus, keltainen = myöhästynyt raportti.";

// One month's report in a cell ("✓ 2 rt", "45 t, 3 rt") and its tooltip
inline constexpr SV kOverseerShared = "✓";
inline constexpr SV kOverseerHoursShort = "%1 t";
inline constexpr SV kOverseerStudiesShort = "%1 rt";
inline constexpr SV kOverseerRemarkMark = " *";
inline constexpr SV kOverseerLate = "myöhästynyt raportti";
inline constexpr SV kOverseerCredit = "hyvitys %1 t";
// There is one entry for each value of a two-bit pioneer kind. Entry 0 is empty, and entries 1 to
// 3 follow the order that report_entry.cpp treats as auxiliary, regular and special pioneer.
inline constexpr std::array<SV, 4> kOverseerKinds = {"", "osa-aikainen tienraivaaja", "tienraivaaja",
                                                     "erikoistienraivaaja"};

// Saving and sending
inline constexpr SV kOverseerSaved = "Raportit on tallennettu tiedostoon %1.";
inline constexpr SV kOverseerSaveFailed = "Raportteja ei voitu tallentaa.\n\n%1";
inline constexpr SV kOverseerSaveQuestion = "Tallennetaanko kirjatut raportit tiedostoon %1?";
inline constexpr SV kOverseerMailBody =
    "Ryhmän %1 raportit: %2. Tuo liitteenä oleva .t19-tiedosto Kelvoon: Kirjaa raportit → "
    "Tuo keräysluettelo kenttäpalvelusryhmän valvojalta (.t19).";
inline constexpr SV kOverseerNoAddress =
    "Tiedostossa ei ole sihteerin sähköpostiosoitetta, joten sitä ei voi lähettää täältä.\n\n"
    "Raportit on tallennettu tiedostoon %1. Lähetä se sihteerille itse.";
inline constexpr SV kOverseerMailFailed =
    "Sähköpostia ei voitu lähettää: %1\n\nRaportit on tallennettu tiedostoon %2. Lähetä se itse osoitteeseen %3.";
inline constexpr SV kOverseerMailHandedOver =
    "Viesti sihteerille (%1) on annettu sähköpostiohjelmalle; liitteenä on %2.";
// The entry's warning box on the overseer's side, shown as soon as such a month is chosen.
inline constexpr SV kOverseerCorrectionNotTaken =
    "%1 on jo kirjattu eikä se ole myöhästynyt raportti: sihteerin ohjelma ei tuo tähän tehtyä korjausta. "
    "Jos korjaat, kerro korjauksesta sihteerille itse.";
// CReportEntry::buildWarning fills this with chosenMonthYear() when the chosen month lies beyond
// the late list's reach. kOverseerCorrectionNotTaken is filled the same way for a month already
// entered that is not on the late list.
inline constexpr SV kOverseerBeyondReach =
    "%1 on yli kuuden kuukauden takana: sihteerin ohjelma ei tuo sen raporttia. Jos kirjaat sen, kerro siitä "
    "sihteerille itse.";
inline constexpr SV kOverseerBeyondReachStored =
    "%1, %2: raportti tallentui tiedostoon, mutta sihteerin ohjelma ei tuo sitä, koska kuukausi on yli kuuden "
    "kuukauden takana. Kerro raportista sihteerille.";
inline constexpr SV kOverseerNotDelivered =
    "%1, %2: korjaus tallentui tiedostoon, mutta sihteerin ohjelma ei tuo sitä, koska kuukauden raportti "
    "on jo kirjattu eikä se ole myöhästynyt raportti. Kerro korjauksesta sihteerille.";

} // namespace kelvo::txt
