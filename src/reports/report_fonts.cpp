/*
 * Reads each report font from its own profile section and keeps both the font in use (fonts_) and
 * what the profile held (stored_), so write can put back only the keys that changed. A font whose
 * height is missing or 0 takes the default and is marked, which makes write emit all of its keys.
 * setFont and setHighResolutionDefaults change only fonts_, so load gives write its baseline.
 */
#include "reports/report_fonts.hpp"

#include "reports/reports_strings.hpp"

#include <string>

namespace kelvo {

namespace {
// i runs from 0 to kReportFontCount - 1; the callers keep it within kFontSections.
std::string_view section(int i) { return txt::kFontSections[i]; }
} // namespace

void CReportFontSettings::load(const CProfileFile& profile, std::string_view language, bool highResolution)
{
    charSet_ = charSetForLanguage(language);
    const CReportFonts defaults = defaultReportFonts(highResolution, charSet_);
    for (int i = 0; i < kReportFontCount; ++i) {
        const auto idx = static_cast<size_t>(i);
        const std::string_view s = section(i);
        CReportFont& f = fonts_[idx];
        CReportFont& st = stored_[idx];
        const int height = profile.getInt(s, txt::kFontKeyHeight, 0);
        // Tells a missing height key apart from a stored 0; write needs this to decide whether the
        // height has to be written.
        present_[idx] = profile.value(s, txt::kFontKeyHeight).has_value();
        st = CReportFont{};
        st.height = height;
        if (height == 0) {
            f = defaults[idx];
            marked_[idx] = true;
            continue;
        }
        marked_[idx] = false;
        st.weight = profile.getInt(s, txt::kFontKeyWeight, 400);
        st.italic = profile.getInt(s, txt::kFontKeyItalic, 0) != 0;
        st.underline = profile.getInt(s, txt::kFontKeyUnderline, 0) != 0;
        st.pitchAndFamily = static_cast<uint8_t>(profile.getInt(s, txt::kFontKeyPitch, 0));
        st.face = profile.getString(s, txt::kFontKeyFace, "System").substr(0, kFaceNameMax);
        // When the key is absent, this defaults to the character set chosen for the language.
        st.charSet = static_cast<uint8_t>(profile.getInt(s, txt::kFontKeyCharSet, charSet_));
        f = st;
    }
}

bool CReportFontSettings::write(CProfileFile& profile) const
{
    bool any = false;
    for (int i = 0; i < kReportFontCount; ++i) {
        const auto idx = static_cast<size_t>(i);
        const std::string_view s = section(i);
        const CReportFont& f = fonts_[idx];
        const CReportFont& st = stored_[idx];
        const bool all = marked_[idx];
        auto putInt = [&](std::string_view key, int v, int old) {
            if (all || v != old) {
                profile.setInt(s, key, v);
                any = true;
            }
        };
        // With no stored height key, the old value is set one above the current height, so the two
        // always differ and the height gets written. A key that is present is written only when it
        // changed.
        putInt(txt::kFontKeyHeight, f.height, present_[idx] ? st.height : f.height + 1);
        if (f.height == 0)
            continue;
        putInt(txt::kFontKeyWeight, f.weight, st.weight);
        putInt(txt::kFontKeyItalic, f.italic ? 1 : 0, st.italic ? 1 : 0);
        putInt(txt::kFontKeyUnderline, f.underline ? 1 : 0, st.underline ? 1 : 0);
        putInt(txt::kFontKeyPitch, f.pitchAndFamily, st.pitchAndFamily);
        if (all || f.face != st.face) {
            profile.setString(s, txt::kFontKeyFace, f.face);
            any = true;
        }
        putInt(txt::kFontKeyCharSet, f.charSet, st.charSet);
    }
    return any;
}

bool CReportFontSettings::setFont(FontRole r, const CReportFont& f)
{
    // The Date role cannot be chosen; it returns false, the same as for no change.
    if (r == FontRole::Date)
        return false;
    CReportFont chosen = f;
    if (chosen.face.size() > kFaceNameMax)
        chosen.face.resize(kFaceNameMax);
    CReportFont& cur = fonts_[static_cast<size_t>(r)];
    if (cur == chosen)
        return false;
    cur = chosen;
    return true;
}

void CReportFontSettings::setHighResolutionDefaults()
{
    // Marking every font makes write emit all of its keys, whatever the profile held.
    fonts_ = defaultReportFonts(true, charSet_);
    marked_.fill(true);
}

} // namespace kelvo
