/*
 * Finnish texts for building and mailing a group's collection file, importing the returned file
 * and importing reports from CSV. Placeholders %1, %2 and so on are filled by formatText in the
 * order of its argument list. Texts that name a count take it through countText, using the
 * singular and plural word pair defined next to them.
 */
#pragma once
// Texts of collection files, mail and the CSV import of reports (UTF-8). Texts with a number in
// their comment are the string table's; the rest are our own.
#include <array>
#include <string_view>

namespace kelvo::txt {

using SV = std::string_view;

// Hub buttons
inline constexpr SV kCollectionSaveButton = "Luo keräysluettelo kenttäpalvelusryhmän valvojalle (.t09)";
// .t09 is the extension collectionFileName gives the file that is sent out; .t19 is the kind the
// import's file chooser asks for.
inline constexpr SV kCollectionImportButton = "Tuo keräysluettelo kenttäpalvelusryhmän valvojalta (.t19)";

// Collection dialog
inline constexpr SV kCollectionTitle = "Rakennetaan keräysluetteloa ryhmälle %1"; // 1320
inline constexpr SV kMonthShortTitle = "Kk";                                      // 1170
inline constexpr SV kCollectionMonth = "Keräyskuukausi";
// %1 is the overseer's group text, converted from CP1252 by leaderText.
inline constexpr SV kLeader = "Johtaja: %1";                 // 1299
inline constexpr SV kPublishersCount = "Julistajat";         // 1060
inline constexpr SV kMissingReports = "Puuttuvat raportit";  // 1322
// %1 is the collection month's name; the option shows only when emptyVisible holds, that is, when
// at least one publisher has already reported.
inline constexpr SV kEmptyCollection = "Valmista uusi (tyhjä) keräysluettelo: %1"; // 1321
inline constexpr SV kSendToAssistant = "Lähetä tiedosto sähköpostina ryhmän apulaiselle";
// sendText uses this when the recipient has an address (%1), and uses kNoAddress with the
// contact's name otherwise.
inline constexpr SV kCreateAndSend = "Luo ja lähetä tiedosto osoitteeseen %1";     // 1316
inline constexpr SV kNoAddress = "Ei sähköpostiosoitetta: %1";         // 1319
inline constexpr SV kCreateAndSave = "Luo ja tallenna keräystiedosto";    // 1317
// Label of the save button once saveEnabled is false: nobody is missing and the empty option is
// off.
inline constexpr SV kCollectionDone = "Kerääminen valmis";                // 1318
inline constexpr SV kSecretaryEmail = "Sihteerin sähköpostiosoite";
inline constexpr SV kOtherGroup = "Valitse toinen ryhmä";
inline constexpr SV kReady = "Valmis";
// %1 is the full path save() wrote to.
inline constexpr SV kCollectionSaved = "Keräystiedosto %1 on tallennettu."; // 1308
inline constexpr SV kCollectionFileWord = "Keräystiedosto";                 // 1314
inline constexpr SV kMailNote = "Liitetiedoston voi avata Kelvolla. Palauta päivitetty .t19-tiedosto."; // 1315
inline constexpr SV kNoGroups = "Kenttäpalvelusryhmiä ei ole määritelty.";
// Used as the failure reason when the dialog has no mailer, so it becomes the %1 of
// kCollectionMailFailed.
inline constexpr SV kNoMailer = "sähköpostin lähetys ei ole käytettävissä"; // 61840
// %1 is the failure reason, %2 the saved path and %3 the recipient address; the file is already
// saved when this is shown.
inline constexpr SV kCollectionMailFailed =
    "Sähköpostia ei voitu lähettää: %1.\n\nKeräystiedosto on tallennettu: %2\nLähetä se itse liitteenä osoitteeseen %3.";

// .t19 import
inline constexpr SV kChooseT19 = "Valitse .t19-tiedosto kenttäpalvelusryhmän valvojalta"; // 1306
inline constexpr SV kT19Filter = "Keräystiedostot KPR-valvojalta (.t19)";                 // 1307
// %1 is the file's month name and %2 the report month's; wrongMonthText returns an empty text
// instead when the two indexes agree.
inline constexpr SV kWrongMonth =
    "Väärä kuukausi!\n\nTämä .t19-tiedosto on kuukauden %1 raportit.\n\nNyt kerätään kuukauden %2 raportteja."; // 1311
// availableText and selectedText append a space and the count to these two texts.
inline constexpr SV kAvailable = "Kirjattavissa olevat raportit ="; // 1312
inline constexpr SV kSelected = "Valitut raportit =";                      // 1313
inline constexpr SV kImportSelected = "Tuo valitut raportit";
inline constexpr SV kSelectAll = "Valitse kaikki";
inline constexpr SV kClearAll = "Poista kaikki";
inline constexpr SV kNewData = "Uudet tiedot";
inline constexpr SV kReplaced = "Korvataan";
inline constexpr SV kLateReport = "Myöhästynyt raportti – %1";
inline constexpr SV kMoreLines = "… ja %1."; // %1: countText with kOtherOne/kOtherMany
inline constexpr SV kOtherOne = "muu";
inline constexpr SV kOtherMany = "muuta";
inline constexpr SV kRemarksTitle = "Huomautuksia"; // 1019
// %2 takes a reason; the next two texts are what readCollectionFile puts in its error field.
inline constexpr SV kNotCollectionFile = "Tiedosto %1 ei ole keräystiedosto: %2.";
// %1 is the file size in bytes, which is too small to hold even the header record.
inline constexpr SV kCollectionTooShort = "se on lyhyempi kuin yksi 816 tavun tietue (%1 tavua)";
// %1 is the header's month byte, which is refused when it is above 11.
inline constexpr SV kCollectionBadMonth = "sen otsikon kuukausi on %1, kun sen pitää olla 0–11";
// %1 is the publisher, %2 the month name, %3 the figure's label, %4 its value and %5 its maximum;
// collectionLines then drops that month's line.
inline constexpr SV kFigureOutOfRange =
    "Julistajan %1 raportissa (%2) on %3 %4, enemmän kuin raportissa voi olla (enintään %5); tätä raporttia ei tuoda.";
inline constexpr SV kCannotRead = "Tiedostoa %1 ei voi lukea.";
inline constexpr SV kFileProblems = "Tiedostosta %1 luettiin vain osa:\n%2";
// %1 is the header's record count and %2 the number of records that fit in the file; the remarks
// are then reported with 0 read.
inline constexpr SV kRecordsMissing =
    "Otsikon mukaan tiedostossa on %1 julistajaa, mutta vain %2 tietuetta on kokonaisena.";
inline constexpr SV kRemarksMissing =
    "Otsikon mukaan tiedostossa on %1 huomautusta, mutta vain %2 on kokonaisena.";
// %1 is the publisher, %2 the 1-based remark number and %3 the month name; the number was larger
// than the count of remarks read from the file.
inline constexpr SV kRemarkNumberBad = "Julistajan %1 huomautuksen numero %2 (%3) ei osoita mihinkään huomautukseen; se ohitettiin.";
// %1 is the 1-based entry number; 43 is the width of the text area less its terminating byte.
inline constexpr SV kRemarkUnterminated = "Huomautus %1 ei päättynyt nollatavuun; siitä luettiin 43 ensimmäistä merkkiä.";
// %1 is the first and last name as the file record holds them; a match needs both to equal an
// active publisher's names exactly.
inline constexpr SV kPublisherNotFound = "Julistajaa %1 ei löytynyt julistajista; hänen raporttiaan ei tuoda.";
inline constexpr SV kNothingToImport = "Tiedostossa ei ole uusia raportteja tuotavaksi.";
// previewRow fills these columns in this order; the tooltip pairs each of the first seven with its
// stored value and shows the remark last.
inline constexpr std::array<SV, 8> kPreviewColumns = {"Julk.", "Videot", "Tunnit", "Uk", "Rt", "Osallistui", "Hyvitys", "Huomautuksia"};
inline constexpr SV kCannotWrite = "Tiedostoa %1 ei voitu kirjoittaa: %2";

// CSV import
inline constexpr SV kChooseCsv = "Valitse CSV-tiedosto, jossa ovat raportit (%1)."; // 1478
inline constexpr SV kCsvFilter = "CSV (.csv)";                                          // 1469
inline constexpr SV kCsvInvalid =
    "CSV-tiedostoa ei voi tuoda. Sen ensimmäinen rivi on otsikkorivi, ja sen jälkeen kullakin rivillä on "
    "yhden julistajan raportti: nimi (tai etunimi ja sukunimi), Osallistui, Raamatuntutkisteluja, Tunnit ja "
    "Huomautuksia. Esimerkki on ohjeen sivulla \"Raporttien tuonti CSV-tiedostosta\"."; // 1470
// Why this file is refused, after kCsvInvalid; the counts are countText.
inline constexpr SV kCsvOpenQuote = "Tiedosto loppuu kesken lainausmerkeissä olevan kentän: lainausmerkki jää sulkematta.";
inline constexpr SV kCsvHeaderShort = "Otsikkorivillä (rivi %1) on vain %2; niitä tarvitaan vähintään 4.";
inline constexpr SV kCsvNoData = "Otsikkorivin jälkeen ei ole yhtään raporttiriviä.";
inline constexpr SV kCsvFieldCount =
    "Rivillä %1 on %2, mutta otsikkorivillä on %3. Jos luvuissa on desimaalipilkku, tallenna tiedosto "
    "puolipiste-erottimin tai laita luvut lainausmerkkeihin.";
inline constexpr SV kFieldOne = "kenttä";
inline constexpr SV kFieldMany = "kenttää";
inline constexpr SV kColumnOne = "sarake";
inline constexpr SV kColumnMany = "saraketta";
inline constexpr SV kCsvNotNumber =
    "Rivin %1 sarakkeessa %2 (\"%3\") on \"%4\", joka ei ole luku. Korjaa tiedosto ja tuo se uudelleen; "
    "mitään ei tuotu.";
// The eight fields a source column can map to; the last two take a whole name, in either word
// order, in place of separate first and last names.
inline constexpr std::array<SV, 8> kCsvTargets = {
    "Etunimi", "Sukunimi", "Osallistui", "Raamatuntutkisteluja", "Tunnit", "Huomautuksia",
    "Nimi ( Etunimi Sukunimi )", "Nimi ( Sukunimi, Etunimi )"}; // 1471, 1472, 1500, 1436, 1417, 1019, 1476, 1477
inline constexpr SV kChooseSource = "Valitse lähdesarake (.csv)";
inline constexpr SV kChooseTarget = "Valitse kohdekenttä";
inline constexpr SV kRemoveMapping = "Poista";
inline constexpr SV kContinue = "Jatka";
inline constexpr SV kFromHoursOption = "* -> %1 = %2 > 0";
inline constexpr SV kSkipUnmatched = "Ohita tunnistamattomat julistajat";
// The count of names that match no publisher, with its word (countText).
inline constexpr SV kUnknownOne = "tuntematon julistaja"; // 1475
inline constexpr SV kUnknownMany = "tuntematonta julistajaa";
inline constexpr SV kNeedNameColumn =
    "Valitse nimisarake: joko \"Nimi\" tai sekä \"Etunimi\" että \"Sukunimi\".";
inline constexpr SV kUnmatchedLeft =
    "Kaikkia nimiä ei ole yhdistetty julistajiin. Yhdistä ne tai valitse \"Ohita tunnistamattomat julistajat\".";
inline constexpr SV kCsvTooLarge =
    "Tiedostoa %1 ei tuoda: se on liian suuri (%2 Mt). Raporttitiedoston koko voi olla enintään %3 Mt.";
inline constexpr SV kCsvValueIgnored = "Rivi %1 (%2): sarakkeen \"%3\" arvoa \"%4\" ei hyväksytty; tallennettu arvo säilyy.";
inline constexpr SV kCsvRemarkBad = "Rivi %1 (%2): huomautuksessa on merkki \"%3\", jota ei voi tallentaa; huomautus ohitettiin.";
// 43 is the same limit the remark entries of a collection file hold.
inline constexpr SV kCsvRemarkCut = "Rivi %1 (%2): huomautuksesta tallennetaan vain 43 ensimmäistä merkkiä.";

} // namespace kelvo::txt
