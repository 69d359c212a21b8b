#pragma once
// The report entry dialog: one person's report for the report month or, after "Vaihda kk",
// a late report for an earlier month. It works on a copy of the record and writes it back whole
// on OK when something changed.
#include "base/platform.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The dialog's remark field holds this many characters.
inline constexpr int kRemarkFieldWidth = 36;
inline constexpr int kMaxStudies = 63;
// Hours plus credit are limited to this a month.
inline constexpr int kCreditLimit = 55;

// The pioneer credit rule (regular pioneers): the credit is written at the start of the remark.
// hours: the month's hours; remark (CP1252) may get "%d +Tunnit" when it is empty; credit: the
// current credit. Returns the new credit.
int pioneerCredit(int hours, std::string& remark, int credit);
// "( + %d Tunnit )"; empty for 0.
std::string creditLabel(int credit);
// What a late report further back than the late list reaches gets: it is stored as history and
// not counted in report month R ("Huhtikuu 2026 on yli kuuden kuukauden takana: …").
std::string beyondLateReachText(CMonth late, int R);

class CReportEntry {
public:
    enum class Field { Hours, Studies, Shared, Auxiliary, Remark, Ok };
    enum class OkResult {
        Ignored,          // OK is hidden while the month list is shown
        RemarkStepEnded,  // the first OK after the remark field
        Refused,          // a value was refused with a message; nothing stored
        Declined,         // the user answered No to a question before storing; nothing stored
        Unchanged,        // nothing differed; the dialog closes
        Stored,           // the record was written back; the dialog closes
    };

    // index: a record index (an active publisher in the hub). Messages go through prompter.
    CReportEntry(CKelvoDoc& doc, int index, CPrompter& prompter);
    CReportEntry(CKelvoDoc& doc, int index) : CReportEntry(doc, index, doc.prompter()) {}

    // --- Labels (UTF-8) ---
    std::string title() const; // the display name, also the heading
    std::string monthLabel() const;
    std::string groupLabel() const;
    std::string privilegeLabel() const; // empty when none
    bool pioneerLabelVisible() const;
    std::string pioneerLabel() const;
    std::string creditLabel() const;
    bool creditLabelVisible() const { return kind_ == 2; }
    const std::string& warningText() const { return warning_; }
    static std::string sharedText();
    static std::string sharedTooltip();
    static std::string auxiliaryText();
    static std::string hoursTitle();
    static std::string studiesTitle();
    static std::string changeMonthText();
    static std::string remarksText();

    // --- Fields ---
    bool auxiliaryVisible() const;
    bool auxiliary() const { return auxiliary_; }
    void setAuxiliary(bool on);
    bool shared() const { return shared_; }
    void setShared(bool on);
    bool hoursVisible() const;
    bool studiesVisible() const { return shared_; }
    // A pioneer of any kind this month (the auxiliary box counts) or a missionary: hours are his.
    bool pioneerThisMonth() const;
    const std::string& hoursText() const { return hoursText_; }
    const std::string& studiesText() const { return studiesText_; }
    // The text as typed (the key filter keeps it to digits and "."; other text is refused by OK).
    void setHoursText(std::string text) { hoursText_ = std::move(text); }
    void setStudiesText(std::string text) { studiesText_ = std::move(text); }
    // Space or Delete in a number field: the field becomes "0" (the dialog selects it).
    void zeroField(Field f);
    static bool acceptsNumberKey(char32_t key);
    // Leaving the hours field recomputes the credit.
    void leaveHoursField();
    int credit() const { return credit_; }

    // --- Keys ---
    // Enter stores when the focus is on OK or on the studies field; elsewhere it walks on.
    static bool enterStores(Field focus) { return focus == Field::Ok || focus == Field::Studies; }
    // Where the focus starts: the hours of a pioneer, else the shared-in-ministry box.
    Field firstField() const;
    // The next / previous visible field in screen order; previous does not wrap.
    Field nextField(Field f) const;
    Field previousField(Field f) const;

    // --- Change month (late reports) ---
    bool monthListVisible() const { return monthList_; }
    // The OK, Cancel, remark and change-month buttons are hidden while the month list is shown.
    bool buttonsVisible() const { return !monthList_; }
    bool changeMonthVisible() const { return !monthList_ && remarkStep_ == 0; }
    std::vector<std::string> monthItems() const;
    int monthSelection() const { return month_; }
    // Figures typed for the chosen month are asked about first (default No: the list stays hidden).
    void pressChangeMonth();
    // A month chosen in the list: its values are loaded from the copy.
    void selectMonth(int g);
    // The list's own OK (or a double click): back to the form.
    void confirmMonth();
    CMonth chosenMonth() const { return CMonth{monthCount_}; }
    int chosenParity() const { return parity_; }
    bool late() const { return month_ != R_; }
    // A late month further back than the late list reaches: the report is stored as history and
    // not counted in the report month (the warning text says so).
    bool beyondLateReach() const { return late() && !withinLateReach(month_, R_); }
    bool notAdded() const { return notAdded_; }
    // The group overseer's side: a report his secretary's import will not take (a correction of a
    // month already reported, a month beyond the late list's reach) is told so in the warning
    // text as soon as the month is chosen, in the overseer's terms.
    void setOverseerSide(bool on);

    // --- Remarks ---
    void pressRemarks();
    bool remarkFieldVisible() const { return remarkStep_ == 1; }
    int remarkStep() const { return remarkStep_; }
    std::string remarkText() const; // UTF-8
    // The typed remark. A character CP1252 cannot hold is refused with a message (false); a text
    // longer than the field is cut at the field's width with a message.
    bool setRemarkText(std::string_view utf8);
    void leaveRemarkField();
    // False when the remark table was full and the remark could not be stored.
    bool remarkStored() const { return remarkStored_; }

    // --- OK / Cancel ---
    // A pioneer's (or missionary's) report stored with the box ticked and 0 hours is asked about
    // first (default No: Declined, nothing stored).
    OkResult ok();
    // The last OK stored a pioneer's report with 0 hours after the question was answered Yes.
    bool zeroHoursConfirmed() const { return zeroHoursConfirmed_; }
    bool closed() const { return closed_; }
    const CRecord& copy() const { return copy_; }

private:
    void loadSlot();
    void tickRule();
    void buildWarning();
    int hoursForCredit() const;
    void storeRemark();
    bool visible(Field f) const;
    std::string chosenMonthYear() const; // "Lokakuu 2026"
    // The form's figures differ from those the chosen month was loaded with.
    bool typedDiffersFromSlot() const;

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    int index_;
    CRecord copy_;
    int R_;
    int reportParity_;
    int reportYear_;
    int month_;
    int parity_;
    int monthCount_;
    int kind_ = 0;
    bool missionary_ = false;
    bool auxiliary_ = false;
    bool shared_ = false;
    std::string hoursText_;
    std::string studiesText_;
    int credit_ = 0;
    std::string remark_;       // CP1252
    std::string shownRemark_;  // the remark as the month was loaded
    bool remarkChanged_ = false;
    bool remarkStored_ = true;
    bool tableFullShown_ = false;
    int remarkStep_ = 0;
    bool monthList_ = false;
    bool notAdded_ = false;
    bool closed_ = false;
    bool overseerSide_ = false;
    bool zeroHoursConfirmed_ = false;
    std::string warning_;
    struct {
        std::string hours, studies;
        bool shared = false, auxiliary = false;
    } loaded_;
};

} // namespace kelvo
