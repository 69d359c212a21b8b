/*
 * Turns a CSV export into import lines for the report month. Raw bytes become UTF-8 text in
 * decodeCsvBytes, parseCsv splits it into rows with their starting line numbers, and
 * csvShapeRefusal and csvNumberProblem reject tables that cannot be used. CCsvMapping binds each
 * target to a CSV column, restored from and saved to a fixed-size column map file. csvLines
 * matches row names to active publishers, CCsvNames resolves the rest through a saved name map or
 * the user, and convertCsvLines writes the figures into a copy of each record so they can be
 * compared with the stored slot. Texts in both map files are kept in mapText form, and saved texts
 * are only ever compared in that same form.
 */
#include "reporting/csv_import.hpp"

#include <unordered_map>
#include <unordered_set>

#include "base/codec.hpp"
#include "base/format.hpp"
#include "reporting/collect_strings.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

namespace {

constexpr std::string_view kVersion = "Version 10";
constexpr int kHeaderTextWidth = 80;
constexpr int kNameWidth = 60;
constexpr int kRemarkChars = 43;

// Code points of a UTF-8 text.
size_t characters(std::string_view s)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "ä", which is two
    // bytes, counts as one.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

// Strips only trailing spaces and tabs; leading ones are kept.
std::string rtrim(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    return std::string(s.substr(0, n));
}

// A text as the map files hold it: CP1252 when it can be, else its UTF-8 bytes; cut to width - 1.
std::string mapText(std::string_view utf8, size_t width)
{
    // Texts with a character outside CP1252 keep their UTF-8 bytes, so the saved and the compared
    // forms still agree byte for byte.
    const CEncodeResult e = utf8ToCp1252(utf8);
    std::string s = e.ok ? e.text : std::string(utf8);
    // For example, with width 80 at most 79 bytes are kept.
    if (s.size() > width - 1)
        s.resize(width - 1);
    return s;
}

// Little-endian, the same byte order putI32 writes, so saved column numbers (including -1) read
// back unchanged.
int32_t getI32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
                                | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void putI32(uint8_t* p, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The integer value of a number field: its digits before any decimal part. nullopt for anything
// else (letters, signs); an empty field is 0.
std::optional<long> integerValue(std::string_view text)
{
    const std::string s = trim(text);
    long v = 0;
    size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<long>(v * 10 + (s[i] - '0'), 1000000);
    if (i < s.size()) {
        // A text that starts with its separator (".5") or has a sign or letter is refused. Traces:
        // "12,5" gives 12, "7." gives 7, "" gives 0, "-3" gives nullopt.
        if ((s[i] != '.' && s[i] != ',') || i == 0)
            return std::nullopt;
        for (size_t j = i + 1; j < s.size(); ++j)
            if (s[j] < '0' || s[j] > '9')
                return std::nullopt;
    }
    return v;
}

std::string storedRemarkText(const CKelvoDoc& doc, const CRecord& r, int m, int p)
{
    // The slot's remark word is an index into the document's remark list; 0 or an index past the
    // list gives an empty text.
    const uint16_t n = r.word(field::Remark, m, p);
    return n > 0 && n < doc.remarks().size() ? trim(doc.remarks().at(n).text()) : std::string();
}

} // namespace

std::string decodeCsvBytes(std::string_view bytes)
{
    // Drops a UTF-8 byte order mark. The rest is used as is when it is valid UTF-8 (pure ASCII
    // always is); otherwise it is read as CP1252.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

char detectCsvSeparator(std::string_view firstLine)
{
    // Five separators mean at least six columns. Semicolons are checked before tabs, and a header
    // with fewer than five of either is read with commas.
    if (std::count(firstLine.begin(), firstLine.end(), ';') >= 5)
        return ';';
    if (std::count(firstLine.begin(), firstLine.end(), '\t') >= 5)
        return '\t';
    return ',';
}

std::optional<CCsvTable> parseCsv(std::string_view text)
{
    CCsvTable t;
    // Only the first physical line is examined; when the text has no line break, find gives npos
    // and the whole text is used.
    t.separator = detectCsvSeparator(text.substr(0, text.find_first_of("\r\n")));
    const char sep = t.separator;

    std::vector<std::string> row;
    std::string field;
    bool quoted = false;     // inside quotes
    bool fieldStart = true;  // nothing of this field read yet
    bool lineEmpty = true;   // the line holds nothing so far
    // line counts physical lines, including breaks inside quotes; rowLine is the line where the
    // current row began, so reported numbers point to a row's first line.
    int line = 1, rowLine = 1;

    // A line with no characters at all adds no row and no line number; a line of separators alone
    // still gives a row of empty fields.
    auto endRow = [&] {
        if (!lineEmpty) {
            row.push_back(std::move(field));
            t.rows.push_back(std::move(row));
            t.lineNumbers.push_back(rowLine);
        }
        row.clear();
        field.clear();
        fieldStart = true;
        lineEmpty = true;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes is one literal quote. A single one ends quoting,
                // and any characters after it still join the same field ("ab"c gives abc).
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A line break inside quotes stays in the field and is still counted, so the
                // numbers of later rows stay right.
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CR LF ends one line; a lone CR or LF also ends one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRow();
            rowLine = ++line;
            continue;
        }
        lineEmpty = false;
        if (c == sep) {
            row.push_back(std::move(field));
            field.clear();
            fieldStart = true;
        } else if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    // A quote still open at the end refuses the whole text; csvShapeRefusal reports this nullopt
    // as an open quote.
    if (quoted)
        return std::nullopt;
    // Flushes a last row that has no line break after it; after a trailing break this adds
    // nothing.
    endRow();
    return t;
}

namespace {

// Why the shape is wrong, or empty.
std::string shapeProblem(const CCsvTable& t)
{
    if (t.rows.empty())
        return std::string(txt::kCsvNoData);
    const auto count = [](size_t n, std::string_view one, std::string_view many) { return countText(static_cast<long long>(n), one, many); };
    // Row 0 is the header. Its field count n sets the shape, and at least one data row must
    // follow.
    const size_t n = t.rows[0].size();
    if (n < 4)
        return formatText(txt::kCsvHeaderShort,
                          {std::to_string(t.lineNumbers[0]), count(n, txt::kColumnOne, txt::kColumnMany)});
    if (t.rows.size() < 2)
        return std::string(txt::kCsvNoData);
    // A data row may have n or n + 1 fields. With a six-column header, rows of 6 or 7 pass and a
    // row of 5 is reported with its line number.
    for (size_t r = 1; r < t.rows.size(); ++r)
        if (t.rows[r].size() != n && t.rows[r].size() != n + 1)
            return formatText(txt::kCsvFieldCount, {std::to_string(t.lineNumbers[r]),
                                                    count(t.rows[r].size(), txt::kFieldOne, txt::kFieldMany),
                                                    count(n, txt::kColumnOne, txt::kColumnMany)});
    return {};
}

} // namespace

bool csvShapeValid(const CCsvTable& t) { return shapeProblem(t).empty(); }

std::string csvShapeRefusal(const std::optional<CCsvTable>& table)
{
    // An absent table means parseCsv met an unterminated quote.
    const std::string why = table ? shapeProblem(*table) : std::string(txt::kCsvOpenQuote);
    return why.empty() ? std::string() : std::string(txt::kCsvInvalid) + "\n\n" + why;
}

std::string csvNumberProblem(const CCsvTable& t, const CColumnMap& map)
{
    // Only the studies and hours cells of data rows are checked. Unmapped targets and cells past a
    // row's end are skipped, and an empty cell passes as 0.
    for (size_t r = 1; r < t.rows.size(); ++r)
        for (const int target : {kCsvStudies, kCsvHours}) {
            const int c = map.column[static_cast<size_t>(target)];
            if (c < 0 || static_cast<size_t>(c) >= t.rows[r].size())
                continue;
            const std::string value = trim(t.rows[r][static_cast<size_t>(c)]);
            // The first cell that is not a whole or decimal number is reported with its line, its
            // 1-based column, the header text and the value.
            if (!integerValue(value))
                return formatText(txt::kCsvNotNumber,
                                  {std::to_string(t.lineNumbers[r]), std::to_string(c + 1),
                                   static_cast<size_t>(c) < t.rows[0].size() ? trim(t.rows[0][static_cast<size_t>(c)]) : std::string(),
                                   value});
        }
    return {};
}

// ---------------------------------------------------------------------------------------------

Bytes encodeColumnMap(const CColumnMap& map, const std::vector<std::string>& headers)
{
    // Layout: an int32 column number per target at 4 * k, the fromHours flag at 36, each mapped
    // column's header text at 40 + 80 * k, and the version text at 760. An unmapped target stores
    // -1 and leaves its header text zeroed.
    Bytes b(kColumnMapSize, 0);
    for (int k = 0; k < kCsvTargetCount; ++k) {
        const int col = map.column[static_cast<size_t>(k)];
        putI32(b.data() + 4 * k, col);
        if (col >= 0 && col < static_cast<int>(headers.size()))
            setFieldText(b.data() + 40 + kHeaderTextWidth * k, kHeaderTextWidth,
                         mapText(headers[static_cast<size_t>(col)], kHeaderTextWidth));
    }
    putI32(b.data() + 36, map.fromHours ? 1 : 0);
    setFieldText(b.data() + 760, 80, kVersion);
    return b;
}

CColumnMap restoreColumnMap(const Bytes& file, const std::vector<std::string>& headers)
{
    CColumnMap map;
    // A file of any other size, including an empty one, gives the default map.
    if (file.size() != static_cast<size_t>(kColumnMapSize))
        return map;
    // When the version text differs, targets 2 to 5 are not restored and fromHours stays off.
    const bool current = fieldText(file.data() + 760, 80) == kVersion;
    for (int k = 0; k < kCsvTargetCount; ++k) {
        if (!current && k >= 2 && k <= 5)
            continue;
        const int32_t col = getI32(file.data() + 4 * k);
        if (col < 0 || col >= static_cast<int32_t>(headers.size()))
            continue;
        const std::string saved = fieldText(file.data() + 40 + kHeaderTextWidth * k, kHeaderTextWidth);
        // A column is restored only when its saved header still matches that column's current
        // header, so a reordered or renamed CSV loses that mapping.
        if (saved == mapText(headers[static_cast<size_t>(col)], kHeaderTextWidth))
            map.column[static_cast<size_t>(k)] = col;
    }
    map.fromHours = current && getI32(file.data() + 36) == 1;
    // Computing shared from hours and mapping a shared column exclude each other.
    if (map.fromHours)
        map.column[kCsvShared] = -1;
    return map;
}

std::vector<CNameMapEntry> decodeNameMap(const Bytes& file)
{
    std::vector<CNameMapEntry> out;
    // Entries have a fixed size; a trailing partial entry is ignored and at most kNameMapLimit are
    // read. Each holds the display name at 0, the CSV name at 60 and the record index at 120.
    for (size_t at = 0; at + kNameMapEntrySize <= file.size() && out.size() < kNameMapLimit; at += kNameMapEntrySize) {
        CNameMapEntry e;
        e.displayName = fieldText(file.data() + at, kNameWidth);
        e.csvName = fieldText(file.data() + at + 60, kNameWidth);
        e.record = getU16(file.data() + at + 120);
        out.push_back(std::move(e));
    }
    return out;
}

Bytes encodeNameMap(const std::vector<CNameMapEntry>& entries)
{
    // Entries past kNameMapLimit are dropped, so callers put the ones to keep first.
    const size_t n = std::min<size_t>(entries.size(), kNameMapLimit);
    Bytes b(n * kNameMapEntrySize, 0);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* e = b.data() + i * kNameMapEntrySize;
        setFieldText(e, kNameWidth, entries[i].displayName);
        setFieldText(e + 60, kNameWidth, entries[i].csvName);
        putU16(e + 120, entries[i].record);
    }
    return b;
}

// ---------------------------------------------------------------------------------------------

CCsvMapping::CCsvMapping(std::string title, std::vector<std::string> headers, const Bytes& savedMap)
    : title_(std::move(title)), headers_(std::move(headers)), map_(restoreColumnMap(savedMap, headers_))
{
}

std::string CCsvMapping::targetText(int target)
{
    // An out-of-range target gives an empty text.
    return target >= 0 && target < kCsvTargetCount ? std::string(txt::kCsvTargets[static_cast<size_t>(target)]) : std::string();
}

std::string CCsvMapping::fromHoursText()
{
    return formatText(txt::kFromHoursOption, {txt::kCsvTargets[kCsvShared], txt::kCsvTargets[kCsvHours]});
}

std::vector<std::string> CCsvMapping::targetItems() const
{
    std::vector<std::string> out;
    for (int k = 0; k < kCsvTargetCount; ++k) {
        const int col = map_.column[static_cast<size_t>(k)];
        // Each target gives one item: "* -> target" when shared comes from hours, "target ->
        // header" when mapped, else the target alone.
        if (k == kCsvShared && map_.fromHours)
            out.push_back("* -> " + targetText(k));
        else if (col >= 0 && col < static_cast<int>(headers_.size()))
            out.push_back(targetText(k) + " -> " + headers_[static_cast<size_t>(col)]);
        else
            out.push_back(targetText(k));
    }
    return out;
}

void CCsvMapping::map(int target, int source)
{
    if (target < 0 || target >= kCsvTargetCount || source < 0 || source >= static_cast<int>(headers_.size()))
        return;
    // While fromHours is on, the shared target cannot be mapped.
    if (target == kCsvShared && map_.fromHours)
        return;
    map_.column[static_cast<size_t>(target)] = source;
}

void CCsvMapping::remove(int target)
{
    if (target >= 0 && target < kCsvTargetCount)
        map_.column[static_cast<size_t>(target)] = -1;
}

void CCsvMapping::setFromHours(bool on)
{
    map_.fromHours = on;
    if (on)
        map_.column[kCsvShared] = -1;
}

bool CCsvMapping::hasName() const
{
    const auto& c = map_.column;
    // A name needs the whole-name column in either order, or both the first-name and last-name
    // columns.
    return c[kCsvNameFirstLast] >= 0 || c[kCsvNameLastFirst] >= 0 || (c[kCsvFirstName] >= 0 && c[kCsvLastName] >= 0);
}

// ---------------------------------------------------------------------------------------------

namespace {

std::string cell(const CCsvTable& t, int row, const CColumnMap& map, int target)
{
    const int col = map.column[static_cast<size_t>(target)];
    const auto& r = t.rows[static_cast<size_t>(row)];
    // Empty when the target is unmapped or the row has no such column.
    return col >= 0 && col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : std::string();
}

} // namespace

std::string csvSizeProblem(const std::string& path, uint64_t size)
{
    if (size <= kCsvMaxBytes)
        return {};
    // The size is rounded up to whole MiB: 5 MiB plus one byte is reported as 6.
    return formatText(txt::kCsvTooLarge, {path, std::to_string((size + (1 << 20) - 1) >> 20),
                                          std::to_string(kCsvMaxBytes >> 20)});
}

std::vector<CCsvLine> csvLines(const CKelvoDoc& doc, const CCsvTable& table, const CColumnMap& map)
{
    // The first publisher of a name wins, as a search in name order would find.
    std::unordered_map<std::string, int> names;
    for (int i : doc.listIndexes(kListActive))
        names.emplace(cp1252ToUtf8(trim(doc.displayName(i))), i);
    const bool lastFirst = doc.settings().lastNameFirstPrint();

    std::vector<CCsvLine> out;
    for (int row = 1; row < static_cast<int>(table.rows.size()); ++row) {
        CCsvLine line;
        line.row = row;
        line.lineNumber = table.lineNumbers[static_cast<size_t>(row)];
        if (map.column[kCsvNameFirstLast] >= 0 || map.column[kCsvNameLastFirst] >= 0) {
            // The first-last column wins when both whole-name columns are mapped. Names under two
            // code points are skipped.
            line.name = trim(cell(table, row, map, map.column[kCsvNameFirstLast] >= 0 ? kCsvNameFirstLast : kCsvNameLastFirst));
            if (characters(line.name) < 2)
                continue;
        } else {
            const std::string first = trim(rtrim(cell(table, row, map, kCsvFirstName)));
            const std::string last = trim(rtrim(cell(table, row, map, kCsvLastName)));
            // A row is skipped only when both parts are under two code points. A missing part
            // still leaves its separator, as in "Virtanen, ".
            if (characters(first) < 2 && characters(last) < 2)
                continue;
            line.name = lastFirst ? last + ", " + first : first + " " + last;
        }
        // Only an exact text match counts. Rows without a match are still kept so that CCsvNames
        // can resolve them.
        if (const auto it = names.find(line.name); it != names.end())
            line.record = it->second;
        out.push_back(std::move(line));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

CCsvNames::CCsvNames(const CKelvoDoc& doc, std::vector<CCsvLine> lines, const Bytes& savedNames)
    : doc_(doc), lines_(std::move(lines)), saved_(decodeNameMap(savedNames))
{
    // publishers_ follows the active list order; map() takes a position in it, not a record index.
    for (int i : doc.listIndexes(kListActive))
        publishers_.push_back({cp1252ToUtf8(doc.displayName(i)), i});
    // Each unmatched name is listed once, in first-seen order, so CSV rows with the same name
    // share one mapping.
    for (const CCsvLine& l : lines_)
        if (l.record == 0 && unmatchedIndex_.emplace(l.name, unmatched_.size()).second)
            unmatched_.push_back(l.name);
    // 0 in mapped_ means not mapped.
    mapped_.assign(unmatched_.size(), 0);
    std::unordered_map<std::string, std::vector<const CNameMapEntry*>> savedByName;
    for (const CNameMapEntry& e : saved_)
        savedByName[e.csvName].push_back(&e);
    for (size_t u = 0; u < unmatched_.size(); ++u) {
        const auto found = savedByName.find(mapText(unmatched_[u], kNameWidth));
        if (found == savedByName.end())
            continue;
        for (const CNameMapEntry* ep : found->second) {
            const CNameMapEntry& e = *ep;
            const int index = e.record;
            // A saved entry counts only when its record is in range, active, and its saved display
            // name still matches that record's current name, so a renumbered or renamed record is
            // not picked up. The first entry that qualifies wins.
            if (index <= 0 || index >= doc.count() || doc.record(index).list() != kListActive)
                continue;
            if (mapText(cp1252ToUtf8(doc.displayName(index)), kNameWidth) != e.displayName)
                continue;
            mapped_[u] = index;
            break;
        }
    }
}

std::string CCsvNames::unmatchedItem(int i) const
{
    const std::string& name = unmatched_.at(static_cast<size_t>(i));
    const int index = mapped_.at(static_cast<size_t>(i));
    // A mapped name is shown as "name -> publisher".
    return index == 0 ? name : name + " -> " + cp1252ToUtf8(doc_.displayName(index));
}

std::string CCsvNames::countText() const
{
    return kelvo::countText(static_cast<long long>(unmatched_.size()), txt::kUnknownOne, txt::kUnknownMany);
}

void CCsvNames::map(int i, int publisherRow)
{
    if (i < 0 || i >= static_cast<int>(unmatched_.size()) || publisherRow < 0
        || publisherRow >= static_cast<int>(publishers_.size()))
        return;
    mapped_[static_cast<size_t>(i)] = publishers_[static_cast<size_t>(publisherRow)].index;
}

bool CCsvNames::mapToRecord(const std::string& name, int index)
{
    const auto it = unmatchedIndex_.find(name);
    // Returns false for a name that is not among the unmatched ones, or for a record that is out
    // of range or not active.
    if (it == unmatchedIndex_.end() || index <= 0 || index >= doc_.count() || doc_.record(index).list() != kListActive)
        return false;
    mapped_[it->second] = index;
    return true;
}

void CCsvNames::unmap(int i)
{
    if (i >= 0 && i < static_cast<int>(mapped_.size()))
        mapped_[static_cast<size_t>(i)] = 0;
}

int CCsvNames::mappedTo(int i) const { return mapped_.at(static_cast<size_t>(i)); }

// The number of unmatched names still without a publisher.
int CCsvNames::openCount() const { return static_cast<int>(std::count(mapped_.begin(), mapped_.end(), 0)); }

std::vector<CCsvLine> CCsvNames::result() const
{
    std::vector<CCsvLine> out;
    for (CCsvLine l : lines_) {
        // Unmatched lines take the mapping of their name; lines still unmapped are dropped from
        // the result.
        if (l.record == 0) {
            const auto it = unmatchedIndex_.find(l.name);
            l.record = it == unmatchedIndex_.end() ? 0 : mapped_[it->second];
        }
        if (l.record != 0)
            out.push_back(std::move(l));
    }
    return out;
}

Bytes CCsvNames::encode() const
{
    std::vector<CNameMapEntry> entries;
    std::unordered_set<std::string> keys;
    // This file's mapped names come first, so they survive the encodeNameMap limit.
    for (size_t u = 0; u < unmatched_.size(); ++u) {
        const std::string key = mapText(unmatched_[u], kNameWidth);
        keys.insert(key);
        if (mapped_[u] != 0)
            entries.push_back({mapText(cp1252ToUtf8(doc_.displayName(mapped_[u])), kNameWidth), key,
                               static_cast<uint16_t>(mapped_[u])});
    }
    // A saved entry is kept only when its CSV name is not among this file's unmatched names.
    // Unmapping a name therefore drops its old entry, while entries for names absent from this
    // file stay.
    for (const CNameMapEntry& e : saved_)
        if (!keys.count(e.csvName))
            entries.push_back(e);
    return encodeNameMap(entries);
}

// ---------------------------------------------------------------------------------------------

std::vector<CImportLine> convertCsvLines(const CKelvoDoc& doc, const CCsvTable& table, const CColumnMap& map,
                                         const std::vector<CCsvLine>& lines, std::vector<std::string>& problems)
{
    // Every line goes into the report month slot, R with parity p.
    const int R = doc.reportMonthIndex(), p = doc.reportParity();
    std::vector<CImportLine> out;
    for (const CCsvLine& l : lines) {
        // Lines whose record index is out of range are skipped without a problem.
        if (l.record <= 0 || l.record >= doc.count())
            continue;
        const CRecord& stored = doc.record(l.record);
        // Figures are written into a copy; the untouched fields then equal the stored ones, so
        // only the written figures can differ.
        CRecord copy = stored;
        const std::string who = cp1252ToUtf8(doc.displayName(l.record));
        auto refused = [&](int target, const std::string& value) {
            problems.push_back(formatText(txt::kCsvValueIgnored, {std::to_string(l.lineNumber), who,
                                                                  txt::kCsvTargets[static_cast<size_t>(target)], value}));
        };

        const std::string hoursCell = trim(cell(table, l.row, map, kCsvHours));
        const std::optional<long> hours = integerValue(hoursCell);
        bool shared = false;
        if (map.fromHours) {
            // With fromHours on, hours from 1 to 740 mark the slot shared. Otherwise any non-empty
            // cell other than "0" does, "x" included.
            shared = hours && *hours >= 1 && *hours <= 740;
        } else {
            const std::string s = trim(cell(table, l.row, map, kCsvShared));
            shared = !s.empty() && s != "0";
        }
        if (shared) {
            // Hours are written only from 1 to 739. A non-number or an out-of-range value is
            // reported, while an empty cell or exactly 0 is skipped silently. Example: "800" is
            // reported, "0" is neither written nor reported.
            if (hours && *hours >= 1 && *hours <= 739)
                copy.setWord(field::Hours, R, p, static_cast<uint16_t>(*hours));
            else if (!hoursCell.empty() && hours != 0L)
                refused(kCsvHours, hoursCell);
            const std::string studiesCell = trim(cell(table, l.row, map, kCsvStudies));
            const std::optional<long> studies = integerValue(studiesCell);
            // Studies follow the same rule, from 1 to 499. Rows not marked shared have neither
            // their hours nor their studies read.
            if (studies && *studies >= 1 && *studies <= 499)
                copy.setWord(field::BiSt, R, p, static_cast<uint16_t>(*studies));
            else if (!studiesCell.empty() && studies != 0L)
                refused(kCsvStudies, studiesCell);
            // The shared bit is set even when no hours or studies were written.
            copy.setWord(field::BiSt, R, p, static_cast<uint16_t>(copy.word(field::BiSt, R, p) | kSharedBit));
        }

        std::string remark;
        const std::string remarkCell = trim(cell(table, l.row, map, kCsvRemark));
        // A remark of one code point or none is ignored. One with a character outside CP1252 is
        // reported and left empty.
        if (characters(remarkCell) > 1) {
            const CEncodeResult e = utf8ToCp1252(remarkCell);
            if (!e.ok) {
                problems.push_back(formatText(txt::kCsvRemarkBad, {std::to_string(l.lineNumber), who, e.badChar}));
            } else {
                remark = e.text;
                // CP1252 has one byte per character, so the cut keeps 43 characters.
                if (remark.size() > static_cast<size_t>(kRemarkChars)) {
                    remark.resize(kRemarkChars);
                    problems.push_back(formatText(txt::kCsvRemarkCut, {std::to_string(l.lineNumber), who}));
                }
            }
        }

        CImportLine line;
        line.index = l.record;
        line.name = who;
        line.month = R;
        line.parity = p;
        line.sourceLine = l.lineNumber;
        line.file = CSlotFigures::of(copy, R, p, remark);
        line.stored = CSlotFigures::of(stored, R, p, storedRemarkText(doc, stored, R, p));
        // Only lines that bring something new are kept; bringsNew also sets replacement.
        if (bringsNew(line.file, line.stored, &line.replacement))
            out.push_back(std::move(line));
    }
    return out;
}

} // namespace kelvo
