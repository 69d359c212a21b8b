/*
 * Turns the raw bytes of a person table into rows of UTF-8 cells with a proposed field per column.
 * readPersonTable runs the chain in order: a size check, then decodeTableText, then
 * detectSeparator, then splitTable with the row limit, then fieldOfHeader over the first row.
 * decodeTableText tries a byte order mark, a forced encoding, zero bytes, and then uchardet's
 * guess with UTF-8 ahead of Windows-1252. Each decoding step refuses bytes that are invalid in the
 * encoding tried rather than substituting letters. Every failure comes back as a Finnish message
 * in error with ok false, and parseTableDate and splitFullName work on single cells once the table
 * is read.
 */
#include "people/person_table.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/utf8.hpp"
#include "people/import_strings.hpp"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <memory>

namespace kelvo {

namespace {

// Folds only A–Z, so bytes above 0x7F, such as the UTF-8 sequences for Ä or Ö, pass through
// unchanged; lowerHeader handles those.
std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}


// False at an unpaired surrogate or an odd byte count.
bool utf16ToUtf8(std::string_view bytes, bool littleEndian, std::string& out)
{
    if (bytes.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(bytes.size());
    // Builds one 16-bit code unit from the byte pair at i in the chosen order: bytes 41 00 give
    // 0x0041 little-endian and 0x4100 big-endian.
    auto unit = [&](size_t i) {
        const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
        return static_cast<char32_t>(littleEndian ? a | (b << 8) : (a << 8) | b);
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t u = unit(i);
        // A low surrogate is valid only right after a high one, which the branch below consumes,
        // so one met here is unpaired.
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // Both bytes of the next unit, at i + 2 and i + 3, must lie inside the text.
            if (i + 3 >= bytes.size())
                return false;
            const char32_t lo = unit(i + 2);
            if (lo < 0xDC00 || lo > 0xDFFF)
                return false;
            // Combines the pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            // Together with the loop step this skips both units of the pair.
            i += 2;
        }
        appendUtf8(out, u);
    }
    return true;
}

// The five bytes Windows-1252 leaves undefined: text holding one is in some other encoding.
bool definedIn1252(std::string_view bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<uint8_t>(c);
        return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    });
}

// Returns uchardet's guess in upper case, so decodeTableText can compare it with "UTF-8", "ASCII"
// and the "UTF-16" prefix whatever case the library reports. An empty result means no detector, a
// failed feed or no name.
std::string detectedCharset(std::string_view bytes)
{
    std::unique_ptr<uchardet, void (*)(uchardet_t)> ud(uchardet_new(), uchardet_delete);
    if (!ud)
        return {};
    if (uchardet_handle_data(ud.get(), bytes.data(), bytes.size()) != 0)
        return {};
    uchardet_data_end(ud.get());
    const char* cs = uchardet_get_charset(ud.get());
    std::string out = cs ? cs : "";
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Decodes all of bytes as e into res.utf8 and records e in res.encoding even on failure; the
// forced branch of decodeTableText relies on that. For Utf8Bom the caller has already cut the mark
// off, so both UTF-8 cases only validate and copy.
bool decodeAs(std::string_view bytes, TableEncoding e, CTableText& res)
{
    res.encoding = e;
    switch (e) {
    case TableEncoding::Utf8:
    case TableEncoding::Utf8Bom:
        if (!isValidUtf8(bytes))
            return false;
        res.utf8.assign(bytes);
        return true;
    case TableEncoding::Utf16Le:
    case TableEncoding::Utf16Be:
        return utf16ToUtf8(bytes, e == TableEncoding::Utf16Le, res.utf8);
    case TableEncoding::Windows1252:
        if (!definedIn1252(bytes))
            return false;
        res.utf8 = cp1252ToUtf8(bytes);
        return true;
    }
    // Reached only with a value outside the enumerators.
    return false;
}

// One spelling in kHeaderNames and the field it proposes.
struct CHeaderName {
    const char* name;
    PersonField field;
};

// Lower-case; Finnish and English as spreadsheets and contact programs head their columns.
constexpr std::array kHeaderNames{
    CHeaderName{"etunimi", PersonField::FirstName},     CHeaderName{"etunimet", PersonField::FirstName},
    CHeaderName{"first name", PersonField::FirstName},  CHeaderName{"firstname", PersonField::FirstName},
    CHeaderName{"given name", PersonField::FirstName},  CHeaderName{"sukunimi", PersonField::LastName},
    CHeaderName{"last name", PersonField::LastName},    CHeaderName{"lastname", PersonField::LastName},
    CHeaderName{"surname", PersonField::LastName},      CHeaderName{"family name", PersonField::LastName},
    CHeaderName{"koko nimi", PersonField::FullName},    CHeaderName{"nimi", PersonField::FullName},
    CHeaderName{"name", PersonField::FullName},         CHeaderName{"full name", PersonField::FullName},
    CHeaderName{"osoite", PersonField::Address},        CHeaderName{"katuosoite", PersonField::Address},
    CHeaderName{"lähiosoite", PersonField::Address},    CHeaderName{"address", PersonField::Address},
    CHeaderName{"street", PersonField::Address},        CHeaderName{"kotipuhelin", PersonField::Phone},
    CHeaderName{"puhelin", PersonField::Phone},         CHeaderName{"puh", PersonField::Phone},
    CHeaderName{"puh.", PersonField::Phone},            CHeaderName{"home phone", PersonField::Phone},
    CHeaderName{"phone", PersonField::Phone},           CHeaderName{"telephone", PersonField::Phone},
    CHeaderName{"matkapuhelin", PersonField::Mobile},   CHeaderName{"kännykkä", PersonField::Mobile},
    CHeaderName{"gsm", PersonField::Mobile},            CHeaderName{"mobile", PersonField::Mobile},
    CHeaderName{"mobile phone", PersonField::Mobile},   CHeaderName{"cell", PersonField::Mobile},
    CHeaderName{"työpuhelin", PersonField::Work},       CHeaderName{"work phone", PersonField::Work},
    CHeaderName{"business phone", PersonField::Work},   CHeaderName{"sähköposti", PersonField::Email},
    CHeaderName{"s-posti", PersonField::Email},         CHeaderName{"email", PersonField::Email},
    CHeaderName{"e-mail", PersonField::Email},          CHeaderName{"e-mail address", PersonField::Email},
    CHeaderName{"syntymäaika", PersonField::Birth},     CHeaderName{"syntymäpäivä", PersonField::Birth},
    CHeaderName{"syntynyt", PersonField::Birth},        CHeaderName{"birth date", PersonField::Birth},
    CHeaderName{"birthday", PersonField::Birth},        CHeaderName{"date of birth", PersonField::Birth},
    CHeaderName{"kastepäivä", PersonField::Baptism},    CHeaderName{"kastepvm", PersonField::Baptism},
    CHeaderName{"kastettu", PersonField::Baptism},      CHeaderName{"baptism", PersonField::Baptism},
    CHeaderName{"baptism date", PersonField::Baptism},  CHeaderName{"baptized", PersonField::Baptism},
    CHeaderName{"ryhmä", PersonField::Group},           CHeaderName{"kenttäpalvelusryhmä", PersonField::Group},
    CHeaderName{"group", PersonField::Group},           CHeaderName{"sukupuoli", PersonField::Gender},
    CHeaderName{"gender", PersonField::Gender},         CHeaderName{"sex", PersonField::Gender},
    CHeaderName{"tienraivaaja", PersonField::Pioneer},  CHeaderName{"pioneer", PersonField::Pioneer},
    CHeaderName{"ei tuoda", PersonField::Skip},
};

// Lower case of the Finnish letters a header may hold (UTF-8 Ä, Ö, Å).
std::string lowerHeader(std::string_view utf8)
{
    // kHeaderNames entries are compared for equality with this result, so they must be stored
    // trimmed, in lower case, with spaces where a header may hold underscores: first_name matches
    // "first name".
    std::string s = lowerAscii(trim(utf8));
    auto replace = [&](std::string_view from, std::string_view to) {
        // The search resumes after the replacement; every pair below has equal lengths, so no text
        // is skipped or searched twice.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    };
    replace("\xC3\x84", "\xC3\xA4");
    replace("\xC3\x96", "\xC3\xB6");
    replace("\xC3\x85", "\xC3\xA5");
    replace("_", " ");
    return s;
}

// Empty text is not digits, so a date such as "1..2020" is rejected by parseTableDate.
bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// These names also appear in error messages, and encodingFromName accepts each of them back after
// lower-casing.
std::string encodingName(TableEncoding e)
{
    switch (e) {
    case TableEncoding::Utf8: return "UTF-8";
    case TableEncoding::Utf8Bom: return "UTF-8 (BOM)";
    case TableEncoding::Utf16Le: return "UTF-16LE";
    case TableEncoding::Utf16Be: return "UTF-16BE";
    case TableEncoding::Windows1252: return "Windows-1252";
    }
    return {};
}

std::optional<TableEncoding> encodingFromName(std::string_view name)
{
    const std::string n = lowerAscii(trim(name));
    if (n == "utf-8" || n == "utf8")
        return TableEncoding::Utf8;
    if (n == "utf-8 (bom)" || n == "utf-8-bom" || n == "utf8-bom")
        return TableEncoding::Utf8Bom;
    // A name without a byte order, such as "utf-16", is read as little-endian.
    if (n == "utf-16le" || n == "utf-16" || n == "utf16" || n == "utf16le")
        return TableEncoding::Utf16Le;
    if (n == "utf-16be" || n == "utf16be")
        return TableEncoding::Utf16Be;
    if (n == "windows-1252" || n == "cp1252" || n == "1252" || n == "latin1" || n == "iso-8859-1" || n == "ansi")
        return TableEncoding::Windows1252;
    return std::nullopt;
}

CTableText decodeTableText(std::string_view bytes, std::optional<TableEncoding> forced)
{
    CTableText res;
    // Yields a copy of res with ok false, no text and the message, so a caller never gets
    // half-decoded text.
    auto refuse = [&](std::string why) {
        res.ok = false;
        res.utf8.clear();
        res.error = std::move(why);
        return res;
    };
    std::optional<TableEncoding> bom;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bom = TableEncoding::Utf8Bom;
    else if (bytes.substr(0, 2) == "\xFF\xFE")
        bom = TableEncoding::Utf16Le;
    else if (bytes.substr(0, 2) == "\xFE\xFF")
        bom = TableEncoding::Utf16Be;
    // The mark decides unless a different encoding was forced; forcing plain UTF-8 on a file with
    // the UTF-8 mark still counts as agreeing. A conflicting forced encoding falls to the next
    // branch, which decodes the bytes as given, mark included.
    if (bom && (!forced || *forced == *bom || (*bom == TableEncoding::Utf8Bom && *forced == TableEncoding::Utf8))) {
        const size_t skip = *bom == TableEncoding::Utf8Bom ? 3 : 2;
        if (!decodeAs(bytes.substr(skip), *bom, res))
            return refuse(formatText(txt::kImpNotInEncoding, {encodingName(*bom)}));
        // Reports the mark's encoding, so the result says Utf8Bom even when Utf8 was forced.
        res.encoding = *bom;
        res.ok = true;
        return res;
    }
    if (forced) {
        if (!decodeAs(bytes, *forced, res))
            return refuse(formatText(txt::kImpNotInEncoding, {encodingName(*forced)}));
        res.ok = true;
        return res;
    }
    // Spreadsheet text never holds a zero byte; UTF-16 without a mark does in every ASCII letter.
    if (bytes.find('\0') != std::string_view::npos) {
        // An ASCII letter in UTF-16 has its zero byte at the odd offset in little-endian and at
        // the even offset in big-endian. "A;" in little-endian is 41 00 3B 00: two odd zeros, no
        // even ones. A tie picks little-endian.
        size_t evenZeros = 0, oddZeros = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\0')
                ++(i % 2 == 0 ? evenZeros : oddZeros);
        const TableEncoding e = oddZeros >= evenZeros ? TableEncoding::Utf16Le : TableEncoding::Utf16Be;
        // A U+0000 left after decoding shows the zeros were not UTF-16 high bytes, so the text is
        // refused as binary.
        if (decodeAs(bytes, e, res) && res.utf8.find('\0') == std::string::npos) {
            res.ok = true;
            return res;
        }
        return refuse(std::string(txt::kImpBinary));
    }
    const std::string cs = detectedCharset(bytes);
    std::vector<TableEncoding> order;
    // Windows-1252 refuses only five byte values, so it stays last in every order, as the
    // fallback.
    if (cs == "UTF-8" || cs == "ASCII" || cs.empty())
        order = {TableEncoding::Utf8, TableEncoding::Windows1252};
    else if (cs.rfind("UTF-16", 0) == 0)
        order = {cs == "UTF-16BE" ? TableEncoding::Utf16Be : TableEncoding::Utf16Le, TableEncoding::Utf8};
    else
        // A single-byte code page: short Finnish texts are told apart from their neighbours
        // (1250, 8859-15) by a letter or two at most, and the data files hold Windows-1252 anyway.
        // Well-formed UTF-8 with letters beyond ASCII is not a single-byte text by chance.
        order = {TableEncoding::Utf8, TableEncoding::Windows1252};
    // The first encoding that decodes without error wins; decodeAs has already set res.encoding.
    for (TableEncoding e : order)
        if (decodeAs(bytes, e, res)) {
            res.ok = true;
            return res;
        }
    return refuse(formatText(txt::kImpUnknownEncoding, {cs.empty() ? std::string("?") : cs}));
}

// Tries each candidate on at most 20 rows and scores it by the widest row, doubled when every row
// of more than one cell has that width. A consistent five-column semicolon table scores 10, while
// commas inside its addresses give uneven widths and a lower score.
char detectSeparator(std::string_view utf8)
{
    constexpr std::array<char, 3> kSeparators{'\t', ';', ','};
    char best = 0;
    size_t bestScore = 0;
    for (char sep : kSeparators) {
        const CTableRows t = splitTable(utf8, sep, 20);
        if (t.rows.empty())
            continue;
        // Count the cells of the first lines without trimming the empty ones at the end.
        size_t width = 0;
        bool same = true;
        for (const auto& r : t.rows) {
            // A single-cell row, such as a title line, does not break sameness.
            if (width == 0)
                width = r.size();
            else if (r.size() != width && r.size() > 1)
                same = false;
            width = std::max(width, r.size());
        }
        // A separator that splits no row is no candidate.
        if (width <= 1)
            continue;
        const size_t score = width * (same ? 2 : 1);
        // Only a strictly higher score replaces the best, so on a tie the earlier candidate keeps
        // it.
        if (score > bestScore) {
            best = sep;
            bestScore = score;
        }
    }
    return best ? best : '\t';
}

// Makes a single pass over the text. quoted tells whether the current cell is inside quotes, and
// cellStarted whether it has had anything but blanks. line counts every line break, including
// those inside quoted cells, and rowLine holds the line where the current row began.
CTableRows splitTable(std::string_view s, char sep, size_t maxRows)
{
    CTableRows out;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, cellStarted = false;
    int line = 1, rowLine = 1;
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        cellStarted = false;
    };
    // Once maxRows rows are stored, the next non-empty row sets truncated instead, and that stops
    // the loop; blank lines past the limit do not set it.
    auto endRow = [&] {
        endCell();
        while (!row.empty() && trimView(row.back()).empty())
            row.pop_back();
        if (!row.empty()) {
            if (out.rows.size() >= maxRows)
                out.truncated = true;
            else {
                out.rows.push_back(std::move(row));
                out.lines.push_back(rowLine);
            }
        }
        row.clear();
    };
    for (size_t i = 0; i < s.size() && !out.truncated; ++i) {
        const char c = s[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes, "" stands for one quote. A single quote ends the quoting, and any
                // text after it is appended unquoted to the same cell.
                if (i + 1 < s.size() && s[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A line break inside quotes stays in the cell, but it still advances the line
                // numbers of later rows; only LF is counted.
                if (c == '\n')
                    ++line;
                cell += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a cell; after other text it is kept as a
        // literal character.
        if (c == '"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == sep) {
            endCell();
        } else if (c == '\n' || c == '\r') {
            // CR LF is one line end; a lone CR also ends a row.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            endRow();
            rowLine = ++line;
        } else {
            // Blanks before an opening quote do not make the cell unquoted.
            if (c != ' ')
                cellStarted = true;
            cell += c;
        }
    }
    // Flushes a last row that has no closing line break, even one still inside an open quote;
    // nothing is flushed once the limit has been hit.
    if (!out.truncated && (!cell.empty() || !row.empty()))
        endRow();
    return out;
}

// Indexes the label table by the enumerator's value, so the labels must be listed in PersonField
// order.
std::string personFieldLabel(PersonField f)
{
    return std::string(txt::kImpFieldLabels[static_cast<size_t>(f)]);
}

// Tries the fixed spellings first, then the program's own field labels lowered the same way, so a
// header reading exactly as a field label is recognised too.
std::optional<PersonField> fieldOfHeader(std::string_view utf8)
{
    const std::string h = lowerHeader(utf8);
    if (h.empty())
        return std::nullopt;
    for (const CHeaderName& n : kHeaderNames)
        if (h == n.name)
            return n.field;
    for (int f = 0; f < kPersonFieldCount; ++f)
        if (h == lowerHeader(personFieldLabel(static_cast<PersonField>(f))))
            return static_cast<PersonField>(f);
    return std::nullopt;
}

// Splits at the last space and trims both parts: "Anna  Virtanen" gives {"Anna", "Virtanen"}. Text
// without a space becomes the last name alone: {"", "Virtanen"}.
std::pair<std::string, std::string> splitFullName(std::string_view utf8)
{
    const std::string t = trim(utf8);
    const size_t at = t.find_last_of(' ');
    if (at == std::string::npos)
        return {"", t};
    return {trim(t.substr(0, at)), trim(t.substr(at + 1))};
}

// Blank text stays Empty. Any other text is NotADate until it has exactly three digit parts in one
// of the shapes. A shaped date that does not exist is NoSuchDate, with date still filled in.
CTableDate parseTableDate(std::string_view text)
{
    CTableDate d;
    const std::string t = trim(text);
    if (t.empty())
        return d;
    d.kind = CTableDate::Kind::NotADate;
    std::vector<std::string> parts;
    char sep = 0;
    // The separator is the first of '.', '-' and '/' found anywhere. So "1.2-2020" splits into a
    // part "2-2020", which is not all digits, and is NotADate.
    for (char c : {'.', '-', '/'})
        if (t.find(c) != std::string::npos) {
            sep = c;
            break;
        }
    if (!sep)
        return d;
    size_t from = 0;
    for (;;) {
        const size_t at = t.find(sep, from);
        parts.push_back(t.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    // A trailing separator, as in "1.2.2020.", adds an empty fourth part and fails here.
    if (parts.size() != 3 || !std::all_of(parts.begin(), parts.end(), allDigits))
        return d;
    std::string y, m, dd;
    if (sep == '-') {
        if (parts[0].size() != 4 || parts[1].size() > 2 || parts[2].size() > 2)
            return d;
        y = parts[0], m = parts[1], dd = parts[2];
    } else {
        if (parts[2].size() != 4 || parts[0].size() > 2 || parts[1].size() > 2)
            return d;
        dd = parts[0], m = parts[1], y = parts[2];
    }
    // The length limits keep every part to at most four digits, so stoi cannot overflow.
    d.date = CDate{std::stoi(y), std::stoi(m), std::stoi(dd)};
    static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int yr = d.date.year;
    const bool leap = (yr % 4 == 0 && yr % 100 != 0) || yr % 400 == 0;
    const int mo = d.date.month;
    // The month is range-checked before it indexes kDays. 31.4.2020 and 29.2.2023 give NoSuchDate,
    // 29.2.2024 gives Ok, and year 0000 gives NoSuchDate.
    if (mo < 1 || mo > 12 || d.date.day < 1 || d.date.day > kDays[static_cast<size_t>(mo - 1)] ||
        (mo == 2 && d.date.day == 29 && !leap) || yr < 1) {
        d.kind = CTableDate::Kind::NoSuchDate;
        return d;
    }
    d.kind = CTableDate::Kind::Ok;
    return d;
}

CPersonTable readPersonTable(std::string_view bytes, std::optional<TableEncoding> forced)
{
    CPersonTable t;
    // Checked on the raw bytes before decoding; the message states the limit in MiB, which is 16
    // with the current constant.
    if (bytes.size() > kTableMaxBytes) {
        t.error = formatText(txt::kImpTooLarge, {std::to_string(kTableMaxBytes / (1024 * 1024))});
        return t;
    }
    const CTableText text = decodeTableText(bytes, forced);
    if (!text.ok) {
        t.error = text.error;
        return t;
    }
    t.encoding = text.encoding;
    t.separator = detectSeparator(text.utf8);
    CTableRows rows = splitTable(text.utf8, t.separator, kTableMaxRows);
    t.rows = std::move(rows.rows);
    t.lines = std::move(rows.lines);
    t.truncated = rows.truncated;
    if (t.rows.empty()) {
        t.error = std::string(txt::kImpEmpty);
        return t;
    }
    // The widest row sets the column count, so fields covers every column, even where a shorter
    // row has no cell.
    for (const auto& r : t.rows)
        t.columns = std::max(t.columns, static_cast<int>(r.size()));
    t.fields.assign(static_cast<size_t>(t.columns), PersonField::Skip);
    // Only the first row is tested as a header, and one recognised cell is enough. A Skip header
    // still marks the row as a header but proposes no field.
    for (size_t c = 0; c < t.rows[0].size(); ++c)
        if (const auto f = fieldOfHeader(t.rows[0][c])) {
            t.header = true;
            // The first column of a field takes it; a second one is left out.
            if (*f != PersonField::Skip && std::find(t.fields.begin(), t.fields.end(), *f) == t.fields.end())
                t.fields[c] = *f;
        }
    t.ok = true;
    return t;
}

} // namespace kelvo
