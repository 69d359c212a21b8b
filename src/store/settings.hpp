#pragma once
// The user's preferences: the profile kelvo.ini (in the data folder) and the 7-byte block
// ruxcfg.cfg.
#include "base/platform.hpp"
#include "store/data_folder.hpp"
#include "store/profile_file.hpp"

#include <array>
#include <string>

namespace kelvo {

inline constexpr const char* kProfileFile = "kelvo.ini";
inline constexpr const char* kBlockFile = "ruxcfg.cfg";

struct CSettings {
    // Profile values (one byte each in memory, like the classic program).
    uint8_t labelBirthDate = 1;     // Tarrat / Syntymäaika
    uint8_t altLabel = 0;           // Tarrat / Vaihtoehtoinen tarra
    uint8_t labelLeftMargin = 20;   // Tarrat / Vasen marginaali
    uint8_t grid = 0;               // Raportit / Näytä ruudukko
    uint8_t frameMissing = 0;       // Raportit / Puuttuvat raportit
    uint8_t emergJw = 1;            // Raportit / EmergJw
    uint8_t topMargin = 50;         // Raportit / Ylämarginaali (1/100 inch)
    uint8_t printDate = 0;          // Raportit / Päivämäärä
    std::string congName;           // Raportit / CongName (CP1252)
    uint8_t dialling = 0;           // "Soita OK" / Käytössä: written, never read
    uint8_t autoCap = 1;            // AutoCap / Käytössä
    uint8_t noNotice = 0;           // Nag / Käytössä
    uint8_t firstNameFirst = 0;     // "" / Käytössä ("ptg" only)
    uint8_t prtGrp = 0;             // PrtGrp / Käytössä
    uint8_t hideAvg = 0;            // HideAvg / Käytössä (bits 0-3)
    uint8_t onePerPage = 0;         // OnePerPage / Käytössä
    uint8_t hideBir = 0;            // HideBir / Käytössä
    uint8_t otherGroupInUse = 0;    // Muut ryhmät / Käytössä
    std::string otherGroupLabel;    // Muut ryhmät / Muut ryhmät, at most 15 characters (CP1252)
    std::string secretaryEmail;     // Sec / Email
    int earlyYear = 0;              // Early / Year (two-digit, 0 = none)
    int earlyMonth = 0;             // Early / Month (1-12)

    std::array<uint8_t, 7> block{}; // ruxcfg.cfg
    std::string language = "finnish";

    bool lastNameFirstPrint() const { return block[0] != 0; }

    // Reads every profile value except the dialling switch and the Early keys.
    void read(const CProfileFile& profile);
    // Writes every value, the Early keys from memory, the first-name-first value only for "ptg".
    void write(CProfileFile& profile) const;

    // ruxcfg.cfg: a missing file leaves 7 zero bytes, a short one leaves the rest zero.
    void readBlock(const CDataFolder& folder);
    bool writeBlock(const CDataFolder& folder) const;

    // The early-start rule: on days 1-24 the Early keys are set to 0 in the profile (returns
    // true: the profile changed) and forgotten; from the 25th the stored values are read when
    // none are held, and used (today's year and month are replaced) only when they name the
    // month after today's; other values are cleared as on days 1-24.
    bool applyEarlyStart(CDate& today, CProfileFile& profile);
};

// Profile text <-> CP1252 strings of the settings (the profile file is UTF-8).
std::string profileToCp1252(std::string_view utf8);

} // namespace kelvo
