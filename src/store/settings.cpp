/*
 * Moves the user's preferences between a CSettings and the UTF-8 profile, loads and saves the
 * 7-byte block file, and applies the early-start rule to today's date. read takes each value with
 * a default equal to the struct's initial value, and write puts all of them back. Text goes from
 * UTF-8 to CP1252 on reading and back on writing. applyEarlyStart may change today's year and
 * month and clear the Early keys in the profile; write later stores the values it leaves in
 * memory.
 */
#include "store/settings.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

namespace {

// Keys that are fixed English words rather than string-table texts.
constexpr std::string_view kKeyCongName = "CongName";
constexpr std::string_view kKeyEmergJw = "EmergJw";
constexpr std::string_view kSecAutoCap = "AutoCap";
constexpr std::string_view kSecNag = "Nag";
constexpr std::string_view kSecFirstNameFirst = "";
constexpr std::string_view kSecPrtGrp = "PrtGrp";
constexpr std::string_view kSecHideAvg = "HideAvg";
constexpr std::string_view kSecOnePerPage = "OnePerPage";
constexpr std::string_view kSecHideBir = "HideBir";
constexpr std::string_view kSecSec = "Sec";
constexpr std::string_view kKeyEmail = "Email";
constexpr std::string_view kSecEarly = "Early";
constexpr std::string_view kKeyYear = "Year";
constexpr std::string_view kKeyMonth = "Month";

// A limit in bytes, which is also a limit in characters because CP1252 uses one byte per
// character.
constexpr size_t kOtherGroupLabelMax = 15;

// The section name is built from a string-table format with "OK"; write uses it, read never does.
std::string diallingSection() { return formatText(txt::kDialFormat, {"OK"}); }

// getInt's result is cut to 8 bits, so a stored 300 reads back as 44 (300 mod 256).
uint8_t readByte(const CProfileFile& p, std::string_view section, std::string_view key, int def)
{
    return static_cast<uint8_t>(p.getInt(section, key, def));
}

// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
size_t sequenceLength(uint8_t b)
{
    // For example 0xC3 & 0xE0 is 0xC0, so 2. Continuation bytes 0x80-0xBF match no pattern, give 1
    // and are then treated as malformed.
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

// The year is two-digit and is later added to 2000.
bool earlyValuesValid(int year, int month) { return year >= 1 && year <= 199 && month >= 1 && month <= 12; }

} // namespace

// Each multi-byte sequence is checked and converted on its own, so a bad byte costs one '?' rather
// than the whole text. "é" (C3 A9) becomes 0xE9, while a valid character without a CP1252 form
// becomes one '?' for its whole sequence.
std::string profileToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[pos]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        // Clipped to the bytes left, so a sequence cut off at the end fails the check and gives
        // '?' for its lead byte.
        const size_t len = std::min(sequenceLength(b), utf8.size() - pos);
        const std::string_view seq = utf8.substr(pos, len);
        if (len > 1 && isValidUtf8(seq)) {
            const CEncodeResult r = utf8ToCp1252(seq);
            out += r.ok ? r.text : std::string("?");
            pos += len;
        } else {
            out += '?'; // a malformed byte
            ++pos;
        }
    }
    return out;
}

void CSettings::read(const CProfileFile& profile)
{
    labelBirthDate = readByte(profile, txt::kSecLabels, txt::kKeyBirthDate, 1);
    altLabel = readByte(profile, txt::kSecLabels, txt::kKeyAltLabel, 0);
    labelLeftMargin = readByte(profile, txt::kSecLabels, txt::kKeyLeftMargin, 20);

    grid = readByte(profile, txt::kSecReports, txt::kKeyGrid, 0);
    frameMissing = readByte(profile, txt::kSecReports, txt::kKeyMissing, 0);
    emergJw = readByte(profile, txt::kSecReports, kKeyEmergJw, 1);
    topMargin = readByte(profile, txt::kSecReports, txt::kKeyTopMargin, 50);
    printDate = readByte(profile, txt::kSecReports, txt::kKeyDate, 0);
    congName = profileToCp1252(profile.getString(txt::kSecReports, kKeyCongName));

    autoCap = readByte(profile, kSecAutoCap, txt::kKeyInUse, 1);
    noNotice = readByte(profile, kSecNag, txt::kKeyInUse, 0);
    firstNameFirst = readByte(profile, kSecFirstNameFirst, txt::kKeyInUse, 0);
    prtGrp = readByte(profile, kSecPrtGrp, txt::kKeyInUse, 0);
    hideAvg = readByte(profile, kSecHideAvg, txt::kKeyInUse, 0);
    onePerPage = readByte(profile, kSecOnePerPage, txt::kKeyInUse, 0);
    hideBir = readByte(profile, kSecHideBir, txt::kKeyInUse, 0);

    otherGroupInUse = readByte(profile, txt::kSecOtherGroups, txt::kKeyInUse, 0);
    // The key has the same name as its section.
    otherGroupLabel = profileToCp1252(profile.getString(txt::kSecOtherGroups, txt::kSecOtherGroups));
    if (otherGroupLabel.size() > kOtherGroupLabelMax)
        otherGroupLabel.resize(kOtherGroupLabelMax); // CP1252: one byte per character

    secretaryEmail = profileToCp1252(profile.getString(kSecSec, kKeyEmail));
}

void CSettings::write(CProfileFile& profile) const
{
    profile.setInt(txt::kSecLabels, txt::kKeyBirthDate, labelBirthDate);
    profile.setInt(txt::kSecLabels, txt::kKeyAltLabel, altLabel);
    profile.setInt(txt::kSecLabels, txt::kKeyLeftMargin, labelLeftMargin);

    profile.setInt(txt::kSecReports, txt::kKeyGrid, grid);
    profile.setInt(txt::kSecReports, txt::kKeyMissing, frameMissing);
    profile.setInt(txt::kSecReports, kKeyEmergJw, emergJw);
    profile.setInt(txt::kSecReports, txt::kKeyTopMargin, topMargin);
    profile.setInt(txt::kSecReports, txt::kKeyDate, printDate);
    profile.setString(txt::kSecReports, kKeyCongName, cp1252ToUtf8(congName));

    profile.setInt(diallingSection(), txt::kKeyInUse, dialling);
    profile.setInt(kSecAutoCap, txt::kKeyInUse, autoCap);
    profile.setInt(kSecNag, txt::kKeyInUse, noNotice);
    // In other languages any existing entry under this section is left as it is.
    if (language == "ptg")
        profile.setInt(kSecFirstNameFirst, txt::kKeyInUse, firstNameFirst);
    profile.setInt(kSecPrtGrp, txt::kKeyInUse, prtGrp);
    profile.setInt(kSecHideAvg, txt::kKeyInUse, hideAvg);
    profile.setInt(kSecOnePerPage, txt::kKeyInUse, onePerPage);
    profile.setInt(kSecHideBir, txt::kKeyInUse, hideBir);

    profile.setInt(txt::kSecOtherGroups, txt::kKeyInUse, otherGroupInUse);
    profile.setString(txt::kSecOtherGroups, txt::kSecOtherGroups, cp1252ToUtf8(otherGroupLabel));

    profile.setString(kSecSec, kKeyEmail, cp1252ToUtf8(secretaryEmail));

    // Taken from memory, so values that applyEarlyStart cleared or kept are what the profile gets.
    profile.setInt(kSecEarly, kKeyYear, earlyYear);
    profile.setInt(kSecEarly, kKeyMonth, earlyMonth);
}

void CSettings::readBlock(const CDataFolder& folder)
{
    // Zeroing first is what leaves a missing or short file as zeros; the read asks for no more
    // than the block's size.
    block.fill(0);
    const auto r = folder.read(kBlockFile, block.size());
    if (!r)
        return;
    std::copy_n(r->data.begin(), std::min(r->data.size(), block.size()), block.begin());
}

bool CSettings::writeBlock(const CDataFolder& folder) const
{
    return folder.write(kBlockFile, block.data(), block.size());
}

bool CSettings::applyEarlyStart(CDate& today, CProfileFile& profile)
{
    // Forgets the early values and clears the keys in the profile (in memory: the next Save all
    // writes them); true when the profile held other values.
    auto clear = [&] {
        earlyYear = 0;
        earlyMonth = 0;
        // Any stored text other than "0" in either key counts as a change.
        const bool changed = profile.value(kSecEarly, kKeyYear) != "0" || profile.value(kSecEarly, kKeyMonth) != "0";
        profile.setInt(kSecEarly, kKeyYear, 0);
        profile.setInt(kSecEarly, kKeyMonth, 0);
        return changed;
    };
    // Days 1-24 never keep an early start.
    if (today.day < 25)
        return clear();
    // Values already held in memory win; the profile is read only when none are held.
    if (earlyYear == 0) {
        earlyYear = profile.getInt(kSecEarly, kKeyYear, 0);
        earlyMonth = profile.getInt(kSecEarly, kKeyMonth, 0);
    }
    if (earlyYear == 0 && earlyMonth == 0)
        return false; // no early start (absent keys stay absent)
    // An early start names the month after today's: it was made from the 25th of this month.
    // Anything else (garbage, or values left from an earlier month) would move the report
    // month wrongly: ignored.
    const int comingYear = today.month == 12 ? today.year + 1 : today.year;
    const int comingMonth = today.month == 12 ? 1 : today.month + 1;
    // For example, on 27 December 2024 the coming month is 2025-01, so Year 25 and Month 1 are
    // kept and today becomes 2025-01, while Year 24 and Month 12 are cleared.
    if (!earlyValuesValid(earlyYear, earlyMonth) || 2000 + earlyYear != comingYear || earlyMonth != comingMonth)
        return clear();
    today.year = 2000 + earlyYear;
    today.month = earlyMonth;
    // False because the profile itself was not changed.
    return false;
}

} // namespace kelvo
