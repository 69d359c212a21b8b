#pragma once
// The replay floor of a PDF: a display list's items drawn once each, page after page, into a
// QPdfWriter in memory — the least any PDF output of that layout can cost. The PDF benchmarks
// measure their output against it in the same run.
#include "reports/qt/qt_canvas.hpp"
#include "reports/recording_canvas.hpp"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace kelvo::bench {

struct CFloor {
    double seconds = 0;
    size_t bytes = 0;
};

inline CFloor replayOnce(const CRecordingCanvas& list, int pages, bool a4)
{
    const auto start = std::chrono::steady_clock::now();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(list.dpiY());
        writer.setPageLayout(QPageLayout(QPageSize(a4 ? QPageSize::A4 : QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        std::vector<std::vector<const CDrawnItem*>> byPage(static_cast<size_t>(std::max(pages, 1)));
        for (const CDrawnItem& it : list.items())
            if (it.page < pages)
                byPage[static_cast<size_t>(it.page)].push_back(&it);
        std::vector<QFont> fonts;
        for (const CReportFont& f : list.fonts())
            fonts.push_back(qtReportFont(f));
        QPainter p(&writer);
        for (size_t page = 0; page < byPage.size(); ++page) {
            if (page > 0)
                writer.newPage();
            for (const CDrawnItem* it : byPage[page]) {
                switch (it->type) {
                case CDrawnItem::Type::Text:
                    p.setFont(fonts[it->fontIndex]);
                    p.setPen(Qt::black);
                    p.drawText(QPoint(it->left, it->y + list.fontMetrics(it->fontIndex).ascent),
                               QString::fromUtf8(it->text.data(), static_cast<qsizetype>(it->text.size())));
                    break;
                case CDrawnItem::Type::Line:
                    p.setPen(QPen(Qt::black, std::max(it->pen, 1)));
                    p.drawLine(it->x, it->y, it->x2, it->y2);
                    break;
                case CDrawnItem::Type::Rect:
                case CDrawnItem::Type::Box:
                    p.setPen(QPen(Qt::black, std::max(it->pen, 1)));
                    p.drawRect(QRect(QPoint(std::min(it->x, it->x2), std::min(it->y, it->y2)),
                                     QPoint(std::max(it->x, it->x2), std::max(it->y, it->y2))));
                    break;
                }
            }
        }
        p.end();
    }
    CFloor f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.bytes = static_cast<size_t>(bytes.size());
    return f;
}

// The median of `runs` replays (bytes are the same every time).
inline CFloor replayFloor(const CRecordingCanvas& list, int pages, bool a4, int runs = 5)
{
    std::vector<double> times;
    CFloor f;
    for (int k = 0; k < runs; ++k) {
        f = replayOnce(list, pages, a4);
        times.push_back(f.seconds);
    }
    std::sort(times.begin(), times.end());
    f.seconds = times[times.size() / 2];
    return f;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace kelvo::bench
