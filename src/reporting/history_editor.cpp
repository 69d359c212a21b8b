/*
 * Edits the stored monthly figures of one publisher, or of the month totals table, for the months
 * before the reference month, laid out in three year rows. loadForm fills text fields from a
 * working copy of the record (copy_) or of the month table (table_). store parses and checks those
 * fields back into that copy. writeBackPerson or writeBackTable then puts the copy into the
 * document, but only when it differs. Every change of row, month, person or mode calls store first
 * and refuses to move when a figure is invalid; close does the same and then rebuilds the late
 * list.
 */
#include "reporting/history_editor.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <cstdio>

namespace kelvo {

namespace {

// Remarks are kept to this many CP1252 bytes, both when typed and when written to the remark
// table.
constexpr int kRemarkMax = 43;
// Bit in the record's servicebits word; in the current form it lets a shared month show its hours
// field as a pioneer choice would (see visible).
constexpr uint16_t kMissionaryBit = 0x0100;
// Longest totals label that creditLabel shows before cutting it and adding "...".
constexpr size_t kTotalsLabelMax = 25;

size_t at(CHistoryEditor::Field f) { return static_cast<size_t>(f); }

// Field name used in store's range warning.
std::string_view fieldTitle(CHistoryEditor::Field f)
{
    switch (f) {
    case CHistoryEditor::Field::Placements: return "Julk.";
    case CHistoryEditor::Field::Videos: return "Videot";
    case CHistoryEditor::Field::Hours: return "Tunnit";
    case CHistoryEditor::Field::ReturnVisits: return "Uk";
    case CHistoryEditor::Field::Studies: return "Rt";
    case CHistoryEditor::Field::Credit: return txt::kCreditLabel;
    }
    return {};
}

// Reads a field of at most six digits, so stol cannot overflow; blank text counts as 0. Returns
// false for signs, decimals or any other character, or when the value exceeds max. For example
// "007" gives 7.
bool parseCount(const std::string& text, long max, long& value)
{
    const std::string t = trim(text);
    if (t.empty()) {
        value = 0;
        return true;
    }
    if (t.size() > 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stol(t);
    return value <= max;
}

// Cuts a CP1252 text to n bytes (one byte a character).
std::string cut(std::string s, size_t n)
{
    if (s.size() > n)
        s.resize(n);
    return s;
}

} // namespace

// fraction counts quarter hours and only its low two bits are used: hoursText(7, 3) gives "7.75",
// and a fraction of 5 is read as 1.
std::string hoursText(int whole, int fraction)
{
    static const char* kFraction[] = {"", ".25", ".5", ".75"};
    return std::to_string(whole) + kFraction[fraction & 3];
}

std::string normaliseHours(std::string_view text)
{
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::string(text);
    const std::string whole(text.substr(0, dot));
    // A dot with no digit after it drops the decimals, so "4." and "4.x" both give "4".
    if (dot + 1 >= text.size() || text[dot + 1] < '0' || text[dot + 1] > '9')
        return whole.empty() ? "0" : whole;
    const int d = text[dot + 1] - '0';
    // A zero decimal is whole hours; the classic rule made 3.0 into 3¼.
    if (d == 0 && text.find_first_not_of('0', dot + 1) == std::string_view::npos)
        return whole.empty() ? "0" : whole;
    return (whole.empty() ? std::string("0") : whole) + (d < 4 ? ".25" : d <= 6 ? ".5" : ".75");
}

// Splits normalised hours into whole hours (0-65535) and a quarter count 0-3, e.g. " 12.7 " gives
// 12 and 3. Empty text is 0 hours. Returns false when the whole part is not a plain number in
// range.
bool parseHours(std::string_view text, long& whole, int& fraction)
{
    const std::string t = normaliseHours(trim(text));
    const size_t dot = t.find('.');
    const std::string w = t.substr(0, dot);
    if (!parseCount(w, 65535, whole))
        return false;
    fraction = 0;
    if (dot != std::string::npos) {
        const std::string f = t.substr(dot + 1, 2);
        // After normaliseHours the decimals can only be 25, 5 or 75, so anything other than 25 or
        // 5 means three quarters.
        fraction = f == "25" ? 1 : f == "5" ? 2 : 3;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

CHistoryEditor::CHistoryEditor(CKelvoDoc& doc, int recordIndex, bool totals)
    : doc_(doc), prompter_(doc.prompter()), refYear2_(doc.reportYear()), refMonth_(doc.reportMonthIndex())
{
    // The late reports go into the latemark bytes, where "Myöhästyneet" shows and edits them.
    doc_.lateList().writeLatemarks(doc_.records(), doc_.reportMonthIndex(), doc_.reportYear());
    // The editor works on its own table_ and copy_; the document changes only through
    // writeBackTable and writeBackPerson.
    table_ = doc_.monthTable();

    // A record that is not on the active list is edited alone. An active record, or index 0, opens
    // the whole active list with that record selected.
    const bool other = recordIndex > 0 && recordIndex < doc.count() && doc.record(recordIndex).list() != kListActive;
    if (other) {
        single_ = true;
        people_ = {recordIndex};
        const CRecord& r = doc.record(recordIndex);
        int m = -1, y2 = -1;
        if (r.list() == kListInactive) {
            // Inactive: the high nibble of the status byte holds the month 1-12, and the year
            // comes from statusyear.
            m = (r.u8(field::status) >> 4) - 1;
            y2 = yearFromByte(r.u8(field::statusyear)) - 2000;
        } else if (r.list() == kListDeleted) {
            // Deleted: the low byte of statusmonth is the month 1-12 and the high byte the years
            // since 1950; e.g. 0x4A03 gives month index 2 and y2 24.
            m = (r.u16(field::statusmonth) & 0xFF) - 1;
            y2 = (r.u16(field::statusmonth) >> 8) + 1950 - 2000;
        }
        // His months reach up to the status month, when that lies inside the stored window.
        const int c = y2 * 12 + m;
        // The status month becomes the reference month only when it falls within the 24 months
        // ending at the report month, counted the same way as monthCount; otherwise the report
        // month stays.
        if (m >= 0 && m < 12 && c <= doc.reportMonth().count && c > doc.reportMonth().count - 24) {
            refMonth_ = m;
            refYear2_ = y2;
        }
    } else {
        people_ = doc.listIndexes(kListActive);
        singleActive_ = true;
        single_ = false;
    }
    person_ = 0;
    if (!other && recordIndex > 0) {
        const auto it = std::find(people_.begin(), people_.end(), recordIndex);
        if (it != people_.end())
            person_ = static_cast<int>(it - people_.begin());
    }
    // The form opens on the month before the reference month: December of the middle row when that
    // month is January, else the previous month in the last row.
    if (refMonth_ == 0) {
        row_ = 1;
        month_ = 11;
    } else {
        row_ = 2;
        month_ = refMonth_ - 1;
    }
    singleActive_ = !other;
    if (!people_.empty()) {
        copyIndex_ = people_[static_cast<size_t>(person_)];
        copy_ = doc_.record(copyIndex_);
    }
    // Totals mode opens only when totalsAvailable allows it; otherwise the person form opens.
    if (totals && totalsAvailable()) {
        totals_ = true;
        person_ = 0;
    }
    loadForm();
}

bool CHistoryEditor::available(const CKelvoDoc& doc) { return doc.countList(kListActive) > 0; }

int CHistoryEditor::reportYear2() const { return refYear2_; }
int CHistoryEditor::reportMonth() const { return refMonth_; }
// Rows 0-2 are the years refYear2_-2 to refYear2_. The year's parity picks one of the record's two
// yearly slots, so rows 0 and 2 address the same slot. The second modulo keeps the result at 0 or
// 1 even when the sum is negative.
int CHistoryEditor::parity() const { return ((refYear2_ + row_ - 2) % 2 + 2) % 2; }
// Months since 2000 of the shown month; e.g. row 1, month 4 with refYear2_ 24 gives 23*12+4 = 280.
int CHistoryEditor::monthCount() const { return (refYear2_ - 2 + row_) * 12 + month_; }
bool CHistoryEditor::currentForm() const { return monthCount() > kReportingChange; }

std::vector<std::string> CHistoryEditor::yearRows() const
{
    std::vector<std::string> out;
    for (int r = 0; r < 3; ++r)
        out.push_back(std::to_string(2000 + refYear2_ - 2 + r));
    return out;
}

// The months a row offers: row 2 those before the reference month R, row 1 all twelve, row 0 those
// after R. Month R of row 0 uses the same cells as month R of row 2, so it is offered only for the
// active list, and only while the header's state for R is 0.
std::vector<int> CHistoryEditor::months() const
{
    std::vector<int> out;
    const int R = refMonth_;
    if (row_ == 2) {
        for (int m = 0; m < R; ++m)
            out.push_back(m);
    } else if (row_ == 1) {
        for (int m = 0; m < 12; ++m)
            out.push_back(m);
    } else {
        if (!single_ && doc_.header().monthState(R) == 0)
            out.push_back(R);
        for (int m = R + 1; m < 12; ++m)
            out.push_back(m);
    }
    return out;
}

std::vector<std::string> CHistoryEditor::monthNames() const
{
    std::vector<std::string> out;
    for (int m : months())
        out.emplace_back(txt::kMonthNames[static_cast<size_t>(m)]);
    return out;
}

// Nothing moves when the form does not store. When R is December, row 0 offers at most month R,
// and when R is January, row 2 offers nothing; both requests go to row 1 instead.
void CHistoryEditor::selectYearRow(int row)
{
    if (row < 0 || row > 2 || !store())
        return;
    if (row == 0 && refMonth_ == 11)
        row = 1;
    if (row == 2 && refMonth_ == 0)
        row = 1;
    row_ = row;
    const auto ms = months();
    // A month the new row lacks is replaced by an end of that row: its last month in row 2, its
    // first month elsewhere.
    if (std::find(ms.begin(), ms.end(), month_) == ms.end())
        month_ = ms.empty() ? 0 : (row_ == 2 ? ms.back() : ms.front());
    loadForm();
}

// Only a month the current row offers is taken, and only after the form stores.
void CHistoryEditor::selectMonth(int m)
{
    const auto ms = months();
    if (std::find(ms.begin(), ms.end(), m) == ms.end() || !store())
        return;
    month_ = m;
    loadForm();
}

std::vector<std::string> CHistoryEditor::persons() const
{
    if (totals_)
        return {std::string(txt::kTotalsPublishers), std::string(txt::kTotalsAuxiliary),
                std::string(txt::kTotalsRegularAndSpecial), std::string(txt::kTotalsActiveCount)};
    std::vector<std::string> out;
    for (int i : people_)
        out.push_back(cp1252ToUtf8(doc_.displayName(i)));
    return out;
}

int CHistoryEditor::personIndex() const
{
    if (totals_ || people_.empty())
        return 0;
    return people_[static_cast<size_t>(person_)];
}

// The form is stored before anything changes. Totals rows share table_, so switching between them
// needs no write-back. A person's edited copy goes to the document before the next record is
// copied in.
void CHistoryEditor::selectPerson(int row)
{
    const int n = totals_ ? 4 : static_cast<int>(people_.size());
    if (row < 0 || row >= n || !store())
        return;
    if (totals_) {
        person_ = row;
        sub_ = TotalsSub::Both;
        loadForm();
        return;
    }
    writeBackPerson();
    loadPerson(row);
}

void CHistoryEditor::loadPerson(int row)
{
    person_ = row;
    copyIndex_ = people_[static_cast<size_t>(row)];
    copy_ = doc_.record(copyIndex_);
    loadForm();
}

// Maps the totals row to a month-table row: 0 and 1 map directly, and row 2 maps to table row 2
// for Regular or Both and to table row 3 for Special. The active-count row is read from table row
// 0, column 5 instead.
int CHistoryEditor::tableRow() const
{
    switch (person_) {
    case 0: return 0;
    case 1: return 1;
    case 2: return sub_ == TotalsSub::Special ? 3 : 2;
    default: return 0;
    }
}

void CHistoryEditor::loadForm()
{
    const int m = month_, p = parity();
    if (totals_) {
        // Row 2 with Both shows the sum of table rows 2 and 3, and enabled then makes its fields
        // read-only.
        auto v = [&](int u) {
            if (person_ == 2 && sub_ == TotalsSub::Both)
                return table_.value(m, p, 2, u) + table_.value(m, p, 3, u);
            return static_cast<int>(table_.value(m, p, tableRow(), u));
        };
        fields_[at(Field::Placements)] = std::to_string(v(0));
        fields_[at(Field::Videos)] = std::to_string(v(1));
        // Column 7 holds quarter hours, which are carried into whole hours: column 2 = 10 and
        // column 7 = 6 show "11.5".
        fields_[at(Field::Hours)] = hoursText(v(2) + v(7) / 4, v(7) % 4);
        fields_[at(Field::ReturnVisits)] = std::to_string(v(3));
        fields_[at(Field::Studies)] = std::to_string(v(4));
        // The active-count row shows table row 0, column 5 in the credit field, which is the only
        // field it shows.
        fields_[at(Field::Credit)] = std::to_string(person_ == 3 ? table_.value(m, p, 0, 5) : v(8));
        shared_ = false;
        pioneer_ = Pioneer::None;
        late_ = lateShown_ = false;
        remark_.clear();
        return;
    }
    if (people_.empty())
        return;
    const CRecord& r = copy_;
    // BiSt packs the studies count (kStudiesMask), a quarter-hour count at kFractionShift and the
    // shared bit.
    const uint16_t bist = r.word(field::BiSt, m, p);
    fields_[at(Field::Placements)] = std::to_string(r.word(field::Plcmts, m, p));
    fields_[at(Field::Videos)] = std::to_string(r.word(field::Videos, m, p));
    fields_[at(Field::Hours)] = hoursText(r.word(field::Hours, m, p), (bist >> kFractionShift) & 3);
    fields_[at(Field::ReturnVisits)] = std::to_string(r.word(field::RVs, m, p));
    fields_[at(Field::Studies)] = std::to_string(bist & kStudiesMask);
    shared_ = bist & kSharedBit;
    pioneer_ = static_cast<Pioneer>(r.byte(field::Pio, m, p) & 3);
    // A credit is shown only when the Pio byte has bit value 2 set; otherwise 0 is shown and the
    // stored value stays.
    fields_[at(Field::Credit)] = std::to_string((r.byte(field::Pio, m, p) & 2) ? r.word(field::PioCredit, m, p) : 0);
    // The late box reflects only a mark for the current report month (latemark = month index + 1);
    // store neither shows nor touches marks for other months.
    lateShown_ = r.byte(field::latemark, m, p) == doc_.reportMonthIndex() + 1;
    late_ = lateShown_;
    remark_.clear();
    // The remark word is a slot in the remark table; 0, or an index beyond the table, means no
    // remark.
    const int rem = r.word(field::Remark, m, p);
    if (rem > 0 && rem < doc_.remarks().size())
        remark_ = trim(doc_.remarks().at(rem).text());
}

std::string CHistoryEditor::title() const
{
    if (totals_)
        return persons()[static_cast<size_t>(person_)];
    if (people_.empty())
        return std::string(txt::kHistoryCommand);
    // "%s - %s %s": name, month, year.
    return cp1252ToUtf8(doc_.displayName(personIndex())) + " - "
        + std::string(txt::kMonthNames[static_cast<size_t>(month_)]) + " "
        + std::to_string(2000 + refYear2_ - 2 + row_);
}

void CHistoryEditor::setText(Field f, std::string utf8)
{
    fields_[at(f)] = std::move(utf8);
    if (f == Field::Hours && !totals_ && !currentForm()) {
        long whole = 0;
        int fraction = 0;
        if (parseHours(fields_[at(f)], whole, fraction) && (whole != 0 || fraction != 0))
            shared_ = false; // whole hours or a fraction clear "<1 t"
    }
}

// Normalising on leaving the field shows the quarter that store will keep, e.g. "3.3" becomes
// "3.25".
void CHistoryEditor::leaveHours() { fields_[at(Field::Hours)] = normaliseHours(trim(fields_[at(Field::Hours)])); }

// In the current form, studies show only once the shared box is ticked, and hours show only when
// it is ticked and there is a pioneer choice or the missionary bit. The older form shows every
// count.
bool CHistoryEditor::visible(Field f) const
{
    if (totals_)
        return person_ == 3 ? f == Field::Credit : true;
    const bool current = currentForm();
    const bool missionary = copy_.u16(field::servicebits) & kMissionaryBit;
    switch (f) {
    case Field::Placements:
    case Field::Videos:
    case Field::ReturnVisits: return !current;
    case Field::Studies: return !current || shared_;
    case Field::Hours: return !current || (shared_ && (pioneer_ != Pioneer::None || missionary));
    case Field::Credit: return static_cast<int>(pioneer_) & 2;
    }
    return true;
}

bool CHistoryEditor::enabled(Field f) const
{
    if (totals_)
        return !(person_ == 2 && sub_ == TotalsSub::Both);
    if (f == Field::Hours && !currentForm() && shared_)
        return false;
    return true;
}

std::string CHistoryEditor::creditLabel() const
{
    if (!totals_)
        return std::string(txt::kCreditLabel);
    std::string t = person_ == 2 && sub_ == TotalsSub::Regular   ? std::string(txt::kTotalsRegularLabel)
                    : person_ == 2 && sub_ == TotalsSub::Special ? std::string(txt::kTotalsSpecialLabel)
                                                                 : persons()[static_cast<size_t>(person_)];
    if (t.size() > kTotalsLabelMax) // the texts are ASCII here
        t = t.substr(0, kTotalsLabelMax) + "...";
    return t;
}

// Unticking in the current form clears hours and studies. Ticking in the older form sets hours to
// 0, since store keeps less than one hour as 0 hours plus the shared bit. In totals mode the box
// has no effect on the fields.
void CHistoryEditor::setShared(bool on)
{
    shared_ = on;
    if (totals_)
        return;
    if (currentForm() && !on) {
        fields_[at(Field::Hours)] = "0";
        fields_[at(Field::Studies)] = "0";
    }
    if (!currentForm() && on)
        fields_[at(Field::Hours)] = "0";
}

// The "<1 t" box shows in the older form only while hours are blank or 0, or while the box is
// ticked so that it can be unticked.
bool CHistoryEditor::lessThanOneVisible() const
{
    if (totals_ || currentForm())
        return false;
    const std::string h = trim(fields_[at(Field::Hours)]);
    return h.empty() || h == "0" || shared_;
}

// Pioneer choices act like radio buttons: turning one off clears the choice only when it is the
// one chosen.
void CHistoryEditor::setPioneer(Pioneer p, bool on)
{
    if (on)
        pioneer_ = p;
    else if (pioneer_ == p)
        pioneer_ = Pioneer::None;
}

// Refuses text holding a character that CP1252 lacks, warning with that character; otherwise keeps
// at most kRemarkMax bytes. The remark table itself is written later, by leaveRemark.
bool CHistoryEditor::setRemark(std::string_view utf8)
{
    const CEncodeResult r = utf8ToCp1252(utf8);
    if (!r.ok) {
        prompter_.message(formatText("Merkkiä \"%1\" ei voi tallentaa huomautukseen.", {r.badChar}),
                          CPrompter::Icon::Warning);
        return false;
    }
    remark_ = cut(r.text, kRemarkMax);
    return true;
}

// Writes remark_ into the remark table for the shown month, then points the record's remark word
// at that entry.
void CHistoryEditor::leaveRemark()
{
    if (totals_ || people_.empty())
        return;
    const int m = month_, p = parity();
    CRemarkTable& remarks = doc_.remarks();
    const uint16_t id = copy_.id();
    const std::string text = cut(remark_, kRemarkMax);
    int slot = copy_.word(field::Remark, m, p);
    // Only the person's own remark of this month is rewritten: a slot number that points at
    // someone else's remark must not blank or change it.
    const bool own = slot > 0 && slot < remarks.size() && remarks.at(slot).id() == id
        && remarks.at(slot).monthNumber() == m + 1 && remarks.at(slot).slot() == p;
    // Otherwise an existing entry for this id, month number (1-based) and slot is reused, so no
    // second entry is created.
    if (!own)
        slot = remarks.find(id, m + 1, p);
    // A found entry is rewritten even with blank text; the record's word is then set to 0 below,
    // and the entry stays in the table.
    if (slot > 0) {
        if (remarks.at(slot).text() != text)
            remarks.at(slot).setText(text);
    } else if (!trim(text).empty()) {
        CRemark e;
        e.setText(text);
        e.setMonthNumber(static_cast<uint8_t>(m + 1));
        e.setSlot(static_cast<uint8_t>(p));
        e.setId(id);
        // add returns 0 when the table is full. The warning is then shown once per editor, and the
        // record gets no remark.
        slot = remarks.add(e);
        if (slot == 0 && !remarkFullShown_) {
            prompter_.message(txt::kRemarkTableFullHistory, CPrompter::Icon::Warning);
            remarkFullShown_ = true;
        }
    }
    copy_.setWord(field::Remark, m, p, static_cast<uint16_t>(trim(text).empty() ? 0 : slot));
}

void CHistoryEditor::setAdvance(Advance a) { advance_ = a; }

// Enter in the remark field stores the remark and the form, then moves on as advance_ says.
// Returns false when storing fails or no advance applies.
bool CHistoryEditor::enterAfterRemark()
{
    leaveRemark();
    if (!store())
        return false;
    if (advance_ == Advance::NextPerson && !people_.empty()) {
        writeBackPerson();
        // The next person after the last one is the first.
        loadPerson((person_ + 1) % static_cast<int>(people_.size()));
        return true;
    }
    if (advance_ == Advance::NextMonth) {
        auto ms = months();
        auto it = std::find(ms.begin(), ms.end(), month_);
        if (it != ms.end() && it + 1 != ms.end()) {
            month_ = *(it + 1);
        } else {
            // After a row's last month, the following rows are tried in turn, with row 2 wrapping
            // to row 0, until one offers months. The first month of that row is then shown.
            for (int k = 1; k <= 3; ++k) {
                row_ = (row_ + 1) % 3;
                ms = months();
                if (!ms.empty())
                    break;
            }
            month_ = ms.empty() ? month_ : ms.front();
        }
        loadForm();
        return true;
    }
    return false;
}

// Switching is refused when totals are unavailable or the form does not store. Entering totals
// writes the person back and rereads the month table from the document; leaving totals writes the
// table back and shows the first person.
bool CHistoryEditor::setTotalsMode(bool on)
{
    if (on == totals_)
        return true;
    if (on && !totalsAvailable())
        return false;
    if (!store())
        return false;
    if (on) {
        writeBackPerson();
        table_ = doc_.monthTable();
        totals_ = true;
        person_ = 0;
        sub_ = TotalsSub::Both;
        loadForm();
    } else {
        writeBackTable();
        totals_ = false;
        if (!people_.empty())
            loadPerson(0);
    }
    return true;
}

std::string CHistoryEditor::totalsNote() const { return std::string(txt::kTotalsNote); }

void CHistoryEditor::setTotalsSub(TotalsSub s)
{
    if (!totals_ || person_ != 2 || !store())
        return;
    sub_ = s;
    loadForm();
}

// Parses every field before writing any of them into table_ or copy_. If any field is invalid, a
// warning is shown, nothing is written and false is returned, so the caller must not move on.
// After close it does nothing.
bool CHistoryEditor::store()
{
    if (closed_)
        return true;
    if (!totals_ && people_.empty())
        return true;
    long v[6] = {};
    const Field numeric[] = {Field::Placements, Field::Videos, Field::ReturnVisits, Field::Studies, Field::Credit};
    for (Field f : numeric) {
        // A person's studies must fit kStudiesMask because they share the BiSt word; totals allow
        // up to 65535.
        const long max = f == Field::Studies && !totals_ ? kStudiesMask : 65535;
        if (!parseCount(fields_[at(f)], max, v[at(f)])) {
            prompter_.message(formatText(txt::kHistoryNumberRange, {fieldTitle(f), std::to_string(max)}),
                              CPrompter::Icon::Warning);
            return false;
        }
    }
    long whole = 0;
    int fraction = 0;
    if (!parseHours(fields_[at(Field::Hours)], whole, fraction)) {
        prompter_.message(formatText(txt::kHistoryHoursInvalid, {fields_[at(Field::Hours)]}), CPrompter::Icon::Warning);
        return false;
    }
    const int m = month_, p = parity();
    if (totals_) {
        if (person_ == 2 && sub_ == TotalsSub::Both)
            return true; // the sum is shown only
        if (person_ == 3) {
            table_.setValue(m, p, 0, 5, static_cast<uint16_t>(v[at(Field::Credit)]));
            return true;
        }
        const int t = tableRow();
        table_.setValue(m, p, t, 0, static_cast<uint16_t>(v[at(Field::Placements)]));
        table_.setValue(m, p, t, 1, static_cast<uint16_t>(v[at(Field::Videos)]));
        table_.setValue(m, p, t, 2, static_cast<uint16_t>(whole));
        table_.setValue(m, p, t, 3, static_cast<uint16_t>(v[at(Field::ReturnVisits)]));
        table_.setValue(m, p, t, 4, static_cast<uint16_t>(v[at(Field::Studies)]));
        table_.setValue(m, p, t, 7, static_cast<uint16_t>(fraction));
        table_.setValue(m, p, t, 8, static_cast<uint16_t>(v[at(Field::Credit)]));
        return true;
    }
    CRecord& r = copy_;
    r.setWord(field::Plcmts, m, p, static_cast<uint16_t>(v[at(Field::Placements)]));
    r.setWord(field::Videos, m, p, static_cast<uint16_t>(v[at(Field::Videos)]));
    r.setWord(field::Hours, m, p, static_cast<uint16_t>(whole));
    r.setWord(field::RVs, m, p, static_cast<uint16_t>(v[at(Field::ReturnVisits)]));
    const long studies = v[at(Field::Studies)];
    // In the current form, any hours or studies also set the shared bit. In the older form the bit
    // means less than one hour, so it is cleared once hours are given.
    bool bit11 = shared_;
    if (currentForm())
        bit11 = shared_ || whole != 0 || studies != 0;
    else if (whole != 0 || fraction != 0)
        bit11 = false;
    uint16_t bist = static_cast<uint16_t>((studies & kStudiesMask) | (fraction << kFractionShift));
    if (bit11)
        bist |= kSharedBit;
    r.setWord(field::BiSt, m, p, bist);
    const uint8_t pio = r.byte(field::Pio, m, p);
    // Only the two low bits of Pio hold the pioneer choice; the other bits are kept.
    r.setByte(field::Pio, m, p, static_cast<uint8_t>((pio & ~3) | static_cast<int>(pioneer_)));
    // Only a late mark the box showed is edited: a mark counted in another month stays.
    if (lateShown_)
        r.setByte(field::latemark, m, p, late_ ? static_cast<uint8_t>(doc_.reportMonthIndex() + 1) : 0);
    // A credit the form does not show is kept rather than cleared.
    if (visible(Field::Credit))
        r.setWord(field::PioCredit, m, p, static_cast<uint16_t>(v[at(Field::Credit)]));
    // leaveRemark runs only when the text differs from the stored one, so an unchanged remark
    // leaves the table alone.
    const int rem = r.word(field::Remark, m, p);
    const std::string stored = rem > 0 && rem < doc_.remarks().size() ? trim(doc_.remarks().at(rem).text()) : std::string();
    if (stored != trim(remark_))
        leaveRemark();
    return true;
}

// Copies the edited record into the document only when it changed, marking the document modified
// and recording that a person was written. Returns false when nothing was written.
bool CHistoryEditor::writeBackPerson()
{
    if (people_.empty() || copyIndex_ <= 0 || copyIndex_ >= doc_.count())
        return false;
    if (doc_.record(copyIndex_) == copy_)
        return false;
    doc_.record(copyIndex_) = copy_;
    doc_.setModified();
    personWritten_ = true;
    return true;
}

// Compares raw bytes, so an unchanged table does not mark the document modified.
void CHistoryEditor::writeBackTable()
{
    if (table_.raw() == doc_.monthTable().raw())
        return;
    doc_.monthTable() = table_;
    doc_.setModified();
}

// When the form does not store, closing fails and the editor stays open. After success, closed_
// makes later store calls return true without doing anything.
bool CHistoryEditor::close()
{
    if (closed_)
        return true;
    if (!store())
        return false;
    if (totals_)
        writeBackTable();
    else
        writeBackPerson();
    closed_ = true;
    // The late list is rebuilt from the latemark bytes edited here.
    doc_.rebuildLateList();
    // Reports changed: the report month is counted again. Totals typed by hand are not
    // counted over.
    if (personWritten_)
        doc_.countReportMonth();
    return true;
}

} // namespace kelvo
