#pragma once
// A table of persons as text: cells copied from a spreadsheet (tab-separated) or a CSV/TSV file.
// The encoding and the separator are found, the cells split as CSV quotes them, and a header row
// proposes a field for each column.
#include "base/platform.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class TableEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1252 };

// "UTF-8", "UTF-8 (BOM)", "UTF-16LE", "UTF-16BE", "Windows-1252".
std::string encodingName(TableEncoding e);
// The names above and the usual spellings (utf8, cp1252, latin1, utf-16…), case-blind.
std::optional<TableEncoding> encodingFromName(std::string_view name);

struct CTableText {
    bool ok = false;
    TableEncoding encoding = TableEncoding::Utf8;
    std::string utf8;
    std::string error; // Finnish, when !ok
};

// Text of a table file or of the clipboard as UTF-8. A byte order mark decides; otherwise the
// text is detected (uchardet). Text that is not valid in the encoding found is refused, never
// guessed into other letters.
CTableText decodeTableText(std::string_view bytes, std::optional<TableEncoding> forced = std::nullopt);

// Tab, semicolon or comma: the one that splits the first lines (outside quotes) into the same
// number of cells, more than one; tab wins a tie (spreadsheet cells), then semicolon. A text
// with none of them is one column ('\t').
char detectSeparator(std::string_view utf8);

// The rows of the text split at the separator; "..." quotes a cell (which may hold the
// separator and line breaks, "" for a quote). Line ends LF, CR LF or CR. Rows are trimmed of
// empty trailing cells; rows with no text at all are dropped. At most maxRows rows are read
// (truncated tells it).
struct CTableRows {
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines; // the line number (1-based) where each row starts
    bool truncated = false;
};
CTableRows splitTable(std::string_view utf8, char separator, size_t maxRows);

enum class PersonField {
    Skip, FirstName, LastName, FullName, Address, Phone, Mobile, Work, Email, Birth, Baptism, Group, Gender,
    Pioneer
};
inline constexpr int kPersonFieldCount = 14;

// "Etunimi" … "Ei tuoda".
std::string personFieldLabel(PersonField f);
// The field a header cell names (Finnish or English, case-blind); none when it names no field.
std::optional<PersonField> fieldOfHeader(std::string_view utf8);

// "Anna Maria Virtanen" -> {"Anna Maria", "Virtanen"}: split at the last space.
std::pair<std::string, std::string> splitFullName(std::string_view utf8);

// d.m.yyyy, yyyy-mm-dd or d/m/yyyy (leading zeros optional).
struct CTableDate {
    enum class Kind { Empty, Ok, NotADate, NoSuchDate } kind = Kind::Empty;
    CDate date;
};
CTableDate parseTableDate(std::string_view text);

struct CPersonTable {
    bool ok = false;
    std::string error; // Finnish, when !ok
    TableEncoding encoding = TableEncoding::Utf8;
    char separator = '\t';
    std::vector<std::vector<std::string>> rows; // every row, the header too
    std::vector<int> lines;
    bool truncated = false;
    int columns = 0;
    bool header = false;              // the first row names fields
    std::vector<PersonField> fields;  // proposed, one per column
};

// Rows beyond this are not read (the register holds 1509 persons).
inline constexpr size_t kTableMaxRows = 5000;
inline constexpr size_t kTableMaxBytes = 16u * 1024 * 1024;

// The whole reading: decode, separator, split, header and proposed fields. A first row is a
// header when at least one of its cells names a field; without a header the columns get no
// field ("Ei tuoda") and the user chooses.
CPersonTable readPersonTable(std::string_view bytes, std::optional<TableEncoding> forced = std::nullopt);

} // namespace kelvo
