/*
 * Holds the Finnish UTF-8 texts of publisher maintenance and the field service groups, as
 * string_view constants grouped by dialog. An ampersand marks the letter of a control's access
 * key. Texts with %1, %2 … are filled by position through formatText, as refuseWhenListFull does
 * with kListFull. Texts with %s and %d take printf-style arguments in order. Changing a text's
 * placeholders means changing every caller's arguments too.
 */
#pragma once
// Texts of publisher maintenance and the field service groups (UTF-8).
#include "store/store_strings.hpp"

#include <array>
#include <string_view>

namespace kelvo::txt {

using S = std::string_view;

// Publisher list
inline constexpr S kPublishersCommand = "&Julistajat";
// Captions and window titles carry no ampersand; button and command texts do.
inline constexpr S kChoosePublisher = "Valitse julistaja";
inline constexpr S kEditDots = "&Muokkaa...";
inline constexpr S kAddPublisher = "&Lisää julistaja";
inline constexpr S kClose = "&Sulje";
inline constexpr S kChoose = "&Valitse";
inline constexpr S kCancelAmp = "&Peruuta";
inline constexpr S kInactiveTitle = "Toimettomat";
inline constexpr S kStudentsTitle = "Raamatuntutkisteluoppilaat";

// Add choice
inline constexpr S kAddChoiceTitle = "Lisää julistaja";
// The three choices of adding a publisher: a new person, one from the inactive list, or one from
// the Bible student list.
inline constexpr S kAddBrandNew =
    "Lisää julistaja, joka ei ole toimettomien tai raamatuntutkisteluoppilaiden listalla";
inline constexpr S kAddFromInactive = "Siirrä elvytetty julistaja toimettomien listalta";
inline constexpr S kAddFromStudents = "Siirrä uusi julistaja raamatuntutkisteluoppilaiden listalta";
inline constexpr S kCancel = "Peruuta";

// Month questions
inline constexpr S kMonthWhen = "Kk jolloin";
// These complete monthQuestion, which puts kMonthWhen, the display name and one of them together
// with single spaces.
inline constexpr S kStartedAsPublisher = "aloitti julistajana";
inline constexpr S kWasReactivated = "elvytettiin";
inline constexpr S kBecameInactive = "tuli toimettomaksi";

// Editor
inline constexpr S kEditorTitle = "Muokkaa julistajatietoja";
inline constexpr S kFirstName = "Etunimi";
inline constexpr S kLastName = "Sukunimi";
inline constexpr S kAddress = "Osoite";
inline constexpr S kHomePhone = "Kotipuhelin";
inline constexpr S kMobilePhone = "Matkapuhelin";
inline constexpr S kWorkPhone = "Työpuhelin";
inline constexpr S kEmail = "Sähköposti";
inline constexpr S kBirthDate = "Syntymäaika";
inline constexpr S kBaptismDate = "Kastepvm";
inline constexpr S kMale = "Mies";
inline constexpr S kFemale = "Nainen";
inline constexpr S kHeadOfFamily = "Perheenpää";
inline constexpr S kElder = "Vanhin";
inline constexpr S kServant = "Avustava palvelija";
inline constexpr S kBaptizedBrother = "Kastettu veli";
inline constexpr S kContinuousAux = "Jatkuva osa-aikainen";
inline constexpr S kRegularPioneer = "Tienraivaaja";
inline constexpr S kSpecialPioneer = "Erikoistienraivaaja";
inline constexpr S kAnointed = "Voideltu";
inline constexpr S kSpecialServant = "Erikoiskokoajanpalvelija";
inline constexpr S kMissionary = "Lähetystyöntekijä";
inline constexpr S kDeaf = "Kuuroja";
inline constexpr S kBlind = "Sokeita";
inline constexpr S kInPrison = "Vankiloissa olevat";
// The consent box text is shown as written, the regulation number included.
inline constexpr S kConsent = "Suostumus henkilötietojen käsittelyyn (EU 2016/679)";
inline constexpr S kOk = "&OK";
inline constexpr S kPrevious = "&Edellinen";
inline constexpr S kNext = "&Seuraava";
inline constexpr S kDelete = "Po&ista"; // Alt+P is Peruuta's
inline constexpr S kStatusButton = "&Julistajan tila";
inline constexpr S kLongName = "Pitkä &nimi ";
inline constexpr S kSpecialNeeds = "Erikoistarpeet";
inline constexpr S kContactPerson = "Yhteyshenkilön yhteystiedot";
inline constexpr S kAppointments = "Nimitykset";
inline constexpr S kCopy = "Kopio";
inline constexpr S kPaste = "Liitä";
inline constexpr S kClearCopy = "Tyhjennä";
// Takes three printf arguments, %s, %d and %s; the ampersand makes the first character of the
// first %s the button's access key.
inline constexpr S kGroupButtonFormat = "( &%s%d ) %s";
inline constexpr S kChooseGroup = "Valitse kenttäpalvelusryhmä";
inline constexpr S kEditHousehold = "Muokkaa huonekuntaa";
inline constexpr S kShowHousehold = "Näytä huonekunta";
// One %d, the age in whole years.
inline constexpr S kAgeFormat = "%d v";

// Status dialog
inline constexpr S kStatusTitle = "Julistajan tila";
// %1 takes the person's name.
inline constexpr S kStatusCaption = "%1 tilanne";
inline constexpr S kStatusNew = "Uusi julistaja (Ensimmäistä kertaa palveluksessa)";
inline constexpr S kStatusMovedRegular = "Säännöllinen, muuttanut toisesta seurakunnasta";
inline constexpr S kStatusMovedIrregular = "Epäsäännöllinen, muuttanut toisesta seurakunnasta";
inline constexpr S kStatusReactivated = "Elvytetty";
inline constexpr S kStatusClear = "Tyhjennä tämän julistajan tila";
inline constexpr S kStatusNote =
    "Kk jolloin tämä julistaja elvytettiin tai raportoi ensimmäisen kerran TEIDÄN seurakuntaanne.";
inline constexpr S kHelp = "O&hje"; // Alt+O is OK's

// Delete dialog
inline constexpr S kDeleteTitle = "Poista";
// Returned by CDeleteDialogModel as the texts of its permanent and temporary choices.
inline constexpr S kDeletePermanently = "Poista pysyvästi";
inline constexpr S kDeleteTemporarily = "Poista tilapäisesti";

// List names in capacity messages
inline constexpr S kListInactive = "Toimettomat";
inline constexpr S kListMoved = "Poismuuttaneet";
inline constexpr S kListDeleted = "Poistetut";

// Groups
inline constexpr S kGroupsCommand = "&Kenttäpalvelusryhmät";
inline constexpr S kGroupsTitle = "Muokkaa kenttäpalvelusryhmiä";
inline constexpr S kColOverseer = "KPR-valvoja";
inline constexpr S kColAssistant = "Apulainen";
inline constexpr S kColPlace = "Sijainti";
inline constexpr S kColDay = "Päivä";
inline constexpr S kColTime = "Aika";
// Ten printf arguments in pairs and singles, tab-separated into the columns of a group line; the
// pairs join two pieces without a space.
inline constexpr S kGroupLineFormat = "%s%d \t%s%s \t%s%s \t%s \t%s \t%s";
inline constexpr S kNotInFile = "* ei ole julistajatiedostossa";
inline constexpr S kEditGroupFormat = "Muokkaa %1";
inline constexpr S kGroupWord = "Ryhmä";
// Four numbered placeholders, %1 to %4; the two paragraphs are split by the embedded blank line.
inline constexpr S kUndefineGroupsQuestion =
    "Ryhmällä %1 ei ole valvojaa. Ryhmät ovat käytössä vain ensimmäiseen valvojattomaan ryhmään asti, "
    "joten kun ryhmäluettelo suljetaan, %2 ryhmää (%3) ja niiden %4 julistajaa jäävät ilman ryhmää.\n\n"
    "Poistetaanko valvoja silti?";
inline constexpr S kGroupMembers = "Ryhmän jäsenet";
inline constexpr S kDone = "&Valmis";
inline constexpr S kGroupNameOptional = "Ryhmän nimi ( valinnainen )";
inline constexpr S kChoosePlain = "Valitse";

// Members dialog
inline constexpr S kMembersTitle = "Julistajat ryhmässä %1";
inline constexpr S kIncludeInactive = "Sisältää toimettomat *";
inline constexpr S kPublishersWord = "Julistajat";
// A %d count then a %s word, normally kInactiveWord.
inline constexpr S kInactiveCountFormat = "( %d %s * )";
inline constexpr S kInactiveWord = "Toimettomat";
inline constexpr S kWithoutGroup = "Ryhmiin kuulumattomat julistajat";
inline constexpr S kAllGroups = "***";
inline constexpr S kToGroup = "ryhmään %1";
inline constexpr S kChooseArrows = "<<< Valitse <<<";
inline constexpr S kDonePlain = "Valmis";

// Group choosers
inline constexpr S kGroupChooserTitle = "Kenttäpalvelusryhmät";
inline constexpr S kReportGroupChooserTitle = "Poimi kenttäpalvelusryhmä";
inline constexpr S kPrint = "Tulosta";

// Other publisher group
inline constexpr S kOtherGroupsCommand = "&Muut julistajaryhmät";
inline constexpr S kOtherGroupTitle = "Uusi julistajaryhmä";
inline constexpr S kOtherGroupExplanation =
    "Anna uuden ryhmän nimi. Käytä tätä, kun luot ryhmän julistajista, jotka eivät sovi "
    "olemassa oleviin ryhmiin.";
inline constexpr S kUseThisGroup = "Ota tämä ryhmä käyttöön";
inline constexpr S kRenameGroupTitle = "Muuta ryhmän nimeä";
inline constexpr S kRenameQuestion = "Ryhmään %2 on merkitty %1. Mitä haluat tehdä?"; // %1: countText
// The singular and plural word that fill %1 of kRenameQuestion together with a count.
inline constexpr S kPublisherOne = "julistaja";
inline constexpr S kPublisherMany = "julistajaa";
// %1 is the old group and %2 the new one.
inline constexpr S kRenameKeep = "Siirrä kaikki ryhmästä %1 ryhmään %2";
inline constexpr S kRenameRemoveAll = "Poista kaikki";

// Circuit overseer
inline constexpr S kCircuitOverseer = "Kierrosvalvojan";

// Our own messages for refusals the classic program made in silence.
inline constexpr S kFieldTooLong = "Kenttään %1 mahtuu enintään %2 merkkiä; siinä on nyt %3.";
inline constexpr S kCharNotStorable =
    "Merkkiä \"%1\" ei voi tallentaa kenttään %2. Kirjoita se jollakin toisella merkillä.";
inline constexpr S kNotText = "Kentän %1 sisältö ei ole kelvollista tekstiä.";
inline constexpr S kControlChar =
    "Kentässä %1 on ohjausmerkki (esimerkiksi sarkain tai rivinvaihto), jota ei voi tallentaa.";
inline constexpr S kLastNameMissing =
    "Sukunimi puuttuu, joten tietoja ei tallennettu. Kirjoita sukunimi tai valitse Peruuta.";
inline constexpr S kCoNameMissing =
    "Sukunimessä pitää olla vähintään kaksi merkkiä, joten tietoja ei tallennettu.";
// refuseWhenFull fills %1 with kRecordCapacity - 1.
inline constexpr S kRecordsFull =
    "Uutta henkilöä ei voi lisätä: tietoihin mahtuu enintään %1 henkilöä, ja paikat ovat täynnä.";
inline constexpr S kNoFreeId = "Uutta henkilöä ei voi lisätä: vapaita henkilötunnuksia ei ole jäljellä.";
// refuseWhenListFull fills %1 with the display name, %2 with the list name and %3 with the
// capacity.
inline constexpr S kListFull = "%1 ei voi siirtää: listalla %2 on jo enimmäismäärä %3 henkilöä.";
// %1 takes the person and %2 the entry limit of the appointments file.
inline constexpr S kAppointmentsFull =
    "Nimitystä ei voitu kirjata henkilölle %1: tiedostoon tappt.dat mahtuu enintään %2 merkintää.";
inline constexpr S kEmailNotSaved = "Henkilön %1 sähköpostiosoitetta ei voitu tallentaa tiedostoon xten7.dat.";

// %1 takes the missing id.
inline constexpr S kNoSuchPerson = "Henkilöä, jonka tunnus on %1, ei ole.";
inline constexpr S kNotAHead = "%1 ei ole perheenpää.";
// %1 takes the name of a head of family who cannot join another household.
inline constexpr S kHeadsHousehold =
    "%1 on perheenpää, jonka huonekunnassa on jäseniä, joten hän ei voi liittyä toiseen huonekuntaan.";

// The dialogs' own texts: frames of the editor and the buttons whose work comes with later
// features.
inline constexpr S kFramePerson = "Henkilötiedot";
inline constexpr S kFrameDates = "Päivämäärät";
inline constexpr S kFrameFamily = "Sukupuoli ja perhe";
inline constexpr S kFramePrivileges = "Palvelus";
inline constexpr S kFrameNeeds = "Erityisryhmät";
inline constexpr S kComesWithHouseholds =
    "Ei vielä käytössä: tulee huonekuntien ja yhteystietojen myötä.";
inline constexpr S kComesWithAppointments = "Ei vielä käytössä: tulee nimitysten myötä.";
inline constexpr S kComesWithPrinting = "Ei vielä käytössä: tulee raporttien tulostuksen myötä.";
inline constexpr S kAtMostChars = "Enintään %1 merkkiä";
// Shown when an edit is tried while an earlier month is viewed.
inline constexpr S kNoEditingInView = "Aiemman kuukauden tietoja ei voi muokata.";

} // namespace kelvo::txt
