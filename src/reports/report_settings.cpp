/*
 * Loads the report-format and record-card settings from the document into two editable models and
 * writes them back on apply. CReportSettingsModel keeps checkbox flags, margins as typed text and
 * the congregation name in UTF-8. Its apply() runs validate() first and writes nothing while any
 * check fails, then stores margins as bytes and the name in CP-1252. Both apply() methods compare
 * the stored values before and after writing and call setModified() only when one differs, so
 * confirming an unchanged dialog leaves the document unmodified.
 */
#include "reports/report_settings.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "store/kelvo_doc.hpp"

#include <cctype>

namespace kelvo {

namespace {

// A margin typed as 0-99 digits; -1 otherwise.
int marginValue(const std::string& text)
{
    // Trims spaces only at the two ends, then accepts one or two ASCII digits: " 7 " gives 7 and
    // "08" gives 8, while "", "100", "-1" and "7a" all give -1, so a valid result never exceeds
    // 99.
    size_t a = 0, b = text.size();
    while (a < b && text[a] == ' ')
        ++a;
    while (b > a && text[b - 1] == ' ')
        --b;
    if (a == b || b - a > 2)
        return -1;
    int v = 0;
    for (size_t i = a; i < b; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

int utf8Length(const std::string& s)
{
    int n = 0;
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx), that is, code points: "Ylä" is
    // four bytes but three characters.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

CReportSettingsModel::CReportSettingsModel(const CKelvoDoc& doc)
{
    const CSettings& s = doc.settings();
    // Only read to decide whether the last-name-first box is shown; apply() never writes it back.
    firstNameFirst_ = s.firstNameFirst != 0;
    lastNameFirst = s.block[0] != 0;
    includeDates = s.block[6] != 0;
    altDateFormat = s.block[5] != 0;
    gridLines = s.grid != 0;
    frameMissing = s.frameMissing != 0;
    printDate = s.printDate != 0;
    emergJw = s.emergJw != 0;
    topMargin = std::to_string(s.topMargin);
    labelMargin = std::to_string(s.labelLeftMargin);
    congName = cp1252ToUtf8(s.congName);
    labelBirthDate_ = s.labelBirthDate != 0;
    altLabel_ = s.altLabel != 0;
}

void CReportSettingsModel::setAltLabel(bool on)
{
    // Together the two setters keep the rule that altLabel_ on implies labelBirthDate_ on,
    // whatever order the dialog calls them in.
    altLabel_ = on;
    if (on)
        labelBirthDate_ = true;
}

void CReportSettingsModel::setLabelBirthDate(bool on)
{
    labelBirthDate_ = on;
    if (!on)
        altLabel_ = false;
}

std::string CReportSettingsModel::validate() const
{
    if (marginValue(topMargin) < 0)
        return "Ylämarginaalin pitää olla luku 0 - 99 (sadasosatuumina).";
    if (marginValue(labelMargin) < 0)
        return "Tarrojen vasemman marginaalin pitää olla luku 0 - 99.";
    if (utf8Length(congName) > kCongNameMax)
        return formatText("Seurakunnan nimessä voi olla enintään %1 merkkiä.", {std::to_string(kCongNameMax)});
    // Encoding runs only after the length check has passed; on failure enc.badChar holds a
    // character CP-1252 cannot hold, and it is quoted in the message.
    const CEncodeResult enc = utf8ToCp1252(congName);
    if (!enc.ok)
        return formatText("Merkkiä \"%1\" ei voi tallentaa seurakunnan nimeen.", {enc.badChar});
    return {};
}

bool CReportSettingsModel::apply(CKelvoDoc& doc, bool* changed) const
{
    if (!validate().empty())
        return false;
    CSettings& s = doc.settings();
    const CSettings before = s;
    // While first-name-first is on, the box is hidden and block[0] keeps its stored value whatever
    // lastNameFirst holds.
    if (lastNameFirstVisible())
        s.block[0] = lastNameFirst ? 1 : 0;
    s.block[6] = includeDates ? 1 : 0;
    s.block[5] = altDateFormat ? 1 : 0;
    s.grid = gridLines ? 1 : 0;
    s.frameMissing = frameMissing ? 1 : 0;
    s.printDate = printDate ? 1 : 0;
    s.emergJw = emergJw ? 1 : 0;
    // validate() has passed, so marginValue() returns 0-99 here and the cast to a byte keeps the
    // number.
    s.topMargin = static_cast<uint8_t>(marginValue(topMargin));
    s.labelLeftMargin = static_cast<uint8_t>(marginValue(labelMargin));
    s.congName = utf8ToCp1252(congName).text;
    s.labelBirthDate = labelBirthDate_ ? 1 : 0;
    s.altLabel = altLabel_ ? 1 : 0;
    const bool differs = s.block != before.block || s.grid != before.grid || s.frameMissing != before.frameMissing ||
                         s.printDate != before.printDate || s.emergJw != before.emergJw ||
                         s.topMargin != before.topMargin || s.labelLeftMargin != before.labelLeftMargin ||
                         s.congName != before.congName || s.labelBirthDate != before.labelBirthDate ||
                         s.altLabel != before.altLabel;
    if (differs)
        doc.setModified();
    if (changed)
        *changed = differs;
    return true;
}

CCardSettingsModel::CCardSettingsModel(const CKelvoDoc& doc)
{
    const CSettings& s = doc.settings();
    printGroupNumbers = s.prtGrp != 0;
    for (int b = 0; b < 4; ++b)
        hide[b] = (s.hideAvg >> b & 1) != 0;
    onePerPage = s.onePerPage != 0;
    hideBirth = s.hideBir != 0;
}

bool CCardSettingsModel::apply(CKelvoDoc& doc) const
{
    CSettings& s = doc.settings();
    uint8_t bits = 0;
    // Packs hide[b] into bit b: hide = {true, false, true, false} gives 0b0101 = 5.
    for (int b = 0; b < 4; ++b)
        if (hide[b])
            bits |= static_cast<uint8_t>(1 << b);
    // The comparison has to come before the writes below, since afterwards every field would equal
    // the model.
    const bool differs = s.prtGrp != (printGroupNumbers ? 1 : 0) || s.hideAvg != bits ||
                         s.onePerPage != (onePerPage ? 1 : 0) || s.hideBir != (hideBirth ? 1 : 0);
    s.prtGrp = printGroupNumbers ? 1 : 0;
    s.hideAvg = bits;
    s.onePerPage = onePerPage ? 1 : 0;
    s.hideBir = hideBirth ? 1 : 0;
    if (differs)
        doc.setModified();
    return differs;
}

} // namespace kelvo
