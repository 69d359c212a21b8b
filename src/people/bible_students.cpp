/*
 * Keeps a student's conductor name in a fixed 44-byte, zero-filled slot of the student's record,
 * lists the students of kListBibleStudent for choosing, and wraps a CPublisherEditor so that a
 * student's texts and conductor are saved together. CStudentEditor reads the conductor once at
 * construction, holds it as CP1252, and compares it with loadedConductor_ to report changes. ok()
 * saves through the publisher editor first. It then finds the saved record by id and writes the
 * conductor only when it differs, marking the document modified.
 */
#include "people/bible_students.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "people/people_time_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

// Reads at most 43 bytes and stops at the first zero, so the slot's last byte is never part of the
// name.
std::string conductorOf(const CRecord& r)
{
    const uint8_t* p = r.data() + kConductorOffset;
    size_t n = 0;
    while (n < kConductorWidth - 1 && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void setConductor(CRecord& r, std::string_view cp1252)
{
    uint8_t* p = r.data() + kConductorOffset;
    // The whole slot is zeroed first, so a shorter name leaves no bytes of a longer one. At most
    // 43 bytes are copied, which keeps the last byte zero for conductorOf.
    std::fill(p, p + kConductorWidth, 0);
    const size_t n = std::min(cp1252.size(), static_cast<size_t>(kConductorWidth - 1));
    std::copy(cp1252.begin(), cp1252.begin() + static_cast<std::ptrdiff_t>(n), p);
}

// ---------------------------------------------------------------------------------------------

CStudentListModel::CStudentListModel(CKelvoDoc& doc) : doc_(doc) { refresh(); }

std::string CStudentListModel::title() const { return std::string(txt::kChooseStudent); }

void CStudentListModel::refresh()
{
    // When the list shrinks, the selection is clamped to the last row: selected 5 with 3 rows
    // becomes 2. An empty list gives -1.
    rows_ = doc_.listIndexes(kListBibleStudent);
    if (rows_.empty())
        selected_ = -1;
    else
        selected_ = std::clamp(selected_, 0, static_cast<int>(rows_.size()) - 1);
}

std::vector<std::string> CStudentListModel::lines() const
{
    std::vector<std::string> out;
    for (int i : rows_)
        out.push_back(toUtf8(doc_.displayName(i)));
    return out;
}

void CStudentListModel::select(int row)
{
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        selected_ = row;
}

// With no selection this returns 0, which the editor's constructor reads as adding a new student.
int CStudentListModel::selectedIndex() const { return selected_ >= 0 ? rows_[static_cast<size_t>(selected_)] : 0; }

std::string CStudentListModel::addText()
{
    std::string s(txt::kAddArrows);
    // Every '<' and every space of the label text is removed.
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '<' || c == ' '; }), s.end());
    return s;
}

// ---------------------------------------------------------------------------------------------

CStudentEditor::CStudentEditor(CKelvoDoc& doc, CEditorSession& session, int index)
    : doc_(doc), editor_(doc, session, index, kListBibleStudent)
{
    // Index 0 or an index out of range leaves the conductor empty.
    if (index > 0 && index < doc.count())
        conductor_ = conductorOf(doc.record(index));
    // The baseline that changed() compares against.
    loadedConductor_ = conductor_;
}

bool CStudentEditor::saveForSideDialog()
{
    // An existing student with nothing changed needs no save. An adding form always goes through
    // ok().
    if (!editor_.addingForm() && !changed())
        return true;
    return ok();
}

std::string CStudentEditor::title() const { return std::string(txt::kStudentEditorTitle); }

std::string CStudentEditor::conductor() const { return toUtf8(conductor_); }

std::string CStudentEditor::conductorLabel() const
{
    return std::string(txt::kConductorLabel) + ": " + conductor();
}

void CStudentEditor::chooseConductor(int activeIndex)
{
    if (activeIndex <= 0 || activeIndex >= doc_.count())
        return;
    const CRecord& r = doc_.record(activeIndex);
    // Built from the record's own texts and cut to 43 bytes, the size the slot can hold.
    conductor_ = r.text(field::fname) + " " + r.text(field::lname);
    if (conductor_.size() > kConductorWidth - 1)
        conductor_.resize(kConductorWidth - 1);
}

void CStudentEditor::clearConductor() { conductor_.clear(); }

std::vector<int> CStudentEditor::conductorChoices() const { return doc_.listIndexes(kListActive); }

bool CStudentEditor::ok()
{
    // The name is checked before anything is saved, so a refusal leaves the document untouched.
    if (utf8Length(trim(editor_.text(CPublisherEditor::Text::LastName))) < 2) {
        doc_.prompter().message(txt::kStudentNameShort, CPrompter::Icon::Warning);
        return false;
    }
    if (editor_.save() != CPublisherEditor::SaveResult::Saved)
        return false;
    // The record is found again by id after the save, which also covers a new student. Index 0
    // means it was not found, and no conductor is written.
    const int i = doc_.indexOfId(editor_.id());
    if (i != 0 && conductorOf(doc_.record(i)) != conductor_) {
        setConductor(doc_.record(i), conductor_);
        doc_.setModified();
    }
    // A later changed() compares against what was just saved.
    loadedConductor_ = conductor_;
    return true;
}

std::string CStudentEditor::deleteQuestion() const
{
    return formatText(txt::kReallyDelete, {trim(editor_.text(CPublisherEditor::Text::FirstName)) + " "
                                               + trim(editor_.text(CPublisherEditor::Text::LastName))});
}

void CStudentEditor::deleteStudent()
{
    // A student still being added has no stored record to delete.
    if (editor_.adding())
        return;
    const int i = doc_.indexOfId(editor_.id());
    if (i != 0)
        deletePermanently(doc_, i);
    doc_.setModified();
}

} // namespace kelvo
