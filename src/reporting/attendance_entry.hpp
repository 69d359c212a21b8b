#pragma once
// The attendance entry dialog "Kokousten läsnäolijamäärät": three year rows, the month list of
// the chosen row, the check box for the running month (its working slot), five week fields per
// meeting with their total and average, and the keys of the week fields. The dialog edits a copy
// of the attendance table; "&Valmis" writes it into the document.
#include "store/attendance.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

class CAttendanceEntry {
public:
    static constexpr int kFields = 10; // meeting b, week k is field 5b + k

    explicit CAttendanceEntry(const CKelvoDoc& doc);

    static std::string title();
    static std::string meetingTitle(int block); // "Viikkokokous", "Viikonlopun kokous"

    // --- Year rows and months ---
    std::vector<std::string> yearItems() const; // report year - 2, - 1, report year ("%d")
    int yearRow() const { return yearRow_; }
    void selectYearRow(int row);                // stores the month shown first
    std::vector<std::string> monthItems() const;
    // Month index of each item of monthItems().
    std::vector<int> monthIndexes() const;
    int monthSelection() const { return monthSel_; } // -1 when the row lists no month
    void selectMonth(int item);                      // stores the month shown first

    // --- The running month's check box ---
    bool workingVisible() const { return workingVisible_; }
    std::string workingText() const;
    bool working() const { return working_; }
    void setWorking(bool on); // stores the month shown first; while on the lists are hidden
    bool listsVisible() const { return !working_; }

    // The month and slot now shown (slot 2 in working mode); nullopt when none is.
    struct CShown {
        int month;
        int slot;
    };
    std::optional<CShown> shown() const;

    // --- Week fields ---
    bool fieldsEnabled() const { return shown().has_value(); }
    const std::string& fieldText(int field) const { return text_[static_cast<size_t>(field)]; }
    // Text entered or pasted: refused (false, with the message) when it holds a character other
    // than digits and "." or when its value exceeds 65535; the field keeps its old text then.
    bool setFieldText(int field, const std::string& text, std::string* message = nullptr);
    // A typed key (its character) in a field without a selection: digits and "." are added
    // (a field that already holds more than two characters starts again from "0"), Space makes
    // the field "0"; anything else is refused. The field's new text, or nullopt when refused.
    std::optional<std::string> typedKey(int field, char key) const;
    // Up/Down: the previous/next field, from the last week of one meeting to the first week of
    // the other (and round).
    static int fieldAfter(int field, bool down);

    // Computed from the fields: meetings held, total, half-up average of meeting `block`.
    int meetingsHeld(int block) const;
    long long total(int block) const;
    int average(int block) const;
    std::string totalText(int block) const { return std::to_string(total(block)); }
    std::string averageText(int block) const { return std::to_string(average(block)); }

    // --- Storing ---
    // The fields into the copy's slot now shown.
    void store();
    // "&Valmis": stores and writes the copy into the document (marked changed when it differs).
    void finish(CKelvoDoc& doc);
    // Whether anything differs from the document's table (what Esc would throw away).
    bool hasChanges() const;
    const CAttendance& table() const { return table_; }

    // The value of a field's text: its leading digits (the "." a field may hold ends it).
    static int valueOf(const std::string& text);

private:
    void load();
    void storeInto(CAttendance& a) const;
    int monthOf(int item) const;

    const CKelvoDoc& doc_;
    CAttendance table_;
    int R_ = 0;
    int yy_ = 0;
    int yearRow_ = 2;
    int monthSel_ = -1;
    bool workingVisible_ = false;
    bool working_ = false;
    std::array<std::string, kFields> text_;
};

} // namespace kelvo
