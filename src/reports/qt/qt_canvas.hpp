#pragma once
// The QPainter canvas: the screen view, the print preview, the printer and PDF files.
#include "reports/canvas.hpp"

#include <QFont>
#include <QRect>

class QPainter;
class QPaintDevice;

namespace kelvo {

// A report font as a Qt font: heights are pixel sizes of the device; faces the machine lacks fall
// back to their metric twins (Arial -> Liberation Sans, Times New Roman -> Liberation Serif,
// Courier New and the fixed-pitch printer faces -> Liberation Mono, Calibri -> Carlito), never to
// a bitmap font.
QFont qtReportFont(const CReportFont& f);
// The family a face is drawn with on this machine.
QString resolvedFamily(const CReportFont& f);

class CQtCanvas : public CCanvas {
public:
    // device: the painter's device (metrics come from it). layoutOnly: nothing is drawn (the
    // printing code learns the page count this way).
    CQtCanvas(QPainter* painter, QPaintDevice* device, int dpiX, int dpiY, int screenDpiX, int screenDpiY,
              bool isScreen, bool layoutOnly = false);

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    int screenDpiX() const override { return screenDpiX_; }
    int screenDpiY() const override { return screenDpiY_; }
    bool isScreen() const override { return isScreen_; }

    void selectFont(FontRole role, const CReportFont& font) override;
    CFontMetrics metrics() const override { return metrics_; }
    int textWidth(std::string_view utf8) const override;
    CFontMetrics metricsOf(const CReportFont& font) const override;

    void text(int x, int y, std::string_view utf8, Align align) override;
    void line(int x1, int y1, int x2, int y2, int penWidth) override;
    void rect(int left, int top, int right, int bottom, int penWidth) override;
    void checkBox(int x, int y, int n, bool ticked) override;
    void clip(int left, int top, int right, int bottom) override;
    void resetClip() override;
    bool bandVisible(int top, int bottom) const override;

    // The band of the tall canvas being drawn (page printing, screen repaint); empty: all.
    void setVisibleBand(int top, int bottom) { bandTop_ = top; bandBottom_ = bottom; }

private:
    CFontMetrics measure(const QFont& f) const;

    QPainter* p_;
    QPaintDevice* device_;
    int dpiX_, dpiY_, screenDpiX_, screenDpiY_;
    bool isScreen_;
    bool layoutOnly_;
    QFont font_;
    CFontMetrics metrics_;
    int bandTop_ = 0, bandBottom_ = 0;
};

} // namespace kelvo
