#pragma once
// Texts of the XML document component (UTF-8): why a file could not be read.
#include <string_view>

namespace kelvo::xml::txt {

using S = std::string_view;

inline constexpr S kNotUtf8 = "XML-tiedosto on merkitty UTF-8-muotoiseksi, mutta se sisältää virheellisiä merkkejä.";
inline constexpr S kUnsupportedEncoding = "XML-tiedoston merkistöä \"%1\" ei tueta.";
inline constexpr S kNotWellFormed = "XML-tiedosto ei ole kelvollista XML:ää (kohta %1: %2).";
inline constexpr S kDoctype = "XML-tiedosto sisältää DOCTYPE-määrittelyn, jota ei turvallisuussyistä lueta.";
inline constexpr S kTooComplex = "XML-tiedostossa on liikaa tai liian syvälle sisäkkäisiä elementtejä.";
inline constexpr S kTooLarge = "XML-tiedosto on liian suuri (yli %1 Mt).";

} // namespace kelvo::xml::txt
