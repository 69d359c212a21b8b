/*
 * Holds, as constexpr UTF-8 string views, the Finnish messages that tell why an XML file could not
 * be read, along with short phrases that name the fault found at a place in the file. A %1, %2 or
 * %3 in a text marks where the caller puts a value.
 */
#pragma once
// Texts of the XML document component (UTF-8): why a file could not be read.
#include <string_view>

namespace kelvo::xml::txt {

using S = std::string_view;

inline constexpr S kNotUtf8 = "XML-tiedosto on merkitty UTF-8-muotoiseksi, mutta se sisältää virheellisiä merkkejä.";
// %1 takes the name of the encoding the file declares.
inline constexpr S kUnsupportedEncoding = "XML-tiedoston merkistöä \"%1\" ei tueta.";
// %1 takes what was found wrong, %2 the line and %3 the column where it stands.
inline constexpr S kNotWellFormed = "XML-tiedosto ei ole kelvollista XML:ää: %1 (rivi %2, sarake %3).";
inline constexpr S kNoElement = "XML-tiedostossa ei ole yhtään elementtiä.";

// What the parser found wrong at the place it names.
inline constexpr S kBadTag = "tunnistamaton merkintä";
inline constexpr S kBadPi = "virheellinen käsittelyohje (<?…?>)";
inline constexpr S kBadComment = "virheellinen kommentti (<!--…-->)";
inline constexpr S kBadCdata = "virheellinen CDATA-osa";
inline constexpr S kBadDoctype = "virheellinen DOCTYPE-määrittely";
inline constexpr S kBadText = "virheellinen teksti";
inline constexpr S kBadStartTag = "virheellinen alkutagi";
inline constexpr S kBadAttribute = "virheellinen määrite";
inline constexpr S kBadEndTag = "virheellinen lopputagi";
inline constexpr S kTagMismatch = "lopputagi ei vastaa alkutagia";
inline constexpr S kUnclosed = "tiedosto loppuu kesken, elementti jää sulkematta";
inline constexpr S kNoMemory = "muisti loppui";
inline constexpr S kReadError = "lukuvirhe";
inline constexpr S kDoctype = "XML-tiedosto sisältää DOCTYPE-määrittelyn, jota ei turvallisuussyistä lueta.";
inline constexpr S kTooComplex = "XML-tiedostossa on liikaa tai liian syvälle sisäkkäisiä elementtejä.";
// %1 takes the size limit in megabytes.
inline constexpr S kTooLarge = "XML-tiedosto on liian suuri (yli %1 Mt).";

} // namespace kelvo::xml::txt
