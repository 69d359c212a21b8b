/*
 * Replays one page of a recorded display list with QPainter. Item positions are absolute down the
 * whole report (page × page length plus offset) and are shifted so the page's top lands at the
 * painter's origin. Clip, font and pen are changed only when an item needs a different one than
 * the last item did, and Qt fonts are built lazily per font index and kept for the painter's life.
 * Clips, fonts and metrics are read from the canvas by index, so the canvas must outlive the
 * painter.
 */
#include "reports/qt/page_painter.hpp"

#include "reports/qt/qt_canvas.hpp"

#include <QPainter>
#include <QPen>

namespace kelvo {

CPagePainter::CPagePainter(const CRecordingCanvas& list, int pageWidth) : list_(list), width_(pageWidth) {}

// On the first index past the cache, the cache grows to the whole font table; each font is then
// built once on first use. The index must be within list_.fonts().
const QFont& CPagePainter::font(uint32_t index)
{
    if (index >= fonts_.size()) {
        fonts_.resize(list_.fonts().size());
        made_.resize(list_.fonts().size(), false);
    }
    if (!made_[index]) {
        fonts_[index] = qtReportFont(list_.fonts()[index]);
        made_[index] = true;
    }
    return fonts_[index];
}

void CPagePainter::paint(QPainter& p, int page, int visibleTop, int visibleBottom)
{
    const int length = list_.pageLength();
    // Computed in long long because page × length can pass the int range on long reports; page 3
    // of 3300-unit pages starts at 9900.
    const long long pageTop = static_cast<long long>(page) * length;
    // With no page length the band reaches INT_MAX / 2 units down, so nothing is clipped
    // vertically.
    const QRect band(0, 0, width_, length > 0 ? length : INT_MAX / 2);
    // save and restore bracket every clip, pen, font and brush change, so the caller's painter
    // state is back afterwards.
    p.save();
    p.setClipRect(band);
    p.setBrush(Qt::NoBrush);
    // Clip index 0 stands for the band alone, which is the clip just set.
    uint32_t clip = 0;
    // UINT32_MAX means no font chosen yet, so the first text item always sets one.
    uint32_t font = UINT32_MAX;
    int pen = -1; // the pen width set last; 0 stands for the text pen
    const QPen textPen(Qt::black);
    auto usePen = [&](int width) {
        // A width of zero or less is drawn as 1, so a line pen never equals the text pen's marker
        // 0.
        const int w = width < 1 ? 1 : width;
        if (pen != w) {
            p.setPen(QPen(Qt::black, w));
            pen = w;
        }
    };
    for (uint32_t k : list_.pageItems(page)) {
        const CDrawnItem& it = list_.items()[k];
        const int top = static_cast<int>(it.top - pageTop), bottom = static_cast<int>(it.bottom - pageTop);
        // Items wholly outside the visible band are skipped; the default band keeps them all.
        if (bottom < visibleTop || top > visibleBottom)
            continue;
        if (it.clipIndex != clip) {
            clip = it.clipIndex;
            if (clip == 0) {
                p.setClipRect(band);
            } else {
                const CClipRect& c = list_.clips()[clip];
                const QRect r(QPoint(c.left, static_cast<int>(c.top - pageTop)),
                              QPoint(c.right, static_cast<int>(c.bottom - pageTop)));
                // A clip is intersected with the band so it never reaches past the page.
                p.setClipRect(r & band);
            }
        }
        // The item's own page may be the one before (an item reaching over the page break).
        const int dy = (it.page - page) * length;
        switch (it.type) {
        case CDrawnItem::Type::Text: {
            if (it.text.empty())
                break;
            if (it.fontIndex != font) {
                font = it.fontIndex;
                p.setFont(this->font(font));
            }
            if (pen != 0) {
                p.setPen(textPen);
                pen = 0;
            }
            // drawText takes the baseline, while the item's y is the text's top, so the recorded
            // ascent is added.
            p.drawText(QPoint(it.left, it.y + dy + list_.fontMetrics(it.fontIndex).ascent),
                       QString::fromUtf8(it.text.data(), static_cast<qsizetype>(it.text.size())));
            break;
        }
        case CDrawnItem::Type::Line:
            usePen(it.pen);
            p.drawLine(it.x, it.y + dy, it.x2, it.y2 + dy);
            break;
        case CDrawnItem::Type::Rect:
            usePen(it.pen);
            p.drawRect(QRect(QPoint(it.x, it.y + dy), QPoint(it.x2, it.y2 + dy)));
            break;
        case CDrawnItem::Type::Box: {
            const CCheckBoxGeometry g =
                checkBoxGeometrySized(list_.dpiX(), list_.dpiY(), it.x, it.y + dy, it.x - it.x2, it.y - it.y2);
            usePen(g.framePen);
            p.drawRect(QRect(QPoint(g.left, g.top), QPoint(g.right, g.bottom)));
            if (it.ticked) {
                QPen tick(Qt::black, g.tickPen);
                tick.setCapStyle(Qt::RoundCap);
                tick.setJoinStyle(Qt::RoundJoin);
                p.setPen(tick);
                // The tick pen is not tracked by width, so -1 makes the next line or rectangle set
                // its pen again.
                pen = -1;
                const QPoint pts[3] = {{g.tx[0], g.ty[0]}, {g.tx[1], g.ty[1]}, {g.tx[2], g.ty[2]}};
                p.drawPolyline(pts, 3);
            }
            break;
        }
        }
    }
    p.restore();
}

} // namespace kelvo
