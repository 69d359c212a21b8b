#pragma once
// People over time: the six-month rule, moving away and back, restoring deleted persons, and the
// models of the dialogs "Lisää - Muokkaa - Poista - Toimettomien elvyttäminen" (inactive and
// deleted modes), "Poismuuttaneet" and the reduced inactive/deleted editor.
#include "people/list_moves.hpp"
#include "people/publisher_editor.hpp"
#include "reporting/month_picker.hpp"

#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// An active publisher with no report in the report month and the five months before it.
bool notReportedSixMonths(const CKelvoDoc& doc, int index);
// Record indexes of the active publishers the six-month rule proposes, in list order.
std::vector<int> sixMonthProposals(const CKelvoDoc& doc);

// Moving away in month 1-12 (from the active or the inactive list). Refused with a message
// when the moved list is full or the person is on neither list; false then.
bool moveAway(CKelvoDoc& doc, int index, int month);
// A moved person who came from the inactive list goes back there without a month question.
bool returnsToInactive(const CKelvoDoc& doc, int index);
// Undoing a move. For a person who returns to the active list, month 1-12 and whether he
// returns as a regular publisher; ignored for one who returns to the inactive list.
bool undoMove(CKelvoDoc& doc, int index, int month, bool regular);
// Restoring a deleted person as reactivated in month 1-12.
bool restoreDeleted(CKelvoDoc& doc, int index, int month);

// The deletion date of a deleted person: (year - 1950) * 256 + month.
inline int deletionYear(const CRecord& r) { return (r.u16(field::statusmonth) >> 8) + 1950; }
inline int deletionMonth(const CRecord& r) { return r.u16(field::statusmonth) & 0xFF; }

// "Lisää - Muokkaa - Poista - Toimettomien elvyttäminen" and its "Poistetut" mode.
class CInactiveDialogModel {
public:
    enum class Mode { Inactive, Deleted };
    enum class Side { Left, Right };
    enum class Filter { LastSix = 1, ServiceYear, Last12, Over12, All };

    CInactiveDialogModel(CKelvoDoc& doc, Mode mode);

    Mode mode() const { return mode_; }
    std::string title() const;
    std::string leftTitle() const;
    std::string rightTitle() const;
    bool rightVisible() const { return mode_ == Mode::Inactive; }
    bool filterVisible() const { return mode_ == Mode::Inactive; }
    Filter filter() const { return filter_; }
    std::string filterText() const;
    void cycleFilter();

    // Lines "name\t…" and their record indexes.
    std::vector<std::string> lines(Side s) const;
    const std::vector<int>& indexes(Side s) const { return s == Side::Left ? left_ : right_; }
    Side side() const { return side_; }
    void setSide(Side s);
    int selected(Side s) const { return s == Side::Left ? leftRow_ : rightRow_; }
    void select(Side s, int row);
    int selectedIndex() const; // record index on the active side, 0 when none
    std::string selectedName() const;

    std::string actionText() const;
    bool editVisible() const { return side_ == Side::Left; }
    bool deleteVisible() const { return side_ == Side::Left; }

    // The month question of the action; false when there is nothing to act on.
    bool actionPicker(CMonthPicker& picker) const;
    // Moves the selected person as the action says; false when refused or nothing selected.
    bool act(const CMonthPick& pick);

    // Inactive mode: the "Poista" dialog of the publisher editor.
    CDeleteDialogModel deleteDialog() const;
    bool deleteSelected(const CDeleteDialogModel& dialog);
    // Deleted mode: "Haluatko todella poistaa  %1?" then permanent deletion.
    std::string deleteQuestion() const;
    bool deleteSelectedPermanently();

    // Rebuilds both lists (after an editor closed), keeping the positions.
    void refresh();

private:
    void rebuild();
    bool passes(const CRecord& r) const;
    void afterAction(Side s, int oldRow);

    CKelvoDoc& doc_;
    Mode mode_;
    Filter filter_ = Filter::All;
    Side side_ = Side::Left;
    std::vector<int> left_, right_;
    int leftRow_ = -1, rightRow_ = -1;
};

// "Poismuuttaneet".
class CMovedDialogModel {
public:
    using Side = CInactiveDialogModel::Side;
    enum class Filter { LastSix = 1, ServiceYear, WithMonth };

    explicit CMovedDialogModel(CKelvoDoc& doc);

    std::string title() const;
    std::string rightTitle() const;
    std::string leftTitle() const;
    bool irregular() const { return irregular_; }
    void setIrregular(bool on);
    Filter filter() const { return filter_; }
    std::string filterText() const;
    void cycleFilter();

    std::vector<std::string> lines(Side s) const;
    const std::vector<int>& indexes(Side s) const { return s == Side::Left ? left_ : right_; }
    Side side() const { return side_; }
    void setSide(Side s);
    int selected(Side s) const { return s == Side::Left ? leftRow_ : rightRow_; }
    void select(Side s, int row);
    int selectedIndex() const;
    std::string selectedName() const;

    std::string actionText() const;
    bool undoVisible() const { return side_ == Side::Left; }

    // Right side: "Kk jolloin <name> muuttanut".
    bool movePicker(CMonthPicker& picker) const;
    bool moveSelected(const CMonthPick& pick);
    // Left side: "Poista".
    std::string deleteQuestion() const;
    bool deleteSelected();
    // Left side: "> > Kumoa Siirrä  > >".
    std::string undoQuestion() const;
    // False when the person goes back to the inactive list (no month question).
    bool undoNeedsMonth() const;
    bool undoPicker(CMonthPicker& picker) const;
    bool undoSelected(const CMonthPick& pick);

    void refresh();

private:
    void rebuild();
    void afterAction(Side s, int oldRow);

    CKelvoDoc& doc_;
    bool irregular_ = false;
    Filter filter_ = Filter::WithMonth;
    Side side_ = Side::Right;
    std::vector<int> left_, right_;
    int leftRow_ = -1, rightRow_ = -1;
};

// The publisher editor in its reduced form for an inactive or a deleted person, with the month
// and year of becoming inactive or of the deletion.
class CInactiveEditor {
public:
    CInactiveEditor(CKelvoDoc& doc, CEditorSession& session, int index);

    CPublisherEditor& editor() { return editor_; }
    bool deletedMode() const { return deleted_; }
    std::string dateTitle() const;
    std::vector<std::string> monthEntries() const; // blank, "Tam" … "Jou"
    std::vector<std::string> yearEntries() const;  // 1950 … the report year
    int month() const { return month_; }           // 0 blank, 1-12
    void setMonth(int m);
    int year() const { return year_; }
    bool setYear(int y);
    // The box "Poista kenttäpalvelusrymäluettelosta" (flags bit 7).
    bool groupListMark() const { return mark_; }
    void setGroupListMark(bool on) { mark_ = on; }
    // OK: saves the editor's fields and the month and year.
    CPublisherEditor::SaveResult save();
    // Something differs from what was loaded (the month, year and mark too).
    bool changed() const;
    // Before a side dialog: saves as OK does when there is something to save.
    bool saveForSideDialog();

private:
    CKelvoDoc& doc_;
    CPublisherEditor editor_;
    bool deleted_;
    int month_ = 0;
    int year_ = 0;
    bool mark_ = false;
    int loadedMonth_ = 0, loadedYear_ = 0;
    bool loadedMark_ = false;
};

} // namespace kelvo
