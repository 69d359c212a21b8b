#pragma once
// CSV import of reports: reading the file (UTF-8 or CP1252), splitting it, checking its shape,
// the column mapping with kvmap.dat, the name matching with tpmap.dat and the conversion of each
// line into the figures of the report month.
#include "base/file_io.hpp"
#include "reporting/collection_import.hpp"
#include "store/kelvo_doc.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvo {

// Target fields of the column mapping.
enum CsvTarget {
    kCsvFirstName = 0,
    kCsvLastName = 1,
    kCsvShared = 2,
    kCsvStudies = 3,
    kCsvHours = 4,
    kCsvRemark = 5,
    kCsvNameFirstLast = 6,
    kCsvNameLastFirst = 7,
};
inline constexpr int kCsvTargetCount = 8;

inline constexpr const char* kColumnMapFile = "kvmap.dat";
inline constexpr const char* kNameMapFile = "tpmap.dat";
inline constexpr int kColumnMapSize = 840;
inline constexpr int kNameMapEntrySize = 128;
inline constexpr int kNameMapLimit = 300;
// A report file of a congregation is a few hundred lines; a file above this is not one, and
// reading it whole would take the program's memory.
inline constexpr uint64_t kCsvMaxBytes = 8ull * 1024 * 1024;
// The message for a file above kCsvMaxBytes (empty when the size is within it).
std::string csvSizeProblem(const std::string& path, uint64_t size);

// The file's bytes as UTF-8: taken as they are when they are valid UTF-8 (a byte-order mark is
// dropped), else read as CP1252.
std::string decodeCsvBytes(std::string_view bytes);

// ";" when the first line holds at least 5 of them, else a tab when it holds 5 tabs, else ",".
char detectCsvSeparator(std::string_view firstLine);

struct CCsvTable {
    char separator = ',';
    std::vector<std::vector<std::string>> rows; // row 0 is the header
    std::vector<int> lineNumbers;               // the file line (1-based) each row starts on
};

// Splits the text into rows of fields. Fields may be quoted ("" inside quotes is one quote; a
// quoted field may hold separators and line breaks). Empty lines are skipped. nullopt when a
// quote is left open.
std::optional<CCsvTable> parseCsv(std::string_view utf8);

// The header has at least 4 fields, every data line as many or one more, and there is at least
// one data line.
bool csvShapeValid(const CCsvTable& table);
// The message for a file that parseCsv could not split (nullopt) or whose shape is wrong: what
// the file must hold and where this one fails (the line). Empty when the shape is right.
std::string csvShapeRefusal(const std::optional<CCsvTable>& table);

// The column mapping: for each target the 0-based source column, -1 when none.
struct CColumnMap {
    std::array<int, kCsvTargetCount> column{-1, -1, -1, -1, -1, -1, -1, -1};
    bool fromHours = false; // participated when hours > 0
    friend bool operator==(const CColumnMap&, const CColumnMap&) = default;
};

// The first cell of a mapped hours or studies column that is no number (an empty cell is 0),
// naming its line and column; empty when every figure is a number.
std::string csvNumberProblem(const CCsvTable& table, const CColumnMap& map);

// kvmap.dat: the map with the header texts of the mapped columns and "Version 10".
Bytes encodeColumnMap(const CColumnMap& map, const std::vector<std::string>& headers);
// The saved mappings that still fit the header: the same text in the same column. Without
// "Version 10" the mappings of targets 2-5 are dropped.
CColumnMap restoreColumnMap(const Bytes& file, const std::vector<std::string>& headers);

// One tpmap.dat entry (texts CP1252).
struct CNameMapEntry {
    std::string displayName;
    std::string csvName;
    uint16_t record = 0;
    friend bool operator==(const CNameMapEntry&, const CNameMapEntry&) = default;
};
std::vector<CNameMapEntry> decodeNameMap(const Bytes& file);
Bytes encodeNameMap(const std::vector<CNameMapEntry>& entries);

// The column-mapping dialog.
class CCsvMapping {
public:
    // headers: the source columns (UTF-8); the saved mapping (kvmap.dat, may be empty) is restored.
    CCsvMapping(std::string title, std::vector<std::string> headers, const Bytes& savedMap);

    const std::string& title() const { return title_; }
    const std::vector<std::string>& sources() const { return headers_; }
    // "Etunimi -> Etu" once mapped, else the target's text; "* -> Osallistui" with the option.
    std::vector<std::string> targetItems() const;
    static std::string targetText(int target);
    static std::string fromHoursText();

    // Maps the target to the source column (both selected).
    void map(int target, int source);
    // "Poista": the target's mapping is removed.
    void remove(int target);
    bool fromHours() const { return map_.fromHours; }
    void setFromHours(bool on);
    const CColumnMap& columnMap() const { return map_; }

    // A name can be taken from the mapping (a full-name column or both name columns).
    bool hasName() const;
    // "Jatka": kvmap.dat's bytes.
    Bytes encode() const { return encodeColumnMap(map_, headers_); }

private:
    std::string title_;
    std::vector<std::string> headers_;
    CColumnMap map_;
};

// A data line with its name and the publisher it belongs to.
struct CCsvLine {
    int row = 0;        // row in the table
    int lineNumber = 0; // line in the file
    std::string name;   // UTF-8
    int record = 0;     // record index; 0 = none
};

// The name of each data line and the publisher found by display name; lines without a usable
// name are left out.
std::vector<CCsvLine> csvLines(const CKelvoDoc& doc, const CCsvTable& table, const CColumnMap& map);

// The unmatched-names dialog.
class CCsvNames {
public:
    // The saved name map is applied where the CSV name, the publisher's display name and record
    // number all still match.
    CCsvNames(const CKelvoDoc& doc, std::vector<CCsvLine> lines, const Bytes& savedNames);

    // The distinct names that match no publisher (UTF-8), and which are mapped now.
    const std::vector<std::string>& unmatched() const { return unmatched_; }
    std::string unmatchedItem(int i) const; // "%s -> %s" once mapped
    std::string countText() const;          // text 1475
    struct CPublisher {
        std::string name; // UTF-8
        int index = 0;
    };
    const std::vector<CPublisher>& publishers() const { return publishers_; }

    // "->": the unmatched name i is mapped to the publisher row.
    void map(int i, int publisherRow);
    // Maps by record index (the command line's --name-map); false when it is not an active one.
    bool mapToRecord(const std::string& name, int index);
    void unmap(int i);
    int mappedTo(int i) const; // record index, 0 when none
    bool skip() const { return skip_; }
    void setSkip(bool on) { skip_ = on; }
    int openCount() const; // unmatched names still without a mapping

    // "Jatka" is possible when every name is mapped or the rest may be skipped.
    bool canContinue() const { return skip_ || openCount() == 0; }
    // The lines with their publishers; unmapped ones are left out.
    std::vector<CCsvLine> result() const;
    // tpmap.dat's bytes: the saved entries that were not replaced and every mapping made here.
    Bytes encode() const;

private:
    const CKelvoDoc& doc_;
    std::vector<CCsvLine> lines_;
    std::vector<CNameMapEntry> saved_;
    std::vector<std::string> unmatched_;
    std::unordered_map<std::string, size_t> unmatchedIndex_; // name -> its place in unmatched_
    std::vector<int> mapped_; // per unmatched name: record index or 0
    std::vector<CPublisher> publishers_;
    bool skip_ = false;
};

// The import lines of the matched CSV lines for the report month. problems (UTF-8) tells about
// values that were refused and kept stored.
std::vector<CImportLine> convertCsvLines(const CKelvoDoc& doc, const CCsvTable& table, const CColumnMap& map,
                                         const std::vector<CCsvLine>& lines, std::vector<std::string>& problems);

} // namespace kelvo
