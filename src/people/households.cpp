/*
 * Households tie members to a head of family: a member's `household` field holds the head's id.
 * householdHead accepts a link only when it points at another record on a household list that
 * carries the head flag. repairHouseholdLinks and householdMemberNames both rely on that check.
 * CHouseholdModel keeps the dialog's rows (head first, then validated members). It changes links
 * only through setLink, which reports each change to the optional log and marks the document
 * modified, and it rebuilds its rows after every add or remove.
 */
#include "people/households.hpp"

#include "people/people_time_strings.hpp"
#include "people/typed_text.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

namespace {

// Head-of-family bit in the record's flags byte; it is also part of the flags restoreDeleted
// keeps.
constexpr uint8_t kFlagHead = 0x04;

// Only persons on these three lists can head or belong to a household; moved and deleted persons
// never count, even when their link is still stored.
bool householdList(uint8_t list)
{
    return list == kListActive || list == kListInactive || list == kListBibleStudent;
}

} // namespace

bool isHeadOfFamily(const CRecord& r) { return r.u8(field::flags) & kFlagHead; }

// The link is rejected when it is 0, points at the record itself, names an id that indexOfId
// cannot find (index 0), or names a record that is off the household lists or lacks the head flag.
// For example, a link to a moved person who still has the head flag gives 0.
uint16_t householdHead(const CKelvoDoc& doc, int index)
{
    const CRecord& r = doc.record(index);
    const uint16_t link = r.u16(field::household);
    if (link == 0 || link == r.id())
        return 0;
    const int head = doc.indexOfId(link);
    if (head == 0 || !householdList(doc.record(head).list()) || !isHeadOfFamily(doc.record(head)))
        return 0;
    // A head belongs to no other household, so a link never leads on from the head.
    return link;
}

// Record index 0 is skipped, as in every loop here. The document is marked modified only when at
// least one link was actually cleared.
int repairHouseholdLinks(CKelvoDoc& doc)
{
    int cleared = 0;
    for (int i = 1; i < doc.count(); ++i) {
        CRecord& r = doc.record(i);
        if (r.u16(field::household) != 0 && householdHead(doc, i) == 0) {
            r.setU16(field::household, 0);
            ++cleared;
        }
    }
    if (cleared)
        doc.setModified();
    return cleared;
}

// Members appear in record-index order. A headId of 0 matches no one and yields an empty string.
std::string householdMemberNames(const CKelvoDoc& doc, uint16_t headId)
{
    std::string out;
    for (int i = 1; i < doc.count(); ++i) {
        const CRecord& r = doc.record(i);
        if (r.id() == headId || !householdList(r.list()) || householdHead(doc, i) != headId || headId == 0)
            continue;
        if (!out.empty())
            out += ", ";
        out += toUtf8(doc.displayName(i));
    }
    return out;
}

// Row 0 is the head's row. A member who is not the head starts on his own row, so removeVisible is
// true for him at once; if his row is missing, row 0 stays selected.
CHouseholdModel::CHouseholdModel(CKelvoDoc& doc, uint16_t headId, uint16_t ownId, HouseholdLog log)
    : doc_(doc), head_(headId), own_(ownId), log_(std::move(log))
{
    rebuild();
    selected_ = 0;
    if (!ownerIsHead())
        for (size_t k = 0; k < rows_.size(); ++k)
            if (doc_.record(rows_[k]).id() == own_)
                selected_ = static_cast<int>(k);
}

// A member needs both the raw link equal to head_ and a passing householdHead check, so stale
// links are never listed. When the old selection falls off the end, it resets to 0, or to -1 when
// there are no rows.
void CHouseholdModel::rebuild()
{
    rows_.clear();
    const int head = doc_.indexOfId(head_);
    if (head != 0)
        rows_.push_back(head);
    for (int i = 1; i < doc_.count(); ++i) {
        const CRecord& r = doc_.record(i);
        if (i != head && householdList(r.list()) && r.u16(field::household) == head_ && head_ != 0
            && householdHead(doc_, i) == head_)
            rows_.push_back(i);
    }
    if (selected_ >= static_cast<int>(rows_.size()))
        selected_ = rows_.empty() ? -1 : 0;
}

std::string CHouseholdModel::title() const
{
    const int head = doc_.indexOfId(head_);
    return head == 0 ? std::string() : toUtf8(doc_.displayName(head));
}

std::string CHouseholdModel::caption() { return std::string(txt::kHouseholdCaption); }

// Inactive and Bible-student members get a list mark ("i" or "s") through kListMarkFormat. Active
// members get none.
std::vector<std::string> CHouseholdModel::lines() const
{
    std::vector<std::string> out;
    for (int i : rows_) {
        std::string line = toUtf8(doc_.displayName(i));
        const uint8_t list = doc_.record(i).list();
        if (list == kListInactive)
            line += printfText(std::string(txt::kListMarkFormat).c_str(), "i");
        else if (list == kListBibleStudent)
            line += printfText(std::string(txt::kListMarkFormat).c_str(), "s");
        out.push_back(line);
    }
    return out;
}

void CHouseholdModel::select(int row)
{
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        selected_ = row;
}

// The head's row can never be removed. Any other row can be removed by the head-owner, but only
// the owner's own row by a member.
bool CHouseholdModel::removeVisible() const
{
    if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size()))
        return false;
    const uint16_t id = doc_.record(rows_[static_cast<size_t>(selected_)]).id();
    if (id == head_)
        return false;
    return ownerIsHead() || id == own_;
}

std::string CHouseholdModel::removeText() const
{
    // When removal is not allowed, the bare prefix is returned, so the button text never shows a
    // name it cannot act on.
    if (!removeVisible())
        return std::string(txt::kRemoveMemberPrefix);
    return std::string(txt::kRemoveMemberPrefix) + toUtf8(doc_.displayName(rows_[static_cast<size_t>(selected_)]));
}

// An unchanged link is a no-op: no log entry and no modified flag. The log receives the member's
// id together with the old and new link values.
void CHouseholdModel::setLink(int index, uint16_t link)
{
    CRecord& r = doc_.record(index);
    const uint16_t old = r.u16(field::household);
    if (old == link)
        return;
    r.setU16(field::household, link);
    if (log_)
        log_(r.id(), old, link);
    doc_.setModified();
}

// The result tells the caller whether the member removed himself; the row is cleared before the
// rows are rebuilt.
bool CHouseholdModel::remove()
{
    if (!removeVisible())
        return false;
    const int index = rows_[static_cast<size_t>(selected_)];
    const bool self = doc_.record(index).id() == own_;
    setLink(index, 0);
    rebuild();
    return self;
}

// This looks at raw links only and does not require `id` to carry the head flag. A non-head that
// others still point at therefore counts as having members.
bool CHouseholdModel::hasMembers(uint16_t id) const
{
    for (int i = 1; i < doc_.count(); ++i)
        if (doc_.record(i).id() != id && householdList(doc_.record(i).list()) && doc_.record(i).u16(field::household) == id)
            return true;
    return false;
}

// Candidates are grouped by list in the order active, inactive, Bible student, and the head is
// left out. A head with members gets " *", which takes precedence over " #" for someone validly
// linked to a different head.
std::vector<CHouseholdModel::CCandidate> CHouseholdModel::candidates() const
{
    std::vector<CCandidate> out;
    for (int kind : {kListActive, kListInactive, kListBibleStudent}) {
        for (int i : doc_.listIndexes(kind)) {
            const CRecord& r = doc_.record(i);
            if (r.id() == head_)
                continue;
            CCandidate c{i, toUtf8(doc_.displayName(i)), isHeadOfFamily(r) && hasMembers(r.id()),
                         householdHead(doc_, i) != 0 && householdHead(doc_, i) != head_};
            if (c.headWithMembers)
                c.line += " *";
            else if (c.elsewhere)
                c.line += " #";
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::string CHouseholdModel::chooserTitle() { return std::string(txt::kChooseMember); }

// Only a head-owner can add. The index must be a real record (1..count-1) on a household list, and
// a head who still has members is refused. A head without members loses the head flag when
// joining, which keeps heads out of other households.
bool CHouseholdModel::add(int index)
{
    if (!addVisible() || index <= 0 || index >= doc_.count())
        return false;
    CRecord& r = doc_.record(index);
    if (r.id() == head_ || !householdList(r.list()) || (isHeadOfFamily(r) && hasMembers(r.id())))
        return false;
    setLink(index, head_);
    if (isHeadOfFamily(r)) {
        r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & ~kFlagHead));
        doc_.setModified();
    }
    rebuild();
    return true;
}

} // namespace kelvo
