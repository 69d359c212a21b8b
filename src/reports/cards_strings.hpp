#pragma once
// Texts of the record card, the look-back reports, the lists and the labels (UTF-8). The quoted
// texts are the string table's; the ones marked "own" are ours.
#include <string_view>

namespace kelvo::txt {

inline constexpr std::string_view kNoPublishersInScope = "Ei julistajia tässä valinnassa."; // own

inline constexpr std::string_view kNoGroups = "Kenttäpalvelusryhmiä ei ole määritelty."; // own

inline constexpr std::string_view kNoLabels = "Tarroja ei ole valittu."; // own

inline constexpr std::string_view kNoForms = "Lomakkeita ei ole valittu."; // own

// The print job's and PDF's title of record cards (a print-to-file printer names the file after it).
inline constexpr std::string_view kCardsJobName = "Julistajakortit"; // own

} // namespace kelvo::txt
