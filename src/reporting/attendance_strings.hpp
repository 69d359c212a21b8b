/*
 * Finnish texts for meeting attendance, grouped by where they are shown: the entry dialog, the
 * export, and the year view with its printed form. Placeholders %1 and %2 are filled in the order
 * of the caller's argument list. Texts marked "own" have no string-table entry.
 */
#pragma once
// Texts of meeting attendance: the entry dialog, the export and the year view (UTF-8). Texts
// with a number in their comment are the string table's; the rest are our own.
#include <array>
#include <string_view>

namespace kelvo::txt {

// Entry dialog
inline constexpr std::string_view kAttendanceEntryTitle = "Kokousten läsnäolijamäärät"; // 1039
inline constexpr std::string_view kAttendanceTotal = "Yht";                              // 1130
inline constexpr std::string_view kAttendanceAverage = "Keskim.";                        // 1131
// A & before a letter marks that letter as the control's keyboard access key.
inline constexpr std::string_view kAttendanceDone = "&Valmis";
inline constexpr std::string_view kAttendanceYear = "V&uosi";
inline constexpr std::string_view kAttendanceMonth = "&Kuukausi";
// %1 takes the month name and %2 the year; the trailing comment gives the printf form of the same
// text.
inline constexpr std::string_view kWorkingMonth = "%1 - %2"; // "%s - %d": month name, four-digit year
inline constexpr std::string_view kWeekNotNumber =
    "Viikon läsnäolijamääräksi kelpaavat vain numerot."; // own
// %1 is the refused figure; 65535 is the most a 16-bit stored weekly figure holds, the same limit
// storeWeeks clamps to.
inline constexpr std::string_view kWeekTooLarge =
    "Läsnäolijamäärä %1 on liian suuri: suurin mahdollinen on 65535."; // own
inline constexpr std::string_view kDiscardAttendance =
    "Hylätäänkö läsnäolijamääriin tehdyt muutokset?"; // own

// Export
inline constexpr std::string_view kAttendanceExportCommand = "Vie läsnäolijamäärät";
inline constexpr std::string_view kAttendanceFileStem = "Läsnäolijamäärät"; // 1164
inline constexpr std::string_view kExportDone = "Viety %1\nNäytä kansiossa?"; // 1015
// Six headings in a fixed order; the trailing numbers list their string-table entries, with
// 1129-1131 covering three in a row.
inline constexpr std::array<std::string_view, 6> kExportHeader = {"Kokous", "Kk", "Jul", "Yht", "Keskim.",
                                                                  "Julistajia"}; // 1014, 1170, 1129-1131, 1139
inline constexpr std::array<std::string_view, 2> kMeetingLabels = {"Lehd", "Uk"}; // 1016, 1017

// Year view and its printed form
inline constexpr std::string_view kAttendanceYearTitle = "Vuosi/kuukausi kokousten läsnäolijamäärät";
inline constexpr std::string_view kAttendanceFormTitle = "SEURAKUNNAN KOKOUSTEN LÄSNÄOLIJAMÄÄRÄT"; // 1457
inline constexpr std::string_view kServiceYear = "Palvelusvuosi";                                   // 1431
inline constexpr std::string_view kFormMeetings = "Kokousten määrä";                                // 1458
inline constexpr std::string_view kFormTotal = "Yhteensä";                                          // 1459
inline constexpr std::string_view kFormAverage = "Keskimäärin";                                     // 1460
inline constexpr std::string_view kFormColumnWidths = "25 25 25 25";                                // 1462
// The three compact headings repeat three of kExportHeader's texts.
inline constexpr std::array<std::string_view, 3> kFormCompactColumns = {"Jul", "Yht", "Keskim."};  // 1129-1131
inline constexpr std::string_view kFormAveragePresent = "Keskimäärin läsnä";                        // 1456
inline constexpr std::string_view kPrint = "&Tulosta";
inline constexpr std::string_view kMeetingList = "&Kokous";

} // namespace kelvo::txt
