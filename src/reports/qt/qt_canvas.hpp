#pragma once
// Report fonts as Qt fonts, and the font measure that lays reports out with the real fonts of a
// paint device (the screen, a printer, a PDF writer).
#include "reports/recording_canvas.hpp"

#include <QFont>
#include <QFontMetrics>

#include <vector>

class QPaintDevice;

namespace kelvo {

// A report font as a Qt font: heights are pixel sizes of the device; faces the machine lacks fall
// back to their metric twins (Arial -> Liberation Sans, Times New Roman -> Liberation Serif,
// Courier New and the fixed-pitch printer faces -> Liberation Mono, Calibri -> Carlito), never to
// a bitmap font.
QFont qtReportFont(const CReportFont& f);
// The family a face is drawn with on this machine.
QString resolvedFamily(const CReportFont& f);

// Metrics and widths measured on a paint device (nullptr: the application's default device).
class CQtFontMeasure : public CFontMeasure {
public:
    explicit CQtFontMeasure(QPaintDevice* device) : device_(device) {}
    CFontMetrics metrics(const CReportFont& font) const override;
    int textWidth(const CReportFont& font, std::string_view utf8) const override;

private:
    const QFontMetrics& of(const CReportFont& font) const;

    QPaintDevice* device_;
    struct CEntry {
        CReportFont font;
        QFontMetrics metrics;
    };
    mutable std::vector<CEntry> cache_;
    mutable size_t last_ = 0;
};

} // namespace kelvo
