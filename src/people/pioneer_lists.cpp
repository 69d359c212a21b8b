/*
 * Reads and edits each person's monthly pioneer kind and builds two view models on it. The kind
 * sits in the low two bits of a field::Pio byte addressed by month index and year parity, so only
 * the 24 month counts ending at the report month are written. CPioneerListModel shows, for a
 * chosen year row and month, the active persons of its kind on the left and those with no kind on
 * the right; act moves the selected person across and rebuilds. CPioneerRequirementModel lists the
 * report month's regular pioneers and works out hours done and missing against the service year's
 * requirement.
 */
#include "people/pioneer_lists.hpp"

#include "base/format.hpp"
#include "base/strings.hpp"
#include "people/people_time_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

namespace {

// A bit of field::flags that act clears when a person leaves an auxiliary or special list in the
// report month.
constexpr uint8_t kFlagContinuousAux = 0x08;

// Forward distance between month indexes, wrapping at 12: from 8 to 7 is 11, from 3 to 7 is 4, and
// from 7 to 7 is 0.
int monthsBetween(int fromIndex, int toIndex) { return ((toIndex - fromIndex) % 12 + 12) % 12; }

} // namespace

// Slots are addressed by month index and the parity of count / 12, so counts 24 apart share a
// slot; this keeps writes to the 24 counts ending at the report month.
bool inPioneerWindow(const CKelvoDoc& doc, int monthCount)
{
    const int c = doc.reportMonth().count;
    return monthCount <= c && monthCount > c - 24 && monthCount >= 0;
}

PioneerKind pioneerKindAt(const CKelvoDoc& doc, int index, int c)
{
    if (c < 0)
        return PioneerKind::None;
    return static_cast<PioneerKind>(doc.record(index).byte(field::Pio, c % 12, (c / 12) % 2) & 3);
}

bool setPioneerKind(CKelvoDoc& doc, int index, int c, PioneerKind kind)
{
    // Index 0 is refused; the models use 0 to mean that nobody is selected.
    if (!inPioneerWindow(doc, c) || index <= 0 || index >= doc.count())
        return false;
    CRecord& r = doc.record(index);
    const int m = c % 12, p = (c / 12) % 2;
    const uint8_t old = r.byte(field::Pio, m, p);
    // Keeps the upper six bits of the byte and replaces only the two kind bits.
    r.setByte(field::Pio, m, p, static_cast<uint8_t>((old & ~3) | static_cast<int>(kind)));
    return true;
}

// Walks back from the report month. The first month not marked Regular puts the start at the month
// after it, and reaching September while still regular gives 8. Example: report index 2, with
// months 2, 1 and 0 regular and month 11 not, gives 0.
int pioneerStartMonth(const CKelvoDoc& doc, int index)
{
    const int c0 = doc.reportMonth().count;
    for (int k = 0; k < 12; ++k) {
        const int c = c0 - k;
        if (pioneerKindAt(doc, index, c) != PioneerKind::Regular)
            return (c + 1) % 12;
        if (c % 12 == 8)
            return 8; // September: the service year starts here
    }
    return 8;
}

int monthlyRequirement(int monthCount)
{
    // The count's year, plus one from September on: counts 22*12+7 and 22*12+8 give service years
    // 22 and 23, so the requirement drops from 70 to 50.
    const int serviceYear = monthCount / 12 + (monthCount % 12 >= 8 ? 1 : 0);
    return serviceYear < 23 ? 70 : 50;
}

// ---------------------------------------------------------------------------------------------
// Pioneer month lists

CPioneerListModel::CPioneerListModel(CKelvoDoc& doc, PioneerKind kind) : doc_(doc), base_(kind), kind_(kind)
{
    // Starts on the first month the current year row offers, then builds both lists.
    month_ = months().empty() ? 0 : months().front();
    rebuild();
    // The right side is active first, so act first adds a person.
    side_ = Side::Right;
}

std::string CPioneerListModel::listTitle() const
{
    switch (kind_) {
    case PioneerKind::Auxiliary: return std::string(txt::kAuxPioneersTitle);
    case PioneerKind::Special: return std::string(txt::kSpecialPioneersTitle);
    default: return std::string(txt::kRegularPioneersTitle);
    }
}

std::string CPioneerListModel::windowTitle() const
{
    return printfText(std::string(txt::kPioneerListTitle).c_str(), listTitle().c_str(),
                      std::string(txt::kMonthNames[static_cast<size_t>(month_)]).c_str(),
                      monthCount() / 12, static_cast<int>(left_.size()));
}

void CPioneerListModel::setSpecial(bool on)
{
    // Only a list opened for regular pioneers can switch between Regular and Special.
    if (base_ != PioneerKind::Regular)
        return;
    kind_ = on ? PioneerKind::Special : PioneerKind::Regular;
    rebuild();
}

std::vector<std::string> CPioneerListModel::yearEntries() const
{
    const int yy = doc_.reportYear();
    // Two-digit labels for rows 0 to 2, which monthCount reads as reportYear - 2 + row_.
    return {printfText("%02d", (yy - 2) % 100), printfText("%02d", (yy - 1) % 100), printfText("%02d", yy % 100)};
}

void CPioneerListModel::selectYearRow(int row)
{
    if (row < 0 || row > 2)
        return;
    row_ = row;
    const auto ms = months();
    // Keeps the month if the new row offers it; otherwise takes the row's first month.
    if (std::find(ms.begin(), ms.end(), month_) == ms.end())
        month_ = ms.empty() ? 0 : ms.front();
    rebuild();
}

// Row 0 offers the months after the report month, row 2 the months up to it, and row 1 all twelve.
// With report index R = 3 the rows give 8 + 12 + 4 = 24 months.
std::vector<int> CPioneerListModel::months() const
{
    const int R = doc_.reportMonthIndex();
    std::vector<int> out;
    const int from = row_ == 0 ? R + 1 : 0;
    const int to = row_ == 2 ? R : 11;
    for (int m = from; m <= to; ++m)
        out.push_back(m);
    return out;
}

std::vector<std::string> CPioneerListModel::monthNames() const
{
    std::vector<std::string> out;
    for (int m : months())
        out.emplace_back(txt::kMonthNames[static_cast<size_t>(m)]);
    return out;
}

void CPioneerListModel::selectMonth(int m)
{
    const auto ms = months();
    if (std::find(ms.begin(), ms.end(), m) == ms.end())
        return;
    month_ = m;
    rebuild();
}

int CPioneerListModel::monthCount() const { return (doc_.reportYear() - 2 + row_) * 12 + month_; }

void CPioneerListModel::rebuild()
{
    left_.clear();
    right_.clear();
    const int c = monthCount();
    // Persons with some other kind this month go into neither list, so nobody gets two kinds in
    // one month from here.
    for (int i : doc_.listIndexes(kListActive)) {
        const PioneerKind k = pioneerKindAt(doc_, i, c);
        if (k == kind_)
            left_.push_back(i);
        else if (k == PioneerKind::None)
            right_.push_back(i);
    }
    // Keeps each selection row inside its list: -1 becomes 0 when the list has entries, and an
    // empty list gives -1.
    auto clamp = [](int row, size_t n) { return n == 0 ? -1 : std::clamp(row < 0 ? 0 : row, 0, static_cast<int>(n) - 1); };
    leftRow_ = clamp(leftRow_, left_.size());
    rightRow_ = clamp(rightRow_, right_.size());
}

std::vector<std::string> CPioneerListModel::lines(Side s) const
{
    std::vector<std::string> out;
    for (int i : indexes(s))
        out.push_back(toUtf8(doc_.displayName(i)));
    return out;
}

void CPioneerListModel::select(Side s, int row)
{
    // A row outside the list clears that side's selection.
    const int r = row >= 0 && row < static_cast<int>(indexes(s).size()) ? row : -1;
    (s == Side::Left ? leftRow_ : rightRow_) = r;
}

int CPioneerListModel::selectedIndex() const
{
    const int row = selected(side_);
    const auto& v = indexes(side_);
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<size_t>(row)] : 0;
}

std::string CPioneerListModel::selectedName() const
{
    const int i = selectedIndex();
    return i == 0 ? std::string() : toUtf8(doc_.displayName(i));
}

std::string CPioneerListModel::actionText() const
{
    return std::string(side_ == Side::Right ? txt::kAddArrows : txt::kRemoveArrows);
}

bool CPioneerListModel::act()
{
    const int i = selectedIndex();
    if (i == 0)
        return false;
    const int c = monthCount();
    const Side s = side_;
    const int row = selected(s);
    if (s == Side::Right) {
        setPioneerKind(doc_, i, c, kind_);
    } else {
        setPioneerKind(doc_, i, c, PioneerKind::None);
        // The flag is cleared only for auxiliary and special lists, and only when the month
        // changed is the report month.
        if (kind_ != PioneerKind::Regular && c == doc_.reportMonth().count) {
            CRecord& r = doc_.record(i);
            r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & ~kFlagContinuousAux));
        }
    }
    doc_.setModified();
    rebuild();
    // Selects the row above the one acted on, or row 0, so the place is kept in a list that has
    // just lost an entry.
    select(s, std::max(0, row - 1));
    if (selected(s) < 0 && !indexes(s).empty())
        select(s, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Hour requirement

CPioneerRequirementModel::CPioneerRequirementModel(const CKelvoDoc& doc) : doc_(doc)
{
    const int c = doc.reportMonth().count;
    for (int i : doc.listIndexes(kListActive))
        if (pioneerKindAt(doc, i, c) == PioneerKind::Regular)
            pioneers_.push_back(i);
    // One flag per listed pioneer, parallel to pioneers_.
    chosen_.assign(pioneers_.size(), false);
    selected_ = pioneers_.empty() ? -1 : 0;
}

std::string CPioneerRequirementModel::title() const { return std::string(txt::kRequirementTitle); }

std::vector<std::string> CPioneerRequirementModel::names() const
{
    std::vector<std::string> out;
    for (int i : pioneers_)
        out.push_back(toUtf8(doc_.displayName(i)));
    return out;
}

void CPioneerRequirementModel::select(int row)
{
    // A row out of range leaves the selection unchanged.
    if (row >= 0 && row < static_cast<int>(pioneers_.size()))
        selected_ = row;
}

int CPioneerRequirementModel::selectedIndex() const
{
    return selected_ >= 0 ? pioneers_[static_cast<size_t>(selected_)] : 0;
}

bool CPioneerRequirementModel::chosen(int row) const
{
    return row >= 0 && row < static_cast<int>(chosen_.size()) && chosen_[static_cast<size_t>(row)];
}

void CPioneerRequirementModel::setChosen(int row, bool on)
{
    if (row >= 0 && row < static_cast<int>(chosen_.size()))
        chosen_[static_cast<size_t>(row)] = on;
}

std::vector<int> CPioneerRequirementModel::chosenIndexes() const
{
    std::vector<int> out;
    for (size_t k = 0; k < pioneers_.size(); ++k)
        if (chosen_[k])
            out.push_back(pioneers_[k]);
    return out;
}

std::vector<int> CPioneerRequirementModel::printTargets() const
{
    // The chosen persons, or the selected person alone when none are chosen.
    std::vector<int> out = chosenIndexes();
    if (out.empty() && selectedIndex() != 0)
        out.push_back(selectedIndex());
    return out;
}

std::string CPioneerRequirementModel::printHint() const
{
    if (printEnabled())
        return {};
    return std::string(txt::kPrintHint);
}

CPioneerRequirementModel::CResult CPioneerRequirementModel::result(int index) const
{
    CResult r;
    const CMonth report = doc_.reportMonth();
    const int R = report.index();
    r.requirement = monthlyRequirement(report.count);
    // Months after the report month up to index 7, the month before the service year starts at 8.
    r.monthsLeft = monthsBetween(R, 7);
    if (index <= 0)
        return r;
    r.startMonth = pioneerStartMonth(doc_, index);
    // The monthly requirement times the months from the start through index 7 inclusive: starting
    // at 8 that is 12 months, 600 hours at 50.
    r.required = r.requirement * (monthsBetween(r.startMonth, 7) + 1);
    const CRecord& rec = doc_.record(index);
    // Adds hours and pioneer credit from the start month through the report month: start 8 with
    // report index 2 gives k from 6 down to 0, seven months.
    for (int k = monthsBetween(r.startMonth, R); k >= 0; --k) {
        const int c = report.count - k;
        const int m = c % 12, p = (c / 12) % 2;
        r.done += rec.word(field::Hours, m, p) + rec.word(field::PioCredit, m, p);
    }
    r.missing = std::max(0, r.required - r.done);
    return r;
}

std::vector<std::string> CPioneerRequirementModel::lines() const
{
    const CMonth report = doc_.reportMonth();
    if (print_) {
        // Print mode gives one line, naming the year the current service year began, counted one
        // higher from September on.
        const int begun = 1999 + report.year2() + (report.index() >= 8 ? 1 : 0);
        return {printfText(std::string(txt::kServiceYearLine).c_str(), std::string(txt::kCurrentServiceYear).c_str(),
                           begun)};
    }
    const int i = selectedIndex();
    // With nobody selected, or in index 7, when no months remain, three blank lines keep the
    // layout.
    if (i == 0 || report.index() == 7)
        return {"", "", ""};
    const CResult r = result(i);
    const std::string span = std::string(txt::kMonthShort[static_cast<size_t>((report.index() + 1) % 12)]) + " - "
        + std::string(txt::kMonthShort[7]);
    std::vector<std::string> out;
    // The start line is blank for a pioneer who began with the service year.
    out.push_back(r.startMonth == 8 ? std::string()
                                    : formatText(txt::kPioneerFrom, {txt::kMonthNames[static_cast<size_t>(r.startMonth)]}));
    out.push_back(formatText(txt::kMissingTotal, {span}) + std::to_string(r.missing));
    // Missing hours per remaining month, to one decimal: 120 missing over 5 months shows 24.0.
    out.push_back(r.monthsLeft > 0
                      ? formatText(txt::kMissingAverage, {span})
                            + printfText("%4.1f", static_cast<double>(r.missing) / r.monthsLeft)
                      : std::string());
    return out;
}

} // namespace kelvo
