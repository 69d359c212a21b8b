/*
 * Backs the field service group dialogs by reading and writing the document's group table, person
 * records and settings directly, with no copies to commit. The groups dialog snapshots the raw
 * table when built, and done() compares against that snapshot to decide whether the document
 * changed. The editor checks every text before storing any, and asks before an emptied overseer
 * undefines groups. The members dialog rebuilds both lists from the records on every call, so each
 * filter or group change resets the right-hand selection. The other-group model edits the settings
 * label and flags bit 0x10 on the records.
 */
#include "people/group_dialogs.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "store/group_rules.hpp"
#include "people/people_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>

namespace kelvo {

namespace {

// The document's display name for record i, converted to UTF-8 for the dialogs.
std::string personName(const CKelvoDoc& doc, int i) { return toUtf8(doc.displayName(i)); }

// A name counts as marked when it is non-empty and activePublisherNamed gives 0 for it; an empty
// overseer or assistant is never marked.
bool marked(const CKelvoDoc& doc, const std::string& text)
{
    return !text.empty() && activePublisherNamed(doc, text) == 0;
}

// "Muokkaa <name>", or "Muokkaa Ryhmä n" when the group shows no name.
std::string editGroupText(const CGroupTable& t, int g)
{
    // A name is shown only when the group is defined, its name is in use and the stored name is
    // longer than one character; a one-character name falls back to kGroupWord followed by the
    // number, e.g. " 3" for group 3.
    const bool named = groupDefined(t, g) && t.nameInUse(g) && t.text(g, GroupText::Name).size() > 1;
    const std::string what = named ? groupDisplayName(t, g) : std::string(txt::kGroupWord) + " " + std::to_string(g);
    return formatText(txt::kEditGroupFormat, {what});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Groups dialog

CGroupsDialogModel::CGroupsDialogModel(CKelvoDoc& doc) : doc_(doc), before_(doc.groups().raw()) {}

std::string CGroupsDialogModel::title() const { return std::string(txt::kGroupsTitle); }

std::array<std::string, 5> CGroupsDialogModel::columnTitles() const
{
    return {std::string(txt::kColOverseer), std::string(txt::kColAssistant), std::string(txt::kColPlace),
            std::string(txt::kColDay), std::string(txt::kColTime)};
}

// Builds one line per group from 1 to kGroupCount. An undefined group gets only "#g" as its text,
// with every other field left empty and both marks false.
std::vector<CGroupsDialogModel::CLine> CGroupsDialogModel::lines() const
{
    const CGroupTable& t = doc_.groups();
    std::vector<CLine> out;
    for (int g = 1; g <= kGroupCount; ++g) {
        CLine l;
        l.group = g;
        l.defined = groupDefined(t, g);
        if (!l.defined) {
            l.text = "#" + std::to_string(g);
            out.push_back(std::move(l));
            continue;
        }
        const std::string overseer = t.text(g, GroupText::Overseer);
        const std::string assistant = t.text(g, GroupText::Assistant);
        l.overseerMarked = marked(doc_, overseer);
        l.assistantMarked = marked(doc_, assistant);
        // A marked name gets a leading "*" both in its own field and in the combined line text, so
        // both views agree.
        const char* m1 = l.overseerMarked ? "*" : "";
        const char* m2 = l.assistantMarked ? "*" : "";
        l.overseer = m1 + toUtf8(overseer);
        l.assistant = m2 + toUtf8(assistant);
        l.place = toUtf8(t.text(g, GroupText::Place));
        l.day = dayName(t.day(g));
        l.time = toUtf8(t.text(g, GroupText::Time));
        // The argument order ("#", number, marker, overseer, marker, assistant, place, day, time)
        // must match the conversions in kGroupLineFormat.
        l.text = printfText(txt::kGroupLineFormat.data(), "#", g, m1, toUtf8(overseer).c_str(), m2,
                            toUtf8(assistant).c_str(), l.place.c_str(), l.day.c_str(), l.time.c_str());
        out.push_back(std::move(l));
    }
    return out;
}

// Rebuilds every line, and is true when any defined group has a marked overseer or assistant.
bool CGroupsDialogModel::noteVisible() const
{
    for (const auto& l : lines())
        if (l.overseerMarked || l.assistantMarked)
            return true;
    return false;
}

std::string CGroupsDialogModel::note() const { return std::string(txt::kNotInFile); }

// Allows selecting the groups already counted plus the first one after them. With a count of 4,
// select(9) gives 5 and select(0) gives 1; with a count of 20 the limit stays at kGroupCount.
void CGroupsDialogModel::select(int g)
{
    const int firstUndefined = std::min(doc_.groups().count() + 1, kGroupCount);
    selected_ = std::clamp(g, 1, firstUndefined);
}

std::string CGroupsDialogModel::editButtonText() const { return editGroupText(doc_.groups(), selected_); }

bool CGroupsDialogModel::membersEnabled() const { return doc_.countList(kListActive) > 0; }

CGroupEditorModel CGroupsDialogModel::editor() const { return CGroupEditorModel(doc_, selected_); }

CGroupMembersModel CGroupsDialogModel::members() const { return CGroupMembersModel(doc_, selected_); }

// leadingGroupsWithOverseer decides the new count. Comparing raw bytes marks the document modified
// only on a real change. Refreshing the snapshot keeps a second done() with no further edits from
// marking it again.
void CGroupsDialogModel::done()
{
    CGroupTable& t = doc_.groups();
    t.setCount(leadingGroupsWithOverseer(t));
    if (t.raw() != before_)
        doc_.setModified();
    before_ = t.raw();
}

// ---------------------------------------------------------------------------------------------
// Group editor

namespace {

// Maps the editor's Text order (Overseer, Assistant, Place, Time, Name) to table fields. texts_[k]
// and stored[k] are indexed by this order, so it must follow the enum.
constexpr GroupText kTextOf[] = {GroupText::Overseer, GroupText::Assistant, GroupText::Place, GroupText::Time,
                                 GroupText::Name};

} // namespace

// The group number is clamped into 1..kGroupCount. A stored day above 6 starts as 0, the same
// range setDay accepts.
CGroupEditorModel::CGroupEditorModel(CKelvoDoc& doc, int group) : doc_(doc), group_(std::clamp(group, 1, kGroupCount))
{
    const CGroupTable& t = doc.groups();
    for (size_t k = 0; k < texts_.size(); ++k)
        texts_[k] = toUtf8(t.text(group_, kTextOf[k]));
    day_ = t.day(group_) <= 6 ? t.day(group_) : 0;
    nameBox_ = t.nameInUse(group_);
}

std::string CGroupEditorModel::title() const
{ return editGroupText(doc_.groups(), group_); }

std::string CGroupEditorModel::text(Text t) const { return texts_[static_cast<size_t>(t)]; }

void CGroupEditorModel::setText(Text t, std::string utf8) { texts_[static_cast<size_t>(t)] = std::move(utf8); }

void CGroupEditorModel::setDay(int d)
{
    if (d >= 0 && d <= 6)
        day_ = d;
}

std::vector<std::string> CGroupEditorModel::dayEntries() const
{
    return {txt::kDayNames.begin(), txt::kDayNames.end()};
}

// Record 0 and indexes at or past count() are ignored. Slot 0 is the overseer in kTextOf order.
void CGroupEditorModel::chooseOverseer(int recordIndex)
{
    if (recordIndex > 0 && recordIndex < doc_.count())
        texts_[0] = toUtf8(fullName(doc_.record(recordIndex)));
}

// Slot 1 is the assistant. The same index range as chooseOverseer applies.
void CGroupEditorModel::chooseAssistant(int recordIndex)
{
    if (recordIndex > 0 && recordIndex < doc_.count())
        texts_[1] = toUtf8(fullName(doc_.record(recordIndex)));
}

// Each check pairs a text with its maximum and the label used in the warning.
bool CGroupEditorModel::ok()
{
    struct Check {
        Text t;
        int max;
        std::string_view label;
    };
    const Check checks[] = {{Text::Overseer, kGroupOverseerMax, txt::kColOverseer},
                            {Text::Assistant, kGroupAssistantMax, txt::kColAssistant},
                            {Text::Place, kGroupPlaceMax, txt::kColPlace},
                            {Text::Time, kGroupTimeMax, txt::kColTime},
                            {Text::Name, kGroupNameMax, txt::kGroupNameOptional}};
    std::array<std::string, 5> stored;
    // Every text is checked before anything is stored. The first refusal shows its message and
    // returns false, so the table is left untouched. Only the name is trimmed first; the other
    // texts are checked as typed. stored keeps the CP1252 form each check returns.
    for (const auto& c : checks) {
        std::string typed = text(c.t);
        if (c.t == Text::Name)
            typed = trim(typed);
        const CFieldCheck r = checkTypedText(typed, c.max, c.label);
        if (!r.ok) {
            doc_.prompter().message(r.message, CPrompter::Icon::Warning);
            return false;
        }
        stored[static_cast<size_t>(c.t)] = r.cp1252;
    }
    CGroupTable& t = doc_.groups();
    // A whitespace-only overseer counts as empty for the question. Answering No returns false
    // before any field is written.
    if (!confirmUndefining(trim(stored[static_cast<size_t>(Text::Overseer)]).empty()))
        return false;
    for (size_t k = 0; k < stored.size(); ++k)
        t.setText(group_, kTextOf[k], stored[k]);
    t.setDay(group_, static_cast<uint8_t>(day_));
    const std::string& name = stored[static_cast<size_t>(Text::Name)];
    // The name counts as in use only when the box is ticked and the stored name is non-empty.
    t.setNameInUse(group_, nameBox_ && !name.empty());
    // Editing a group past the count with an overseer raises the count to this group. For example,
    // a count of 3 and group 4 give 4. done() later recomputes the count from the table.
    if (t.count() < group_ && !stored[static_cast<size_t>(Text::Overseer)].empty())
        t.setCount(group_);
    // Set on every accepted OK, even when no text changed.
    doc_.setModified();
    return true;
}

// Without an empty overseer, or for a group already past the count, nothing is asked. Otherwise
// the active publishers whose group lies between this group and the last counted one are counted
// for the question.
bool CGroupEditorModel::confirmUndefining(bool overseerEmpty) const
{
    const CGroupTable& t = doc_.groups();
    // The groups count only up to the first one without an overseer: clearing this one drops
    // every later group too when the list is closed. Say how much, and let the user step back.
    if (!overseerEmpty || group_ > t.count())
        return true;
    const int last = t.count();
    int publishers = 0;
    for (int i : doc_.listIndexes(kListActive)) {
        const int g = doc_.record(i).u8(field::group);
        if (g >= group_ && g <= last)
            ++publishers;
    }
    // For example, group 3 with a count of 5 gives "#3–#5", 3 groups, and the publishers in groups
    // 3 to 5. Editing the last group gives just "#5".
    const std::string groups = group_ == last ? "#" + std::to_string(group_)
                                              : "#" + std::to_string(group_) + "–#" + std::to_string(last);
    const std::string text = formatText(txt::kUndefineGroupsQuestion,
                                        {std::to_string(group_), std::to_string(last - group_ + 1), groups,
                                         std::to_string(publishers)});
    // The default answer is No, so only an explicit Yes lets the undefining go ahead.
    return doc_.prompter().ask(text, CPrompter::Buttons::YesNo, CPrompter::Answer::No, CPrompter::Icon::Warning)
           == CPrompter::Answer::Yes;
}

// ---------------------------------------------------------------------------------------------
// Members dialog

CGroupMembersModel::CGroupMembersModel(CKelvoDoc& doc, int group) : doc_(doc), group_(std::clamp(group, 1, kGroupCount))
{
}

std::string CGroupMembersModel::title() const
{
    return formatText(txt::kMembersTitle, {printfText("%2d", group_)});
}

std::vector<std::string> CGroupMembersModel::groupEntries() const
{
    std::vector<std::string> out;
    for (int g = 1; g <= kGroupCount; ++g)
        out.push_back(printfText("%2d", g));
    return out;
}

// Out-of-range values and the current group are ignored. A change clears the right selection,
// because the right list excludes the current group and its positions shift.
void CGroupMembersModel::setGroup(int g)
{
    if (g < 1 || g > kGroupCount || g == group_)
        return;
    group_ = g;
    selectedRight_ = -1;
}

void CGroupMembersModel::setIncludeInactive(bool on)
{
    includeInactive_ = on;
    selectedRight_ = -1;
}

// Active records always qualify; inactive ones qualify only while includeInactive_ is set.
bool CGroupMembersModel::candidate(const CRecord& r) const
{
    return r.list() == kListActive || (includeInactive_ && r.list() == kListInactive);
}

// Scans records from index 1. Inactive members are kept but get " *" appended and are flagged, so
// the count texts can separate them.
std::vector<CGroupMembersModel::CLine> CGroupMembersModel::leftLines() const
{
    std::vector<CLine> out;
    for (int i = 1; i < doc_.count(); ++i) {
        const CRecord& r = doc_.record(i);
        if (!candidate(r) || r.u8(field::group) != group_)
            continue;
        const bool inactive = r.list() == kListInactive;
        out.push_back({i, personName(doc_, i) + (inactive ? " *" : ""), inactive});
    }
    return out;
}

// Only active members are counted; inactive ones appear in inactiveCountText instead.
std::string CGroupMembersModel::countText() const
{
    int n = 0;
    for (const auto& l : leftLines())
        n += l.inactive ? 0 : 1;
    return printfText("%d ", n) + std::string(txt::kPublishersWord);
}

// Shown only while inactive records are included and at least one of them is in this group.
bool CGroupMembersModel::inactiveCountVisible() const
{
    if (!includeInactive_)
        return false;
    for (const auto& l : leftLines())
        if (l.inactive)
            return true;
    return false;
}

std::string CGroupMembersModel::inactiveCountText() const
{
    int n = 0;
    for (const auto& l : leftLines())
        n += l.inactive ? 1 : 0;
    return printfText(txt::kInactiveCountFormat.data(), n, std::string(txt::kInactiveWord).c_str());
}

std::vector<std::string> CGroupMembersModel::filterEntries() const
{
    std::vector<std::string> out{std::string(txt::kAllGroups)};
    for (int g = 1; g <= kGroupCount; ++g)
        out.push_back(std::to_string(g));
    return out;
}

// 0 shows every group; 1..kGroupCount limits the list to that group. Any other value is ignored
// and keeps the current selection.
void CGroupMembersModel::setFilter(int f)
{
    if (f >= 0 && f <= kGroupCount) {
        filter_ = f;
        selectedRight_ = -1;
    }
}

// Candidates with group 0, recounted from the records on each call.
int CGroupMembersModel::unassignedCount() const
{
    int n = 0;
    for (int i = 1; i < doc_.count(); ++i) {
        const CRecord& r = doc_.record(i);
        if (candidate(r) && r.u8(field::group) == 0)
            ++n;
    }
    return n;
}

bool CGroupMembersModel::unassignedBoxVisible() const { return unassignedCount() != 0; }

std::string CGroupMembersModel::unassignedBoxText() const
{
    return printfText("%d %s", unassignedCount(), std::string(txt::kWithoutGroup).c_str());
}

void CGroupMembersModel::setUnassignedOnly(bool on)
{
    unassignedOnly_ = on;
    selectedRight_ = -1;
}

// Lists the candidates outside the current group. A person in another group is shown as "name
// (g)".
std::vector<CGroupMembersModel::CLine> CGroupMembersModel::rightLines() const
{
    std::vector<CLine> out;
    for (int i = 1; i < doc_.count(); ++i) {
        const CRecord& r = doc_.record(i);
        const int g = r.u8(field::group);
        if (!candidate(r) || g == group_)
            continue;
        // The unassigned-only switch has effect only while its box is visible. With no unassigned
        // candidates, the setting stays stored but is ignored.
        if (unassignedOnly_ && unassignedBoxVisible() && g != 0)
            continue;
        // Unassigned people (group 0) pass any filter, so they stay reachable whichever group is
        // filtered.
        if (filter_ != 0 && g != filter_ && g != 0)
            continue;
        const bool inactive = r.list() == kListInactive;
        std::string text = g != 0 ? printfText("%s (%d)", personName(doc_, i).c_str(), g) : personName(doc_, i);
        if (inactive)
            text += " *";
        out.push_back({i, std::move(text), inactive});
    }
    return out;
}

// Any position outside the current right list becomes -1.
void CGroupMembersModel::selectRight(int pos)
{
    const int n = static_cast<int>(rightLines().size());
    selectedRight_ = pos >= 0 && pos < n ? pos : -1;
}

std::string CGroupMembersModel::selectedName() const
{
    const auto lines = rightLines();
    if (selectedRight_ < 0 || selectedRight_ >= static_cast<int>(lines.size()))
        return {};
    return personName(doc_, lines[static_cast<size_t>(selectedRight_)].index);
}

std::string CGroupMembersModel::targetText() const
{
    return formatText(txt::kToGroup, {printfText(" #%d", group_)});
}

// The list is rebuilt to turn the stored position into a record index.
bool CGroupMembersModel::choose()
{
    const auto lines = rightLines();
    if (selectedRight_ < 0 || selectedRight_ >= static_cast<int>(lines.size()))
        return false;
    doc_.record(lines[static_cast<size_t>(selectedRight_)].index).setU8(field::group, static_cast<uint8_t>(group_));
    doc_.setModified();
    // The list got shorter: keep the same place, or the last line.
    const int n = static_cast<int>(rightLines().size());
    selectedRight_ = n == 0 ? -1 : std::min(selectedRight_, n - 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Editor group chooser

CGroupChooserModel::CGroupChooserModel(const CKelvoDoc& doc, int current) : doc_(doc), current_(current)
{
    // A current value outside 1..kGroupCount leaves nothing selected, so result() returns that old
    // value unchanged.
    selected_ = current >= 1 && current <= kGroupCount ? current : 0;
}

std::string CGroupChooserModel::title() const { return std::string(txt::kGroupChooserTitle); }

std::vector<std::string> CGroupChooserModel::entries() const
{
    std::vector<std::string> out;
    for (int g = 1; g <= kGroupCount; ++g)
        out.push_back(printfText("%02d", g));
    return out;
}

void CGroupChooserModel::select(int g)
{
    if (g >= 1 && g <= kGroupCount)
        selected_ = g;
}

std::string CGroupChooserModel::displayName() const { return groupDisplayName(doc_.groups(), selected_); }

// Empty when nothing is selected or the group has no overseer.
std::string CGroupChooserModel::overseerLine() const
{
    if (selected_ == 0)
        return {};
    const std::string overseer = doc_.groups().text(selected_, GroupText::Overseer);
    if (overseer.empty())
        return {};
    return formatText(txt::kOverseerTitle, {toUtf8(overseer)});
}

std::string CGroupChooserModel::assistant() const
{
    return selected_ == 0 ? std::string() : toUtf8(doc_.groups().text(selected_, GroupText::Assistant));
}

std::string CGroupChooserModel::membersTitle() const { return std::string(txt::kGroupMembers); }

// Only active-list records whose group equals the selection are listed, in the order listIndexes
// gives.
std::vector<std::string> CGroupChooserModel::members() const
{
    std::vector<std::string> out;
    if (selected_ == 0)
        return out;
    for (int i : doc_.listIndexes(kListActive))
        if (doc_.record(i).u8(field::group) == selected_)
            out.push_back(personName(doc_, i));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Report group chooser

CReportGroupChooserModel::CReportGroupChooserModel(const CKelvoDoc& doc, int preselect, bool printing)
    : doc_(doc), printing_(printing)
{
    // The preselection is clamped into the counted groups. With a count of 5, 0 becomes 1 and 8
    // becomes 5. With no groups the selection stays 0.
    const int n = doc.groups().count();
    selected_ = n == 0 ? 0 : std::clamp(preselect, 1, n);
}

std::string CReportGroupChooserModel::title() const { return std::string(txt::kReportGroupChooserTitle); }

std::vector<std::string> CReportGroupChooserModel::entries() const
{
    std::vector<std::string> out;
    for (int g = 1; g <= doc_.groups().count(); ++g)
        out.push_back(groupDisplayName(doc_.groups(), g));
    return out;
}

// Only counted groups can be selected; any other value keeps the current choice.
void CReportGroupChooserModel::select(int g)
{
    if (g >= 1 && g <= doc_.groups().count())
        selected_ = g;
}

bool CReportGroupChooserModel::okVisible() const { return doc_.groups().count() > 0; }

std::string CReportGroupChooserModel::printAllText() const
{
    return std::string(txt::kPrint) + printfText(" 1 - %d", doc_.groups().count());
}

std::string CReportGroupChooserModel::printOneText() const
{
    return std::string(txt::kPrint) + printfText(" %s %d", "#", selected_);
}

// ---------------------------------------------------------------------------------------------
// Other publisher group

int otherGroupMembers(const CKelvoDoc& doc)
{
    // Scans records from index 1 and counts those with bit 0x10 set in their flags.
    int n = 0;
    for (int i = 1; i < doc.count(); ++i)
        if (doc.record(i).u8(field::flags) & 0x10)
            ++n;
    return n;
}

// The label is converted to UTF-8 for editing. Any non-zero in-use setting means enabled.
COtherGroupModel::COtherGroupModel(CKelvoDoc& doc)
    : doc_(doc), name_(toUtf8(doc.settings().otherGroupLabel)), enabled_(doc.settings().otherGroupInUse != 0)
{
}

std::string COtherGroupModel::title() const { return std::string(txt::kOtherGroupTitle); }
std::string COtherGroupModel::explanation() const { return std::string(txt::kOtherGroupExplanation); }
std::string COtherGroupModel::enableText() const { return std::string(txt::kUseThisGroup); }

// The trimmed name is checked against kOtherGroupNameMax; a refusal shows its warning here.
bool COtherGroupModel::validate() const
{
    const CFieldCheck r = checkTypedText(trim(name_), kOtherGroupNameMax, txt::kOtherGroupTitle);
    if (!r.ok)
        doc_.prompter().message(r.message, CPrompter::Icon::Warning);
    return r.ok;
}

std::string COtherGroupModel::trimmedCp1252() const { return toCp1252(trim(name_)); }

std::optional<COtherGroupModel::CRenameQuestion> COtherGroupModel::renameQuestion() const
{
    // The comparison uses the same trimmed CP1252 form that ok() would store, so surrounding
    // spaces alone never count as a rename.
    const std::string newName = trimmedCp1252();
    const std::string& oldName = doc_.settings().otherGroupLabel;
    const int members = otherGroupMembers(doc_);
    // Asked only when someone carries the mark: with no member there is nothing to decide.
    if (newName == oldName || members == 0)
        return std::nullopt;
    CRenameQuestion q;
    q.title = std::string(txt::kRenameGroupTitle);
    q.text = formatText(txt::kRenameQuestion, {countText(members, txt::kPublisherOne, txt::kPublisherMany), toUtf8(oldName)});
    q.keepChoice = formatText(txt::kRenameKeep, {toUtf8(oldName), toUtf8(newName)});
    q.removeChoice = std::string(txt::kRenameRemoveAll);
    q.members = members;
    return q;
}

// Nothing is changed unless validate() accepts the name.
bool COtherGroupModel::ok(Rename choice)
{
    if (!validate())
        return false;
    CSettings& s = doc_.settings();
    const std::string newName = trimmedCp1252();
    bool changed = false;
    if (newName != s.otherGroupLabel) {
        // renameQuestion() is re-evaluated here, so marks are cleared only when a question was
        // due. KeepMembers leaves bit 0x10 set, so the members now carry the new label.
        if (choice == Rename::RemoveAll && renameQuestion()) {
            for (int i = 1; i < doc_.count(); ++i) {
                CRecord& r = doc_.record(i);
                r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & ~0x10));
            }
        }
        s.otherGroupLabel = newName;
        changed = true;
    }
    // The group is stored as in use only when enabled and the name is non-empty. For example,
    // enabled with a blank name stores 0, and enabled_ becomes false.
    const uint8_t inUse = enabled_ && !newName.empty() ? 1 : 0;
    if (inUse != s.otherGroupInUse) {
        s.otherGroupInUse = inUse;
        changed = true;
    }
    // The model's fields are reset to what was stored, so a later renameQuestion or ok compares
    // against the new state.
    enabled_ = inUse != 0;
    name_ = toUtf8(newName);
    if (changed)
        doc_.setModified();
    return true;
}

} // namespace kelvo
