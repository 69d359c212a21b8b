// kelvo-cli: people over time. person inactivate|reactivate|move-away|undo-move|restore|
// delete-temporarily, history set|totals, pioneer add|remove|requirement, appointment set|remove,
// household add|remove, emergency set, specneed set. Each runs the rules the
// dialogs run, saves as the save command does and prints what it changed as dump prints it.
#include "cli/commands.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "people/appointments_rules.hpp"
#include "people/emergency_contacts.hpp"
#include "people/households.hpp"
#include "people/lifecycle.hpp"
#include "people/list_moves.hpp"
#include "people/people_time_strings.hpp"
#include "people/pioneer_lists.hpp"
#include "people/typed_text.hpp"
#include "reporting/history_editor.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace kelvo::cli {

namespace {

// Parsed values for every subcommand registered in this file live in one Options object; CLI11
// fills only the options of the subcommand that was given, so the other fields keep these
// defaults.
struct Options {
    int id = 0;
    // Left empty when the option is absent, so commands can tell "not given" from a value and fall
    // back to the report month or report year.
    std::optional<int> month, year;
    // Set only by --regular of undo-move.
    bool regular = false;
    // history
    std::optional<std::string> placements, videos, hours, returnVisits, studies, credit, remark, pioneer, row;
    // Paired flags: excludes lets at most one of each pair be set, and neither set leaves the mark
    // as it is.
    bool shared = false, noShared = false, late = false, noLate = false;
    // pioneer
    std::string kind;
    // Year row 2 is the report year, 1 last year and 0 two years back, the range --year-row
    // checks.
    int yearRow = 2;
    // appointment
    int apptKind = 0;
    std::optional<std::string> start, end;
    // household
    int head = 0, member = 0;
    // emergency / special needs
    std::optional<std::string> contact, info, home, mobile, work, text;
    // clear is read by both emergency set and specneed set.
    bool jw = false, noJw = false, clear = false;
    std::optional<int> shareWith;
    // the extended data
    std::optional<std::string> fname;
};

// Returns how many prompter messages exist before a command runs; fail and finish print only
// messages added after this mark, so earlier ones are not repeated.
size_t mark(CCommandContext& ctx) { return ctx.prompter.messages.size(); }

// Prints the prompter messages the rules raised since the mark, then an optional message of its
// own, to stderr and returns exit status 2; nothing is saved on this path.
int fail(CCommandContext& ctx, size_t from, const std::string& message = {})
{
    for (size_t i = from; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "kelvo-cli: " << ctx.prompter.messages[i] << "\n";
    if (!message.empty())
        ctx.err << "kelvo-cli: " << message << "\n";
    return 2;
}

// Saves before printing: when saveOrFail returns nonzero that status is returned and neither
// messages nor JSON go out, so stdout shows a result only after a successful save.
int finish(CCommandContext& ctx, size_t from, const Json& j)
{
    const int status = saveOrFail(ctx);
    if (status != 0)
        return status;
    // Messages raised by a change that went through still go to stderr, so stdout holds only the
    // JSON.
    for (size_t i = from; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "kelvo-cli: " << ctx.prompter.messages[i] << "\n";
    printJson(ctx.out, j);
    return 0;
}

// Resolves a person id to a record index, returning 0 with error filled on failure. With a
// non-empty lists the record must be on one of them: an id on the moved-away list asked for with
// {kListActive} fails with "is on the moved away list".
int personIndex(CCommandContext& ctx, int id, std::string& error, std::initializer_list<int> lists = {})
{
    // Ids below 10 are never looked up and count as unknown; indexOfId also yields 0 for an id it
    // cannot find.
    const int i = id >= 10 ? ctx.doc.indexOfId(static_cast<uint16_t>(id)) : 0;
    if (i == 0) {
        error = "no person has the id " + std::to_string(id);
        return 0;
    }
    // An empty lists accepts a person on any list, deleted and circuit overseer included.
    if (lists.size() && std::find(lists.begin(), lists.end(), ctx.doc.record(i).list()) == lists.end()) {
        // Indexed by list number 0-5; a list number above 5 prints as "unknown".
        static const char* kNames[] = {"active", "inactive", "Bible student", "moved away", "deleted", "circuit overseer"};
        const int l = ctx.doc.record(i).list();
        error = "the person with the id " + std::to_string(id) + " is on the " + (l <= 5 ? kNames[l] : "unknown")
            + " list";
        return 0;
    }
    return i;
}

// Looks the id up again instead of reusing the index from before the change, so the print follows
// the record wherever it now is; when no record carries the id, only the id with deleted true is
// printed.
Json personResult(CCommandContext& ctx, uint16_t id)
{
    const int i = ctx.doc.indexOfId(id);
    return i ? personJson(ctx.doc, i) : Json{{"id", id}, {"deleted", true}};
}

// Gives a 1-based month: reportMonthIndex is 0-based, so an index of 9 yields month 10 when
// --month is absent.
int monthOption(const Options& o, const CKelvoDoc& doc) { return o.month.value_or(doc.reportMonthIndex() + 1); }

// --- person ---

int inactivate(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    // Only active publishers can be inactivated.
    const int i = personIndex(ctx, o.id, error, {kListActive});
    if (!i)
        return fail(ctx, from, error);
    // The year defaults to the report month's year and must lie between kPickerFirstYear and that
    // year before moveToInactive is called.
    const int year = o.year.value_or(ctx.doc.reportMonth().year());
    if (year < kPickerFirstYear || year > ctx.doc.reportMonth().year())
        return fail(ctx, from, "--year: " + std::to_string(kPickerFirstYear) + "-" + std::to_string(ctx.doc.reportMonth().year()));
    // moveToInactive gives its reasons through the prompter, so fail is called without a message
    // of its own.
    if (!moveToInactive(ctx.doc, i, monthOption(o, ctx.doc), year))
        return fail(ctx, from);
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

int reactivateCmd(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListInactive});
    if (!i)
        return fail(ctx, from, error);
    // reactivate's outcome is not checked; the person is printed as it now stands.
    reactivate(ctx.doc, i, monthOption(o, ctx.doc));
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

int moveAwayCmd(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    // Both active and inactive publishers may move away.
    const int i = personIndex(ctx, o.id, error, {kListActive, kListInactive});
    if (!i)
        return fail(ctx, from, error);
    if (!moveAway(ctx.doc, i, monthOption(o, ctx.doc)))
        return fail(ctx, from);
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

int undoMoveCmd(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListMoved});
    if (!i)
        return fail(ctx, from, error);
    // A person who returns to the inactive list keeps his old month, so --month and --regular are
    // refused rather than silently ignored; undoMove still gets the default month in that case.
    if (returnsToInactive(ctx.doc, i) && (o.month || o.regular))
        return fail(ctx, from, "this person returns to the inactive list with the old month: no --month or --regular");
    if (!undoMove(ctx.doc, i, monthOption(o, ctx.doc), o.regular))
        return fail(ctx, from);
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

int restoreCmd(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    // Only a person on the deleted list can be restored.
    const int i = personIndex(ctx, o.id, error, {kListDeleted});
    if (!i)
        return fail(ctx, from, error);
    if (!restoreDeleted(ctx.doc, i, monthOption(o, ctx.doc)))
        return fail(ctx, from);
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

int deleteTemporarilyCmd(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListActive, kListInactive});
    if (!i)
        return fail(ctx, from, error);
    const int year = o.year.value_or(ctx.doc.reportMonth().year());
    // Unlike inactivate, the lower bound here is the fixed year 1950.
    if (year < 1950 || year > ctx.doc.reportMonth().year())
        return fail(ctx, from, "--year: 1950-" + std::to_string(ctx.doc.reportMonth().year()));
    if (!deleteTemporarily(ctx.doc, i, monthOption(o, ctx.doc), year))
        return fail(ctx, from);
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

// --- history ---

// Puts the editor on the year and month; false when they are not among its lists.
bool chooseMonth(CHistoryEditor& ed, const CKelvoDoc& doc, const Options& o, std::string& error)
{
    // Years are matched as text against the editor's year rows: --year 2023 must equal the row
    // "2023", and the error gives the first and last row as the allowed span.
    const int year = o.year.value_or(doc.reportMonth().year());
    const auto rows = ed.yearRows();
    const auto it = std::find(rows.begin(), rows.end(), std::to_string(year));
    if (it == rows.end()) {
        error = "--year: " + rows.front() + "-" + rows.back();
        return false;
    }
    // Row index comes from the position of the matching text in rows.
    ed.selectYearRow(static_cast<int>(it - rows.begin()));
    // Month becomes 0-based; --month is required on both history subcommands, so the fallback to
    // -1 is not reached from the command line.
    const int m = o.month.value_or(0) - 1;
    const auto months = ed.months();
    // Also fails when reading yearRow back shows the editor did not move to the asked row; the
    // month must be one the editor lists for that row.
    if (ed.yearRow() != static_cast<int>(it - rows.begin()) || std::find(months.begin(), months.end(), m) == months.end()) {
        // The month is printed with two digits: year 2023 and m 2 give "2023-03".
        error = formatText(txt::kMonthOutsideWindow, {std::to_string(year) + "-" + (m + 1 < 10 ? "0" : "")
                                                         + std::to_string(m + 1)})
            + " (the history holds the 24 months before the report month)";
        return false;
    }
    ed.selectMonth(m);
    return true;
}

void setFields(CHistoryEditor& ed, const Options& o)
{
    using F = CHistoryEditor::Field;
    // Pairs each optional text with its editor field so the loop writes only options that were
    // given; Hours is left out because it needs its own step.
    const std::pair<const std::optional<std::string>*, F> fields[] = {
        {&o.placements, F::Placements}, {&o.videos, F::Videos}, {&o.returnVisits, F::ReturnVisits},
        {&o.studies, F::Studies},       {&o.credit, F::Credit}};
    // Hours are set and then left with leaveHours before any other field is written, so whatever
    // the editor does on leaving hours has already happened.
    if (o.hours) {
        ed.setText(F::Hours, *o.hours);
        ed.leaveHours();
    }
    // Fields whose option is empty keep the editor's current values.
    for (const auto& [v, f] : fields)
        if (*v)
            ed.setText(f, **v);
}

int historySet(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    // Any list is accepted here; the circuit overseer is turned away just below.
    const int i = personIndex(ctx, o.id, error);
    if (!i)
        return fail(ctx, from, error);
    if (ctx.doc.record(i).list() == kListCircuitOverseer)
        return fail(ctx, from, "the circuit overseer has no reports");
    // The editor works on the person's record; its edits reach the document through close.
    CHistoryEditor ed(ctx.doc, i);
    if (!chooseMonth(ed, ctx.doc, o, error))
        return fail(ctx, from, error);
    if (o.pioneer) {
        // at finds the key because the --pioneer check admits only these four names.
        static const std::map<std::string, CHistoryEditor::Pioneer> kinds = {
            {"none", CHistoryEditor::Pioneer::None}, {"auxiliary", CHistoryEditor::Pioneer::Auxiliary},
            {"regular", CHistoryEditor::Pioneer::Regular}, {"special", CHistoryEditor::Pioneer::Special}};
        const auto p = kinds.at(*o.pioneer);
        // "none" clears the kind the month already has: setPioneer gets the editor's current kind
        // with false, not the None value.
        if (p == CHistoryEditor::Pioneer::None)
            ed.setPioneer(ed.pioneer(), false);
        else
            ed.setPioneer(p, true);
    }
    // setShared(o.shared) gives true for --shared and false for --no-shared; with neither flag the
    // mark is untouched.
    if (o.shared || o.noShared)
        ed.setShared(o.shared);
    setFields(ed, o);
    // --late can only keep a mark the editor shows (lateVisible); asking for it when hidden fails,
    // while --no-late reaches setLate either way.
    if (o.late || o.noLate) {
        if (!ed.lateVisible() && o.late)
            return fail(ctx, from, "--late: only a report marked late for the report month can be unmarked here");
        ed.setLate(o.late);
    }
    // setRemark can refuse the text, with its reason in the prompter messages; leaveRemark runs
    // only after an accepted remark.
    if (o.remark && !ed.setRemark(*o.remark))
        return fail(ctx, from);
    if (o.remark)
        ed.leaveRemark();
    // close commits the edits and may refuse, again reporting through the prompter.
    if (!ed.close())
        return fail(ctx, from);
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

int historyTotals(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    // Opened on index 0 with its third argument true, then pointed at a totals row through
    // selectPerson.
    CHistoryEditor ed(ctx.doc, 0, true);
    if (!chooseMonth(ed, ctx.doc, o, error))
        return fail(ctx, from, error);
    // Maps --row to a row number and sub-row: regular and special share row 2 and are told apart
    // by setTotalsSub; the others use Both.
    static const std::map<std::string, std::pair<int, CHistoryEditor::TotalsSub>> rows = {
        {"publishers", {0, CHistoryEditor::TotalsSub::Both}},
        {"auxiliary", {1, CHistoryEditor::TotalsSub::Both}},
        {"regular", {2, CHistoryEditor::TotalsSub::Regular}},
        {"special", {2, CHistoryEditor::TotalsSub::Special}},
        {"active-count", {3, CHistoryEditor::TotalsSub::Both}}};
    // Defaults to publishers; at finds the key since the --row check admits only these names.
    const auto [row, sub] = rows.at(o.row.value_or("publishers"));
    ed.selectPerson(row);
    if (row == 2)
        ed.setTotalsSub(sub);
    // Row 3 holds a count only, so any value option except --count (stored in credit) is refused.
    if (row == 3 && (o.placements || o.videos || o.hours || o.returnVisits || o.studies))
        return fail(ctx, from, "--row active-count takes only --count");
    setFields(ed, o);
    if (!ed.close())
        return fail(ctx, from);
    // After close, reads back the stored month table at the edited month and parity, 4 rows of 9
    // values, printed under tcard.rows.
    const int m = ed.month(), p = ed.parity();
    Json values = Json::array();
    for (int t = 0; t < 4; ++t) {
        Json v = Json::array();
        for (int u = 0; u < 9; ++u)
            v.push_back(ctx.doc.monthTable().value(m, p, t, u));
        values.push_back(std::move(v));
    }
    return finish(ctx, from, Json{{"tcard", {{"m", m}, {"p", p}, {"rows", std::move(values)}}}});
}

// --- pioneer ---

int pioneerChange(CCommandContext& ctx, const Options& o, bool add)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListActive});
    if (!i)
        return fail(ctx, from, error);
    // The --kind check admits three names, so anything not auxiliary or regular is special.
    const PioneerKind kind = o.kind == "auxiliary" ? PioneerKind::Auxiliary
                             : o.kind == "regular" ? PioneerKind::Regular
                                                   : PioneerKind::Special;
    // Special pioneers use the regular list model with setSpecial, so only two model kinds are
    // built.
    CPioneerListModel list(ctx.doc, kind == PioneerKind::Auxiliary ? PioneerKind::Auxiliary : PioneerKind::Regular);
    list.setSpecial(kind == PioneerKind::Special);
    // The year row is chosen before the month because months() lists the months of the chosen row.
    list.selectYearRow(o.yearRow);
    // 0-based month for the model; the error shows it 1-based together with the year row.
    const int m = monthOption(o, ctx.doc) - 1;
    const auto months = list.months();
    if (std::find(months.begin(), months.end(), m) == months.end())
        return fail(ctx, from, formatText(txt::kMonthOutsideWindow, {std::to_string(m + 1)}) + " (year row "
                                   + std::to_string(o.yearRow) + ")");
    list.selectMonth(m);
    using S = CPioneerListModel::Side;
    // Add looks for the person on the right side, remove on the left; someone already listed in
    // that month is not among the right-side indexes, so adding him fails.
    const S side = add ? S::Right : S::Left;
    const auto& v = list.indexes(side);
    const auto it = std::find(v.begin(), v.end(), i);
    if (it == v.end())
        return fail(ctx, from, add ? "the publisher already has a pioneer kind in that month"
                                   : "the publisher is not on that list in that month");
    // The side and the position within it are selected before act, which works on that selection.
    list.setSide(side);
    list.select(side, static_cast<int>(it - v.begin()));
    list.act();
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.id)));
}

int pioneerRequirement(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListActive});
    if (!i)
        return fail(ctx, from, error);
    // The model lists regular pioneers of the report month; the person must be among them.
    CPioneerRequirementModel model(ctx.doc);
    const auto& ps = model.pioneers();
    const auto it = std::find(ps.begin(), ps.end(), i);
    if (it == ps.end())
        return fail(ctx, from, "the publisher is not a regular pioneer in the report month");
    // The person's row is selected before result and lines are read from the model.
    model.select(static_cast<int>(it - ps.begin()));
    const auto r = model.result(i);
    return finish(ctx, from,
                  Json{{"id", o.id},
                       {"requirement", r.requirement},
                       {"start_month", r.startMonth},
                       {"months_left", r.monthsLeft},
                       {"required", r.required},
                       {"done", r.done},
                       {"missing", r.missing},
                       {"lines", model.lines()}});
}

// --- appointment ---

Json appointmentsOf(const CKelvoDoc& doc, uint16_t id)
{
    // Collects the entries of every kind carrying the id, converting the stored CP-1252 text to
    // UTF-8.
    Json a = Json::array();
    for (const auto& e : doc.appointments().entries())
        if (e.id() == id)
            a.push_back(Json{{"id", e.id()}, {"kind", e.kind()}, {"start", cp1252ToUtf8(e.start())}, {"end", cp1252ToUtf8(e.end())}});
    return Json{{"id", id}, {"appointments", std::move(a)}};
}

// Empty text clears the date through load(""); otherwise the text must parse as an ISO date and
// d.setDate must accept it, or the same error is given.
bool setDate(CDateLists& d, const std::string& iso, std::string& error)
{
    if (iso.empty()) {
        d.load("");
        return true;
    }
    CDate date;
    if (!parseIsoDate(iso, date) || !d.setDate(date.year, date.month, date.day)) {
        error = "\"" + iso + "\" is not a date YYYY-MM-DD within the lists";
        return false;
    }
    return true;
}

int appointmentSet(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListActive, kListInactive});
    if (!i)
        return fail(ctx, from, error);
    const CRecord& r = ctx.doc.record(i);
    // Kind 20 bypasses the appointments model: a date list is built and its stored form is written
    // straight into the appointment store with an empty end.
    if (o.apptKind == 20) {
        CDateLists d(ctx.doc.todayYear2(), 6);
        if (!setDate(d, o.start.value_or(""), error))
            return fail(ctx, from, "--start: " + error);
        // The capacity limit holds only when the person has no kind-20 entry yet; an existing one
        // is written over without that check.
        if (ctx.doc.appointments().find(r.id(), 20) < 0 && ctx.doc.appointments().size() >= kAppointmentCapacity)
            return fail(ctx, from, formatText(txt::kAppointmentsFullNow, {std::to_string(kAppointmentCapacity)}));
        ctx.doc.appointments().set(r.id(), 20, d.stored(), "");
        // No model did this write, so the document is marked modified here.
        ctx.doc.setModified();
        return finish(ctx, from, appointmentsOf(ctx.doc, r.id()));
    }
    // The model's input is filled from the record: the five boxes from the low two flag bits, the
    // person's Pio byte for the report month and parity, and flag bit 0x08; missionary and special
    // servant from servicebits.
    CAppointmentsModel::CInput in;
    in.id = r.id();
    in.name = toUtf8(ctx.doc.displayName(i));
    in.male = r.u8(field::flags) & 0x20 || (r.u8(field::flags) & 3) != 0;
    const int privilege = r.u8(field::flags) & 3;
    const int pio = r.byte(field::Pio, ctx.doc.reportMonthIndex(), ctx.doc.reportParity()) & 3;
    in.boxes = {privilege == 1, privilege == 2, pio == 2, (r.u8(field::flags) & 0x08) != 0, pio == 3};
    in.missionary = r.u16(field::servicebits) & 0x0100;
    in.specialServant = r.u16(field::servicebits) & 0x0080;
    CAppointmentsModel model(ctx.doc, in);
    // Kinds 1-5 become rows 0-4; kind 20 never gets here.
    const auto row = static_cast<CAppointmentsModel::Row>(o.apptKind - 1);
    // A row the model disables fails before any date is touched.
    if (!model.enabled(row))
        return fail(ctx, from, "the elder and ministerial servant appointments are for brothers");
    // --start defaults to empty text, so leaving it out clears the start date.
    if (!setDate(model.date(row, CAppointmentsModel::Which::Start), o.start.value_or(""), error))
        return fail(ctx, from, "--start: " + error);
    if (o.end) {
        // An end date is refused while the row is checked in the model.
        if (model.checked(row))
            return fail(ctx, from, "--end: the appointment is held now (its box is ticked in the editor)");
        if (!setDate(model.date(row, CAppointmentsModel::Which::End), *o.end, error))
            return fail(ctx, from, "--end: " + error);
    }
    // ok writes the model into the document; on refusal its reasons come through the prompter.
    if (!model.ok(ctx.doc))
        return fail(ctx, from);
    return finish(ctx, from, appointmentsOf(ctx.doc, r.id()));
}

int appointmentRemove(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    // Any list is accepted, but an entry of the asked kind must already exist.
    const int i = personIndex(ctx, o.id, error);
    if (!i)
        return fail(ctx, from, error);
    const uint16_t id = ctx.doc.record(i).id();
    if (ctx.doc.appointments().find(id, static_cast<uint16_t>(o.apptKind)) < 0)
        return fail(ctx, from, "the person has no appointment of kind " + std::to_string(o.apptKind));
    removeAppointment(ctx.doc, id, static_cast<uint16_t>(o.apptKind));
    // removeAppointment is followed by marking the document modified by hand.
    ctx.doc.setModified();
    return finish(ctx, from, appointmentsOf(ctx.doc, id));
}

// --- household ---

int householdAdd(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    // Head and member must both be active, inactive or Bible students; error is reused, and the
    // option name is put in front of it.
    const int h = personIndex(ctx, o.head, error, {kListActive, kListInactive, kListBibleStudent});
    if (!h)
        return fail(ctx, from, "--head: " + error);
    const int m = personIndex(ctx, o.member, error, {kListActive, kListInactive, kListBibleStudent});
    if (!m)
        return fail(ctx, from, "--member: " + error);
    // A person not yet a head is made one here, unless householdHead shows he already belongs to a
    // household.
    if (!isHeadOfFamily(ctx.doc.record(h))) {
        // The editor's "Perheenpää" box: a person who is nobody's member may become a head.
        if (householdHead(ctx.doc, h) != 0)
            return fail(ctx, from, "--head: the person belongs to another household");
        CRecord& head = ctx.doc.record(h);
        // The mark and the cleared household field are written straight into the record, so
        // setModified follows.
        head.setU8(field::flags, static_cast<uint8_t>(head.u8(field::flags) | 0x04));
        head.setU16(field::household, 0);
        ctx.doc.setModified();
    }
    // The model is opened with the head's id given for both id arguments.
    CHouseholdModel model(ctx.doc, static_cast<uint16_t>(o.head), static_cast<uint16_t>(o.head));
    // add can refuse the member; the household is printed only after a successful add.
    if (!model.add(m))
        return fail(ctx, from, "--member: a head of a household with members cannot join another household");
    Json members = Json::array();
    // Prints every member the model now lists, each as dump shows a person.
    for (int i : model.members())
        members.push_back(personJson(ctx.doc, i));
    return finish(ctx, from, Json{{"head", o.head}, {"members", std::move(members)}});
}

int householdRemove(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int m = personIndex(ctx, o.member, error);
    if (!m)
        return fail(ctx, from, "--member: " + error);
    // householdHead yields the head's id, or 0 when the person is in no household.
    const uint16_t head = householdHead(ctx.doc, m);
    if (head == 0)
        return fail(ctx, from, "--member: the person belongs to no household");
    // The model is opened on the head with the member's id, and remove takes that member out.
    CHouseholdModel model(ctx.doc, head, static_cast<uint16_t>(o.member));
    if (!model.remove())
        return fail(ctx, from);
    return finish(ctx, from, personResult(ctx, static_cast<uint16_t>(o.member)));
}

// --- emergency contacts and special needs ---

Json emergencyResult(const CKelvoDoc& doc, int i)
{
    // Takes id and emerg from personJson so they match the dump output; record is added only when
    // the emerg number resolves to a stored contact.
    Json j = personJson(doc, i);
    Json out{{"id", j["id"]}, {"emerg", j["emerg"]}};
    if (const CEmergencyContact* e = doc.emergency().find(doc.record(i).u16(field::emerg)))
        out["record"] = Json{{"number", e->number()},      {"contact", cp1252ToUtf8(e->contact())},
                             {"info", cp1252ToUtf8(e->info())}, {"home", cp1252ToUtf8(e->phone(0))},
                             {"mobile", cp1252ToUtf8(e->phone(1))}, {"work", cp1252ToUtf8(e->phone(2))},
                             {"jw", e->jw()},              {"users", emergencyUsers(doc, e->number())}};
    return out;
}

int emergencySet(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListActive, kListInactive, kListBibleStudent});
    if (!i)
        return fail(ctx, from, error);
    CEmergencyContactModel model(ctx.doc, i);
    using F = CEmergencyContactModel::Field;
    // --share-with switches the model to the other person's stored contact, whose number must
    // resolve in the store.
    if (o.shareWith) {
        const int other = personIndex(ctx, *o.shareWith, error);
        if (!other)
            return fail(ctx, from, "--share-with: " + error);
        const uint16_t n = ctx.doc.record(other).u16(field::emerg);
        if (!ctx.doc.emergency().find(n))
            return fail(ctx, from, "--share-with: that person has no emergency contact");
        model.useExisting(n);
    }
    // --clear runs after sharing and answers Yes to the model's dontUse question.
    if (o.clear)
        model.dontUse(CPrompter::Answer::Yes);
    // Text fields are written after sharing and clearing, so they edit the contact chosen by then.
    const std::pair<const std::optional<std::string>*, F> fields[] = {
        {&o.contact, F::Contact}, {&o.info, F::Info}, {&o.home, F::Home}, {&o.mobile, F::Mobile}, {&o.work, F::Work}};
    for (const auto& [v, f] : fields)
        if (*v)
            model.setText(f, **v);
    if (o.jw || o.noJw)
        model.setJw(o.jw);
    // Only a Closed result counts as success; any other result fails without saving.
    if (model.ok() != CEmergencyContactModel::OkResult::Closed)
        return fail(ctx, from);
    return finish(ctx, from, emergencyResult(ctx.doc, i));
}

int specneedSet(CCommandContext& ctx, const Options& o)
{
    const size_t from = mark(ctx);
    std::string error;
    const int i = personIndex(ctx, o.id, error, {kListActive, kListInactive, kListBibleStudent});
    if (!i)
        return fail(ctx, from, error);
    CExtendedDataModel model(ctx.doc, i);
    // Same sharing rule as emergency contacts, using the other person's specneed number.
    if (o.shareWith) {
        const int other = personIndex(ctx, *o.shareWith, error);
        if (!other)
            return fail(ctx, from, "--share-with: " + error);
        const uint16_t n = ctx.doc.record(other).u16(field::specneed);
        if (!ctx.doc.specialNeeds().find(n))
            return fail(ctx, from, "--share-with: that person has no special need");
        model.useShared(n);
    }
    // --clear stops sharing and empties the need.
    if (o.clear) {
        model.stopSharing();
        model.setText(CExtendedDataModel::Field::Need, "");
    }
    // --text without --share-with stops sharing first so the edit stays with this person; with
    // --share-with it edits the need just taken over.
    if (o.text) {
        if (!o.shareWith)
            model.stopSharing();
        model.setText(CExtendedDataModel::Field::Need, *o.text);
    }
    if (o.fname)
        model.setText(CExtendedDataModel::Field::LongName, *o.fname);
    if (o.info)
        model.setText(CExtendedDataModel::Field::OtherContact, *o.info);
    if (!model.ok())
        return fail(ctx, from);
    Json j = personJson(ctx.doc, i);
    // Picks the changed parts from personJson so they match the dump output.
    Json out{{"id", j["id"]}, {"specneed", j["specneed"]}, {"longname", j["longname"]}, {"extra", j["extra"]}};
    // record is added only when the specneed number resolves to a stored need.
    if (const CSpecialNeed* s = ctx.doc.specialNeeds().find(ctx.doc.record(i).u16(field::specneed)))
        out["record"] = Json{{"number", s->number()}, {"text", cp1252ToUtf8(s->text())},
                             {"users", specialNeedUsers(ctx.doc, s->number())}};
    return finish(ctx, from, out);
}

} // namespace

void registerLifecycleCommands(CLI::App& app, std::vector<CCommand>& out)
{
    // One Options object is shared by every run lambda through shared_ptr, so the parsed values
    // outlive this function; month, idOption and add capture by reference and are used only during
    // registration.
    auto o = std::make_shared<Options>();
    auto month = [&](CLI::App* sub, const std::string& what) {
        // CLI11 enforces the 1-12 range before any command runs.
        sub->add_option("--month", o->month, what + " (1-12; default: the report month)")->check(CLI::Range(1, 12));
    };
    auto idOption = [&](CLI::App* sub) { sub->add_option("--id", o->id, "Person id")->required(); };
    // Pairs each subcommand with its run function in out.
    auto add = [&](CLI::App* sub, CommandRun run) { out.push_back({sub, std::move(run)}); };

    CLI::App* person = subcommandOf(app, "person", "Add, edit, delete or move a person");
    {
        auto* s = person->add_subcommand("inactivate", "Move an active publisher to the inactive list; prints the person");
        idOption(s);
        month(s, "Month of becoming inactive");
        s->add_option("--year", o->year, "Its year (default: the report year; a later month is last year's)");
        add(s, [o](CCommandContext& c) { return inactivate(c, *o); });
    }
    {
        auto* s = person->add_subcommand("reactivate", "Reactivate an inactive publisher (his gap months are cleared)");
        idOption(s);
        month(s, "Month of the reactivation");
        add(s, [o](CCommandContext& c) { return reactivateCmd(c, *o); });
    }
    {
        auto* s = person->add_subcommand("move-away", "Move an active or inactive publisher to the moved-away list");
        idOption(s);
        month(s, "Month of the move");
        add(s, [o](CCommandContext& c) { return moveAwayCmd(c, *o); });
    }
    {
        auto* s = person->add_subcommand("undo-move", "Undo a move away (back to the inactive list when he came from there)");
        idOption(s);
        month(s, "Month of the return");
        s->add_flag("--regular", o->regular, "Returns as a regular publisher");
        add(s, [o](CCommandContext& c) { return undoMoveCmd(c, *o); });
    }
    {
        auto* s = person->add_subcommand("restore", "Restore a deleted person as reactivated");
        idOption(s);
        month(s, "Month of the restoring");
        add(s, [o](CCommandContext& c) { return restoreCmd(c, *o); });
    }
    {
        auto* s = person->add_subcommand("delete-temporarily", "Move an active or inactive publisher to the deleted list");
        idOption(s);
        month(s, "Deletion month");
        s->add_option("--year", o->year, "Deletion year (default: the report year)");
        add(s, [o](CCommandContext& c) { return deleteTemporarilyCmd(c, *o); });
    }

    // Options shared by history set and totals; here --month is required, unlike the person
    // commands.
    auto historyValues = [&](CLI::App* s) {
        s->add_option("--year", o->year, "Four-digit year (default: the report year)");
        s->add_option("--month", o->month, "Month 1-12")->required()->check(CLI::Range(1, 12));
        s->add_option("--placements", o->placements, "Placements (Julk.)");
        s->add_option("--videos", o->videos, "Video showings");
        s->add_option("--hours", o->hours, "Hours, with .25 .5 .75 for quarters");
        s->add_option("--return-visits", o->returnVisits, "Return visits (Uk)");
        s->add_option("--studies", o->studies, "Bible studies (Rt)");
    };
    CLI::App* history = subcommandOf(app, "history", "Correct reports and month totals of earlier months");
    // Exactly one subcommand must be given under history; the other groups below do the same.
    history->require_subcommand(1);
    {
        auto* s = history->add_subcommand("set", "Correct a person's report of an earlier month; prints the person");
        idOption(s);
        historyValues(s);
        s->add_option("--credit", o->credit, "Pioneer credit hours");
        s->add_option("--remark", o->remark, "Remark (at most 43 characters)");
        s->add_option("--pioneer", o->pioneer, "none|auxiliary|regular|special")
            ->check(CLI::IsMember({"none", "auxiliary", "regular", "special"}));
        auto* sh = s->add_flag("--shared", o->shared, "Shared in the ministry (less than one hour before October 2023)");
        s->add_flag("--no-shared", o->noShared, "Clear the shared-in-ministry mark")->excludes(sh);
        auto* late = s->add_flag("--late", o->late, "Keep the late mark of the report month");
        s->add_flag("--no-late", o->noLate, "Clear the late mark of the report month")->excludes(late);
        add(s, [o](CCommandContext& c) { return historySet(c, *o); });
    }
    {
        auto* s = history->add_subcommand("totals", "Correct a month total in the stored month table; prints the month");
        historyValues(s);
        s->add_option("--row", o->row, "publishers|auxiliary|regular|special|active-count")
            ->check(CLI::IsMember({"publishers", "auxiliary", "regular", "special", "active-count"}));
        // --count is stored in credit, so setFields writes the count through the Credit field.
        s->add_option("--count", o->credit, "Number of reports (or of active publishers for --row active-count)");
        add(s, [o](CCommandContext& c) { return historyTotals(c, *o); });
    }

    CLI::App* pioneer = subcommandOf(app, "pioneer", "Pioneer month lists and the hour requirement");
    pioneer->require_subcommand(1);
    // Add and remove come from one loop; adding is captured by value, so each run keeps its own
    // direction.
    for (bool adding : {true, false}) {
        auto* s = pioneer->add_subcommand(adding ? "add" : "remove",
                                          adding ? "Make a publisher a pioneer for a month; prints the person"
                                                 : "Take a publisher off a month's pioneer list; prints the person");
        idOption(s);
        s->add_option("--kind", o->kind, "auxiliary|regular|special")
            ->required()
            ->check(CLI::IsMember({"auxiliary", "regular", "special"}));
        month(s, "Month");
        s->add_option("--year-row", o->yearRow, "0: two years back, 1: last year, 2: the report year (default)")
            ->check(CLI::Range(0, 2));
        add(s, [o, adding](CCommandContext& c) { return pioneerChange(c, *o, adding); });
    }
    {
        auto* s = pioneer->add_subcommand("requirement", "A regular pioneer's hours this service year");
        idOption(s);
        add(s, [o](CCommandContext& c) { return pioneerRequirement(c, *o); });
    }

    CLI::App* appointment = subcommandOf(app, "appointment", "Dated appointments (Palvelusetuoikeudet) and consent");
    appointment->require_subcommand(1);
    {
        auto* s = appointment->add_subcommand("set", "Set an appointment's dates; prints the person's appointments");
        idOption(s);
        // Kinds 1-5 go through the appointments model, 20 through its own branch in
        // appointmentSet.
        s->add_option("--kind", o->apptKind, "1 servant, 2 elder, 3 regular pioneer, 4 continuous auxiliary, "
                                             "5 special pioneer, 20 consent")
            ->required()
            ->check(CLI::IsMember({1, 2, 3, 4, 5, 20}));
        s->add_option("--start", o->start, "Start date YYYY-MM-DD (empty: none)");
        s->add_option("--end", o->end, "End date YYYY-MM-DD, for an appointment that has ended");
        add(s, [o](CCommandContext& c) { return appointmentSet(c, *o); });
    }
    {
        auto* s = appointment->add_subcommand("remove", "Remove a person's appointment entry");
        idOption(s);
        s->add_option("--kind", o->apptKind, "Appointment kind")->required()->check(CLI::IsMember({1, 2, 3, 4, 5, 20}));
        add(s, [o](CCommandContext& c) { return appointmentRemove(c, *o); });
    }

    CLI::App* household = subcommandOf(app, "household", "Households");
    household->require_subcommand(1);
    {
        auto* s = household->add_subcommand("add", "Add a member to a head's household; prints the household");
        s->add_option("--head", o->head, "Id of the head of the household")->required();
        s->add_option("--member", o->member, "Id of the new member")->required();
        add(s, [o](CCommandContext& c) { return householdAdd(c, *o); });
    }
    {
        auto* s = household->add_subcommand("remove", "Take a member out of his household; prints the person");
        s->add_option("--member", o->member, "Id of the member")->required();
        add(s, [o](CCommandContext& c) { return householdRemove(c, *o); });
    }

    CLI::App* emergency = subcommandOf(app, "emergency", "Emergency contacts");
    emergency->require_subcommand(1);
    {
        auto* s = emergency->add_subcommand("set", "Set a person's emergency contact; prints it with its users");
        idOption(s);
        s->add_option("--contact", o->contact, "Contact person (at most 95 characters; empty: none)");
        s->add_option("--info", o->info, "Additional information (at most 95)");
        s->add_option("--home", o->home, "Home phone (at most 15)");
        s->add_option("--mobile", o->mobile, "Mobile phone (at most 15)");
        s->add_option("--work", o->work, "Work phone (at most 15)");
        auto* jw = s->add_flag("--jw", o->jw, "JT mark");
        s->add_flag("--no-jw", o->noJw, "Clear the JT mark")->excludes(jw);
        s->add_option("--share-with", o->shareWith, "Use the emergency contact of this person (changes reach both)");
        // Runs after --share-with inside emergencySet, so both together end up not sharing.
        s->add_flag("--clear", o->clear, "Stop using the shared contact and start from empty fields");
        add(s, [o](CCommandContext& c) { return emergencySet(c, *o); });
    }

    CLI::App* specneed = subcommandOf(app, "specneed", "Special needs and the extended data");
    specneed->require_subcommand(1);
    {
        auto* s = specneed->add_subcommand("set", "Set a person's special need; prints it with its users");
        idOption(s);
        s->add_option("--text", o->text, "The special need (under 4 characters: none)");
        s->add_option("--share-with", o->shareWith, "Use the special need of this person (edits reach both)");
        s->add_flag("--clear", o->clear, "No special need");
        s->add_option("--long-name", o->fname, "Long name (at most 64 characters)");
        // Shares the info field with emergency --info; only one subcommand runs, so they do not
        // clash.
        s->add_option("--other-contact", o->info, "Other contact (at most 71 characters)");
        add(s, [o](CCommandContext& c) { return specneedSet(c, *o); });
    }
}

} // namespace kelvo::cli
