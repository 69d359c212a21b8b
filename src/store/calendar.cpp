/*
 * Turns a month count into year-month text and a month index into its name; negative indexes wrap,
 * so -1 gives 11.
 */
#include "store/calendar.hpp"

#include "base/strings.hpp"

#include <cstdio>

namespace kelvo {

std::string CMonth::text() const
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d-%.2d", year(), index() + 1);
    return buf;
}

std::string_view calendarMonthName(int m)
{
    return txt::kMonthNames[static_cast<size_t>((m % 12 + 12) % 12)];
}

} // namespace kelvo
