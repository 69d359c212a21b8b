/*
 * Fills numbered placeholders and builds count phrases for the Finnish messages.
 */
#include "base/format.hpp"

#include <vector>

namespace kelvo {

std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::vector<std::string_view> a(args);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A "%" not followed by 1–9, such as "%0" or a final "%", is copied as it is.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            // A placeholder without an argument vanishes: "%3" with two arguments adds nothing.
            if (n < a.size())
                out += a[n];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string countText(long long n, std::string_view one, std::string_view many)
{
    // Only exactly 1 takes `one`; 0 and -1 take `many`.
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

} // namespace kelvo
