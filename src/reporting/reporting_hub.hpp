#pragma once
// The reporting hub: the active publishers of the report month with a group selector and
// "Listaa vain puuttuvat", "Viimeksi kirjattu", the running totals grid, and the buttons that
// open report entry, close the month or just close the hub.
#include "store/groups.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_table.hpp"

#include <array>
#include <string>
#include <vector>

namespace kelvo {

// The group's display name (UTF-8): its name when it is defined, the name is in use and longer
// than one character; else "KPR # n"; empty for a group above the count.
// The hub's text for group g: the display name when its name is in use, else
// "Ryhmä n - overseer" (without " - " when there is no overseer).
std::string hubGroupText(const CGroupTable& groups, int g);

struct CGridCell {
    std::string text;
    bool number = false; // numbers are drawn in blue, titles in the dialog's font
    friend bool operator==(const CGridCell&, const CGridCell&) = default;
};
// 5 rows (titles, "Yht", "Jul", "Osa-a", "Tienr") × 7 columns (row title, "Jul", "Julk.",
// "Videot", "Tunnit", "Uk", "Rt").
using CTotalsGrid = std::array<std::array<CGridCell, 7>, 5>;
// After the reporting change the placement, video and return-visit columns and the publishers'
// hours stay empty.
CTotalsGrid totalsGrid(const CTotals& T, CMonth month);

class CReportingHub {
public:
    struct CRow {
        std::string name; // UTF-8
        int index = 0;    // record index
    };

    // Opening: the state of the month after next is cleared, the lists are filled.
    explicit CReportingHub(CKelvoDoc& doc);

    std::string title() const;
    std::string closeButtonText() const;
    std::string fileLabel() const;
    static std::string lastEnteredTitle();
    std::string lastEnteredName() const;
    static std::string onlyMissingText();
    static std::string doneText();
    static std::string okText();
    // The buttons of collection files, XML and CSV, and why they are not in use yet.
    static std::string collectionSaveText();
    static std::string collectionImportText();
    static std::string xmlText();
    static std::string csvText();
    static std::string xmlUnavailableTooltip();

    const std::vector<std::string>& groupItems() const { return groupItems_; }
    int groupSelection() const { return group_; } // 0 = "Seurakunta", n = group n
    void selectGroup(int g);
    bool onlyMissing() const { return onlyMissing_; }
    void setOnlyMissing(bool on);

    const std::vector<CRow>& rows() const { return rows_; }
    int selection() const { return selection_; } // -1 when the list is empty
    void select(int row);
    // The record index OK opens the entry dialog for; 0 when none is selected (OK does nothing).
    int selectedRecord() const;
    void refill();

    CTotalsGrid grid() const;
    // After the entry dialog closed: the list is refilled when only the missing are listed.
    void afterEntry();
    // The close button: the month is closed ("Raportointi suoritettu") and the hub closes.
    void closeMonth();

private:
    bool hasReportedOrRemark(int index) const;

    CKelvoDoc& doc_;
    std::vector<std::string> groupItems_;
    int group_ = 0;
    bool onlyMissing_ = false;
    std::vector<CRow> rows_;
    int selection_ = -1;
};

} // namespace kelvo
