#pragma once
// The editor's date fields: a month, a day and a year list with their keyboard rules, the
// stored MMDDYYYY text and the age line.
#include "base/platform.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class DatePart { Month, Day, Year };
enum class DateKey { Up, Down, Left, Right, Delete, Space, Dot, Slash };
// Where the focus goes after a key.
enum class FocusMove { Stay, Previous, Next };

class CDateLists {
public:
    // The years todayYear2 + 1881 … todayYear2 + 2001 (121 years ending next year); blankWidth is
    // the stored text of no date (6 or 8 spaces).
    CDateLists(int todayYear2, int blankWidth);

    std::vector<std::string> monthEntries() const; // blank, "Tam" … "Jou"
    std::vector<std::string> dayEntries() const;   // blank, "01" … "31"
    std::vector<std::string> yearEntries() const;  // blank, four-digit years

    // Selections; 0 is the blank entry.
    int month() const { return month_; } // 0-12
    int day() const { return day_; }     // 0-31
    int yearIndex() const { return yearIndex_; }
    int year() const; // 0 when blank
    void setMonth(int m);
    void setDay(int d);
    void setYearIndex(int i);

    // A stored date selects its parts; a part that is not in its list selects the blank entry.
    void load(std::string_view stored);
    // MMDDYYYY when a month and a year are chosen (a blank day gives two spaces), else the
    // blank text.
    std::string stored() const;
    // Eight characters, none of them a space.
    bool complete() const;
    // Selects an exact date; false (nothing changed) when a part is not in its list.
    bool setDate(int year, int month, int day);

    // A typed character in one of the lists.
    FocusMove type(DatePart part, char32_t ch);
    FocusMove key(DatePart part, DateKey k);
    // The focus left a list: its typing starts afresh.
    void leave(DatePart part);

    // "%d v": whole years from the date to today; empty without a month and a year, or for a
    // date after today.
    std::string ageLine(const CDate& today) const;

private:
    int yearCount() const { return 121; }
    void selectYear(int year);
    void typeMonth(char32_t ch);
    void typeNumber(std::string& buf, char32_t ch, int max, int& selection);
    void typeYear(char32_t ch);

    int todayYear2_;
    int firstYear_;
    int blankWidth_;
    int month_ = 0;
    int day_ = 0;
    int yearIndex_ = 0;
    std::string monthBuf_, dayBuf_, yearBuf_;
};

} // namespace kelvo
