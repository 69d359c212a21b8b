#pragma once
// The five report fonts in the profile: loaded at start, written back at exit (only the keys that
// changed, or every key of a font that was replaced by its default).
#include "reports/canvas.hpp"
#include "store/profile_file.hpp"

#include <array>
#include <string_view>

namespace kelvo {

class CReportFontSettings {
public:
    // The default set: high resolution unless a default printer exists that has fewer than 300
    // units per inch horizontally (printerDpiX 0: no printer).
    static bool highResolutionFor(int printerDpiX) { return printerDpiX == 0 || printerDpiX >= 300; }

    // A font whose stored height is 0 or missing takes the set's default and is marked for
    // writing; otherwise every key is read (face default "System", character set default from
    // the language).
    void load(const CProfileFile& profile, std::string_view language, bool highResolution);
    // Writes each key whose value differs from the stored one, every key of a marked font; a font
    // of height 0 writes only its height. Returns whether anything was written.
    bool write(CProfileFile& profile) const;

    const CReportFonts& fonts() const { return fonts_; }
    const CReportFont& font(FontRole r) const { return fonts_[static_cast<size_t>(r)]; }
    // A chosen font; false (and nothing changes) when it equals the current one.
    bool setFont(FontRole r, const CReportFont& f);
    // "&Korkean resoluution vakiot": all five fonts to the high-resolution defaults, every key marked.
    void setHighResolutionDefaults();

private:
    CReportFonts fonts_ = defaultReportFonts(true, 0);
    CReportFonts stored_{};
    std::array<bool, kReportFontCount> present_{};
    std::array<bool, kReportFontCount> marked_{};
    uint8_t charSet_ = 0;
};

} // namespace kelvo
