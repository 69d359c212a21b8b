/*
 * Edits one person record through a working copy: load() fills text, check-box, date, group and
 * household state from the stored record (or from a fresh record with a new id when adding), and
 * the setters keep those boxes consistent with one another. save() runs validate, the last-name
 * check and the no-change test, then buildCopy packs the form back into the copy's flag, service,
 * needs and pioneer fields and commitAdding or commitEditing stores it. After that the e-mail
 * extension and the appointments are written. The CState snapshot in loaded_ drives changed().
 * Household edits made through side dialogs are logged so that cancel() can undo them.
 */
#include "people/publisher_editor.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "store/group_rules.hpp"
#include "people/people_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

namespace {

// Longest first or last name, in characters; type() and validate() both use it.
constexpr int kNameMax = 14;
// When first and last name together exceed this many characters, type() shortens the first name to
// an initial.
constexpr int kCombinedNameMax = 23;
// Cap on the household undo log; changes past this count are not logged, so cancel() cannot
// restore them.
constexpr int kHouseholdLogMax = 200;
// Appointment kind under which the consent and its date are stored for the person's id.
constexpr uint16_t kConsentKind = 20;

// Bits of the flags byte; the low two bits hold the privilege (1 servant, 2 elder, 3 baptized
// brother).
constexpr uint8_t kFlagHead = 0x04;
constexpr uint8_t kFlagContinuousAux = 0x08;
constexpr uint8_t kFlagOtherGroup = 0x10;
constexpr uint8_t kFlagMale = 0x20;
constexpr uint8_t kFlagFemale = 0x40;
// The only flags bit that buildCopy keeps from the stored byte; the form has no box for it.
constexpr uint8_t kFlagListMark = 0x80;
constexpr uint16_t kSpecialServantBit = 0x0080;
constexpr uint16_t kMissionaryBit = 0x0100;
// Set in the needs word by buildCopy each time it writes the needs bits.
constexpr uint16_t kNeedsValid = 0x8000;

using Check = CPublisherEditor::Check;
using Text = CPublisherEditor::Text;
using Marker = CPublisherEditor::Marker;

// Turns a Text value into its slot in texts_ and in the seven-string cp1252 arrays.
size_t at(Text t) { return static_cast<size_t>(t); }

// Picks the editor form from a record's list byte; any list not named here is edited as a
// publisher.
CPublisherEditor::Form formOfList(uint8_t list)
{
    switch (list) {
    case kListInactive: return CPublisherEditor::Form::Inactive;
    case kListBibleStudent: return CPublisherEditor::Form::Student;
    case kListDeleted: return CPublisherEditor::Form::Deleted;
    default: return CPublisherEditor::Form::Publisher;
    }
}

// The age lines belong to the birth and baptism dates.
int ageSlot(CPublisherEditor::Date d)
{
    // Slot 0 of ages_ holds the birth age line and slot 1 the baptism age line; the consent date
    // has none (-1).
    return d == CPublisherEditor::Date::Birth ? 0 : d == CPublisherEditor::Date::Baptism ? 1 : -1;
}

} // namespace

// An index outside 1..count-1, including 0, opens the editor for adding to addList_.
CPublisherEditor::CPublisherEditor(CKelvoDoc& doc, CEditorSession& session, int index, uint8_t addList)
    : doc_(doc), session_(session), addList_(addList),
      dates_{CDateLists(doc.todayYear2(), 6), CDateLists(doc.todayYear2(), 8), CDateLists(doc.todayYear2(), 6)}
{
    // Index 0 is never a person record here: findById returns 0 for "not found" and load treats 0
    // as adding.
    load(index > 0 && index < doc.count() ? index : 0);
}

// Resets all per-record state, so it can be called again when Previous or Next moves to another
// record.
void CPublisherEditor::load(int index)
{
    adding_ = index == 0;
    addedHere_ = false;
    index_ = index;
    nameChanged_ = false;
    markers_.fill(false);
    ages_ = {};
    householdLog_.clear();

    std::string email;
    bool consent = false;
    std::string consentDate;
    if (adding_) {
        copy_ = CRecord{};
        // The new id comes from the student range for the Bible-student list and from the
        // publisher range otherwise; commitAdding checks it again when saving.
        copy_.setId(newPersonId(doc_, addList_ == kListBibleStudent ? kFirstStudentId : kFirstPublisherId));
        copy_.setList(addList_);
    } else {
        copy_ = doc_.record(index);
        email = toUtf8(doc_.extensionOf(index).email);
        // The consent box is ticked when an appointment of the consent kind exists, and that
        // appointment's start becomes the consent date.
        const int a = doc_.appointments().find(copy_.id(), kConsentKind);
        if (a >= 0) {
            consent = true;
            consentDate = doc_.appointments().at(a).start();
        }
    }

    texts_[at(Text::FirstName)] = toUtf8(copy_.text(field::fname));
    texts_[at(Text::LastName)] = toUtf8(copy_.text(field::lname));
    texts_[at(Text::Address)] = toUtf8(copy_.text(field::addr));
    texts_[at(Text::Phone)] = toUtf8(copy_.text(field::phone));
    texts_[at(Text::Mobile)] = toUtf8(copy_.text(field::phone2));
    texts_[at(Text::Work)] = toUtf8(copy_.text(field::phone3));
    texts_[at(Text::Email)] = email;

    date(Date::Birth).load(copy_.text(field::birdate));
    date(Date::Baptism).load(copy_.text(field::bapdate));
    date(Date::Consent).load(consentDate);

    const uint8_t flags = copy_.u8(field::flags);
    // Decoded in the same way that buildCopy encodes it, so loading and saving an unchanged record
    // gives the same flags.
    const int privilege = flags & 3;
    checks_.fill(false);
    check(Check::Elder) = privilege == 2;
    check(Check::Servant) = privilege == 1;
    check(Check::BaptizedBrother) = privilege == 3;
    check(Check::Head) = flags & kFlagHead;
    check(Check::ContinuousAux) = flags & kFlagContinuousAux;
    check(Check::OtherGroup) = flags & kFlagOtherGroup;
    check(Check::Male) = flags & kFlagMale;
    check(Check::Female) = flags & kFlagFemale;
    // A record with a privilege but no gender bit is shown as a brother; the next save then writes
    // the male bit.
    if (!checked(Check::Male) && !checked(Check::Female) && privilege != 0)
        check(Check::Male) = true;
    // Only the report month's byte, in the slot given by pioSlot, sets the pioneer boxes; kind 1
    // (auxiliary) ticks neither box.
    const int pio = copy_.byte(field::Pio, doc_.reportMonthIndex(), pioSlot()) & 3;
    check(Check::RegularPioneer) = pio == 2;
    check(Check::SpecialPioneer) = pio == 3;
    check(Check::Anointed) = copy_.u8(field::hope) == 'A';
    const uint16_t service = copy_.u16(field::servicebits);
    check(Check::SpecialServant) = service & kSpecialServantBit;
    check(Check::Missionary) = service & kMissionaryBit;
    const uint16_t needs = copy_.u16(field::needbits);
    check(Check::Deaf) = needs & 1;
    check(Check::Blind) = needs & 2;
    check(Check::Prison) = needs & 4;
    check(Check::Consent) = consent;

    group_ = copy_.u8(field::group);
    household_ = copy_.u16(field::household);
    form_ = formOfList(adding_ ? addList_ : copy_.list());
    // Adding a publisher starts with the status still to be set; applyStatus clears this.
    statusPending_ = adding_ && form_ == Form::Publisher;
    // The baseline for changed(); save() takes a new one after writing.
    loaded_ = state();
}

// The snapshot covers texts, boxes, stored dates, group and household; markers and status edits in
// copy_ are not part of it, so nothingToWrite tests those separately.
CPublisherEditor::CState CPublisherEditor::state() const
{
    CState s;
    s.texts = texts_;
    s.checks = checks_;
    for (size_t i = 0; i < dates_.size(); ++i)
        s.dates[i] = dates_[i].stored();
    s.group = group_;
    s.household = household_;
    return s;
}

bool CPublisherEditor::changed() const { return !(state() == loaded_); }

// The document's report parity picks which of the two yearly slots of the pioneer byte is read and
// written.
int CPublisherEditor::pioSlot() const { return doc_.reportParity(); }

std::string CPublisherEditor::title() const { return std::string(txt::kEditorTitle); }

// ---------------------------------------------------------------------------------------------
// Texts

std::string CPublisherEditor::label(Text t) { return contactTextLabel(t); }

// Limits checked by validate() through checkTypedText; the final 0 covers values outside the enum.
int CPublisherEditor::maxLength(Text t)
{
    switch (t) {
    case Text::FirstName:
    case Text::LastName: return kNameMax;
    case Text::Address: return 60;
    case Text::Phone:
    case Text::Mobile:
    case Text::Work: return 14;
    case Text::Email: return 50;
    }
    return 0;
}

void CPublisherEditor::setText(Text t, std::string utf8) { texts_[at(t)] = std::move(utf8); }

// Off when the setting is off, for the five listed language values, and for any language value
// starting with 'U'; an empty language keeps it on.
bool CPublisherEditor::autoCapitalisation() const
{
    if (!doc_.settings().autoCap)
        return false;
    const std::string& lang = doc_.settings().language;
    for (const char* excluded : {"turkish", "french", "greek", "tha", "rus"})
        if (lang == excluded)
            return false;
    return lang.empty() || lang[0] != 'U';
}

// Names are capitalised and clipped to kNameMax only while autoCapitalisation() holds; other texts
// are stored as typed.
CPublisherEditor::CTyped CPublisherEditor::type(Text t, std::string utf8)
{
    CTyped r;
    if (t == Text::FirstName || t == Text::LastName) {
        if (autoCapitalisation()) {
            // Only an ASCII lower-case first byte is raised; the caret goes to 1, just after the
            // changed letter.
            if (!utf8.empty() && utf8[0] >= 'a' && utf8[0] <= 'z') {
                utf8[0] = static_cast<char>(utf8[0] - 'a' + 'A');
                r.caret = 1;
            }
            if (utf8Length(utf8) > static_cast<size_t>(kNameMax)) {
                utf8 = utf8Prefix(utf8, kNameMax);
                r.caret = kNameMax;
            }
        }
        texts_[at(t)] = utf8;
        // Typing a last name can shorten the first name: with "Alexandra" (9) and a 15-character
        // last name, 24 > 23, so the first name becomes "A.".
        if (t == Text::LastName) {
            std::string& first = texts_[at(Text::FirstName)];
            if (utf8Length(first) + utf8Length(utf8) > static_cast<size_t>(kCombinedNameMax))
                first = utf8Prefix(first, 1) + ".";
        }
    } else {
        texts_[at(t)] = utf8;
    }
    // The returned text is what was stored, which may differ from what was typed.
    r.text = texts_[at(t)];
    return r;
}

// ---------------------------------------------------------------------------------------------
// Boxes

std::string CPublisherEditor::label(Check c)
{
    switch (c) {
    case Check::Male: return std::string(txt::kMale);
    case Check::Female: return std::string(txt::kFemale);
    case Check::Head: return std::string(txt::kHeadOfFamily);
    case Check::Elder: return std::string(txt::kElder);
    case Check::Servant: return std::string(txt::kServant);
    case Check::BaptizedBrother: return std::string(txt::kBaptizedBrother);
    case Check::ContinuousAux: return std::string(txt::kContinuousAux);
    case Check::RegularPioneer: return std::string(txt::kRegularPioneer);
    case Check::SpecialPioneer: return std::string(txt::kSpecialPioneer);
    case Check::Anointed: return std::string(txt::kAnointed);
    case Check::SpecialServant: return std::string(txt::kSpecialServant);
    case Check::Missionary: return std::string(txt::kMissionary);
    case Check::Deaf: return std::string(txt::kDeaf);
    case Check::Blind: return std::string(txt::kBlind);
    case Check::Prison: return std::string(txt::kInPrison);
    case Check::OtherGroup: return {};
    case Check::Consent: return std::string(txt::kConsent);
    }
    return {};
}

// The other-group box takes its caption from the settings, cut to kOtherGroupNameMax; its fixed
// label is empty.
std::string CPublisherEditor::checkLabel(Check c) const
{
    if (c == Check::OtherGroup)
        return toUtf8(doc_.settings().otherGroupLabel.substr(0, kOtherGroupNameMax));
    return label(c);
}

// The change markers set here are what recordAppointments later turns into appointment entries.
void CPublisherEditor::setChecked(Check c, bool on)
{
    if (c == Check::SpecialServant || c == Check::Missionary)
        return; // shown only; the appointments dialog sets them
    if (!visible(c))
        return; // not part of this form of the editor
    // A head whose household still has members cannot be unticked.
    if (c == Check::Head && !enabled(Check::Head))
        return;
    check(c) = on;
    // Each pioneer box clears the other two and marks itself. Unlike the classic editor, the
    // boxes it clears lose their change marks too: otherwise ticking one box after another in
    // one session would blank the start date of an appointment the person still holds.
    auto pioneerBox = [&](Marker mine, std::array<std::pair<Check, Marker>, 2> others) {
        setMarker(mine, on);
        if (!on)
            return;
        for (auto [other, marker] : others) {
            check(other) = false;
            setMarker(marker, false);
        }
    };
    // Any privilege box also makes the person a brother.
    auto brother = [&] {
        check(Check::Male) = true;
        check(Check::Female) = false;
    };
    switch (c) {
    case Check::Elder:
        setMarker(Marker::Elder, on);
        if (on) {
            check(Check::Servant) = check(Check::BaptizedBrother) = false;
            setMarker(Marker::Servant, false);
            brother();
        }
        break;
    case Check::Servant:
        setMarker(Marker::Servant, on);
        if (on) {
            check(Check::Elder) = check(Check::BaptizedBrother) = false;
            setMarker(Marker::Elder, false);
            brother();
        }
        break;
    // Unticking the baptized-brother box sets no marker, unlike the elder and servant boxes.
    case Check::BaptizedBrother:
        if (on) {
            check(Check::Elder) = check(Check::Servant) = false;
            setMarker(Marker::Elder, false);
            setMarker(Marker::Servant, false);
            brother();
        }
        break;
    // Ticking Female clears every brother privilege and their markers, so no sister is saved with
    // one.
    case Check::Female:
        if (on) {
            check(Check::Male) = check(Check::Servant) = check(Check::Elder) = check(Check::BaptizedBrother) = false;
            setMarker(Marker::Elder, false);
            setMarker(Marker::Servant, false);
        }
        break;
    case Check::Male:
        if (on)
            check(Check::Female) = false;
        break;
    case Check::ContinuousAux:
        pioneerBox(Marker::ContinuousAux, {{{Check::RegularPioneer, Marker::RegularPioneer},
                                               {Check::SpecialPioneer, Marker::SpecialPioneer}}});
        break;
    case Check::RegularPioneer:
        pioneerBox(Marker::RegularPioneer, {{{Check::ContinuousAux, Marker::ContinuousAux},
                                                {Check::SpecialPioneer, Marker::SpecialPioneer}}});
        break;
    case Check::SpecialPioneer:
        pioneerBox(Marker::SpecialPioneer, {{{Check::ContinuousAux, Marker::ContinuousAux},
                                                {Check::RegularPioneer, Marker::RegularPioneer}}});
        break;
    case Check::Head:
        if (on)
            household_ = 0; // a head belongs to no other household
        break;
    default:
        break;
    }
}

// The service boxes appear only on the publisher form and only while already ticked, because only
// setServiceBits can tick them.
bool CPublisherEditor::visible(Check c) const
{
    const bool publisher = form_ == Form::Publisher;
    switch (c) {
    case Check::SpecialServant:
    case Check::Missionary: return publisher && checked(c);
    case Check::Elder:
    case Check::Servant:
    case Check::BaptizedBrother:
    case Check::ContinuousAux:
    case Check::RegularPioneer:
    case Check::SpecialPioneer: return publisher;
    case Check::Anointed: return form_ != Form::Student;
    // The inactive and deleted forms use this place for the group-list mark of their own.
    case Check::OtherGroup:
        // The other-group mark is shown only when the settings put that group in use.
        return (publisher || form_ == Form::Student) && doc_.settings().otherGroupInUse != 0;
    case Check::Head:
    case Check::Deaf:
    case Check::Blind:
    case Check::Prison: return form_ != Form::Deleted;
    case Check::Male:
    case Check::Female:
    case Check::Consent: return true;
    }
    return true;
}

bool CPublisherEditor::enabled(Check c) const
{
    switch (c) {
    case Check::SpecialServant:
    case Check::Missionary: return false;
    // Greyed out while this person heads a household that has other members.
    case Check::Head: return !headWithMembers();
    default: return true;
    }
}

// Called after the appointments dialog; it is the only way into these two boxes, because
// setChecked ignores them.
void CPublisherEditor::setServiceBits(bool specialServant, bool missionary)
{
    check(Check::SpecialServant) = specialServant;
    check(Check::Missionary) = missionary;
}

// Scans every stored record except this one for a household link equal to this person's id; always
// false while adding, since nothing can link to an unsaved id yet.
bool CPublisherEditor::headWithMembers() const
{
    if (!checked(Check::Head) || adding_)
        return false;
    const uint16_t id = copy_.id();
    for (int i = 1; i < doc_.count(); ++i)
        if (i != index_ && doc_.record(i).u16(field::household) == id)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Dates

std::string CPublisherEditor::label(Date d)
{
    switch (d) {
    case Date::Birth: return std::string(txt::kBirthDate);
    case Date::Baptism: return std::string(txt::kBaptismDate);
    case Date::Consent: return std::string(txt::kConsent);
    }
    return {};
}

// The consent date shows only while its box is ticked; the student form shows neither birth nor
// baptism date.
bool CPublisherEditor::dateVisible(Date d) const
{
    if (d == Date::Consent)
        return checked(Check::Consent);
    return form_ != Form::Student;
}

// Leaving a date part, by typing or by a key, runs leaveDate so that the age lines stay current.
FocusMove CPublisherEditor::typeInDate(Date d, DatePart part, char32_t ch)
{
    const FocusMove move = date(d).type(part, ch);
    if (move != FocusMove::Stay)
        leaveDate(d, part);
    return move;
}

FocusMove CPublisherEditor::keyInDate(Date d, DatePart part, DateKey k)
{
    const FocusMove move = date(d).key(part, k);
    if (move != FocusMove::Stay)
        leaveDate(d, part);
    return move;
}

void CPublisherEditor::leaveDate(Date d, DatePart part)
{
    date(d).leave(part);
    const int slot = ageSlot(d);
    // The age is recomputed only when the year part is left, and only for birth and baptism.
    if (part == DatePart::Year && slot >= 0)
        ages_[static_cast<size_t>(slot)] = date(d).ageLine(doc_.today());
}

std::string CPublisherEditor::ageLine(Date d) const
{
    const int slot = ageSlot(d);
    return slot < 0 ? std::string() : ages_[static_cast<size_t>(slot)];
}

// ---------------------------------------------------------------------------------------------
// Group and household

void CPublisherEditor::setGroup(int g)
{
    // 0 means no group; any value above kGroupCount is ignored.
    if (g >= 0 && g <= kGroupCount)
        group_ = g;
}

std::string CPublisherEditor::groupButtonText() const
{
    if (group_ == 0)
        return std::string(txt::kChooseGroup);
    const CGroupTable& t = doc_.groups();
    const bool defined = groupDefined(t, group_);
    const std::string name = defined ? t.text(group_, GroupText::Name) : std::string();
    // A defined group whose name is in use and longer than one byte shows its display name;
    // otherwise the prefix, number and raw name are formatted together.
    if (defined && t.nameInUse(group_) && name.size() > 1)
        return groupDisplayName(t, group_);
    return printfText(txt::kGroupButtonFormat.data(), std::string(txt::kGroupPrefix).c_str(), group_,
                      toUtf8(name).c_str());
}

CGroupChooserModel CPublisherEditor::groupChooser() const { return CGroupChooserModel(doc_, group_); }

bool CPublisherEditor::householdButtonVisible() const { return controlVisible(Control::Household); }

std::string CPublisherEditor::householdButtonText() const
{
    return std::string(checked(Check::Head) ? txt::kEditHousehold : txt::kShowHousehold);
}

// Returns the record position for an id, or 0 when absent; positions change after sorting, so
// callers look the id up again after every store.
int CPublisherEditor::findById(uint16_t id) const
{
    for (int i = 1; i < doc_.count(); ++i)
        if (doc_.record(i).id() == id)
            return i;
    return 0;
}

// Id 0 leaves the household. An unknown id, one's own id, a non-head, or this person heading a
// household with members is refused with a warning; on success this person stops being a head.
bool CPublisherEditor::joinHousehold(uint16_t headId)
{
    if (headId == 0) {
        household_ = 0;
        return true;
    }
    const int head = findById(headId);
    if (head == 0 || headId == copy_.id()) {
        doc_.prompter().message(formatText(txt::kNoSuchPerson, {std::to_string(headId)}), CPrompter::Icon::Warning);
        return false;
    }
    if (!(doc_.record(head).u8(field::flags) & kFlagHead)) {
        doc_.prompter().message(formatText(txt::kNotAHead, {toUtf8(doc_.displayName(head))}),
                                CPrompter::Icon::Warning);
        return false;
    }
    if (headWithMembers()) {
        doc_.prompter().message(formatText(txt::kHeadsHousehold, {text(Text::FirstName) + " " + text(Text::LastName)}),
                                CPrompter::Icon::Warning);
        return false;
    }
    household_ = headId;
    check(Check::Head) = false;
    return true;
}

// Called for each member whose link a side dialog changed; if the member is this person, the
// form's household field follows the change too.
void CPublisherEditor::logHouseholdChange(uint16_t memberId, uint16_t oldLink, uint16_t newLink)
{
    if (static_cast<int>(householdLog_.size()) < kHouseholdLogMax)
        householdLog_.push_back({memberId, oldLink, newLink});
    if (memberId == copy_.id())
        household_ = newLink;
}

// commitEditing writes the whole copy back, so these link fields are refreshed from the stored
// record first; otherwise values written by side dialogs would go back to those loaded.
void CPublisherEditor::takeLinks()
{
    const int i = findById(copy_.id());
    if (i == 0)
        return;
    const CRecord& r = doc_.record(i);
    for (int f : {field::xten, field::emerg, field::specneed})
        copy_.setU16(f, r.u16(f));
}

// ---------------------------------------------------------------------------------------------
// Buttons

bool CPublisherEditor::controlVisible(Control c) const
{
    const bool publisher = form_ == Form::Publisher;
    // Only publishers and inactive persons can be copied from or pasted into.
    const bool copying = form_ == Form::Publisher || form_ == Form::Inactive;
    switch (c) {
    case Control::Previous:
    // Previous and Next step through the active list, so they are hidden while adding.
    case Control::Next: return publisher && !addingForm();
    // The inactive dialog deletes from its list; a deleted person is restored or deleted there.
    case Control::Delete: return (publisher || form_ == Form::Student) && !addingForm();
    case Control::Status: return publisher;
    // The appointments button needs a complete baptism date.
    case Control::Appointments: return publisher && date(Date::Baptism).complete();
    case Control::LongName: return true;
    case Control::SpecialNeeds:
    case Control::Contact:
    case Control::Group: return form_ != Form::Deleted;
    case Control::Household: return form_ != Form::Deleted && (checked(Check::Head) || household_ != 0);
    // While adding, Copy appears only as Paste, because an unsaved record cannot serve as a
    // source.
    case Control::Copy: return copying && (!addingForm() || session_.copySource != 0);
    case Control::ClearCopy: return copying && session_.copySource != 0;
    }
    return false;
}

std::string CPublisherEditor::copyButtonText() const
{
    return std::string(session_.copySource != 0 ? txt::kPaste : txt::kCopy);
}

bool CPublisherEditor::copyButtonVisible() const { return controlVisible(Control::Copy); }

bool CPublisherEditor::clearCopyVisible() const { return controlVisible(Control::ClearCopy); }

// ---------------------------------------------------------------------------------------------
// Status

CStatusDialogModel CPublisherEditor::statusDialog() const
{
    // The dialog works on the copy and the trimmed name as typed, not on the stored record.
    return CStatusDialogModel(copy_, trim(text(Text::FirstName)) + " " + trim(text(Text::LastName)),
                              doc_.reportMonth());
}

// Status changes go only into copy_; they reach the document with the next save.
void CPublisherEditor::applyStatus(const CStatusDialogModel& dialog)
{
    dialog.apply(copy_);
    statusPending_ = false;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool CPublisherEditor::validate(std::array<std::string, 7>& cp1252)
{
    for (size_t k = 0; k < texts_.size(); ++k) {
        const auto t = static_cast<Text>(k);
        std::string typed = texts_[k];
        // Only names and e-mail are trimmed; address and phone texts are checked as typed.
        if (t == Text::FirstName || t == Text::LastName || t == Text::Email)
            typed = trim(typed);
        const CFieldCheck r = checkTypedText(typed, maxLength(t), label(t));
        if (!r.ok) {
            doc_.prompter().message(r.message, CPrompter::Icon::Warning);
            return false;
        }
        cp1252[k] = r.cp1252;
    }
    return true;
}

bool CPublisherEditor::lastNamePresent() const
{
    // Trimmed first, so the part before the first space is never empty unless it all is.
    return !trim(text(Text::LastName)).empty();
}

// Takes the converted texts so that the name-change test compares stored bytes with stored bytes.
void CPublisherEditor::buildCopy(const std::array<std::string, 7>& t)
{
    CRecord& r = copy_;
    // Once set, nameChanged_ stays set until commitEditing has placed the record again.
    if (!adding_)
        nameChanged_ = nameChanged_ || t[at(Text::FirstName)] != r.text(field::fname)
            || t[at(Text::LastName)] != r.text(field::lname);
    r.setText(field::fname, t[at(Text::FirstName)]);
    r.setText(field::lname, t[at(Text::LastName)]);
    r.setText(field::addr, t[at(Text::Address)]);
    r.setText(field::phone, t[at(Text::Phone)]);
    r.setText(field::phone2, t[at(Text::Mobile)]);
    r.setText(field::phone3, t[at(Text::Work)]);
    r.setText(field::birdate, date(Date::Birth).stored());
    r.setText(field::bapdate, date(Date::Baptism).stored());

    // Every flags bit except the list mark is rebuilt from the boxes; the privilege order is
    // elder, then servant, then baptized brother.
    uint8_t flags = r.u8(field::flags) & kFlagListMark;
    flags |= checked(Check::Elder) ? 2 : checked(Check::Servant) ? 1 : checked(Check::BaptizedBrother) ? 3 : 0;
    if (checked(Check::Head)) flags |= kFlagHead;
    if (checked(Check::ContinuousAux)) flags |= kFlagContinuousAux;
    if (checked(Check::OtherGroup)) flags |= kFlagOtherGroup;
    if (checked(Check::Male)) flags |= kFlagMale;
    if (checked(Check::Female)) flags |= kFlagFemale;
    r.setU8(field::flags, flags);

    // Only the two service bits are replaced; all other bits of the word are kept.
    uint16_t service = r.u16(field::servicebits) & ~(kSpecialServantBit | kMissionaryBit);
    if (checked(Check::SpecialServant)) service |= kSpecialServantBit;
    if (checked(Check::Missionary)) service |= kMissionaryBit;
    r.setU16(field::servicebits, service);
    // Bit 15 marks the word valid; without it the next load would clear the needs just set.
    uint16_t needs = (r.u16(field::needbits) & ~7) | kNeedsValid;
    if (checked(Check::Deaf)) needs |= 1;
    if (checked(Check::Blind)) needs |= 2;
    if (checked(Check::Prison)) needs |= 4;
    r.setU16(field::needbits, needs);

    // Only the report month's byte in the parity slot is written, and its bits above the kind are
    // kept.
    const int R = doc_.reportMonthIndex(), p = pioSlot();
    const uint8_t old = r.byte(field::Pio, R, p);
    // An existing auxiliary kind survives unless a regular or special box wins: with old 0x41 and
    // no box ticked the byte stays 0x41; with old 0x42 and no box it becomes 0x40.
    int kind = 0;
    if (checked(Check::RegularPioneer))
        kind = 2;
    else if (checked(Check::SpecialPioneer))
        kind = 3;
    else if ((old & 3) == 1 || checked(Check::ContinuousAux))
        kind = 1;
    r.setByte(field::Pio, R, p, static_cast<uint8_t>((old & ~3) | kind));

    r.setU8(field::hope, checked(Check::Anointed) ? 'A' : 'O');
    r.setU8(field::group, static_cast<uint8_t>(group_));
    r.setU16(field::household, household_);
}

// Refused when the document is full or no free id remains; Dropped when placeAndCheck rejects the
// new record.
CPublisherEditor::SaveResult CPublisherEditor::commitAdding()
{
    if (refuseWhenFull(doc_))
        return SaveResult::Refused;
    // The id picked at load time may have been taken since, for example by another addition in the
    // same session.
    if (copy_.id() == 0 || findById(copy_.id()) != 0)
        copy_.setId(newPersonId(doc_, addList_ == kListBibleStudent ? kFirstStudentId : kFirstPublisherId));
    if (copy_.id() == 0) {
        doc_.prompter().message(txt::kNoFreeId, CPrompter::Icon::Warning);
        return SaveResult::Refused;
    }
    const int before = doc_.count();
    doc_.append(copy_);
    const int k = doc_.count() - 1;
    // The namesake the duplicate question will be about.
    const int namesake = doc_.namesakeOf(k);
    const uint16_t namesakeId = namesake != 0 ? doc_.record(namesake).id() : 0;
    if (!doc_.placeAndCheck(k, true)) {
        doc_.rebuildIndexes();
        return SaveResult::Dropped;
    }
    // The count did not grow, so the new data went into the namesake's place.
    if (doc_.count() == before && namesakeId != 0) {
        // The earlier record was overwritten with the new data; it keeps its own id so that
        // household links, remarks and appointments that name it still find it.
        const int replaced = findById(copy_.id());
        if (replaced != 0)
            doc_.record(replaced).setId(namesakeId);
        copy_.setId(namesakeId);
    }
    doc_.rebuildIndexes();
    session_.selected = 0;
    adding_ = false;
    // A new record (not an earlier namesake overwritten): Cancel takes it away again.
    addedHere_ = doc_.count() > before;
    index_ = findById(copy_.id());
    return SaveResult::Saved;
}

// Looks the record up by id first, because side dialogs may have moved it since load.
void CPublisherEditor::commitEditing()
{
    const int found = findById(copy_.id());
    if (found != 0)
        index_ = found;
    doc_.record(index_) = copy_;
    if (nameChanged_)
        doc_.placeAndCheck(index_, false);
    doc_.rebuildIndexes();
    index_ = findById(copy_.id());
    nameChanged_ = false;
}

// Writes the extension only when an existing one changed or a new one is non-empty; a write that
// returns 0 leaves the link unchanged and warns.
void CPublisherEditor::writeExtension(const std::string& email)
{
    CRecord& r = doc_.record(index_);
    const uint16_t xten = r.u16(field::xten);
    const CExtension old = xten != 0 ? doc_.extensionOf(index_) : CExtension{};
    CExtension ext = old;
    ext.email = email;
    if ((xten != 0 && !(ext == old)) || (xten == 0 && !ext.empty())) {
        const int n = doc_.extensions().write(doc_.folder(), r.id(), ext);
        if (n == 0)
            doc_.prompter().message(formatText(txt::kEmailNotSaved, {toUtf8(doc_.displayName(index_))}),
                                    CPrompter::Icon::Warning);
        else
            r.setU16(field::xten, static_cast<uint16_t>(n));
    }
    // An empty extension always unlinks the record, even when nothing was written.
    if (ext.empty())
        r.setU16(field::xten, 0);
}

void CPublisherEditor::recordAppointments()
{
    CAppointmentTable& t = doc_.appointments();
    const uint16_t id = copy_.id();
    auto full = [&] {
        doc_.prompter().message(formatText(txt::kAppointmentsFull, {toUtf8(doc_.displayName(index_)),
                                                                    std::to_string(kAppointmentCapacity)}),
                                CPrompter::Icon::Warning);
    };
    // Marker m is stored as appointment kind m+1 with empty start and end; each failed set reports
    // the full table.
    for (size_t m = 0; m < markers_.size(); ++m)
        if (markers_[m] && !t.set(id, static_cast<uint16_t>(m + 1), "", ""))
            full();
    markers_.fill(false);
    if (checked(Check::Consent)) {
        if (!t.set(id, kConsentKind, date(Date::Consent).stored(), ""))
            full();
    } else {
        // Unticking consent removes its appointment.
        removeAppointment(doc_, id, kConsentKind);
    }
}

// Adding, form changes or pending markers always need a write; otherwise the stored record must
// still equal the copy, which catches status edits.
bool CPublisherEditor::nothingToWrite() const
{
    // Nothing typed or ticked (the e-mail and the consent are part of the form), no status set and
    // no marker waiting: the stored record is the one loaded.
    if (adding_ || changed() || std::any_of(markers_.begin(), markers_.end(), [](bool m) { return m; }))
        return false;
    const int i = findById(copy_.id());
    return i != 0 && doc_.record(i) == copy_;
}

// Order matters: index_ is only valid after commitAdding or commitEditing, and writeExtension and
// recordAppointments then use it; reloading copy_ picks up what they wrote.
CPublisherEditor::SaveResult CPublisherEditor::save()
{
    std::array<std::string, 7> cp1252;
    if (!validate(cp1252))
        return SaveResult::Invalid;
    if (!lastNamePresent())
        return SaveResult::NoLastName;
    // OK on an unchanged publisher writes nothing back: the data set stays unmodified.
    if (nothingToWrite())
        return SaveResult::Saved;
    buildCopy(cp1252);
    if (adding_) {
        const SaveResult r = commitAdding();
        if (r != SaveResult::Saved)
            return r;
    } else {
        commitEditing();
    }
    writeExtension(cp1252[at(Text::Email)]);
    recordAppointments();
    copy_ = doc_.record(index_);
    loaded_ = state();
    doc_.setModified();
    session_.saved = true;
    return SaveResult::Saved;
}

// Side dialogs need a stored record, so an addition is always saved first; an unchanged edited
// record needs no save.
bool CPublisherEditor::saveForSideDialog()
{
    if (!addingForm() && !changed())
        return true;
    return save() == SaveResult::Saved;
}

// Runs the same checks as save() without writing; the missing-name warning appears only when
// something was typed.
bool CPublisherEditor::readyToSave()
{
    std::array<std::string, 7> cp1252;
    if (!validate(cp1252))
        return false;
    if (lastNamePresent())
        return true;
    if (changed())
        doc_.prompter().message(txt::kLastNameMissing, CPrompter::Icon::Warning);
    return false;
}

// True means the editor may close; a missing last name closes it only when nothing was changed.
bool CPublisherEditor::ok()
{
    switch (save()) {
    case SaveResult::Invalid:
    case SaveResult::Refused: return false;
    case SaveResult::NoLastName:
        // Closing would throw away what was typed: say so and stay.
        if (changed()) {
            doc_.prompter().message(txt::kLastNameMissing, CPrompter::Icon::Warning);
            return false;
        }
        return true;
    case SaveResult::Saved:
    case SaveResult::Dropped: return true;
    }
    return true;
}

// Saves first and moves only after a successful save; the age lines are cleared on failure.
bool CPublisherEditor::step(int delta)
{
    if (!controlVisible(Control::Next))
        return false;
    const SaveResult r = save();
    if (r != SaveResult::Saved) {
        ages_ = {};
        if (r == SaveResult::NoLastName && changed())
            doc_.prompter().message(txt::kLastNameMissing, CPrompter::Icon::Warning);
        return false;
    }
    const auto& active = doc_.listIndexes(kListActive);
    const auto it = std::find(active.begin(), active.end(), index_);
    if (it == active.end())
        return false;
    const int n = static_cast<int>(active.size());
    // Wraps around the active list: with 5 entries at position 0, delta -1 gives ((0-1)%5+5)%5 =
    // 4.
    const int pos = ((static_cast<int>(it - active.begin()) + delta) % n + n) % n;
    session_.selected = pos;
    load(active[static_cast<size_t>(pos)]);
    return true;
}

// Replays the household log newest first, so a member changed twice ends up with its oldest link.
void CPublisherEditor::cancel()
{
    for (auto it = householdLog_.rbegin(); it != householdLog_.rend(); ++it) {
        const int i = findById(it->member);
        if (i != 0)
            doc_.record(i).setU16(field::household, it->oldLink);
        if (it->member == copy_.id())
            household_ = it->oldLink;
    }
    householdLog_.clear();
    // A record stored only for a side dialog is deleted again, and the editor returns to adding
    // mode.
    if (addedHere_) {
        // Stored only so that a side dialog could work on it: Cancel drops the addition.
        const int i = findById(copy_.id());
        if (i != 0)
            deletePermanently(doc_, i);
        doc_.rebuildIndexes();
        doc_.setModified();
        addedHere_ = false;
        adding_ = true;
    }
}

// With no source, saves this record and remembers its id; with a source, pastes its address, phone
// and group into the form, or forgets a source that no longer exists.
bool CPublisherEditor::copyOrPaste()
{
    if (session_.copySource == 0) {
        if (adding_ || save() != SaveResult::Saved)
            return false;
        session_.copySource = copy_.id();
        return true;
    }
    const int source = findById(session_.copySource);
    if (source == 0) {
        session_.copySource = 0;
        return false;
    }
    const CRecord& s = doc_.record(source);
    texts_[at(Text::Address)] = toUtf8(s.text(field::addr));
    texts_[at(Text::Phone)] = toUtf8(s.text(field::phone));
    group_ = s.u8(field::group);
    return true;
}

void CPublisherEditor::clearCopySource() { session_.copySource = 0; }

CDeleteDialogModel CPublisherEditor::deleteDialog() const
{
    return CDeleteDialogModel(adding_ ? std::string() : toUtf8(doc_.displayName(index_)), doc_.reportMonth());
}

// Nothing happens while adding or when the id is no longer stored; either delete clears the copy
// source, because it may name this record.
void CPublisherEditor::deletePublisher(const CDeleteDialogModel& dialog)
{
    if (adding_)
        return;
    const int i = findById(copy_.id());
    if (i == 0)
        return;
    if (dialog.permanent())
        deletePermanently(doc_, i);
    else
        deleteTemporarily(doc_, i, dialog.month(), dialog.year());
    doc_.rebuildIndexes();
    session_.copySource = 0;
    session_.saved = true;
    doc_.setModified();
}

} // namespace kelvo
