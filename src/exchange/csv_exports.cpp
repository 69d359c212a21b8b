/*
 * Builds the data set's export files as byte buffers and writes them to disk. There are five
 * kinds: one month's report rows (comma-separated .csv or tab-separated .rpt), a contact list, an
 * emergency list, the record-card headers and a 24-month summary. Each builder walks the records
 * or the month totals, passes captions and month names through cp(), guards text cells with
 * text(), and ends every line with CR LF. writeExport picks the builder by kind, resolves the
 * folder and file name, writes the file atomically and reports any failure through the prompter.
 * The last functions find leftover export files in the data folder and offer to delete them.
 */
#include "exchange/csv_exports.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/store_strings.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_totals.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// Keeps only the text of utf8ToCp1252's result.
std::string cp(std::string_view utf8) { return utf8ToCp1252(utf8).text; }

// A line as the text-mode writer puts it on disk.
void putLine(std::string& out, const std::string& line)
{
    // Every line, the header included, ends in CR LF.
    out += line;
    out += "\r\n";
}

Bytes toBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A text that a spreadsheet would take for a formula (a remark "=cmd|' /C calc'!A0" from an
// imported file) is kept as text by a leading apostrophe. Numbers are written by num().
std::string text(std::string s)
{
    if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
        s.insert(s.begin(), '\'');
    return s;
}

std::string num(int v) { return std::to_string(v); }

// Header cells "%s %c": the caption, a space, the separator.
std::string headerLine(std::initializer_list<std::string_view> captions, char sep)
{
    // Every caption ends in a space and the separator, the last one too: {"Nimi", "ID"} with ','
    // gives "Nimi ,ID ,".
    std::string line;
    for (auto c : captions) {
        line += cp(c);
        line += ' ';
        line += sep;
    }
    return line;
}

// "Long name first": the extension's long name when the publisher has one.
std::string longNameFirst(const CKelvoDoc& doc, int i)
{
    // A long name of only blanks counts as none, and the display name is used.
    const CExtension x = doc.extensionOf(i);
    if (!trim(x.longname).empty())
        return x.longname;
    return doc.displayName(i);
}

// Bit 0x04 of the flags byte marks the head of a household.
bool isHead(const CRecord& r) { return (r.u8(field::flags) & 0x04) != 0; }

// The names of the person's household, the person left out: the head first, then the members in
// name order.
std::string householdNames(const CKelvoDoc& doc, int i)
{
    const CRecord& r = doc.record(i);
    // A head is its own household key; anyone else uses the household field. Ids below 10 mean no
    // household and give an empty text.
    const uint16_t headId = isHead(r) ? r.id() : r.u16(field::household);
    if (headId < 10)
        return {};
    std::vector<std::string> names;
    const int head = doc.indexOfId(headId);
    // The head is named only when its id resolves, it is not the person, and that record is itself
    // flagged as head.
    if (head != 0 && head != i && isHead(doc.record(head)))
        names.push_back(doc.displayName(head));
    for (int k = 1; k < doc.count(); ++k) {
        const CRecord& m = doc.record(k);
        // Scanned from index 1; the person and the head are left out, as is any record on a list
        // beyond kListBibleStudent.
        if (k == i || k == head || m.list() > kListBibleStudent || m.u16(field::household) != headId)
            continue;
        names.push_back(doc.displayName(k));
    }
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// What the head of family offers a member without an emergency record of their own: the head's
// mobile, work and home phone (each only when the member has no such number) and e-mail.
std::string headContactDetails(const CKelvoDoc& doc, const CRecord& member, int head)
{
    const CRecord& h = doc.record(head);
    const std::string own[3] = {member.text(field::phone), member.text(field::phone2), member.text(field::phone3)};
    // A head's number is offered only when it is not blank and differs from each of the member's
    // three phones.
    auto offered = [&](const std::string& p) {
        return !trim(p).empty() && std::none_of(std::begin(own), std::end(own), [&](const std::string& o) { return o == p; });
    };
    std::string details;
    auto add = [&](const std::string& p, std::string_view label) {
        if (offered(p))
            details += p + " (" + cp(label) + ")";
    };
    add(h.text(field::phone2), "Matkapuhelin");
    add(h.text(field::phone3), "Työ");
    // The home phone is added only while the gathered text is at most 64 characters; the e-mail
    // only when it is longer than four characters.
    if (details.size() <= 64)
        add(h.text(field::phone), "Koti");
    const CExtension x = doc.extensionOf(head);
    if (x.email.size() > 4)
        details += x.email;
    return details;
}

} // namespace

fs::path exportFolder(const fs::path& dataFolder) { return findInFolder(dataFolder, kExportFolderName); }

std::string reportExportFileName(int monthIndex, bool tab)
{
    return std::string(calendarMonthName(monthIndex)) + (tab ? ".rpt" : ".csv");
}

std::string summaryFileName() { return "Yhteenveto.csv"; }

Bytes buildReportExport(const CKelvoDoc& doc, int monthIndex, bool tab, bool header)
{
    const char sep = tab ? '\t' : ',';
    // Wraps any index into 0-11: -1 gives 11 and 13 gives 1.
    const int m = ((monthIndex % 12) + 12) % 12;
    const CMonth report = doc.reportMonth();
    const int R = report.index();
    // A month later in the year than the report month belongs to the year before: with report
    // month April (index 3) of 2024, November (10) gives 2023.
    const int year = report.year() - (m > R ? 1 : 0);
    // Year parity, never negative: 2024 gives 0, 2023 gives 1, and 1999 gives 1 too.
    const int p = ((year - 2000) % 2 + 2) % 2;
    std::string out;
    if (header)
        putLine(out, headerLine({"Nimi", "Ryhmä", "Tienr", "Osallistui", "Rt", "Osa-a", "Tunnit", "Huomautuksia", "Kk",
                                 "Vuosi", "ID"},
                                sep));
    char monthText[32];
    // "%2d" pads with a space, which then becomes a zero: March gives " 3", then "03", followed by
    // its short name in parentheses.
    std::snprintf(monthText, sizeof monthText, "%2d", m + 1);
    std::string monthCell = monthText;
    std::replace(monthCell.begin(), monthCell.end(), ' ', '0');
    monthCell += " (" + cp(txt::kMonthShort[static_cast<size_t>(m)]) + ")";

    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        // The low two bits of the month's Pio byte are the Tienr value; the Osa-a column is 1 only
        // when that value is 1.
        const int kind = r.byte(field::Pio, m, p) & 3;
        const int remarkIndex = r.word(field::Remark, m, p);
        // A remark index of 0, or one beyond the remark table, gives an empty remark.
        const std::string remark =
            remarkIndex > 0 && remarkIndex < doc.remarks().size() ? doc.remarks().at(remarkIndex).text() : std::string();
        std::string line;
        auto cell = [&](const std::string& s) {
            line += s;
            line += sep;
        };
        // Name, remark and month are quoted; every cell, the last too, is followed by the
        // separator.
        cell("\"" + text(doc.displayName(i)) + "\"");
        cell(num(r.u8(field::group)));
        cell(num(kind));
        cell(num(hasReported(r, m, p) ? 1 : 0));
        cell(num(r.value(4, m, p)));
        cell(num(kind == 1 ? 1 : 0));
        cell(num(r.value(2, m, p)));
        cell("\"" + text(remark) + "\"");
        cell("\"" + monthCell + "\"");
        cell(num(year));
        cell(num(r.id()));
        putLine(out, line);
    }
    return toBytes(out);
}

Bytes buildContactList(const CKelvoDoc& doc)
{
    const char sep = '\t';
    std::string out;
    putLine(out, headerLine({"Nimi", "Osoite", "Puhelin", "Matkapuhelin", "Puhelin 3", "Sähköposti", "Muu yhteystieto",
                             "Ryhmä"},
                            sep));
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        const CExtension x = doc.extensionOf(i);
        std::string line;
        // Tab-separated; the seven text cells go through text(), and the group number comes last
        // as a plain number.
        for (const std::string& s : {longNameFirst(doc, i), r.text(field::addr), r.text(field::phone),
                                     r.text(field::phone2), r.text(field::phone3), x.email, x.extra})
            line += text(s) + sep;
        line += num(r.u8(field::group)) + sep;
        putLine(out, line);
    }
    return toBytes(out);
}

std::string cardDateText(std::string_view stored, bool dayFirst)
{
    // The stored date is read as two month digits, two day digits, then the year; four characters
    // or fewer give nothing. Example "03152001" with dayFirst gives "15", the third short month
    // name and "2001", separated by spaces.
    const std::string t = trim(stored);
    if (t.size() <= 4)
        return {};
    const std::string mm = t.substr(0, 2);
    const std::string dd = t.size() >= 4 ? t.substr(2, 2) : std::string();
    const std::string yyyy = t.size() > 4 ? t.substr(4) : std::string();
    std::string month = mm;
    // Only 01-12 are replaced by a short name; any other first two characters are kept as they
    // are.
    if (mm.size() == 2 && mm[0] >= '0' && mm[0] <= '1' && mm[1] >= '0' && mm[1] <= '9') {
        const int n = (mm[0] - '0') * 10 + (mm[1] - '0');
        if (n >= 1 && n <= 12)
            month = cp(txt::kMonthShort[static_cast<size_t>(n - 1)]);
    }
    return dayFirst ? dd + " " + month + " " + yyyy : month + " " + dd + " " + yyyy;
}

Bytes buildCardHeaders(const CKelvoDoc& doc)
{
    const char sep = '\t';
    std::string out;
    putLine(out, headerLine({"Nimi", "Osoite", "Puhelin", "Matkapuhelin", "Syntymäaika", "Kastepäivä", "Voideltu",
                             "Vanhin", "Avustava palvelija", "Vakituinen tienraivaaja", "Mies"},
                            sep));
    // A nonzero settings.block[5] puts the day before the month in both date columns.
    const bool dayFirst = doc.settings().block[5] != 0;
    const int R = doc.reportMonthIndex();
    const int P = doc.reportParity();
    auto mark = [](bool on) { return std::string(on ? "Y" : ""); };
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        // Flag bits 0-1 hold the privilege: 2 marks the Vanhin column and 1 Avustava palvelija.
        // The regular pioneer column needs Pio kind 2 in the report month and parity, Mies needs
        // flag bit 0x20, and Voideltu needs hope 'A'.
        const int privilege = r.u8(field::flags) & 3;
        std::string line;
        for (const std::string& s :
             {longNameFirst(doc, i), r.text(field::addr), r.text(field::phone), r.text(field::phone2),
              cardDateText(r.text(field::birdate), dayFirst), cardDateText(r.text(field::bapdate), dayFirst),
              mark(r.u8(field::hope) == 'A'), mark(privilege == 2), mark(privilege == 1),
              mark((r.byte(field::Pio, R, P) & 3) == 2), mark((r.u8(field::flags) & 0x20) != 0)})
            line += text(s) + sep;
        putLine(out, line);
    }
    return toBytes(out);
}

Bytes buildEmergencyList(const CKelvoDoc& doc)
{
    const char sep = '\t';
    std::string out;
    std::string header = headerLine({"Nimi", "Osoite", "Puhelin", "Matkapuhelin", "Puhelin 3", "Sähköposti",
                                     "Perheenjäsen", "Yhteyshenkilön yhteystieto"},
                                    sep);
    // The three phones of the emergency record get captions of their own, each led by "3".
    for (std::string_view c : {"Puhelin", "Matkapuhelin", "Puhelin 3"})
        header += "3" + cp(c) + " " + sep; // "3%s %c"
    header += headerLine({"Erityistarpeet", "Ryhmä"}, sep);
    putLine(out, header);

    // From index 1 over all records: lists beyond kListBibleStudent never appear, and a record off
    // the active list appears only when it heads a household.
    for (int i = 1; i < doc.count(); ++i) {
        const CRecord& r = doc.record(i);
        const uint8_t list = r.list();
        if (list > kListBibleStudent || (list != kListActive && !isHead(r)))
            continue;
        const CEmergencyContact* own = r.u16(field::emerg) != 0 ? doc.emergency().find(r.u16(field::emerg)) : nullptr;
        const uint16_t headId = r.u16(field::household);
        // A household member without an emergency record of their own is listed only when the head
        // is found and the head's offered details reach 8 characters; heads and people outside a
        // household skip this test.
        if (headId >= 10 && !isHead(r) && own == nullptr) {
            const int head = doc.indexOfId(headId);
            if (head == 0 || headContactDetails(doc, r, head).size() < 8)
                continue;
        }
        std::string name;
        if (list == kListActive)
            name = longNameFirst(doc, i);
        else
            name = doc.displayName(i) + " ( " + (list == kListInactive ? "i" : "s") + " )";
        const CExtension x = doc.extensionOf(i);
        const CSpecialNeed* need = r.u16(field::specneed) != 0 ? doc.specialNeeds().find(r.u16(field::specneed)) : nullptr;
        std::string line;
        for (const std::string& s :
             {name, r.text(field::addr), r.text(field::phone), r.text(field::phone2), r.text(field::phone3), x.email,
              householdNames(doc, i), own ? own->contact() : std::string(), own ? own->phone(0) : std::string(),
              own ? own->phone(1) : std::string(), own ? own->phone(2) : std::string(),
              need ? need->text() : std::string()})
            line += text(s) + sep;
        line += num(r.u8(field::group)) + sep;
        putLine(out, line);
    }
    return toBytes(out);
}

Bytes buildSummary(const CKelvoDoc& doc)
{
    std::string out;
    std::string header;
    // Unlike headerLine, these captions have no trailing space, and the line ends without a comma.
    for (std::string_view c : {"Privilege", "Kk", "Raportit", "Julkaisuja", "Videoiden näyttökertoja", "Tunteja",
                               "Uusinta- käyntejä", "Raamattu- kursseja"})
        header += cp(c) + ",";
    header += cp("Julistajia");
    putLine(out, header);

    const CMonth last = doc.reportMonth();
    const std::string_view groups[3] = {"Julistajat", "Osa-aikaisia tienraivaajia", "Vk ja Er tienraivaajat (tr)"};
    for (int g = 0; g < 3; ++g) {
        // For each of the three groups, the 24 months ending at the report month, oldest first.
        for (int back = 23; back >= 0; --back) {
            const CMonth month{last.count - back};
            const CTotals T = doc.monthTable().totals(month.index(), month.parity());
            std::array<int, 6> v{}; // reports, placements, videos, hours, return visits, studies
            // Column 8 of a totals row feeds the reports figure and columns 0-4 the next five; the
            // last group adds row 3 to row 2.
            auto addRow = [&](int row) {
                v[0] += T[row][8];
                for (int k = 0; k < 5; ++k)
                    v[static_cast<size_t>(k + 1)] += T[row][k];
            };
            addRow(g);
            if (g == 2)
                addRow(3);
            char monthText[24];
            // Year and two-digit month, as "2024-03".
            std::snprintf(monthText, sizeof monthText, "%d-%.2d", month.year(), month.index() + 1);
            std::string line = "\"" + cp(groups[g]) + "\",\"" + monthText + "\"";
            for (int x : v)
                line += ",\"" + num(x) + "\"";
            // Only the first group carries a publisher count, from row 0 column 5, and a zero
            // leaves the cell empty; every cell is quoted.
            const int publishers = g == 0 ? T[0][5] : 0;
            line += ",\"" + (publishers != 0 ? num(publishers) : std::string()) + "\"";
            putLine(out, line);
        }
    }
    return toBytes(out);
}

CReportExportChoice initialReportExportChoice(const CKelvoDoc& doc)
{
    // The month defaults to the report month; the other fields keep their defaults.
    CReportExportChoice c;
    c.month = doc.reportMonthIndex();
    return c;
}

std::string exportFileName(CExportKind kind, int monthIndex, bool tab)
{
    // The report name depends on the month and on tab; the other kinds have fixed names.
    switch (kind) {
    case CExportKind::Report: return reportExportFileName(monthIndex, tab);
    case CExportKind::Contacts: return kContactFile;
    case CExportKind::Emergency: return kEmergencyExportFile;
    case CExportKind::CardHeaders: return kCardHeaderFile;
    case CExportKind::Summary: return summaryFileName();
    }
    return {};
}

CExportResult writeExport(const CKelvoDoc& doc, CExportKind kind, CPrompter& prompter, int monthIndex, bool tab,
                          bool header, const fs::path& target)
{
    CExportResult res;
    Bytes bytes;
    switch (kind) {
    case CExportKind::Report: bytes = buildReportExport(doc, monthIndex, tab, header); break;
    case CExportKind::Contacts: bytes = buildContactList(doc); break;
    case CExportKind::Emergency: bytes = buildEmergencyList(doc); break;
    case CExportKind::CardHeaders: bytes = buildCardHeaders(doc); break;
    case CExportKind::Summary: bytes = buildSummary(doc); break;
    }
    // With no target, the default name goes into the export folder under the data set's root; a
    // target supplies both folder and name.
    const fs::path folder = target.empty() ? exportFolder(doc.folder().root()) : target.parent_path();
    const std::string name = target.empty() ? exportFileName(kind, monthIndex, tab) : target.filename().string();
    res.path = folder / name;
    std::string why;
    int e = 0;
    // A failure to create the folder and a failed write end in the same message, naming the path
    // and the system's reason.
    if (!makePrivateFolders(folder, &e))
        why = fileErrorText(e, folder);
    if (!why.empty() || !writeFileAtomic(findInFolder(folder, name), bytes, &why)) {
        // The system's reason too: a full disk is not a read-only folder.
        res.message = formatText(txt::kCannotCreate, {res.path.string()}) + "\n\n" + formatText(txt::kFailureReason, {why});
        prompter.message(res.message, CPrompter::Icon::Error);
        return res;
    }
    // On success the path is set again, as findInFolder resolves the name in the folder.
    res.path = findInFolder(folder, name);
    res.ok = true;
    return res;
}

void offerToOpen(const CExportResult& result, CPrompter& prompter, CShell& shell)
{
    if (!result.ok)
        return;
    const std::string text = formatText("Viety %1\nNäytä kansiossa?", {result.path.string()});
    // Yes is the default answer; a failing shell.open only gives a warning.
    if (prompter.ask(text, CPrompter::Buttons::YesNo, CPrompter::Answer::Yes) == CPrompter::Answer::Yes
        && !shell.open(result.path.string()))
        prompter.message("Tiedostoa ei voitu avata: " + result.path.string(), CPrompter::Icon::Warning);
}

std::vector<std::string> unencipheredFiles(const fs::path& dataFolder)
{
    std::vector<std::string> files;
    bool anyMonth = false;
    for (std::string_view month : txt::kMonthNames) {
        const fs::path csv = findInFolder(dataFolder, std::string(month) + ".csv");
        const fs::path rpt = findInFolder(dataFolder, std::string(month) + ".rpt");
        // The presence test looks for ".rpt" only when ".csv" is missing; the list names both.
        if (fileExists(csv) || fileExists(rpt))
            anyMonth = true;
        if (fileExists(csv))
            files.push_back(csv.filename().string());
        if (fileExists(rpt))
            files.push_back(rpt.filename().string());
    }
    // The publisher list is named only when some month file exists; with none the result is empty.
    if (!anyMonth)
        return {};
    const fs::path publist = findInFolder(dataFolder, kPublisherListFile);
    if (fileExists(publist))
        files.push_back(publist.filename().string());
    return files;
}

std::vector<std::string> warnAboutExportFiles(const fs::path& dataFolder, CFileChooser& chooser)
{
    std::vector<std::string> deleted;
    const auto files = unencipheredFiles(dataFolder);
    if (!files.empty()) {
        if (auto chosen = chooser.chooseFilesToDelete(kExportWarningTitle, kExportWarningText, files)) {
            for (const auto& name : *chosen) {
                // Only names that were offered: the chooser never reaches outside the list.
                if (std::find(files.begin(), files.end(), name) != files.end() && removeFile(dataFolder / name))
                    deleted.push_back(name);
            }
        }
    }
    // These four files are removed whether or not anything was offered or chosen above.
    for (const char* name : {kContactFile, kEmergencyExportFile, kCardHeaderFile, kPublisherListFile}) {
        const fs::path p = findInFolder(dataFolder, name);
        if (fileExists(p) && removeFile(p))
            deleted.push_back(p.filename().string());
    }
    return deleted;
}

} // namespace kelvo
