/*
 * Holds the models of the publisher list and of the add choice "Lisää julistaja". The list model
 * does not cache any records. Each call asks the document for the record indexes of its one list
 * kind, and shows their display names converted from CP1252 to UTF-8. The selected position lives
 * in the CEditorSession the model owns, so it survives each opening of the editor and is only
 * clamped against the current count when read. Reactivating or taking over a record sets the
 * session's saved flag, and close() turns that flag into marking the document modified.
 */
#include "people/publisher_list.hpp"

#include "people/list_moves.hpp"
#include "people/people_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

CAddChoiceModel::CAddChoiceModel(bool inactiveAvailable, bool studentsAvailable)
    : inactive_(inactiveAvailable), students_(studentsAvailable)
{
}

std::string CAddChoiceModel::title() const { return std::string(txt::kAddChoiceTitle); }

std::string CAddChoiceModel::text(Choice c)
{
    switch (c) {
    case Choice::BrandNew: return std::string(txt::kAddBrandNew);
    case Choice::FromInactive: return std::string(txt::kAddFromInactive);
    case Choice::FromStudents: return std::string(txt::kAddFromStudents);
    }
    return {};
}

bool CAddChoiceModel::visible(Choice c) const
{
    return c == Choice::BrandNew || (c == Choice::FromInactive && inactive_) || (c == Choice::FromStudents && students_);
}

void CAddChoiceModel::setChoice(Choice c)
{
    if (visible(c))
        choice_ = c;
}

std::string CAddChoiceModel::cancelText() const { return std::string(txt::kCancel); }

// ---------------------------------------------------------------------------------------------

CPublisherListModel::CPublisherListModel(CKelvoDoc& doc, Mode mode, uint8_t kind, std::string title)
    : doc_(doc), mode_(mode), kind_(kind), title_(title.empty() ? std::string(txt::kChoosePublisher) : std::move(title))
{
}

std::vector<std::string> CPublisherListModel::lines() const
{
    std::vector<std::string> out;
    for (int i : doc_.listIndexes(kind_))
        out.push_back(toUtf8(doc_.displayName(i)));
    return out;
}

int CPublisherListModel::count() const { return static_cast<int>(doc_.listIndexes(kind_).size()); }

int CPublisherListModel::selected() const
{
    const int n = count();
    // An empty list gives -1. Otherwise a stale position is pulled into range: with 5 stored and 3
    // names it becomes 2.
    return n == 0 ? -1 : std::clamp(session_.selected, 0, n - 1);
}

void CPublisherListModel::select(int pos)
{
    if (pos >= 0 && pos < count())
        session_.selected = pos;
}

int CPublisherListModel::selectedIndex() const
{
    const int s = selected();
    // When nothing is selected the result is 0, which the editor takes as adding mode.
    return s < 0 ? 0 : doc_.listIndexes(kind_)[static_cast<size_t>(s)];
}

std::string CPublisherListModel::editText() const
{
    return std::string(mode_ == Mode::Maintain ? txt::kEditDots : txt::kChoose);
}

std::string CPublisherListModel::addText() const { return std::string(txt::kAddPublisher); }

std::string CPublisherListModel::closeText() const
{
    return std::string(mode_ == Mode::Maintain ? txt::kClose : txt::kCancelAmp);
}

CPublisherListModel::AddStart CPublisherListModel::startAdding()
{
    // Any inactive person or Bible student sends the user to the choice first. The full-document
    // check then waits for brandNewAllowed, so refuseWhenFull runs here only when the brand-new
    // editor would open directly.
    if (doc_.countList(kListInactive) > 0 || doc_.countList(kListBibleStudent) > 0)
        return AddStart::Choice;
    return refuseWhenFull(doc_) ? AddStart::Refused : AddStart::Editor;
}

CAddChoiceModel CPublisherListModel::addChoice() const
{
    return CAddChoiceModel(doc_.countList(kListInactive) > 0, doc_.countList(kListBibleStudent) > 0);
}

bool CPublisherListModel::brandNewAllowed() { return !refuseWhenFull(doc_); }

CPublisherListModel CPublisherListModel::inactiveChooser() const
{
    return CPublisherListModel(doc_, Mode::Chooser, kListInactive, std::string(txt::kInactiveTitle));
}

CPublisherListModel CPublisherListModel::studentChooser() const
{
    return CPublisherListModel(doc_, Mode::Chooser, kListBibleStudent, std::string(txt::kStudentsTitle));
}

CMonthPicker CPublisherListModel::reactivatePicker(int index) const
{
    return CMonthPicker(doc_.reportMonthIndex() + 1, monthQuestion(doc_, index, txt::kWasReactivated),
                             kPickerPlain, doc_.reportMonth());
}

CMonthPicker CPublisherListModel::takeOverPicker(int index) const
{
    return CMonthPicker(doc_.reportMonthIndex() + 1, monthQuestion(doc_, index, txt::kStartedAsPublisher),
                             kPickerPlain, doc_.reportMonth());
}

void CPublisherListModel::reactivate(int index, const CMonthPicker& picker)
{
    // Index 0 is never a record. A record that is no longer on the inactive list (already
    // reactivated, or a stale index) is left alone, and the saved flag stays as it was.
    if (index <= 0 || index >= doc_.count() || doc_.record(index).list() != kListInactive)
        return;
    kelvo::reactivate(doc_, index, picker.result().month);
    session_.saved = true;
}

void CPublisherListModel::takeOver(int index, const CMonthPicker& picker)
{
    // Same guard as reactivate, for the Bible-student list.
    if (index <= 0 || index >= doc_.count() || doc_.record(index).list() != kListBibleStudent)
        return;
    takeOverBibleStudent(doc_, index, picker.result().month);
    session_.saved = true;
}

void CPublisherListModel::close()
{
    // The document is marked modified once, at closing, rather than after each save.
    if (session_.saved)
        doc_.setModified();
}

} // namespace kelvo
