#pragma once
// The models of the two report settings dialogs: "Muokkaa asetuksia" (the report format) and
// "Asetukset - Julistajakortti" (the record card). They copy the settings, and write them back
// into the document on OK (marking it changed only when something changed).
#include <cstdint>
#include <string>

namespace kelvo {

class CKelvoDoc;

inline constexpr int kCongNameMax = 25;
inline constexpr int kMarginMax = 99;

class CReportSettingsModel {
public:
    explicit CReportSettingsModel(const CKelvoDoc& doc);

    // "Tulosta sukunimi ensin" is hidden while the first-name-first order is on.
    bool lastNameFirstVisible() const { return !firstNameFirst_; }

    bool lastNameFirst = false;     // ruxcfg byte 0
    bool includeDates = false;      // ruxcfg byte 6
    bool altDateFormat = false;     // ruxcfg byte 5
    bool gridLines = false;
    bool frameMissing = false;
    bool printDate = false;
    bool emergJw = true;
    std::string topMargin;          // typed text, 0-99
    std::string labelMargin;        // typed text, 0-99
    std::string congName;           // UTF-8, at most 25 characters

    bool labelBirthDate() const { return labelBirthDate_; }
    bool altLabel() const { return altLabel_; }
    // Turning the alternative label format on turns birth date on labels on; turning birth date
    // on labels off turns the alternative format off.
    void setAltLabel(bool on);
    void setLabelBirthDate(bool on);

    // The first fault of the typed values (UTF-8 message), empty when none.
    std::string validate() const;
    // Writes the values into the document; false (nothing written) when validate() fails.
    // changed: whether any value differs (the document is then marked changed).
    bool apply(CKelvoDoc& doc, bool* changed = nullptr) const;

private:
    bool firstNameFirst_ = false;
    bool labelBirthDate_ = true;
    bool altLabel_ = false;
};

class CCardSettingsModel {
public:
    explicit CCardSettingsModel(const CKelvoDoc& doc);

    bool printGroupNumbers = false;
    // HideAvg bits: 0 averages current year, 1 averages previous year, 2 totals current year,
    // 3 totals previous year.
    bool hide[4] = {};
    bool onePerPage = false;
    bool hideBirth = false;

    bool apply(CKelvoDoc& doc) const; // true when something changed
};

} // namespace kelvo
