#pragma once
// Pioneers month by month: the auxiliary, regular and special pioneer lists, the start of a
// regular pioneer's pioneering in the service year, and the hour-requirement view
// "Tienraivaajan vuosi-/kk-tilanne".
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

enum class PioneerKind { None = 0, Auxiliary = 1, Regular = 2, Special = 3 };

// The pioneer kind of a record for month count c (its slot of the year's parity).
PioneerKind pioneerKindAt(const CKelvoDoc& doc, int index, int monthCount);
// Sets the kind (bits 2-7 of the month byte are kept). False when the month lies outside the
// 24 months the record holds.
bool setPioneerKind(CKelvoDoc& doc, int index, int monthCount, PioneerKind kind);
// True when month count c lies in the window of the pioneer lists: the report month and the
// 23 months before it.
bool inPioneerWindow(const CKelvoDoc& doc, int monthCount);

// The month index (0-11) from which the person has been a regular pioneer without a break in
// the current service year (September when all months back to September are regular).
int pioneerStartMonth(const CKelvoDoc& doc, int index);

// Hours a regular pioneer needs a month in the service year that holds month count c.
int monthlyRequirement(int monthCount);

// "&Osa-aikaiset" and "Tie&nraivaajat" (with "Erikoistienraivaajia": special pioneers).
class CPioneerListModel {
public:
    enum class Side { Left, Right };

    // kind: Auxiliary for the auxiliary list, Regular for the regular/special list.
    CPioneerListModel(CKelvoDoc& doc, PioneerKind kind);

    PioneerKind kind() const { return kind_; }
    std::string listTitle() const;
    std::string windowTitle() const;
    bool specialBoxVisible() const { return base_ == PioneerKind::Regular; }
    bool special() const { return kind_ == PioneerKind::Special; }
    void setSpecial(bool on);

    std::vector<std::string> yearEntries() const; // two-digit years, oldest first
    int yearRow() const { return row_; }
    void selectYearRow(int row);
    std::vector<int> months() const; // month indexes of the chosen year in the window
    std::vector<std::string> monthNames() const;
    int month() const { return month_; }
    void selectMonth(int m);
    int monthCount() const;

    std::vector<std::string> lines(Side s) const;
    const std::vector<int>& indexes(Side s) const { return s == Side::Left ? left_ : right_; }
    Side side() const { return side_; }
    void setSide(Side s) { side_ = s; }
    int selected(Side s) const { return s == Side::Left ? leftRow_ : rightRow_; }
    void select(Side s, int row);
    int selectedIndex() const;
    std::string selectedName() const;
    std::string actionText() const;

    // "<<< &Lisää <<<" / ">>> &Poista >>>": false when nothing is selected.
    bool act();

private:
    void rebuild();

    CKelvoDoc& doc_;
    PioneerKind base_;
    PioneerKind kind_;
    int row_ = 2;
    int month_ = 0;
    Side side_ = Side::Right;
    std::vector<int> left_, right_;
    int leftRow_ = -1, rightRow_ = -1;
};

// "Tienraivaajan vuosi-/kk-tilanne".
class CPioneerRequirementModel {
public:
    explicit CPioneerRequirementModel(const CKelvoDoc& doc);

    std::string title() const;
    bool listVisible() const { return !pioneers_.empty(); }
    std::vector<std::string> names() const;
    const std::vector<int>& pioneers() const { return pioneers_; }
    int selected() const { return selected_; }
    void select(int row);
    int selectedIndex() const;

    bool printChosen() const { return print_; }
    void setPrintChosen(bool on) { print_ = on; }
    // Which pioneers are ticked for printing.
    bool chosen(int row) const;
    void setChosen(int row, bool on);
    std::vector<int> chosenIndexes() const;
    // "Tulosta": the chosen pioneers' record cards, while "Tulosta valitut raportit" is ticked;
    // with nobody ticked in the list, the selected pioneer's.
    std::vector<int> printTargets() const;
    bool printEnabled() const { return print_ && !printTargets().empty(); }
    std::string printHint() const; // why printing is not offered yet; empty when it is

    struct CResult {
        int requirement = 0;  // hours a month
        int startMonth = 8;   // month index
        int monthsLeft = 0;
        int required = 0;
        int done = 0;
        int missing = 0;
    };
    CResult result(int index) const;
    // The three lines (or the service-year line while printing is chosen).
    std::vector<std::string> lines() const;

private:
    const CKelvoDoc& doc_;
    std::vector<int> pioneers_;
    std::vector<bool> chosen_;
    int selected_ = -1;
    bool print_ = false;
};

} // namespace kelvo
