#pragma once
// "Palvelusetuoikeudet": the dated appointments of a publisher (tappt.dat kinds 1-5), the
// missionary and special full-time servant bits, and their interlocks.
#include "people/date_lists.hpp"

#include <array>
#include <string>

namespace kelvo {

class CKelvoDoc;

class CAppointmentsModel {
public:
    // The five rows in the order of their appointment kinds 1-5.
    enum class Row { Servant, Elder, RegularPioneer, ContinuousAux, SpecialPioneer };
    enum class Extra { Missionary, SpecialServant };
    enum class Which { Start, End };

    struct CInput {
        uint16_t id = 0;
        std::string name;  // UTF-8, for the title
        bool male = false;
        std::array<bool, 5> boxes{};   // the editor's boxes, by row
        std::array<bool, 5> markers{}; // the editor's privilege-changed markers
        bool missionary = false;
        bool specialServant = false;
    };

    CAppointmentsModel(const CKelvoDoc& doc, const CInput& in);

    std::string title() const;
    static std::string rowLabel(Row r);
    static std::string extraLabel(Extra e);

    bool checked(Row r) const { return boxes_[at(r)]; }
    void setChecked(Row r, bool on);
    bool enabled(Row r) const;
    bool extra(Extra e) const { return e == Extra::Missionary ? missionary_ : specialServant_; }
    void setExtra(Extra e, bool on);
    bool extraVisible(Extra e) const;

    CDateLists& date(Row r, Which w) { return dates_[at(r)][w == Which::Start ? 0 : 1]; }
    const CDateLists& date(Row r, Which w) const { return dates_[at(r)][w == Which::Start ? 0 : 1]; }
    // The end lists are shown only for an appointment that has ended: a complete start date and
    // an unticked box. Hidden end lists are blank.
    bool endVisible(Row r) const;
    // Call after a date list changed: hidden end dates are reset.
    void syncEnds();

    // The "%2s%2s%4s" text of a date: blank dates read "00" and six spaces.
    static std::string appointmentText(const CDateLists& d);

    // OK: every kind gets an entry with its start and end. False (with a message, nothing
    // written) when the appointment table has no room.
    bool ok(CKelvoDoc& doc);

    // What goes back to the editor.
    const std::array<bool, 5>& boxes() const { return boxes_; }

private:
    static size_t at(Row r) { return static_cast<size_t>(r); }
    void blankStart(Row r);

    const CKelvoDoc& doc_;
    CInput in_;
    std::array<bool, 5> boxes_{};
    bool missionary_ = false;
    bool specialServant_ = false;
    std::array<std::array<CDateLists, 2>, 5> dates_;
};

} // namespace kelvo
