/*
 * Splits a tab-separated line into its parts, and places columns by the widest text of each column
 * and optional tab stops.
 */
#include "base/tab_columns.hpp"

#include <algorithm>

namespace kelvo {

std::vector<std::string_view> splitAtTabs(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // A line with n tabs gives n + 1 parts. Neighbouring or trailing tabs give empty parts,
        // and an empty line gives one empty part.
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return out;
        start = tab + 1;
    }
}

std::vector<int> tabColumnStarts(const std::vector<int>& widest, const std::vector<int>& stops, int gap)
{
    std::vector<int> starts;
    starts.reserve(widest.size());
    for (size_t k = 0; k < widest.size(); ++k) {
        if (k == 0) {
            starts.push_back(0);
            continue;
        }
        // E.g. widest {50, 30}, stops {40}, gap 8: column 1 starts at max(0 + 50 + 8, 40) = 58. A
        // negative width counts as 0.
        const int afterText = starts[k - 1] + std::max(0, widest[k - 1]) + gap;
        const int stop = k - 1 < stops.size() ? stops[k - 1] : 0;
        starts.push_back(std::max(afterText, stop));
    }
    return starts;
}

} // namespace kelvo
