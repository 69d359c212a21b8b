#pragma once
// The list window of "&Näytä": which publishers each selection lists, the line texts, the
// caption and status line, the clipboard text and the contact action (call or reminder mail).
#include "base/platform.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

enum ListWindowKind {
    kLwNoReport = 0,
    kLwIrregular = 1,
    kLwNew = 2,
    kLwReactivated = 3,
    kLwInactive = 4,
    kLwMoved = 5,
    kLwBaptized = 6,
    kLwAuxPioneers = 7,
    kLwConductors = 8,
    kLwUnbaptized = 9,
    kLwBibleStudents = 10,
    kLwCollectionForm = 11,
    kLwPrivileges = 12,
    kLwConsent = 13,
    kLwNoConsent = 14,
    kLwSpecialNeeds = 15,
    kLwOtherGroup = 16,
    kLwKindCount = 17,
};

// What the second chooser of a kind offers.
enum class LwChooser { None, Month, Period, Group, Selection };

struct CListLine {
    int record = 0;                   // record index (0 for lines that are no record)
    std::vector<std::string> columns; // UTF-8; the first is the name
    std::string text() const;         // the columns joined by tabs
};

struct CListContact {
    bool present = false;
    int record = 0;              // 0 for a group overseer not found among the publishers
    std::string name;            // UTF-8
    std::vector<std::string> numbers; // home, mobile, work (empty ones left out)
    std::string email;           // CP1252 address
    bool overseerOfGroup = false;
};

class CListWindowModel {
public:
    explicit CListWindowModel(const CKelvoDoc& doc);

    // The kinds the selector offers (15 only when such publishers exist, 16 only when the other
    // group is defined) with their selector texts.
    std::vector<int> kinds() const;
    static std::string kindText(const CKelvoDoc& doc, int kind);
    static const char* menuKey(int kind); // the CLI's name of a kind ("no-report", …)
    static int kindOfKey(const std::string& key); // -1 when unknown

    void setKind(int kind);
    int kind() const { return kind_; }
    LwChooser chooser() const;
    bool groupChooser() const;
    // Entries of the month, period or selection chooser.
    std::vector<std::string> choices() const;
    void setChoice(int i);
    int choice() const { return choice_; }
    // 0 = all groups.
    void setGroup(int g) { group_ = g; }
    int group() const { return group_; }

    std::vector<CListLine> lines() const;
    std::string caption(size_t lineCount) const;
    // For a chosen group of the no-report and irregular lists: the group name and overseer.
    std::string statusLine() const;
    // The least starts of the columns after the first, in dialog units: 110 and 170 for the
    // no-report list and the collection form, 100 ... 200 for the irregular list, none else.
    std::vector<int> tabStops() const;
    // What the printed list names under its title: the chosen month, period or selection, and
    // the chosen group with its overseer.
    std::string printSubtitle() const;
    // The list as the copy action puts it on the clipboard (CR LF lines).
    std::string clipboardText() const;
    bool copyOffered() const { return kind_ == kLwNoReport; }
    // "Muokkaa" (the publisher editor for the chosen person) on the privileges list, while the
    // data set holds no unsaved change and is not an archived month.
    bool editOffered() const;

    // Contact action (no-report and irregular lists only). selectedRecord 0: none selected.
    bool contactOffered() const { return kind_ == kLwNoReport || kind_ == kLwIrregular; }
    CListContact contact(int selectedRecord) const;
    bool dialling() const;
    // The action button's text for the contact and the current number (0 home, …).
    std::string actionText(const CListContact& c, int numberIndex) const;
    bool actionEnabled(const CListContact& c) const;
    bool nextNumberShown(const CListContact& c) const { return dialling() && c.numbers.size() > 1; }
    // The digits of a number (every other character dropped).
    static std::string digitsOf(std::string_view number);
    // Sends the reminder mail; false with a message through the prompter on failure.
    bool sendReminder(const CListContact& c, CMailer& mailer, CPrompter& prompter) const;
    // Places the call; false with a message on failure.
    bool call(const CListContact& c, int numberIndex, CDialer& dialer, CPrompter& prompter) const;

private:
    std::vector<CListLine> noReportLines(bool everyone) const;
    std::vector<CListLine> irregularLines() const;
    std::vector<CListLine> statusLines(int statusKind) const;
    std::vector<CListLine> inactiveLines() const;
    std::vector<CListLine> movedLines() const;
    std::vector<CListLine> baptizedLines() const;
    std::vector<CListLine> periodLines(bool conductors) const;
    std::vector<CListLine> filtered(int list, bool (*test)(const CKelvoDoc&, int, int)) const;
    bool inGroup(int record) const;
    int periodMonths() const;

    const CKelvoDoc& doc_;
    int kind_ = kLwNoReport;
    int choice_ = 0;
    int group_ = 0;
};

// The years-since-baptism buckets of the newly baptized list.
struct CYearBucket {
    const char* text;
    int low;
    int high;
};
const std::vector<CYearBucket>& baptizedBuckets();

} // namespace kelvo
