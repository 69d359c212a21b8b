// kelvo-cli: import persons (a table of persons from a CSV/TSV file).
#include "cli/commands.hpp"

#include "base/file_io.hpp"
#include "people/person_import.hpp"

#include <memory>

namespace kelvo::cli {

namespace {

// Options filled by the CLI parser for "import persons". --update and --skip exclude each other,
// and --map holds one COLUMN=FIELD entry per comma-split item.
struct CImportPersonsOptions {
    std::string file;
    std::vector<std::string> map;
    std::string encoding;
    bool dryRun = false;
    bool update = false;
    bool skip = false;
    bool skipInvalid = false;
    bool newPublisher = false;
    std::string backupTo;
};

// Returns the field whose index equals what fieldOfHeader makes of the name, so a --map FIELD is
// looked up the same way as a header cell; a name that maps to no index in 0..kPersonFieldCount-1
// gives nullopt.
std::optional<PersonField> fieldNamed(const std::string& name)
{
    for (int f = 0; f < kPersonFieldCount; ++f)
        if (fieldOfHeader(name) == static_cast<PersonField>(f))
            return static_cast<PersonField>(f);
    return std::nullopt;
}

// Action precedence: any problem wins; otherwise a row matching an existing person (existingId
// nonzero) is "update" or "skip" by its action; otherwise it is added. Only matched rows carry the
// "existing" key.
Json rowsJson(const CPersonImportModel& m)
{
    Json rows = Json::array();
    for (const CImportRow& r : m.rows()) {
        if (r.blank)
            continue;
        std::string action = "add";
        if (!r.problems.empty())
            action = "problem";
        else if (r.existingId != 0)
            action = r.action == DuplicateAction::Update ? "update" : "skip";
        Json j{{"line", r.line}, {"first", r.first}, {"last", r.last}, {"action", action},
               {"problems", r.problems}, {"notes", r.notes}};
        if (r.existingId != 0)
            j["existing"] = r.existingId;
        rows.push_back(std::move(j));
    }
    return rows;
}

int runImportPersons(CCommandContext& ctx, const CImportPersonsOptions& o)
{
    // The prompter's message count at the start; every failWithMessages call below receives it
    // with its error text.
    const size_t before = ctx.prompter.messages.size();
    if (o.update && o.skip)
        return usageError(ctx, "give --update or --skip, not both");
    // An empty --encoding leaves this nullopt and readPersonTable chooses the encoding; a given
    // name must be one that encodingFromName knows.
    std::optional<TableEncoding> encoding;
    if (!o.encoding.empty()) {
        encoding = encodingFromName(o.encoding);
        if (!encoding)
            return usageError(ctx, "unknown encoding " + o.encoding + " (utf-8, utf-16le, utf-16be, windows-1252)");
    }
    const auto bytes = readFile(o.file, kTableMaxBytes + 1);
    if (!bytes)
        return failWithMessages(ctx, "cannot read " + o.file, before);
    // A file beyond the limit was read one byte past it, which the reader refuses with its message.
    CPersonTable table = readPersonTable(
        std::string_view(reinterpret_cast<const char*>(bytes->data.data()), bytes->data.size()), encoding);
    if (!table.ok)
        return failWithMessages(ctx, o.file + ": " + table.error, before);
    // --map COLUMN=FIELD: the column by its number (1-based) or its header text.
    for (const std::string& m : o.map) {
        const size_t eq = m.find('=');
        if (eq == std::string::npos)
            return usageError(ctx, "--map wants COLUMN=FIELD, not " + m);
        const std::string col = trim(m.substr(0, eq)), name = trim(m.substr(eq + 1));
        const auto f = fieldNamed(name);
        if (!f)
            return usageError(ctx, "no field called " + name);
        int c = -1;
        // A column of digits only is a number: more than four digits is refused before stoi could
        // overflow, and "0" becomes -1, so both end at "no column". Header text is compared with
        // the trimmed cells of the first row, only when the table has a header, and the last
        // matching column wins.
        if (!col.empty() && col.find_first_not_of("0123456789") == std::string::npos)
            c = col.size() > 4 ? -1 : std::stoi(col) - 1;
        else if (table.header)
            for (size_t k = 0; k < table.rows[0].size(); ++k)
                if (trim(table.rows[0][k]) == col)
                    c = static_cast<int>(k);
        if (c < 0 || c >= table.columns)
            return usageError(ctx, "no column " + col);
        // A later --map for the same column overrides an earlier one, and all mappings are set
        // before the table moves into the model.
        table.fields[static_cast<size_t>(c)] = *f;
    }
    CPersonImportModel model(ctx.doc, std::move(table));
    // Every duplicate gets the same action: Update with --update, otherwise Skip.
    model.setActionForAll(o.update ? DuplicateAction::Update : DuplicateAction::Skip);
    model.setNewPublisherStatus(o.newPublisher);

    Json columns = Json::array();
    for (int c = 0; c < model.columns(); ++c)
        columns.push_back(personFieldLabel(model.field(c)));
    // Built before any check, so dry runs, refusals and successful imports all print the same rows
    // and counts.
    Json out{{"encoding", encodingName(model.table().encoding)},
             {"separator", std::string(1, model.table().separator)},
             {"header", model.header()},
             {"columns", columns},
             {"rows", rowsJson(model)},
             {"add", model.toAdd()},
             {"update", model.toUpdate()},
             {"skip", model.toSkip()},
             {"problems", model.withProblems()}};
    if (const std::string p = model.tableProblem(); !p.empty())
        out["refused"] = p;
    // A dry run prints the plan and exits 0 even when the table is refused or rows have problems.
    if (o.dryRun) {
        printJson(ctx.out, out);
        return 0;
    }
    if (const std::string p = model.tableProblem(); !p.empty()) {
        printJson(ctx.out, out);
        return failWithMessages(ctx, p, before);
    }
    // Problem rows stop the whole import unless --skip-invalid is given; the JSON is printed first
    // so the rows can be seen.
    if (model.withProblems() > 0 && !o.skipInvalid) {
        printJson(ctx.out, out);
        return failWithMessages(ctx, std::to_string(model.withProblems()) +
                             " rows have problems; nothing was imported (see the rows above, or give --skip-invalid)",
                    before);
    }
    // Checked after the dry-run exit, so a dry run still works on a read-only data set.
    if (ctx.doc.previousMonthView() || ctx.doc.readOnly())
        return failWithMessages(ctx, "the data set is open read-only; nothing was imported", before);
    // The backup is made only after every other check has passed, and a failed backup stops before
    // anything is stored.
    if (!o.backupTo.empty())
        if (const std::string why = backupBeforeImport(ctx, o.backupTo); !why.empty())
            return failWithMessages(ctx, why, before);
    const CPersonImportResult res = model.run();
    if (!res.ok)
        return failWithMessages(ctx, res.message, before);
    // A run that adds and updates nothing needs no save; only a run with changes must report
    // saved.
    if (res.added + res.updated > 0 && !res.saved)
        return failWithMessages(ctx, "saving failed", before);
    out["added"] = res.added;
    out["updated"] = res.updated;
    out["skipped"] = res.skipped;
    out["ids"] = res.ids;
    out["message"] = res.message;
    printJson(ctx.out, out);
    return 0;
}

} // namespace

// Adds "persons" under the "import" subcommand; the callback captures the shared options object,
// so the values CLI11 parses stay alive until the command runs.
void registerPersonImportCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* imp = subcommandOf(app, "import", "Import data");
    auto o = std::make_shared<CImportPersonsOptions>();
    auto* ip = imp->add_subcommand(
        "persons", "Import persons from a table (CSV/TSV, or a spreadsheet's cells saved as text) and save once");
    ip->add_option("FILE", o->file, "The table file")->required();
    ip->add_option("--map", o->map,
                   "COLUMN=FIELD,...: COLUMN is a number (1 = first) or a header text; FIELD is one of Etunimi, "
                   "Sukunimi, \"Koko nimi\", Osoite, Kotipuhelin, Matkapuhelin, Työpuhelin, Sähköposti, Syntymäaika, "
                   "Kastepäivä, Ryhmä, Sukupuoli, Tienraivaaja, \"Ei tuoda\" (or their English names)")
        ->delimiter(',');
    ip->add_option("--encoding", o->encoding, "utf-8, utf-16le, utf-16be or windows-1252 (default: detected)");
    ip->add_flag("--dry-run", o->dryRun, "Print the rows, their problems and what would be done; store nothing");
    ip->add_flag("--update", o->update, "Update a person already in the register (same first and last name)");
    ip->add_flag("--skip", o->skip, "Skip a person already in the register (the default)");
    ip->add_flag("--skip-invalid", o->skipInvalid, "Import the other rows when some have problems");
    ip->add_flag("--new-publisher", o->newPublisher, "New persons get the status new publisher in the report month");
    ip->add_option("--backup-to", o->backupTo, "Back the data set up into this folder first");
    out.push_back({ip, [o](CCommandContext& ctx) { return runImportPersons(ctx, *o); }});
}

} // namespace kelvo::cli
