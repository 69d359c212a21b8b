#pragma once
// Bible students (non-publishers, list 2): their list "Valitse raamatuntutkisteluoppilas", the
// editor "Muokkaa raamatuntutkisteluoppilasta" and the conductor's name, which a student's record
// keeps as text from offset 240 (the monthly values a student does not use).
#include "people/publisher_editor.hpp"

#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

inline constexpr int kConductorOffset = 240;
inline constexpr int kConductorWidth = 44; // at most 43 characters

// The conductor text of a student's record (CP1252).
std::string conductorOf(const CRecord& r);
void setConductor(CRecord& r, std::string_view cp1252);

class CStudentListModel {
public:
    explicit CStudentListModel(CKelvoDoc& doc);
    std::string title() const;
    std::vector<std::string> lines() const;
    const std::vector<int>& indexes() const { return rows_; }
    int selected() const { return selected_; }
    void select(int row);
    int selectedIndex() const;
    static std::string addText(); // "&Lisää"
    void refresh();

private:
    CKelvoDoc& doc_;
    std::vector<int> rows_;
    int selected_ = -1;
};

class CStudentEditor {
public:
    // index 0 adds a new student.
    CStudentEditor(CKelvoDoc& doc, CEditorSession& session, int index);

    std::string title() const;
    CPublisherEditor& editor() { return editor_; }
    bool adding() const { return editor_.adding(); }
    bool deleteVisible() const { return editor_.deleteVisible(); }
    // Something differs from what was loaded (the conductor too).
    bool changed() const { return editor_.changed() || conductor_ != loadedConductor_; }
    // Before a side dialog: saves as OK does when there is something to save.
    bool saveForSideDialog();

    std::string conductor() const; // UTF-8
    std::string conductorLabel() const;
    // "Valitse raamatuntutkistelun johtaja": an active publisher's full name.
    void chooseConductor(int activeIndex);
    void clearConductor();
    // The active publishers the conductor is chosen from.
    std::vector<int> conductorChoices() const;

    // OK: saves when the last name has at least 2 characters (a message says why not).
    bool ok();
    std::string deleteQuestion() const;
    void deleteStudent();

private:
    CKelvoDoc& doc_;
    CPublisherEditor editor_;
    std::string conductor_; // CP1252
    std::string loadedConductor_;
};

} // namespace kelvo
