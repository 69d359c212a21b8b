/*
 * Holds the model of the publisher status dialog. The constructor reads the stored kind from the
 * low nibble of status, falling back to its copy in statusyear. It proposes the stored status
 * month when that month is recent, otherwise the report month. The year list is built around the
 * year the chosen month belongs to, seen from the report month. apply packs kind and month into
 * one byte, written to status and to statusyear, and for new and reactivated publishers also
 * stores a month count in statusmonth.
 */
#include "people/status_dialog.hpp"

#include "base/format.hpp"
#include "base/strings.hpp"
#include "people/people_strings.hpp"

namespace kelvo {

namespace {

CStatusDialogModel::Choice choiceOfKind(uint8_t kind)
{
    switch (kind) {
    case kStatusNew: return CStatusDialogModel::Choice::NewPublisher;
    case kStatusMovedRegular: return CStatusDialogModel::Choice::MovedRegular;
    case kStatusReactivated: return CStatusDialogModel::Choice::Reactivated;
    default: return CStatusDialogModel::Choice::None;
    }
}

} // namespace

CStatusDialogModel::CStatusDialogModel(const CRecord& r, std::string name, CMonth report)
    : name_(std::move(name)), report_(report)
{
    // An irregular move is stored with kind 0, so it reopens as None.
    choice_ = choiceOfKind(r.u8(field::status) & 0x0F);
    if (choice_ == Choice::None)
        choice_ = choiceOfKind(r.u8(field::statusyear) & 0x0F);

    const int stored = r.u16(field::statusmonth);
    // Month counts run from January 2000 (see apply). With report count 300, stored 280 is
    // proposed (20 back), while stored 270 (30 back) or a future month falls back to the report
    // month.
    const CMonth proposed = stored < report.count && report.count - stored <= 23 ? CMonth{stored} : report;
    month_ = proposed.index() + 1;
    // This must follow the month_ assignment, since yearOfMonth reads month_. Selection 0 is the
    // previous year in the list.
    yearSel_ = proposed.year() == yearOfMonth() - 1 ? 0 : 1;
}

std::string CStatusDialogModel::title() const { return std::string(txt::kStatusTitle); }

std::string CStatusDialogModel::caption() const { return formatText(txt::kStatusCaption, {name_}); }

std::vector<CStatusDialogModel::Choice> CStatusDialogModel::choices()
{
    return {Choice::NewPublisher, Choice::MovedRegular, Choice::MovedIrregular, Choice::Reactivated, Choice::Clear};
}

std::string CStatusDialogModel::choiceText(Choice c)
{
    switch (c) {
    case Choice::NewPublisher: return std::string(txt::kStatusNew);
    case Choice::MovedRegular: return std::string(txt::kStatusMovedRegular);
    case Choice::MovedIrregular: return std::string(txt::kStatusMovedIrregular);
    case Choice::Reactivated: return std::string(txt::kStatusReactivated);
    case Choice::Clear: return std::string(txt::kStatusClear);
    case Choice::None: break;
    }
    return {};
}

bool CStatusDialogModel::monthVisible() const
{
    return choice_ == Choice::NewPublisher || choice_ == Choice::MovedRegular || choice_ == Choice::Reactivated;
}

bool CStatusDialogModel::yearVisible() const
{
    return choice_ == Choice::NewPublisher || choice_ == Choice::Reactivated;
}

std::string CStatusDialogModel::note() const { return std::string(txt::kStatusNote); }

std::vector<std::string> CStatusDialogModel::monthEntries() const
{
    std::vector<std::string> out{" "};
    // The blank entry comes first, so an entry's position equals month_.
    for (auto m : txt::kMonthShort)
        out.emplace_back(m);
    return out;
}

void CStatusDialogModel::setMonth(int m)
{
    if (m >= 0 && m <= 12)
        month_ = m;
}

int CStatusDialogModel::yearOfMonth() const
{
    // A month later in the year than the report month belongs to the year before. With the report
    // in March 2024 (index 2), November (11, 10 > 2) gives 2023 and March gives 2024. A blank
    // month gives the report year.
    return report_.year() - (month_ - 1 > report_.index() ? 1 : 0);
}

std::vector<std::string> CStatusDialogModel::yearEntries() const
{
    const int y = yearOfMonth();
    return {std::to_string(y - 1), std::to_string(y)};
}

void CStatusDialogModel::setYearSelection(int i)
{
    if (i == 0 || i == 1)
        yearSel_ = i;
}

int CStatusDialogModel::chosenYear() const { return yearOfMonth() - 1 + yearSel_; }

void CStatusDialogModel::apply(CRecord& r) const
{
    uint8_t kind = 0;
    bool setsMonth = false;
    switch (choice_) {
    case Choice::None: return;
    case Choice::Clear:
        r.setU8(field::status, 0);
        r.setU8(field::statusyear, 0);
        r.setU16(field::statusmonth, 0);
        return;
    case Choice::NewPublisher: kind = kStatusNew; setsMonth = true; break;
    case Choice::Reactivated: kind = kStatusReactivated; setsMonth = true; break;
    case Choice::MovedRegular: kind = kStatusMovedRegular; break;
    case Choice::MovedIrregular: kind = 0; break;
    }
    // The month goes in the high nibble and the kind in the low nibble: kind 1 in month 9 gives 1
    // + 144 = 145.
    uint8_t status = static_cast<uint8_t>(kind + 16 * month_);
    if (setsMonth) {
        // November 2023 gives 23*12 + 10 = 286. A blank month or a year before 2000 stores 0.
        const int count = month_ == 0 ? 0 : (chosenYear() - 2000) * 12 + month_ - 1;
        r.setU16(field::statusmonth, static_cast<uint16_t>(count > 0 ? count : 0));
        // An event more than eleven months back keeps its kind but not its month. Only the
        // choices that set the status month ask: a move chosen now must not lose its month to
        // the stored month of some earlier, unrelated event.
        const int sm = r.u16(field::statusmonth);
        if (sm != 0 && report_.count - sm > 11)
            status &= 0x0F;
    }
    r.setU8(field::status, status);
    // The same byte goes into both fields, which lets the constructor read either one.
    r.setU8(field::statusyear, status);
}

} // namespace kelvo
