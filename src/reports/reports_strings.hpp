/*
 * Collects the Finnish user-visible texts of the page engine, the font menu and font settings, the
 * congregation and branch reports, the report view and printing, as string_view constants that
 * need no allocation. Texts containing %1 or %2 are templates for positional substitution; the
 * others are printed as they stand. An & inside a menu or button text marks its access key.
 */
#pragma once
// Texts of the report view and the reports (UTF-8). The quoted texts are the string table's; the
// ones marked "own" are ours.
#include <string_view>

namespace kelvo::txt {

using RS = std::string_view;

// Page engine
inline constexpr RS kPrinted = "Tulostettu";
inline constexpr RS kConfidential = "( Luottamuksellinen - Älä kopioi )";
inline constexpr RS kNotYetAvailable = "Tämä raportti ei ole vielä käytettävissä."; // own
inline constexpr RS kNoPublishers = "Seurakunnassa ei ole julistajia, joten raportissa ei ole mitään näytettävää."; // own
inline constexpr RS kNoGroupPublishers = "Ryhmässä ei ole julistajia."; // own

// Font menu and settings sections
inline constexpr RS kFontsMenu = "Fo&ntit";
// The & before a letter marks that entry's access key; the entries run from main headings down to
// small text.
inline constexpr RS kFontMenuEntries[5] = {"&Otsikot", "&Alaotsikot", "Ai&heet", "&Teksti", "&Pieni teksti"};
// Five section names, as many as the font menu entries above.
inline constexpr RS kFontSections[5] = {"Pääotsikon fontti", "Alaotsikon fontti", "Otsikon fontti", "Fontti",
                                       "Pieni fontti"};
// Key names used inside each font section; the last three are kept untranslated, unlike the first
// four.
inline constexpr RS kFontKeyHeight = "Korkeus";
inline constexpr RS kFontKeyWeight = "Leveys";
inline constexpr RS kFontKeyItalic = "Kursiivi";
inline constexpr RS kFontKeyUnderline = "Alleviivattu";
inline constexpr RS kFontKeyPitch = "PitchAndFamily";
inline constexpr RS kFontKeyFace = "FaceName";
inline constexpr RS kFontKeyCharSet = "CharSet";
inline constexpr RS kHighResDefaults = "&Korkean resoluution vakiot";

// Congregation report
inline constexpr RS kCongReport = "Srk:n raportti";
// %1 comes first in the title; the two group titles below follow the same pattern, the second
// filling %2 with the group number after "#".
inline constexpr RS kTotalsTitle = "%1 Raportin yhteismäärät";
inline constexpr RS kGroupTitleNamed = "%1 %2";
inline constexpr RS kGroupTitleNumber = "%1 Ryhmä # %2";
inline constexpr RS kOverseer = "Valvoja: %1";
inline constexpr RS kServant = "Palvelija: %1";
inline constexpr RS kLeader = "Johtaja: %1";
inline constexpr RS kAssistant = "Apulainen";
inline constexpr RS kColName = "Nimi";
inline constexpr RS kColShared = "Osallistui";
inline constexpr RS kColStudies = "Rt";
inline constexpr RS kColAux = "Osa-a";
inline constexpr RS kColHours = "Tunnit";
inline constexpr RS kColHoursAvg = "Tunnit keskim.";
inline constexpr RS kCol36 = "3kk/6kk";
inline constexpr RS kPioneerSection = "Vakituiset ja erikoistienraivaajat";
inline constexpr RS kGroupWord = "Ryhmä";
inline constexpr RS kNoGroup = "Ryhmiin kuulumattomat julistajat";
inline constexpr RS kKindLabels[4] = {"Jul", "Osa-a", "Tienr", "Erik.tr"};
inline constexpr RS kSpecialServants = "Erikoiskokoajanpalvelija";
inline constexpr RS kMissionaries = "Lähetystyöntekijät (L)";
inline constexpr RS kTotalPublishers = "Yhteensä julistajia";
inline constexpr RS kPartTime = "Osa-aikaiset";
inline constexpr RS kIrregularTotal = "Yht. epäsäännöllisiä";
inline constexpr RS kNoHours = "Ei tunteja tässä kk";
inline constexpr RS kUnbaptized = "Kastamattomat";
inline constexpr RS kInactive = "Toimettomat";
inline constexpr RS kBranchTitle = "%1 Raportti toimistolle";
inline constexpr RS kPublishersWord = "Julistajia";
inline constexpr RS kTotalRow = "Yht";
inline constexpr RS kAttendanceTitle = "Läsnäolijamäärät";
inline constexpr RS kAttPublishers = "Jul";
inline constexpr RS kAttTotal = "Yht";
inline constexpr RS kAttAverage = "Keskim.";
inline constexpr RS kAttPercent = "Prosentit";
inline constexpr RS kOf = "/";
inline constexpr RS kSixMonthAverages = "Keskiarvot 6 kk päättyen";
inline constexpr RS kSixMonths = "6-kk";

// View
inline constexpr RS kSavePdf = "Tallenna PDF-tiedostona...";
// %1 takes the name of the file written; kCardsPdfSaved below uses the same slot.
inline constexpr RS kPdfSaved = "Raportti tallennettiin tiedostoon %1."; // own
// Split over two lines only for width; it is one literal whose %1 is the file that could not be
// written.
inline constexpr RS kPdfFailed =
    "PDF-tiedostoa %1 ei voitu kirjoittaa. Tarkista, että kansio on olemassa ja että siihen voi kirjoittaa."; // own
inline constexpr RS kPrintFailed = "Tulostus epäonnistui: %1"; // own
inline constexpr RS kPrintingTitle = "Tulostus"; // own
inline constexpr RS kPdfTitle = "PDF-tiedosto"; // own
// %1 is the page being printed and %2 the page count; kWritingPdfPages uses the same pair.
inline constexpr RS kPrintingPages = "Tulostetaan sivua %1 / %2..."; // own
inline constexpr RS kWritingPdfPages = "Kirjoitetaan PDF-tiedostoa, sivu %1 / %2..."; // own
inline constexpr RS kStop = "Peruuta";
inline constexpr RS kCardsPdfSaved = "Julistajakortit tallennettiin tiedostoon %1."; // own
inline constexpr RS kNoPrinter =
    "Kirjoitinta ei löydy. Varmista, että kirjoitin on asennettu ja yritä uudelleen.";

// No print queue: the way out the no-printer message offers.
inline constexpr RS kSaveAsPdfOffer = "Tallenna PDF:nä…"; // own
// A print job as the print server took it: %1 the queue, %2 the server's reason.
inline constexpr RS kPrintRefused =
    "Tulostusjono %1 ei ottanut tulostustyötä vastaan, eikä mitään tulostettu.\n\nTulostuspalvelimen syy: %2"; // own
// Takes the same two placeholders as kPrintRefused; the print-server messages differ only in what
// happened to the job or the queue.
inline constexpr RS kPrintJobFailed =
    "Tulostustyö keskeytyi tulostusjonossa %1, eikä sitä tulostettu loppuun.\n\nTulostuspalvelimen syy: %2"; // own
// Adjacent string literals form one string under the language's concatenation rule, so the blank
// line stays before the reason.
inline constexpr RS kPrintJobStopped =
    "Tulostustyö pysähtyi tulostusjonossa %1 eikä tulostu, ennen kuin se käynnistetään uudelleen.\n\n"
    "Tulostuspalvelimen syy: %2"; // own
inline constexpr RS kPrintQueueStopped =
    "Tulostusjono %1 on pysäytetty. Työ odottaa jonossa ja tulostuu vasta, kun jono käynnistetään.\n\n"
    "Tulostuspalvelimen syy: %2"; // own
inline constexpr RS kPrintJobHeld =
    "Tulostustyö on pidossa tulostusjonossa %1 eikä tulostu, ennen kuin se vapautetaan.\n\n"
    "Tulostuspalvelimen syy: %2"; // own
// Starts in lower case because it fills the %2 slot after "syy:" in the messages above when the
// server gave no reason.
inline constexpr RS kPrintNoReason = "tulostuspalvelin ei kertonut syytä"; // own

} // namespace kelvo::txt
