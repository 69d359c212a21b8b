/*
 * Models the report entry dialog for one record. The constructor copies the record and loads the
 * report month's slot into text fields. selectMonth reloads the fields for another month; from the
 * report month, a month index after it belongs to the year before and uses the other parity. The
 * remark goes through a separate step: pressRemarks, then leaveRemarkField, which stores it in the
 * shared remark table, then one more OK. ok parses the texts into the copy, compares that with the
 * stored record and writes the copy back whole only when something differs, recording late months
 * on the late list. pioneerCredit holds the credit rule; it can also write a credit into the
 * remark.
 */
#include "reporting/report_entry.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "store/month_totals.hpp"
#include "reporting/overseer_strings.hpp"
#include "reporting/reporting_strings.hpp"

#include <algorithm>
#include <array>

namespace kelvo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading digits of a text as a number (as far as it goes; used for the credit only).
int leadingNumber(std::string_view s)
{
    // The value is capped at 1000000 so a long run of digits cannot overflow. It stops at the
    // first non-digit: "12ab" gives 12, and "" or "x5" give 0.
    long v = 0;
    for (char c : s) {
        if (!isDigit(c))
            break;
        v = std::min<long>(v * 10 + (c - '0'), 1000000);
    }
    return static_cast<int>(v);
}

// Digits only, or empty (0); at most max.
bool parseCount(std::string_view s, long max, long& out)
{
    // Empty text is accepted as 0. The check runs after each digit, so with max 63, "64" fails at
    // its second digit and "07" gives 7.
    out = 0;
    for (char c : s) {
        if (!isDigit(c))
            return false;
        out = out * 10 + (c - '0');
        if (out > max)
            return false;
    }
    return true;
}

// Hours: digits, optionally followed by "." and zeros (the key filter lets "." through, but a
// part of an hour cannot be stored here and is not dropped silently).
bool parseHours(std::string_view s, long& out)
{
    // A fraction of nothing but zeros is dropped: "12.00" gives 12, while "12.5" and "1.2.0" are
    // refused. A lone "." leaves empty text, which parseCount reads as 0. The 0xFFFF cap keeps the
    // value within the 16-bit word that ok() stores.
    const size_t dot = s.find('.');
    if (dot != std::string_view::npos) {
        for (char c : s.substr(dot + 1))
            if (c != '0')
                return false;
        s = s.substr(0, dot);
    }
    return parseCount(s, 0xFFFF, out);
}

std::string trimmed(std::string_view s) { return trim(s); }

} // namespace

// First, the credit is dropped when hours exceed 54, and otherwise cut so that hours plus credit
// stay within kCreditLimit. An empty remark then gets the credit written at its start. Up to three
// leading digits of the remark, capped at 255, become the credit. A '!' in the first six
// characters returns it unchecked. Example: h=50 with remark "10 +…" gives c=10, e=0, and the last
// check cuts it to 55-50=5.
int pioneerCredit(int h, std::string& r, int c)
{
    // 1.
    if (h > 54)
        c = 0;
    if (c != 0 && kCreditLimit - h < c)
        c = kCreditLimit - h;
    // 2.
    if (c != 0 && r.empty())
        r = std::to_string(c) + " +" + std::string(txt::kHours);
    // 3.
    size_t n = 0;
    while (n < r.size() && n < 3 && isDigit(r[n]))
        ++n;
    if (n > 0)
        c = std::min(leadingNumber(r.substr(0, n)), 255);
    // 4.
    if (r.substr(0, 6).find('!') != std::string::npos)
        return c;
    // A '*' at index 1 to 4 allows up to 40 credit even past the limit. For h=20 and remark "45*",
    // c=45 and e=40; since e+h=60>54, c becomes 40.
    const size_t star = r.find('*');
    const int e = star != std::string::npos && star >= 1 && star <= 4 ? std::min(c, 40) : 0;
    c = std::max(c, e);
    if (h > 54)
        c = e;
    if (e + h > 54)
        c = e;
    if (c != 0 && e != 0 && e + h < kCreditLimit && h + c > 54)
        c = kCreditLimit - h;
    if (e == 0 && c != 0 && kCreditLimit - h < c)
        c = kCreditLimit - h;
    return c;
}

// 0 gives an empty label; 5 gives "( + 5 ", then kHours, then " )".
std::string creditLabel(int credit)
{
    if (credit == 0)
        return {};
    return "( + " + std::to_string(credit) + " " + std::string(txt::kHours) + " )";
}

std::string beyondLateReachText(CMonth late, int R)
{
    return formatText(txt::kLateBeyondReach, {std::string(calendarMonthName(late.index())) + " " + std::to_string(late.year()),
                                              calendarMonthName(R)});
}

// ---------------------------------------------------------------------------------------------

CReportEntry::CReportEntry(CKelvoDoc& doc, int index, CPrompter& prompter)
    : doc_(doc), prompter_(prompter), index_(index), copy_(doc.record(index))
{
    // The dialog starts on the report month. monthCount_ is the month count that chosenMonth() and
    // chosenMonthYear() turn into a CMonth.
    R_ = doc.reportMonthIndex();
    reportYear_ = doc.reportYear();
    reportParity_ = doc.reportParity();
    month_ = R_;
    parity_ = reportParity_;
    monthCount_ = doc.reportMonth().count;
    missionary_ = (copy_.u16(field::servicebits) & 0x0100) != 0;
    loadSlot();
    buildWarning();
}

void CReportEntry::loadSlot()
{
    // Reads the chosen month and parity slot of the copy, not of the stored record, so switching
    // months keeps figures already written to the copy.
    const int m = month_, p = parity_;
    kind_ = copy_.byte(field::Pio, m, p) & 3;
    auxiliary_ = kind_ == 1;
    // Zero hours becomes the text "0", which tickRule leaves unticked.
    hoursText_ = std::to_string(copy_.word(field::Hours, m, p));
    const uint16_t w = copy_.word(field::BiSt, m, p);
    studiesText_ = std::to_string(w & kStudiesMask);
    shared_ = (w & kSharedBit) != 0;
    credit_ = kind_ == 2 ? copy_.word(field::PioCredit, m, p) : 0;

    const uint16_t slot = copy_.word(field::Remark, m, p);
    const CRemarkTable& remarks = doc_.remarks();
    // Slot 0 means no remark, and a slot outside the table is read as none too.
    remark_ = slot > 0 && slot < remarks.size() ? trimmed(remarks.at(slot).text()) : std::string();
    // The remark is captured before pioneerCredit may prefill remark_ with the credit, so
    // leaveRemarkField sees such a prefill as a change.
    shownRemark_ = remark_;
    // The table-full warning is shown at most once per dialog. storeRemark shares the same flag.
    if (slot == 0 && remarks.full() && !tableFullShown_) {
        prompter_.message(txt::kRemarkTableFull, CPrompter::Icon::Warning);
        tableFullShown_ = true;
    }
    if (kind_ == 2)
        credit_ = pioneerCredit(hoursForCredit(), remark_, credit_);
    tickRule();
    // The snapshot is taken after tickRule, so a month whose stored hours tick the box does not
    // count as typed-over in typedDiffersFromSlot.
    loaded_ = {hoursText_, studiesText_, shared_, auxiliary_};
}

void CReportEntry::tickRule()
{
    // Only ticks, never clears. "0" leaves the box as it is, while "5", or "00" (two characters),
    // ticks it.
    if (hoursText_.size() > 1 || leadingNumber(hoursText_) != 0)
        shared_ = true;
}

bool CReportEntry::pioneerThisMonth() const { return (kind_ & 2) != 0 || auxiliary_ || missionary_; }

int CReportEntry::hoursForCredit() const { return leadingNumber(hoursText_); }

void CReportEntry::buildWarning()
{
    // Checks against the stored record, not the copy, so figures entered earlier in this dialog do
    // not make the month count as already entered.
    const CRecord& stored = doc_.record(index_);
    // "Already entered" means the slot holds a report: since the reporting change most
    // publishers report no hours, so the hours alone would miss their reports and count a
    // corrected report twice.
    const bool entered = hasReported(stored, month_, parity_);
    const std::string person = cp1252ToUtf8(doc_.displayName(index_));
    const std::string reportName(calendarMonthName(R_));
    std::vector<std::string> lines;
    notAdded_ = false;
    if (entered)
        lines.push_back(formatText(txt::kAlreadyEntered, {calendarMonthName(month_), person}));
    // A special pioneer in either the report month or the chosen month gets only this line and no
    // late-report lines, and the report is marked not added.
    const int reportKind = copy_.byte(field::Pio, R_, reportParity_) & 3;
    const int chosenKind = copy_.byte(field::Pio, month_, parity_) & 3;
    if (reportKind == 3 || chosenKind == 3) {
        lines.emplace_back(txt::kSpecialNotAdded);
        notAdded_ = true;
    } else if (!monthList_ && month_ != R_) {
        if (beyondLateReach()) {
            lines.push_back(overseerSide_ ? formatText(txt::kOverseerBeyondReach, {chosenMonthYear()})
                                          : beyondLateReachText(CMonth{monthCount_}, R_));
            notAdded_ = true;
        } else if (entered && !doc_.lateList().contains(copy_.id(), static_cast<uint8_t>(month_))) {
            lines.push_back(overseerSide_ ? formatText(txt::kOverseerCorrectionNotTaken, {chosenMonthYear()})
                                          : formatText(txt::kChangesNotAdded, {reportName}));
            notAdded_ = true;
        } else {
            lines.push_back(formatText(txt::kChangesAdded, {reportName}));
        }
    } else if (entered && month_ == R_) {
        lines.push_back(formatText(txt::kChangesAdded, {reportName}));
    }
    warning_.clear();
    for (const auto& l : lines)
        warning_ += (warning_.empty() ? "" : "\n") + l;
}

// --- Labels -----------------------------------------------------------------------------------

std::string CReportEntry::title() const { return cp1252ToUtf8(doc_.displayName(index_)); }
std::string CReportEntry::monthLabel() const { return std::string(calendarMonthName(month_)); }

std::string CReportEntry::groupLabel() const
{
    return std::string(txt::kGroup) + " " + std::to_string(copy_.u8(field::group));
}

std::string CReportEntry::privilegeLabel() const
{
    // The low two bits of flags: 0 means no privilege, and 1 to 3 index kPrivileges from 0.
    const int p = copy_.u8(field::flags) & 3;
    return p == 0 ? std::string() : std::string(txt::kPrivileges[static_cast<size_t>(p - 1)]);
}

bool CReportEntry::pioneerLabelVisible() const { return (kind_ & 2) != 0 || missionary_; }

std::string CReportEntry::pioneerLabel() const
{
    if (!pioneerLabelVisible())
        return {};
    // The missionary check comes first, so a missionary who is also a pioneer shows the missionary
    // label.
    if (missionary_)
        return std::string(txt::kMissionary);
    if (kind_ == 3)
        return std::string(txt::kSpecialPioneer);
    return std::string(txt::kPioneer);
}

std::string CReportEntry::creditLabel() const { return kind_ == 2 ? kelvo::creditLabel(credit_) : std::string(); }
std::string CReportEntry::sharedText() { return std::string(txt::kSharedInMinistry); }
std::string CReportEntry::sharedTooltip() { return std::string(txt::kSharedTooltip); }
std::string CReportEntry::auxiliaryText() { return std::string(txt::kAuxiliaryPioneer); }
std::string CReportEntry::hoursTitle() { return std::string(txt::kHours); }
std::string CReportEntry::studiesTitle() { return std::string(txt::kStudies); }
std::string CReportEntry::changeMonthText() { return std::string(txt::kChangeMonth); }
std::string CReportEntry::remarksText() { return std::string(txt::kRemarks); }

// --- Fields -----------------------------------------------------------------------------------

bool CReportEntry::auxiliaryVisible() const { return !pioneerLabelVisible(); }

void CReportEntry::setAuxiliary(bool on)
{
    // A pioneer's kind comes from the record, so the box is only offered, and only changes, when
    // no pioneer label is shown.
    if (!auxiliaryVisible())
        return;
    auxiliary_ = on;
    tickRule();
}

void CReportEntry::setShared(bool on)
{
    shared_ = on;
    // Unticking zeroes both figures so that ok() does not set the shared bit again from nonzero
    // hours or studies.
    if (!on) {
        hoursText_ = "0";
        studiesText_ = "0";
    }
}

bool CReportEntry::hoursVisible() const { return shared_ && pioneerThisMonth(); }

void CReportEntry::zeroField(Field f)
{
    if (f == Field::Hours)
        hoursText_ = "0";
    else if (f == Field::Studies)
        studiesText_ = "0";
}

bool CReportEntry::acceptsNumberKey(char32_t key)
{
    // '.' is let through so that parseHours can accept "12.0" and refuse "12.5" with a message.
    return (key >= U'0' && key <= U'9') || key == U'\b' || key == U'.';
}

void CReportEntry::leaveHoursField()
{
    // Only regular pioneers (kind 2) carry a credit; the recomputed credit follows the hours typed
    // so far.
    if (kind_ == 2)
        credit_ = pioneerCredit(hoursForCredit(), remark_, credit_);
}

bool CReportEntry::visible(Field f) const
{
    switch (f) {
    case Field::Hours: return hoursVisible();
    case Field::Studies: return studiesVisible();
    case Field::Shared: return true;
    case Field::Auxiliary: return auxiliaryVisible();
    case Field::Remark: return remarkFieldVisible();
    case Field::Ok: return buttonsVisible();
    }
    return false;
}

namespace {
// The fields as the form shows them, top to bottom and left to right: Enter and the arrows walk
// them in this order so the focus never jumps back up the form.
constexpr std::array<CReportEntry::Field, 6> kScreenOrder = {
    CReportEntry::Field::Auxiliary, CReportEntry::Field::Shared, CReportEntry::Field::Hours,
    CReportEntry::Field::Studies,   CReportEntry::Field::Remark, CReportEntry::Field::Ok};
} // namespace

CReportEntry::Field CReportEntry::firstField() const
{
    return hoursVisible() ? Field::Hours : Field::Shared;
}

CReportEntry::Field CReportEntry::nextField(Field f) const
{
    static constexpr auto& order = kScreenOrder;
    auto it = std::find(order.begin(), order.end(), f);
    // Wraps around past OK to the top. Shared is always visible, so the loop finds a field within
    // six steps.
    for (size_t step = 1; step <= order.size(); ++step) {
        const Field g = order[(static_cast<size_t>(it - order.begin()) + step) % order.size()];
        if (visible(g))
            return g;
    }
    return f;
}

CReportEntry::Field CReportEntry::previousField(Field f) const
{
    static constexpr auto& order = kScreenOrder;
    auto it = std::find(order.begin(), order.end(), f);
    const size_t pos = static_cast<size_t>(it - order.begin());
    // No wrapping: Left on the first field stays there rather than landing on OK, where the next
    // Enter would store the report.
    for (size_t step = 1; step <= pos && pos < order.size(); ++step) {
        const Field g = order[pos - step];
        if (visible(g))
            return g;
    }
    return f;
}

// --- Change month -----------------------------------------------------------------------------

std::vector<std::string> CReportEntry::monthItems() const
{
    std::vector<std::string> out;
    // The list position equals the month index 0–11 that selectMonth takes.
    for (int m = 0; m < 12; ++m)
        out.emplace_back(calendarMonthName(m));
    return out;
}

bool CReportEntry::typedDiffersFromSlot() const
{
    return hoursText_ != loaded_.hours || studiesText_ != loaded_.studies || shared_ != loaded_.shared
        || auxiliary_ != loaded_.auxiliary;
}

void CReportEntry::pressChangeMonth()
{
    // Hidden while the remark step is open, so a half-entered remark cannot be carried to another
    // month.
    if (!changeMonthVisible())
        return;
    // Another month loads its own figures: what was typed for this one is not dropped unasked.
    if (typedDiffersFromSlot()
        && prompter_.ask(formatText(txt::kDiscardTyped, {calendarMonthName(month_)}), CPrompter::Buttons::YesNo,
                         CPrompter::Answer::No, CPrompter::Icon::Warning)
               != CPrompter::Answer::Yes)
        return;
    monthList_ = true;
}

void CReportEntry::selectMonth(int g)
{
    if (!monthList_ || g < 0 || g > 11)
        return;
    month_ = g;
    // Months after the report month fall in the previous year. With R_=2, reportParity_=0 and
    // reportYear_=Y, g=10 gives parity 1 and count 10+12*(Y-1), while g=1 gives parity 0 and count
    // 1+12*Y.
    parity_ = g > R_ ? 1 - reportParity_ : reportParity_;
    monthCount_ = g + 12 * (g > R_ ? reportYear_ - 1 : reportYear_);
    loadSlot();
}

std::string CReportEntry::chosenMonthYear() const
{
    return std::string(calendarMonthName(month_)) + " " + std::to_string(CMonth{monthCount_}.year());
}

void CReportEntry::setOverseerSide(bool on)
{
    // The warning is rebuilt so its lines switch to the overseer's wording straight away.
    overseerSide_ = on;
    buildWarning();
}

void CReportEntry::confirmMonth()
{
    if (!monthList_)
        return;
    monthList_ = false;
    buildWarning();
}

// --- Remarks ----------------------------------------------------------------------------------

void CReportEntry::pressRemarks()
{
    if (monthList_ || remarkStep_ != 0)
        return;
    remarkStep_ = 1;
}

std::string CReportEntry::remarkText() const { return cp1252ToUtf8(remark_); }

bool CReportEntry::setRemarkText(std::string_view utf8)
{
    CEncodeResult enc = utf8ToCp1252(utf8);
    // On a character CP1252 lacks, remark_ is left as it was.
    if (!enc.ok) {
        prompter_.message(formatText(txt::kRemarkBadChar, {enc.badChar}), CPrompter::Icon::Warning);
        return false;
    }
    // CP1252 uses one byte per character, so cutting at 36 bytes keeps 36 characters.
    if (enc.text.size() > static_cast<size_t>(kRemarkFieldWidth)) {
        enc.text.resize(kRemarkFieldWidth);
        prompter_.message(formatText(txt::kRemarkCut, {std::to_string(kRemarkFieldWidth)}), CPrompter::Icon::Warning);
    }
    remark_ = std::move(enc.text);
    return true;
}

void CReportEntry::storeRemark()
{
    CRemarkTable& remarks = doc_.remarks();
    const uint16_t id = copy_.id();
    int slot = copy_.word(field::Remark, month_, parity_);
    // An existing slot is rewritten in place even when the remark is now empty, so the slot stays
    // assigned with empty text. The stored month number counts from 1.
    if (slot > 0 && slot < remarks.size()) {
        CRemark& e = remarks.at(slot);
        e.setText(remark_);
        e.setMonthNumber(static_cast<uint8_t>(month_ + 1));
        e.setSlot(static_cast<uint8_t>(parity_));
        e.setId(id);
    } else if (!remark_.empty()) {
        CRemark e;
        e.setText(remark_);
        e.setMonthNumber(static_cast<uint8_t>(month_ + 1));
        e.setSlot(static_cast<uint8_t>(parity_));
        e.setId(id);
        slot = remarks.add(e);
        // add() returning 0 means the table is full: the remark is not stored and the month's slot
        // stays 0.
        if (slot == 0) {
            remarkStored_ = false;
            if (!tableFullShown_)
                prompter_.message(txt::kRemarkTableFull, CPrompter::Icon::Warning);
            tableFullShown_ = true;
        }
    } else {
        slot = 0;
    }
    copy_.setWord(field::Remark, month_, parity_, static_cast<uint16_t>(slot));
}

void CReportEntry::leaveRemarkField()
{
    if (remarkStep_ != 1)
        return;
    if (remark_ != shownRemark_)
        remarkChanged_ = true;
    storeRemark();
    // Clearing the credit first keeps pioneerCredit from writing the old credit back into the now
    // empty remark, so deleting the remark drops the credit.
    if (remark_.empty())
        credit_ = 0;
    credit_ = kind_ == 2 ? pioneerCredit(hoursForCredit(), remark_, credit_) : 0;
    copy_.setWord(field::PioCredit, month_, parity_, static_cast<uint16_t>(credit_));
    // Step 2 makes the next OK end the remark step instead of storing the report.
    remarkStep_ = 2;
}

// --- OK ---------------------------------------------------------------------------------------

CReportEntry::OkResult CReportEntry::ok()
{
    if (closed_ || monthList_)
        return OkResult::Ignored;
    // With the remark field open, OK first leaves it and then ends the step. A second OK is needed
    // to store.
    if (remarkStep_ == 1)
        leaveRemarkField();
    if (remarkStep_ == 2) {
        remarkStep_ = 0;
        return OkResult::RemarkStepEnded;
    }
    leaveHoursField();

    long studies = 0;
    // Studies are checked before hours, so when both are bad only the studies message shows.
    if (!parseCount(studiesText_, kMaxStudies, studies)) {
        prompter_.message(txt::kStudiesRange, CPrompter::Icon::Warning);
        return OkResult::Refused;
    }
    long hours = 0;
    if (!parseHours(hoursText_, hours)) {
        prompter_.message(txt::kHoursInvalid, CPrompter::Icon::Warning);
        return OkResult::Refused;
    }

    const int m = month_, p = parity_;
    copy_.setWord(field::Hours, m, p, static_cast<uint16_t>(hours));
    // Any nonzero figure sets the shared bit, even with the box unticked.
    const bool sharedNow = shared_ || hours != 0 || studies != 0;
    copy_.setWord(field::BiSt, m, p, static_cast<uint16_t>((studies & kStudiesMask) | (sharedNow ? kSharedBit : 0)));
    // Only non-pioneers get the auxiliary bit written; the other bits of the byte are kept, and
    // kinds 2 and 3 stay as stored.
    if ((kind_ & 2) == 0)
        copy_.setByte(field::Pio, m, p, static_cast<uint8_t>((copy_.byte(field::Pio, m, p) & ~3) | (auxiliary_ ? 1 : 0)));
    copy_.setWord(field::PioCredit, m, p, static_cast<uint16_t>(credit_));

    const CRecord& stored = doc_.record(index_);
    // A changed remark counts as a change on its own, since the remark text lives in the table and
    // not in these words.
    bool changed = remarkChanged_ || stored.byte(field::Pio, m, p) != copy_.byte(field::Pio, m, p)
        || stored.word(field::PioCredit, m, p) != copy_.word(field::PioCredit, m, p);
    for (int base : {field::Plcmts, field::Videos, field::Hours, field::RVs, field::BiSt})
        changed = changed || stored.word(base, m, p) != copy_.word(base, m, p);

    // Typed hours can go astray (a Tab that missed the field); 0 hours from a pioneer who
    // shared in the ministry is asked about rather than stored in silence.
    zeroHoursConfirmed_ = false;
    // Declined leaves closed_ false, so the user can correct the hours and press OK again.
    if (changed && hoursVisible() && hours == 0) {
        const std::string_view question = missionary_ && (kind_ & 2) == 0 ? txt::kZeroMissionaryHours : txt::kZeroPioneerHours;
        if (prompter_.ask(question, CPrompter::Buttons::YesNo, CPrompter::Answer::No, CPrompter::Icon::Warning)
            != CPrompter::Answer::Yes)
            return OkResult::Declined;
        zeroHoursConfirmed_ = true;
    }

    closed_ = true;
    if (changed) {
        doc_.record(index_) = copy_;
        if (late() && !notAdded_) {
            // The month and the 1-based report month are recorded. A full list only warns; the
            // record has already been written back.
            if (!doc_.lateList().record(copy_.id(), static_cast<uint8_t>(m), static_cast<uint8_t>(R_ + 1)))
                prompter_.message(formatText(txt::kLateListFull, {std::to_string(kLateListCapacity), calendarMonthName(R_)}),
                                  CPrompter::Icon::Warning);
        }
        doc_.setModified();
        doc_.setLastEnteredId(copy_.id());
    }
    // Runs on every stored or unchanged OK, including when nothing was written.
    doc_.countReportMonth();
    return changed ? OkResult::Stored : OkResult::Unchanged;
}

} // namespace kelvo
