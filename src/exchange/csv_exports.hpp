#pragma once
// The plain-text exports into the data folder's Exports folder: the monthly report export,
// contact.tsv, 3rdparty.tsv, cardhdr.tsv and the 24-month summary. Texts are the records' CP1252
// bytes as stored, lines end with CR LF (the files were written in text mode), and every line
// but the summary's ends with a separator.
//
// Also the start-up warning about such files left unenciphered in the data folder itself, where
// older versions wrote them.
#include "base/file_io.hpp"
#include "base/platform.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

inline constexpr const char* kExportFolderName = "Exports";
inline constexpr const char* kContactFile = "contact.tsv";
inline constexpr const char* kEmergencyExportFile = "3rdparty.tsv";
inline constexpr const char* kCardHeaderFile = "cardhdr.tsv";
inline constexpr const char* kPublisherListFile = "publist.xml";

// "<data folder>/Exports", found whatever the case of its name.
std::filesystem::path exportFolder(const std::filesystem::path& dataFolder);

// The month's full name followed by ".csv" (comma) or ".rpt" (tab), in UTF-8 for the file system.
std::string reportExportFileName(int monthIndex, bool tab);
// "Yhteenveto.csv".
std::string summaryFileName();

// The file contents, byte for byte.
Bytes buildReportExport(const CKelvoDoc& doc, int monthIndex, bool tab, bool header);
Bytes buildContactList(const CKelvoDoc& doc);
Bytes buildEmergencyList(const CKelvoDoc& doc);
Bytes buildCardHeaders(const CKelvoDoc& doc);
Bytes buildSummary(const CKelvoDoc& doc);

// A stored MMDDYYYY date as the record card writes it: "Maa 05 2001", or "05 Maa 2001" with the
// alternative date order; empty when the trimmed text has 4 characters or fewer.
std::string cardDateText(std::string_view stored, bool dayFirst);

enum class CExportKind { Report, Contacts, Emergency, CardHeaders, Summary };

// The dialog "Vie julistajatiedot": the month (preset to the report month), comma (preselected)
// or tab, and whether a header line is written.
struct CReportExportChoice {
    int month = 0;
    bool tab = false;
    bool header = false;
};
CReportExportChoice initialReportExportChoice(const CKelvoDoc& doc);

struct CExportResult {
    bool ok = false;
    std::filesystem::path path;
    std::string message; // UTF-8, the message shown on failure
};

// The export's own file name ("Marraskuu.csv", "contact.tsv", …).
std::string exportFileName(CExportKind kind, int monthIndex = 0, bool tab = false);

// Builds and writes one export, replacing an earlier file: to target when one is given (the file
// the user chose), else under its own name into the Exports folder (created when missing). A
// failure shows the data store's file-error message with the path through the prompter and
// reports nothing as written. monthIndex, tab and header apply to the report export.
CExportResult writeExport(const CKelvoDoc& doc, CExportKind kind, CPrompter& prompter, int monthIndex = 0,
                          bool tab = false, bool header = false, const std::filesystem::path& target = {});

// "Viety %1\nNäytä kansiossa?": Yes opens the file with the system's default handler.
void offerToOpen(const CExportResult& result, CPrompter& prompter, CShell& shell);

// --- Start-up warning ---

inline constexpr const char* kExportWarningTitle = "Varoitus!!";
inline constexpr const char* kExportWarningText =
    "Näissä tiedostoissa on salaamatonta tietoa seurakunnasta.\nNe tulee poistaa luottamuksen säilyttämiseksi."
    "\n\nPaina OK poistaaksesi valitut tiedostot.";

// The files the warning lists (names as found in the folder): every month file (".csv" and
// ".rpt") and "publist.xml"; empty when no month file is there.
std::vector<std::string> unencipheredFiles(const std::filesystem::path& dataFolder);

// Shows the list (all preselected) and returns the files chosen for deletion, or nullopt for
// "Peruuta".
class CFileChooser {
public:
    virtual ~CFileChooser() = default;
    virtual std::optional<std::vector<std::string>> chooseFilesToDelete(const std::string& title,
                                                                        const std::string& text,
                                                                        const std::vector<std::string>& files) = 0;
};

// The warning, then the silent deletion of contact.tsv, 3rdparty.tsv, cardhdr.tsv and
// publist.xml from the data folder (never from Exports). Returns the names deleted.
std::vector<std::string> warnAboutExportFiles(const std::filesystem::path& dataFolder, CFileChooser& chooser);

} // namespace kelvo
