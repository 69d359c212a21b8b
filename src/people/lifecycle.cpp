/*
 * Moves people between the active, inactive, moved and deleted lists, and backs the
 * inactive/deleted and moved dialogs plus the inactive/deleted editor. Each list change rewrites
 * the record's status bytes (month in the high nibble) and list, then calls finish to rebuild the
 * list indexes and mark the document modified. The dialog models keep a left and a right index
 * list, a side and one selected row per side. After every action they call rebuild and then
 * re-place both rows through afterAction. The editor wraps a CPublisherEditor, saves it first and
 * then writes its own month, year and list-mark fields.
 */
#include "people/lifecycle.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "people/people_strings.hpp"
#include "people/people_time_strings.hpp"
#include "people/status_dialog.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_totals.hpp"

#include <algorithm>

namespace kelvo {

namespace {

// Flags that survive a restore from the deleted list; every other flag bit is cleared. 0x04 is the
// head-of-family bit.
constexpr uint8_t kKeptFlags = 0x04 | 0x20 | 0x40;
constexpr uint8_t kFlagListMark = 0x80;

// Display name converted to UTF-8, shared by every line and message built here.
std::string nameOf(const CKelvoDoc& doc, int index) { return toUtf8(doc.displayName(index)); }

// The line's name part: what the box " Julistaja " shows.
std::string beforeTab(const std::string& line) { return line.substr(0, line.find('\t')); }

// Takes a 1-based month; 0 or any value above 12 yields an empty string, which is what a status
// nibble of 0 shows.
std::string shortMonth(int month1to12)
{
    return month1to12 >= 1 && month1to12 <= 12 ? std::string(txt::kMonthShort[static_cast<size_t>(month1to12 - 1)])
                                               : std::string();
}

// Bounds-checks the index before reading, so a stale or zero index simply counts as "not on the
// list".
bool onList(const CKelvoDoc& doc, int index, int kind)
{
    return index > 0 && index < doc.count() && doc.record(index).list() == kind;
}

// Warns and refuses only when the target list already holds `capacity` persons. The message shows
// the person, the list name and the capacity.
bool refuseFull(CKelvoDoc& doc, int index, int kind, int capacity, std::string_view listName)
{
    if (doc.countList(kind) < capacity)
        return false;
    doc.prompter().message(formatText(txt::kListFull, {nameOf(doc, index), listName, std::to_string(capacity)}),
                           CPrompter::Icon::Warning);
    return true;
}

// Order matters: the list indexes are rebuilt before the dialogs call listIndexes again in their
// own rebuild.
void finish(CKelvoDoc& doc)
{
    doc.rebuildIndexes();
    doc.setModified();
}

// The first month of the service year that holds the report month, as a month count.
int serviceYearStart(CMonth report)
{
    // The service year starts at month index 8. Example: report index 2 of year2 24 gives yy = 23
    // and start 23*12+8 = 284; report index 9 of year2 24 gives 24*12+8 = 296. The result is on
    // the same scale as report.count.
    const int yy = report.year2() - (report.index() >= 8 ? 0 : 1);
    return yy * 12 + 8;
}

int clampRow(int row, size_t n)
{
    if (n == 0)
        return -1;
    return std::clamp(row, 0, static_cast<int>(n) - 1);
}

} // namespace

// Only active persons qualify. Months are walked back from the report month's count, and each one
// is checked by month index (c % 12) and year parity ((c / 12) % 2).
bool notReportedSixMonths(const CKelvoDoc& doc, int index)
{
    const CRecord& r = doc.record(index);
    if (r.list() != kListActive)
        return false;
    const int c0 = doc.reportMonth().count;
    for (int k = 0; k < 6; ++k) {
        // The walk stops at count 0. With a count of 3, only counts 3, 2, 1 and 0 are checked, and
        // the person is still proposed if none was reported.
        const int c = c0 - k;
        if (c < 0)
            break;
        if (hasReported(r, c % 12, (c / 12) % 2))
            return false;
    }
    return true;
}

std::vector<int> sixMonthProposals(const CKelvoDoc& doc)
{
    std::vector<int> out;
    for (int i : doc.listIndexes(kListActive))
        if (notReportedSixMonths(doc, i))
            out.push_back(i);
    return out;
}

bool moveAway(CKelvoDoc& doc, int index, int month)
{
    // The warning is shown only for a real record; an out-of-range index fails silently.
    if (!onList(doc, index, kListActive) && !onList(doc, index, kListInactive)) {
        if (index > 0 && index < doc.count())
            doc.prompter().message(formatText(txt::kNotOnList, {nameOf(doc, index), txt::kListInactive}),
                                   CPrompter::Icon::Warning);
        return false;
    }
    // The month is 1-based, and a full moved list refuses the move after warning.
    if (month < 1 || month > 12 || refuseFull(doc, index, kListMoved, kMovedCapacity, txt::kListMoved))
        return false;
    CRecord& r = doc.record(index);
    // An inactive person's origin is stored in the dpa bytes: 'I' as a marker plus the old status
    // nibble. returnsToInactive and undoMove read these bytes back.
    if (r.list() == kListInactive) {
        r.setU8(field::dpa.offset, 'I');
        r.setU8(field::dpa.offset + 1, static_cast<uint8_t>(r.u8(field::status) >> 4));
    }
    // The move month goes into the high nibble. The xten value and the household link are cleared,
    // so a moved person drops out of any household.
    r.setU8(field::status, static_cast<uint8_t>(month * 16));
    r.setU16(field::xten, 0);
    r.setU16(field::household, 0);
    r.setList(kListMoved);
    finish(doc);
    return true;
}

bool returnsToInactive(const CKelvoDoc& doc, int index)
{
    return onList(doc, index, kListMoved) && doc.record(index).u8(field::dpa.offset) == 'I';
}

// A person who came from the inactive list returns there with his old month, and `month` is
// ignored. Everyone else returns to the active list with the given month.
bool undoMove(CKelvoDoc& doc, int index, int month, bool regular)
{
    if (!onList(doc, index, kListMoved))
        return false;
    CRecord& r = doc.record(index);
    if (returnsToInactive(doc, index)) {
        if (refuseFull(doc, index, kListInactive, kInactiveCapacity, txt::kListInactive))
            return false;
        const uint8_t kept = r.u8(field::dpa.offset + 1);
        r.setU8(field::dpa.offset, 0);
        r.setU8(field::dpa.offset + 1, 0);
        // Only the low nibble of the saved byte is used, and it goes back into the high nibble.
        // Example: saved 0x05 gives status 0x50, month 5.
        r.setU8(field::status, static_cast<uint8_t>((kept & 0x0F) * 16));
        r.setList(kListInactive);
        finish(doc);
        return true;
    }
    if (month < 1 || month > 12)
        return false;
    // Example: month 3 with regular set gives 48 + kStatusMovedRegular. The same byte is written
    // to both status and statusyear.
    const auto status = static_cast<uint8_t>(16 * month + (regular ? kStatusMovedRegular : 0));
    r.setU8(field::status, status);
    r.setU8(field::statusyear, status);
    r.setList(kListActive);
    finish(doc);
    return true;
}

// Restoring needs a 1-based month. The person becomes active with the reactivated mark, only
// kKeptFlags remain, and the stored deletion month is cleared.
bool restoreDeleted(CKelvoDoc& doc, int index, int month)
{
    if (!onList(doc, index, kListDeleted) || month < 1 || month > 12)
        return false;
    CRecord& r = doc.record(index);
    const auto status = static_cast<uint8_t>(16 * month + kStatusReactivated);
    r.setU8(field::status, status);
    r.setU8(field::statusyear, status);
    r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & kKeptFlags));
    r.setList(kListActive);
    r.setU16(field::statusmonth, 0);
    finish(doc);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Inactive dialog

CInactiveDialogModel::CInactiveDialogModel(CKelvoDoc& doc, Mode mode) : doc_(doc), mode_(mode)
{
    // Deleted mode never has a right list, so its side is always Left. Inactive mode opens on the
    // six-month proposals when there are any.
    rebuild();
    leftRow_ = left_.empty() ? -1 : 0;
    rightRow_ = right_.empty() ? -1 : 0;
    side_ = mode_ == Mode::Inactive && !right_.empty() ? Side::Right : Side::Left;
}

std::string CInactiveDialogModel::title() const
{
    return std::string(mode_ == Mode::Inactive ? txt::kInactiveDialogTitle : txt::kDeletedDialogTitle);
}

std::string CInactiveDialogModel::leftTitle() const
{
    return std::string(mode_ == Mode::Inactive ? txt::kInactiveLeft : txt::kDeletedBox);
}

std::string CInactiveDialogModel::rightTitle() const { return std::string(txt::kSixMonthsRight); }

std::string CInactiveDialogModel::filterText() const
{
    switch (filter_) {
    case Filter::LastSix: return std::string(txt::kFilterLastSix);
    case Filter::ServiceYear: return std::string(txt::kFilterServiceYear);
    case Filter::Last12: return std::string(txt::kFilterLast12);
    case Filter::Over12: return std::string(txt::kFilterOver12);
    case Filter::All: return std::string(txt::kFilterAll);
    }
    return {};
}

void CInactiveDialogModel::cycleFilter()
{
    // Steps to the next Filter value and wraps from All back to LastSix. Only the left list is
    // filtered, so only its row is reset.
    filter_ = filter_ == Filter::All ? Filter::LastSix : static_cast<Filter>(static_cast<int>(filter_) + 1);
    rebuild();
    leftRow_ = left_.empty() ? -1 : 0;
}

bool CInactiveDialogModel::passes(const CRecord& r) const
{
    if (filter_ == Filter::All)
        return true;
    const CMonth report = doc_.reportMonth();
    const int year = yearFromByte(r.u8(field::statusyear));
    // The status month is 1-based in the high nibble, while report.index() is 0-based, hence the
    // `month - 1` comparisons below.
    const int month = r.u8(field::status) >> 4; // 1-12, 0 none
    const bool hasMonth = month >= 1 && month <= 12;
    // "Older" means more than twelve months back. Example: with report index 4 in 2024, a record
    // from 2023 with month 3 (index 2 < 4) is older and passes only Over12. A record with no month
    // passes only Over12 and All.
    const bool older = year < report.year() - 1 || (year == report.year() - 1 && hasMonth && month - 1 < report.index());
    if (filter_ == Filter::Over12)
        return older || !hasMonth;
    if (older || !hasMonth)
        return false;
    // This month count is on the report.count scale. LastSix keeps the six counts ending at the
    // report month, and ServiceYear keeps counts from serviceYearStart up to the report month.
    const int c = (year - 2000) * 12 + month - 1;
    switch (filter_) {
    case Filter::LastSix: return c <= report.count && c > report.count - 6;
    case Filter::ServiceYear: return c <= report.count && c >= serviceYearStart(report);
    // Last12 accepts any month of the report year, or a month of the previous year after the
    // report month's index.
    case Filter::Last12: return year == report.year() || (year == report.year() - 1 && month - 1 > report.index());
    default: return true;
    }
}

void CInactiveDialogModel::rebuild()
{
    left_.clear();
    right_.clear();
    const int kind = mode_ == Mode::Inactive ? kListInactive : kListDeleted;
    // Deleted mode lists every deleted person, without applying the filter.
    for (int i : doc_.listIndexes(kind))
        if (mode_ == Mode::Deleted || passes(doc_.record(i)))
            left_.push_back(i);
    if (mode_ == Mode::Inactive)
        right_ = sixMonthProposals(doc_);
}

void CInactiveDialogModel::refresh()
{
    rebuild();
    leftRow_ = left_.empty() ? -1 : std::clamp(leftRow_, 0, static_cast<int>(left_.size()) - 1);
    rightRow_ = right_.empty() ? -1 : std::clamp(rightRow_, 0, static_cast<int>(right_.size()) - 1);
}

std::vector<std::string> CInactiveDialogModel::lines(Side s) const
{
    std::vector<std::string> out;
    for (int i : indexes(s)) {
        const CRecord& r = doc_.record(i);
        // Right-side lines carry only the name. Left lines add a tab and then the date column.
        std::string line = nameOf(doc_, i) + "\t";
        if (s == Side::Right) {
            out.push_back(nameOf(doc_, i));
            continue;
        }
        if (mode_ == Mode::Inactive) {
            line += printfText("%d  %s", yearFromByte(r.u8(field::statusyear)),
                               shortMonth(r.u8(field::status) >> 4).c_str());
        } else {
            // A deleted person without a valid month gets four spaces, so the year still lines up.
            const int m = deletionMonth(r);
            line += (m >= 1 && m <= 12 ? shortMonth(m) : std::string(4, ' ')) + " "
                + std::to_string(deletionYear(r));
        }
        out.push_back(line);
    }
    return out;
}

void CInactiveDialogModel::setSide(Side s)
{
    // The right side can only be chosen when rightVisible allows it.
    if (s == Side::Right && !rightVisible())
        return;
    side_ = s;
}

void CInactiveDialogModel::select(Side s, int row)
{
    // An out-of-range row clears that side's selection to -1 instead of being clamped.
    const int r = row >= 0 && row < static_cast<int>(indexes(s).size()) ? row : -1;
    (s == Side::Left ? leftRow_ : rightRow_) = r;
}

int CInactiveDialogModel::selectedIndex() const
{
    const int row = selected(side_);
    const auto& v = indexes(side_);
    // Returns 0 when nothing is selected. Every action treats 0 as "no person".
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<size_t>(row)] : 0;
}

std::string CInactiveDialogModel::selectedName() const
{
    const int i = selectedIndex();
    // Only the part before a tab is returned, matching the name box.
    return i == 0 ? std::string() : beforeTab(nameOf(doc_, i));
}

std::string CInactiveDialogModel::actionText() const
{
    if (mode_ == Mode::Deleted)
        return std::string(txt::kRestore);
    return std::string(side_ == Side::Right ? txt::kMoveToInactive : txt::kReactivatedAction);
}

bool CInactiveDialogModel::actionPicker(CMonthPicker& picker) const
{
    const int i = selectedIndex();
    if (i == 0)
        return false;
    // The picker defaults to the report month, converted to 1-based. Only a move to inactive asks
    // for a year as well.
    const int def = doc_.reportMonthIndex() + 1;
    if (mode_ == Mode::Deleted)
        picker = CMonthPicker(def, nameOf(doc_, i), kPickerPlain, doc_.reportMonth());
    else if (side_ == Side::Right)
        picker = CMonthPicker(def, monthQuestion(doc_, i, txt::kBecameInactive), kPickerWithYear, doc_.reportMonth());
    else
        picker = CMonthPicker(def, monthQuestion(doc_, i, txt::kWasReactivated), kPickerPlain, doc_.reportMonth());
    return true;
}

void CInactiveDialogModel::afterAction(Side s, int oldRow)
{
    rebuild();
    const auto n = indexes(s).size();
    int& row = s == Side::Left ? leftRow_ : rightRow_;
    // The acted side keeps its old row if it is still in range, otherwise row 0, or -1 when empty.
    // The other side treats -1 as 0, so a list that just gained entries gets its first row
    // selected.
    row = n == 0 ? -1 : (oldRow >= 0 && oldRow < static_cast<int>(n) ? oldRow : 0);
    const auto other = s == Side::Left ? Side::Right : Side::Left;
    int& orow = other == Side::Left ? leftRow_ : rightRow_;
    orow = clampRow(orow < 0 ? 0 : orow, indexes(other).size());
}

bool CInactiveDialogModel::act(const CMonthPick& pick)
{
    const int i = selectedIndex();
    if (i == 0)
        return false;
    const Side s = side_;
    const int row = selected(s);
    bool done = false;
    if (mode_ == Mode::Deleted)
        done = restoreDeleted(doc_, i, pick.month);
    else if (s == Side::Right)
        done = moveToInactive(doc_, i, pick.month, pick.year);
    else if (onList(doc_, i, kListInactive)) {
        reactivate(doc_, i, pick.month);
        done = true;
    }
    if (done)
        afterAction(s, row);
    return done;
}

CDeleteDialogModel CInactiveDialogModel::deleteDialog() const
{
    return CDeleteDialogModel(selectedName(), doc_.reportMonth());
}

bool CInactiveDialogModel::deleteSelected(const CDeleteDialogModel& dialog)
{
    const int i = selectedIndex();
    // Deleting works only from the left list. A failed temporary delete leaves the rows and the
    // modified flag untouched.
    if (i == 0 || side_ != Side::Left)
        return false;
    const int row = selected(Side::Left);
    if (dialog.permanent())
        deletePermanently(doc_, i);
    else if (!deleteTemporarily(doc_, i, dialog.month(), dialog.year()))
        return false;
    doc_.setModified();
    afterAction(Side::Left, row);
    return true;
}

std::string CInactiveDialogModel::deleteQuestion() const
{
    return formatText(txt::kReallyDelete, {selectedName()});
}

// Same as deleteSelected, but always permanent, with no dialog values needed.
bool CInactiveDialogModel::deleteSelectedPermanently()
{
    const int i = selectedIndex();
    if (i == 0 || side_ != Side::Left)
        return false;
    const int row = selected(Side::Left);
    deletePermanently(doc_, i);
    doc_.setModified();
    afterAction(Side::Left, row);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Moved dialog

CMovedDialogModel::CMovedDialogModel(CKelvoDoc& doc) : doc_(doc)
{
    rebuild();
    leftRow_ = left_.empty() ? -1 : 0;
    rightRow_ = right_.empty() ? -1 : 0;
    // The moved dialog opens on the not-reported side unless that side is empty and the moved list
    // is not.
    side_ = right_.empty() && !left_.empty() ? Side::Left : Side::Right;
}

std::string CMovedDialogModel::title() const { return std::string(txt::kMovedDialogTitle); }

std::string CMovedDialogModel::rightTitle() const
{
    return formatText(txt::kNoReportIn, {txt::kMonthNames[static_cast<size_t>(doc_.reportMonthIndex())]});
}

std::string CMovedDialogModel::leftTitle() const { return std::string(txt::kMovedLeft); }

void CMovedDialogModel::setIrregular(bool on)
{
    irregular_ = on;
    rebuild();
    // Toggling irregular changes only the right list, so only its row is reset.
    rightRow_ = right_.empty() ? -1 : 0;
}

std::string CMovedDialogModel::filterText() const
{
    switch (filter_) {
    case Filter::LastSix: return std::string(txt::kFilterLastSix);
    case Filter::ServiceYear: return std::string(txt::kFilterServiceYear);
    case Filter::WithMonth: return std::string(txt::kFilterLast12);
    }
    return {};
}

void CMovedDialogModel::cycleFilter()
{
    // Wraps from WithMonth back to LastSix.
    filter_ = filter_ == Filter::WithMonth ? Filter::LastSix : static_cast<Filter>(static_cast<int>(filter_) + 1);
    rebuild();
    leftRow_ = left_.empty() ? -1 : 0;
}

void CMovedDialogModel::rebuild()
{
    left_.clear();
    right_.clear();
    const int R = doc_.reportMonthIndex();
    for (int i : doc_.listIndexes(kListMoved)) {
        const int month = doc_.record(i).u8(field::status) >> 4;
        if (month < 1 || month > 12)
            continue; // entries without a month are never listed
        // Months back modulo 12, so the year is ignored. Example: report index 2 and month 11
        // (index 10) give ((2-10)%12+12)%12 = 4, so the entry is kept by LastSix.
        const int back = ((R - (month - 1)) % 12 + 12) % 12; // months back from the report month
        const bool keep = filter_ == Filter::LastSix     ? back < 6
                          : filter_ == Filter::ServiceYear ? back <= ((R - 8) % 12 + 12) % 12
                                                           : true;
        if (keep)
            left_.push_back(i);
    }
    // Irregular mode lists every inactive person. Otherwise the right list holds active persons
    // with no report for the report month in its parity year.
    if (irregular_) {
        right_ = doc_.listIndexes(kListInactive);
    } else {
        const int p = doc_.reportParity();
        for (int i : doc_.listIndexes(kListActive))
            if (!hasReported(doc_.record(i), R, p))
                right_.push_back(i);
    }
}

void CMovedDialogModel::refresh()
{
    rebuild();
    leftRow_ = clampRow(leftRow_, left_.size());
    rightRow_ = clampRow(rightRow_, right_.size());
}

std::vector<std::string> CMovedDialogModel::lines(Side s) const
{
    std::vector<std::string> out;
    for (int i : indexes(s)) {
        if (s == Side::Left)
            out.push_back(nameOf(doc_, i) + "\t" + shortMonth(doc_.record(i).u8(field::status) >> 4));
        else
            out.push_back(nameOf(doc_, i));
    }
    return out;
}

// Unlike the inactive dialog, either side can be chosen here even when it is empty; selectedIndex
// then returns 0.
void CMovedDialogModel::setSide(Side s) { side_ = s; }

void CMovedDialogModel::select(Side s, int row)
{
    const int r = row >= 0 && row < static_cast<int>(indexes(s).size()) ? row : -1;
    (s == Side::Left ? leftRow_ : rightRow_) = r;
}

int CMovedDialogModel::selectedIndex() const
{
    const int row = selected(side_);
    const auto& v = indexes(side_);
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<size_t>(row)] : 0;
}

std::string CMovedDialogModel::selectedName() const
{
    const int i = selectedIndex();
    return i == 0 ? std::string() : nameOf(doc_, i);
}

std::string CMovedDialogModel::actionText() const
{
    return std::string(side_ == Side::Right ? txt::kMoveAwayAction : txt::kDeletePlain);
}

void CMovedDialogModel::afterAction(Side s, int oldRow)
{
    rebuild();
    const auto n = indexes(s).size();
    int& row = s == Side::Left ? leftRow_ : rightRow_;
    row = n == 0 ? -1 : (oldRow >= 0 && oldRow < static_cast<int>(n) ? oldRow : 0);
    const auto other = s == Side::Left ? Side::Right : Side::Left;
    int& orow = other == Side::Left ? leftRow_ : rightRow_;
    orow = clampRow(orow < 0 ? 0 : orow, indexes(other).size());
}

bool CMovedDialogModel::movePicker(CMonthPicker& picker) const
{
    const int i = selectedIndex();
    if (i == 0 || side_ != Side::Right)
        return false;
    // Asks for the month the person moved away, defaulting to the report month; moveAway checks it
    // is 1–12 and that the moved list has room.
    picker = CMonthPicker(doc_.reportMonthIndex() + 1, monthQuestion(doc_, i, txt::kMovedAway), kPickerPlain,
                          doc_.reportMonth());
    return true;
}

bool CMovedDialogModel::moveSelected(const CMonthPick& pick)
{
    const int i = selectedIndex();
    if (i == 0 || side_ != Side::Right)
        return false;
    const int row = selected(Side::Right);
    if (!moveAway(doc_, i, pick.month))
        return false;
    afterAction(Side::Right, row);
    return true;
}

std::string CMovedDialogModel::deleteQuestion() const { return formatText(txt::kReallyDelete, {selectedName()}); }

bool CMovedDialogModel::deleteSelected()
{
    const int i = selectedIndex();
    if (i == 0 || side_ != Side::Left)
        return false;
    const int row = selected(Side::Left);
    deletePermanently(doc_, i);
    doc_.setModified();
    afterAction(Side::Left, row);
    return true;
}

std::string CMovedDialogModel::undoQuestion() const { return formatText(txt::kReallyUndoMove, {selectedName()}); }

// A person returning to the inactive list needs no month, because undoMove then restores the
// stored one.
bool CMovedDialogModel::undoNeedsMonth() const { return !returnsToInactive(doc_, selectedIndex()); }

bool CMovedDialogModel::undoPicker(CMonthPicker& picker) const
{
    const int i = selectedIndex();
    if (i == 0 || side_ != Side::Left)
        return false;
    picker = CMonthPicker(doc_.reportMonthIndex() + 1, monthQuestion(doc_, i, txt::kReturned), kPickerRegular,
                          doc_.reportMonth());
    return true;
}

bool CMovedDialogModel::undoSelected(const CMonthPick& pick)
{
    const int i = selectedIndex();
    if (i == 0 || side_ != Side::Left)
        return false;
    const int row = selected(Side::Left);
    // The regular flag is taken from the picker's mode.
    if (!undoMove(doc_, i, pick.month, pick.mode == kPickerRegularOn))
        return false;
    afterAction(Side::Left, row);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Inactive and deleted editor

CInactiveEditor::CInactiveEditor(CKelvoDoc& doc, CEditorSession& session, int index)
    : doc_(doc), editor_(doc, session, index), deleted_(doc.record(index).list() == kListDeleted)
{
    // Deleted persons take their date from deletionMonth and deletionYear. Others take the status
    // nibble and the statusyear byte.
    const CRecord& r = doc.record(index);
    if (deleted_) {
        month_ = deletionMonth(r);
        year_ = deletionYear(r);
    } else {
        month_ = r.u8(field::status) >> 4;
        year_ = yearFromByte(r.u8(field::statusyear));
    }
    // A month above 12 becomes 0, the blank first entry of monthEntries. A year outside
    // kPickerFirstYear up to the report year becomes the report year.
    if (month_ > 12)
        month_ = 0;
    if (year_ < kPickerFirstYear || year_ > doc.reportMonth().year())
        year_ = doc.reportMonth().year();
    // The loaded copies let changed() detect edits made only in this editor's own fields.
    mark_ = r.u8(field::flags) & kFlagListMark;
    loadedMonth_ = month_;
    loadedYear_ = year_;
    loadedMark_ = mark_;
}

bool CInactiveEditor::changed() const
{
    return editor_.changed() || month_ != loadedMonth_ || year_ != loadedYear_ || mark_ != loadedMark_;
}

bool CInactiveEditor::saveForSideDialog()
{
    if (!changed())
        return true;
    // Unchanged data counts as success; otherwise only a full Saved result lets the side dialog
    // open.
    return save() == CPublisherEditor::SaveResult::Saved;
}

std::string CInactiveEditor::dateTitle() const
{
    return std::string(deleted_ ? txt::kDeletedWhen : txt::kBecameInactive);
}

std::vector<std::string> CInactiveEditor::monthEntries() const
{
    // Entry 0 is blank for "no month", so entry positions 1–12 match the 1-based months that
    // setMonth accepts (0–12).
    std::vector<std::string> out{" "};
    for (auto m : txt::kMonthShort)
        out.emplace_back(m);
    return out;
}

std::vector<std::string> CInactiveEditor::yearEntries() const
{
    std::vector<std::string> out;
    for (int y = kPickerFirstYear; y <= doc_.reportMonth().year(); ++y)
        out.push_back(std::to_string(y));
    return out;
}

void CInactiveEditor::setMonth(int m)
{
    if (m >= 0 && m <= 12)
        month_ = m;
}

bool CInactiveEditor::setYear(int y)
{
    if (y < kPickerFirstYear || y > doc_.reportMonth().year())
        return false;
    year_ = y;
    return true;
}

CPublisherEditor::SaveResult CInactiveEditor::save()
{
    const uint16_t id = editor_.id();
    const int index = editor_.index();
    // The other-group bit is read before the inner save, then put back afterwards, so this editor
    // never changes group membership.
    const uint8_t otherGroupBit = doc_.record(index).u8(field::flags) & 0x10;
    const auto result = editor_.save();
    if (result != CPublisherEditor::SaveResult::Saved)
        return result;
    // The record is looked up again by id after the save instead of reusing the stored index; the
    // last match wins. If no record has that id, the editor's result is returned with the list
    // fields left as they were.
    int i = 0;
    for (int k = 1; k < doc_.count(); ++k)
        if (doc_.record(k).id() == id)
            i = k;
    if (i == 0)
        return result;
    CRecord& r = doc_.record(i);
    // The other-group box edits the list mark here; the group membership stays as it was.
    uint8_t flags = static_cast<uint8_t>((r.u8(field::flags) & ~(kFlagListMark | 0x10)) | otherGroupBit);
    // The list mark is only ever set for inactive persons; for deleted ones it is always cleared.
    if (mark_ && !deleted_)
        flags |= kFlagListMark;
    r.setU8(field::flags, flags);
    if (deleted_) {
        // Packed as (year - 1950) * 256 + month. Example: 2023 and month 5 give 73*256+5 = 18693.
        r.setU16(field::statusmonth, static_cast<uint16_t>(((year_ - 1950) * 256 + month_) & 0xFFFF));
    } else {
        int year = year_;
        // A month after the report month in the report year is stored as the previous year's.
        // Example: report index 2 in 2024 with month 10 (index 9 > 2) stores 2023.
        if (year == doc_.reportMonth().year() && month_ - 1 > doc_.reportMonthIndex())
            --year;
        r.setU8(field::status, static_cast<uint8_t>(month_ * 16));
        r.setU8(field::statusyear, yearToByte(year));
    }
    doc_.setModified();
    // The loaded values are reset only after a successful write, so changed() turns false.
    loadedMonth_ = month_;
    loadedYear_ = year_;
    loadedMark_ = mark_;
    return result;
}

} // namespace kelvo
