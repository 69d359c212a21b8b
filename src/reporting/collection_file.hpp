#pragma once
// Group collection files: the ".t09" a group overseer fills in (header record, the group's
// publishers text-shifted, then the 48-byte remark entries), the dialog that builds it and mails
// it to the overseer.
#include "base/file_io.hpp"
#include "base/platform.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Header record of a collection file (written unshifted).
namespace collect {
inline constexpr int email = 44;       // 63 bytes: the secretary's address
inline constexpr int emailWidth = 63;
inline constexpr int count = 180;      // u8: publisher records that follow (mod 256)
inline constexpr int group = 181;      // u8
inline constexpr int remarkCount = 184; // u16: remark entries at the end
inline constexpr int month = 238;      // u8: month index of the collection month
inline constexpr int remarkSize = 48;  // one remark entry
inline constexpr int remarkText = 44;  // at most 43 characters
} // namespace collect

// Offset of month m's late byte in a publisher record of a collection file.
inline constexpr int collectionLateByte(int m) { return m < 6 ? 152 + m : 155 + m; }

// "Ryhmä3.t09" (UTF-8 file name).
std::string collectionFileName(int group);

// The group's active publishers in list order (record indexes).
std::vector<int> groupPublishers(const CKelvoDoc& doc, int group);

// Reported for the collection: a report by the has-reported rule or a non-empty remark.
bool reportedOrRemark(const CKelvoDoc& doc, int index, int m, int p);

// The secretary's address as the collection dialog keeps it: at most 50 characters, "@" at 1-47.
inline constexpr int kSecretaryEmailMax = 50;

struct CCollectionCounts {
    int publishers = 0;
    int missing = 0; // no report and no remark
};
CCollectionCounts collectionCounts(const CKelvoDoc& doc, int group, CMonth month);

// The bytes of a group's collection file for month (index and parity of the collection month).
// emptied: the collection slot is emptied in every record. secretaryEmail (CP1252) goes into
// the header only when it holds "@" at position 2 or later.
Bytes buildCollectionFile(const CKelvoDoc& doc, int group, CMonth month, bool emptied,
                          std::string_view secretaryEmail);

// The recipient of a group's file: the overseer (or, toAssistant, the assistant), found among
// the active publishers by display name (or by full name); 0 when none.
int groupContact(const CKelvoDoc& doc, int group, bool toAssistant);
// The person's e-mail address (CP1252) when it holds "@" after its first character, else empty.
std::string mailAddressOf(const CKelvoDoc& doc, int index);

// The send-to-assistant flag of a group (kept in the profile, section "Sec").
bool sendToAssistant(const CKelvoDoc& doc, int group);
void setSendToAssistant(CKelvoDoc& doc, int group, bool on);

// The collection dialog's rules.
class CCollectionDialog {
public:
    // mailer may be null (no mail system: sending reports the failure).
    CCollectionDialog(CKelvoDoc& doc, int group, CPrompter& prompter, CMailer* mailer);

    int group() const { return group_; }
    // "Valitse toinen ryhmä": everything is worked out again for the group.
    void setGroup(int group);

    std::string title() const;
    std::array<std::string, 2> monthOptions() const;
    bool nextMonth() const { return next_; }
    void setNextMonth(bool on) { next_ = on; }
    CMonth collectionMonth() const;

    std::string leaderText() const;
    std::string publishersText() const;
    std::string missingText() const;
    CCollectionCounts counts() const;

    bool emptyVisible() const;
    std::string emptyText() const;
    bool emptyChecked() const { return empty_ && emptyVisible(); }
    void setEmpty(bool on) { empty_ = on; }

    bool assistantVisible() const;
    bool toAssistant() const { return assistantVisible() && sendToAssistant(doc_, group_); }
    void setToAssistant(bool on);
    std::string assistantText() const;

    std::string recipientAddress() const; // UTF-8, empty when none
    std::string sendText() const;
    bool sendEnabled() const { return !recipientAddress().empty(); }
    std::string saveText() const;
    bool saveEnabled() const;

    const std::string& emailField() const { return email_; } // UTF-8
    void setEmailField(std::string utf8) { email_ = std::move(utf8); }

    // "Luo ja tallenna keräystiedosto": true when the file was written (the message names it).
    bool save();
    // "Luo ja lähetä tiedosto": saves, then mails; true only when both succeeded.
    bool send();
    const std::string& lastPath() const { return lastPath_; }

private:
    std::string contactText() const; // UTF-8 name of the contact

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    CMailer* mailer_;
    int group_;
    bool next_ = false;
    bool empty_ = false;
    std::string email_;
    std::string lastPath_;
};

} // namespace kelvo
