/*
 * Holds the UTF-8 texts shown by the XML publisher list export and import, as string_view
 * constants in kelvo::txt. They are compile-time constants with no storage or initialization order
 * to manage at run time. Texts with %1, %2 or %3 are templates whose numbered slots are filled at
 * the point of use. The rest are used as they stand.
 */
#pragma once
// Texts of the XML publisher list (UTF-8).
#include <string_view>

namespace kelvo::txt {

using S = std::string_view;

// The & before a letter marks that letter as the keyboard accelerator of the menu item or control.
inline constexpr S kXmlExportMenu = "Vie &XML-tiedostoon...";
inline constexpr S kXmlImportMenu = "Tuo &XML-tiedostosta...";
inline constexpr S kXmlCreated = "Luotu %1";
// Adjacent literals are joined at compile time into one constant; the \n\n leaves an empty line
// between the question and the guidance below it.
inline constexpr S kXmlBackupQuestion =
    "Haluatko varmuuskopioida nykyiset tiedot?\n\nValitse Kyllä, jos haluat tehdä varmuuskopion, tai Ei, jos "
    "haluat ohittaa varmuuskopioinnin.";
// The one message for any file that fails the acceptance test, whatever the reason (see
// CXmlReadResult::error).
inline constexpr S kXmlMissingData =
    "XML-tiedostosta puuttuu joitakin vaadittuja tietoja. Vie aktiiviset julistajat XML-tiedostoon "
    "(Tiedosto – Vie) ja katso mallia muodostetusta tiedostosta.";
inline constexpr S kXmlChooseFile = "Valitse tuotava XML-tiedosto";
inline constexpr S kXmlChoose = "<< &Valitse<<";
inline constexpr S kXmlUnchoose = ">> &Tyhjennä >>";
inline constexpr S kXmlUpdate = "Päivitä nykyiset tiedot";
inline constexpr S kXmlCreate = "Luo uusi tietue";
inline constexpr S kXmlLinkedMark = " *";

// Our own texts for what the classic program passed over in silence.
inline constexpr S kXmlExportTitle = "Vie XML-tiedostoon";
inline constexpr S kXmlImportTitle = "Tuo XML-tiedostosta";
inline constexpr S kXmlListActive = "&Aktiiviset julistajat";
inline constexpr S kXmlListInactive = "T&oimettomat";
inline constexpr S kXmlListStudents = "&Raamatuntutkisteluoppilaat";
inline constexpr S kXmlChosen = "Valitut";
inline constexpr S kXmlAvailable = "Henkilöt";
inline constexpr S kXmlChooseAll = "Valitse &kaikki";
inline constexpr S kXmlLinkedNote = "* = sama nimi on jo tiedoissa";
inline constexpr S kXmlCannotRead = "Tiedostoa %1 ei voi lukea.";
// Unlike kXmlCannotRead, this form has a second slot after a line break for the reason text.
inline constexpr S kXmlNotRead = "Tiedostoa %1 ei voi lukea:\n%2";
// The numbered slots take the values in the order the caller passes them; the same holds for the
// templates below.
inline constexpr S kXmlBadDate =
    "Henkilön %1 kentän %2 päivämäärä \"%3\" ei ole muotoa VVVV-KK-PP. Mitään ei tuotu.";
inline constexpr S kXmlBadNumber = "Henkilön %1 kentän %2 arvo \"%3\" ei ole kelvollinen luku. Mitään ei tuotu.";
inline constexpr S kXmlBadChar =
    "Henkilön %1 kentässä %2 on merkki \"%3\", jota ei voi tallentaa. Mitään ei tuotu.";
inline constexpr S kXmlExportBadChar = "Henkilön %1 tiedoissa on merkki \"%2\", jota ei voi kirjoittaa tiedostoon.";
// Two number slots: %1 and %2 are filled separately.
inline constexpr S kXmlNoRoom = "Tietoihin mahtuu %1 henkilöä; %2 uutta henkilöä ei mahdu. Mitään ei tuotu.";
inline constexpr S kXmlNoFreeId = "Uudelle henkilölle ei löydy vapaata tunnusta. Mitään ei tuotu.";
inline constexpr S kXmlListFull = "Luetteloon mahtuu %1 henkilöä; tuonti ylittäisi sen. Mitään ei tuotu.";
inline constexpr S kXmlExtensionFailed = "Henkilön %1 pitkää nimeä, sähköpostia ja lisätietoa ei voitu tallentaa.";
inline constexpr S kXmlRemarksFull = "Huomautustaulukko on täynnä; henkilön %1 kaikkia huomautuksia ei tuotu.";
// %1: the count with its word (countText).
inline constexpr S kXmlImported = "Tuotu %1.";
// The two word forms that go with a person count in kXmlImported.
inline constexpr S kPersonOne = "henkilö";
inline constexpr S kPersonMany = "henkilöä";
inline constexpr S kXmlBackupFailed = "Varmuuskopiota ei tehty, joten tuontia ei jatketa.";

} // namespace kelvo::txt
