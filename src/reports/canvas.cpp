/*
 * Supplies the default report font descriptions, the date-line font, a table from language codes
 * to character sets, and the geometry of the check-box glyph. These are pure functions that only
 * fill and return plain structs.
 */
#include "reports/canvas.hpp"

namespace kelvo {

CReportFonts defaultReportFonts(bool highResolution, uint8_t charSet)
{
    // heading, subheading, topic, text, small
    static constexpr int kHighHeights[kReportFontCount] = {-19, -16, -13, -13, -13};
    static constexpr int kWeights[kReportFontCount] = {700, 700, 700, 400, 400};
    static constexpr const char* kLowFaces[kReportFontCount] = {"Roman 10cpi", "Roman 10cpi", "Roman 12cpi",
                                                                "Roman 10cpi", "Roman 12cpi"};
    CReportFonts fonts;
    for (int i = 0; i < kReportFontCount; ++i) {
        CReportFont& f = fonts[static_cast<size_t>(i)];
        // At low resolution every role uses height -13, while the weights still differ by role.
        f.height = highResolution ? kHighHeights[i] : -13;
        f.weight = kWeights[i];
        f.pitchAndFamily = highResolution ? 34 : 49;
        // The Thai character set overrides the face in both the high- and the low-resolution set.
        f.face = charSet == 222 ? "System" : highResolution ? "Arial" : kLowFaces[i];
        f.charSet = charSet;
    }
    return fonts;
}

CReportFont dateLineFont(uint8_t charSet)
{
    CReportFont f;
    f.height = -10;
    f.weight = 400;
    f.pitchAndFamily = 18;
    f.face = "Times New Roman";
    f.charSet = charSet;
    return f;
}

uint8_t charSetForLanguage(std::string_view l)
{
    if (l == "turkish")
        return 162;
    if (l == "greek")
        return 161;
    if (l == "rus" || l == "urk")
        return 204;
    if (l == "polish" || l == "hrvatski" || l == "slovenian" || l == "czech" || l == "hun" || l == "slovak" ||
        l == "rom")
        return 238;
    if (l == "tha")
        return 222;
    if (l == "lt" || l == "estonian")
        return 186;
    if (l == "vie")
        return 163;
    // Any language not listed gets character set 0.
    return 0;
}

CCheckBoxGeometry checkBoxGeometry(int dpiX, int dpiY, int x, int y, int n)
{
    // A divisor of zero or less falls back to 9, which also avoids division by zero. Example: 600
    // dpi with n = 9 gives a square of 66 units.
    if (n <= 0)
        n = 9;
    return checkBoxGeometrySized(dpiX, dpiY, x, y, dpiX / n, dpiY / n);
}

CCheckBoxGeometry checkBoxGeometrySized(int dpiX, int dpiY, int x, int y, int w, int h)
{
    CCheckBoxGeometry g{};
    g.right = x;
    g.bottom = y;
    g.left = x - w;
    g.top = y - h;
    // Both pens are at least one unit wide. Below 120 dpi the division alone would give 0.
    g.framePen = dpiX / 120 > 0 ? dpiX / 120 : 1;
    g.tickPen = dpiX / 45 > 0 ? dpiX / 45 : 1;
    // The tick runs from the left edge at mid-height, down to near the bottom at the centre, then
    // up to near the top right corner.
    g.tx[0] = x - w + dpiX / 35;
    g.ty[0] = y - h / 2;
    g.tx[1] = x - w / 2;
    g.ty[1] = y - dpiY / 50;
    g.tx[2] = x - dpiX / 40;
    g.ty[2] = y + dpiY / 40 - h;
    return g;
}

} // namespace kelvo
