/*
 * Reads today's local date and converts dates to and from the YYYY-MM-DD form; parseIsoDate checks
 * the shape first, then the digits, then the range and the real length of the month, and changes
 * out only when every check passes.
 */
#include "base/platform.hpp"

#include <cstdio>
#include <ctime>

namespace kelvo {

CDate CSystemClock::today() const
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    localtime_r(&t, &tm);
    return CDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

static int daysInMonth(int y, int m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, while 2100 (inside the accepted range) is not.
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return kDays[m - 1];
}

bool parseIsoDate(std::string_view text, CDate& out)
{
    // The length check comes first, so that num never indexes past the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    auto num = [&](size_t pos, size_t len, int& v) {
        v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            v = v * 10 + (text[i] - '0');
        }
        return true;
    };
    CDate d;
    if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day))
        return false;
    // A date that passes is written to out only after this check: a rejected text leaves out as it
    // was.
    if (d.year < 1951 || d.year > 2200 || d.month < 1 || d.month > 12 || d.day < 1
        || d.day > daysInMonth(d.year, d.month))
        return false;
    out = d;
    return true;
}

std::string formatIsoDate(const CDate& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

} // namespace kelvo
