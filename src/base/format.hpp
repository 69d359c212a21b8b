#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace kelvo {

// Replaces %1 … %9 in pattern by the arguments (message-box texts of the string table).
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args);

} // namespace kelvo
