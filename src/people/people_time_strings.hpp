/*
 * Declares the Finnish user-visible texts of the inactive, moved and deleted publisher dialogs,
 * the pioneer lists and hour requirement, appointments, households, emergency contacts, extended
 * data and Bible students as std::string_view constants. Because each is inline constexpr, every
 * translation unit that includes the header shares one definition, and nothing is allocated at
 * start-up. Placeholders come in two styles. %1 and %2 are positional slots of the kind formatText
 * fills from a list of strings. %s and %d are printf-style and need arguments of matching type and
 * order.
 */
#pragma once
// Texts of the inactive, moved and deleted lists, the pioneer lists, appointments, households,
// contacts and Bible students (UTF-8).
#include <string_view>

namespace kelvo::txt {

using S = std::string_view;

// Inactive dialog
inline constexpr S kInactiveDialogTitle = "Lisää - Muokkaa - Poista - Toimettomien elvyttäminen";
// The spaces at both ends are part of the value and are shown; code that trims or compares these
// captions must keep them, as in kSixMonthsRight, kPublisherBox, kDeletedBox, kMovedLeft and
// kNeedsFrame.
inline constexpr S kInactiveLeft = " Toimeton julistaja ";
inline constexpr S kSixMonthsRight = " Ei raportoinut 6 kk ";
inline constexpr S kPublisherBox = " Julistaja ";
inline constexpr S kMoveToInactive = "Siirrä toimettomiin";
inline constexpr S kReactivatedAction = "Elvytetty";
// The & marks the following letter as the Windows mnemonic and is not shown; kMoveAwayAction,
// kAddArrows, kRemoveArrows, kAddMember and kStudentsCommand use the same mark.
inline constexpr S kEditAmp = "&Muokkaa";
inline constexpr S kFilterLastSix = "Viimeiset kuusi kk";
// kFilterServiceYear and kCurrentServiceYear hold the same text as separate constants, so changing
// one leaves the other as it was.
inline constexpr S kFilterServiceYear = "Kuluva palvelusvuosi";
inline constexpr S kFilterLast12 = "Viimeiset 12 kk";
inline constexpr S kFilterOver12 = "Yli 12 kk";
inline constexpr S kFilterAll = "Kaikki";
inline constexpr S kDeletedDialogTitle = "Muokkaa – Poista pysyvästi – Palauta";
inline constexpr S kDeletedBox = " Poistetut ";
inline constexpr S kRestore = "Palauta";
// %1 is the only slot, so formatText fills it from a one-element list; kReallyUndoMove works the
// same way.
inline constexpr S kReallyDelete = "Haluatko todella poistaa: %1?";
inline constexpr S kDeletedCommand = "Poistetut";

// Moved dialog
inline constexpr S kMovedDialogTitle = "Poismuuttaneet";
inline constexpr S kNoReportIn = "Ei raporttia %1 ";
inline constexpr S kIrregular = "Epäsäännöllinen";
inline constexpr S kMovedLeft = " Muuttaneet julistajat ";
inline constexpr S kMoveAwayAction = "< < &Siirrä < <";
inline constexpr S kDeletePlain = "Poista";
inline constexpr S kUndoMove = "> > Kumoa siirto > >";
inline constexpr S kReallyUndoMove = "Haluatko todella kumota muuton: %1?";
inline constexpr S kMovedAway = "muuttanut";
inline constexpr S kReturned = "palasi";

// Inactive and deleted editor
inline constexpr S kRemoveFromGroupList = "Poista kenttäpalvelusryhmäluettelosta";
inline constexpr S kDeletedWhen = "poistettiin";

// Pioneer lists
inline constexpr S kAuxPioneersTitle = "Osa-aikaisia tienraivaajia";
inline constexpr S kRegularPioneersTitle = "Tienraivaajia";
inline constexpr S kSpecialPioneersTitle = "Erikoistienraivaajia";
// printf-style: two strings, then two ints, in this order; passing an int where %s stands is
// undefined behaviour.
inline constexpr S kPioneerListTitle = "%s - %s %d ( %d )";
inline constexpr S kAddArrows = "<<<    &Lisää    <<<";
inline constexpr S kRemoveArrows = ">>>  &Poista   >>>";
inline constexpr S kOthersWord = "Muut julistajat";

// Hour requirement
inline constexpr S kRequirementTitle = "Tienraivaajan vuosi-/kk-tilanne";
inline constexpr S kRequirementCommand = "Tienraivaajien tunnit";
inline constexpr S kPioneerFrom = "Tienraivaaja alusta %1";
inline constexpr S kMissingTotal = "Tunteja puuttuu yhteensä ( %1 ) = ";
inline constexpr S kMissingAverage = "Tunteja puuttuu keskim. ( %1 ) = ";
inline constexpr S kPrintChosen = "Tulosta valitut raportit";
// The escaped inner quotes repeat kPrintChosen word for word, so a change to that label has to be
// made here too.
inline constexpr S kPrintHint =
    "Rastita \"Tulosta valitut raportit\" ja listasta tienraivaajat, joiden julistajakortit tulostetaan.";
inline constexpr S kServiceYearLine = "%s : %d";
inline constexpr S kCurrentServiceYear = "Kuluva palvelusvuosi";

// Appointments
inline constexpr S kPrivilegesTitle = "Palvelusetuoikeudet";
inline constexpr S kStarts = "Alkaa";
inline constexpr S kEnds = "Päättyy";
// %1 is the most entries tappt.dat can hold; kEmergencyFull and kSpecialNeedsFull take the same
// kind of limit for emerg.dat and spneed.dat.
inline constexpr S kAppointmentsFullNow =
    "Nimityksiä ei voi tallentaa: tiedostoon tappt.dat mahtuu enintään %1 merkintää, ja se on täynnä.";

// Households
inline constexpr S kHouseholdCaption = "Perheenjäsenet\nkotitaloudessa";
inline constexpr S kAddMember = "&Lisää jäsen";
inline constexpr S kRemoveMemberPrefix = "Poista - ";
inline constexpr S kChooseMember = "Valitse perheenjäsen";
inline constexpr S kHeadNote = "*  Perheenpää *";
inline constexpr S kOtherHouseholdNote = "#  Siirretty toiseen perheeseen #";
// printf-style with one string; the result starts with a space, so it can be appended straight
// after other text.
inline constexpr S kListMarkFormat = " ( %s )";
inline constexpr S kHouseholdLogFull =
    "Muutoksia on tehty niin monta, että Peruuta ei voi enää perua niitä kaikkia.";

// Emergency contacts
inline constexpr S kEmergencyContact = "Yhteyshenkilön yhteystiedot";
inline constexpr S kEmergencyInfo = "Lisätiedot (valinnainen)";
inline constexpr S kJw = "JT";
inline constexpr S kSharedContactNote = "Tämä yhteystieto on jaettu.  Muutos vaikuttaa toisiin käyttäjiin.";
inline constexpr S kDontUseContact = "Älä käytä tätä yhteystietoa";
inline constexpr S kUseExistingContact = "Käytä olemassa olevaa yhteyshenkilöä";
inline constexpr S kClearFields = "Tyhjennetäänkö kentät?";
inline constexpr S kContactTooShort = "Yhteyshenkilön tiedoissa pitää olla vähintään kaksi merkkiä.";
inline constexpr S kEmergencyFull =
    "Yhteystietoa ei voi tallentaa: tiedostoon emerg.dat mahtuu enintään %1 yhteystietoa.";
inline constexpr S kSpecialNeedsFull =
    "Erityistarvetta ei voi tallentaa: tiedostoon spneed.dat mahtuu enintään %1 merkintää.";
inline constexpr S kNoFreeNumber = "Uudelle merkinnälle ei ole vapaata numeroa.";

// Extended data
inline constexpr S kExtendedTitle = "Laajennettu";
inline constexpr S kLongNameLabel = "Nimi";
inline constexpr S kOtherContact = "Muu yhteystieto";
inline constexpr S kNeedsFrame = " Erityistarpeet ";
inline constexpr S kUseSharedNeed = "Käytä yhteisiä erityistarpeita";
inline constexpr S kSharedNeedsTitle = "Yhteiset erityistarpeet";
inline constexpr S kStopSharedNeed = "Lopeta yhteisen tarpeen käyttö";
inline constexpr S kSharedNeedNote = "Tämä on yhteinen tarve.  Muokkaukset vaikuttavat toisiin käyttäjiin.";
inline constexpr S kAllOptional = "Kaikki kentät ovat vapaaehtoisia.\nVoit jättää niistä tyhjäksi minkä tahansa tai kaikki.";
inline constexpr S kExtensionNotSaved = "Henkilön %1 lisätietoja ei voitu tallentaa tiedostoon xten7.dat.";

// Bible students
inline constexpr S kStudentsCommand = "&Raamatuntutkisteluoppilaat";
inline constexpr S kChooseStudent = "Valitse raamatuntutkisteluoppilas";
inline constexpr S kStudentEditorTitle = "Muokkaa raamatuntutkisteluoppilasta";
inline constexpr S kChooseConductor = "Valitse raamatuntutkistelun johtaja";
inline constexpr S kClearConductor = "Tyhjennä raamatuntutkistelun johtaja";
inline constexpr S kConductorLabel = "Raamatuntutkistelun johtaja";
inline constexpr S kStudentNameShort = "Sukunimessä pitää olla vähintään kaksi merkkiä.";

// Our own refusals
inline constexpr S kNotOnList = "%1 ei ole listalla %2.";
// The 24 is written into the text rather than passed in a slot, so it doesn't follow a change in
// the number of stored months.
inline constexpr S kMonthOutsideWindow = "Kuukausi %1 ei ole tallennettujen 24 kuukauden sisällä.";

} // namespace kelvo::txt
