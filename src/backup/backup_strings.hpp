#pragma once
// Texts of backup and restore (UTF-8).
#include <array>
#include <string_view>

namespace kelvo::txt {

inline constexpr std::string_view kBackupTitle = "Varmuuskopioi";
inline constexpr std::string_view kRestoreTitle = "Palauta";
inline constexpr std::string_view kRequiredSpaceGroup = " Varmuuskopioihin tarvitsemasi levytila ";
inline constexpr std::string_view kRequiredSpace = "Vaadittu levytila";
inline constexpr std::string_view kDestinationGroup = " Mihin kopiot tallennetaan ";
inline constexpr std::string_view kBrowse = "&Selaa";
inline constexpr std::string_view kBackupOkPrompt = "Valitse OK luodaksesi kopiot kohteeseen: %1";
inline constexpr std::string_view kNotHere = "%1 Tähän kohteeseen ei voida kopioida.\n\nValitse toinen hakemisto.";
inline constexpr std::string_view kBackupDone = "Varmuuskopiointi on valmis!";
inline constexpr std::string_view kBackupRetry = "Yritä varmuuskopiointia uudelleen minuutin kuluessa.";
inline constexpr std::string_view kBackupFolderFailed = "Varmuuskopiokansiota ei voi luoda: %1";
inline constexpr std::string_view kCopyingFile = "Kopioidaan tiedostoa: %1";
inline constexpr std::string_view kCloseButton = "Sulje";
inline constexpr std::string_view kCancelButton = "Peruuta";

inline constexpr std::string_view kFromHistory = "Valitse varmuuskopiot luettelosta";
inline constexpr std::string_view kUseLatest = "Käytä viimeisintä varmuuskopiota";
inline constexpr std::string_view kBrowseBackups = "Selaa varmuuskopioita";
inline constexpr std::string_view kUndoRestore = "Kumoa viimeisin palautus";
inline constexpr std::string_view kUndoPrompt = "Valitse OK kumotaksesi ( peru ) viimeisin palautus";
inline constexpr std::string_view kWhichFolderGroup = " Mikä kansio sisältää kopiot palautukseen? ";
inline constexpr std::string_view kRestoreOkPrompt = "Valitse OK palauttaaksesi kopiosta: %1";
inline constexpr std::string_view kRestoringFile = "Palautetaan tiedostoa %1";
inline constexpr std::string_view kBackupQuestion =
    "Haluatko varmuuskopioida nykyiset tiedot?\n\nKlikkaa Kyllä tehdäksesi varmuuskopion tai Ei ohittaaksesi "
    "varmuuskopioinnin.";

// Our own messages for failures the classic program passed over in silence.
inline constexpr std::string_view kBackupSaveFailed =
    "Nykyisiä tietoja ei voitu tallentaa, joten varmuuskopiota ei tehty.";
inline constexpr std::string_view kBackupCopyFailed =
    "Varmuuskopiointi epäonnistui: tiedostoa %1 ei voitu kopioida kokonaan (%2).\n"
    "Keskeneräinen kopio poistettiin. Yritä uudelleen.";
inline constexpr std::string_view kBackupNotRegular =
    "Varmuuskopiota ei tehty: tiedosto %1 ei ole tavallinen tiedosto (%2: %3).\n"
    "Kelvo kopioi vain tavalliset tiedostot, ei linkkien takaa eikä laitteista.";
inline constexpr std::string_view kBackupAsOnDisk =
    "Tiedot ovat vain luettavissa, joten niitä ei tallennettu ensin: varmuuskopio %1 on tiedoista sellaisina kuin "
    "ne ovat levyllä. Varmuuskopiohistoriassa se on merkitty \"(vain luku)\".";
inline constexpr std::string_view kBackupSkippedLink =
    "Kuukausiarkistoa %1 ei kopioitu: se on symbolinen linkki tietokansion ulkopuolelle, eikä Kelvo kopioi "
    "linkkien takaa.";
inline constexpr std::string_view kBackupHistoryFailed =
    "Varmuuskopio tehtiin kansioon %1, mutta sitä ei voitu merkitä varmuuskopiohistoriaan:\n%2";
inline constexpr std::string_view kSourceUnreadable =
    "Palautettavaa tiedostoa %1 ei voi lukea. Tietoja ei palautettu.";
inline constexpr std::string_view kSourceIsDataFolder =
    "Tietokansiota ei voi palauttaa itsestään. Valitse varmuuskopiokansio.";
inline constexpr std::string_view kRestoreFailed =
    "Palautus epäonnistui: tiedostoa %1 ei voitu kopioida kokonaan (%2).\n"
    "Tietokansio on ennallaan; mitään ei palautettu.";
inline constexpr std::string_view kUndoSaveFailed =
    "Nykyisiä tietoja ei voitu kopioida kumoamiskansioon: tiedosto %1 (%2).\n"
    "Tietokansio on ennallaan; mitään ei palautettu.";
inline constexpr std::string_view kSourceNotWhole =
    "Varmuuskopiota %1 ei palautettu, koska se ei ole kokonainen tai kelvollinen:\n%2\n\n"
    "Tietokansio on ennallaan; mitään ei palautettu. Valitse toinen varmuuskopio.";
inline constexpr std::string_view kSourceCutCopy =
    "kopiointi on jäänyt kesken (kansiossa on keskeneräinen tiedosto %1)";
inline constexpr std::string_view kSourceLacksFile =
    "tiedosto %1 puuttuu, vaikka Kelvo tallentaa sen aina tietojen mukana: varmuuskopiointi on jäänyt kesken (%2)";
inline constexpr std::string_view kSourceLacksReferred =
    "tiedosto %1 puuttuu, vaikka henkilötiedot viittaavat siihen: varmuuskopiointi on jäänyt kesken";
inline constexpr std::string_view kSourceManifestBroken =
    "varmuuskopion tiedostoluettelo %1 on vaurioitunut tai keskeneräinen";
inline constexpr std::string_view kSourceListedMissing =
    "tiedosto %1 puuttuu, vaikka se on varmuuskopion tiedostoluettelossa";
inline constexpr std::string_view kSourceNotKelvo =
    "tiedosto %1 ei ole Kelvon tietotiedosto (sen otsikkotietue ei kelpaa)";
inline constexpr std::string_view kSourceCopyDiffers =
    "tiedoston sisältö ei vastaa varmuuskopion tiedostoluetteloa (tiedosto on muuttunut tai vaurioitunut)";
inline constexpr std::string_view kRestoreUnfinished =
    "Palautusta ei saatu vietyä loppuun: %1.\nTietokansio on jo osin palautettu, ja palautus viedään loppuun, kun "
    "tietokansio avataan seuraavan kerran. Sulje Kelvo ja avaa se uudelleen; siihen asti tiedot ovat vain luettavissa.";
inline constexpr std::string_view kRestoreSaveQuestion =
    "Tallennetaanko muutokset ennen palautusta?\n\nKyllä: muutokset tallennetaan ja ne voi palauttaa "
    "kumoamalla palautuksen. Ei: muutokset hylätään.";
inline constexpr std::string_view kRestoreLacksQuestion =
    "Varmuuskopiossa %1 ei ole tiedostoluetteloa, ja siitä puuttuu nykyisistä tiedoista:\n%2\n\n"
    "Jos palautat sen, nämä tiedot poistuvat tietokansiosta (ne siirtyvät kumoamiskansioon, ja \"Kumoa viimeisin "
    "palautus\" tuo ne takaisin). Palautetaanko silti?";
inline constexpr std::string_view kRestoreLacksRefused =
    "Varmuuskopiota %1 ei palautettu: siinä ei ole tiedostoluetteloa, ja siitä puuttuu nykyisistä tiedoista:\n%2\n\n"
    "Tietokansio on ennallaan.";
inline constexpr std::string_view kRestoreBlocked =
    "Palautusta ei tehty: %1.\nTietokansio on ennallaan; mitään ei palautettu.";
inline constexpr std::string_view kRestoreDone = "Tiedot palautettiin kansiosta %1.";
inline constexpr std::string_view kBytes = "%1 tavua";
inline constexpr std::string_view kArchiveLabel = "%1 (kuukausiarkisto)";
inline constexpr std::string_view kRestoreQuestion =
    "Palautetaanko varmuuskopio %1?\n\n%2\n\nNykyiset tiedot siirretään kumoamiskansioon, josta "
    "”Kumoa viimeisin palautus” tuo ne takaisin.";
inline constexpr std::string_view kUndoQuestion =
    "Kumotaanko viimeisin palautus?\n\nTiedot palautetaan sellaisiksi kuin ne olivat ennen palautusta (%1). "
    "Nykyiset tiedot siirretään kumoamiskansioon, josta uusi ”Kumoa viimeisin palautus” tuo ne takaisin.";
inline constexpr std::string_view kUndoDone = "Viimeisin palautus kumottiin.";

} // namespace kelvo::txt
