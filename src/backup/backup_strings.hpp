/*
 * Holds the user-visible texts of backup, restore, backup checking and the automatic backup as
 * UTF-8 string_view constants in kelvo::txt, so the literals keep Finnish letters and typographic
 * punctuation as they stand. Texts with %1, %2 and so on are templates: the callers in
 * backup_rules.cpp pass them to formatText with an argument list whose order matches the numbers.
 * makeBackup picks one failure text for the step that fails and stops there. recordBackup and the
 * skipped-link loop then append further texts to CBackupResult::message, each after a newline when
 * the message already has text.
 */
#pragma once
// Texts of backup and restore (UTF-8).
#include <array>
#include <string_view>

namespace kelvo::txt {

inline constexpr std::string_view kBackupTitle = "Varmuuskopioi";
inline constexpr std::string_view kRestoreTitle = "Palauta";
// The leading and trailing spaces are part of the literal, as in the other group-title constants
// here; trimming them changes the shown title.
inline constexpr std::string_view kRequiredSpaceGroup = " Varmuuskopioihin tarvitsemasi levytila ";
inline constexpr std::string_view kRequiredSpace = "Vaadittu levytila";
inline constexpr std::string_view kDestinationGroup = " Mihin kopiot tallennetaan ";
inline constexpr std::string_view kBrowse = "&Selaa";
inline constexpr std::string_view kBackupOkPrompt = "Valitse OK luodaksesi kopiot kohteeseen: %1";
inline constexpr std::string_view kNotHere = "%1 Tähän kohteeseen ei voida kopioida.\n\nValitse toinen hakemisto.";
inline constexpr std::string_view kBackupDone = "Varmuuskopiointi on valmis!";
// makeBackup shows this when the Kv9_ folder for the current minute already exists, or when the
// final rename of the work folder fails with EEXIST or ENOTEMPTY. The folder name has only minute
// resolution, so a retry in a later minute gets a new name.
inline constexpr std::string_view kBackupRetry = "Yritä varmuuskopiointia uudelleen minuutin kuluessa.";
// Filled with fileErrorText for one of three paths: the destination, with ENOENT when it is not a
// directory; the work folder, when it cannot be cleared or created; or the final backup folder,
// when the rename fails with any other error.
inline constexpr std::string_view kBackupFolderFailed = "Varmuuskopiokansiota ei voi luoda: %1";
inline constexpr std::string_view kCopyingFile = "Kopioidaan tiedostoa: %1";
inline constexpr std::string_view kCloseButton = "Sulje";
inline constexpr std::string_view kCancelButton = "Peruuta";

inline constexpr std::string_view kFromHistory = "Valitse varmuuskopiot luettelosta";
inline constexpr std::string_view kUseLatest = "Käytä viimeisintä varmuuskopiota";
inline constexpr std::string_view kBrowseBackups = "Selaa varmuuskopioita";
inline constexpr std::string_view kUndoRestore = "Kumoa viimeisin palautus";
inline constexpr std::string_view kUndoPrompt = "Valitse OK kumotaksesi viimeisimmän palautuksen";
inline constexpr std::string_view kWhichFolderGroup = " Mikä kansio sisältää kopiot palautukseen? ";
inline constexpr std::string_view kRestoreOkPrompt = "Valitse OK palauttaaksesi kopiosta: %1";
inline constexpr std::string_view kRestoringFile = "Palautetaan tiedostoa %1";
inline constexpr std::string_view kBackupQuestion =
    "Haluatko varmuuskopioida nykyiset tiedot?\n\nKlikkaa Kyllä tehdäksesi varmuuskopion tai Ei ohittaaksesi "
    "varmuuskopioinnin.";

// Our own messages for failures the classic program passed over in silence.
inline constexpr std::string_view kBackupSaveFailed =
    "Nykyisiä tietoja ei voitu tallentaa, joten varmuuskopiota ei tehty.";
// The most used failure text. %1 is usually a relative path inside the set, but it is also an
// archive subfolder, the manifest file name, the unsynced path relative to the work folder, or the
// backup name when syncing the destination fails. %2 is the reason. Every failure that sets it
// ends in the !ok branch of makeBackup, which removes the work folder and clears
// CBackupResult::copied, so the sentence about the removed partial copy holds for each use.
inline constexpr std::string_view kBackupCopyFailed =
    "Varmuuskopiointi epäonnistui: tiedostoa %1 ei voitu kopioida kokonaan (%2).\n"
    "Keskeneräinen kopio poistettiin. Yritä uudelleen.";
// Arguments are the relative path, pathKindText of what was found, and the source path. A missing
// file is skipped before this check, so only a kind that is neither missing nor regular produces
// this text. It also sets failedFile.
inline constexpr std::string_view kBackupNotRegular =
    "Varmuuskopiota ei tehty: tiedosto %1 ei ole tavallinen tiedosto (%2: %3).\n"
    "Kelvo kopioi vain tavalliset tiedostot, ei linkkien takaa eikä laitteista.";
// Appended by recordBackup only when the data set was read-only, with %1 the path of the backup
// just made. The same branch adds kAsOnDiskMark to the history label, and the quoted mark in this
// text repeats that suffix. It then returns before kelvo.ini is written.
inline constexpr std::string_view kBackupAsOnDisk =
    "Tiedot ovat vain luettavissa, joten niitä ei tallennettu ensin: varmuuskopio %1 on tiedoista sellaisina kuin "
    "ne ovat levyllä. Varmuuskopiohistoriassa se on merkitty \"(vain luku)\".";
// Appended once for each distinct link path collected in skippedLinks, each on its own line, and
// only after the backup has succeeded. A month behind a link is left out, and the backup still
// counts as made.
inline constexpr std::string_view kBackupSkippedLink =
    "Kuukausiarkistoa %1 ei kopioitu: se on symbolinen linkki tietokansion ulkopuolelle, eikä Kelvo kopioi "
    "linkkien takaa.";
// %1 is the backup's path and %2 the error that recordInHistory returned. The backup itself stays
// in place and res.ok is still set, so this text rides along with a successful result.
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
// %1 and %2 leave room for a backup and a reason. The lowercase texts that follow, several with
// their own %1, have the form of a clause that fits after the colon and newline here.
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
// The only restore text here that speaks of a data folder already partly changed. The others end
// by stating that the data folder is unchanged.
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
inline constexpr std::string_view kRestoreDoneFromFile = "Tiedot palautettiin salatusta varmuuskopiosta %1.";
inline constexpr std::string_view kBytes = "%1 tavua";
inline constexpr std::string_view kArchiveLabel = "%1 (kuukausiarkisto)";
inline constexpr std::string_view kRestoreQuestion =
    "Palautetaanko varmuuskopio %1?\n\n%2\n\nNykyiset tiedot siirretään kumoamiskansioon, josta "
    "”Kumoa viimeisin palautus” tuo ne takaisin.";
inline constexpr std::string_view kRestoreIntoEmptyQuestion =
    "Palautetaanko varmuuskopio %1?\n\n%2\n\nTietokansiossa ei ole vielä tietoja, joten mitään ei korvata.";
inline constexpr std::string_view kUndoQuestion =
    "Kumotaanko viimeisin palautus?\n\nTiedot palautetaan sellaisiksi kuin ne olivat ennen palautusta (%1). "
    "Nykyiset tiedot siirretään kumoamiskansioon, josta uusi ”Kumoa viimeisin palautus” tuo ne takaisin.";
inline constexpr std::string_view kUndoDone = "Viimeisin palautus kumottiin.";

// Off the disk, encrypted, automatic, verified.
inline constexpr std::string_view kEncrypt = "Salaa varmuuskopio salasanalla";
inline constexpr std::string_view kLostPassphrase =
    "Jos salasana unohtuu, salattua varmuuskopiota ei voi avata kukaan – ei Kelvo eikä mikään muukaan ohjelma. "
    "Kirjoita salasana muistiin ja säilytä se eri paikassa kuin varmuuskopio.";
inline constexpr std::string_view kPassphraseTitle = "Varmuuskopion salasana";
inline constexpr std::string_view kPassphraseForBackup = "Anna salasana, jolla varmuuskopio salataan.";
inline constexpr std::string_view kPassphraseForFile = "Anna salatun varmuuskopion %1 salasana.";
inline constexpr std::string_view kPassphraseEmpty = "Salasana ei voi olla tyhjä.";
inline constexpr std::string_view kPassphraseMismatch = "Salasanat eivät ole samat. Kirjoita sama salasana kahdesti.";
inline constexpr std::string_view kWrongPassphrase = "Väärä salasana";
inline constexpr std::string_view kPlace = "Paikka";
inline constexpr std::string_view kHomePlace = "Kotikansio: %1";
inline constexpr std::string_view kDrivePlace = "%1: %2";
inline constexpr std::string_view kOtherPlace = "Valittu kansio: %1";
inline constexpr std::string_view kPlaceMissing =
    "Kansiota %1 ei löydy. Jos se on muistitikulla tai ulkoisella levyllä, liitä se koneeseen tai valitse toinen paikka.";
inline constexpr std::string_view kAutoGroup = " Automaattinen varmuuskopiointi ";
inline constexpr std::string_view kAutoOn = "Varmuuskopioi automaattisesti, kun Kelvo suljetaan";
inline constexpr std::string_view kAutoInterval = "Kun edellisestä varmuuskopiosta on kulunut";
inline constexpr std::string_view kAutoDays = " päivää";
// States in words the retention rule that backup_plan.hpp gives for backupsToRemove: the ten
// newest, plus the newest of each of the last 12 months. The literal does not follow that code by
// itself, so a change to the rule needs a matching change here.
inline constexpr std::string_view kAutoNote =
    "Automaattiset varmuuskopiot tehdään yllä valittuun paikkaan, ja ne salataan, kun salaus on valittu. "
    "Vanhoista säilyvät kymmenen uusinta ja viimeisen 12 kuukauden kunkin kuukauden uusin.";
inline constexpr std::string_view kVerifyButton = "&Tarkista varmuuskopiot";
inline constexpr std::string_view kVerifyTitle = "Varmuuskopioiden tarkistus";
inline constexpr std::string_view kVerifyNone = "Kansiossa %1 ei ole varmuuskopioita.";
inline constexpr std::string_view kVerifying = "Tarkistetaan %1/%2: %3";
inline constexpr std::string_view kVerifyStop = "&Keskeytä";
inline constexpr std::string_view kVerifyStopped = "Tarkistus keskeytettiin, ja %1 varmuuskopiota jäi tarkistamatta.";
// Four numbered placeholders, filled in order by formatText like every template in this namespace.
inline constexpr std::string_view kVerifySummary = "%1 kunnossa, %2 vaurioitunut, %3 ei voi tarkistaa (%4).";
inline constexpr std::string_view kEncrypting = "Salataan varmuuskopiota (salasanasta johdetaan avain)...";
inline constexpr std::string_view kDecrypting = "Avataan salattua varmuuskopiota %1...";
inline constexpr std::string_view kSettingsNotSaved = "Asetuksia ei voitu tallentaa: %1";
inline constexpr std::string_view kKeyringStoreFailed =
    "Salasanaa ei voitu tallentaa työpöydän avainnippuun (%1).\n\nAutomaattisia salattuja varmuuskopioita ei tehdä, "
    "koska Kelvo ei tallenna salasanaa muualle. Varmuuskopioi käsin tästä ikkunasta.";
inline constexpr std::string_view kAutoRunning = "Tehdään automaattista varmuuskopiota kansioon %1...";
// Both this text and the next end by pointing the user to a manual backup from the Tiedosto menu.
// The arrow is a literal character of the UTF-8 text.
inline constexpr std::string_view kAutoNoKeyring =
    "Automaattista salattua varmuuskopiota ei tehty: työpöydän avainnippu ei vastaa (%1), eikä Kelvo tallenna "
    "salasanaa muualle. Tee varmuuskopio käsin: Tiedosto → Varmuuskopioi.";
inline constexpr std::string_view kAutoNoPassphrase =
    "Automaattista salattua varmuuskopiota ei tehty: salasanaa ei ole tallennettu työpöydän avainnippuun. Tee "
    "salattu varmuuskopio kerran käsin (Tiedosto → Varmuuskopioi), niin salasana tallennetaan automaattisia "
    "varmuuskopioita varten.";
inline constexpr std::string_view kAutoFailed = "Automaattinen varmuuskopiointi epäonnistui:\n%1";
// %1 and %2 are filled in order, like the other templates. CAutoBackupResult keeps the check of
// the new backup in its verify field and sets ok to false when that check fails.
inline constexpr std::string_view kAutoNotGood = "Automaattinen varmuuskopio %1 tehtiin, mutta tarkistus ei onnistunut: %2";
inline constexpr std::string_view kSameDevice =
    "Uusin varmuuskopio on samalla levyllä kuin tiedot: jos levy hajoaa, menetetään molemmat.";
inline constexpr std::string_view kChooseOtherPlace = "Valitse toinen paikka...";

} // namespace kelvo::txt
