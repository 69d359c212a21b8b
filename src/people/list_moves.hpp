#pragma once
// Moving persons between the lists and out of the data set: permanent and temporary deletion,
// reactivation, taking a Bible student over as a publisher, moving to the inactive list; new
// person ids; and the "Poista" dialog.
#include "store/calendar.hpp"
#include "store/record.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

inline constexpr int kInactiveCapacity = 299;
inline constexpr int kMovedCapacity = 199;
inline constexpr int kDeletedCapacity = 299;
inline constexpr uint16_t kFirstPublisherId = 100;
inline constexpr uint16_t kFirstStudentId = 2000;
inline constexpr uint16_t kIdLimit = 30000;

// The smallest id from `from` upward that no record uses, below 30000; 0 when there is none.
uint16_t newPersonId(const CKelvoDoc& doc, uint16_t from = kFirstPublisherId);

// True (after telling the user why) when no record can be added.
bool refuseWhenFull(CKelvoDoc& doc);

// Every record naming id as its head of family gets head-of-family id 0.
void clearHouseholdLinksTo(CKelvoDoc& doc, uint16_t id);

// Removes the appointment entry (id, kind), keeping every other entry.
void removeAppointment(CKelvoDoc& doc, uint16_t id, uint16_t kind);

// Permanent deletion: household links to the person cleared, the texts of the person's remarks
// blanked, the appointments and late reports removed, the record removed, indexes rebuilt.
void deletePermanently(CKelvoDoc& doc, int index);

// Temporary deletion to the deleted list with the deletion month (0-12) and year. Refused with
// a message when the deleted list is full; false then.
bool deleteTemporarily(CKelvoDoc& doc, int index, int month, int year);

// Reactivation of an inactive person in month 1-12 (the month belongs to the report year, or
// to the year before when it is later than the report month).
void reactivate(CKelvoDoc& doc, int index, int month);

// A Bible student becomes an active publisher who started in month 1-12.
void takeOverBibleStudent(CKelvoDoc& doc, int index, int month);

// Moving an active publisher to the inactive list (month 1-12 and year). Refused with a message
// when the inactive list is full; false then.
bool moveToInactive(CKelvoDoc& doc, int index, int month, int year);

// "Kk jolloin <name> <what>".
std::string monthQuestion(const CKelvoDoc& doc, int index, std::string_view what);

// The "Poista" dialog: permanently (preselected) or temporarily with a month and a year.
class CDeleteDialogModel {
public:
    CDeleteDialogModel(std::string name, CMonth report);

    std::string title() const { return name_; }
    std::string permanentText() const;
    std::string temporaryText() const;
    bool permanent() const { return permanent_; }
    void setPermanent(bool on) { permanent_ = on; }
    bool dateVisible() const { return !permanent_; }
    std::vector<std::string> monthEntries() const; // blank, "Tam" … "Jou"
    int month() const { return month_; }           // 0 blank, 1-12
    void setMonth(int m);
    std::vector<std::string> yearEntries() const;  // 1950 … the report year
    int year() const { return year_; }
    void setYear(int y);

private:
    std::string name_;
    CMonth report_;
    bool permanent_ = true;
    int month_;
    int year_;
};

} // namespace kelvo
