#pragma once
// Colours the program chooses itself (blue figures, red warnings, a pale mark for late rows)
// stay readable on whatever palette the desktop gives: dark and high-contrast themes included.
#include <QColor>

class QPalette;

namespace kelvo {

// The WCAG contrast ratio of two colours, 1 … 21.
double contrastRatio(const QColor& a, const QColor& b);

// What body text needs against its background.
inline constexpr double kReadableContrast = 4.5;

// `wanted` where it reads against `background` (kReadableContrast); else the same hue made
// lighter or darker until it does, or at last the palette-free black or white.
QColor readableOn(const QColor& wanted, const QColor& background);

// A background tint for marking rows or cells: `tint` where `text` stays readable on it, else a
// mix of the palette's base with a touch of the tint's hue that keeps `text` readable.
QColor markBackground(const QColor& tint, const QColor& text, const QColor& base);

// The palette's colour for a warning's text (red where red reads on its window).
QColor warningColour(const QPalette& palette);

} // namespace kelvo
