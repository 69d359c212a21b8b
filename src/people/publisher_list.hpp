#pragma once
// The publisher list ("&Julistajat", "Valitse julistaja"), also the plain chooser other dialogs
// use; the add choice "Lisää julistaja" and the takeovers from the inactive and Bible-student
// lists.
#include "reporting/month_picker.hpp"
#include "people/publisher_editor.hpp"

#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// "Lisää julistaja": brand new, from the inactive list, from the Bible-student list.
class CAddChoiceModel {
public:
    enum class Choice { BrandNew, FromInactive, FromStudents };

    CAddChoiceModel(bool inactiveAvailable, bool studentsAvailable);
    std::string title() const;
    static std::string text(Choice c);
    bool visible(Choice c) const;
    Choice choice() const { return choice_; }
    void setChoice(Choice c);
    std::string cancelText() const;

private:
    bool inactive_;
    bool students_;
    Choice choice_ = Choice::BrandNew;
};

class CPublisherListModel {
public:
    enum class Mode { Maintain, Chooser };

    // kind: whose names are listed; title: the chooser's title (defaults to "Valitse julistaja").
    explicit CPublisherListModel(CKelvoDoc& doc, Mode mode = Mode::Maintain, uint8_t kind = kListActive,
                                 std::string title = {});

    std::string title() const { return title_; }
    std::vector<std::string> lines() const;
    int count() const;
    int selected() const; // -1 when the list is empty
    void select(int pos);
    int selectedIndex() const; // record index, 0 when none

    bool editVisible() const { return count() > 0; }
    std::string editText() const;
    bool addVisible() const { return mode_ == Mode::Maintain; }
    std::string addText() const;
    std::string closeText() const;

    CEditorSession& session() { return session_; }
    // "&Muokkaa...": the record to edit; 0 opens the editor in adding mode (empty list).
    int editTarget() const { return selectedIndex(); }

    // "&Lisää julistaja".
    enum class AddStart { Editor, Choice, Refused };
    AddStart startAdding();
    CAddChoiceModel addChoice() const;
    // The brand-new choice: false (after a message) when no record can be added.
    bool brandNewAllowed();
    CPublisherListModel inactiveChooser() const;
    CPublisherListModel studentChooser() const;
    // The month questions of the takeovers (default: the report month).
    CMonthPicker reactivatePicker(int index) const;
    CMonthPicker takeOverPicker(int index) const;
    void reactivate(int index, const CMonthPicker& picker);
    void takeOver(int index, const CMonthPicker& picker);

    // "&Sulje": the document is marked modified when anything was saved.
    void close();

private:
    CKelvoDoc& doc_;
    Mode mode_;
    uint8_t kind_;
    std::string title_;
    CEditorSession session_;
};

} // namespace kelvo
