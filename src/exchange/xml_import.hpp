#pragma once
// Import of an XML publisher list: the acceptance test, the person chooser with update or
// create, and the import of each chosen "Pub" into the data set, all or nothing.
#include "exchange/xml_export.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// Text limits of the imported fields (characters = CP1252 bytes).
inline constexpr size_t kXmlNameLimit = 15;
inline constexpr size_t kXmlAddrLimit = 60;
inline constexpr size_t kXmlPhoneLimit = 14;
inline constexpr size_t kXmlLongnameLimit = 64;
inline constexpr size_t kXmlEmailLimit = 50;
inline constexpr size_t kXmlExtraLimit = 71;
inline constexpr size_t kXmlSpecneedLimit = 93;
inline constexpr size_t kXmlRemarkLimit = 43;

// One month element of a "Pub" as the file has it (UTF-8 texts).
struct CXmlMonth {
    int m = 0;                       // month index from the element's name
    std::string year;                // the "Year" attribute
    std::vector<std::string> values; // the value children before "Remark", in order
    std::string remark;
    std::string pio;
    std::optional<std::string> pioCredit;
};

// One "Pub" element: the first child of each name (UTF-8 texts) and its month elements.
struct CXmlPub {
    std::map<std::string, std::string, std::less<>> fields;
    std::vector<CXmlMonth> months;

    bool has(std::string_view name) const { return fields.find(name) != fields.end(); }
    std::string get(std::string_view name) const; // "" when missing
};

struct CXmlPubList {
    XmlList list = XmlList::Active;
    int version = 0;        // "Ver" of "Agent", 0 when absent
    int count = 0;          // "Count"
    std::vector<CXmlPub> pubs;
};

struct CXmlReadResult {
    std::optional<CXmlPubList> file;
    std::string error;  // UTF-8, when !file: the missing-data message, whatever the reason
    std::string detail; // UTF-8, when the file is no XML the program can read: why, and where
};

// What the user is told about a refused file: the missing-data message and, when there is one,
// why the file could not be read at all.
std::string refusedMessage(const CXmlReadResult& read, std::string_view path);

// Parses and runs the acceptance test: root "PUBLIST", a "Count" from 1 to 299, a list element
// whose "Pub" elements (1 to 299 of them) each have an "id" of at least 0 and a non-empty
// "fname" and "lname"; on the active list every "Pub" has month elements with a four-digit
// "Year", their value elements and then "Remark" and "Pio".
CXmlReadResult readPubList(std::string_view bytes);

struct CXmlImportResult {
    bool ok = false;               // false: nothing was imported (message says why)
    std::vector<uint16_t> ids;     // the ids of the imported persons, in the order imported
    std::string message;           // UTF-8
};

// The import chooser and the import itself.
class CXmlImportModel {
public:
    CXmlImportModel(CKelvoDoc& doc, CXmlPubList file);

    const CXmlPubList& file() const { return file_; }
    CPersonChooser& chooser() { return chooser_; }
    const CPersonChooser& chooser() const { return chooser_; }
    // The record index of the person of the same list with the same display name; 0 when none.
    int linkedIndex(int pub) const { return linked_[static_cast<size_t>(pub)]; }
    // "Päivitä nykyiset tiedot" (true, the default) or "Luo uusi tietue".
    bool update() const { return update_; }
    void setUpdate(bool on) { update_ = on; }

    // Imports the chosen persons in the order chosen. Every chosen person is read and checked
    // first; a text that CP1252 cannot hold, a date or a number that does not parse, or no room
    // for the new persons refuses the whole import with a message and changes nothing.
    CXmlImportResult run();

private:
    CKelvoDoc& doc_;
    CXmlPubList file_;
    std::vector<int> linked_;
    CPersonChooser chooser_;
    bool update_ = true;
};

// The backup question before an import, when the last backup ("Kopioi"/"Last") is not today's:
// Yes saves all and then runs backup (the backup subsystem lies above this one, so the caller
// hands it in). False when the import must not go on: saving or the backup failed.
bool offerBackupBeforeImport(CKelvoDoc& doc, const std::function<bool()>& backup);

} // namespace kelvo
