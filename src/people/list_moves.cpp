/*
 * Moves person records between the active, inactive and deleted lists and out of the data set, and
 * backs the "Poista" dialog. Each move rewrites the record's status bytes, flags and list, then
 * ends in finishMove, which rebuilds the document's indexes and marks it modified. A move onto a
 * capped list first asks refuseWhenListFull, so a refused move leaves the record untouched. Index
 * 0 is never handled as a person: guards reject it and every scan starts at 1. Month numbers 1-12
 * become month counts (year * 12 + month index) relative to the report month.
 */
#include "people/list_moves.hpp"

#include "base/format.hpp"
#include "base/strings.hpp"
#include "people/people_strings.hpp"
#include "people/status_dialog.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <unordered_set>

namespace kelvo {

namespace {

// Head of family, male and female survive a move between lists; privileges, pioneering and
// the group marks do not.
constexpr uint8_t kKeptFlags = 0x04 | 0x20 | 0x40;

// The report arrays cleared per month and slot when a person restarts as a publisher.
constexpr int kReportArrays[] = {field::Plcmts, field::Videos, field::Hours, field::RVs, field::BiSt};

// Called last by every move, so list indexes match the changed list or the erased record; without
// it lookups would use stale positions.
void finishMove(CKelvoDoc& doc)
{
    doc.rebuildIndexes();
    doc.setModified();
}

// True, after a warning naming the person, the list and the capacity, when the list of `kind`
// already holds `capacity` persons; callers must check this before touching the record.
bool refuseWhenListFull(CKelvoDoc& doc, int index, int kind, int capacity, std::string_view listName)
{
    if (doc.countList(kind) < capacity)
        return false;
    doc.prompter().message(formatText(txt::kListFull, {toUtf8(doc.displayName(index)), listName,
                                                       std::to_string(capacity)}),
                           CPrompter::Icon::Warning);
    return true;
}

// The month count of month number 1-12 taken relative to the report month.
int monthCountOf(const CKelvoDoc& doc, int month)
{
    // Out-of-range months clamp to 1 or 12. A month later than the report month belongs to the
    // year before: with report month index 2 and month 5, m = 4 > 2, so the count is (reportYear -
    // 1) * 12 + 4.
    const int m = std::clamp(month, 1, 12) - 1;
    const int yy = doc.reportYear() - (m > doc.reportMonthIndex() ? 1 : 0);
    return yy * 12 + m;
}

} // namespace

// Collects every id in use from record 1 on, then scans upward from `from`: with ids 100 and 101
// in use, from 100 gives 102; it gives 0 when every id up to 29999 is taken.
uint16_t newPersonId(const CKelvoDoc& doc, uint16_t from)
{
    std::unordered_set<uint16_t> used;
    for (int i = 1; i < doc.count(); ++i)
        used.insert(doc.record(i).id());
    for (uint32_t id = from; id < kIdLimit; ++id)
        if (!used.count(static_cast<uint16_t>(id)))
            return static_cast<uint16_t>(id);
    return 0;
}

// Full once the record count reaches kRecordCapacity; the message gives one less, since index 0 is
// never a person here.
bool refuseWhenFull(CKelvoDoc& doc)
{
    if (doc.count() < kRecordCapacity)
        return false;
    doc.prompter().message(formatText(txt::kRecordsFull, {std::to_string(kRecordCapacity - 1)}),
                           CPrompter::Icon::Warning);
    return true;
}

void clearHouseholdLinksTo(CKelvoDoc& doc, uint16_t id)
{
    // 0 is the value a cleared link holds, so there is nothing to clear.
    if (id == 0)
        return;
    for (int i = 1; i < doc.count(); ++i)
        if (doc.record(i).u16(field::household) == id)
            doc.record(i).setU16(field::household, 0);
}

// The table removes only by person, so the person's other kinds are kept aside, all of the
// person's entries are removed, and the kept ones are set again with their start and end.
void removeAppointment(CKelvoDoc& doc, uint16_t id, uint16_t kind)
{
    CAppointmentTable& t = doc.appointments();
    if (t.find(id, kind) < 0)
        return;
    std::vector<CAppointment> keep;
    for (const auto& e : t.entries())
        if (e.id() == id && e.kind() != kind)
            keep.push_back(e);
    t.removePerson(id);
    for (const auto& e : keep)
        t.set(e.id(), e.kind(), e.start(), e.end());
}

// The id is read before the erase because links, remarks, appointments, late reports and the
// last-entered id all refer to the person by id; the erase shifts the indexes of the later
// records.
void deletePermanently(CKelvoDoc& doc, int index)
{
    if (index <= 0 || index >= doc.count())
        return;
    const uint16_t id = doc.record(index).id();
    clearHouseholdLinksTo(doc, id);
    // The entries keep their id, month and slot, so that saving blanks them in the file too.
    CRemarkTable& remarks = doc.remarks();
    for (int i = 1; i < remarks.size(); ++i)
        if (remarks.at(i).id() == id)
            remarks.at(i).setText("");
    doc.appointments().removePerson(id);
    // A late report of the person would otherwise be counted for whoever gets the id next.
    CLateList late;
    // The late list is rebuilt without the person's entries, keeping each other entry's month and
    // counting.
    for (const auto& e : doc.lateList().entries())
        if (e.id != id)
            late.record(e.id, e.month, e.countedIn);
    doc.lateList() = late;
    if (doc.lastEnteredId() == id)
        doc.setLastEnteredId(0);
    doc.records().erase(doc.records().begin() + index);
    finishMove(doc);
}

// The deletion date is packed as (year - 1950) * 256 + month; March 2001 gives 51 * 256 + 3 =
// 13059. Month 0 stands for a blank month.
bool deleteTemporarily(CKelvoDoc& doc, int index, int month, int year)
{
    if (index <= 0 || index >= doc.count())
        return false;
    if (refuseWhenListFull(doc, index, kListDeleted, kDeletedCapacity, txt::kListDeleted))
        return false;
    CRecord& r = doc.record(index);
    r.setU8(field::status, 0);
    r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & kKeptFlags));
    r.setList(kListDeleted);
    r.setU16(field::statusmonth, static_cast<uint16_t>((year - 1950) * 256 + month));
    const uint16_t id = r.id();
    clearHouseholdLinksTo(doc, id);
    doc.appointments().removePerson(id);
    finishMove(doc);
    return true;
}

// Status and statusyear get the same byte, 16 * month plus the reactivated kind. Months from the
// inactive month up to the chosen one, clamped to 0-24, lose their report words, Pio byte and own
// remark. Example: inactive month 10 and month 3 a year later give 12 + 3 - 10 = 5 months cleared,
// counting back from the chosen month.
void reactivate(CKelvoDoc& doc, int index, int month)
{
    if (index <= 0 || index >= doc.count())
        return;
    CRecord& r = doc.record(index);
    const int chosen = monthCountOf(doc, month);
    const int inactiveYear2 = yearFromByte(r.u8(field::statusyear)) - 2000;
    const int inactiveMonth = r.u8(field::status) >> 4;
    // The gap is counted from the chosen month's own year, so that a December chosen in
    // January does not reach back a whole year.
    const int gap = std::clamp((chosen / 12 - inactiveYear2) * 12 + month - inactiveMonth, 0, 24);

    const auto status = static_cast<uint8_t>(16 * month + kStatusReactivated);
    r.setU8(field::status, status);
    r.setU8(field::statusyear, status);
    r.setU16(field::statusmonth, static_cast<uint16_t>(chosen));
    r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & kKeptFlags));
    r.setList(kListActive);

    CRemarkTable& remarks = doc.remarks();
    for (int k = 0; k < gap; ++k) {
        const int c = chosen - k;
        if (c < 0)
            break;
        // The slot alternates with the year's parity, (c / 12) % 2, so the two years the record
        // holds do not overwrite each other.
        const int m = c % 12, p = (c / 12) % 2;
        for (int base : kReportArrays)
            r.setWord(base, m, p, 0);
        r.setByte(field::Pio, m, p, 0);
        const int rem = r.word(field::Remark, m, p);
        // The remark is blanked only when its index is in range and the remark belongs to this
        // person, so a stale index cannot blank someone else's text.
        if (rem > 0 && rem < remarks.size() && remarks.at(rem).id() == r.id()) {
            remarks.at(rem).setText("");
            r.setWord(field::Remark, m, p, 0);
        }
    }
    finishMove(doc);
}

void takeOverBibleStudent(CKelvoDoc& doc, int index, int month)
{
    if (index <= 0 || index >= doc.count())
        return;
    CRecord& r = doc.record(index);
    const auto status = static_cast<uint8_t>(16 * month + kStatusNew);
    r.setU8(field::status, status);
    r.setU8(field::statusyear, status);
    r.setU16(field::statusmonth, static_cast<uint16_t>(monthCountOf(doc, month)));
    r.setList(kListActive);
    // All three slots of every month: the student's conductor text lies in this area too.
    for (int m = 0; m < 12; ++m) {
        for (int p = 0; p < 3; ++p) {
            for (int base : kReportArrays)
                r.setWord(base, m, p, 0);
            r.setWord(field::PioCredit, m, p, 0);
            // Only the low two bits of Pio are cleared; the other bits of the byte are kept.
            r.setByte(field::Pio, m, p, static_cast<uint8_t>(r.byte(field::Pio, m, p) & ~3));
        }
    }
    finishMove(doc);
}

bool moveToInactive(CKelvoDoc& doc, int index, int month, int year)
{
    if (index <= 0 || index >= doc.count())
        return false;
    if (refuseWhenListFull(doc, index, kListInactive, kInactiveCapacity, txt::kListInactive))
        return false;
    // A month later than the report month in the report year belongs to the year before: report
    // month index 2 and month 6 gives 5 > 2, so the year drops by one.
    if (year == doc.reportMonth().year() && month - 1 > doc.reportMonthIndex())
        --year;
    CRecord& r = doc.record(index);
    r.setU8(field::status, static_cast<uint8_t>(month * 16));
    r.setU8(field::statusyear, yearToByte(year));
    // Unlike the other moves, this clears only flag bits 0x80 and 0x10 and keeps the rest; the
    // status byte carries only the month, with no kind in its low bits.
    r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & ~0x90));
    r.setList(kListInactive);
    finishMove(doc);
    return true;
}

std::string monthQuestion(const CKelvoDoc& doc, int index, std::string_view what)
{
    return std::string(txt::kMonthWhen) + " " + toUtf8(doc.displayName(index)) + " " + std::string(what);
}

// ---------------------------------------------------------------------------------------------

CDeleteDialogModel::CDeleteDialogModel(std::string name, CMonth report)
    : name_(std::move(name)), report_(report), month_(report.index() + 1), year_(report.year())
{
}

std::string CDeleteDialogModel::permanentText() const { return std::string(txt::kDeletePermanently); }
std::string CDeleteDialogModel::temporaryText() const { return std::string(txt::kDeleteTemporarily); }

// The blank comes first, so row 0 means no month and rows 1-12 match month numbers.
std::vector<std::string> CDeleteDialogModel::monthEntries() const
{
    std::vector<std::string> out{" "};
    for (auto m : txt::kMonthShort)
        out.emplace_back(m);
    return out;
}

void CDeleteDialogModel::setMonth(int m)
{
    if (m >= 0 && m <= 12)
        month_ = m;
}

std::vector<std::string> CDeleteDialogModel::yearEntries() const
{
    std::vector<std::string> out;
    for (int y = 1950; y <= report_.year(); ++y)
        out.push_back(std::to_string(y));
    return out;
}

// Out-of-range values are ignored and leave the year unchanged, as setMonth does outside 0-12.
void CDeleteDialogModel::setYear(int y)
{
    if (y >= 1950 && y <= report_.year())
        year_ = y;
}

} // namespace kelvo
