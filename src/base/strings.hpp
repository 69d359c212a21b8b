/*
 * Holds the program's user-visible Finnish texts as string_view constants over literals, so they
 * need no storage of their own at run time. Texts with %1 … %9 are patterns for formatText;
 * adjacent literals join into one constant, and "\n" marks the line breaks inside a message.
 */
#pragma once
// The Finnish string table (UTF-8). Texts quoted by number in the design notes keep that number
// in their comment.
#include <array>
#include <string_view>

namespace kelvo::txt {

using S = std::string_view;

// Element 0 is January: with CDate's months 1–12, month m is element m - 1.
inline constexpr std::array<S, 12> kMonthNames = {
    "Tammikuu", "Helmikuu", "Maaliskuu", "Huhtikuu", "Toukokuu", "Kesäkuu",
    "Heinäkuu", "Elokuu", "Syyskuu", "Lokakuu", "Marraskuu", "Joulukuu"}; // 3 + m
// The same order as kMonthNames, as three-letter forms.
inline constexpr std::array<S, 12> kMonthShort = {
    "Tam", "Hel", "Maa", "Huh", "Tou", "Kes", "Hei", "Elo", "Syy", "Lok", "Mar", "Jou"}; // 1203 + m

inline constexpr S kLanguage = "finnish";

// Data folder and saving
inline constexpr S kCannotCreate =
    "Uutta tiedostoa ei voi luoda: %1.\nPoista Vain luku -määritys hakemistosta / tiedostosta "
    "tai hanki tarvittavat oikeudet luoda tiedostoja tähän kansioon.";
inline constexpr S kNoMemory = "Muisti ei riitä tietojen lukemiseen. Sulje muita ohjelmia ja käynnistä Kelvo uudelleen.";
// A sentence complete in itself, with no placeholder.
inline constexpr S kDuplicateCo =
    "Tiedoissa on useampi kuin yksi kierrosvalvoja. Vain ensimmäinen pidetään kierrosvalvojana; tarkista muiden tiedot.";
inline constexpr S kDuplicateName = "on tuplanimi.";
inline constexpr S kReplaceEarlier = "Vaihdetaanko aikaisemmat tiedot?";
inline constexpr S kSaveChanges = "Tallennetaanko muutokset?";
inline constexpr S kPleaseWait = "Odota .....\n\ntiedot tallennetaan";
// kNotice1, kNotice2 and kNotice3 are separate sentences, and each ends with its own full stop.
inline constexpr S kNotice1 =
    "Tämä ohjelma on tarkoitettu avuksi kuukausittaisen raportin laskentaan ja valmistamiseen.";
inline constexpr S kNotice2 = "Se ei korvaa tai muuta ohjeita, jotka on annettu seurakuntien sihteereille.";
inline constexpr S kNotice3 =
    "Kaikki kortit ja lomakkeet tulee täyttää ja ylläpitää annettujen ohjeiden mukaisesti.";

// Our own messages for faults the classic program passed over in silence.
inline constexpr S kOverCapacity =
    "Tiedostossa tdat9.bin on %1 tietuetta, mutta ohjelmaan mahtuu vain %2.\n"
    "Vain ensimmäiset %2 luettiin. Tiedot avataan vain luettaviksi, jotta ylimääräiset "
    "tietueet eivät katoa tallennettaessa.";
// %1 is the text that follows the line break.
inline constexpr S kReadOnlyNoSave =
    "Tiedot on avattu vain luettaviksi, eikä niitä tallenneta:\n%1";
inline constexpr S kSaveFailed = "Tallennus epäonnistui. Näitä tiedostoja ei tallennettu:\n%1";
// Only %1 is filled in, and the rest of the message is fixed.
inline constexpr S kHeaderMarkerMissing =
    "Tiedostoa %1 ei tallennettu: sen otsikkotietue on vaurioitunut, eikä nimien tallennusmuotoa "
    "voi päätellä. Mitään ei tallennettu, jottei tietoja menetetä. Palauta tiedosto varmuuskopiosta.";
// Five arguments, used in order %1 to %5, and the quotes around %1 and %5 are part of the text.
inline constexpr S kCharReplaced =
    "Merkkiä \"%1\" ei voi tallentaa kenttään %2 (%3) kohtaan %4. Se korvattiin merkillä \"%5\".";
inline constexpr S kMeetingNotConverted =
    "Vanhan version läsnäolotiedostoa meeting.dat ei voida muuntaa. "
    "Kokousten läsnäolijamäärät alkavat tyhjinä.";
// As in kOverCapacity, %2 appears twice and is filled from a single argument.
inline constexpr S kListFileCut = "Tiedostossa %1 on yli %2 tietuetta; vain ensimmäiset %2 luettiin.";
inline constexpr S kTableCut = "Tiedostossa %1 on enemmän merkintöjä kuin ohjelmaan mahtuu (%2); ylimääräiset jätettiin pois.";

// Mail and telephone through the desktop. The reasons complete "Sähköpostia ei voitu lähettää: %1".
inline constexpr S kMailUnavailable =
    "työpöydän sähköpostiohjelmaa ei löytynyt (xdg-email puuttuu tai ei käynnisty)";
inline constexpr S kMailFailed = "sähköpostiohjelma ei ottanut viestiä vastaan";
// Two arguments: %1 ends the first sentence and %2 follows "osoitteeseen".
inline constexpr S kReminderMailFailed =
    "Sähköpostia ei voitu lähettää: %1.\n\nLähetä muistutus itse omasta sähköpostiohjelmastasi osoitteeseen %2.";
inline constexpr S kTelephoneUnavailable =
    "Puhelua ei voitu aloittaa: koneessa ei ole ohjelmaa, joka soittaa puheluita. Soita numeroon %1 puhelimella.";
inline constexpr S kUseCloseButton = "Sulje ensin esikatselu sen omalla Sulje-painikkeella.";

// Password
inline constexpr S kAskPassword = "Anna salasana";
inline constexpr S kAskOldPassword = "Anna vanha salasana";

// Attendance blocks
inline constexpr S kMidweekMeeting = "Viikkokokous";
inline constexpr S kWeekendMeeting = "Viikonlopun kokous";

// Settings sections and keys
inline constexpr S kSecLabels = "Tarrat";
// Keys are UTF-8, so size() counts bytes rather than letters: "Päivämäärä" has 10 letters but 15
// bytes, because each "ä" takes two.
inline constexpr S kKeyBirthDate = "Syntymäaika";
inline constexpr S kKeyAltLabel = "Vaihtoehtoinen tarra";
inline constexpr S kKeyLeftMargin = "Vasen marginaali";
inline constexpr S kSecReports = "Raportit";
inline constexpr S kKeyGrid = "Näytä ruudukko";
inline constexpr S kKeyMissing = "Puuttuvat raportit";
inline constexpr S kKeyTopMargin = "Ylämarginaali";
inline constexpr S kKeyDate = "Päivämäärä";
// Unlike the keys around it, this constant is a pattern and takes one argument.
inline constexpr S kDialFormat = "Soita %1";
inline constexpr S kKeyInUse = "Käytössä";
inline constexpr S kSecOtherGroups = "Muut ryhmät";

} // namespace kelvo::txt
