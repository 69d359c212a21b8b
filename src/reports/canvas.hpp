#pragma once
// The drawing surface every report routine draws on. Plain C++: a report is drawn once into the
// display list (recording_canvas.hpp), measured with the fonts of the surface it is meant for,
// and reports/qt paints its pages on the screen, the print preview, the printer and into PDF
// files. Coordinates are device units of the surface, y downwards,
// on one tall canvas whose page N (0-based) is the band N x page length ... (N+1) x page length.
// Texts are UTF-8.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// The five report fonts, then the font of the date line (not user-settable).
enum class FontRole : uint8_t { Heading = 0, Subheading, Topic, Text, Small, Date };
inline constexpr int kReportFontCount = 5;

// A font description as the settings store it. height: device units at the surface's resolution
// (negative = character height, positive = cell height); weight 400 normal, 700 bold.
struct CReportFont {
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    uint8_t pitchAndFamily = 0;
    std::string face; // at most 31 characters
    uint8_t charSet = 0;
    friend bool operator==(const CReportFont&, const CReportFont&) = default;
};
inline constexpr size_t kFaceNameMax = 31;

using CReportFonts = std::array<CReportFont, kReportFontCount>;

// The two default sets: high resolution (Arial) and low resolution (Roman cpi faces). With the
// Thai character set (222) every face is "System".
CReportFonts defaultReportFonts(bool highResolution, uint8_t charSet);
// The date line's font: Times New Roman, -10, 400, pitch-and-family 18.
CReportFont dateLineFont(uint8_t charSet);
// The character set of a language code ("finnish" 0, "greek" 161, ...).
uint8_t charSetForLanguage(std::string_view language);

enum class Align : uint8_t { Left, Right, Centre };

struct CFontMetrics {
    int height = 0;           // character cell height (ascent + descent)
    int ascent = 0;
    int externalLeading = 0;
    int averageWidth = 0;     // average character width
};

// The check-box glyph: bottom-right corner (x, y), size divisor n. The square is dpiX/n by
// dpiY/n; the tick runs through three points.
struct CCheckBoxGeometry {
    int left, top, right, bottom;
    int framePen;      // dpiX / 120
    int tickPen;       // dpiX / 45
    int tx[3], ty[3];  // tick points
};
CCheckBoxGeometry checkBoxGeometry(int dpiX, int dpiY, int x, int y, int n);
// The same for a square of the given width and height (a recorded box's size).
CCheckBoxGeometry checkBoxGeometrySized(int dpiX, int dpiY, int x, int y, int width, int height);

class CCanvas {
public:
    virtual ~CCanvas() = default;

    // Device units per inch of this surface.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // The screen's resolution (fonts are stored in screen units and scaled from it).
    virtual int screenDpiX() const = 0;
    virtual int screenDpiY() const = 0;
    // True for the screen view. The printer, preview and PDF are not the screen even when their
    // resolution happens to be the screen's.
    virtual bool isScreen() const = 0;

    // Makes the font current. `font` is already scaled to this surface (the report context does
    // that); `role` names it for recording.
    virtual void selectFont(FontRole role, const CReportFont& font) = 0;
    // Metrics and text width in the current font, device units.
    virtual CFontMetrics metrics() const = 0;
    virtual int textWidth(std::string_view utf8) const = 0;
    // Metrics of a font description in its own units without selecting it (lines per page are
    // computed in printer units whatever the surface).
    virtual CFontMetrics metricsOf(const CReportFont& font) const = 0;

    // Text whose cell top is at y; x is its left edge, right edge or centre by `align`.
    virtual void text(int x, int y, std::string_view utf8, Align align = Align::Left) = 0;
    virtual void line(int x1, int y1, int x2, int y2, int penWidth = 1) = 0;
    // Outline of a rectangle.
    virtual void rect(int left, int top, int right, int bottom, int penWidth = 1) = 0;
    // The check-box glyph (see checkBoxGeometry).
    virtual void checkBox(int x, int y, int n, bool ticked) = 0;

    // Drawing is limited to the rectangle until resetClip.
    virtual void clip(int left, int top, int right, int bottom) = 0;
    virtual void resetClip() = 0;
    // Whether anything drawn between the two y positions can show; routines may skip rows for
    // which it is false. The display list keeps every page, so it is always true there.
    virtual bool bandVisible(int /*top*/, int /*bottom*/) const { return true; }
};

} // namespace kelvo
