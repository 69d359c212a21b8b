/*
 * Keeps a working copy of the document's attendance table and the ten week-field texts of
 * whichever month and slot are shown now. Every change of year row, month or working mode first
 * stores the texts into the copy, then load() refills them for the new selection found through
 * shown(). finish() stores once more and replaces the document's table only when the raw data
 * differ. hasChanges() makes the same comparison on a scratch copy, so the working copy stays
 * untouched.
 */
#include "reporting/attendance_entry.hpp"

#include "base/format.hpp"
#include "base/strings.hpp"
#include "reporting/attendance_rules.hpp"
#include "reporting/attendance_strings.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

namespace {

// The largest week value; storeWeeks writes each week into a 16-bit slot.
constexpr int kWeekMax = 65535;

// A field may hold "." but valueOf stops reading at it.
bool allowedChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

} // namespace

CAttendanceEntry::CAttendanceEntry(const CKelvoDoc& doc) : doc_(doc), table_(doc.attendance())
{
    R_ = doc.reportMonthIndex();
    yy_ = doc.reportYear();
    const CDate today = doc.today();
    // Months counted from January 2000: today 2024-03 gives 24*12+2 = 290. The check box is
    // offered only when the report month's count is exactly one less.
    const int todayCount = (today.year - 2000) * 12 + today.month - 1;
    workingVisible_ = doc.reportMonth().count + 1 == todayCount;
    // yearRow_ starts at 2, whose list begins at month 0, so the item number equals the month
    // index.
    monthSel_ = R_; // row 2 lists 0 … R
    load();
}

std::string CAttendanceEntry::title() { return std::string(txt::kAttendanceEntryTitle); }

std::string CAttendanceEntry::meetingTitle(int block)
{
    return std::string(block == 0 ? txt::kMidweekMeeting : txt::kWeekendMeeting);
}

std::vector<std::string> CAttendanceEntry::yearItems() const
{
    return {std::to_string(yy_ - 2), std::to_string(yy_ - 1), std::to_string(yy_)};
}

std::vector<int> CAttendanceEntry::monthIndexes() const
{
    std::vector<int> months;
    // Row 0 lists the months after R, row 1 all twelve, row 2 the months up to R. With R=3 that is
    // 4..11, 0..11 and 0..3, so the three rows cover 24 months. Row 0 is empty when R=11.
    const int first = yearRow_ == 0 ? R_ + 1 : 0;
    const int last = yearRow_ == 2 ? R_ : 11;
    for (int m = first; m <= last; ++m)
        months.push_back(m);
    return months;
}

std::vector<std::string> CAttendanceEntry::monthItems() const
{
    std::vector<std::string> items;
    for (int m : monthIndexes())
        items.emplace_back(calendarMonthName(m));
    return items;
}

int CAttendanceEntry::monthOf(int item) const
{
    const auto months = monthIndexes();
    if (item < 0 || item >= static_cast<int>(months.size()))
        return -1;
    return months[static_cast<size_t>(item)];
}

void CAttendanceEntry::selectYearRow(int row)
{
    // Ignored in working mode, where the lists are hidden.
    if (row < 0 || row > 2 || working_)
        return;
    store();
    yearRow_ = row;
    // The report month, clamped to the row's list.
    const auto months = monthIndexes();
    if (months.empty()) {
        monthSel_ = -1;
    } else {
        // With R=3 and row 0 (months 4..11), the clamp gives month 4, which is item 0.
        const int want = std::clamp(R_, months.front(), months.back());
        monthSel_ = want - months.front();
    }
    load();
}

void CAttendanceEntry::selectMonth(int item)
{
    // Reselecting the current item neither stores nor reloads.
    if (working_ || monthOf(item) < 0 || item == monthSel_)
        return;
    store();
    monthSel_ = item;
    load();
}

std::string CAttendanceEntry::workingText() const
{
    const CMonth next = doc_.reportMonth().next();
    return formatText(txt::kWorkingMonth, {calendarMonthName(next.index()), std::to_string(next.year())});
}

void CAttendanceEntry::setWorking(bool on)
{
    // Turning working mode on is refused while the check box is not offered.
    if (on == working_ || (on && !workingVisible_))
        return;
    store();
    working_ = on;
    load();
}

std::optional<CAttendanceEntry::CShown> CAttendanceEntry::shown() const
{
    if (working_)
        return CShown{(R_ + 1) % 12, 2};
    const int m = monthOf(monthSel_);
    if (m < 0)
        return std::nullopt;
    // The slot is the parity of the row's year (yy_ - 2 + row). For 2024, row 0 is 2022 and gets
    // slot 0. The second modulo keeps the slot at 0 or 1.
    return CShown{m, ((yy_ + yearRow_ - 2) % 2 + 2) % 2};
}

void CAttendanceEntry::load()
{
    const auto s = shown();
    for (int f = 0; f < kFields; ++f)
        text_[static_cast<size_t>(f)] = s ? std::to_string(table_.week(f / 5, f % 5, s->month, s->slot)) : std::string();
}

int CAttendanceEntry::valueOf(const std::string& text)
{
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        // Returns 65536 as soon as the limit is passed, so a long run of digits cannot overflow
        // and is still refused.
        if (v > kWeekMax)
            return kWeekMax + 1;
    }
    return static_cast<int>(v);
}

bool CAttendanceEntry::setFieldText(int field, const std::string& text, std::string* message)
{
    if (field < 0 || field >= kFields || !fieldsEnabled())
        return false;
    // The character check comes first, so "7a" gets the not-a-number message. Empty text passes
    // and reads as 0.
    if (!std::all_of(text.begin(), text.end(), allowedChar)) {
        if (message)
            *message = std::string(txt::kWeekNotNumber);
        return false;
    }
    if (valueOf(text) > kWeekMax) {
        if (message)
            *message = formatText(txt::kWeekTooLarge, {text});
        return false;
    }
    text_[static_cast<size_t>(field)] = text;
    return true;
}

std::optional<std::string> CAttendanceEntry::typedKey(int field, char key) const
{
    if (field < 0 || field >= kFields)
        return std::nullopt;
    if (key == ' ')
        return std::string("0");
    if (!allowedChar(key))
        return std::nullopt;
    const std::string& cur = text_[static_cast<size_t>(field)];
    // Past two characters the text restarts: "123" plus '4' gives "04", while "12" plus '3' gives
    // "123".
    return (cur.size() > 2 ? std::string("0") : cur) + key;
}

int CAttendanceEntry::fieldAfter(int field, bool down)
{
    // Wraps round: field 9 down gives 0, field 0 up gives 9, field 4 down gives 5.
    return ((field + (down ? 1 : -1)) % kFields + kFields) % kFields;
}

int CAttendanceEntry::meetingsHeld(int block) const
{
    int n = 0;
    for (int k = 0; k < 5; ++k)
        n += valueOf(text_[static_cast<size_t>(5 * block + k)]) != 0;
    return n;
}

long long CAttendanceEntry::total(int block) const
{
    long long t = 0;
    for (int k = 0; k < 5; ++k)
        t += valueOf(text_[static_cast<size_t>(5 * block + k)]);
    return t;
}

// Weeks 10, 11, 0, 0, 0 give total 21 over 2 meetings; 10.5 rounds half-up to 11.
int CAttendanceEntry::average(int block) const { return halfUpAverage(total(block), meetingsHeld(block)); }

void CAttendanceEntry::storeInto(CAttendance& a) const
{
    const auto s = shown();
    if (!s)
        return;
    for (int block = 0; block < 2; ++block) {
        std::array<int, 5> weeks{};
        for (int k = 0; k < 5; ++k)
            weeks[static_cast<size_t>(k)] = valueOf(text_[static_cast<size_t>(5 * block + k)]);
        // storeWeeks clamps the weeks and also writes the slot's meetings, total and average.
        storeWeeks(a, block, s->month, s->slot, weeks);
    }
}

void CAttendanceEntry::store() { storeInto(table_); }

bool CAttendanceEntry::hasChanges() const
{
    // Storing into a copy includes the fields not yet stored without altering table_.
    CAttendance copy = table_;
    storeInto(copy);
    return copy.raw() != doc_.attendance().raw();
}

void CAttendanceEntry::finish(CKelvoDoc& doc)
{
    store();
    // The document is marked modified only when the raw data actually differ.
    if (table_.raw() != doc.attendance().raw()) {
        doc.attendance() = table_;
        doc.setModified();
    }
}

} // namespace kelvo
