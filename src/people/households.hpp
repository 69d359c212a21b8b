#pragma once
// Households: a head of family (flags bit 2) and the persons whose `household` holds the head's
// id. The household dialog, its member chooser, the members' names for the exports, and the
// check of links found in stored data.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;
struct CRecord;

// True when the record heads a household (flags bit 2).
bool isHeadOfFamily(const CRecord& r);
// The id of the person's head of family when the link is sound: it names another person on the
// active, inactive or Bible-student list who is a head. 0 otherwise (shown as no household).
uint16_t householdHead(const CKelvoDoc& doc, int index);
// Clears every link that householdHead does not accept; returns how many were cleared.
int repairHouseholdLinks(CKelvoDoc& doc);
// The members' names (not the head's), joined with ", ".
std::string householdMemberNames(const CKelvoDoc& doc, uint16_t headId);

// A change of a member's link, reported to the editor's undo log.
using HouseholdLog = std::function<void(uint16_t member, uint16_t oldLink, uint16_t newLink)>;

// The household dialog (title: the head's name; caption "Perheenjäsenet\nkotitaloudessa").
class CHouseholdModel {
public:
    // headId: the head (the publisher's own id when he is the head); ownId: the publisher.
    CHouseholdModel(CKelvoDoc& doc, uint16_t headId, uint16_t ownId, HouseholdLog log = {});

    std::string title() const;
    static std::string caption();
    std::vector<std::string> lines() const;
    int selected() const { return selected_; }
    void select(int row);
    bool ownerIsHead() const { return own_ == head_; }

    bool addVisible() const { return ownerIsHead(); }
    // "Poista - <name>": a head selects a member, or a member selects himself.
    bool removeVisible() const;
    std::string removeText() const;
    // Removes the selected member; true when the dialog closes (a member removed himself).
    bool remove();

    // The chooser "Valitse perheenjäsen".
    struct CCandidate {
        int index;
        std::string line; // name, " *" for a head with members, " #" for a member elsewhere
        bool headWithMembers;
        bool elsewhere;
    };
    std::vector<CCandidate> candidates() const;
    static std::string chooserTitle();
    // Adds a candidate (record index); false when it is a head with members.
    bool add(int index);

    const std::vector<int>& members() const { return rows_; }

private:
    void rebuild();
    void setLink(int index, uint16_t link);
    bool hasMembers(uint16_t id) const;

    CKelvoDoc& doc_;
    uint16_t head_;
    uint16_t own_;
    HouseholdLog log_;
    std::vector<int> rows_; // record indexes: the head first
    int selected_ = 0;
};

} // namespace kelvo
