/*
 * Turns a parsed table of persons into checked rows, and then into register records. setField,
 * setHeader, setChosen, setAction and setActionForAll each rebuild rows_ through check(). check()
 * matches every row against the register and against earlier rows by a case-blind
 * first-and-last-name key. It validates names, texts, dates, group, gender and pioneer cells
 * against the publisher editor's limits, and records problems and notes per row. The count methods
 * read those rows. run() refuses early when the document is read-only or in a previous-month view,
 * when the table has a problem, or when there is nothing to do; otherwise it feeds each importable
 * row through a CPublisherEditor inside one CBatchPlacement and can save the data set once.
 */
#include "people/person_import.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "people/import_strings.hpp"
#include "people/publisher_editor.hpp"
#include "people/typed_text.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <unordered_map>

namespace kelvo {

namespace {

using Text = CPublisherEditor::Text;
using Check = CPublisherEditor::Check;

// Case-blind key of a CP1252 name: the letters Windows-1252 has in both cases.
std::string foldCp1252(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        auto b = static_cast<uint8_t>(c);
        // ASCII A–Z and the Latin-1 capitals 0xC0–0xDE, apart from 0xD7 (the multiplication sign),
        // lie 0x20 below their small forms: Ä 0xC4 becomes ä 0xE4. Š, Œ and Ž lie 0x10 below
        // theirs, and Ÿ 0x9F pairs with ÿ 0xFF. Every other byte is kept, so the output is as long
        // as the input.
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
            b = static_cast<uint8_t>(b + 0x20);
        else if (b == 0x8A || b == 0x8C || b == 0x8E)
            b = static_cast<uint8_t>(b + 0x10);
        else if (b == 0x9F)
            b = 0xFF;
        c = static_cast<char>(b);
    }
    return out;
}

std::string personKey(std::string_view firstCp1252, std::string_view lastCp1252)
{
    // Both parts are trimmed before folding, and the 0x1F unit separator between them keeps
    // different splits apart: "Ann"+"a" and "An"+"na" give different keys.
    return foldCp1252(trim(firstCp1252)) + '\x1f' + foldCp1252(trim(lastCp1252));
}

// Folding happens in CP1252 and the result is turned back into UTF-8, so callers compare it with
// lower-case UTF-8 literals, as parseGender and parsePioneer do.
std::string foldUtf8(std::string_view utf8) { return cp1252ToUtf8(foldCp1252(utf8ToCp1252(utf8).text)); }

enum class Gender { None, Male, Female };
std::optional<Gender> parseGender(std::string_view text)
{
    // An empty cell is a valid "no gender". Only non-empty text outside both lists gives nullopt,
    // which check() reports and run() reads as None.
    const std::string t = foldUtf8(trim(text));
    if (t.empty())
        return Gender::None;
    for (const char* m : {"m", "mies", "male", "man", "veli", "brother"})
        if (t == m)
            return Gender::Male;
    for (const char* f : {"n", "nainen", "f", "female", "woman", "sisar", "sister"})
        if (t == f)
            return Gender::Female;
    return std::nullopt;
}

enum class Pioneer { None, Regular, Special, ContinuousAux };
std::optional<Pioneer> parsePioneer(std::string_view text)
{
    // Same contract as parseGender: empty means None, and an unknown word gives nullopt. Words are
    // compared after folding, so "KYLLÄ" matches "kyllä"; "x", "1" and "yes" mean regular, not
    // special, pioneer.
    const std::string t = foldUtf8(trim(text));
    if (t.empty())
        return Pioneer::None;
    for (const char* n : {"ei", "no", "0", "-", "false"})
        if (t == n)
            return Pioneer::None;
    for (const char* r : {"kyllä", "k", "x", "yes", "y", "1", "true", "tienraivaaja", "tr", "säännöllinen", "regular",
                          "regular pioneer", "säännöllinen tienraivaaja"})
        if (t == r)
            return Pioneer::Regular;
    for (const char* s : {"erikoistienraivaaja", "etr", "special", "special pioneer"})
        if (t == s)
            return Pioneer::Special;
    for (const char* a : {"jatkuva osa-aikainen", "jatkuva", "osa-aikainen", "continuous auxiliary", "auxiliary"})
        if (t == a)
            return Pioneer::ContinuousAux;
    return std::nullopt;
}

// The group a cell names: its number, or the name the group list shows for it.
int parseGroup(const CGroupTable& groups, std::string_view text)
{
    const std::string t = trim(text);
    if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // A run of more than three digits becomes 999 before the range check, so std::stoi never
        // sees a number too big for int. With 8 groups, "12" and "0003" both give -1.
        const int g = t.size() > 3 ? 999 : std::stoi(t);
        return g >= 1 && g <= groups.count() ? g : -1;
    }
    // Otherwise the cell is treated as a name and compared case-blind with each group's display
    // name from 1 upwards; the first match wins.
    const std::string folded = foldUtf8(t);
    for (int g = 1; g <= groups.count(); ++g)
        if (foldUtf8(groupDisplayName(groups, g)) == folded)
            return g;
    return -1;
}

Text textOf(PersonField f)
{
    // Every field not listed, Email included, maps to Email; callers pass only members of
    // kPlainTexts.
    switch (f) {
    case PersonField::FirstName: return Text::FirstName;
    case PersonField::LastName: return Text::LastName;
    case PersonField::Address: return Text::Address;
    case PersonField::Phone: return Text::Phone;
    case PersonField::Mobile: return Text::Mobile;
    case PersonField::Work: return Text::Work;
    default: return Text::Email;
    }
}

// These fields are copied as plain text: check() validates each against the editor's length limit,
// and run() writes each with setText.
constexpr PersonField kPlainTexts[] = {PersonField::Address, PersonField::Phone, PersonField::Mobile, PersonField::Work,
                                       PersonField::Email};

} // namespace

CPersonImportModel::CPersonImportModel(CKelvoDoc& doc, CPersonTable table) : doc_(doc), table_(std::move(table))
{
    // Pads the mapping with Skip up to the column count, so field() and setField() can index any
    // column below columns; a longer mapping is left as it is.
    if (table_.fields.size() < static_cast<size_t>(table_.columns))
        table_.fields.resize(static_cast<size_t>(table_.columns), PersonField::Skip);
    check();
}

void CPersonImportModel::setField(int column, PersonField f)
{
    if (column < 0 || column >= table_.columns)
        return;
    table_.fields[static_cast<size_t>(column)] = f;
    // Every change rebuilds and rechecks all rows, which includes a pass over the whole register.
    check();
}

void CPersonImportModel::setHeader(bool on)
{
    table_.header = on;
    check();
}

void CPersonImportModel::setChosen(int row, bool on)
{
    // An out-of-range row is ignored, but check() still runs.
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        rows_[static_cast<size_t>(row)].chosen = on;
    check();
}

void CPersonImportModel::setAction(int row, DuplicateAction a)
{
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        rows_[static_cast<size_t>(row)].action = a;
    check();
}

void CPersonImportModel::setActionForAll(DuplicateAction a)
{
    // Stored as the default, so rows beyond the old row count after a rebuild get the same action,
    // such as the extra row that appears when the header is switched off.
    defaultAction_ = a;
    for (CImportRow& r : rows_)
        r.action = a;
    check();
}

std::string CPersonImportModel::cell(const CImportRow& r, PersonField f) const
{
    // Several columns of one field are joined: street, postcode and town make one address.
    std::string out;
    // Example: three columns mapped to Address holding "Koulukatu 1", " 20100 " and "Turku" give
    // "Koulukatu 1, 20100, Turku". Empty cells and columns past the end of a short row add
    // nothing, and a field with no column gives "".
    for (size_t c = 0; c < table_.fields.size(); ++c) {
        if (table_.fields[c] != f || c >= r.cells.size())
            continue;
        const std::string v = trim(r.cells[c]);
        if (v.empty())
            continue;
        if (!out.empty())
            out += f == PersonField::Address ? ", " : " ";
        out += v;
    }
    return out;
}

void CPersonImportModel::check()
{
    // The choices made so far survive a new mapping.
    std::vector<std::pair<bool, DuplicateAction>> kept;
    // Kept choices are restored by position in the new rows_, not by source line, so a change that
    // adds or removes a row shifts them onto other rows.
    for (const CImportRow& r : rows_)
        kept.emplace_back(r.chosen, r.action);
    rows_.clear();

    std::unordered_map<std::string, int> register_;
    // Index 0 is left out, matching the count() - 1 persons counted in tableProblem; emplace keeps
    // the lowest index when two records share a key.
    for (int i = 1; i < doc_.count(); ++i)
        register_.emplace(personKey(doc_.record(i).text(field::fname), doc_.record(i).text(field::lname)), i);
    // The first row with a key is recorded here, so only later rows with the same name get the
    // problem.
    std::unordered_map<std::string, int> seen; // key -> row
    CEditorSession session;
    // A scratch editor in adding mode: its typing rules make the names as they will be stored.
    CPublisherEditor scratch(doc_, session, 0);
    const CGroupTable& groups = doc_.groups();
    // With todayYear2() at 24, years from 1905 to 2025 are accepted; month and day are not
    // compared.
    const int firstYear = doc_.todayYear2() + 1881, lastYear = doc_.todayYear2() + 2001;

    const size_t from = table_.header ? 1 : 0;
    for (size_t i = from; i < table_.rows.size(); ++i) {
        CImportRow row;
        // The row number counting from 1 is used when table_.lines has no entry for this row.
        row.line = i < table_.lines.size() ? table_.lines[i] : static_cast<int>(i + 1);
        row.cells = table_.rows[i];
        const size_t n = rows_.size();
        if (n < kept.size()) {
            row.chosen = kept[n].first;
            row.action = kept[n].second;
        } else {
            row.action = defaultAction_;
        }
        bool any = false;
        for (size_t c = 0; c < table_.fields.size() && c < row.cells.size(); ++c)
            any = any || (table_.fields[c] != PersonField::Skip && !trim(row.cells[c]).empty());
        // Blank rows stay in rows_, so the row indexes used by setChosen and setAction keep
        // matching. They are never importable and never counted as having problems.
        row.blank = !any;
        if (row.blank) {
            rows_.push_back(std::move(row));
            continue;
        }
        auto problem = [&](std::string p) { row.problems.push_back(std::move(p)); };

        std::string first = cell(row, PersonField::FirstName), last = cell(row, PersonField::LastName);
        // The FullName column is used only when both first and last cells are empty; a row with
        // either one keeps its own cells.
        if (first.empty() && last.empty()) {
            auto [f, l] = splitFullName(cell(row, PersonField::FullName));
            first = f;
            last = l;
        }
        // The lengths are the editor's; the typing rules would cut a longer name silently.
        bool namesOk = true;
        for (auto [t, v] : {std::pair{Text::FirstName, &first}, std::pair{Text::LastName, &last}}) {
            const CFieldCheck c = checkTypedText(*v, CPublisherEditor::maxLength(t), CPublisherEditor::label(t));
            if (!c.ok) {
                problem(c.message);
                namesOk = false;
            }
        }
        // This is checked after the length checks, so a row can carry both messages; a first name
        // alone is not enough.
        if (last.empty()) {
            problem(std::string(txt::kImpNoLastName));
            namesOk = false;
        }
        if (namesOk) {
            // The same scratch editor serves every row, and its first name is emptied before the
            // next pair is typed.
            scratch.setText(Text::FirstName, "");
            scratch.type(Text::FirstName, first);
            scratch.type(Text::LastName, last);
            row.first = scratch.text(Text::FirstName);
            row.last = scratch.text(Text::LastName);
            // The note appears only when the typed first name changed and the two names together
            // exceed 23 characters: 12 + 12 = 24 gives it, and 10 + 12 = 22 does not.
            if (row.first != first)
                if (utf8Length(first) + utf8Length(last) > 23)
                    row.notes.push_back(formatText(txt::kImpFirstShortened, {row.first}));
            // The key is built from the stored forms in CP1252, like the register keys, so "AINO
            // AHONEN" in the table finds a stored "Aino Ahonen".
            const std::string key = personKey(utf8ToCp1252(row.first).text, utf8ToCp1252(row.last).text);
            if (auto it = register_.find(key); it != register_.end()) {
                row.existingId = doc_.record(it->second).id();
                row.existingName = cp1252ToUtf8(doc_.displayName(it->second));
            }
            // Rows with bad names never enter seen. A later row with a known key gets a problem
            // naming the first row's line, so only that first row can be imported.
            if (auto it = seen.find(key); it != seen.end())
                problem(formatText(txt::kImpSameAsRow, {std::to_string(rows_[static_cast<size_t>(it->second)].line)}));
            else
                seen.emplace(key, static_cast<int>(rows_.size()));
        }
        // These checks run even when the names failed, so every problem of a row is shown at once.
        for (PersonField f : kPlainTexts) {
            const Text t = textOf(f);
            const CFieldCheck c = checkTypedText(cell(row, f), CPublisherEditor::maxLength(t), CPublisherEditor::label(t));
            if (!c.ok)
                problem(c.message);
        }
        for (PersonField f : {PersonField::Birth, PersonField::Baptism}) {
            const std::string v = cell(row, f);
            const std::string label = personFieldLabel(f);
            const CTableDate d = parseTableDate(v);
            // Any other kind returned by parseTableDate passes without a problem.
            if (d.kind == CTableDate::Kind::NotADate)
                problem(formatText(txt::kImpNotADate, {label, v}));
            else if (d.kind == CTableDate::Kind::NoSuchDate)
                problem(formatText(txt::kImpNoSuchDate, {label, v}));
            else if (d.kind == CTableDate::Kind::Ok && (d.date.year < firstYear || d.date.year > lastYear))
                problem(formatText(txt::kImpDateOutOfRange,
                                   {label, std::to_string(d.date.year), std::to_string(firstYear), std::to_string(lastYear)}));
        }
        // An empty group cell raises nothing. The message quotes the group count, so the valid
        // range 1..count can be read from it.
        if (const std::string g = cell(row, PersonField::Group); !g.empty() && parseGroup(groups, g) < 0)
            problem(formatText(txt::kImpNoSuchGroup, {g, std::to_string(groups.count())}));
        // Empty gender and pioneer cells parse as None and raise nothing.
        if (const std::string g = cell(row, PersonField::Gender); !parseGender(g))
            problem(formatText(txt::kImpBadGender, {g}));
        if (const std::string p = cell(row, PersonField::Pioneer); !parsePioneer(p))
            problem(formatText(txt::kImpBadPioneer, {p}));
        rows_.push_back(std::move(row));
    }
}

std::string CPersonImportModel::tableProblem() const
{
    // Only LastName or FullName counts, because check() refuses a row without a last name, so
    // first names alone could import nothing.
    const bool names = std::any_of(table_.fields.begin(), table_.fields.end(), [](PersonField f) {
        return f == PersonField::LastName || f == PersonField::FullName;
    });
    if (!names)
        return std::string(txt::kImpNoNameColumn);
    // Index 0 is no person, so the register holds count() - 1. Only new rows count against the
    // limit, because updates need no new record: with 5 free places, 6 new rows refuse the whole
    // import.
    const int persons = doc_.count() - 1;
    if (persons + toAdd() > kRecordCapacity - 1)
        return formatText(txt::kImpOverCapacity,
                          {std::to_string(kRecordCapacity - 1), std::to_string(persons), std::to_string(toAdd())});
    return {};
}

int CPersonImportModel::toAdd() const
{
    // toAdd, toUpdate and toSkip split the importable rows without overlap: new persons, known
    // persons set to Update, and known persons set to Skip.
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const CImportRow& r) { return r.importable() && r.existingId == 0; }));
}

int CPersonImportModel::toUpdate() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const CImportRow& r) {
        return r.importable() && r.existingId != 0 && r.action == DuplicateAction::Update;
    }));
}

int CPersonImportModel::toSkip() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const CImportRow& r) {
        return r.importable() && r.existingId != 0 && r.action == DuplicateAction::Skip;
    }));
}

int CPersonImportModel::withProblems() const
{
    // Counts problem rows whether they are chosen or not; blank rows never count.
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const CImportRow& r) { return !r.blank && !r.problems.empty(); }));
}

CPersonImportResult CPersonImportModel::run(bool save)
{
    CPersonImportResult res;
    // The three refusals run in this order, and each returns before anything is touched, with ok
    // false and the reason in message.
    if (doc_.readOnly() || doc_.previousMonthView()) {
        res.message = std::string(txt::kImpReadOnly);
        return res;
    }
    if (std::string p = tableProblem(); !p.empty()) {
        res.message = std::move(p);
        return res;
    }
    // toSkip is part of this sum, so a run that holds only skips goes ahead and reports them.
    if (toAdd() + toUpdate() + toSkip() == 0) {
        res.message = std::string(txt::kImpNothingToImport);
        return res;
    }
    const CGroupTable& groups = doc_.groups();
    CEditorSession session;
    {
        // One sort for all the persons added, on every way out of the loop.
        CBatchPlacement batch(doc_);
        for (const CImportRow& row : rows_) {
            // leftOut counts every non-blank row with problems, chosen or not, before the
            // importable test.
            if (!row.blank && !row.problems.empty())
                ++res.leftOut;
            if (!row.importable())
                continue;
            if (row.existingId != 0 && row.action == DuplicateAction::Skip) {
                ++res.skipped;
                continue;
            }
            const bool updating = row.existingId != 0;
            const int index = updating ? doc_.indexOfId(row.existingId) : 0;
            // A known person whose id no longer resolves is passed over without being counted
            // anywhere.
            if (updating && index == 0)
                continue;
            CPublisherEditor ed(doc_, session, index);
            // An update leaves the register's names unchanged; only new persons have names typed
            // in.
            if (!updating) {
                ed.type(Text::FirstName, row.first);
                ed.type(Text::LastName, row.last);
            }
            // An update takes what the table has and keeps what it leaves empty.
            for (PersonField f : kPlainTexts)
                if (const std::string v = cell(row, f); !v.empty() || !updating)
                    ed.setText(textOf(f), v);
            // A date is set only when its cell parses as a real date, so an update keeps any
            // stored date the table leaves empty.
            const std::pair<PersonField, CPublisherEditor::Date> dates[] = {
                {PersonField::Birth, CPublisherEditor::Date::Birth}, {PersonField::Baptism, CPublisherEditor::Date::Baptism}};
            for (auto [f, d] : dates) {
                const CTableDate td = parseTableDate(cell(row, f));
                if (td.kind == CTableDate::Kind::Ok)
                    ed.date(d).setDate(td.date.year, td.date.month, td.date.day);
            }
            // parseGroup cannot fail here, because check() made every bad group a problem and such
            // rows are not importable.
            if (const std::string g = cell(row, PersonField::Group); !g.empty())
                ed.setGroup(parseGroup(groups, g));
            // Gender and pioneer boxes are only ticked here, never unticked, so an empty cell
            // leaves the editor's boxes as they were.
            switch (parseGender(cell(row, PersonField::Gender)).value_or(Gender::None)) {
            case Gender::Male: ed.setChecked(Check::Male, true); break;
            case Gender::Female: ed.setChecked(Check::Female, true); break;
            case Gender::None: break;
            }
            switch (parsePioneer(cell(row, PersonField::Pioneer)).value_or(Pioneer::None)) {
            case Pioneer::Regular: ed.setChecked(Check::RegularPioneer, true); break;
            case Pioneer::Special: ed.setChecked(Check::SpecialPioneer, true); break;
            case Pioneer::ContinuousAux: ed.setChecked(Check::ContinuousAux, true); break;
            case Pioneer::None: break;
            }
            // Only new persons get the status, and only when newPublisherStatus_ is on; the month
            // passed is reportMonthIndex() + 1.
            if (!updating && newPublisherStatus_) {
                CStatusDialogModel status = ed.statusDialog();
                status.setChoice(CStatusDialogModel::Choice::NewPublisher);
                status.setMonth(doc_.reportMonthIndex() + 1);
                ed.applyStatus(status);
            }
            const auto r = ed.save();
            if (r != CPublisherEditor::SaveResult::Saved && r != CPublisherEditor::SaveResult::Dropped) {
                // Checked above, so only a full register or no free id gets here: the data set in
                // memory holds the rows before this one and is not saved.
                res.message = formatText(txt::kImpStopped, {std::to_string(row.line)});
                res.ok = false;
                return res;
            }
            // A Dropped save stores nothing and is counted neither as added nor as updated.
            if (r == CPublisherEditor::SaveResult::Dropped)
                continue;
            res.ids.push_back(ed.id());
            // The conditional expression is an lvalue, so whichever counter it names is
            // incremented.
            ++(updating ? res.updated : res.added);
        }
    }
    res.ok = true;
    // countText picks the singular or plural word for the number of persons added.
    const std::string added = countText(res.added, txt::kImpPersonOne, txt::kImpPersonMany);
    const std::string updated = std::to_string(res.updated);
    res.message = res.skipped == 0 ? formatText(txt::kImpDone, {added, updated})
                                   : formatText(txt::kImpDoneSkipped, {added, updated, std::to_string(res.skipped)});
    // Nothing is written when no person was stored, even when save is true. A failed save keeps ok
    // true and only adds a note to the message.
    if (save && res.added + res.updated > 0) {
        res.saved = doc_.saveAll();
        if (!res.saved)
            res.message += "\n\n" + std::string(txt::kImpSaveFailed);
    }
    return res;
}

} // namespace kelvo
