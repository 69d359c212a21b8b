#pragma once
// Paints pages of a display list with QPainter: a page from that page's items only, so the cost
// of any output grows with the pages it shows.
#include "reports/recording_canvas.hpp"

#include <QFont>

#include <climits>
#include <vector>

class QPainter;

namespace kelvo {

class CPagePainter {
public:
    // pageWidth: device units; a page's items are clipped to its band (page width x page length).
    CPagePainter(const CRecordingCanvas& list, int pageWidth);

    // Paints page `page` (0-based) with its top-left corner at the painter's origin. With a
    // visible band (page units), only the items reaching into it.
    void paint(QPainter& painter, int page, int visibleTop = INT_MIN, int visibleBottom = INT_MAX);

private:
    const QFont& font(uint32_t index);

    const CRecordingCanvas& list_;
    int width_;
    std::vector<QFont> fonts_;
    std::vector<bool> made_;
};

} // namespace kelvo
