#pragma once
// The month picker "Valitse kuukausi": the twelve months, in mode 10 also a year list, in mode 1
// also the box "Säännöllinen" (then a ticked box answers mode 4).
#include "store/calendar.hpp"

#include <string>
#include <vector>

namespace kelvo {

inline constexpr int kPickerPlain = 0;
inline constexpr int kPickerRegular = 1;    // shows "Säännöllinen"
inline constexpr int kPickerRegularOn = 4;  // the answer of mode 1 with the box ticked
inline constexpr int kPickerWithYear = 10;  // shows the year list
inline constexpr int kPickerFirstYear = 1950;

struct CMonthPick {
    int month = 1; // 1-12
    int year = 0;  // four digits
    int mode = 0;
};

class CMonthPicker {
public:
    // defaultMonth 1-12 (anything else selects nothing); reportMonth: the report month, which
    // ends the year list and decides which months belong to the year before.
    CMonthPicker(int defaultMonth, std::string caption, int mode, CMonth reportMonth);

    static std::string title();
    const std::string& caption() const { return caption_; }
    std::vector<std::string> monthItems() const;
    int monthSelection() const { return month_; } // 0-11, -1 none
    void selectMonth(int index);

    bool yearListVisible() const { return mode_ == kPickerWithYear; }
    // 1950 … the report year; the selection is an index into this list.
    std::vector<std::string> yearItems() const;
    int yearSelection() const { return year_ - kPickerFirstYear; }
    void selectYear(int index);

    bool regularVisible() const { return mode_ == kPickerRegular; }
    static std::string regularText();
    bool regular() const { return regular_; }
    void setRegular(bool on) { regular_ = on; }

    // OK: nothing when no month is selected.
    bool canAccept() const { return month_ >= 0; }
    CMonthPick result() const;

private:
    std::string caption_;
    int mode_;
    CMonth report_;
    int month_;
    int year_;
    bool regular_ = false;
};

} // namespace kelvo
