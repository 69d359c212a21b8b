/*
 * Holds the UTF-8 texts of the month cycle, the reporting hub and report entry as string_view
 * constants, grouped by the window that shows them. Placeholders %1 and %2 are filled by
 * formatText. The grid arrays are read by position in totalsGrid, so their order must follow the
 * grid's columns and rows.
 */
#pragma once
// Texts of the month cycle, the reporting hub and report entry (UTF-8). Texts with a number in
// their comment are the string table's; the rest are our own.
#include <array>
#include <string_view>

namespace kelvo::txt {

// Month pane of the status line
inline constexpr std::string_view kMonthPane = "  Kuukausi = %1"; // 1073
inline constexpr std::string_view kMonthPanePlaceholder = "Kuukausi = XXXXXXXXXXXX";

// Month dialog
inline constexpr std::string_view kMonthDialogTitle = "Raporttilomakkeet";
inline constexpr std::string_view kContinueTemplate = "Jatka";
inline constexpr std::string_view kInitialiseTemplate = "Alusta";
inline constexpr std::string_view kSuggestionButton = "Ehdotus !";
inline constexpr std::string_view kCancel = "Peruuta";
inline constexpr std::string_view kReopenAndContinue = "Avaa uudestaan ja jatka %1 raporttien käsittelyä"; // 1451
inline constexpr std::string_view kInitialiseAndOpen = "Alusta ja avaa raportit %1";                        // 1452
inline constexpr std::string_view kReinitialiseAndOpen = "Alusta uudelleen ja avaa raporttitiedosto %1";    // 1454
// One text written as adjacent literals, which the compiler joins into a single string. The double
// spaces after full stops are part of the text.
inline constexpr std::string_view kSuggestion =
    "Ehdotus:  Yleensä on parasta syöttää raportit kuukauden 1. ja 20. päivän välisenä aikana.  "
    "Raportit, jotka tulevat 20. päivän jälkeen, tulee säilyttää ja liittää seuraavan kuukauden "
    "toimintaan."; // 1233
// printf-style in the table ("%s" twice); both carry the month's name.
inline constexpr std::string_view kConfirmInitialise = "Haluatko varmasti alustaa %1.\n\nPaina OK alustaaksesi %1."; // 1296

// Menu items of the month cycle
inline constexpr std::string_view kDeleteFormerReports = "Poista entiset raportit";
inline constexpr std::string_view kConfirmDeleteFormer = "Valitse OK, niin %1 poistetaan."; // 1349; %1: countText
inline constexpr std::string_view kLateReportOne = "myöhästynyt raportti";
inline constexpr std::string_view kLateReportMany = "myöhästynyttä raporttia";
inline constexpr std::string_view kEarlierReports = "Näytä aiemmat raportit";

// Month picker
inline constexpr std::string_view kMonthPickerTitle = "Valitse kuukausi";
inline constexpr std::string_view kRegular = "Säännöllinen";

// Reporting hub
inline constexpr std::string_view kHubTitle = "%1 Raportointi"; // 1188
// CReportingHub::title puts this word after a space and the count of active publishers.
inline constexpr std::string_view kPublishers = "Julistajia";   // 1139
// %1 gets the calendar month name of the report month, as it does in kAddFromFile and in
// kHubTitle, which CReportingHub::title fills.
inline constexpr std::string_view kCloseMonth = "Sulje %1 raportti. (Raportointi suoritettu)"; // 1450
inline constexpr std::string_view kAddFromFile = "Lisää %1 raportit tiedostosta ->";          // 1408
inline constexpr std::string_view kLastEntered = "Viimeksi kirjattu";
// Item 0 of the hub's group selector, which lists the records of every group.
inline constexpr std::string_view kCongregation = "Seurakunta"; // 1057
// Starts the fallback text of a group whose name is not in use, followed by a space and the group
// number.
inline constexpr std::string_view kGroup = "Ryhmä";             // 1058
inline constexpr std::string_view kOnlyMissing = "Listaa vain puuttuvat";
// The "&" before a letter is Qt's mnemonic marker: the next letter becomes the Alt shortcut, as
// kCancelAccel gives the cancel buttons of the import dialogs.
inline constexpr std::string_view kDone = "&Valmis";
inline constexpr std::string_view kOk = "&OK";
inline constexpr std::string_view kCancelAccel = "&Peruuta";
// Totals grid: column titles 1414-1419, row titles 1068, 1065-1067
inline constexpr std::array<std::string_view, 6> kGridColumns = {"Jul", "Julk.", "Videot", "Tunnit", "Uk", "Rt"};
// Row titles for grid rows 1-4, read as kGridRows[row - 1]. Row 1 is the total of the three rows
// below it. The six column titles above are read the same way, so kGridColumns[0] names grid
// column 1.
inline constexpr std::array<std::string_view, 4> kGridRows = {"Yht", "Jul", "Osa-a", "Tienr"};
// Indexed by the remainder of the quarter-hour count modulo 4 and appended to an hour figure.
// Index 0 adds nothing, so whole hours show without a suffix.
inline constexpr std::array<std::string_view, 4> kQuarters = {"", "¼", "½", "¾"};

// Report entry
inline constexpr std::string_view kChangeMonth = "Vaihda &kk( myöhästyneet )"; // 1022
// Exactly three entries in a fixed order. Code that picks one by index must stay within 0-2.
inline constexpr std::array<std::string_view, 3> kPrivileges = {"Avustava palvelija", "Vanhin", "Kastettu veli"}; // 1023-1025
inline constexpr std::string_view kPioneer = "Tienraivaaja";
inline constexpr std::string_view kSpecialPioneer = "Erikoistienraivaaja"; // 1282
inline constexpr std::string_view kMissionary = "Lähetystyöntekijä";       // 1497
inline constexpr std::string_view kAuxiliaryPioneer = "Osa-ajan tienraivaaja";
inline constexpr std::string_view kSharedInMinistry = "Osallistui kenttäpalvelukseen";
inline constexpr std::string_view kSharedTooltip = "Ollut palveluksessa kuukauden aikana"; // 1495
inline constexpr std::string_view kHours = "Tunnit";   // 1417
inline constexpr std::string_view kStudies = "Rt";     // 1419
inline constexpr std::string_view kRemarks = "&Huomautukset";
// Carries two placeholders, so two values must be passed to formatText, in the order %1 then %2.
inline constexpr std::string_view kAlreadyEntered =
    "- VAROITUS -   Olet jo merkinnyt tämän julistajan: %1 kk: %2."; // 1029
inline constexpr std::string_view kSpecialNotAdded =
    "Erikoistienraivaajia ei sisällytetä toimistolle menevään raporttiin"; // 1194
// %1 sits inside the sentence, as it does in kChangesAdded below. Both texts take the same kind of
// value.
inline constexpr std::string_view kChangesNotAdded = "Muutoksia EI LISÄTÄ %1 RAPORTTIIN TOIMISTOLLE."; // 1030
inline constexpr std::string_view kChangesAdded = "Kaikki muutokset lisätään %1 raporttiin toimistolle"; // 1031
// %1: the late month with its year; %2: the report month.
inline constexpr std::string_view kLateBeyondReach =
    "%1 on yli kuuden kuukauden takana: raportti tallennetaan historiaan, mutta sitä EI LASKETA %2 raporttiin toimistolle.";
inline constexpr std::string_view kRemarkTableFull = "Huomautusten tila ei riitä"; // 1032

// Our own messages for what the classic program passed over in silence or left to the platform.
inline constexpr std::string_view kStudiesRange = "Raamatuntutkistelujen (Rt) määrän on oltava kokonaisluku väliltä 0–63.";
// The limits named here and in kStudiesRange are only text. Changing an entry limit means editing
// these messages as well.
inline constexpr std::string_view kHoursInvalid =
    "Tunnit on annettava kokonaislukuna numeroin (0–65535). Tunnin osia ei voi kirjata tässä.";
// %1 takes the number of characters that were kept.
inline constexpr std::string_view kRemarkCut = "Huomautus oli liian pitkä; siitä tallennettiin vain ensimmäiset %1 merkkiä.";
// %1 takes the character that cannot be stored. The message says the remark stays as it was.
inline constexpr std::string_view kRemarkBadChar = "Huomautuksessa on merkki \"%1\", jota ei voi tallentaa. Huomautusta ei muutettu.";
inline constexpr std::string_view kZeroPioneerHours = "Tienraivaajan tunnit ovat 0. Tallennetaanko silti?";
inline constexpr std::string_view kZeroMissionaryHours = "Lähetystyöntekijän tunnit ovat 0. Tallennetaanko silti?";
inline constexpr std::string_view kZeroHoursStored = "Tunnit ovat 0; raportti tallennettiin silti.";
// The literals are joined, and "\n\n" puts the question in a paragraph of its own.
inline constexpr std::string_view kDiscardTyped =
    "Kuukaudelle %1 kirjoitettuja lukuja ei ole tallennettu. Jos vaihdat kuukautta, ne hylätään.\n\n"
    "Vaihdetaanko kuukautta silti? (Ei: palaa lomakkeelle ja tallenna ensin OK:lla.)";
// %1 stands before the word for reports and %2 before the word for the report, as %1 does in
// kChangesNotAdded and kChangesAdded.
inline constexpr std::string_view kLateListFull =
    "Myöhästyneiden raporttien luettelo on täynnä (%1 raporttia). Raportti tallennettiin, mutta sitä ei "
    "lasketa %2 raporttiin toimistolle.";

} // namespace kelvo::txt
