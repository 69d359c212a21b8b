// person add|edit|delete, student add|edit and group set: the publisher editor's (in its
// publisher and Bible-student forms) and the group editor's rules, driven from options, for
// automation and for setting up data sets from scripts.
#include "cli/commands.hpp"

#include "base/codec.hpp"
#include "people/bible_students.hpp"
#include "people/group_dialogs.hpp"
#include "store/group_rules.hpp"
#include "people/list_moves.hpp"
#include "people/publisher_editor.hpp"
#include "people/status_dialog.hpp"
#include "people/typed_text.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace kelvo::cli {

namespace {

using Text = CPublisherEditor::Text;
using Check = CPublisherEditor::Check;
using Date = CPublisherEditor::Date;
using Form = CPublisherEditor::Form;

// A switch with an on and an off flag (--deaf / --no-deaf); neither leaves the value alone.
struct Switch {
    // Set by the --name flag.
    bool on = false;
    // Set by the --no-name flag.
    bool off = false;
    // Both false or both true give no value, so the field is left alone; --no-deaf alone gives
    // on=false, off=true and the value false.
    std::optional<bool> value() const
    {
        if (on == off)
            return std::nullopt;
        return on;
    }
};

// One instance is bound to every person and student subcommand; fields of options that were not
// given keep their defaults.
struct PersonOptions {
    int id = 0;
    // addPersonFields creates an entry for each of the seven texts with operator[], so the
    // .at(Text::LastName) lookups later find one; an entry stays nullopt when its option is not
    // given.
    std::map<Text, std::optional<std::string>> texts;
    std::optional<std::string> birth, baptism, consent;
    bool noConsent = false;
    bool male = false, female = false;
    std::optional<std::string> privilege;
    bool elder = false, servant = false, brother = false;
    std::optional<std::string> pioneer;
    Switch anointed, head, deaf, blind, prison, otherGroup;
    std::optional<int> household;
    std::optional<int> group;
    std::optional<std::string> status;
    std::optional<int> statusMonth, statusYear;
    // Only person add offers --list; "student" selects the Bible-student list and "inactive" moves
    // a new person there after saving.
    std::string list = "active";
    std::optional<int> inactiveMonth, inactiveYear;
    bool temporary = false;
    std::optional<int> month, year;
    // Bible students
    std::optional<int> conductorId;
    // Set by --no-conductor, which excludes --conductor-id.
    bool noConductor = false;
};

// Options of group set; number is required and in 1-kGroupCount.
struct GroupOptions {
    int number = 0;
    std::optional<std::string> overseer, assistant, place, name, time;
    std::optional<int> overseerId, assistantId;
    std::optional<int> day;
    bool noName = false;
    // When true, the editor's question is answered Yes for the duration of ed.ok().
    bool confirm = false;
};

// Adds --name and --no-name; since on excludes off, giving both is a parse error, and
// Switch::value never sees both set.
void addSwitch(CLI::App* sub, const std::string& name, Switch& s, const std::string& what)
{
    auto* on = sub->add_flag("--" + name, s.on, what);
    auto* off = sub->add_flag("--no-" + name, s.off, "Clear: " + what);
    on->excludes(off);
}

// The options of the editor's fields; a Bible student's form has no dates of birth and baptism,
// privileges, pioneering, anointed mark or status.
void addPersonFields(CLI::App* sub, PersonOptions& o, Form form = Form::Publisher)
{
    // The student form omits the dates, and everything after the consent options.
    const bool student = form == Form::Student;
    const std::pair<Text, const char*> texts[] = {
        {Text::FirstName, "--fname"}, {Text::LastName, "--lname"}, {Text::Address, "--addr"},
        {Text::Phone, "--phone"},     {Text::Mobile, "--mobile"},  {Text::Work, "--work"},
        {Text::Email, "--email"}};
    // Each text option writes into o.texts[t], whose entry is created by this very operator[]
    // call.
    for (const auto& [t, name] : texts)
        sub->add_option(name, o.texts[t], CPublisherEditor::label(t) + " (UTF-8)");
    if (!student) {
        sub->add_option("--birth", o.birth, "Birth date YYYY-MM-DD (empty: none)");
        sub->add_option("--baptism", o.baptism, "Baptism date YYYY-MM-DD (empty: none)");
    }
    auto* male = sub->add_flag("--male", o.male, "Male");
    auto* female = sub->add_flag("--female", o.female, "Female");
    // Giving both --male and --female is a parse error.
    male->excludes(female);
    addSwitch(sub, "head", o.head, "Head of family");
    addSwitch(sub, "deaf", o.deaf, "Deaf");
    addSwitch(sub, "blind", o.blind, "Blind");
    addSwitch(sub, "prison", o.prison, "In prison");
    addSwitch(sub, "other-group", o.otherGroup, "Member of the other publisher group");
    sub->add_option("--household", o.household, "Id of the head of the household (0: none)");
    // 0 is allowed here and means no group.
    sub->add_option("--group", o.group, "Field service group 1-20 (0: none)")->check(CLI::Range(0, kGroupCount));
    auto* consent = sub->add_option("--consent", o.consent, "Consent to the processing of personal data, YYYY-MM-DD");
    // The exclusion makes giving and withdrawing consent in one call a parse error.
    sub->add_flag("--no-consent", o.noConsent, "Withdraw the consent")->excludes(consent);
    if (student)
        return;
    auto* elder = sub->add_flag("--elder", o.elder, "Elder");
    auto* servant = sub->add_flag("--servant", o.servant, "Ministerial servant");
    auto* brother = sub->add_flag("--baptized-brother", o.brother, "Baptized brother");
    auto* privilege = sub->add_option("--privilege", o.privilege, "none|elder|servant|brother")
                          ->check(CLI::IsMember({"none", "elder", "servant", "brother"}));
    // These three exclusion chains make the three privilege flags and --privilege mutually
    // exclusive in every pairing.
    elder->excludes(servant)->excludes(brother)->excludes(privilege);
    servant->excludes(brother)->excludes(privilege);
    brother->excludes(privilege);
    sub->add_option("--pioneer", o.pioneer,
                    "Pioneer in the report month: none|regular|special|continuous|auxiliary")
        ->check(CLI::IsMember({"none", "regular", "special", "continuous", "auxiliary"}));
    addSwitch(sub, "anointed", o.anointed, "Anointed");
    sub->add_option("--status", o.status, "new|regular|irregular|reactivated|clear")
        ->check(CLI::IsMember({"new", "regular", "irregular", "reactivated", "clear"}));
    sub->add_option("--status-month", o.statusMonth, "Month 1-12 of the status")->check(CLI::Range(1, 12));
    sub->add_option("--status-year", o.statusYear, "Year of the status (new, reactivated)");
}

// Messages the rules showed since `from`, one per line on err.
void printMessages(CCommandContext& ctx, size_t from)
{
    // Each message the prompter holds from index `from` on is printed prefixed, as its own line.
    for (size_t i = from; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "kelvo-cli: " << ctx.prompter.messages[i] << "\n";
}

// Prints the messages since `from`, then the message if one was given, and returns 2; an empty
// message lets the prompter's messages stand alone.
int fail(CCommandContext& ctx, size_t from, const std::string& message = {})
{
    printMessages(ctx, from);
    if (!message.empty())
        ctx.err << "kelvo-cli: " << message << "\n";
    return 2;
}

std::string listName(uint8_t list)
{
    // Indexed by the record's list value; 2 gives "Bible student list", and anything above 5 gives
    // "unknown list".
    static const char* kNames[] = {"active", "inactive", "Bible student", "moved away", "deleted", "circuit overseer"};
    return std::string(list <= 5 ? kNames[list] : "unknown") + " list";
}

int indexOfPerson(const CKelvoDoc& doc, int id)
{
    // A linear scan from index 1, since index 0 is not a person; the first match wins and 0 means
    // not found.
    for (int i = 1; i < doc.count(); ++i)
        if (doc.record(i).id() == id)
            return i;
    return 0;
}

bool setDate(CPublisherEditor& ed, Date which, const std::string& iso, std::string& error)
{
    // An empty option clears the date rather than failing, so --birth "" removes a birth date.
    if (iso.empty()) {
        ed.date(which).load("");
        return true;
    }
    CDate d;
    if (!parseIsoDate(iso, d)) {
        error = CPublisherEditor::label(which) + ": \"" + iso + "\" is not a date YYYY-MM-DD";
        return false;
    }
    // A parsed date can still be refused when its year is not among the editor's year entries; the
    // message quotes them from the second entry to the last.
    if (!ed.date(which).setDate(d.year, d.month, d.day)) {
        const auto years = ed.date(which).yearEntries();
        error = CPublisherEditor::label(which) + ": the year " + std::to_string(d.year) + " is not in the list "
            + years[1] + "-" + years.back();
        return false;
    }
    return true;
}

bool applyStatus(CKelvoDoc& doc, CPublisherEditor& ed, const PersonOptions& o, std::string& error)
{
    // The month and year only refine a status, so giving them alone is an error.
    if (!o.status) {
        if (o.statusMonth || o.statusYear) {
            error = "--status-month and --status-year need --status";
            return false;
        }
        return true;
    }
    using Choice = CStatusDialogModel::Choice;
    static const std::map<std::string, Choice> kChoices = {{"new", Choice::NewPublisher},
                                                           {"regular", Choice::MovedRegular},
                                                           {"irregular", Choice::MovedIrregular},
                                                           {"reactivated", Choice::Reactivated},
                                                           {"clear", Choice::Clear}};
    // The status is set through the same dialog model the editor opens, with the choice, the month
    // (defaulting to reportMonthIndex() + 1) and, when given, the year.
    CStatusDialogModel dialog = ed.statusDialog();
    dialog.setChoice(kChoices.at(*o.status));
    dialog.setMonth(o.statusMonth.value_or(doc.reportMonthIndex() + 1));
    if (o.statusYear) {
        const auto years = dialog.yearEntries();
        const auto it = std::find(years.begin(), years.end(), std::to_string(*o.statusYear));
        // The year must be one of the dialog's entries and the dialog must ask for a year at all;
        // the message quotes the first two entries.
        if (it == years.end() || !dialog.yearVisible()) {
            error = "--status-year: for this month and status the year is " + years[0] + " or " + years[1]
                + (dialog.yearVisible() ? "" : " (not asked for this status)");
            return false;
        }
        // The selection is the year's position in the entries, not the year itself.
        dialog.setYearSelection(static_cast<int>(it - years.begin()));
    }
    ed.applyStatus(dialog);
    return true;
}

// Puts the options into the editor the way the user would fill in the dialog.
bool fillEditor(CKelvoDoc& doc, CPublisherEditor& ed, const PersonOptions& o, std::string& error)
{
    // What this person's form of the editor does not show is not set from here either.
    const struct {
        // Whether any option for this part was given.
        bool given;
        // Whether this person's form of the editor shows the part.
        bool shown;
        // The option names quoted in the error text.
        const char* what;
    } parts[] = {
        {o.birth || o.baptism, ed.dateVisible(Date::Birth), "--birth and --baptism"},
        {o.elder || o.servant || o.brother || o.privilege, ed.visible(Check::Elder), "a privilege"},
        {o.pioneer.has_value(), ed.visible(Check::RegularPioneer), "--pioneer"},
        {o.anointed.value().has_value(), ed.visible(Check::Anointed), "--anointed"},
        {o.head.value().has_value(), ed.visible(Check::Head), "--head"},
        {o.deaf.value() || o.blind.value() || o.prison.value(), ed.visible(Check::Deaf), "the special needs"},
        {o.group.has_value(), ed.controlVisible(CPublisherEditor::Control::Group), "--group"},
        {o.household.has_value(), ed.controlVisible(CPublisherEditor::Control::Group), "--household"},
        {o.status.has_value(), ed.controlVisible(CPublisherEditor::Control::Status), "--status"},
    };
    for (const auto& p : parts) {
        if (p.given && !p.shown) {
            // The error names the list of the record being edited, taken from the editor's copy.
            error = std::string(p.what) + " is not part of this person's editor (" + listName(ed.copy().list()) + ")";
            return false;
        }
    }
    // Texts go in first, before any check below can fail; all of them stay in the editor session.
    for (const auto& [t, value] : o.texts)
        if (value)
            ed.setText(t, *value);
    if (o.birth && !setDate(ed, Date::Birth, *o.birth, error))
        return false;
    if (o.baptism && !setDate(ed, Date::Baptism, *o.baptism, error))
        return false;

    if (o.male)
        ed.setChecked(Check::Male, true);
    if (o.female) {
        // A female cannot take a brother's privilege; only --privilege none goes with --female.
        if (o.elder || o.servant || o.brother || (o.privilege && *o.privilege != "none")) {
            error = "--female does not go with a brother's privilege";
            return false;
        }
        ed.setChecked(Check::Female, true);
    }
    // The flags override --privilege, though the exclusions allow only one of them anyway;
    // --servant, for example, gives "servant" and checks the Servant box.
    std::string privilege = o.privilege.value_or("");
    if (o.elder) privilege = "elder";
    if (o.servant) privilege = "servant";
    if (o.brother) privilege = "brother";
    // "none" clears all three boxes, while an empty string, meaning nothing was given, leaves them
    // as they are.
    if (privilege == "none") {
        for (Check c : {Check::Elder, Check::Servant, Check::BaptizedBrother})
            ed.setChecked(c, false);
    } else if (!privilege.empty()) {
        ed.setChecked(privilege == "elder" ? Check::Elder : privilege == "servant" ? Check::Servant
                                                                                     : Check::BaptizedBrother,
                      true);
    }

    // "auxiliary" falls into the final branch with "none" and clears the three editor boxes; the
    // auxiliary mark itself is set after saving by applyAuxiliary.
    if (o.pioneer) {
        const std::string& p = *o.pioneer;
        if (p == "regular")
            ed.setChecked(Check::RegularPioneer, true);
        else if (p == "special")
            ed.setChecked(Check::SpecialPioneer, true);
        else if (p == "continuous")
            ed.setChecked(Check::ContinuousAux, true);
        else
            for (Check c : {Check::RegularPioneer, Check::SpecialPioneer, Check::ContinuousAux})
                ed.setChecked(c, false);
    }

    // Only a switch that has a value changes its box; an absent switch leaves the box alone.
    const std::pair<const Switch*, Check> switches[] = {{&o.anointed, Check::Anointed}, {&o.deaf, Check::Deaf},
                                                       {&o.blind, Check::Blind},       {&o.prison, Check::Prison}};
    for (const auto& [s, c] : switches)
        if (auto v = s->value())
            ed.setChecked(c, *v);
    if (auto v = o.otherGroup.value()) {
        // The box must be shown before it can be set, so the other group must be in use.
        if (!ed.visible(Check::OtherGroup)) {
            error = "the other publisher group is not in use";
            return false;
        }
        ed.setChecked(Check::OtherGroup, *v);
    }
    if (auto v = o.head.value()) {
        // A disabled Head box cannot be changed; the error text covers the case of a household
        // that still has members.
        if (!ed.enabled(Check::Head)) {
            error = "the head of a household with members stays its head";
            return false;
        }
        ed.setChecked(Check::Head, *v);
    }
    // A failed join returns with `error` empty, so the caller prints only the messages the rules
    // showed.
    if (o.household && !ed.joinHousehold(static_cast<uint16_t>(*o.household)))
        return false;

    if (o.group) {
        // Group 0 clears the group; any other number must already be defined in the group table.
        if (*o.group != 0 && !groupDefined(doc.groups(), *o.group)) {
            error = "--group: group " + std::to_string(*o.group) + " is not defined (groups defined: "
                + std::to_string(doc.groups().count()) + ")";
            return false;
        }
        ed.setGroup(*o.group);
    }

    // --consent ticks the box and then sets the date; an empty date string ticks the box with no
    // date.
    if (o.consent) {
        ed.setChecked(Check::Consent, true);
        if (!setDate(ed, Date::Consent, *o.consent, error))
            return false;
    }
    if (o.noConsent)
        ed.setChecked(Check::Consent, false);
    // The status is applied last, after every other field is in place.
    return applyStatus(doc, ed, o, error);
}

// Auxiliary pioneering is a month's mark (the auxiliary pioneer list), not an editor box.
void applyAuxiliary(CKelvoDoc& doc, int index, const PersonOptions& o)
{
    // Only "auxiliary" and "none" touch the month's mark; other pioneer values are left to the
    // editor boxes.
    if (!o.pioneer || (*o.pioneer != "auxiliary" && *o.pioneer != "none"))
        return;
    CRecord& r = doc.record(index);
    // R and p choose the report month's byte of the Pio field.
    const int R = doc.reportMonthIndex(), p = doc.reportParity();
    const uint8_t old = r.byte(field::Pio, R, p);
    const uint8_t kind = *o.pioneer == "auxiliary" ? 1 : 0;
    // The low two bits hold the mark: with old 0x05 and "auxiliary" (5 & 3 is 1) nothing changes;
    // with "none" the byte becomes 0x04.
    if ((old & 3) == kind)
        return;
    r.setByte(field::Pio, R, p, static_cast<uint8_t>((old & ~3) | kind));
    // Clearing the mark also clears bit 0x08 of the record's flags.
    if (kind == 0)
        r.setU8(field::flags, static_cast<uint8_t>(r.u8(field::flags) & ~0x08));
    // The document is marked modified only when a byte actually changed.
    doc.setModified();
}

// Adding needs a last name and room for one more record; editing needs the id to name a Bible
// student. Both then fill the student form, set or clear the conductor, save and print.
int studentSave(CCommandContext& ctx, const PersonOptions& o, bool adding)
{
    const size_t from = ctx.prompter.messages.size();
    CKelvoDoc& doc = ctx.doc;
    int index = 0;
    if (adding) {
        if (!o.texts.at(Text::LastName))
            return fail(ctx, from, "--lname is required");
        if (refuseWhenFull(doc))
            return fail(ctx, from);
    } else {
        index = indexOfPerson(doc, o.id);
        if (index == 0 || doc.record(index).list() != kListBibleStudent)
            return fail(ctx, from, "no Bible student has the id " + std::to_string(o.id));
    }
    CEditorSession session;
    // Index 0 makes the editor start a new student.
    CStudentEditor st(doc, session, index);
    std::string error;
    if (!fillEditor(doc, st.editor(), o, error))
        return fail(ctx, from, error);
    if (o.conductorId) {
        const int c = indexOfPerson(doc, *o.conductorId);
        // The conductor must be on the active list; the chosen index is handed to the editor
        // rather than the id.
        if (c == 0 || doc.record(c).list() != kListActive)
            return fail(ctx, from, "--conductor-id: no active publisher has the id " + std::to_string(*o.conductorId));
        st.chooseConductor(c);
    }
    if (o.noConductor)
        st.clearConductor();
    // When ok() refuses, nothing has been saved, and the messages the rules showed are printed
    // above this line.
    if (!st.ok())
        return fail(ctx, from, "nothing was saved");
    const int status = saveOrFail(ctx);
    if (status != 0)
        return status;
    printMessages(ctx, from);
    // The index is looked up again by id because adding creates a new record whose index was not
    // known before.
    const int i = indexOfPerson(doc, st.editor().id());
    Json j = personJson(doc, i);
    // The conductor's name is converted from cp1252 to UTF-8 for the JSON.
    j["conductor"] = cp1252ToUtf8(conductorOf(doc.record(i)));
    printJson(ctx.out, j);
    return 0;
}

std::string saveProblem(CPublisherEditor::SaveResult r)
{
    // Only these two results carry a text; any other failure gives an empty one, so fail prints
    // just the prompter's messages.
    switch (r) {
    case CPublisherEditor::SaveResult::NoLastName: return "the last name is missing";
    case CPublisherEditor::SaveResult::Dropped: return "a person of the same name exists; nothing was added";
    default: return {};
    }
}

// Saves first; the messages and the person's JSON are printed only once saveOrFail returns 0.
int finishPerson(CCommandContext& ctx, size_t from, uint16_t id)
{
    const int status = saveOrFail(ctx);
    if (status != 0)
        return status;
    printMessages(ctx, from);
    printJson(ctx.out, personJson(ctx.doc, indexOfPerson(ctx.doc, id)));
    return 0;
}

int personAdd(CCommandContext& ctx, const PersonOptions& o)
{
    const size_t from = ctx.prompter.messages.size();
    CKelvoDoc& doc = ctx.doc;
    if (!o.texts.at(Text::LastName))
        return fail(ctx, from, "--lname is required");
    // "inactive" also starts on the active list and is moved after saving; only "student" uses the
    // Bible-student list.
    const uint8_t list = o.list == "student" ? kListBibleStudent : kListActive;
    if (refuseWhenFull(doc))
        return fail(ctx, from);
    // The capacity and option checks come before the editor, so a refusal leaves the document
    // untouched.
    if (o.list == "inactive" && doc.countList(kListInactive) >= kInactiveCapacity)
        return fail(ctx, from, "the inactive list is full (" + std::to_string(kInactiveCapacity) + ")");
    if (o.list != "inactive" && (o.inactiveMonth || o.inactiveYear))
        return fail(ctx, from, "--inactive-month and --inactive-year go with --list inactive");

    CEditorSession session;
    // Index 0 with a list makes the editor create a new person on that list.
    CPublisherEditor ed(doc, session, 0, list);
    std::string error;
    if (!fillEditor(doc, ed, o, error))
        return fail(ctx, from, error);
    const auto result = ed.save();
    if (result != CPublisherEditor::SaveResult::Saved)
        return fail(ctx, from, saveProblem(result));
    const uint16_t id = ed.id();
    // The auxiliary mark needs the saved record, so it is applied after save by looking up the new
    // id.
    applyAuxiliary(doc, indexOfPerson(doc, id), o);
    // The move defaults to reportMonthIndex() + 1 and the report month's year; a refusal returns
    // before finishPerson, so saveOrFail is not called.
    if (o.list == "inactive"
        && !moveToInactive(doc, indexOfPerson(doc, id), o.inactiveMonth.value_or(doc.reportMonthIndex() + 1),
                           o.inactiveYear.value_or(doc.reportMonth().year())))
        return fail(ctx, from);
    return finishPerson(ctx, from, id);
}

// Why the record at index cannot be edited or deleted as a publisher; empty when it can.
std::string notAPublisher(const CKelvoDoc& doc, int index, int id)
{
    // Index 0 is indexOfPerson's not-found value.
    if (index == 0)
        return "no person has the id " + std::to_string(id);
    // The circuit overseer's record is refused by both edit and delete.
    if (doc.record(index).list() == kListCircuitOverseer)
        return "the circuit overseer's record is not a publisher's";
    return {};
}

int personEdit(CCommandContext& ctx, const PersonOptions& o)
{
    const size_t from = ctx.prompter.messages.size();
    CKelvoDoc& doc = ctx.doc;
    const int index = indexOfPerson(doc, o.id);
    if (const std::string why = notAPublisher(doc, index, o.id); !why.empty())
        return fail(ctx, from, why);
    CEditorSession session;
    // The editor opens at the found index; the list is taken from the record.
    CPublisherEditor ed(doc, session, index);
    std::string error;
    if (!fillEditor(doc, ed, o, error))
        return fail(ctx, from, error);
    const auto result = ed.save();
    if (result != CPublisherEditor::SaveResult::Saved)
        return fail(ctx, from, saveProblem(result));
    // The index is found again by the editor's id after saving, and the auxiliary mark is applied
    // to that record.
    applyAuxiliary(doc, indexOfPerson(doc, ed.id()), o);
    return finishPerson(ctx, from, ed.id());
}

int personDelete(CCommandContext& ctx, const PersonOptions& o)
{
    const size_t from = ctx.prompter.messages.size();
    CKelvoDoc& doc = ctx.doc;
    const int index = indexOfPerson(doc, o.id);
    if (const std::string why = notAPublisher(doc, index, o.id); !why.empty())
        return fail(ctx, from, why);
    // --month and --year only have a meaning for a temporary deletion.
    if (!o.temporary && (o.month || o.year))
        return fail(ctx, from, "--month and --year go with --temporary");
    if (o.temporary) {
        // The dialog starts from the report month, so an omitted --month or --year keeps that
        // default.
        CDeleteDialogModel dialog(toUtf8(doc.displayName(index)), doc.reportMonth());
        dialog.setPermanent(false);
        if (o.month)
            dialog.setMonth(*o.month);
        if (o.year) {
            // The year must lie between 1950 and the report month's year.
            if (*o.year < 1950 || *o.year > doc.reportMonth().year())
                return fail(ctx, from, "--year: 1950-" + std::to_string(doc.reportMonth().year()));
            dialog.setYear(*o.year);
        }
        // A refusal is reported through the messages the rules showed, with no extra text.
        if (!deleteTemporarily(doc, index, dialog.month(), dialog.year()))
            return fail(ctx, from);
        return finishPerson(ctx, from, static_cast<uint16_t>(o.id));
    }
    // After a permanent deletion there is no record for personJson, so only the id is printed.
    deletePermanently(doc, index);
    const int status = saveOrFail(ctx);
    if (status != 0)
        return status;
    printMessages(ctx, from);
    printJson(ctx.out, Json{{"deleted", o.id}});
    return 0;
}

// groupJson's data plus whether the group is defined, its display name, its overseer's title and
// the table's group count.
Json groupResultJson(const CKelvoDoc& doc, int g)
{
    const CGroupTable& t = doc.groups();
    Json j = groupJson(doc, g);
    j["defined"] = groupDefined(t, g);
    j["display_name"] = groupDisplayName(t, g);
    j["overseer_title"] = groupOverseerTitle(doc, g);
    j["count"] = t.count();
    return j;
}

int groupSet(CCommandContext& ctx, const GroupOptions& o)
{
    const size_t from = ctx.prompter.messages.size();
    CKelvoDoc& doc = ctx.doc;
    // The groups dialog model is created before the editor so that done() below can recount the
    // groups after the edit.
    CGroupsDialogModel groups(doc);
    CGroupEditorModel ed(doc, o.number);
    using T = CGroupEditorModel::Text;
    // Looks the id up, reports an unknown id on err and returns whether one was found; the caller
    // then exits with 2 without printing messages.
    auto personIndex = [&](int id, const char* option, int& index) {
        index = indexOfPerson(doc, id);
        if (index == 0)
            ctx.err << "kelvo-cli: " << option << ": no person has the id " << id << "\n";
        return index != 0;
    };
    int index = 0;
    // The typed name and the chosen person both set the overseer; the exclusions allow only one of
    // them.
    if (o.overseer)
        ed.setText(T::Overseer, *o.overseer);
    if (o.overseerId) {
        if (!personIndex(*o.overseerId, "--overseer-id", index))
            return 2;
        ed.chooseOverseer(index);
    }
    if (o.assistant)
        ed.setText(T::Assistant, *o.assistant);
    if (o.assistantId) {
        if (!personIndex(*o.assistantId, "--assistant-id", index))
            return 2;
        ed.chooseAssistant(index);
    }
    if (o.place)
        ed.setText(T::Place, *o.place);
    if (o.time)
        ed.setText(T::Time, *o.time);
    if (o.day)
        ed.setDay(*o.day);
    // A name also ticks the name box so that it is shown; --no-name unticks it and excludes
    // --name.
    if (o.name) {
        ed.setText(T::Name, *o.name);
        ed.setNameBox(true);
    }
    if (o.noName)
        ed.setNameBox(false);
    // answerYes is on only while ok() runs and is reset at once, so no later question is answered
    // automatically.
    if (o.confirm)
        ctx.prompter.answerYes = true;
    const bool stored = ed.ok();
    ctx.prompter.answerYes = false;
    if (!stored)
        return fail(ctx, from);
    groups.done(); // "&Valmis": the count follows the leading groups with an overseer
    // This is a note, not a failure: the exit status stays 0. With no overseer in group 2, a set
    // of group 3 leaves group 3 undefined.
    if (!groupDefined(doc.groups(), o.number))
        ctx.err << "kelvo-cli: note: group " << o.number << " is not defined: groups 1-" << o.number
                << " all need an overseer (groups defined: " << doc.groups().count() << ")\n";
    const int status = saveOrFail(ctx);
    if (status != 0)
        return status;
    printMessages(ctx, from);
    printJson(ctx.out, groupResultJson(doc, o.number));
    return 0;
}

} // namespace

// Every person and student handler captures the same PersonOptions, and CLI11 fills it from
// whichever subcommand was parsed; the group command has its own GroupOptions.
void registerPersonCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto person = std::make_shared<PersonOptions>();
    auto* personCmd = app.add_subcommand("person", "Add, edit or delete a person (the publisher editor's rules)");
    personCmd->require_subcommand(1);

    auto* add = personCmd->add_subcommand("add", "Add a person; prints the person as dump does");
    addPersonFields(add, *person);
    // Only add offers --list and the inactive month and year; personAdd rejects the latter without
    // --list inactive.
    add->add_option("--list", person->list, "active (default), inactive or student")
        ->check(CLI::IsMember({"active", "inactive", "student"}));
    add->add_option("--inactive-month", person->inactiveMonth, "With --list inactive: month 1-12 of becoming inactive")
        ->check(CLI::Range(1, 12));
    add->add_option("--inactive-year", person->inactiveYear, "With --list inactive: its year");

    auto* edit = personCmd->add_subcommand("edit", "Change a person's fields; prints the person");
    edit->add_option("--id", person->id, "Person id")->required();
    addPersonFields(edit, *person);

    auto* del = personCmd->add_subcommand("delete", "Delete a person permanently, or temporarily to the deleted list");
    del->add_option("--id", person->id, "Person id")->required();
    del->add_flag("--temporary", person->temporary, "Move to the deleted list instead");
    // The month and year are validated further in personDelete against the report year.
    del->add_option("--month", person->month, "With --temporary: deletion month 1-12 (default: the report month)")
        ->check(CLI::Range(1, 12));
    del->add_option("--year", person->year, "With --temporary: deletion year (default: the report year)");

    out.push_back({add, [person](CCommandContext& ctx) { return personAdd(ctx, *person); }});

    auto* studentCmd = app.add_subcommand("student", "Bible students (the editor's Bible-student form)");
    studentCmd->require_subcommand(1);
    // One pass builds student add and one builds student edit; only edit takes an --id, and both
    // use the student form.
    for (bool adding : {true, false}) {
        auto* s = studentCmd->add_subcommand(adding ? "add" : "edit",
                                             adding ? "Add a Bible student (ids from 2000); prints the student"
                                                    : "Change a Bible student; prints the student");
        if (!adding)
            s->add_option("--id", person->id, "Id of the Bible student")->required();
        addPersonFields(s, *person, Form::Student);
        auto* c = s->add_option("--conductor-id", person->conductorId, "The active publisher who conducts the study");
        s->add_flag("--no-conductor", person->noConductor, "Clear the conductor")->excludes(c);
        out.push_back({s, [person, adding](CCommandContext& ctx) { return studentSave(ctx, *person, adding); }});
    }
    out.push_back({edit, [person](CCommandContext& ctx) { return personEdit(ctx, *person); }});
    out.push_back({del, [person](CCommandContext& ctx) { return personDelete(ctx, *person); }});

    auto group = std::make_shared<GroupOptions>();
    auto* groupCmd = app.add_subcommand("group", "Field service groups");
    groupCmd->require_subcommand(1);
    auto* set = groupCmd->add_subcommand("set", "Set a group's texts (the group editor's rules); prints the group");
    // The number is range-checked here; whether the group is defined is reported after saving.
    set->add_option("--number", group->number, "Group number 1-20")->required()->check(CLI::Range(1, kGroupCount));
    auto* overseer = set->add_option("--overseer", group->overseer, "Overseer (at most 23 characters)");
    // Picking a person by id excludes typing the overseer's text.
    set->add_option("--overseer-id", group->overseerId, "Overseer: the full name of this person")->excludes(overseer);
    auto* assistant = set->add_option("--assistant", group->assistant, "Assistant (at most 23 characters)");
    set->add_option("--assistant-id", group->assistantId, "Assistant: the full name of this person")->excludes(assistant);
    set->add_option("--place", group->place, "Meeting place (at most 22 characters)");
    auto* name = set->add_option("--name", group->name, "Group name, shown instead of the number (at most 20)");
    set->add_flag("--no-name", group->noName, "Do not show the group name")->excludes(name);
    // Without --confirm the editor's question about undefining later groups is not answered Yes.
    set->add_flag("--confirm", group->confirm,
                  "Answer yes when an emptied overseer makes this and every later group undefined");
    set->add_option("--time", group->time, "Meeting time (at most 8 characters)");
    // 0 is Monday and 6 is Sunday.
    set->add_option("--day", group->day, "Meeting day 0-6 (Monday-Sunday)")->check(CLI::Range(0, 6));
    out.push_back({set, [group](CCommandContext& ctx) { return groupSet(ctx, *group); }});
}

} // namespace kelvo::cli
