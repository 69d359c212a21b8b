#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace kelvo {

// Replaces %1 … %9 in pattern by the arguments (message-box texts of the string table).
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args);

// A count with its noun in Finnish agreement: "1 julistaja", "0 julistajaa", "2 julistajaa" (the
// noun in the nominative after one, in the partitive after any other number).
std::string countText(long long n, std::string_view one, std::string_view many);

} // namespace kelvo
