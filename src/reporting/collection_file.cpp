/*
 * Builds a group's collection file and drives the dialog that saves and mails it.
 * buildCollectionFile copies each active group member's record, zeroes its date fields, flags late
 * months, optionally empties the collection slot, renumbers remarks into a table local to the
 * file, and text-shifts the record. It then writes a header record, the records and the remark
 * entries. CCollectionDialog keeps only the group, month choice, empty option and address field;
 * counts, contact and address are worked out from the document each time they are asked for.
 * save() normalises the secretary's address into the settings before writing, and send() saves
 * first, then mails the saved path.
 */
#include "reporting/collection_file.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "reporting/collect_strings.hpp"
#include "reporting/reporting_strings.hpp"
#include "store/group_rules.hpp"
#include "store/month_totals.hpp"

#include <algorithm>
#include <cstring>

namespace kelvo {

namespace {

// Profile section that holds each group's send-to-assistant flag under assistantKey.
constexpr std::string_view kSecSection = "Sec";

// One key per group; for example, group 3 gives "Apulainen3".
std::string assistantKey(int group) { return "Apulainen" + std::to_string(group); }

// The remark text a record's Remark word names, when the table entry really is that slot's.
std::string carriedRemark(const CKelvoDoc& doc, const CRecord& r, int m, int p)
{
    const uint16_t n = r.word(field::Remark, m, p);
    const CRemarkTable& table = doc.remarks();
    // 0 means no remark, and an index past the end of the table gives an empty text instead of a
    // read.
    if (n == 0 || n >= table.size())
        return {};
    const CRemark& e = table.at(n);
    // The entry must carry this record's id, the one-based month m + 1 and parity p in the low bit
    // of its slot; an index that points at another slot's remark gives an empty text.
    if (e.id() != r.id() || e.monthNumber() != m + 1 || (e.slot() & 1) != p)
        return {};
    return e.text();
}

bool anyFigure(const CRecord& r, int m, int p)
{
    // Five word fields, 72 bytes apart from Plcmts onward; any non-zero one counts as a figure.
    for (int k = 0; k < 5; ++k)
        if (r.word(field::Plcmts + 72 * k, m, p) != 0)
            return true;
    // The BiSt word counts when it reaches 0x1000 or carries kSharedBit.
    const uint16_t w = r.word(field::BiSt, m, p);
    return w >= 0x1000 || (w & kSharedBit) != 0;
}

} // namespace

// The group word from the string table, then the number and ".t09"; group 3 ends in "3.t09".
std::string collectionFileName(int group) { return std::string(txt::kGroup) + std::to_string(group) + ".t09"; }

// Walks the active list in order and keeps the indexes whose group byte equals group; a group
// number nobody has gives an empty list.
std::vector<int> groupPublishers(const CKelvoDoc& doc, int group)
{
    std::vector<int> out;
    for (int i : doc.listIndexes(kListActive))
        if (doc.record(i).u8(field::group) == group)
            out.push_back(i);
    return out;
}

bool reportedOrRemark(const CKelvoDoc& doc, int index, int m, int p)
{
    const CRecord& r = doc.record(index);
    if (hasReported(r, m, p))
        return true;
    // A slot with no report still counts when its remark index points into the table at a text
    // that is non-blank after trimming.
    const uint16_t n = r.word(field::Remark, m, p);
    return n > 0 && n < doc.remarks().size() && !trim(doc.remarks().at(n).text()).empty();
}

CCollectionCounts collectionCounts(const CKelvoDoc& doc, int group, CMonth month)
{
    CCollectionCounts c;
    // Every member adds to publishers; missing counts those with neither a report nor a remark in
    // the slot given by the month's index and parity.
    for (int i : groupPublishers(doc, group)) {
        ++c.publishers;
        if (!reportedOrRemark(doc, i, month.index(), month.parity()))
            ++c.missing;
    }
    return c;
}

Bytes buildCollectionFile(const CKelvoDoc& doc, int group, CMonth month, bool emptied,
                          std::string_view secretaryEmail)
{
    // c and p pick the collection slot; R and yy give the parity of late months, which may differ
    // from p.
    const int c = month.index(), p = month.parity();
    const int R = doc.reportMonthIndex(), yy = doc.reportYear();
    const std::vector<int> members = groupPublishers(doc, group);

    std::vector<CRecord> records;
    std::vector<std::string> remarks;
    for (int i : members) {
        CRecord r = doc.record(i);
        const uint16_t id = r.id();

        const CExtension ext = doc.extensionOf(i);
        const size_t at = ext.email.find('@');
        // The address field takes the extension's e-mail only when it has "@" after its first
        // character; otherwise the field is cleared.
        r.setText(field::addr, at != std::string::npos && at > 0 ? ext.email : std::string());

        // Zeroes the bapdate and birdate fields in one fill, which relies on birdate directly
        // following bapdate in the record.
        std::fill_n(r.data() + field::bapdate.offset, field::bapdate.width + field::birdate.width, uint8_t{0});
        for (const CLateEntry& e : doc.lateList().entries()) {
            // Late entries whose month is above 11 are skipped, since collectionLateByte covers
            // indexes 0-11.
            if (e.id != id || e.month > 11)
                continue;
            // The late byte is set only when the document's record holds a figure for that month
            // in that month's own parity.
            if (anyFigure(doc.record(i), e.month, parityOf(e.month, R, yy)))
                r.setU8(collectionLateByte(e.month), 1);
        }

        if (emptied) {
            // emptied clears the six figure words of the collection slot; of the Pio byte only the
            // low two bits are kept.
            for (int base : {field::Plcmts, field::Videos, field::Hours, field::RVs, field::BiSt, field::PioCredit})
                r.setWord(base, c, p, 0);
            r.setByte(field::Pio, c, p, static_cast<uint8_t>(r.byte(field::Pio, c, p) & 3));
        }

        // Remarks are renumbered per file: each carried text is appended to remarks and its slot
        // gets the text's 1-based position, so the second text written gets 2. Only slots of
        // parity p are rewritten, and when emptied the collection month's own remark is dropped.
        for (int j = 0; j < 12; ++j) {
            const std::string text = emptied && j == c ? std::string() : carriedRemark(doc, doc.record(i), j, p);
            if (text.empty()) {
                r.setWord(field::Remark, j, p, 0);
                continue;
            }
            remarks.push_back(text);
            r.setWord(field::Remark, j, p, static_cast<uint16_t>(remarks.size()));
        }
        // The text shift comes after every edit and just before the record is stored; the header
        // record stays unshifted.
        shiftText(r, +1);
        records.push_back(r);
    }

    // One header record plus one record per member, then 48 bytes per remark; for example, 4
    // members and 3 remarks give 5 records followed by 144 bytes.
    Bytes out(static_cast<size_t>(kRecordSize) * (records.size() + 1) + collect::remarkSize * remarks.size(), 0);
    uint8_t* h = out.data();
    const size_t at = secretaryEmail.find('@');
    // The address goes into the header only when "@" sits at index 2 or later, so at least two
    // characters precede it.
    if (at != std::string_view::npos && at >= 2)
        setFieldText(h + collect::email, collect::emailWidth, secretaryEmail);
    // Only the low byte of the count is stored, so 256 members would read back as 0.
    h[collect::count] = static_cast<uint8_t>(records.size() & 0xFF);
    h[collect::group] = static_cast<uint8_t>(group);
    // The count of the entries really written: a remark that could not be read is not promised.
    putU16(h + collect::remarkCount, static_cast<uint16_t>(remarks.size()));
    // Only the month index is written; the reader works out parity from its own document.
    h[collect::month] = static_cast<uint8_t>(c);

    uint8_t* w = out.data() + kRecordSize;
    for (const CRecord& r : records) {
        std::memcpy(w, r.data(), kRecordSize);
        w += kRecordSize;
    }
    for (const std::string& text : remarks) {
        setFieldText(w, collect::remarkText, text);
        w += collect::remarkSize;
    }
    return out;
}

int groupContact(const CKelvoDoc& doc, int group, bool toAssistant)
{
    // Group numbers run from 1 to count(); a number out of range, or a blank name, gives 0, the
    // no-contact index.
    if (group < 1 || group > doc.groups().count())
        return 0;
    const std::string name = trim(doc.groups().text(group, toAssistant ? GroupText::Assistant : GroupText::Overseer));
    if (name.empty())
        return 0;
    // An exact display-name match is tried first, in active-list order.
    for (int i : doc.listIndexes(kListActive))
        if (doc.displayName(i) == name)
            return i;
    // Group texts are written first name first; the display order may be the other.
    return activePublisherNamed(doc, name);
}

std::string mailAddressOf(const CKelvoDoc& doc, int index)
{
    // Index 0 is the no-contact value returned by groupContact.
    if (index <= 0)
        return {};
    std::string email = trim(doc.extensionOf(index).email);
    const size_t at = email.find('@');
    // The trimmed address is returned, still in CP1252, only when "@" follows its first character.
    return at != std::string::npos && at > 0 ? email : std::string();
}

bool sendToAssistant(const CKelvoDoc& doc, int group)
{
    // A missing key reads as 0, which means off.
    return const_cast<CKelvoDoc&>(doc).profile().getInt(kSecSection, assistantKey(group), 0) != 0;
}

void setSendToAssistant(CKelvoDoc& doc, int group, bool on)
{
    // Writes the flag and marks the document modified only on a real change, so setting the
    // current value leaves the document unmodified.
    if (sendToAssistant(doc, group) == on)
        return;
    doc.profile().setInt(kSecSection, assistantKey(group), on ? 1 : 0);
    doc.setModified();
}

// ---------------------------------------------------------------------------------------------

CCollectionDialog::CCollectionDialog(CKelvoDoc& doc, int group, CPrompter& prompter, CMailer* mailer)
    : doc_(doc), prompter_(prompter), mailer_(mailer), group_(group)
{
    // The field starts from the stored address, converted to UTF-8 for display.
    email_ = cp1252ToUtf8(doc.settings().secretaryEmail);
}

void CCollectionDialog::setGroup(int group)
{
    // Switching group resets the empty option; the next-month choice is kept.
    group_ = group;
    empty_ = false;
}

CMonth CCollectionDialog::collectionMonth() const
{
    // next_ selects the month after the report month.
    return next_ ? doc_.reportMonth().next() : doc_.reportMonth();
}

std::string CCollectionDialog::title() const
{
    return formatText(txt::kCollectionTitle, {std::to_string(group_)}) + " - " + std::string(txt::kMonthShortTitle)
        + " = " + std::string(calendarMonthName(collectionMonth().index()));
}

std::array<std::string, 2> CCollectionDialog::monthOptions() const
{
    return {std::string(calendarMonthName(doc_.reportMonthIndex())),
            std::string(calendarMonthName(doc_.reportMonth().next().index()))};
}

std::string CCollectionDialog::leaderText() const
{
    if (group_ < 1 || group_ > doc_.groups().count())
        return {};
    return formatText(txt::kLeader, {cp1252ToUtf8(doc_.groups().text(group_, GroupText::Overseer))});
}

CCollectionCounts CCollectionDialog::counts() const
{
    CCollectionCounts c = collectionCounts(doc_, group_, collectionMonth());
    // With the empty option on, every member counts as missing, since the file will carry no
    // figures for that slot.
    if (emptyChecked())
        c.missing = c.publishers;
    return c;
}

std::string CCollectionDialog::publishersText() const
{
    return std::string(txt::kPublishersCount) + ":  " + std::to_string(counts().publishers);
}

std::string CCollectionDialog::missingText() const
{
    return std::string(txt::kMissingReports) + ":  " + std::to_string(counts().missing);
}

bool CCollectionDialog::emptyVisible() const
{
    // The empty option is hidden when missing equals publishers, which includes a group with no
    // members.
    const CCollectionCounts c = collectionCounts(doc_, group_, collectionMonth());
    return c.missing < c.publishers;
}

std::string CCollectionDialog::emptyText() const
{
    return formatText(txt::kEmptyCollection, {calendarMonthName(collectionMonth().index())});
}

bool CCollectionDialog::assistantVisible() const
{
    return !mailAddressOf(doc_, groupContact(doc_, group_, true)).empty();
}

void CCollectionDialog::setToAssistant(bool on)
{
    // The flag is stored only while the assistant has an address; otherwise the call does nothing.
    if (assistantVisible())
        setSendToAssistant(doc_, group_, on);
}

std::string CCollectionDialog::assistantText() const { return std::string(txt::kSendToAssistant); }

std::string CCollectionDialog::contactText() const
{
    if (group_ < 1 || group_ > doc_.groups().count())
        return {};
    // Makes the same choice between overseer and assistant as recipientAddress, so the name shown
    // matches the address used.
    return cp1252ToUtf8(trim(doc_.groups().text(group_, toAssistant() ? GroupText::Assistant : GroupText::Overseer)));
}

std::string CCollectionDialog::recipientAddress() const
{
    return cp1252ToUtf8(mailAddressOf(doc_, groupContact(doc_, group_, toAssistant())));
}

std::string CCollectionDialog::sendText() const
{
    const std::string address = recipientAddress();
    return address.empty() ? formatText(txt::kNoAddress, {contactText()}) : formatText(txt::kCreateAndSend, {address});
}

// Saving stays offered while reports are missing, or when an emptied file is asked for.
bool CCollectionDialog::saveEnabled() const { return counts().missing > 0 || emptyChecked(); }

std::string CCollectionDialog::saveText() const
{
    return std::string(saveEnabled() ? txt::kCreateAndSave : txt::kCollectionDone);
}

bool CCollectionDialog::save()
{
    // The address as the field holds it, cut to 50 characters; kept only when "@" is at 1-47.
    CEncodeResult enc = utf8ToCp1252(trim(email_));
    // An address that does not convert to CP1252 is dropped entirely; the cut to
    // kSecretaryEmailMax happens before the "@" check.
    std::string address = enc.ok ? enc.text.substr(0, kSecretaryEmailMax) : std::string();
    const size_t at = address.find('@');
    if (at == std::string::npos || at < 1 || at > 47)
        address.clear();
    // The field is rewritten with what was kept, so a refused address shows as empty afterward.
    email_ = cp1252ToUtf8(address);
    // The settings, and the modified flag, change only when the kept address differs from the
    // stored one.
    if (address != doc_.settings().secretaryEmail) {
        doc_.settings().secretaryEmail = address;
        doc_.setModified();
    }

    const CMonth month = collectionMonth();
    // Choosing the next month also empties the collection slot, just as the checked empty option
    // does.
    const Bytes file = buildCollectionFile(doc_, group_, month, emptyChecked() || next_, address);
    // lastPath_ is set before writing, so it names the path even when the write fails.
    const std::filesystem::path path = findInFolder(doc_.folder().root(), collectionFileName(group_));
    lastPath_ = path.string();
    std::string error;
    // writeFileAtomic reports its reason through error, which is shown in parentheses below
    // kCannotCreate.
    if (!writeFileAtomic(path, file, &error)) {
        prompter_.message(formatText(txt::kCannotCreate, {lastPath_}) + "\n(" + error + ")", CPrompter::Icon::Error);
        return false;
    }
    prompter_.message(formatText(txt::kCollectionSaved, {lastPath_}), CPrompter::Icon::Information);
    return true;
}

bool CCollectionDialog::send()
{
    const std::string to = recipientAddress();
    // Without a recipient address nothing is saved or mailed.
    if (to.empty())
        return false;
    if (!save())
        return false;
    const std::string subject = std::string(txt::kCollectionFileWord) + " - "
        + std::string(calendarMonthName(collectionMonth().index())) + " - " + std::string(txt::kGroup) + " "
        + std::to_string(group_);
    // sendMail returns an empty string on success and the reason otherwise; with no mailer,
    // kNoMailer is used as the reason.
    const std::string failure =
        mailer_ ? mailer_->sendMail(to, subject, txt::kMailNote, lastPath_) : std::string(txt::kNoMailer);
    if (!failure.empty()) {
        prompter_.message(formatText(txt::kCollectionMailFailed, {failure, lastPath_, to}), CPrompter::Icon::Error);
        return false;
    }
    return true;
}

} // namespace kelvo
