#pragma once
// "Julistajan tila": new publisher, moved in (regular or irregular), reactivated, or cleared,
// with the month (and year) of the event.
#include "store/calendar.hpp"
#include "store/record.hpp"

#include <string>
#include <vector>

namespace kelvo {

// Status kinds in the low nibble of `status`.
inline constexpr uint8_t kStatusNew = 1;
inline constexpr uint8_t kStatusReactivated = 2;
inline constexpr uint8_t kStatusMovedRegular = 4;

class CStatusDialogModel {
public:
    enum class Choice { None, NewPublisher, MovedRegular, MovedIrregular, Reactivated, Clear };

    // r: the editor's copy; name: the publisher's name (UTF-8); report: the report month.
    CStatusDialogModel(const CRecord& r, std::string name, CMonth report);

    std::string title() const;   // "Julistajan tila"
    std::string caption() const; // "%1 tilanne"
    static std::vector<Choice> choices();
    static std::string choiceText(Choice c);
    Choice choice() const { return choice_; }
    void setChoice(Choice c) { choice_ = c; }

    bool monthVisible() const;
    bool yearVisible() const;
    bool noteVisible() const { return monthVisible(); }
    std::string note() const;

    std::vector<std::string> monthEntries() const; // blank, "Tam" … "Jou"
    int month() const { return month_; }           // 0 blank, 1-12
    void setMonth(int m);
    // Previous year and the year the chosen month belongs to.
    std::vector<std::string> yearEntries() const;
    int yearSelection() const { return yearSel_; } // 0 or 1
    void setYearSelection(int i);
    int chosenYear() const; // four digits

    // OK: the choice goes into the record (status, its copy, the status month).
    void apply(CRecord& r) const;

private:
    int yearOfMonth() const; // the year the chosen month belongs to

    std::string name_;
    CMonth report_;
    Choice choice_ = Choice::None;
    int month_ = 0;
    int yearSel_ = 1;
};

} // namespace kelvo
