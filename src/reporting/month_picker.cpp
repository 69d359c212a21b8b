/*
 * Holds a month and year choice. month_ is a 0-11 index, and year_ is kept so that a month after
 * the report month falls in the previous year. result turns the index into a 1-based month and
 * folds the regular box into the mode.
 */
#include "reporting/month_picker.hpp"

#include "reporting/reporting_strings.hpp"

#include <algorithm>

namespace kelvo {

CMonthPicker::CMonthPicker(int defaultMonth, std::string caption, int mode, CMonth reportMonth)
    : caption_(std::move(caption)), mode_(mode), report_(reportMonth),
      month_(defaultMonth >= 1 && defaultMonth <= 12 ? defaultMonth - 1 : -1), year_(reportMonth.year())
{
    selectMonth(month_);
}

std::string CMonthPicker::title() { return std::string(txt::kMonthPickerTitle); }
std::string CMonthPicker::regularText() { return std::string(txt::kRegular); }

std::vector<std::string> CMonthPicker::monthItems() const
{
    std::vector<std::string> out;
    for (int m = 0; m < 12; ++m)
        out.emplace_back(calendarMonthName(m));
    return out;
}

void CMonthPicker::selectMonth(int index)
{
    if (index < 0 || index > 11)
        return;
    month_ = index;
    if (mode_ != kPickerWithYear) {
        // Without a year list the year is derived: with report index 3, picking index 7 gives the
        // year before.
        year_ = report_.year() - (month_ > report_.index() ? 1 : 0);
        return;
    }
    // A month after the report month has not come yet this year: the year list steps back.
    if (month_ > report_.index() && year_ == report_.year())
        year_ = report_.year() - 1;
}

std::vector<std::string> CMonthPicker::yearItems() const
{
    std::vector<std::string> out;
    for (int y = kPickerFirstYear; y <= report_.year(); ++y)
        out.push_back(std::to_string(y));
    return out;
}

void CMonthPicker::selectYear(int index)
{
    // Index 0 is kPickerFirstYear; a year past the report year is ignored.
    const int y = kPickerFirstYear + index;
    if (y < kPickerFirstYear || y > report_.year())
        return;
    year_ = y;
    if (month_ > report_.index() && year_ == report_.year())
        year_ = report_.year() - 1;
}

CMonthPick CMonthPicker::result() const
{
    CMonthPick r;
    r.month = month_ + 1;
    r.year = year_;
    // Checked once more so that a future month of the report year is never returned.
    if (r.month > report_.index() + 1 && r.year == report_.year())
        r.year -= 1;
    // Only kPickerRegular with the box checked becomes kPickerRegularOn; every other mode passes
    // through.
    r.mode = mode_ == kPickerRegular && regular_ ? kPickerRegularOn : mode_;
    return r;
}

} // namespace kelvo
