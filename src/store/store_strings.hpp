/*
 * Message texts of the data store, for the user: the Finnish weekday names, the titles and prefix
 * of field service groups, and the messages about month archives, failed or interrupted saves,
 * restores and undos, damaged or altered data files and the data folder lock. Each %n is a
 * numbered placeholder, and several texts hold line breaks and blank lines of their own.
 */
#pragma once
// Texts of the store's own messages (UTF-8).
#include <array>
#include <string_view>

namespace kelvo::txt {

// Field service groups
inline constexpr std::array<std::string_view, 7> kDayNames = {"Maanantai", "Tiistai",  "Keskiviikko", "Torstai",
                                               "Perjantai", "Lauantai", "Sunnuntai"};
// These titles take the person's name as %1 after a colon; kGroupPrefix ends in "#", so whatever
// follows it comes right after that sign.
inline constexpr std::string_view kOverseerTitle = "Valvoja: %1";
inline constexpr std::string_view kServantTitle = "Palvelija: %1";
inline constexpr std::string_view kConductorTitle = "Johtaja: %1";
inline constexpr std::string_view kGroupPrefix = "KPR #";

// Month archive
inline constexpr std::string_view kArchiveFailed =
    "Kuukauden arkistokopiota ei voitu tallentaa kansioon %1:\n%2\n\nKuukauden alustus jatkuu, mutta "
    "tästä kuukaudesta ei ole arkistokopiota. Tee varmuuskopio tiedoista.";
// %1 is the folder the archive copy was saved to and %2 the reason it could not be entered in the
// backup history; unlike kArchiveFailed, the copy itself exists here.
inline constexpr std::string_view kArchiveHistoryFailed =
    "Kuukauden arkistokopio tallennettiin kansioon %1, mutta sitä ei voitu merkitä varmuuskopiohistoriaan:\n%2";

// Damaged files, interrupted saves and the folder lock
inline constexpr std::string_view kFailureReason = "Syy: %1.";
// States that no file was changed and that the changes are still held in the program; %1 is the
// reason.
inline constexpr std::string_view kCommitFailed =
    "Tietoja ei tallennettu: %1.\nMitään tiedostoa ei muutettu; tiedot ovat ennallaan sellaisina kuin ne "
    "viimeksi tallennettiin. Muutokset ovat yhä ohjelmassa, joten voit yrittää uudelleen.";
// Unlike kCommitFailed, this one states that the new data already counts as saved and that the
// save is finished the next time the data folder is opened.
inline constexpr std::string_view kCommitUnfinished =
    "Tallennusta ei saatu vietyä loppuun: %1.\nUudet tiedot on merkitty tallennetuiksi, ja tallennus viedään "
    "loppuun, kun tietokansio avataan seuraavan kerran.";
// The only recovery text with a placeholder (%1, the reason); it states that the data is not
// opened.
inline constexpr std::string_view kRecoveryFailed =
    "Edellinen tallennus oli keskeytynyt, eikä sitä voitu viedä loppuun: %1.\n"
    "Tietoja ei avata, jottei mitään menetetä.";
// The Completed / Discarded pairs below cover interrupted saves, restores, undos of a restore and
// month archives; none of them has a placeholder.
inline constexpr std::string_view kRecoveryCompleted =
    "Edellinen tallennus oli keskeytynyt. Se vietiin nyt loppuun, ja tiedot ovat sellaisina kuin ne tallennettiin.";
inline constexpr std::string_view kRecoveryDiscarded =
    "Edellinen tallennus oli keskeytynyt ennen kuin se valmistui. Tiedot ovat sellaisina kuin ne viimeksi "
    "tallennettiin kokonaan.";
inline constexpr std::string_view kRestoreCompleted =
    "Edellinen palautus oli keskeytynyt. Se vietiin nyt loppuun: tiedot ovat varmuuskopion tiedot, ja palautusta "
    "edeltäneet tiedot ovat kumoamiskansiossa.";
inline constexpr std::string_view kRestoreDiscarded =
    "Edellinen palautus oli keskeytynyt ennen kuin se ehti muuttaa mitään. Tiedot ovat ennallaan.";
inline constexpr std::string_view kUndoCompleted =
    "Edellinen palautuksen kumoaminen oli keskeytynyt. Se vietiin nyt loppuun.";
inline constexpr std::string_view kUndoDiscarded =
    "Edellinen palautuksen kumoaminen oli keskeytynyt ennen kuin se ehti muuttaa mitään. Tiedot ovat ennallaan.";
inline constexpr std::string_view kArchiveCompleted =
    "Kuukauden arkistointi oli keskeytynyt. Se vietiin nyt loppuun.";
inline constexpr std::string_view kArchiveDiscarded =
    "Kuukauden arkistointi oli keskeytynyt ennen kuin se valmistui. Arkistokopio tehdään uudelleen, kun kuukausi "
    "aloitetaan.";
// Refers to a restore by an earlier version of the program, rolled back to the state before it.
inline constexpr std::string_view kOldRestoreRolledBack =
    "Ohjelman aiemman version palautus oli keskeytynyt kesken. Tiedot palautettiin sellaisiksi kuin ne olivat "
    "ennen sitä.";
// %1 opens the sentence as its subject and %2 is the reason; the text asks the user to fix the
// cause, for example folder permissions, and try again.
inline constexpr std::string_view kMovesRolledBack =
    "%1 ei voitu viedä loppuun: %2.\nSe peruttiin, ja tiedot ovat sellaiset kuin ennen sitä. Korjaa syy (esimerkiksi "
    "kansion oikeudet) ja yritä uudelleen.";
// These three noun phrases are in the grammatical form that fits the opening %1 of
// kMovesRolledBack.
inline constexpr std::string_view kWhatRestore = "Palautusta";
inline constexpr std::string_view kWhatUndo = "Palautuksen kumoamista";
inline constexpr std::string_view kWhatArchive = "Kuukausiarkistoa";
// A question: %1 lists the files that differ from Kelvo's last save, and the text says that
// answering No opens the data read-only.
inline constexpr std::string_view kRecordQuestion =
    "Tietokansion tiedostot eivät ole sellaisia kuin Kelvo ne viimeksi tallensi:\n%1\n\n"
    "Tiedostoja on ehkä muutettu Kelvon ulkopuolella, ne on katkaistu tai kopioitu vanhemmasta kopiosta. Jos "
    "tiedot luetaan tällaisinaan ja tallennetaan, niistä puuttuva osa häviää lopullisesti.\n\n"
    "Hyväksytäänkö tiedostot sellaisinaan? Jos vastaat Ei, tiedot avataan vain luettaviksi, ja voit palauttaa ne "
    "varmuuskopiosta.";
// Shown after a read-only open for the same reason; it names the kelvo-cli accept-files command as
// the other way to accept the files.
inline constexpr std::string_view kRecordReadOnly =
    "Tiedot on avattu vain luettaviksi: tietokansion tiedostot eivät ole sellaisia kuin Kelvo ne viimeksi "
    "tallensi:\n%1\n\nPalauta tiedot varmuuskopiosta. Jos tiedostoja muutettiin tarkoituksella, avaa tiedot "
    "uudelleen ja hyväksy tiedostot (tai kelvo-cli accept-files).";
// %1 lists the files that could not be read; the data opens read-only and nothing is saved over
// those files.
inline constexpr std::string_view kDamagedFiles =
    "Kaikkia tietokansion tiedostoja ei voitu lukea:\n%1\n\nTiedot avataan vain luettaviksi, eikä mitään "
    "tallenneta näiden tiedostojen päälle. Korjaa tiedosto tai palauta se varmuuskopiosta ja avaa tiedot uudelleen.";
inline constexpr std::string_view kMainFileUnreadable =
    "Päätiedostoa %1 ei voi lukea: %2.\nTietoja ei avata, jottei mitään menetetä.";
// %1 is the file and %2, in parentheses, the detail of why it is not a data file.
inline constexpr std::string_view kMainFileNotData =
    "Tiedosto %1 ei ole Kelvon tietotiedosto, tai se on vaurioitunut (%2).\n"
    "Tietoja ei avata, jottei mitään menetetä. Palauta tiedosto varmuuskopiosta.";
// %1 folder, %2 process, %3 machine, %4 the time the use began.
inline constexpr std::string_view kFolderInUse =
    "Tietokansio %1 on jo käytössä toisessa Kelvossa (prosessi %2, kone %3, %4 alkaen).\nSulje se ensin.";
// The order differs from kFolderInUse: %1 folder, %2 machine, %3 process, %4 user, %5 a time
// phrase; the text ends with the question whether to take the lock.
inline constexpr std::string_view kFolderLockedElsewhere =
    "Tietokansion %1 on lukinnut kone %2 (prosessi %3, käyttäjä %4) %5.\n\nJos Kelvo ei ole enää käynnissä "
    "sillä koneella, voit ottaa lukon itsellesi. Jos se on yhä käynnissä, kummankin tallennukset voivat kadota.\n\n"
    "Otetaanko lukko?";
inline constexpr std::string_view kFolderLockFailed = "Tietokansiota %1 ei voitu lukita: %2.";

} // namespace kelvo::txt
