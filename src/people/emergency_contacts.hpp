#pragma once
// Emergency contacts (emerg.dat) and special needs (spneed.dat), shared between persons by their
// record numbers, and the extended-data dialog "Laajennettu" (long name, other contact and the
// special-needs text).
#include "base/platform.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

// How many persons refer to emergency record / special need `number`.
int emergencyUsers(const CKelvoDoc& doc, uint16_t number);
int specialNeedUsers(const CKelvoDoc& doc, uint16_t number);
// The smallest number from 10 upward that no entry of the file uses and no person refers to;
// 0 when there is none.
uint16_t newEmergencyNumber(const CKelvoDoc& doc);
uint16_t newSpecialNeedNumber(const CKelvoDoc& doc);

// "Yhteyshenkilön yhteystiedot" (title: the person's name).
class CEmergencyContactModel {
public:
    enum class Field { Contact, Info, Home, Mobile, Work };

    CEmergencyContactModel(CKelvoDoc& doc, int index);

    std::string title() const;
    static std::string label(Field f);
    static int maxLength(Field f);
    std::string text(Field f) const { return texts_[static_cast<size_t>(f)]; }
    void setText(Field f, std::string utf8) { texts_[static_cast<size_t>(f)] = std::move(utf8); }
    bool jw() const { return jw_; }
    void setJw(bool on) { jw_ = on; }
    uint16_t number() const { return number_; }

    bool shared() const;
    std::string sharedNote() const;
    bool useExistingVisible() const;
    struct CChoice {
        uint16_t number;
        std::string text; // UTF-8
    };
    std::vector<CChoice> existing() const;
    int preselectedExisting() const; // row of the head of family's record, -1 none
    void useExisting(uint16_t number);
    // "Älä käytä tätä yhteystietoa" after "Tyhjennetäänkö kentät?": Yes detaches and empties the fields,
    // No detaches and keeps them, Cancel does nothing.
    void dontUse(CPrompter::Answer a);

    enum class OkResult { Closed, StayOpen };
    OkResult ok();

private:
    void load(uint16_t number);

    CKelvoDoc& doc_;
    int index_;
    uint16_t number_ = 0;
    uint16_t loadedNumber_ = 0;
    std::array<std::string, 5> texts_;
    bool jw_ = false;
    std::array<std::string, 5> loaded_;
    bool loadedJw_ = false;
};

// "Laajennettu".
class CExtendedDataModel {
public:
    enum class Field { LongName, OtherContact, Need };

    CExtendedDataModel(CKelvoDoc& doc, int index);

    std::string title() const;
    static std::string label(Field f);
    static int maxLength(Field f);
    std::string text(Field f) const { return texts_[static_cast<size_t>(f)]; }
    void setText(Field f, std::string utf8) { texts_[static_cast<size_t>(f)] = std::move(utf8); }

    bool sharedNeed() const;
    std::string sharedNote() const;
    struct CChoice {
        uint16_t number;
        std::string text;
    };
    // "Yhteiset erityistarpeet": needs longer than 3 characters.
    std::vector<CChoice> sharedChoices() const;
    int preselectedShared() const;
    void useShared(uint16_t number);
    bool stopSharingVisible() const { return sharedNeed(); }
    void stopSharing();
    uint16_t needNumber() const { return need_; }

    // False (with a message, the dialog stays) when a text is refused or nothing could be stored.
    bool ok();

private:
    CKelvoDoc& doc_;
    int index_;
    std::array<std::string, 3> texts_;
    std::array<std::string, 3> loaded_;
    uint16_t need_ = 0;
    uint16_t loadedNeed_ = 0;
};

} // namespace kelvo
