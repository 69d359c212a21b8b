// kelvo-cli: collect build|import, import csv. The same rules the collection dialog, the import
// dialog and the CSV steps bind to, with the dialogs' choices given as options.
#include "cli/commands.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "reporting/collect_strings.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/collection_import.hpp"
#include "reporting/csv_import.hpp"
#include "reporting/month_cycle.hpp"
#include "reporting/reporting_hub.hpp"

#include <algorithm>
#include <memory>
#include <optional>

namespace kelvo::cli {

namespace {

// Runs the collect build, collect import and import csv subcommands against the open data set, and
// each refuses first when the report month is not open. build writes a group's collection file
// through CCollectionDialog. collect import reads a returned .t19, checks its month and turns it
// into import lines. import csv maps columns and names, saving both mappings into the data folder,
// and converts the rows into import lines. Both import paths end in selectAndPrint, which shows
// the lines and, with --select, takes the chosen ones over through CImportModel and saves.
int fail(CCommandContext& ctx, const std::string& what, size_t messagesFrom = SIZE_MAX)
{
    ctx.err << "kelvo-cli: " << what << "\n";
    // The default SIZE_MAX starts past every message, so no messages are listed unless an index is
    // given.
    for (size_t i = messagesFrom; i < ctx.prompter.messages.size(); ++i)
        ctx.err << "  " << ctx.prompter.messages[i] << "\n";
    return 2;
}

bool monthOpen(CCommandContext& ctx)
{
    // No month dialog needed means the report month is already open.
    if (!monthDialogNeeded(ctx.doc))
        return true;
    fail(ctx, "the report month " + ctx.doc.reportMonth().text()
                  + " is not open; open it with month init or month continue");
    return false;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    // Compares from the end, ignoring ASCII case: "Report.T19" ends with ".t19".
    return std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// A comma-separated list whose items may hold ", " themselves (names in last-name-first order):
// a comma followed by a blank does not separate.
std::vector<std::string> splitList(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
        // A comma separates only when the next character is not a blank: "Doe, John,Roe, Ann"
        // gives "Doe, John" and "Roe, Ann".
        if (s[i] == ',' && !(i + 1 < s.size() && s[i + 1] == ' ')) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += s[i];
        }
    }
    // A trailing empty item is kept only after at least one separator: "" and "  " give no items,
    // while "a," gives "a" and an empty item.
    if (!trim(cur).empty() || !out.empty())
        out.push_back(trim(cur));
    return out;
}

Json figuresJson(const CSlotFigures& f)
{
    // words[0] to words[4] go out under fixed labels; the remark is converted from Windows-1252.
    return Json{{"Plcmts", f.words[0]}, {"Videos", f.words[1]}, {"Hours", f.words[2]},      {"R.V.s", f.words[3]},
                {"BiSt.", f.words[4]},  {"Pio", f.pio},         {"PioCredit", f.credit}, {"remark_text", cp1252ToUtf8(f.remark)}};
}

Json linesJson(const CImportModel& model)
{
    Json lines = Json::array();
    // One JSON object per model line, with the file's figures beside the stored ones so the change
    // can be compared.
    for (const CImportLine& l : model.lines())
        lines.push_back(Json{{"name", l.name},
                             {"month", l.month},
                             {"late", l.late},
                             {"change", l.replacement ? "replacement" : "new"},
                             {"file", figuresJson(l.file)},
                             {"stored", figuresJson(l.stored)}});
    return lines;
}

// --select: "all" or names of lines; then the chosen lines are taken over and the data saved.
int selectAndPrint(CCommandContext& ctx, CImportModel& model, const std::optional<std::string>& select)
{
    // Without --select nothing is taken over and imported stays 0; the lines are only shown.
    int imported = 0;
    if (select) {
        if (*select == "all") {
            model.selectAll();
        } else {
            std::vector<std::string> unknown;
            // Every line carrying a given name is selected, so a duplicated name selects all its
            // lines.
            for (const std::string& name : splitList(*select)) {
                bool found = false;
                for (size_t i = 0; i < model.lines().size(); ++i) {
                    if (model.lines()[i].name == name) {
                        model.setSelected(static_cast<int>(i), true);
                        found = true;
                    }
                }
                if (!found)
                    unknown.push_back(name);
            }
            // Any unknown name fails before takeOver, so nothing is imported even though the names
            // found were already marked selected.
            if (!unknown.empty()) {
                std::string list;
                for (const auto& n : unknown)
                    list += (list.empty() ? "" : "; ") + n;
                return fail(ctx, "no import line named: " + list + " (nothing was imported)");
            }
        }
        // Messages raised by takeOver are counted from here and copied to err afterwards.
        const size_t before = ctx.prompter.messages.size();
        imported = model.takeOver();
        // The data is saved only when something was taken over; a failed save exits 2 with its own
        // messages.
        if (imported > 0 && saveOrFail(ctx) != 0)
            return 2;
        // These messages do not make the command fail: it still prints the JSON and exits 0.
        for (size_t i = before; i < ctx.prompter.messages.size(); ++i)
            ctx.err << "kelvo-cli: " << ctx.prompter.messages[i] << "\n";
    }
    Json out{{"lines", linesJson(model)}, {"imported", imported}};
    out["problems"] = model.problems();
    printJson(ctx.out, out);
    return 0;
}

std::optional<Bytes> readInput(CCommandContext& ctx, const std::string& path)
{
    auto file = readFile(path);
    if (!file) {
        fail(ctx, formatText(txt::kCannotRead, {path}));
        return std::nullopt;
    }
    // A recorded file size larger than the bytes read means the file was not read whole, and it is
    // refused.
    if (file->fileSize > file->data.size()) {
        fail(ctx, "the file " + path + " is too large to be read");
        return std::nullopt;
    }
    return std::move(file->data);
}

bool writeDataFile(CCommandContext& ctx, const char* name, const Bytes& bytes)
{
    std::string error;
    // Written atomically to the path findInFolder gives for that name under the data folder.
    if (writeFileAtomic(findInFolder(ctx.doc.folder().root(), name), bytes, &error))
        return true;
    fail(ctx, formatText(txt::kCannotWrite, {name, error}));
    return false;
}

struct CBuildOptions {
    int group = 0;
    bool next = false;
    bool empty = false;
    std::optional<std::string> email;
};

int runBuild(CCommandContext& ctx, const CBuildOptions& o)
{
    if (!monthOpen(ctx))
        return 2;
    // Groups are numbered 1 to count; with no groups every number is refused.
    if (o.group < 1 || o.group > ctx.doc.groups().count())
        return fail(ctx, "no field service group " + std::to_string(o.group) + " (groups 1-"
                             + std::to_string(ctx.doc.groups().count()) + " are defined)");
    CReportingHub hub(ctx.doc);
    // Only messages produced from here on are listed if the file is not written.
    const size_t before = ctx.prompter.messages.size();
    CCollectionDialog dialog(ctx.doc, o.group, ctx.prompter, nullptr);
    dialog.setNextMonth(o.next);
    dialog.setEmpty(o.empty);
    if (o.email)
        dialog.setEmailField(*o.email);
    // The counts are taken before save and are what the JSON reports.
    const CCollectionCounts counts = dialog.counts();
    if (!dialog.save())
        return fail(ctx, "the collection file was not written", before);
    // A changed secretary address is a setting, kept with the data set.
    if (ctx.doc.modified() && saveOrFail(ctx) != 0)
        return 2;
    printJson(ctx.out, Json{{"path", dialog.lastPath()}, {"publishers", counts.publishers}, {"missing", counts.missing}});
    return 0;
}

int runCollectImport(CCommandContext& ctx, const std::string& path, const std::optional<std::string>& select)
{
    if (!monthOpen(ctx))
        return 2;
    // The suffix test ignores case.
    if (!endsWith(path, ".t19"))
        return fail(ctx, "a collection file returned by the group overseer ends in .t19: " + path);
    const auto bytes = readInput(ctx, path);
    if (!bytes)
        return 2;
    const CCollectionFile file = readCollectionFile(bytes->data(), bytes->size());
    if (!file.ok)
        return fail(ctx, formatText(txt::kNotCollectionFile, {path, file.error}));
    // An empty text means the file's month matches; any other text is the refusal.
    if (const std::string wrong = wrongMonthText(ctx.doc, file); !wrong.empty())
        return fail(ctx, wrong);
    CReportingHub hub(ctx.doc);
    CCollectionLines lines = collectionLines(ctx.doc, file);
    // The file's own problems come first, then those found while matching its lines.
    std::vector<std::string> problems = file.problems;
    problems.insert(problems.end(), lines.problems.begin(), lines.problems.end());
    CImportModel model(ctx.doc, ctx.prompter, CImportModel::Mode::Collection, std::move(lines.lines), problems);
    return selectAndPrint(ctx, model, select);
}

struct CCsvOptions {
    std::string file;
    std::optional<std::string> map;
    bool fromHours = false;
    std::optional<std::string> nameMap;
    bool skipUnmatched = false;
    std::optional<std::string> select;
};

int runCsv(CCommandContext& ctx, const CCsvOptions& o)
{
    if (!monthOpen(ctx))
        return 2;
    if (!endsWith(o.file, ".csv"))
        return fail(ctx, "the file must end in .csv: " + o.file);
    // This read supplies fileSize for the size check. If it fails, the check is skipped and
    // readInput reports the unreadable file below.
    if (const auto head = readFile(o.file, 0)) {
        if (const std::string big = csvSizeProblem(o.file, head->fileSize); !big.empty())
            return fail(ctx, big);
    }
    const auto bytes = readInput(ctx, o.file);
    if (!bytes)
        return 2;
    const std::string text = decodeCsvBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    const std::optional<CCsvTable> table = parseCsv(text);
    // An empty refusal means the table is accepted; row 0 is read as the header only after this
    // check.
    if (const std::string refusal = csvShapeRefusal(table); !refusal.empty())
        return fail(ctx, refusal);

    // Column mapping: the saved one, then the options.
    Bytes saved;
    // Without a saved map, saved stays empty.
    if (auto f = readFile(findInFolder(ctx.doc.folder().root(), kColumnMapFile)))
        saved = f->data;
    // The header row and the saved bytes seed the mapping; --participated-from-hours and --map
    // below are applied on top of it.
    CCsvMapping mapping(o.file, table->rows[0], saved);
    if (o.fromHours)
        mapping.setFromHours(true);
    if (o.map) {
        // Each item is TARGET=COLUMN: "4=2" maps target 4 to column 2. A missing '=' or a number
        // stoi cannot read leaves target at -1, which the range check then refuses.
        for (const std::string& item : splitList(*o.map)) {
            const size_t eq = item.find('=');
            int target = -1, column = -1;
            try {
                if (eq != std::string::npos) {
                    target = std::stoi(item.substr(0, eq));
                    column = std::stoi(item.substr(eq + 1));
                }
            } catch (const std::exception&) {
                target = -1;
            }
            // Columns are bounded by the header's width: with 5 header cells the column must be
            // 0-4.
            if (target < 0 || target >= kCsvTargetCount || column < 0 || column >= static_cast<int>(table->rows[0].size()))
                return fail(ctx, "--map wants TARGET=COLUMN with a target 0-7 and a column 0-"
                                     + std::to_string(table->rows[0].size() - 1) + ", not \"" + item + "\"");
            // The shared target is refused while participation comes from hours, whether that was
            // set by the flag or by the saved mapping.
            if (target == kCsvShared && mapping.fromHours())
                return fail(ctx, "--map 2=… and --participated-from-hours exclude each other");
            mapping.map(target, column);
        }
    }
    if (!mapping.hasName())
        return fail(ctx, std::string(txt::kNeedNameColumn));
    // The mapping is saved before the number check, so it stays saved even when that check then
    // refuses the file.
    if (!writeDataFile(ctx, kColumnMapFile, mapping.encode()))
        return 2;
    if (const std::string notNumber = csvNumberProblem(*table, mapping.columnMap()); !notNumber.empty())
        return fail(ctx, notNumber);

    // Names.
    Bytes savedNames;
    if (auto f = readFile(findInFolder(ctx.doc.folder().root(), kNameMapFile)))
        savedNames = f->data;
    // Names are matched from the lines read through the column map, seeded by the saved name map.
    CCsvNames names(ctx.doc, csvLines(ctx.doc, *table, mapping.columnMap()), savedNames);
    if (o.nameMap) {
        for (const std::string& item : splitList(*o.nameMap)) {
            // rfind, so a CSV name holding '=' keeps all but the last one: "A=B=7" maps the name
            // "A=B" to id 7.
            const size_t eq = item.rfind('=');
            int id = -1;
            try {
                if (eq != std::string::npos)
                    id = std::stoi(item.substr(eq + 1));
            } catch (const std::exception&) {
                id = -1;
            }
            // Ids outside 1-0xFFFF are not looked up and pass index 0.
            const int index = id > 0 && id <= 0xFFFF ? ctx.doc.indexOfId(static_cast<uint16_t>(id)) : 0;
            if (eq == std::string::npos || !names.mapToRecord(trim(item.substr(0, eq)), index))
                return fail(ctx, "--name-map \"" + item + "\": no such unmatched name, or the id is no active publisher");
        }
    }
    names.setSkip(o.skipUnmatched);
    // canContinue is asked only after the name map and the skip flag are both applied.
    if (!names.canContinue()) {
        std::string list;
        // The error lists only the unmatched names still mapped to record 0.
        for (int i = 0; i < static_cast<int>(names.unmatched().size()); ++i)
            if (names.mappedTo(i) == 0)
                list += "\n  " + names.unmatched()[static_cast<size_t>(i)];
        return fail(ctx, "names that match no active publisher (give --name-map NAME=ID or --skip-unmatched):" + list);
    }
    // The name map is written only when some names were unmatched.
    if (!names.unmatched().empty() && !writeDataFile(ctx, kNameMapFile, names.encode()))
        return 2;

    CReportingHub hub(ctx.doc);
    std::vector<std::string> problems;
    // problems collects conversion notes and is handed to the model with the lines.
    std::vector<CImportLine> lines = convertCsvLines(ctx.doc, *table, mapping.columnMap(), names.result(), problems);
    CImportModel model(ctx.doc, ctx.prompter, CImportModel::Mode::Csv, std::move(lines), problems);
    return selectAndPrint(ctx, model, o.select);
}

} // namespace

void registerCollectCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* collect = app.add_subcommand("collect", "Group collection files (.t09 out, .t19 back)");
    // collect needs exactly one of its subcommands; given alone it is a usage error.
    collect->require_subcommand(1);

    auto b = std::make_shared<CBuildOptions>();
    auto* build = collect->add_subcommand("build", "Write RyhmäG.t09 into the data folder as the save button does");
    build->add_option("--group", b->group, "Field service group number")->required();
    build->add_flag("--next", b->next, "Collect the month after the report month (always an emptied slot)");
    build->add_flag("--empty", b->empty, "A new (empty) collection list");
    build->add_option("--secretary-email", b->email, "The secretary's address (kept as the setting Sec/Email)");
    out.push_back({build, [b](CCommandContext& ctx) { return runBuild(ctx, *b); }});

    // FILE and --select live in shared_ptrs captured by the lambda, so they outlive this function
    // and hold what parsing wrote.
    auto file = std::make_shared<std::string>();
    auto select = std::make_shared<std::optional<std::string>>();
    auto* imp = collect->add_subcommand("import", "Show (and with --select take over) the reports of a .t19 file");
    imp->add_option("FILE", *file, "The .t19 file")->required();
    imp->add_option("--select", *select, "all, or the names of the lines to take over (comma-separated)");
    out.push_back({imp, [file, select](CCommandContext& ctx) { return runCollectImport(ctx, *file, *select); }});

    auto c = std::make_shared<CCsvOptions>();
    // import may already exist from another registration; subcommandOf reuses it so csv joins its
    // other children.
    auto* import = subcommandOf(app, "import", "Import data");
    auto* csv = import->add_subcommand("csv", "Import reports of the report month from a CSV file");
    csv->add_option("FILE", c->file, "The .csv file")->required();
    csv->add_option("--map", c->map, "TARGET=COLUMN,... (targets 0-7: first name, last name, participated, "
                                     "studies, hours, remark, full name, full name last first; columns 0-based)");
    csv->add_flag("--participated-from-hours", c->fromHours, "A line counts as participated when its hours are > 0");
    csv->add_option("--name-map", c->nameMap, "CSVNAME=ID,... for names that match no publisher");
    csv->add_flag("--skip-unmatched", c->skipUnmatched, "Leave out names that match no publisher");
    csv->add_option("--select", c->select, "all, or the names of the lines to take over (comma-separated)");
    out.push_back({csv, [c](CCommandContext& ctx) { return runCsv(ctx, *c); }});
}

} // namespace kelvo::cli
