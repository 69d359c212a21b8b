#pragma once
// Texts of the store's own messages (UTF-8).
#include <array>
#include <string_view>

namespace kelvo::txt {

// Field service groups
inline constexpr std::array<std::string_view, 7> kDayNames = {"Maanantai", "Tiistai",  "Keskiviikko", "Torstai",
                                               "Perjantai", "Lauantai", "Sunnuntai"};
inline constexpr std::string_view kOverseerTitle = "Valvoja: %1";
inline constexpr std::string_view kServantTitle = "Palvelija: %1";
inline constexpr std::string_view kConductorTitle = "Johtaja: %1";
inline constexpr std::string_view kGroupPrefix = "KPR #";

// Month archive
inline constexpr std::string_view kArchiveFailed =
    "Kuukauden arkistokopiota ei voitu tallentaa kansioon %1:\n%2\n\nKuukauden alustus jatkuu, mutta "
    "tästä kuukaudesta ei ole arkistokopiota. Tee varmuuskopio tiedoista.";
inline constexpr std::string_view kArchiveHistoryFailed =
    "Kuukauden arkistokopio tallennettiin kansioon %1, mutta sitä ei voitu merkitä varmuuskopiohistoriaan:\n%2";

} // namespace kelvo::txt
