/*
 * Reads a returned collection file and turns it into import lines the user picks from.
 * readCollectionFile checks the header, unshifts the complete records and reads the remark
 * entries, gathering problems instead of failing outright. collectionLines matches each record to
 * an active publisher by name and builds a line for the report month and each month flagged late,
 * keeping only lines that bring something new. CImportModel holds the lines with a selection flag
 * each and renders preview rows and tooltips. takeOver writes the selected lines into the records,
 * the remark table and the late list, then recounts the report month.
 */
#include "reporting/collection_import.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "reporting/collect_strings.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/report_entry.hpp"
#include "reporting/reporting_strings.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

namespace {

// This order fixes CSlotFigures::words: index 2 is hours and index 4 is the BiSt word.
constexpr std::array<int, 5> kValueBases = {field::Plcmts, field::Videos, field::Hours, field::RVs, field::BiSt};

// The remark the document holds for a slot (CP1252, trimmed).
std::string storedRemark(const CKelvoDoc& doc, const CRecord& r, int m, int p)
{
    const uint16_t n = r.word(field::Remark, m, p);
    // 0, or an index past the end of the table, means no remark.
    if (n == 0 || n >= doc.remarks().size())
        return {};
    return trim(doc.remarks().at(n).text());
}

std::string hoursText(const CSlotFigures& f)
{
    // Whole hours come from words[2], followed by a quarter suffix picked by the two bits of the
    // BiSt word above kFractionShift.
    return std::to_string(f.words[2]) + std::string(txt::kQuarters[static_cast<size_t>((f.words[4] >> kFractionShift) & 3)]);
}

} // namespace

// A snapshot of one month slot: the five values, the Pio byte, the credit and the given remark,
// trimmed.
CSlotFigures CSlotFigures::of(const CRecord& r, int m, int p, std::string remark)
{
    CSlotFigures f;
    for (size_t k = 0; k < kValueBases.size(); ++k)
        f.words[k] = r.word(kValueBases[k], m, p);
    f.pio = r.byte(field::Pio, m, p);
    f.credit = r.word(field::PioCredit, m, p);
    f.remark = trim(remark);
    return f;
}

// A file value is new when it is non-zero and differs from the stored one; it replaces when the
// stored value was non-zero. For example, file hours 10 against stored 0 is new without replacing.
// A file 0 never counts, so blank file fields cannot erase stored figures. Marks are compared only
// when no value was new, and a non-empty remark that differs is also new.
bool bringsNew(const CSlotFigures& file, const CSlotFigures& stored, bool* replacement)
{
    bool fresh = false, replaces = false;
    for (int k = 0; k < 5; ++k) {
        if (file.value(k) != 0 && file.value(k) != stored.value(k)) {
            fresh = true;
            replaces = replaces || stored.value(k) != 0;
        }
    }
    if (!fresh && file.marks() != stored.marks()) {
        fresh = true;
        replaces = replaces || stored.marks() != 0;
    }
    if (!file.remark.empty() && file.remark != stored.remark) {
        fresh = true;
        replaces = replaces || !stored.remark.empty();
    }
    if (replacement)
        *replacement = replaces;
    return fresh;
}

// ---------------------------------------------------------------------------------------------

CCollectionFile readCollectionFile(const uint8_t* data, size_t size)
{
    CCollectionFile f;
    // A file shorter than one record has no whole header; error is set and ok stays false.
    if (size < static_cast<size_t>(kRecordSize)) {
        f.error = formatText(txt::kCollectionTooShort, {std::to_string(size)});
        return f;
    }
    // A month byte above 11 makes the whole file invalid.
    if (data[collect::month] > 11) {
        f.error = formatText(txt::kCollectionBadMonth, {std::to_string(data[collect::month])});
        return f;
    }
    f.ok = true;
    f.month = data[collect::month];
    f.group = data[collect::group];
    f.declaredRecords = data[collect::count];
    f.declaredRemarks = getU16(data + collect::remarkCount);

    // Counts the records that fit wholly after the header; the size check above keeps this from
    // underflowing, and a header that declares more records has only those read.
    const size_t whole = size / kRecordSize - 1;
    const size_t n = std::min<size_t>(whole, static_cast<size_t>(f.declaredRecords));
    for (size_t i = 0; i < n; ++i) {
        CRecord r;
        std::memcpy(r.data(), data + (i + 1) * kRecordSize, kRecordSize);
        // Undoes the +1 text shift the builder applies.
        shiftText(r, -1);
        f.records.push_back(r);
    }
    // With records missing, the start of the remark area is unknown, so no remark is read and all
    // of them are reported missing.
    if (n < static_cast<size_t>(f.declaredRecords)) {
        f.problems.push_back(formatText(txt::kRecordsMissing, {std::to_string(f.declaredRecords), std::to_string(n)}));
        if (f.declaredRemarks > 0)
            f.problems.push_back(formatText(txt::kRemarksMissing, {std::to_string(f.declaredRemarks), "0"}));
        return f;
    }

    // Remarks begin after the header and the n records; only whole 48-byte entries are read.
    const size_t start = (n + 1) * kRecordSize;
    const size_t available = (size - start) / collect::remarkSize;
    const size_t m = std::min<size_t>(available, static_cast<size_t>(f.declaredRemarks));
    for (size_t k = 0; k < m; ++k) {
        const uint8_t* e = data + start + k * collect::remarkSize;
        // When the 44-byte text area has no zero byte, the entry is still read, cut to 43
        // characters.
        if (std::find(e, e + collect::remarkText, uint8_t{0}) == e + collect::remarkText)
            f.problems.push_back(formatText(txt::kRemarkUnterminated, {std::to_string(k + 1)}));
        f.remarks.push_back(fieldText(e, collect::remarkText - 1));
    }
    if (m < static_cast<size_t>(f.declaredRemarks))
        f.problems.push_back(formatText(txt::kRemarksMissing, {std::to_string(f.declaredRemarks), std::to_string(m)}));
    return f;
}

std::string wrongMonthText(const CKelvoDoc& doc, const CCollectionFile& file)
{
    // Only month indexes are compared, not years; equal indexes give an empty text.
    if (file.month == doc.reportMonthIndex())
        return {};
    return formatText(txt::kWrongMonth, {calendarMonthName(file.month), calendarMonthName(doc.reportMonthIndex())});
}

CCollectionLines collectionLines(const CKelvoDoc& doc, const CCollectionFile& file)
{
    CCollectionLines out;
    const int R = doc.reportMonthIndex(), yy = doc.reportYear();
    for (const CRecord& fr : file.records) {
        const std::string first = fr.text(field::fname), last = fr.text(field::lname);
        int index = 0;
        // The match is the first active publisher whose first and last names both equal the
        // file's, compared as stored bytes.
        for (int i : doc.listIndexes(kListActive)) {
            const CRecord& r = doc.record(i);
            if (r.text(field::fname) == first && r.text(field::lname) == last) {
                index = i;
                break;
            }
        }
        if (index == 0) {
            out.problems.push_back(formatText(txt::kPublisherNotFound, {cp1252ToUtf8(first + " " + last)}));
            continue;
        }
        const CRecord& stored = doc.record(index);
        const std::string name = cp1252ToUtf8(doc.displayName(index));

        // Remark numbers in the file are 1-based into file.remarks; 0 means none, and a number
        // beyond the remarks read is reported and treated as none.
        auto fileRemark = [&](int m, int p) {
            const uint16_t k = fr.word(field::Remark, m, p);
            if (k == 0)
                return std::string();
            if (k > file.remarks.size()) {
                out.problems.push_back(formatText(txt::kRemarkNumberBad, {name, std::to_string(k), std::string(calendarMonthName(m))}));
                return std::string();
            }
            return file.remarks[k - 1u];
        };
        auto addLine = [&](int m, bool late) {
            // Parity comes from the document's report month and year, not from the file.
            const int p = parityOf(m, R, yy);
            // Figures no report can have (0xFFFF, a damaged file) would wrap the month's totals.
            const std::string month(calendarMonthName(m));
            const std::pair<const char*, std::pair<long, long>> figures[] = {
                {"Tunnit", {fr.word(field::Hours, m, p), kMaxMonthHours}},
                {"Rt", {fr.word(field::BiSt, m, p) & kStudiesMask, kMaxStudies}},
                {"Hyvitys", {fr.word(field::PioCredit, m, p), kMaxMonthHours}},
                {"Julk.", {fr.word(field::Plcmts, m, p), kMaxOlderFigure}},
                {"Videot", {fr.word(field::Videos, m, p), kMaxOlderFigure}},
                {"Uk", {fr.word(field::RVs, m, p), kMaxOlderFigure}},
            };
            // A single figure over its limit drops that month's line; the record's other months
            // are still tried.
            for (const auto& [what, vm] : figures) {
                if (vm.first > vm.second) {
                    out.problems.push_back(formatText(txt::kFigureOutOfRange, {name, month, what, std::to_string(vm.first),
                                                                               std::to_string(vm.second)}));
                    return;
                }
            }
            CImportLine line;
            line.index = index;
            line.month = m;
            line.parity = p;
            line.late = late;
            line.file = CSlotFigures::of(fr, m, p, fileRemark(m, p));
            line.stored = CSlotFigures::of(stored, m, p, storedRemark(doc, stored, m, p));
            // Late lines append the short month name, so the same person can appear once per
            // month.
            line.name = late ? name + " (" + std::string(txt::kMonthShort[static_cast<size_t>(m)]) + ")" : name;
            // Only lines that bring new data are listed; replacement records whether stored data
            // would be overwritten.
            if (bringsNew(line.file, line.stored, &line.replacement))
                out.lines.push_back(std::move(line));
        };
        // The report month is always tried; other months are tried only when the file set their
        // late byte.
        addLine(R, false);
        for (int h = 0; h < 12; ++h)
            if (h != R && fr.u8(collectionLateByte(h)) != 0)
                addLine(h, true);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

CImportModel::CImportModel(CKelvoDoc& doc, CPrompter& prompter, Mode mode, std::vector<CImportLine> lines,
                           std::vector<std::string> problems)
    : doc_(doc), prompter_(prompter), mode_(mode), lines_(std::move(lines)), problems_(std::move(problems)),
      selected_(lines_.size(), false)
{
}

std::string CImportModel::title() { return std::string(txt::kImportSelected); }

void CImportModel::setSelected(int i, bool on)
{
    // Indexes out of range are ignored.
    if (i >= 0 && i < static_cast<int>(selected_.size()))
        selected_[static_cast<size_t>(i)] = on;
}

void CImportModel::selectAll() { std::fill(selected_.begin(), selected_.end(), true); }
void CImportModel::clearAll() { std::fill(selected_.begin(), selected_.end(), false); }

int CImportModel::selectedCount() const
{
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

std::string CImportModel::availableText() const
{
    return std::string(txt::kAvailable) + " " + std::to_string(lines_.size());
}

std::string CImportModel::selectedText() const { return std::string(txt::kSelected) + " " + std::to_string(selectedCount()); }

std::vector<std::string> CImportModel::previewColumns()
{
    return {txt::kPreviewColumns.begin(), txt::kPreviewColumns.end()};
}

std::string CImportModel::newDataTitle() { return std::string(txt::kNewData); }
std::string CImportModel::replacedTitle() { return std::string(txt::kReplaced); }

std::vector<std::string> CImportModel::previewRow(int i, bool file) const
{
    const CImportLine& line = lines_.at(static_cast<size_t>(i));
    const CSlotFigures& f = file ? line.file : line.stored;
    // The order follows kPreviewColumns: studies use value(4), the shared bit shows as "x", and a
    // zero credit shows blank.
    return {std::to_string(f.words[0]),
            std::to_string(f.words[1]),
            hoursText(f),
            std::to_string(f.words[3]),
            std::to_string(f.value(4)),
            (f.words[4] & kSharedBit) != 0 ? "x" : "",
            f.credit != 0 ? std::to_string(f.credit) : "",
            cp1252ToUtf8(f.remark)};
}

std::string CImportModel::tooltip(int i) const
{
    const CImportLine& line = lines_.at(static_cast<size_t>(i));
    std::string out = line.late ? formatText(txt::kLateReport, {calendarMonthName(line.month)})
                                : cp1252ToUtf8(doc_.displayName(line.index));
    const std::vector<std::string> cols = previewColumns();
    const std::vector<std::string> now = previewRow(i, true), before = previewRow(i, false);
    // Shows the seven figure columns as "now (before)", with "-" for empty; the remark follows,
    // and the stored remark is added only when it differs.
    for (size_t k = 0; k + 1 < cols.size(); ++k)
        out += "\n" + cols[k] + ": " + (now[k].empty() ? "-" : now[k]) + "  (" + (before[k].empty() ? "-" : before[k]) + ")";
    out += "\n" + std::string(txt::kRemarksTitle) + ": " + now.back();
    if (!before.back().empty() && before.back() != now.back())
        out += "  (" + before.back() + ")";
    // A late line beyond late reach gets an extra note from beyondLateReachText.
    if (beyondLateReach(line))
        out += "\n" + beyondLateReachText(lineMonth(line), doc_.reportMonthIndex());
    return out;
}

void CImportModel::takeOverLine(const CImportLine& line)
{
    CRecord& r = doc_.record(line.index);
    const int m = line.month, q = line.parity;
    // Zeros in the file never erase stored figures.
    for (size_t k = 0; k < kValueBases.size(); ++k)
        if (line.file.words[k] != 0)
            r.setWord(kValueBases[k], m, q, line.file.words[k]);
    // The Pio byte and the credit follow the same rule: a zero leaves the stored value.
    if (line.file.pio != 0)
        r.setByte(field::Pio, m, q, line.file.pio);
    if (line.file.credit != 0)
        r.setWord(field::PioCredit, m, q, line.file.credit);

    if (!line.file.remark.empty()) {
        CRemarkTable& table = doc_.remarks();
        // An existing index is reused only when its entry belongs to this record, month m + 1 and
        // parity q; otherwise a new entry is added, so another slot's remark is left alone.
        int n = r.word(field::Remark, m, q);
        const bool own = n > 0 && n < table.size() && table.at(n).id() == r.id() && table.at(n).monthNumber() == m + 1
            && (table.at(n).slot() & 1) == q;
        CRemark e;
        e.setText(line.file.remark);
        e.setMonthNumber(static_cast<uint8_t>(m + 1));
        e.setSlot(static_cast<uint8_t>(q));
        e.setId(r.id());
        if (own)
            table.at(n) = e;
        else
            n = table.add(e);
        // n is 0 only when add could not place the entry; the warning shows once per model, and
        // the slot keeps its previous index.
        if (n == 0) {
            if (!remarkFullShown_)
                prompter_.message(txt::kRemarkTableFull, CPrompter::Icon::Warning);
            remarkFullShown_ = true;
        } else {
            r.setWord(field::Remark, m, q, static_cast<uint16_t>(n));
            // For CSV imports whose Pio low bits are 2, pioneerCredit works the credit out again
            // from the hours and the remark.
            if (mode_ == Mode::Csv && (r.byte(field::Pio, m, q) & 3) == 2) {
                std::string remark = line.file.remark;
                const int credit = pioneerCredit(r.word(field::Hours, m, q), remark, r.word(field::PioCredit, m, q));
                r.setWord(field::PioCredit, m, q, static_cast<uint16_t>(credit));
            }
        }
    }

    // A late line enters the late list unless the file's Pio low bits are 3 or the month is beyond
    // late reach; an existing entry is kept, and a failed record call warns with the list's
    // capacity.
    if (line.late && (line.file.pio & 3) != 3 && !beyondLateReach(line)) {
        const int R = doc_.reportMonthIndex();
        CLateList& late = doc_.lateList();
        if (!late.contains(r.id(), static_cast<uint8_t>(m))
            && !late.record(r.id(), static_cast<uint8_t>(m), static_cast<uint8_t>(R + 1)))
            prompter_.message(formatText(txt::kLateListFull, {std::to_string(kLateListCapacity), calendarMonthName(R)}),
                              CPrompter::Icon::Warning);
    }
}

CMonth CImportModel::lineMonth(const CImportLine& line) const
{
    const int R = doc_.reportMonthIndex(), yy = doc_.reportYear();
    // Months after the report month belong to the previous year: with R = 2, month 8 is dated yy -
    // 1 and month 1 is dated yy.
    return CMonth::of(line.month > R ? yy - 1 : yy, line.month);
}

bool CImportModel::beyondLateReach(const CImportLine& line) const
{
    return line.late && !withinLateReach(line.month, doc_.reportMonthIndex());
}

int CImportModel::takeOver()
{
    int n = 0;
    std::vector<std::string> history;
    // Lines are applied in list order; each one beyond late reach also adds a history line naming
    // the publisher.
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!selected_[i])
            continue;
        takeOverLine(lines_[i]);
        if (beyondLateReach(lines_[i]))
            history.push_back(cp1252ToUtf8(doc_.displayName(lines_[i].index)) + " - "
                              + beyondLateReachText(lineMonth(lines_[i]), doc_.reportMonthIndex()));
        ++n;
    }
    // The document is marked modified and the report month recounted only when at least one line
    // was taken over.
    if (n > 0) {
        doc_.setModified();
        doc_.countReportMonth();
    }
    if (!history.empty()) {
        // A long file would make a box taller than the screen: the first lines and a count.
        constexpr size_t kShown = 15;
        std::string text;
        for (size_t i = 0; i < history.size() && i < kShown; ++i)
            text += (text.empty() ? "" : "\n") + history[i];
        // Past 15 lines, the rest are counted instead of listed; for example, 18 lines show 15
        // followed by a count of 3 with the plural word.
        if (history.size() > kShown)
            text += "\n" + formatText(txt::kMoreLines, {countText(static_cast<long long>(history.size() - kShown), txt::kOtherOne, txt::kOtherMany)});
        prompter_.message(text, CPrompter::Icon::Information);
    }
    return n;
}

} // namespace kelvo
