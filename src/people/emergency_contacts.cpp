/*
 * Manages two tables that person records point to by number: emergency contacts, through field
 * emerg, and special needs, through field specneed. Several records can share one entry. New
 * numbers start at 10 and skip every number still used by the table or by any record.
 * CEmergencyContactModel and CExtendedDataModel load a person's linked entry, let it be replaced
 * by an existing one or unlinked, and on OK either rewrite the linked entry in place for every
 * sharer or create a new entry. CExtendedDataModel also saves the long name and other contact in
 * the person's extension. The number 0 always means no link.
 */
#include "people/emergency_contacts.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "people/households.hpp"
#include "people/people_time_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

#include <set>

namespace kelvo {

namespace {

// Numbers below 10 are never handed out, and entries below 10 are never offered as choices.
constexpr uint16_t kFirstNumber = 10;
// The shortest contact name that may create a new entry.
constexpr int kContactMin = 2;
// A need text shorter than this removes the person's need link.
constexpr int kNeedMin = 4;

template <class Table>
uint16_t newNumber(const CKelvoDoc& doc, const Table& table, int linkField)
{
    // Numbers still linked from records count as used, so an entry slot that was freed is never
    // reused under a number a record still points to.
    std::set<uint16_t> used;
    for (const auto& e : table.entries())
        used.insert(e.number());
    for (int i = 1; i < doc.count(); ++i)
        used.insert(doc.record(i).u16(linkField));
    // Returns the smallest free number from 10 upward, or 0 when every number up to 65535 is used.
    for (uint32_t n = kFirstNumber; n < 65536; ++n)
        if (!used.count(static_cast<uint16_t>(n)))
            return static_cast<uint16_t>(n);
    return 0;
}

int users(const CKelvoDoc& doc, int linkField, uint16_t number)
{
    if (number == 0)
        return 0;
    int n = 0;
    // Records are counted from index 1.
    for (int i = 1; i < doc.count(); ++i)
        if (doc.record(i).u16(linkField) == number)
            ++n;
    return n;
}

// Checks every typed text; the first refusal is shown.
template <size_t N>
bool checkTexts(CKelvoDoc& doc, const std::array<std::string, N>& texts, const std::array<int, N>& max,
                const std::array<std::string, N>& labels, std::array<std::string, N>& out)
{
    for (size_t k = 0; k < N; ++k) {
        const CFieldCheck c = checkTypedText(texts[k], max[k], labels[k]);
        if (!c.ok) {
            doc.prompter().message(c.message, CPrompter::Icon::Warning);
            return false;
        }
        out[k] = c.cp1252;
    }
    return true;
}

// The entry of table with that number, or nullptr.
template <class Entry>
Entry* findEntry(std::vector<Entry>& entries, uint16_t number)
{
    for (auto& e : entries)
        if (e.number() == number && number != 0)
            return &e;
    return nullptr;
}

// The first free entry (number 0) or a new one at the end; nullptr when the table is full.
template <class Entry>
Entry* freeEntry(std::vector<Entry>& entries, int capacity)
{
    // A free slot is reused before the table grows, and the table grows only below capacity.
    for (auto& e : entries)
        if (e.number() == 0)
            return &e;
    if (static_cast<int>(entries.size()) >= capacity)
        return nullptr;
    entries.emplace_back();
    return &entries.back();
}

} // namespace

int emergencyUsers(const CKelvoDoc& doc, uint16_t number) { return users(doc, field::emerg, number); }
int specialNeedUsers(const CKelvoDoc& doc, uint16_t number) { return users(doc, field::specneed, number); }
uint16_t newEmergencyNumber(const CKelvoDoc& doc) { return newNumber(doc, doc.emergency(), field::emerg); }
uint16_t newSpecialNeedNumber(const CKelvoDoc& doc) { return newNumber(doc, doc.specialNeeds(), field::specneed); }

// ---------------------------------------------------------------------------------------------
// Emergency contact

CEmergencyContactModel::CEmergencyContactModel(CKelvoDoc& doc, int index) : doc_(doc), index_(index)
{
    const uint16_t n = doc.record(index).u16(field::emerg);
    // A link to a number missing from the table loads as no contact.
    load(doc.emergency().find(n) ? n : 0);
    // The baselines that ok() compares against to detect changes.
    loadedNumber_ = number_;
    loaded_ = texts_;
    loadedJw_ = jw_;
}

void CEmergencyContactModel::load(uint16_t number)
{
    number_ = number;
    const CEmergencyContact* e = doc_.emergency().find(number);
    // With an unknown number, the texts keep their previous values.
    if (!e) {
        number_ = 0;
        return;
    }
    texts_ = {toUtf8(e->contact()), toUtf8(e->info()), toUtf8(e->phone(0)), toUtf8(e->phone(1)), toUtf8(e->phone(2))};
    jw_ = e->jw();
}

std::string CEmergencyContactModel::title() const { return toUtf8(doc_.displayName(index_)); }

std::string CEmergencyContactModel::label(Field f)
{
    switch (f) {
    case Field::Contact: return std::string(txt::kEmergencyContact);
    case Field::Info: return std::string(txt::kEmergencyInfo);
    case Field::Home: return "Kotipuhelin";
    case Field::Mobile: return "Matkapuhelin";
    case Field::Work: return "Työpuhelin";
    }
    return {};
}

int CEmergencyContactModel::maxLength(Field f) { return f == Field::Contact || f == Field::Info ? 95 : 15; }

bool CEmergencyContactModel::shared() const
{
    if (number_ == 0)
        return false;
    // Counts users other than this person: number 12 linked by this person and one other gives 2 -
    // 1 = 1, so it is shared. A contact picked but not yet linked counts all of its users.
    const bool mine = doc_.record(index_).u16(field::emerg) == number_;
    return emergencyUsers(doc_, number_) - (mine ? 1 : 0) >= 1;
}

std::string CEmergencyContactModel::sharedNote() const { return std::string(txt::kSharedContactNote); }

// The choice is shown only when the table has more than one entry.
bool CEmergencyContactModel::useExistingVisible() const { return doc_.emergency().size() > 1; }

std::vector<CEmergencyContactModel::CChoice> CEmergencyContactModel::existing() const
{
    std::vector<CChoice> out;
    for (const auto& e : doc_.emergency().entries())
        if (e.number() >= kFirstNumber && !trim(e.contact()).empty())
            out.push_back({e.number(), toUtf8(e.contact())});
    return out;
}

int CEmergencyContactModel::preselectedExisting() const
{
    // The position in existing() of the household head's contact. It is -1 when there is no head,
    // the head is not found, or the head's number is not listed.
    const uint16_t head = householdHead(doc_, index_);
    const int h = head ? doc_.indexOfId(head) : 0;
    const uint16_t n = h ? doc_.record(h).u16(field::emerg) : 0;
    const auto list = existing();
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].number == n)
            return static_cast<int>(k);
    return -1;
}

void CEmergencyContactModel::useExisting(uint16_t number)
{
    if (!doc_.emergency().find(number))
        return;
    load(number);
}

void CEmergencyContactModel::dontUse(CPrompter::Answer a)
{
    // Cancel changes nothing. No only unlinks, keeping the texts so that ok() makes a new entry
    // from them. Yes also clears them, so ok() removes the link.
    if (a == CPrompter::Answer::Cancel)
        return;
    number_ = 0;
    if (a == CPrompter::Answer::Yes) {
        texts_ = {};
        jw_ = false;
    }
}

CEmergencyContactModel::OkResult CEmergencyContactModel::ok()
{
    std::array<std::string, 5> cp;
    std::array<std::string, 5> labels;
    std::array<int, 5> max{};
    for (size_t k = 0; k < 5; ++k) {
        labels[k] = label(static_cast<Field>(k));
        max[k] = maxLength(static_cast<Field>(k));
    }
    std::array<std::string, 5> typed = texts_;
    // Only the contact is trimmed; the other texts are checked as typed.
    typed[0] = trim(typed[0]);
    if (!checkTexts(doc_, typed, max, labels, cp))
        return OkResult::StayOpen;
    CRecord& r = doc_.record(index_);
    // An empty contact unlinks the person, but the entry stays in the table for its other users.
    if (cp[0].empty()) {
        if (r.u16(field::emerg) != 0) {
            r.setU16(field::emerg, 0);
            doc_.setModified();
        }
        return OkResult::Closed;
    }
    const bool textsChanged = typed != loaded_ || jw_ != loadedJw_ || number_ != loadedNumber_;
    // With nothing changed and the link already in place, nothing is written.
    if (!textsChanged && r.u16(field::emerg) == number_)
        return OkResult::Closed;
    auto fill = [&](CEmergencyContact& e) {
        e.setContact(cp[0]);
        e.setInfo(cp[1]);
        for (int k = 0; k < 3; ++k)
            e.setPhone(k, cp[static_cast<size_t>(2 + k)]);
        e.setJw(jw_);
    };
    auto& entries = doc_.emergency().entries();
    if (CEmergencyContact* e = findEntry(entries, number_)) {
        // Shared or the person's own: rewritten in place, for every user.
        CEmergencyContact before = *e;
        fill(*e);
        // The document is marked modified only when the entry's stored data or the person's link
        // actually changed.
        if (!(before.b == e->b) || r.u16(field::emerg) != number_) {
            r.setU16(field::emerg, number_);
            doc_.setModified();
        }
        return OkResult::Closed;
    }
    // The minimum length applies only to a new entry; an existing entry may be rewritten with a
    // shorter contact.
    if (static_cast<int>(utf8Length(typed[0])) < kContactMin) {
        doc_.prompter().message(txt::kContactTooShort, CPrompter::Icon::Warning);
        return OkResult::StayOpen;
    }
    const uint16_t n = newEmergencyNumber(doc_);
    CEmergencyContact* e = n ? freeEntry(entries, kEmergencyCapacity) : nullptr;
    if (!e) {
        // A number of 0 gets the no-free-number message; otherwise the table is full at its
        // capacity.
        doc_.prompter().message(n ? formatText(txt::kEmergencyFull, {std::to_string(kEmergencyCapacity)})
                                  : std::string(txt::kNoFreeNumber),
                                CPrompter::Icon::Warning);
        return OkResult::StayOpen;
    }
    *e = CEmergencyContact{};
    e->setNumber(n);
    fill(*e);
    // Keeps the model pointing at the entry it just created.
    number_ = n;
    r.setU16(field::emerg, n);
    doc_.setModified();
    return OkResult::Closed;
}

// ---------------------------------------------------------------------------------------------
// Extended data

CExtendedDataModel::CExtendedDataModel(CKelvoDoc& doc, int index) : doc_(doc), index_(index)
{
    // The need is taken only when its number is in the table. Otherwise need_ keeps its initial
    // value and the need text stays blank.
    const CExtension x = doc.extensionOf(index);
    texts_[0] = toUtf8(x.longname);
    texts_[1] = toUtf8(x.extra);
    const uint16_t n = doc.record(index).u16(field::specneed);
    if (const CSpecialNeed* s = doc.specialNeeds().find(n)) {
        need_ = n;
        texts_[2] = toUtf8(s->text());
    }
    loadedNeed_ = need_;
    loaded_ = texts_;
}

std::string CExtendedDataModel::title() const { return std::string(txt::kExtendedTitle); }

std::string CExtendedDataModel::label(Field f)
{
    switch (f) {
    case Field::LongName: return std::string(txt::kLongNameLabel);
    case Field::OtherContact: return std::string(txt::kOtherContact);
    case Field::Need: return trim(txt::kNeedsFrame);
    }
    return {};
}

int CExtendedDataModel::maxLength(Field f)
{
    switch (f) {
    case Field::LongName: return 64;
    case Field::OtherContact: return 71;
    case Field::Need: return kSpecialNeedsEntrySize - 3;
    }
    return 0;
}

bool CExtendedDataModel::sharedNeed() const
{
    if (need_ == 0)
        return false;
    const bool mine = doc_.record(index_).u16(field::specneed) == need_;
    // Same counting as shared(): only users other than this person make the need shared.
    return specialNeedUsers(doc_, need_) - (mine ? 1 : 0) >= 1;
}

std::string CExtendedDataModel::sharedNote() const { return std::string(txt::kSharedNeedNote); }

std::vector<CExtendedDataModel::CChoice> CExtendedDataModel::sharedChoices() const
{
    std::vector<CChoice> out;
    for (const auto& e : doc_.specialNeeds().entries())
        if (e.number() >= kFirstNumber && trim(e.text()).size() > 3)
            out.push_back({e.number(), toUtf8(e.text())});
    return out;
}

int CExtendedDataModel::preselectedShared() const
{
    const uint16_t head = householdHead(doc_, index_);
    const int h = head ? doc_.indexOfId(head) : 0;
    const uint16_t n = h ? doc_.record(h).u16(field::specneed) : 0;
    const auto list = sharedChoices();
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].number == n)
            return static_cast<int>(k);
    return -1;
}

void CExtendedDataModel::useShared(uint16_t number)
{
    if (const CSpecialNeed* s = doc_.specialNeeds().find(number)) {
        need_ = number;
        texts_[2] = toUtf8(s->text());
    }
}

// Unlinks the need but keeps its text. When a need was linked, ok() then sees a change and stores
// the text as a new entry.
void CExtendedDataModel::stopSharing() { need_ = 0; }

bool CExtendedDataModel::ok()
{
    std::array<std::string, 3> cp;
    std::array<std::string, 3> labels{label(Field::LongName), label(Field::OtherContact), label(Field::Need)};
    std::array<int, 3> max{maxLength(Field::LongName), maxLength(Field::OtherContact), maxLength(Field::Need)};
    // All three texts are trimmed before they are checked and compared.
    std::array<std::string, 3> typed{trim(texts_[0]), trim(texts_[1]), trim(texts_[2])};
    if (!checkTexts(doc_, typed, max, labels, cp))
        return false;
    CRecord& r = doc_.record(index_);

    // The extension is rewritten only when the long name or the other contact differs from what
    // was loaded, compared trimmed. An empty result unlinks the extension.
    if (typed[0] != trim(loaded_[0]) || typed[1] != trim(loaded_[1])) {
        CExtension x = doc_.extensionOf(index_);
        x.longname = cp[0];
        x.extra = cp[1];
        if (x.empty()) {
            r.setU16(field::xten, 0);
        } else {
            const int n = doc_.extensions().write(doc_.folder(), r.id(), x);
            if (n == 0) {
                doc_.prompter().message(formatText(txt::kExtensionNotSaved, {toUtf8(doc_.displayName(index_))}),
                                        CPrompter::Icon::Warning);
                // Nothing has been written yet when this returns.
                return false;
            }
            r.setU16(field::xten, static_cast<uint16_t>(n));
        }
        doc_.setModified();
    }

    // The need counts as changed when its text or its link differs from what was loaded.
    const bool needChanged = typed[2] != trim(loaded_[2]) || need_ != loadedNeed_;
    if (!needChanged)
        return true;
    auto& entries = doc_.specialNeeds().entries();
    // A need shorter than 4 characters unlinks the person, and the entry stays for its other
    // users. A refusal further down comes after the extension was already written.
    if (static_cast<int>(utf8Length(typed[2])) < kNeedMin) {
        r.setU16(field::specneed, 0);
        doc_.setModified();
        return true;
    }
    // A linked entry is rewritten in place for every person who shares it.
    if (CSpecialNeed* e = findEntry(entries, need_)) {
        e->setText(cp[2]);
        r.setU16(field::specneed, need_);
        doc_.setModified();
        return true;
    }
    // A new entry is allocated as for emergency contacts: the first free number from 10, then a
    // free or appended slot below capacity.
    const uint16_t n = newSpecialNeedNumber(doc_);
    CSpecialNeed* e = n ? freeEntry(entries, kSpecialNeedsCapacity) : nullptr;
    if (!e) {
        doc_.prompter().message(n ? formatText(txt::kSpecialNeedsFull, {std::to_string(kSpecialNeedsCapacity)})
                                  : std::string(txt::kNoFreeNumber),
                                CPrompter::Icon::Warning);
        return false;
    }
    *e = CSpecialNeed{};
    e->setNumber(n);
    e->setText(cp[2]);
    need_ = n;
    r.setU16(field::specneed, n);
    doc_.setModified();
    return true;
}

} // namespace kelvo
