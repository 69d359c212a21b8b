/*
 * Models the privilege editor of one person: five appointment rows, each with a tick box and a
 * start and end date, plus two extra flags. The constructor loads each row's dates from the
 * document's appointment table by person id and row key (row index + 1). It then blanks the starts
 * of rows marked in the input and clears servant and elder for non-males. setChecked and setExtra
 * keep mutually exclusive rows apart. Both end with syncEnds, so an end date survives only while
 * its row is unticked and has a complete start. ok() writes all five rows back, but first refuses
 * when the table lacks room.
 */
#include "people/appointments_rules.hpp"

#include "base/format.hpp"
#include "people/people_strings.hpp"
#include "people/people_time_strings.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

namespace {

using Row = CAppointmentsModel::Row;
// Fixes the order of every row loop; at(r) gives the row's index into boxes_, markers and dates_,
// and at(r) + 1 is its key in the appointment table.
constexpr Row kRows[] = {Row::Servant, Row::Elder, Row::RegularPioneer, Row::ContinuousAux, Row::SpecialPioneer};

} // namespace

// Each of the five rows gets a start and an end date list, both built the same way from the
// document's two-digit current year.
CAppointmentsModel::CAppointmentsModel(const CKelvoDoc& doc, const CInput& in)
    : doc_(doc), in_(in), boxes_(in.boxes), missionary_(in.missionary), specialServant_(in.specialServant),
      dates_{{{CDateLists(doc.todayYear2(), 8), CDateLists(doc.todayYear2(), 8)},
              {CDateLists(doc.todayYear2(), 8), CDateLists(doc.todayYear2(), 8)},
              {CDateLists(doc.todayYear2(), 8), CDateLists(doc.todayYear2(), 8)},
              {CDateLists(doc.todayYear2(), 8), CDateLists(doc.todayYear2(), 8)},
              {CDateLists(doc.todayYear2(), 8), CDateLists(doc.todayYear2(), 8)}}}
{
    const CAppointmentTable& t = doc.appointments();
    for (Row r : kRows) {
        const int e = t.find(in.id, static_cast<uint16_t>(at(r) + 1));
        // A negative find result means no stored entry, so the row keeps its empty date lists.
        if (e >= 0) {
            date(r, Which::Start).load(t.at(e).start());
            date(r, Which::End).load(t.at(e).end());
        }
        // A privilege ticked in this opening of the editor starts anew.
        if (in.markers[at(r)])
            blankStart(r);
    }
    // Done after loading, so stored ticks for servant or elder never show for a non-male;
    // enabled() also keeps setChecked from ticking them later.
    if (!in.male) {
        boxes_[at(Row::Servant)] = false;
        boxes_[at(Row::Elder)] = false;
    }
    // Runs last so that ends loaded for ticked rows, or for rows whose start is incomplete, are
    // cleared.
    syncEnds();
}

std::string CAppointmentsModel::title() const { return std::string(txt::kPrivilegesTitle) + " - " + in_.name; }

std::string CAppointmentsModel::rowLabel(Row r)
{
    switch (r) {
    case Row::Servant: return std::string(txt::kServant);
    case Row::Elder: return std::string(txt::kElder);
    case Row::RegularPioneer: return std::string(txt::kRegularPioneer);
    case Row::ContinuousAux: return std::string(txt::kContinuousAux);
    case Row::SpecialPioneer: return std::string(txt::kSpecialPioneer);
    }
    return {};
}

std::string CAppointmentsModel::extraLabel(Extra e)
{
    return std::string(e == Extra::Missionary ? txt::kMissionary : txt::kSpecialServant);
}

bool CAppointmentsModel::enabled(Row r) const
{
    return in_.male || (r != Row::Servant && r != Row::Elder);
}

bool CAppointmentsModel::extraVisible(Extra) const { return true; }

void CAppointmentsModel::blankStart(Row r) { date(r, Which::Start).load(""); }

// For example, ticking RegularPioneer clears ContinuousAux, SpecialPioneer and the special-servant
// flag; unticking a row touches no other row.
void CAppointmentsModel::setChecked(Row r, bool on)
{
    if (!enabled(r))
        return;
    boxes_[at(r)] = on;
    if (on) {
        // A new tick clears the start so the user enters it again; because the row is now checked,
        // syncEnds clears its end too.
        blankStart(r);
        switch (r) {
        case Row::Elder: boxes_[at(Row::Servant)] = false; break;
        case Row::Servant: boxes_[at(Row::Elder)] = false; break;
        case Row::RegularPioneer:
            boxes_[at(Row::ContinuousAux)] = boxes_[at(Row::SpecialPioneer)] = false;
            specialServant_ = false;
            break;
        case Row::SpecialPioneer:
            boxes_[at(Row::ContinuousAux)] = boxes_[at(Row::RegularPioneer)] = false;
            specialServant_ = false;
            break;
        case Row::ContinuousAux: boxes_[at(Row::RegularPioneer)] = boxes_[at(Row::SpecialPioneer)] = false; break;
        }
    }
    syncEnds();
}

void CAppointmentsModel::setExtra(Extra e, bool on)
{
    // The missionary flag affects no row, so it returns before syncEnds.
    if (e == Extra::Missionary) {
        missionary_ = on;
        return;
    }
    specialServant_ = on;
    if (on)
        boxes_[at(Row::SpecialPioneer)] = boxes_[at(Row::RegularPioneer)] = false;
    syncEnds();
}

bool CAppointmentsModel::endVisible(Row r) const { return date(r, Which::Start).complete() && !checked(r); }

void CAppointmentsModel::syncEnds()
{
    for (Row r : kRows)
        if (!endVisible(r))
            date(r, Which::End).load("");
}

// When the month or the year is 0, stored() is replaced by a fixed eight-character text of "00"
// and six spaces.
std::string CAppointmentsModel::appointmentText(const CDateLists& d)
{
    const std::string s = d.stored();
    if (d.month() == 0 || d.year() == 0)
        return "00      ";
    return s;
}

// Counts the rows that have no entry yet and checks room before any write. With size at capacity
// minus 2 and three missing rows, the sum is one over, so the user is warned and nothing is
// written.
bool CAppointmentsModel::ok(CKelvoDoc& doc)
{
    CAppointmentTable& t = doc.appointments();
    int missing = 0;
    for (Row r : kRows)
        if (t.find(in_.id, static_cast<uint16_t>(at(r) + 1)) < 0)
            ++missing;
    if (t.size() + missing > kAppointmentCapacity) {
        doc.prompter().message(formatText(txt::kAppointmentsFullNow, {std::to_string(kAppointmentCapacity)}),
                               CPrompter::Icon::Warning);
        return false;
    }
    // set is called for every row, ticked or not, which is why each row with no entry counted
    // toward the capacity check.
    for (Row r : kRows)
        t.set(in_.id, static_cast<uint16_t>(at(r) + 1), appointmentText(date(r, Which::Start)),
              appointmentText(date(r, Which::End)));
    doc.setModified();
    return true;
}

} // namespace kelvo
