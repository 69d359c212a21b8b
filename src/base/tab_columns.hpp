#pragma once
// Columns of tab-separated lines (lists on screen and on paper): each column starts right of the
// widest text of the column before it, and never before its tab stop.
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The parts of a line between its tabs.
std::vector<std::string_view> splitAtTabs(std::string_view line);

// Start of each column, from 0 for the first. widest[k] is the widest text of column k; stops[k]
// the least start of column k + 1 (missing stops: none); gap the room kept after a column's
// widest text. All in one unit (pixels, device units).
std::vector<int> tabColumnStarts(const std::vector<int>& widest, const std::vector<int>& stops, int gap);

// A horizontal dialog unit is a quarter of the average width of the font's letters.
inline int dialogUnitsToWidth(int dialogUnits, int averageCharWidth) { return dialogUnits * averageCharWidth / 4; }

} // namespace kelvo
