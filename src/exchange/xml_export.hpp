#pragma once
// Export of chosen persons of one list to the XML publisher list Exports/Active.xml,
// Exports/Inactive.xml or Exports/Non-Publishers.xml; the two-list person chooser both the
// export and the import use.
#include "base/platform.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

enum class XmlList { Active = 0, Inactive = 1, Students = 2 };

inline constexpr const char* kXmlRoot = "PUBLIST";
inline constexpr int kXmlVersion = 9000;
inline constexpr int kXmlMaxCount = 299;
inline constexpr const char* kExportFolder = "Exports";

// "Active", "Inactive", "Non-Publishers".
const char* xmlListElement(XmlList list);
// "Active.xml", "Inactive.xml", "Non-Publishers.xml".
const char* xmlFileName(XmlList list);
// The record list kind of the persons of that XML list (0, 1, 2).
uint8_t xmlListKind(XmlList list);
// "Jan" … "Dec".
const char* xmlMonthName(int m);
// The hour-fraction texts "¼", "½", "¾" (UTF-8) for codes 1-3; "" for 0.
const char* xmlFractionText(int code);

// The inactivity window: true when month index m of slot p lies in the six months up to the
// month number P (1-12) of becoming inactive, in a year of parity q.
bool inInactivityWindow(int m, int p, int P, int q);

// The four-digit year whose data slot p of month index m holds, for report month R of report
// year y (two digits).
int xmlSlotYear(int m, int p, int R, int y);

// The document for the persons (record indexes, in this order) of the list, dated `date`:
// windows-1252 bytes. nullopt (with a message in error) when a text cannot be written.
std::optional<std::string> buildPublist(const CKelvoDoc& doc, XmlList list, const std::vector<int>& indexes,
                                        CDate date, std::string* error = nullptr);

struct CXmlExportResult {
    bool ok = false;
    std::filesystem::path path;
    std::string message; // UTF-8: "Luotu …" or why nothing was written
};

// Writes the file to target when one is given (the file the user chose), else under its own name
// into the Exports folder of the data folder (created when missing). The user is told the
// outcome through the prompter when tell is on.
CXmlExportResult exportXml(CKelvoDoc& doc, XmlList list, const std::vector<int>& indexes, bool tell = true,
                           const std::filesystem::path& target = {});

// Two lists: the persons still to choose from and the chosen ones, in the order chosen.
class CPersonChooser {
public:
    void setPersons(std::vector<std::string> names); // UTF-8; clears the choice
    const std::vector<std::string>& persons() const { return names_; }

    // Positions into persons().
    const std::vector<int>& chosen() const { return chosen_; }
    std::vector<int> available() const;
    void choose(const std::vector<int>& positions);  // appended in the given order
    void unchoose(const std::vector<int>& positions);
    void chooseAll();
    void clear() { chosen_.clear(); }
    bool isChosen(int position) const;

private:
    std::vector<std::string> names_;
    std::vector<int> chosen_;
};

// The export chooser: the list, its persons by display name, and the choice.
class CXmlExportModel {
public:
    explicit CXmlExportModel(const CKelvoDoc& doc);

    XmlList list() const { return list_; }
    void setList(XmlList list);
    CPersonChooser& chooser() { return chooser_; }
    const CPersonChooser& chooser() const { return chooser_; }
    // OK writes only with at least one person chosen.
    bool canExport() const { return !chooser_.chosen().empty(); }
    // The record indexes of the chosen persons, in the order chosen.
    std::vector<int> chosenIndexes() const;

private:
    const CKelvoDoc& doc_;
    XmlList list_ = XmlList::Active;
    std::vector<int> indexes_;
    CPersonChooser chooser_;
};

} // namespace kelvo
