#pragma once
// What a field service group is called and who leads it: the one place every dialog, list and
// report asks.
#include "store/groups.hpp"
#include "store/record.hpp"

#include <string>
#include <string_view>

namespace kelvo {

class CKelvoDoc;

// Text limits of the group table (characters).
inline constexpr int kGroupOverseerMax = 23;
inline constexpr int kGroupAssistantMax = 23;
inline constexpr int kGroupPlaceMax = 22;
inline constexpr int kGroupNameMax = 20;
inline constexpr int kGroupTimeMax = 8;
inline constexpr int kOtherGroupNameMax = 15;

// First name, a space and last name ("%s %s"), CP1252, as group overseers are written.
std::string fullName(const CRecord& r);

// Group g is defined when 1 <= g <= the group count.
bool groupDefined(const CGroupTable& t, int g);

// The group's name when it is defined, its name is in use and longer than one character;
// "KPR # n" for another defined group; empty above the count (and for 0). UTF-8.
std::string groupDisplayName(const CGroupTable& t, int g);

// "Valvoja: %1", "Palvelija: %1" or "Johtaja: %1" after who the overseer text names among the
// active publishers; empty for an undefined group or one without an overseer. UTF-8.
std::string groupOverseerTitle(const CKelvoDoc& doc, int g);

// Record index of the first active publisher whose full name equals the text exactly; 0 if none.
int activePublisherNamed(const CKelvoDoc& doc, std::string_view cp1252);

// The number of leading groups whose overseer, trimmed, is not empty.
int leadingGroupsWithOverseer(const CGroupTable& t);

// "Maanantai" … "Sunnuntai" for 0-6; empty otherwise.
std::string dayName(int day);

} // namespace kelvo
