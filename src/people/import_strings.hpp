/*
 * Finnish user-facing texts for importing persons from a table: the labels a column can be mapped
 * to, errors in reading the file, problems found in single rows, and messages about the whole
 * import. %1, %2 and so on are numbered placeholders.
 */
#pragma once
// Texts of the import of persons from a table (UTF-8).
#include <array>
#include <string_view>

namespace kelvo::txt {

using S = std::string_view;

// The fields a column can be given, in the order of PersonField.
inline constexpr std::array<S, 14> kImpFieldLabels{
    "Ei tuoda", "Etunimi", "Sukunimi", "Koko nimi", "Osoite", "Kotipuhelin", "Matkapuhelin", "Työpuhelin",
    "Sähköposti", "Syntymäaika", "Kastepäivä", "Ryhmä", "Sukupuoli", "Tienraivaaja"};

// Reading the text
inline constexpr S kImpNotInEncoding = "Teksti ei ole kelvollista %1-merkistöä.";
// %1 is the encoding that could not be recognised. The text names UTF-8 and Windows-1252 as the
// forms to save in.
inline constexpr S kImpUnknownEncoding =
    "Tekstin merkistöä ei tunnistettu (%1). Tallenna taulukko UTF-8- tai Windows-1252-muodossa ja yritä uudelleen.";
inline constexpr S kImpBinary = "Tiedosto ei ole tekstiä: tallenna taulukko CSV- tai teksti-muodossa.";
// %1 is the size limit in megabytes.
inline constexpr S kImpTooLarge = "Tiedosto on liian suuri: taulukossa saa olla enintään %1 Mt.";
inline constexpr S kImpEmpty = "Taulukossa ei ole yhtään riviä.";
// %1 is the row limit; reading stops after that many rows.
inline constexpr S kImpTruncated = "Taulukossa on yli %1 riviä; vain ne luettiin.";

// Problems of a row
inline constexpr S kImpNoLastName = "Sukunimi puuttuu.";
// %1 is the field label and %2 the cell text. The three accepted date forms are listed in the
// message.
inline constexpr S kImpNotADate = "%1: \"%2\" ei ole päivämäärä (p.k.vvvv, vvvv-kk-pp tai p/k/vvvv).";
inline constexpr S kImpNoSuchDate = "%1: päivämäärää %2 ei ole olemassa.";
// %2 is the year found, and %3–%4 is the allowed range of years.
inline constexpr S kImpDateOutOfRange = "%1: vuosi %2 ei ole sallituissa vuosissa (%3–%4).";
// %1 is the group text in the cell and %2 the number of existing groups.
inline constexpr S kImpNoSuchGroup = "Ryhmää \"%1\" ei ole (ryhmiä on %2).";
inline constexpr S kImpBadGender = "Sukupuoli \"%1\" ei ole tunnettu (Mies/M tai Nainen/N).";
inline constexpr S kImpBadPioneer =
    "Tienraivaaja \"%1\" ei ole tunnettu (Kyllä, Ei, Tienraivaaja, Erikoistienraivaaja tai Jatkuva osa-aikainen).";
inline constexpr S kImpSameAsRow = "Sama henkilö on jo rivillä %1.";
// %1 is the shortened first name; the 23-character limit on both names together is stated in the
// message.
inline constexpr S kImpFirstShortened = "Etunimi lyhennetään muotoon \"%1\" (nimet yhteensä yli 23 merkkiä).";

// The whole table
inline constexpr S kImpNoNameColumn = "Valitse sarake, jossa on sukunimi tai koko nimi.";
// %1 is the register's capacity, %2 the persons already in it, and %3 the number the table would
// add; nothing is imported in this case.
inline constexpr S kImpOverCapacity =
    "Rekisteriin mahtuu %1 henkilöä; siinä on nyt %2 ja taulukosta lisättäisiin %3. Mitään ei tuotu.";
inline constexpr S kImpNothingToImport = "Taulukossa ei ole tuotavia rivejä.";
inline constexpr S kImpReadOnly = "Tiedot ovat vain luku -tilassa; mitään ei tuotu.";
inline constexpr S kImpStopped = "Tuonti keskeytyi rivillä %1; mitään ei tallennettu.";
// The imported persons stay in memory even though saving failed.
inline constexpr S kImpSaveFailed = "Tuodut henkilöt ovat ohjelmassa, mutta tallennus epäonnistui. Tallenna uudelleen ennen lopettamista.";
inline constexpr S kImpDone = "Tuotu taulukosta: %1 lisätty, %2 päivitetty.";
// Same as kImpDone with a third count for skipped rows.
inline constexpr S kImpDoneSkipped = "Tuotu taulukosta: %1 lisätty, %2 päivitetty, %3 ohitettu.";
// Singular and plural forms of the word for "person", for composing counts.
inline constexpr S kImpPersonOne = "henkilö";
inline constexpr S kImpPersonMany = "henkilöä";

} // namespace kelvo::txt
