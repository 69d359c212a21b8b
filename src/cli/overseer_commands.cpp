// kelvo-cli overseer show|enter: the group overseer's side of a collection file, run without any
// data folder (the file itself is all there is). The same rules as the overseer's window.
#include "cli/commands.hpp"
#include "cli/entry_options.hpp"

#include "reporting/overseer_file.hpp"

#include <memory>

namespace kelvo::cli {

namespace {

// The "text" field is the file's own rendering of the cell through cellText; the "Pio" key carries
// m.kind.
Json monthJson(const COverseerMonth& m)
{
    return Json{{"month", m.month.text()},
                {"month_index", m.month.index()},
                {"reported", m.reported},
                {"late", m.late},
                {"Pio", m.kind},
                {"hours", m.hours},
                {"fraction", m.fraction},
                {"studies", m.studies},
                {"shared", m.shared},
                {"credit", m.credit},
                {"remark", m.remark},
                {"text", COverseerFile::cellText(m)}};
}

// A publisher with the months of the last year that carry a report or a remark; the collection
// month always.
Json publisherJson(const COverseerFile& file, const COverseerRow& row)
{
    // Months without a report or remark are left out, except the collection month, which is always
    // listed so the publisher's current cell appears even when empty.
    Json months = Json::array();
    for (CMonth m : file.lastYear()) {
        const COverseerMonth month = file.monthOf(row.index, m);
        if (month.carries() || m == file.month())
            months.push_back(monthJson(month));
    }
    return Json{{"id", row.id}, {"name", row.name}, {"reported", row.reported}, {"months", months}};
}

// The JSON for show: the file's header data followed by every row as publisherJson builds it.
Json fileJson(const COverseerFile& file)
{
    Json publishers = Json::array();
    for (const COverseerRow& row : file.rows())
        publishers.push_back(publisherJson(file, row));
    return Json{{"file", file.path().string()},
                {"return_file", file.returnPath().string()},
                {"group", file.group()},
                {"month", file.month().text()},
                {"month_name", file.monthText()},
                {"email", file.email()},
                {"publishers_count", file.publisherCount()},
                {"missing", file.missingCount()},
                {"publishers", publishers}};
}

// Prints the failure and then each given message indented, returning exit status 2.
int fail(std::ostream& err, const std::string& what, const std::vector<std::string>& messages = {})
{
    err << "kelvo-cli: " << what << "\n";
    for (const auto& m : messages)
        err << "  " << m << "\n";
    return 2;
}

// Opens the file with today's date and a prompter that has no preset answer; open fills `error`
// when it returns nothing, and that text is the whole failure report.
int runShow(const std::string& path, const CClock& clock, std::ostream& out, std::ostream& err)
{
    CCliPrompter prompter(std::nullopt);
    std::string error;
    auto file = COverseerFile::open(path, clock.today(), prompter, &error);
    if (!file)
        return fail(err, error);
    printJson(out, fileJson(*file));
    return 0;
}

// Reads the file (or its saved continuation), stores one report for the publisher, saves the
// return file, prints the publisher's row and checks the remark last.
int runEnter(const std::string& path, const CEnterOptions& o, const CClock& clock, std::ostream& out, std::ostream& err)
{
    if (const std::string bad = checkEnterOptions(o); !bad.empty())
        return fail(err, bad);
    // Entering into a .t09 continues the .t19 already saved beside it.
    const std::filesystem::path from = COverseerFile::continuation(path, clock.today()).value_or(path);
    // `base` collects every message shown; the affirming prompter wrapped around it answers
    // questions as Yes.
    CCliPrompter base(std::nullopt);
    CAffirmingPrompter prompter(base);
    std::string error;
    auto file = COverseerFile::open(from, clock.today(), prompter, &error);
    if (!file)
        return fail(err, error);
    // Ids outside 1-65535 are never looked up; they go straight to index 0, so an id of 0 or -3
    // fails with the same message as an unknown one.
    const int index = o.id > 0 && o.id <= 0xFFFF ? file->indexOfId(static_cast<uint16_t>(o.id)) : 0;
    if (index == 0)
        return fail(err, "no publisher with id " + std::to_string(o.id) + " in " + from.string());

    CReportEntry entry(file->doc(), index, prompter);
    // Set before runEntry, so the entry runs with the overseer's side switched on from its first
    // step.
    entry.setOverseerSide(true);
    const CEntryOutcome outcome = runEntry(entry, file->month().index(), o);
    if (!outcome.error.empty())
        return fail(err, outcome.error, outcome.withMessages ? base.messages : std::vector<std::string>{});
    // afterEntry may return a note about the stored entry; a non-empty note joins the messages
    // printed in the JSON.
    if (const std::string note = file->afterEntry(entry, index, outcome.stored); !note.empty())
        base.messages.push_back(note);
    if (!outcome.warning.empty())
        err << "kelvo-cli: " << outcome.warning << "\n";
    // Saving comes before printing, so the JSON only reports a file that was written; a failed
    // save prints the error under the failure line.
    if (!file->save(&error))
        return fail(err, "the file was not saved", {error});
    // Prints the JSON for the row whose index is the entered publisher's.
    for (const COverseerRow& row : file->rows()) {
        if (row.index != index)
            continue;
        Json j{{"read_from", from.string()},
               {"saved_to", file->returnPath().string()},
               {"stored", outcome.stored},
               {"month", entry.chosenMonth().text()},
               {"late", entry.late()},
               {"warning", entry.warningText()},
               {"publisher", publisherJson(*file, row)},
               {"messages", base.messages}};
        printJson(out, j);
    }
    // Checked after the save, so the rest of the report is already on disk when this fails.
    if (!entry.remarkStored())
        return fail(err, "the remark could not be stored (the rest of the report was)", base.messages);
    return 0;
}

} // namespace

// Returns the overseer command and a runner that takes only a clock and streams, because this side
// works without a data folder. The runner picks show or enter by whichever was parsed; 1 is
// returned when neither was.
COverseerCommand registerOverseerCommands(CLI::App& app)
{
    auto* overseer = app.add_subcommand(
        "overseer", "A group's collection file as its overseer fills it (.t09 in, .t19 out); no data folder");
    overseer->require_subcommand(1);

    // Shared storage for the options, held by the runner lambda so CLI11's bound targets stay
    // valid after registration.
    auto showPath = std::make_shared<std::string>();
    auto* show = overseer->add_subcommand("show", "The file's group, month, secretary's e-mail and publishers");
    show->add_option("FILE", *showPath, "The .t09 or .t19 file")->required();

    auto enterPath = std::make_shared<std::string>();
    auto opt = std::make_shared<CEnterOptions>();
    auto* enter = overseer->add_subcommand(
        "enter", "Enter one report as the report entry dialog stores it; writes (or updates) the .t19 beside FILE");
    enter->add_option("FILE", *enterPath, "The .t09 or .t19 file")->required();
    addEnterOptions(enter, *opt);

    return {overseer, [show, enter, showPath, enterPath, opt](const CClock& clock, std::ostream& out, std::ostream& err) {
                if (show->parsed())
                    return runShow(*showPath, clock, out, err);
                if (enter->parsed())
                    return runEnter(*enterPath, *opt, clock, out, err);
                return 1;
            }};
}

} // namespace kelvo::cli
