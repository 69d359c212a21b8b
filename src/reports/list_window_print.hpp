#pragma once
// The printout of the list window: the caption as the title, the status line, then the lines
// with their columns at fixed stops, as many pages as they need (the title on each).
#include "reports/canvas.hpp"
#include "reports/list_window.hpp"

#include <string>
#include <vector>

namespace kelvo {

// Draws the pages on a tall canvas whose pages are pageLength units long (the printable area of
// the sheet; positions relative to its corner); returns the page count (at least 1).
int drawListWindowPages(CCanvas& canvas, const std::string& caption, const std::string& status,
                        const std::vector<CListLine>& lines, int pageLength);

} // namespace kelvo
