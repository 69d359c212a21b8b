/*
 * Measures how two colours contrast by their relative luminance, and adjusts chosen colours until
 * they reach kReadableContrast against a background. readableOn moves a text colour toward black
 * or white, and markBackground moves a tint toward the palette's base. Both test each step with
 * contrastRatio.
 */
#include "base/ui/contrast.hpp"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// Turns an 8-bit sRGB channel into linear light, which is what the luminance weights expect.
double channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    const QColor x = a.toRgb(), y = b.toRgb();
    auto m = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return QColor(m(x.red(), y.red()), m(x.green(), y.green()), m(x.blue(), y.blue()));
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 added to both keeps the ratio finite: white on black gives (1 + 0.05) / (0 + 0.05)
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background)
{
    if (contrastRatio(wanted, background) >= kReadableContrast)
        return wanted;
    // Toward white on a dark background, toward black on a light one: the hue stays while it can.
    const QColor pole = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    // Twenty steps of 5% each toward the pole. The first step that reads wins, so the hue changes
    // no more than needed.
    for (int step = 1; step <= 20; ++step) {
        const QColor c = mix(wanted, pole, step / 20.0);
        if (contrastRatio(c, background) >= kReadableContrast)
            return c;
    }
    return pole;
}

QColor markBackground(const QColor& tint, const QColor& text, const QColor& base)
{
    if (contrastRatio(text, tint) >= kReadableContrast)
        return tint;
    // Ten steps of 10% each toward base. When none of them reaches the ratio, the base itself is
    // returned.
    for (int step = 1; step <= 10; ++step) {
        const QColor c = mix(tint, base, step / 10.0);
        if (contrastRatio(text, c) >= kReadableContrast)
            return c;
    }
    return base;
}

QColor warningColour(const QPalette& palette)
{
    return readableOn(QColor(160, 0, 0), palette.color(QPalette::Window));
}

} // namespace kelvo
