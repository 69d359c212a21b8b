#pragma once
// Models of the field service group dialogs: the groups list, the group editor, the members
// dialog, the editor's and the reports' group choosers, and the other publisher group.
#include "store/groups.hpp"
#include "store/record.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;
class CGroupEditorModel;
class CGroupMembersModel;

// "Muokkaa kenttäpalvelusryhmiä". Edits the document's group table in place; "&Valmis" (done)
// recomputes the group count.
class CGroupsDialogModel {
public:
    explicit CGroupsDialogModel(CKelvoDoc& doc);

    std::string title() const;
    std::array<std::string, 5> columnTitles() const;

    struct CLine {
        int group = 0;
        bool defined = false;
        std::string text;       // the list line, tab-separated
        std::string overseer;   // with its "*" when marked
        std::string assistant;
        std::string place;
        std::string day;
        std::string time;
        bool overseerMarked = false;
        bool assistantMarked = false;
    };
    // Always 20 lines.
    std::vector<CLine> lines() const;
    bool noteVisible() const;
    std::string note() const;

    int selected() const { return selected_; }
    // A line beyond the first undefined group selects the first undefined group.
    void select(int g);
    std::string editButtonText() const;
    // "Ryhmän jäsenet" acts only when there are active publishers.
    bool membersEnabled() const;

    CGroupEditorModel editor() const;
    CGroupMembersModel members() const;

    // "&Valmis": the count becomes the number of leading groups with an overseer; the document
    // is marked modified when anything changed.
    void done();

private:
    CKelvoDoc& doc_;
    int selected_ = 1;
    std::array<uint8_t, kGroupFileSize> before_{};
};

// The group editor (title: the groups dialog's edit button text).
class CGroupEditorModel {
public:
    CGroupEditorModel(CKelvoDoc& doc, int group);

    enum class Text { Overseer, Assistant, Place, Time, Name };

    int group() const { return group_; }
    std::string title() const;
    std::string text(Text t) const; // UTF-8
    void setText(Text t, std::string utf8);
    int day() const { return day_; }
    void setDay(int d);
    std::vector<std::string> dayEntries() const;
    bool nameBox() const { return nameBox_; }
    void setNameBox(bool on) { nameBox_ = on; }
    bool nameFieldEnabled() const { return nameBox_; }

    // "Valitse": the chosen publisher's full name goes into the field.
    void chooseOverseer(int recordIndex);
    void chooseAssistant(int recordIndex);

    // OK: checks every text (a message names what is wrong; nothing is stored then) and
    // stores the group.
    bool ok();

private:
    // Asks before an emptied overseer makes this and every later group undefined.
    bool confirmUndefining(bool overseerEmpty) const;

    CKelvoDoc& doc_;
    int group_;
    std::array<std::string, 5> texts_;
    int day_ = 0;
    bool nameBox_ = false;
};

// "Julistajat ryhmässä %1".
class CGroupMembersModel {
public:
    CGroupMembersModel(CKelvoDoc& doc, int group);

    struct CLine {
        int index = 0; // record index
        std::string text;
        bool inactive = false;
    };

    std::string title() const;
    std::vector<std::string> groupEntries() const; // " 1" … "20"
    int group() const { return group_; }
    void setGroup(int g);

    bool includeInactive() const { return includeInactive_; }
    void setIncludeInactive(bool on);

    std::vector<CLine> leftLines() const;
    std::string countText() const;        // "%d Julistajat"
    bool inactiveCountVisible() const;
    std::string inactiveCountText() const; // "( %d Toimettomat * )"

    std::vector<std::string> filterEntries() const; // "***", "1" … "20"
    int filter() const { return filter_; }          // 0 = all groups
    void setFilter(int f);
    bool unassignedBoxVisible() const;
    std::string unassignedBoxText() const;
    bool unassignedOnly() const { return unassignedOnly_; }
    void setUnassignedOnly(bool on);
    std::vector<CLine> rightLines() const;

    // Position in rightLines(), -1 for none.
    void selectRight(int pos);
    int selectedRight() const { return selectedRight_; }
    std::string selectedName() const;
    std::string targetText() const; // "ryhmään  #%d"
    // "<<< Valitse <<<": the selected publisher joins this group. False when none is selected.
    bool choose();

private:
    bool candidate(const CRecord& r) const;
    int unassignedCount() const;

    CKelvoDoc& doc_;
    int group_;
    bool includeInactive_ = false;
    int filter_ = 0;
    bool unassignedOnly_ = false;
    int selectedRight_ = -1;
};

// The editor's group chooser "Kenttäpalvelusryhmät".
class CGroupChooserModel {
public:
    CGroupChooserModel(const CKelvoDoc& doc, int current);

    std::string title() const;
    std::vector<std::string> entries() const; // "01" … "20"
    int selected() const { return selected_; } // 0 = none
    void select(int g);
    std::string displayName() const;
    std::string overseerLine() const; // "Valvoja: %1", empty without an overseer
    std::string assistant() const;
    std::string membersTitle() const;
    std::vector<std::string> members() const; // the group's active publishers
    // OK gives the chosen number (the old one when nothing is selected).
    int result() const { return selected_ != 0 ? selected_ : current_; }

private:
    const CKelvoDoc& doc_;
    int current_;
    int selected_ = 0;
};

// The reports' group chooser "Poimi kenttäpalvelusryhmä".
class CReportGroupChooserModel {
public:
    CReportGroupChooserModel(const CKelvoDoc& doc, int preselect, bool printing);

    std::string title() const;
    std::vector<std::string> entries() const; // display names of the defined groups
    int selected() const { return selected_; } // group number, 0 when there are no groups
    void select(int g);
    bool okVisible() const;
    bool printButtonsVisible() const { return printing_; }
    std::string printAllText() const; // "Tulosta 1 - %d"
    std::string printOneText() const; // "Tulosta # %d"

    struct CChoice {
        bool all = false;
        int group = 0;
    };
    CChoice chooseOne() const { return {false, selected_}; }
    CChoice chooseAll() const { return {true, 0}; }

private:
    const CKelvoDoc& doc_;
    int selected_ = 0;
    bool printing_;
};

// "Uusi julistajaryhmä" (command "&Muut julistajaryhmät") and its question "Muuta ryhmän nimeä".
class COtherGroupModel {
public:
    explicit COtherGroupModel(CKelvoDoc& doc);

    std::string title() const;
    std::string explanation() const;
    std::string enableText() const;
    std::string name() const { return name_; }
    void setName(std::string utf8) { name_ = std::move(utf8); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    // The rename question, asked on OK when the name changes and publishers carry the mark.
    struct CRenameQuestion {
        std::string title;
        std::string text;
        std::string keepChoice;   // preselected
        std::string removeChoice;
        int members = 0;
    };
    // False (with a message) when the name cannot be stored.
    bool validate() const;
    std::optional<CRenameQuestion> renameQuestion() const;

    enum class Rename { KeepMembers, RemoveAll };
    // OK (after the question, when there was one). False when the name was refused.
    bool ok(Rename choice = Rename::KeepMembers);

private:
    std::string trimmedCp1252() const;

    CKelvoDoc& doc_;
    std::string name_;
    bool enabled_ = false;
};

// Publishers carrying the other-group mark (flags bit 4).
int otherGroupMembers(const CKelvoDoc& doc);

} // namespace kelvo
