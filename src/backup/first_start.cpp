/*
 * Handles the first start on a data folder with no data set. A candidate folder is opened
 * inspect-only behind a prompter that lets only the password question through and gathers warnings
 * into one Finnish problem. An accepted folder is copied in by restoreDataSet with missing files
 * allowed. A new congregation's fields are checked by one function, and the storing function runs
 * the same checks again before changing the document. The demo goes into a folder of its own. An
 * empty problem string always means success.
 */
#include "backup/first_start.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "people/typed_text.hpp"
#include "reporting/collection_file.hpp"
#include "reports/report_settings.hpp"
#include "store/demo_congregation.hpp"
#include "store/group_rules.hpp"
#include "store/kelvo_doc.hpp"

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// symlink_status makes a link or an unusual entry count as present. Any error while examining the
// path counts as absent.
bool present(const fs::path& folder, const char* name)
{
    std::error_code ec;
    const auto st = fs::symlink_status(findInFolder(folder, name), ec);
    return !ec && st.type() != fs::file_type::not_found;
}

// weakly_canonical resolves links and .. in the part that exists, so data/x/.. and data compare
// equal. An error on either side makes the two folders count as different.
bool sameFolderPath(const fs::path& a, const fs::path& b)
{
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b), eb);
    return !ea && !eb && ca == cb;
}

// Lets the password question through and keeps the opening's messages for one message of ours.
class CCheckPrompter : public CPrompter {
public:
    explicit CCheckPrompter(CPrompter& real) : real_(real) {}
    // Keeps only warnings and errors, joined by newlines, to explain a failed open. Other messages
    // are dropped.
    void message(std::string_view text, Icon icon) override
    {
        if (icon == Icon::Warning || icon == Icon::Error)
            said += (said.empty() ? "" : "\n") + std::string(text);
    }
    // Every other question gets its default answer, so the inspection asks the user nothing but
    // the password.
    Answer ask(std::string_view, Buttons, Answer defaultAnswer, Icon) override { return defaultAnswer; }
    // Records that the password was asked and whether the real prompter accepted it, so a refusal
    // can be told apart from damage.
    bool askPassword(std::string_view prompt, std::string_view stored) override
    {
        asked = true;
        accepted = real_.askPassword(prompt, stored);
        return accepted;
    }
    std::string said;
    bool asked = false;
    bool accepted = false;

private:
    CPrompter& real_;
};

// The demo's own openings while it is written show the start-up notice to nobody.
class CDemoPrompter : public CPrompter {
public:
    explicit CDemoPrompter(CPrompter& real) : real_(real) {}
    // Passes on only warnings and errors. Questions and password prompts go straight through to
    // the real prompter.
    void message(std::string_view text, Icon icon) override
    {
        if (icon == Icon::Warning || icon == Icon::Error)
            real_.message(text, icon);
    }
    Answer ask(std::string_view text, Buttons b, Answer def, Icon icon) override { return real_.ask(text, b, def, icon); }
    bool askPassword(std::string_view prompt, std::string_view stored) override { return real_.askPassword(prompt, stored); }

private:
    CPrompter& real_;
};

} // namespace

bool holdsDataSet(const fs::path& folder)
{
    return present(folder, kMainFile) || present(folder, kV7MainFile);
}

// Runs the cheap checks first, then opens the folder. Each refusal sets only problem, so persons
// and congName are filled only for a usable folder.
CFolderCheck checkExistingDataFolder(const fs::path& folder, const fs::path& dataFolder, CPrompter& prompter,
                                     const CClock& clock)
{
    CFolderCheck out;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        out.problem = formatText("Kansiota %1 ei löydy.", {folder.string()});
        return out;
    }
    if (sameFolderPath(folder, dataFolder)) {
        out.problem = formatText("Kansio %1 on ohjelman oma tietokansio, jossa ei vielä ole tietoja. Valitse kansio, "
                                 "jossa seurakunnan tiedot ovat.",
                                 {folder.string()});
        return out;
    }
    if (!holdsDataSet(folder)) {
        out.problem = formatText("Kansio %1 ei ole Kelvon tietokansio: siinä ei ole julistajatiedostoa tdat9.bin.\n\n"
                                 "Valitse kansio, johon tiedot on kopioitu toiselta tietokoneelta (siinä ovat "
                                 "tiedostot tdat9.bin, remark9.dat, kelvo.ini ja muut).",
                                 {folder.string()});
        return out;
    }
    CCheckPrompter quiet(prompter);
    CKelvoDoc doc(quiet, clock);
    doc.setInspectOnly(true); // nothing on the folder changes while it is only looked at
    const bool opened = doc.open(folder);
    // Checked before the open result, so a refused password is reported as such even when the open
    // also failed.
    if (quiet.asked && !quiet.accepted) {
        out.problem = formatText("Kansion %1 tiedot on suojattu salasanalla, eikä oikeaa salasanaa annettu.", {folder.string()});
        return out;
    }
    // A folder that opens read-only is refused too. The document's own reason comes first, then
    // the gathered warnings, then a general text.
    if (!opened || doc.readOnly()) {
        std::string why = doc.readOnlyReason();
        if (why.empty())
            why = quiet.said;
        out.problem = formatText("Kansion %1 tiedot ovat vaurioituneet, eikä niitä voi ottaa käyttöön:\n\n%2",
                                 {folder.string(), why.empty() ? std::string("tiedostoja ei voi lukea") : why});
        return out;
    }
    // count() includes the header record, so five records give four persons.
    out.persons = doc.count() - 1;
    out.congName = cp1252ToUtf8(doc.settings().congName);
    doc.close();
    return out;
}

CRestoreResult copyDataFolderInto(CKelvoDoc& doc, const fs::path& source, CPrompter& prompter, const CProgress& progress)
{
    // The data folder is empty: nothing of it can be missing from the copy.
    CRestoreOptions options;
    options.allowMissing = true;
    return restoreDataSet(doc, source, prompter, progress, options);
}

std::string newCongregationProblem(const CNewCongregation& c)
{
    if (trim(c.name).empty())
        return "Anna seurakunnan nimi.";
    if (utf8Length(c.name) > static_cast<size_t>(kCongNameMax))
        return formatText("Seurakunnan nimessä voi olla enintään %1 merkkiä.", {std::to_string(kCongNameMax)});
    CFieldCheck name = checkTypedText(c.name, kCongNameMax, "Seurakunnan nimi");
    if (!name.ok)
        return name.message;
    const std::string email = trim(c.email);
    if (!email.empty()) {
        CFieldCheck mail = checkTypedText(email, kSecretaryEmailMax, "Sihteerin sähköposti");
        if (!mail.ok)
            return mail.message;
        // The address is judged in its CP1252 form: it needs at least one character before @, at
        // least one after it, and no space. For example, a@b passes, while @b and a@ do not.
        const size_t at = mail.cp1252.find('@');
        if (at == std::string::npos || at < 1 || at > 47 || at + 1 >= mail.cp1252.size()
            || mail.cp1252.find(' ') != std::string::npos)
            return formatText("Sähköpostiosoite %1 ei kelpaa: siinä pitää olla nimi, @-merkki ja verkkotunnus "
                              "(esimerkiksi sihteeri@example.fi).",
                              {email});
    }
    if (c.overseers.size() > static_cast<size_t>(kGroupCount))
        return formatText("Kenttäpalvelusryhmiä voi olla enintään %1.", {std::to_string(kGroupCount)});
    for (size_t g = 0; g < c.overseers.size(); ++g) {
        const std::string who = trim(c.overseers[g]);
        // A blank overseer refuses the whole list, since groups are numbered from 1 in list order.
        if (who.empty())
            return formatText("Anna ryhmän %1 valvojan nimi: ryhmä on käytössä vasta, kun sillä on valvoja.",
                              {std::to_string(g + 1)});
        CFieldCheck r = checkTypedText(who, kGroupOverseerMax, formatText("Ryhmän %1 valvoja", {std::to_string(g + 1)}));
        if (!r.ok)
            return r.message;
    }
    return {};
}

// Runs the same checks again, so refused settings are never stored. The group table is cleared and
// refilled from group 1, and setCount makes the overseer count the number of groups.
bool applyNewCongregation(CKelvoDoc& doc, const CNewCongregation& c)
{
    if (!newCongregationProblem(c).empty())
        return false;
    CSettings& s = doc.settings();
    s.congName = toCp1252(trim(c.name));
    s.secretaryEmail = toCp1252(trim(c.email));
    CGroupTable& t = doc.groups();
    t.clear();
    for (size_t g = 0; g < c.overseers.size(); ++g)
        t.setText(static_cast<int>(g + 1), GroupText::Overseer, toCp1252(trim(c.overseers[g])));
    t.setCount(static_cast<int>(c.overseers.size()));
    doc.setModified();
    return true;
}

fs::path defaultDemoFolder(const fs::path& home)
{
    return home / "Kelvo-esittely";
}

// Refuses an empty choice and the program's own data folder. A folder that already holds a data
// set is kept as it is. Any other non-empty folder is refused, so the demo never mixes with other
// files.
bool prepareDemoFolder(const fs::path& folder, const fs::path& dataFolder, CPrompter& prompter, const CClock& clock,
                       std::string* error)
{
    if (folder.empty()) {
        *error = "Valitse kansio esittelyseurakunnalle.";
        return false;
    }
    if (sameFolderPath(folder, dataFolder)) {
        *error = formatText("Esittelyseurakunta ei mene ohjelman omaan tietokansioon %1. Valitse sille oma kansio.",
                            {dataFolder.string()});
        return false;
    }
    if (holdsDataSet(folder))
        return true; // the demo of an earlier look
    std::error_code ec;
    // Both a missing folder and an empty existing one go on to writeDemoCongregation.
    if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
        *error = formatText("Kansiossa %1 on jo muita tiedostoja. Valitse esittelyseurakunnalle uusi tai tyhjä kansio.",
                            {folder.string()});
        return false;
    }
    std::string why;
    CDemoPrompter quiet(prompter);
    if (!writeDemoCongregation(folder, CDemoOptions{}, quiet, clock, &why)) {
        *error = formatText("Esittelyseurakuntaa ei voitu kirjoittaa kansioon %1: %2", {folder.string(), why});
        return false;
    }
    return true;
}

} // namespace kelvo
