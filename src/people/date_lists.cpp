/*
 * Keeps three selections for a date: month 0-12, day 0-31 and a year index 0-121, where 0 is
 * always the blank entry. load() and stored() convert these to and from MMDDYYYY text. type() and
 * key() carry out the keyboard rules. Each list has a typing buffer that builds a two-character or
 * four-character number, or a month abbreviation, across keystrokes. leave() or any navigation key
 * clears that buffer. ageLine() derives whole years up to a given day.
 */
#include "people/date_lists.hpp"

#include "base/strings.hpp"
#include "people/people_strings.hpp"
#include "people/typed_text.hpp"

#include <cctype>

namespace kelvo {

namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char32_t c) { return static_cast<char>(std::tolower(static_cast<int>(c))); }

// The number in s[from, from + n) when all are digits, else -1.
int digitsAt(std::string_view s, size_t from, size_t n)
{
    // Text that is too short gives -1, so that part loads as blank.
    if (s.size() < from + n)
        return -1;
    int v = 0;
    for (size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Adding count keeps a negative remainder in range: value 0, delta -1, count 13 gives 12, so Up
// from the blank month reaches December.
int wrapStep(int value, int delta, int count) { return ((value + delta) % count + count) % count; }

} // namespace

// The first year follows from the two-digit current year: todayYear2 10 gives 1891 to 2011.
CDateLists::CDateLists(int todayYear2, int blankWidth)
    : todayYear2_(todayYear2), firstYear_(todayYear2 + 1881), blankWidth_(blankWidth)
{
}

std::vector<std::string> CDateLists::monthEntries() const
{
    // The leading blank entry makes each list position equal the month number.
    std::vector<std::string> out{" "};
    for (auto m : txt::kMonthShort)
        out.emplace_back(m);
    return out;
}

std::vector<std::string> CDateLists::dayEntries() const
{
    std::vector<std::string> out{" "};
    for (int d = 1; d <= 31; ++d)
        out.push_back(printfText("%02d", d));
    return out;
}

std::vector<std::string> CDateLists::yearEntries() const
{
    std::vector<std::string> out{" "};
    // Entry i + 1 is firstYear_ + i, which matches year().
    for (int i = 0; i < yearCount(); ++i)
        out.push_back(std::to_string(firstYear_ + i));
    return out;
}

int CDateLists::year() const { return yearIndex_ == 0 ? 0 : firstYear_ + yearIndex_ - 1; }

void CDateLists::setMonth(int m)
{
    // Values outside the list are ignored, and the selection stays as it was.
    if (m >= 0 && m <= 12)
        month_ = m;
}

void CDateLists::setDay(int d)
{
    if (d >= 0 && d <= 31)
        day_ = d;
}

void CDateLists::setYearIndex(int i)
{
    if (i >= 0 && i <= yearCount())
        yearIndex_ = i;
}

void CDateLists::selectYear(int year)
{
    // A year outside the list leaves the selection unchanged.
    if (year >= firstYear_ && year < firstYear_ + yearCount())
        yearIndex_ = year - firstYear_ + 1;
}

void CDateLists::load(std::string_view stored)
{
    // Everything is reset first, so a part that is missing or invalid in the text ends up blank.
    month_ = day_ = yearIndex_ = 0;
    monthBuf_.clear();
    dayBuf_.clear();
    yearBuf_.clear();
    const int m = digitsAt(stored, 0, 2);
    if (m >= 1 && m <= 12)
        month_ = m;
    const int d = digitsAt(stored, 2, 2);
    if (d >= 1 && d <= 31)
        day_ = d;
    const int y = digitsAt(stored, 4, 4);
    if (y > 0)
        selectYear(y);
}

std::string CDateLists::stored() const
{
    // A month and a year are both required; the day is optional.
    if (month_ == 0 || yearIndex_ == 0)
        return std::string(static_cast<size_t>(blankWidth_), ' ');
    // Month 3, day 0 and year 1990 give "03  1990".
    return printfText("%02d", month_) + (day_ == 0 ? std::string("  ") : printfText("%02d", day_))
        + std::to_string(year());
}

bool CDateLists::complete() const
{
    // A blank day leaves spaces in the text, so a complete date needs the day as well.
    const std::string s = stored();
    return s.size() == 8 && s.find(' ') == std::string::npos;
}

bool CDateLists::setDate(int year, int month, int day)
{
    // Day 0, the blank day, is accepted; the month must be 1-12.
    if (year < firstYear_ || year >= firstYear_ + yearCount() || month < 1 || month > 12 || day < 0 || day > 31)
        return false;
    month_ = month;
    day_ = day;
    selectYear(year);
    return true;
}

void CDateLists::typeMonth(char32_t ch)
{
    if (isDigit(ch)) {
        // A digit after letters starts a fresh number.
        if (!monthBuf_.empty() && !std::isdigit(static_cast<unsigned char>(monthBuf_[0])))
            monthBuf_.clear();
        typeNumber(monthBuf_, ch, 12, month_);
        return;
    }
    // Any other character ends the typing, and the month is not changed.
    if (!isAsciiLetter(ch)) {
        monthBuf_.clear();
        return;
    }
    // A letter after digits starts a fresh abbreviation.
    if (!monthBuf_.empty() && std::isdigit(static_cast<unsigned char>(monthBuf_[0])))
        monthBuf_.clear();
    auto find = [](const std::string& prefix) {
        for (int m = 0; m < 12; ++m) {
            std::string abbr(txt::kMonthShort[static_cast<size_t>(m)]);
            for (auto& c : abbr)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // A prefix match against the lowercased abbreviations; the first month that matches
            // wins.
            if (abbr.compare(0, prefix.size(), prefix) == 0)
                return m + 1;
        }
        return 0;
    };
    monthBuf_ += lower(ch);
    // A fourth letter starts again from this letter alone.
    if (monthBuf_.size() > 3)
        monthBuf_ = std::string(1, lower(ch));
    int m = find(monthBuf_);
    // When the buffer matches no month, this letter alone is tried. When that also fails, the
    // buffer is cleared and the month stays.
    if (m == 0) {
        monthBuf_ = std::string(1, lower(ch));
        m = find(monthBuf_);
    }
    if (m == 0)
        monthBuf_.clear();
    else
        month_ = m;
}

void CDateLists::typeNumber(std::string& buf, char32_t ch, int max, int& selection)
{
    if (!isDigit(ch)) {
        buf.clear();
        return;
    }
    buf += static_cast<char>(ch);
    // A third digit starts a new number. Days "1" then "2" select 12.
    if (buf.size() > 2)
        buf = std::string(1, static_cast<char>(ch));
    int v = std::stoi(buf);
    // A value over max restarts from the last digit: days "3" then "5" give 35, so the buffer
    // becomes "5" and day 5 is selected.
    if (v > max) {
        buf = std::string(1, static_cast<char>(ch));
        v = static_cast<int>(ch - '0');
    }
    // A lone "0" selects nothing yet; "0" then "7" selects 7.
    if (v >= 1)
        selection = v;
}

void CDateLists::typeYear(char32_t ch)
{
    if (!isDigit(ch)) {
        yearBuf_.clear();
        return;
    }
    yearBuf_ += static_cast<char>(ch);
    if (yearBuf_.size() == 2) {
        const int v = std::stoi(yearBuf_);
        // Two digits choose the century: with todayYear2 10, "09" selects 2009 and "45" selects
        // 1945.
        selectYear(v <= todayYear2_ ? 2000 + v : 1900 + v);
        // "19" and "20" stay in the buffer so two more digits can form a full year. "19" then "85"
        // first selects 1919 and then 1985.
        if (yearBuf_ != "19" && yearBuf_ != "20")
            yearBuf_.clear();
    } else if (yearBuf_.size() == 4) {
        selectYear(std::stoi(yearBuf_));
        yearBuf_.clear();
    }
}

FocusMove CDateLists::type(DatePart part, char32_t ch)
{
    // '.' and '/' act like the Dot key and move on to the next list; a space blanks the part.
    if (ch == '.' || ch == '/')
        return key(part, DateKey::Dot);
    if (ch == ' ')
        return key(part, DateKey::Space);
    switch (part) {
    case DatePart::Month: typeMonth(ch); break;
    case DatePart::Day: typeNumber(dayBuf_, ch, 31, day_); break;
    case DatePart::Year: typeYear(ch); break;
    }
    return FocusMove::Stay;
}

FocusMove CDateLists::key(DatePart part, DateKey k)
{
    int* sel = part == DatePart::Month ? &month_ : part == DatePart::Day ? &day_ : &yearIndex_;
    // The counts include the blank entry, so Up and Down wrap through it.
    const int count = part == DatePart::Month ? 13 : part == DatePart::Day ? 32 : yearCount() + 1;
    switch (k) {
    case DateKey::Up: *sel = wrapStep(*sel, -1, count); break;
    case DateKey::Down: *sel = wrapStep(*sel, +1, count); break;
    case DateKey::Delete:
    case DateKey::Space: *sel = 0; break;
    case DateKey::Left: leave(part); return FocusMove::Previous;
    case DateKey::Right:
    case DateKey::Dot:
    case DateKey::Slash: leave(part); return FocusMove::Next;
    }
    // Keys that stay in the list also restart its typing.
    leave(part);
    return FocusMove::Stay;
}

void CDateLists::leave(DatePart part)
{
    switch (part) {
    case DatePart::Month: monthBuf_.clear(); break;
    case DatePart::Day: dayBuf_.clear(); break;
    case DatePart::Year: yearBuf_.clear(); break;
    }
}

std::string CDateLists::ageLine(const CDate& today) const
{
    if (month_ == 0 || yearIndex_ == 0)
        return {};
    // A blank day counts as the first of the month.
    const int d = day_ == 0 ? 1 : day_;
    int years = today.year - year();
    // The year is not counted until the day is reached: a date of 03-15-1990 and today 03-14-2020
    // give 29.
    if (today.month < month_ || (today.month == month_ && today.day < d))
        --years;
    // A date after today gives no line.
    if (years < 0)
        return {};
    return printfText(txt::kAgeFormat.data(), years);
}

} // namespace kelvo
