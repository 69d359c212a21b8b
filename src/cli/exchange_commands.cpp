// kelvo-cli: export xml, import xml.
#include "cli/commands.hpp"

#include "base/codec.hpp"
#include "exchange/xml_export.hpp"
#include "exchange/xml_import.hpp"

#include <algorithm>
#include <memory>

namespace kelvo::cli {

namespace {

// An empty ids means the whole list; an empty to means the default file in Exports/.
struct CExportXmlOptions {
    std::string list = "active";
    std::vector<int> ids;
    std::string to;
};

// ids are compared with the id text the file gives. update and create exclude each other, which
// runImportXml checks.
struct CImportXmlOptions {
    std::string file;
    std::vector<long> ids;
    bool update = false;
    bool create = false;
    std::string backupTo;
};

// Any name other than inactive or students falls back to Active; CLI::IsMember on --list already
// limits the names.
XmlList listOf(const std::string& name)
{
    if (name == "inactive")
        return XmlList::Inactive;
    if (name == "students")
        return XmlList::Students;
    return XmlList::Active;
}

int runExportXml(CCommandContext& ctx, const CExportXmlOptions& o)
{
    // Marks where this command's messages start, so failWithMessages prints only the ones added
    // after it.
    const size_t before = ctx.prompter.messages.size();
    const XmlList list = listOf(o.list);
    const uint8_t kind = xmlListKind(list);
    std::vector<int> indexes;
    // Without --ids, the whole list is taken in the order listIndexes gives.
    if (o.ids.empty()) {
        indexes = ctx.doc.listIndexes(kind);
    } else {
        for (int id : o.ids) {
            const int i = ctx.doc.indexOfId(static_cast<uint16_t>(id));
            // Index 0 is what an unknown id gives. A known person on another list is refused too.
            // Example: --ids 12 --list active, where person 12 is inactive, fails here.
            if (i == 0 || ctx.doc.record(i).list() != kind)
                return failWithMessages(ctx, "no person with id " + std::to_string(id) + " on the " + o.list + " list", before);
            indexes.push_back(i);
        }
    }
    // This is reachable only without --ids, since each given id adds an index or fails.
    if (indexes.empty())
        return failWithMessages(ctx, "the " + o.list + " list is empty; nothing was written", before);
    const CXmlExportResult res = exportXml(ctx.doc, list, indexes, false, o.to);
    if (!res.ok) {
        // Puts the export's own reason among the messages so failWithMessages prints it after the
        // summary line.
        ctx.prompter.message(res.message, CPrompter::Icon::Warning);
        return failWithMessages(ctx, "the XML file could not be written", before);
    }
    printJson(ctx.out, Json{{"path", res.path.string()}, {"count", indexes.size()}});
    return 0;
}

int runImportXml(CCommandContext& ctx, const CImportXmlOptions& o)
{
    const size_t before = ctx.prompter.messages.size();
    if (o.update && o.create)
        return failWithMessages(ctx, "give --update or --create, not both", before);
    // Checked before the file is read, so a read-only data set never parses anything.
    if (ctx.doc.previousMonthView() || ctx.doc.readOnly())
        return failWithMessages(ctx, "the data set is open read-only; nothing was imported", before);
    // The read is capped at 64 MiB; a fileSize above the bytes actually read means the file was
    // cut, which is refused below as too large.
    const auto bytes = readFile(o.file, 64ull * 1024 * 1024);
    if (!bytes)
        return failWithMessages(ctx, "cannot read " + o.file, before);
    if (bytes->fileSize > bytes->data.size())
        return failWithMessages(ctx, o.file + " is too large", before);
    const std::string text(bytes->data.begin(), bytes->data.end());
    CXmlReadResult read = readPubList(text);
    if (!read.file) {
        ctx.prompter.message(refusedMessage(read, o.file), CPrompter::Icon::Warning);
        return failWithMessages(ctx, "the XML file was not imported", before);
    }
    // The parsed file is moved into the model; read.file is not used after this.
    CXmlImportModel model(ctx.doc, std::move(*read.file));
    std::vector<int> positions;
    const auto& pubs = model.file().pubs;
    if (o.ids.empty()) {
        for (int p = 0; p < static_cast<int>(pubs.size()); ++p)
            positions.push_back(p);
    } else {
        // Matches the trimmed id text against the id's decimal form, and the first match wins.
        // Example: " 7 " matches --ids 7, but "007" does not.
        for (long id : o.ids) {
            auto it = std::find_if(pubs.begin(), pubs.end(), [&](const CXmlPub& pub) {
                const std::string t = trim(pub.get("id"));
                return t == std::to_string(id);
            });
            if (it == pubs.end())
                return failWithMessages(ctx, "the file has no person with id " + std::to_string(id), before);
            positions.push_back(static_cast<int>(it - pubs.begin()));
        }
    }
    model.chooser().choose(positions);
    // Update is on unless --create is given, which makes --update the default.
    model.setUpdate(!o.create);

    // The backup runs after every check and choice but before model.run, so a failed backup leaves
    // the data set unimported.
    if (!o.backupTo.empty())
        if (const std::string why = backupBeforeImport(ctx, o.backupTo); !why.empty())
            return failWithMessages(ctx, why, before);
    const CXmlImportResult res = model.run();
    if (!res.ok)
        return failWithMessages(ctx, "nothing was imported", before);
    // The data set is saved only after a successful import; a failed save returns its own status,
    // 2.
    if (const int status = saveOrFail(ctx); status != 0)
        return status;
    // Collects every message since before, from both the import and the save, into the output.
    Json messages = Json::array();
    for (size_t i = before; i < ctx.prompter.messages.size(); ++i)
        messages.push_back(ctx.prompter.messages[i]);
    printJson(ctx.out, Json{{"imported", res.ids}, {"messages", messages}});
    return 0;
}

} // namespace

void registerExchangeCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* exp = subcommandOf(app, "export", "Export data");
    auto eo = std::make_shared<CExportXmlOptions>();
    auto* ex = exp->add_subcommand("xml", "The XML publisher list (Active.xml, Inactive.xml or Non-Publishers.xml) into Exports/");
    ex->add_option("--list", eo->list, "active (default), inactive or students")
        ->check(CLI::IsMember({"active", "inactive", "students"}));
    ex->add_option("--ids", eo->ids, "Person ids to export, in this order (default: the whole list)")->delimiter(',');
    ex->add_option("--to", eo->to, "Write this file instead (the file the window's save dialog would choose)");
    out.push_back({ex, [eo](CCommandContext& ctx) { return runExportXml(ctx, *eo); }});

    auto* imp = subcommandOf(app, "import", "Import data");
    auto io = std::make_shared<CImportXmlOptions>();
    auto* ix = imp->add_subcommand("xml", "Import persons from an XML publisher list and save");
    ix->add_option("FILE", io->file, "The XML file")->required();
    ix->add_option("--ids", io->ids, "Ids (as the file gives them) of the persons to import (default: all)")
        ->delimiter(',');
    ix->add_flag("--update", io->update, "Update a person of the same name on the same list (the default)");
    ix->add_flag("--create", io->create, "Always create new records");
    ix->add_option("--backup-to", io->backupTo, "Back the data set up into this folder first");
    out.push_back({ix, [io](CCommandContext& ctx) { return runImportXml(ctx, *io); }});
}

} // namespace kelvo::cli
