#pragma once
// The life of a report month: opening the reports with the month dialog "Raporttilomakkeet",
// initialising a month, closing it, the earlier-reports menu, "Poista entiset raportit" and the
// month pane of the status line.
#include "base/platform.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_archive.hpp"

#include <string>
#include <vector>

namespace kelvo {

// Month states in the header record.
inline constexpr uint8_t kMonthNotInitialised = 0;
inline constexpr uint8_t kMonthOpen = 1;
inline constexpr uint8_t kMonthClosed = 2;

// "&Kirjaa raportit": the month dialog is shown whenever the report month is not open.
bool monthDialogNeeded(const CKelvoDoc& doc);

// The month dialog. It works on the report month count c at the time it opens; its buttons
// change the month states in the document's header directly and close the dialog with OK
// (accepted()). Cancel ("Peruuta") just drops the model: nothing has changed until a button
// closes it.
class CMonthDialogModel {
public:
    // Questions (text 1296) and the suggestion go through prompter.
    CMonthDialogModel(CKelvoDoc& doc, CPrompter& prompter);
    explicit CMonthDialogModel(CKelvoDoc& doc) : CMonthDialogModel(doc, doc.prompter()) {}

    static std::string title();
    static std::string cancelText();

    // Continue, the OK button: 1451, shown for a closed month, or for a month not initialised
    // while the month before is still open in the first week (then it continues that month).
    bool continueVisible() const;
    std::string continueText() const;
    // Initialise: 1454 for a month that has a state, else 1452.
    std::string initialiseText() const;
    // Initialise-next: 1452 with the next month, from the 25th when no early start is recorded
    // and the month is not open.
    bool initialiseNextVisible() const;
    std::string initialiseNextText() const;
    // "Ehdotus !" after the 20th.
    bool suggestionVisible() const;
    static std::string suggestionButtonText();

    // The buttons. Each returns true when the dialog closes with OK.
    void pressSuggestion();
    bool pressContinue();
    bool pressInitialise();
    bool pressInitialiseNext();

    bool accepted() const { return accepted_; }
    bool initialiseRequested() const { return initialiseRequested_; }
    // The dialog's month and year (meaningful once accepted).
    CMonth month() const { return CMonth::of(year_, month_); }
    bool continuePrevious() const { return continuePrevious_; }

private:
    bool initialise(bool early);
    bool doContinue();
    uint8_t state(int m) const;
    void setState(int m, uint8_t v);

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    int c_ = 0;       // the dialog's month count
    int month_ = 0;   // the dialog's month index
    int year_ = 0;    // the dialog's two-digit year
    int day_ = 1;     // today's day
    bool continuePrevious_ = false;
    bool initialiseRequested_ = false;
    bool accepted_ = false;
};

// After the month dialog closed with OK: its month becomes the report month (derived data
// recomputed when the month changed) and the month is initialised when the dialog asked for it.
// True when the reporting hub opens next (the month's state is not 0).
bool acceptMonthDialog(CKelvoDoc& doc, const CMonthDialogModel& dialog, CPrompter& prompter);

struct CInitialiseResult {
    CArchiveResult archive;
    int inactiveRemoved = 0;
    int movedRemoved = 0;
    int deletedRemoved = 0;
};

// Initialise `month` (its slot (D, P) is emptied in every record after the data set has been
// archived) and make it the only month with a state. The remark file is written back at once.
CInitialiseResult initialiseMonth(CKelvoDoc& doc, CMonth month, CPrompter& prompter);

// The hub's close button: the report month is closed ("Raportointi suoritettu").
void closeMonth(CKelvoDoc& doc);

// "  Kuukausi = %1" with the report month's name.
std::string monthPaneText(const CKelvoDoc& doc);

// The "Näytä aiemmat raportit" menu: item n (1-6) names the month n months before the real
// report month and is enabled when its archive was found; the menu is present only when some is.
struct CEarlierReportsItem {
    int monthsBack = 0;
    std::string text;
    bool enabled = false;
};
std::vector<CEarlierReportsItem> earlierReportsItems(const CKelvoDoc& doc);
bool earlierReportsMenuPresent(const CKelvoDoc& doc);

// "Poista entiset raportit": enabled by F11 in the report view while the late list is not
// empty; asks 1349 (OK/Cancel, Cancel default) and empties the late list.
class CFormerReportsCommand {
public:
    static std::string text();
    bool enabled() const { return enabled_; }
    // F11 in the report view once it shows reports.
    void onF11(const CKelvoDoc& doc);
    std::string question(const CKelvoDoc& doc) const;
    // True when the late list was emptied.
    bool run(CKelvoDoc& doc, CPrompter& prompter);

private:
    bool enabled_ = false;
};

} // namespace kelvo
