/*
 * Runs the cycle of a report month. CMonthDialogModel reads the header's per-month states, the
 * month count and today's day to decide which buttons show, and its buttons write new states
 * straight into the header. acceptMonthDialog then makes the dialog's month the report month and,
 * when asked, runs initialiseMonth. initialiseMonth archives the data set, empties slot (D, P)
 * list by list, trims old inactive, moved and deleted persons, and leaves D as the only open
 * month. The earlier-reports menu and the command that empties the late list after F11 read the
 * same document.
 */
#include "reporting/month_cycle.hpp"

#include "base/format.hpp"
#include "reporting/reporting_strings.hpp"

#include <algorithm>
#include <climits>
#include <functional>

namespace kelvo {

namespace {

// trimOldest deletes nothing while a list holds at most 280 persons; once it passes 280 it deletes
// down to 250, so a list a little over 250 is left alone.
constexpr int kTrimAbove = 280;
constexpr int kTrimTo = 250;
// Archiving and emptying the month's slot takes a while on a large data set.
constexpr std::string_view kInitialising = "Odota .....\n\nkuukautta alustetaan";

// Copies the month name into a std::string so it can go into a formatText argument list.
std::string name(int m) { return std::string(calendarMonthName(m)); }

} // namespace

bool monthDialogNeeded(const CKelvoDoc& doc)
{
    // Both a not-initialised and a closed report month bring up the dialog.
    return doc.header().monthState(doc.reportMonthIndex()) != kMonthOpen;
}

// ---------------------------------------------------------------------------------------------
// Month dialog

CMonthDialogModel::CMonthDialogModel(CKelvoDoc& doc, CPrompter& prompter) : doc_(doc), prompter_(prompter)
{
    // c_ counts months, so index and two-digit year come from % 12 and / 12; c_ = 293 gives month_
    // 5 and year_ 24.
    c_ = doc.reportMonth().count;
    month_ = c_ % 12;
    year_ = c_ / 12;
    day_ = doc.today().day;
    // Adding 12 keeps the previous month's index non-negative when c_ is 0: -1 becomes 11.
    const int pm = (c_ - 1 + 12) % 12;
    // The previous month can be continued only in the first seven days, while it is still open and
    // the current month has never been initialised.
    continuePrevious_ = state(month_) == kMonthNotInitialised && state(pm) == kMonthOpen && day_ < 8;
}

// Wraps any integer into 0-11, so callers can pass c_ - 1 or c_ + 1 as they stand: -1 maps to 11
// and 13 to 1.
uint8_t CMonthDialogModel::state(int m) const { return doc_.header().monthState(((m % 12) + 12) % 12); }

void CMonthDialogModel::setState(int m, uint8_t v) { doc_.header().setMonthState(((m % 12) + 12) % 12, v); }

std::string CMonthDialogModel::title() { return std::string(txt::kMonthDialogTitle); }
std::string CMonthDialogModel::cancelText() { return std::string(txt::kCancel); }
std::string CMonthDialogModel::suggestionButtonText() { return std::string(txt::kSuggestionButton); }

bool CMonthDialogModel::continueVisible() const
{
    const int m = c_ % 12;
    // A closed month can always be reopened; a not-initialised month offers Continue only when the
    // previous month is being continued.
    return state(m) == kMonthClosed || (state(m) == kMonthNotInitialised && continuePrevious_);
}

std::string CMonthDialogModel::continueText() const
{
    const int m = continuePrevious_ ? (c_ - 1) % 12 : c_ % 12;
    return formatText(txt::kReopenAndContinue, {name(m)});
}

std::string CMonthDialogModel::initialiseText() const
{
    const int m = c_ % 12;
    // A month that already has a state (open or closed) gets the reinitialise text.
    return formatText(state(m) != kMonthNotInitialised ? txt::kReinitialiseAndOpen : txt::kInitialiseAndOpen, {name(m)});
}

bool CMonthDialogModel::initialiseNextVisible() const
{
    // Initialising the next month early is offered only after the 24th, only when no early start
    // is recorded, and only while the current month is not open.
    return day_ > 24 && doc_.settings().earlyYear == 0 && state(c_ % 12) != kMonthOpen;
}

std::string CMonthDialogModel::initialiseNextText() const
{
    return formatText(txt::kInitialiseAndOpen, {name((c_ + 1) % 12)});
}

bool CMonthDialogModel::suggestionVisible() const { return day_ > 20; }

void CMonthDialogModel::pressSuggestion() { prompter_.message(txt::kSuggestion, CPrompter::Icon::Information); }

bool CMonthDialogModel::doContinue()
{
    // When continuing, the dialog moves back to the previous month before opening it.
    if (continuePrevious_) {
        month_ = (c_ - 1) % 12;
        year_ = (c_ - 1) / 12;
    }
    setState(month_, kMonthOpen);
    doc_.setModified();
    // Rebuilds c_ from year_ and month_, so that month() and c_ name the same month after a
    // switch.
    c_ = year_ * 12 + month_;
    // Always succeeds; initialise also ends here, so every closing button sets accepted_.
    accepted_ = true;
    return true;
}

bool CMonthDialogModel::pressContinue()
{
    // Once the dialog is accepted, further presses do nothing.
    if (accepted_ || !continueVisible())
        return false;
    return doContinue();
}

bool CMonthDialogModel::initialise(bool early)
{
    // In the first five days, a month that was never initialised is initialised without a
    // question. A Cancel answer returns false with nothing changed.
    if (day_ > 5 && (state(month_) != kMonthNotInitialised || early)) {
        const std::string question = formatText(txt::kConfirmInitialise, {name(month_)});
        if (prompter_.ask(question, CPrompter::Buttons::OkCancel, CPrompter::Answer::Cancel) != CPrompter::Answer::Ok)
            return false;
    }
    // Early mode: pressInitialiseNext has already set month_ to the next month. The current month
    // drops to not initialised, and c_ moves forward one month.
    if (early) {
        setState(month_, kMonthNotInitialised);
        year_ = (c_ + 1) / 12;
        c_ = c_ + 1;
        // The month after the one initialised now: from the 25th the program behaves as if that
        // month had begun (the settings receive it at the next save).
        doc_.settings().earlyYear = (c_ + 1) / 12;
        // With c_ = 293, c_ becomes 294 and the settings receive earlyYear 24 and earlyMonth 8, a
        // 1-based month.
        doc_.settings().earlyMonth = (c_ + 1) % 12 + 1;
    }
    initialiseRequested_ = true;
    // The month and the one after it both end up not initialised. doContinue then opens month_,
    // and continuePrevious_ is cleared first so that it opens month_ itself. The records
    // themselves are emptied later by initialiseMonth.
    setState(month_, kMonthNotInitialised);
    setState((c_ + 1) % 12, kMonthNotInitialised);
    continuePrevious_ = false;
    return doContinue();
}

bool CMonthDialogModel::pressInitialise()
{
    if (accepted_)
        return false;
    return initialise(false);
}

bool CMonthDialogModel::pressInitialiseNext()
{
    if (accepted_ || !initialiseNextVisible())
        return false;
    // The month and year are saved so that a cancelled question leaves the dialog showing what it
    // showed before.
    const int savedMonth = month_;
    const int savedYear = year_;
    month_ = (c_ + 1) % 12;
    if (!initialise(true)) {
        month_ = savedMonth;
        year_ = savedYear;
        return false;
    }
    // After the increment in initialise, c_ % 12 is the month that was just initialised.
    month_ = c_ % 12;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Opening the reports

bool acceptMonthDialog(CKelvoDoc& doc, const CMonthDialogModel& dialog, CPrompter& prompter)
{
    if (!dialog.accepted())
        return false;
    // The report month changes first, because initialiseMonth works on doc.reportMonth().
    doc.changeReportMonth(dialog.month());
    if (dialog.initialiseRequested()) {
        prompter.beginBusy(kInitialising);
        initialiseMonth(doc, doc.reportMonth(), prompter);
        prompter.endBusy();
    }
    // True when the month ended up open or closed; initialiseMonth always leaves D open.
    return doc.header().monthState(doc.reportMonthIndex()) != kMonthNotInitialised;
}

std::string monthPaneText(const CKelvoDoc& doc)
{
    return formatText(txt::kMonthPane, {name(doc.reportMonthIndex())});
}

void closeMonth(CKelvoDoc& doc)
{
    // A closed month makes monthDialogNeeded true again on the next command.
    doc.header().setMonthState(doc.reportMonthIndex(), kMonthClosed);
    doc.setModified();
}

// ---------------------------------------------------------------------------------------------
// Initialising a month

namespace {

void clearValues(CRecord& r, int D, int P)
{
    // Only the five value words are zeroed. The callers clear the pioneer byte, remark and credit
    // list by list.
    for (int base : {field::Plcmts, field::Videos, field::Hours, field::RVs, field::BiSt})
        r.setWord(base, D, P, 0);
}

// Deletes the oldest persons of a list of more than 280 until 250 remain. age gives a person's
// (year, month) of joining the list; the trimming stops when the oldest year is this year.
int trimOldest(CKelvoDoc& doc, int kind, int thisYear, const std::function<std::pair<int, int>(const CRecord&)>& age)
{
    int removed = 0;
    // A list of at most 280 is returned untouched.
    if (doc.countList(kind) <= kTrimAbove)
        return 0;
    // Each pass removes one person and fetches the list again, because removePerson changes it.
    while (doc.countList(kind) > kTrimTo) {
        const auto& list = doc.listIndexes(kind);
        int oldest = INT_MAX;
        for (int i : list)
            oldest = std::min(oldest, age(doc.record(i)).first);
        // Persons whose join year is this year are never removed, even when more than 250 remain.
        if (oldest >= thisYear)
            break;
        // Within the oldest year, only month values below 12 count. When there are none, month
        // stays INT_MAX and the first person of that year in list order is taken.
        int month = INT_MAX;
        for (int i : list) {
            const auto a = age(doc.record(i));
            if (a.first == oldest && a.second < 12)
                month = std::min(month, a.second);
        }
        int victim = 0;
        for (int i : list) {
            const auto a = age(doc.record(i));
            if (a.first == oldest && (month == INT_MAX || a.second == month)) {
                victim = i;
                break;
            }
        }
        // Record index 0 stands for no victim here; breaking out stops an endless loop.
        if (victim == 0)
            break;
        doc.removePerson(victim);
        ++removed;
    }
    return removed;
}

} // namespace

CInitialiseResult initialiseMonth(CKelvoDoc& doc, CMonth month, CPrompter& prompter)
{
    CInitialiseResult res;
    // D is the month index and P its parity, which choose the record slot to empty.
    const int D = month.index();
    const int P = month.parity();
    const CDate today = doc.today();

    // 1. The data set as it stood goes into the archive of the month before.
    res.archive = archiveBeforeInitialising(doc.folder().root(), month, today, prompter);
    if (res.archive.outcome != CArchiveResult::Outcome::Current)
        doc.setModified();

    // 2.
    const int six = (D + 6) % 12 + 1;
    const int pm = (D + 11) % 12;
    // The parity flips only when the previous month is December: D = 0 gives pm 11 and pp = 1 - P.
    const int pp = pm == 11 ? 1 - P : P;
    const int reportCount = doc.reportMonth().count;

    // 3. Active persons.
    CRemarkTable& remarks = doc.remarks();
    for (int i : doc.listIndexes(kListActive)) {
        CRecord& r = doc.record(i);
        // The status high nibble holds a 1-based month; a match with six clears the whole status
        // byte.
        if ((r.u8(field::status) >> 4) == six)
            r.setU8(field::status, 0);
        // Keeps only the low nibble of statusyear when its high nibble is D + 1 but the status
        // month is not.
        if ((r.u8(field::statusyear) >> 4) == D + 1 && (r.u8(field::status) >> 4) != D + 1)
            r.setU8(field::statusyear, r.u8(field::statusyear) & 0x0F);
        const auto statusMonth = static_cast<int16_t>(r.u16(field::statusmonth));
        // statusmonth is a signed month count. With reportCount 300, any non-zero value below 276
        // is cleared together with statusyear.
        if (statusMonth != 0 && statusMonth < reportCount - 24) {
            r.setU16(field::statusmonth, 0);
            r.setU8(field::statusyear, 0);
        }
        // Pioneer kind for D: flag bit 0x08 gives 1. Otherwise a 2 or 3 is carried over from the
        // previous month's low two bits, and anything else gives 0.
        uint8_t kind = 0;
        if (r.u8(field::flags) & 0x08)
            kind = 1;
        else if (const uint8_t prev = r.byte(field::Pio, pm, pp) & 3; prev == 2 || prev == 3)
            kind = prev;
        r.setByte(field::Pio, D, P, kind);
        const uint16_t rem = r.word(field::Remark, D, P);
        // Only indexes 1 to size - 1 have their table entry emptied and the slot reset.
        if (rem > 0 && rem < remarks.size()) {
            remarks.at(rem).setText("");
            r.setWord(field::Remark, D, P, 0);
        }
        clearValues(r, D, P);
        r.setWord(field::PioCredit, D, P, 0);
    }
    // 4. Bible students (the remark text itself stays).
    for (int i : doc.listIndexes(kListBibleStudent)) {
        CRecord& r = doc.record(i);
        clearValues(r, D, P);
        r.setWord(field::PioCredit, D, P, 0);
        // Unlike active persons, the table entry is kept and the pioneer byte is left as it is.
        r.setWord(field::Remark, D, P, 0);
    }
    // 5. Deleted persons.
    for (int i : doc.listIndexes(kListDeleted)) {
        CRecord& r = doc.record(i);
        clearValues(r, D, P);
        r.setWord(field::PioCredit, D, P, 0);
        r.setWord(field::Remark, D, P, 0);
        // Deleted persons also lose the pioneer kind of D.
        r.setByte(field::Pio, D, P, 0);
    }
    // 6-8.
    doc.setLastEnteredId(0);
    // The header's remark word for (D, P) receives the two-digit year. Initialising December in
    // January or February stores the year before, e.g. 24 in early 25.
    doc.header().setWord(field::Remark, D, P,
                         static_cast<uint16_t>(doc.todayYear2() - (D == 11 && today.month < 3 ? 1 : 0)));
    doc.lateList().clear();

    // 9. Attendance: the working figures of D become the month's; other working slots empty.
    CAttendance& a = doc.attendance();
    // For both blocks, working slot 2 of month D becomes slot P. Slot 2 of every other month is
    // zeroed, so only D keeps working figures.
    for (int block = 0; block < 2; ++block) {
        for (int k = 0; k < 5; ++k)
            a.setWeek(block, k, D, P, a.week(block, k, D, 2));
        a.setMeetings(block, D, P, a.meetings(block, D, 2));
        a.setTotal(block, D, P, a.total(block, D, 2));
        a.setAverage(block, D, P, a.average(block, D, 2));
        for (int m = 0; m < 12; ++m) {
            if (m == D)
                continue;
            for (int k = 0; k < 5; ++k)
                a.setWeek(block, k, m, 2, 0);
            a.setMeetings(block, m, 2, 0);
            a.setTotal(block, m, 2, 0);
            a.setAverage(block, m, 2, 0);
        }
    }

    // 10. The emptied remarks are written at once (a write failure is told by the folder).
    remarks.save(doc.folder());

    // 11. Inactive persons.
    const int thisYear = today.year;
    // Inactive persons are aged by the statusyear year and the status month nibble.
    res.inactiveRemoved = trimOldest(doc, kListInactive, thisYear, [](const CRecord& r) {
        return std::pair<int, int>{yearFromByte(r.u8(field::statusyear)), r.u8(field::status) >> 4};
    });
    for (int i : doc.listIndexes(kListInactive)) {
        CRecord& r = doc.record(i);
        // Only inactive persons whose statusyear low bit equals P are touched. Of those, only the
        // ones with status month D + 1 lose their pioneer byte and values.
        if ((r.u8(field::statusyear) & 1) != P)
            continue;
        if ((r.u8(field::status) >> 4) == D + 1) {
            r.setByte(field::Pio, D, P, 0);
            clearValues(r, D, P);
        }
        r.setWord(field::Remark, D, P, 0);
        r.setWord(field::PioCredit, D, P, 0);
    }

    // 12. Moved-away persons who moved in this month two years ago (or more) leave the data.
    for (;;) {
        const auto& moved = doc.listIndexes(kListMoved);
        int victim = 0;
        // Scans from the end for a status month of D + 1 and removes one match per pass; the list
        // is fetched again after each removal.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            if ((doc.record(*it).u8(field::status) >> 4) == D + 1) {
                victim = *it;
                break;
            }
        }
        if (victim == 0)
            break;
        doc.removePerson(victim);
        ++res.movedRemoved;
    }
    // The remaining moved persons keep their pioneer byte.
    for (int i : doc.listIndexes(kListMoved)) {
        CRecord& r = doc.record(i);
        clearValues(r, D, P);
        r.setWord(field::Remark, D, P, 0);
        r.setWord(field::PioCredit, D, P, 0);
    }

    // 13. Deleted persons.
    res.deletedRemoved = trimOldest(doc, kListDeleted, thisYear, [](const CRecord& r) {
        const uint16_t when = r.u16(field::statusmonth);
        // The high byte counts years from 1950 and the low byte is the month: 0x4A03 gives 2024
        // and 3.
        return std::pair<int, int>{(when >> 8) + 1950, when & 0xFF};
    });
    for (int i : doc.listIndexes(kListDeleted)) {
        CRecord& r = doc.record(i);
        if ((r.u8(field::status) >> 4) == D + 1) {
            r.setU8(field::status, 0);
            // statusyear becomes (low byte of the year + 47) mod 256, one less when today's month
            // comes before D + 1. For 2024 this is (232 + 47) % 256 = 23.
            int year = ((thisYear & 0xFF) + 47) % 256;
            if (today.month < D + 1)
                year = (year + 255) % 256;
            r.setU8(field::statusyear, static_cast<uint8_t>(year));
            r.setByte(field::Pio, D, P, 0);
            clearValues(r, D, P);
        }
        r.setWord(field::Remark, D, P, 0);
        r.setWord(field::PioCredit, D, P, 0);
    }

    // 14. Quarter hours of the month before: only whole hours are carried.
    const uint16_t v = doc.monthTable().value(pm, pp, 0, 7);
    // v = 130 is cut to 128, and the header's BiSt word for (D, P) keeps only its low 12 bits.
    if (v % 4 != 0) {
        CRecord& h = doc.header();
        h.setWord(field::BiSt, D, P, h.word(field::BiSt, D, P) & 0x0FFF);
        doc.monthTable().setValue(pm, pp, 0, 7, static_cast<uint16_t>(v - v % 4));
    }

    // 15.
    for (int m = 0; m < 12; ++m)
        doc.header().setMonthState(m, kMonthNotInitialised);
    doc.header().setMonthState(D, kMonthOpen);
    doc.setModified();

    // Archive availability and the month's counts are recomputed from the edited data.
    doc.findAvailableArchives();
    doc.countReportMonth();
    return res;
}

// ---------------------------------------------------------------------------------------------
// Menus

std::vector<CEarlierReportsItem> earlierReportsItems(const CKelvoDoc& doc)
{
    std::vector<CEarlierReportsItem> items;
    const int R = doc.realReportMonth().index();
    for (int n = 1; n <= 6; ++n)
        items.push_back({n, name(R - n), doc.availableArchives()[static_cast<size_t>(n - 1)]});
    return items;
}

bool earlierReportsMenuPresent(const CKelvoDoc& doc)
{
    const auto& a = doc.availableArchives();
    // The menu exists when at least one archive was found.
    return std::any_of(a.begin(), a.end(), [](bool on) { return on; });
}

std::string CFormerReportsCommand::text() { return std::string(txt::kDeleteFormerReports); }

void CFormerReportsCommand::onF11(const CKelvoDoc& doc)
{
    // F11 only enables the command; it stays enabled until run empties the list.
    if (doc.lateList().size() > 0)
        enabled_ = true;
}

std::string CFormerReportsCommand::question(const CKelvoDoc& doc) const
{
    // The question carries the late-report count in its singular or plural form.
    return formatText(txt::kConfirmDeleteFormer, {countText(static_cast<long long>(doc.lateList().size()), txt::kLateReportOne, txt::kLateReportMany)});
}

bool CFormerReportsCommand::run(CKelvoDoc& doc, CPrompter& prompter)
{
    // A disabled command or a Cancel answer leaves the late list as it is.
    if (!enabled_)
        return false;
    if (prompter.ask(question(doc), CPrompter::Buttons::OkCancel, CPrompter::Answer::Cancel) != CPrompter::Answer::Ok)
        return false;
    doc.lateList().clear();
    enabled_ = false;
    doc.setModified();
    doc.countReportMonth();
    return true;
}

} // namespace kelvo
