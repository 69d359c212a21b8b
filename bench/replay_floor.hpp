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
#include <ctime>
#include <vector>

namespace kelvo::bench {

// Wall-clock and process CPU seconds: on a machine shared with other work the wall clock
// measures the neighbours too, so the ratios are given for both.
struct CTimes {
    double wall = 0, cpu = 0;
};

inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class CStopwatch {
public:
    CStopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(cpuSeconds()) {}
    CTimes elapsed() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(), cpuSeconds() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

struct CFloor {
    CTimes times;
    size_t bytes = 0;
};

inline CFloor replayOnce(const CRecordingCanvas& list, int pages, bool a4)
{
    const CStopwatch watch;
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
                    p.setPen(QPen(Qt::black, std::max(it->pen, 1)));
                    p.drawRect(QRect(QPoint(it->x, it->y), QPoint(it->x2, it->y2)));
                    break;
                case CDrawnItem::Type::Box: {
                    const CCheckBoxGeometry g =
                        checkBoxGeometrySized(list.dpiX(), list.dpiY(), it->x, it->y, it->x - it->x2, it->y - it->y2);
                    p.setPen(QPen(Qt::black, g.framePen));
                    p.drawRect(QRect(QPoint(g.left, g.top), QPoint(g.right, g.bottom)));
                    if (it->ticked) {
                        QPen tick(Qt::black, g.tickPen);
                        tick.setCapStyle(Qt::RoundCap);
                        tick.setJoinStyle(Qt::RoundJoin);
                        p.setPen(tick);
                        const QPoint pts[3] = {{g.tx[0], g.ty[0]}, {g.tx[1], g.ty[1]}, {g.tx[2], g.ty[2]}};
                        p.drawPolyline(pts, 3);
                    }
                    break;
                }
                }
            }
        }
        p.end();
    }
    CFloor f;
    f.times = watch.elapsed();
    f.bytes = static_cast<size_t>(bytes.size());
    return f;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians of wall and CPU times.
inline CTimes median(const std::vector<CTimes>& runs)
{
    std::vector<double> wall, cpu;
    for (const CTimes& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {median(wall), median(cpu)};
}

// The medians of `runs` replays (bytes are the same every time).
inline CFloor replayFloor(const CRecordingCanvas& list, int pages, bool a4, int runs = 5)
{
    std::vector<CTimes> times;
    CFloor f;
    for (int k = 0; k < runs; ++k) {
        f = replayOnce(list, pages, a4);
        times.push_back(f.times);
    }
    f.times = median(times);
    return f;
}

// The counters of an output against its floor: ms and cpu_ms (medians), the floor's, their
// ratios x_floor (CPU) and x_floor_wall, and the bytes against the floor's (x_bytes).
template <typename State>
void setFloorCounters(State& state, const CTimes& output, double bytes, const CFloor& floor, int pages)
{
    state.counters["pages"] = pages;
    state.counters["ms"] = output.wall * 1000;
    state.counters["cpu_ms"] = output.cpu * 1000;
    state.counters["floor_ms"] = floor.times.wall * 1000;
    state.counters["floor_cpu_ms"] = floor.times.cpu * 1000;
    state.counters["x_floor"] = floor.times.cpu > 0 ? output.cpu / floor.times.cpu : 0;
    state.counters["x_floor_wall"] = floor.times.wall > 0 ? output.wall / floor.times.wall : 0;
    state.counters["bytes"] = bytes;
    state.counters["floor_bytes"] = static_cast<double>(floor.bytes);
    state.counters["x_bytes"] = floor.bytes > 0 ? bytes / static_cast<double>(floor.bytes) : 0;
}

} // namespace kelvo::bench
