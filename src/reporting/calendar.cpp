/*
 * Formats a month as its year, a hyphen and its one-based month number padded to two digits, so
 * index 0 ends in "-01".
 */
#include "reporting/calendar.hpp"

#include <cstdio>

namespace kelvo {

std::string CMonth::text() const
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d-%.2d", year(), index() + 1);
    return buf;
}

} // namespace kelvo
