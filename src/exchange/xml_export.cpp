/*
 * Builds the XML publisher list for chosen persons of one record list and writes it to a file;
 * also holds the person chooser and the export model behind the export dialog. buildPublist makes
 * the root with agent, date and count. addPub then writes each person's fields and, for the active
 * and inactive lists, addMonth writes 24 month elements, one per month index and data slot.
 * exportXml encodes the document as windows-1252 and writes it atomically. CXmlExportModel fills a
 * CPersonChooser with the display names of one list and maps the chosen positions back to record
 * indexes, in the order chosen.
 */
#include "exchange/xml_export.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/store_strings.hpp"
#include "exchange/xml_strings.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"
#include "xml/xml_document.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace kelvo {

namespace {

// Element names for month indexes 0-11; the import finds month elements by these same names
// through xmlMonthName.
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kValueNames[5] = {"Plcmts", "Videos", "Hours", "R.V.s", "BiSt."};
constexpr const char* kAlleText = "Alle 1 t.";
// The "Alle 1 t." remark built below is cut to this many bytes.
constexpr size_t kAlleRemarkLimit = 49;

std::string utf8(std::string_view cp1252) { return cp1252ToUtf8(cp1252); }

// Remark number 0 means no remark, and a number past the table also yields an empty text, so the
// export never fails on a dangling remark link.
std::string remarkText(const CKelvoDoc& doc, uint16_t r)
{
    if (r == 0 || r >= doc.remarks().size())
        return {};
    return doc.remarks().at(r).text();
}

// Writes one month element for month index m of data slot p; in the inactivity window (window
// true) only the remark is written and the report values are left out.
void addMonth(const CKelvoDoc& doc, const CRecord& rec, xml::CXmlElement pub, int m, int p, bool window)
{
    const int R = doc.reportMonthIndex();
    const int y = doc.reportYear();
    // Turns the slot into a calendar year, so each of the 24 elements carries the year its data
    // belongs to.
    const int year = xmlSlotYear(m, p, R, y);
    xml::CXmlElement e = pub.addChild(kMonthNames[m]);
    e.setAttribute("Year", year);
    const std::string remark = remarkText(doc, rec.word(field::Remark, m, p));
    if (window) {
        e.addChild("Remark", utf8(remark));
        return;
    }
    // Under the current report form only "Hours" and "BiSt." carry data: the other values are
    // written as 0, and a non-pioneer's hours become the shared flag.
    const bool currentForm = CMonth::of(year - 2000, m).currentForm();
    const int pio = rec.byte(field::Pio, m, p) & 3;
    const uint16_t word = rec.word(field::BiSt, m, p);
    // The BiSt. word packs three things: the studies count (kStudiesMask), the quarter-hour
    // fraction code (0-3) and the shared bit.
    const int fraction = (word >> kFractionShift) & 3;
    const bool shared = (word & kSharedBit) != 0;
    const uint16_t hours = rec.word(field::Hours, m, p);
    for (int k = 0; k < 5; ++k) {
        std::string v;
        // For example, 12 hours with fraction code 2 give "12½"; a current-form non-pioneer who
        // shared gives "1".
        if (k == 2) {
            if (currentForm && pio == 0)
                v.assign(1, shared ? '1' : '0');
            else
                v = std::to_string(hours) + xmlFractionText(fraction);
        } else if (k == 4) {
            v = std::to_string(word & kStudiesMask);
        } else {
            v = std::to_string(currentForm ? 0 : rec.value(k, m, p));
        }
        e.addChild(kValueNames[k], v);
    }
    std::string text = remark;
    // Under the older form, "shared with zero hours" means less than an hour; the file shows it as
    // a remark prefix, which the import strips again. With remark "sick" the text becomes "Alle 1
    // t. sick".
    if (!currentForm && hours == 0 && fraction == 0 && shared) {
        text = std::string(kAlleText) + " " + remark;
        if (text.size() > kAlleRemarkLimit)
            text.resize(kAlleRemarkLimit);
    }
    e.addChild("Remark", utf8(text));
    static constexpr const char* kPioNames[4] = {"", "Aux", "Reg", "Spec"};
    e.addChild("Pio", kPioNames[pio]);
    // The pioneer credit is written only for pio code 2; for any other code it is left out, even
    // when nonzero.
    const uint16_t credit = rec.word(field::PioCredit, m, p);
    if (pio == 2 && credit != 0)
        e.addChild("PioCredit", credit);
}

// Writes one Pub element for record index; the students list gets only personal data, and only the
// active and inactive lists get month elements.
void addPub(const CKelvoDoc& doc, XmlList list, int index, xml::CXmlElement listElement)
{
    const CRecord& r = doc.record(index);
    xml::CXmlElement pub = listElement.addChild("Pub");
    pub.addChild("id", r.id());
    for (const CTextField* f : {&field::fname, &field::lname, &field::addr, &field::phone, &field::phone2,
                                &field::phone3})
        pub.addChild(f->name, utf8(r.text(*f)));
    // A nonzero xten marks a record with extension data kept outside the record; empty extension
    // texts are left out.
    if (r.u16(field::xten) != 0) {
        const CExtension x = doc.extensionOf(index);
        if (extensionTextPresent(x.longname))
            pub.addChild("longname", utf8(x.longname));
        if (extensionTextPresent(x.email))
            pub.addChild("email", utf8(x.email));
        if (extensionTextPresent(x.extra))
            pub.addChild("extra", utf8(x.extra));
    }
    const uint8_t flags = r.u8(field::flags);
    if (flags & 0x20)
        pub.addChild("gender", "Male");
    else if (flags & 0x40)
        pub.addChild("gender", "Female");
    // The students list carries no dates.
    if (list != XmlList::Students) {
        pub.addChild("birdate", dateToExternal(r.text(field::birdate)));
        pub.addChild("bapdate", dateToExternal(r.text(field::bapdate)));
        if (r.u8(field::dpaset) != 0)
            pub.addChild("dpa", dateToExternal(r.text(field::dpa)));
    }
    if (const uint16_t sn = r.u16(field::specneed); sn != 0)
        if (const CSpecialNeed* need = doc.specialNeeds().find(sn); need && !trim(need->text()).empty())
            pub.addChild("specneed", utf8(need->text()));
    // The household head is written by display name, not id; index 0 from indexOfId means the id
    // was not found.
    if (const uint16_t head = r.u16(field::household); head != 0)
        if (const int h = doc.indexOfId(head); h != 0)
            pub.addChild("household", utf8(doc.displayName(h)));
    pub.addChild("group", r.u8(field::group));

    int inactiveMonth = 0;
    int inactiveYear = 0;
    if (list == XmlList::Inactive) {
        if (r.list() != kListInactive)
            return;
        const uint8_t status = r.u8(field::status);
        // The status byte keeps the month of becoming inactive in its high four bits: 16..207
        // gives status >> 4 in 1..12, e.g. 0x80 gives month 8.
        if (status >= 16 && status <= 207) {
            inactiveMonth = status >> 4;
            pub.addChild("inamonth", inactiveMonth);
        }
        if (const uint8_t sy = r.u8(field::statusyear); sy != 0) {
            inactiveYear = yearFromByte(sy);
            pub.addChild("inayear", inactiveYear);
        }
        // Without both month and year there is no window to place the months in, so the person is
        // written without month elements.
        if (inactiveMonth == 0 || inactiveYear == 0)
            return;
    } else if (list == XmlList::Active) {
        static constexpr const char* kSvt[4] = {nullptr, "MinSvt", "Elder", "BapBro"};
        if (const char* svt = kSvt[flags & 3])
            pub.addChild("svt", svt);
    } else {
        return;
    }
    // For inactive persons the window uses the parity of the inactive year to tell which slot
    // holds that year.
    for (int p = 0; p < 2; ++p)
        for (int m = 0; m < 12; ++m)
            addMonth(doc, r, pub, m, p,
                     list == XmlList::Inactive && inInactivityWindow(m, p, inactiveMonth, inactiveYear % 2));
}

} // namespace

const char* xmlListElement(XmlList list)
{
    switch (list) {
    case XmlList::Active: return "Active";
    case XmlList::Inactive: return "Inactive";
    case XmlList::Students: return "Non-Publishers";
    }
    return "Active";
}

const char* xmlFileName(XmlList list)
{
    switch (list) {
    case XmlList::Active: return "Active.xml";
    case XmlList::Inactive: return "Inactive.xml";
    case XmlList::Students: return "Non-Publishers.xml";
    }
    return "Active.xml";
}

uint8_t xmlListKind(XmlList list) { return static_cast<uint8_t>(list); }

// The double modulo maps any int, negatives included, to 0-11: -1 gives "Dec".
const char* xmlMonthName(int m) { return kMonthNames[((m % 12) + 12) % 12]; }

const char* xmlFractionText(int code)
{
    switch (code) {
    case 1: return "\u00BC";
    case 2: return "\u00BD";
    case 3: return "\u00BE";
    default: return "";
    }
}

bool inInactivityWindow(int m, int p, int P, int q)
{
    if (P < 1 || P > 12)
        return false;
    const int month = m + 1;
    if (P >= 6)
        return p == q && month >= P - 5 && month <= P;
    if (p == q)
        return month <= P;
    return month >= P + 7;
}

// y is the two-digit report year and R the report month index. The slot of y's parity holds months
// up to R of y and later months of y-2; the other slot holds y-1. With y = 24 and R = 5: slot 0,
// month 8 gives 2022; slot 1 gives 2023.
int xmlSlotYear(int m, int p, int R, int y)
{
    int yy;
    if (p == ((y % 2) + 2) % 2)
        yy = m <= R ? y : y - 2;
    else
        yy = y - 1;
    return 2000 + yy;
}

std::optional<std::string> buildPublist(const CKelvoDoc& doc, XmlList list, const std::vector<int>& indexes,
                                        CDate date, std::string* error)
{
    xml::CXmlDocument d;
    xml::CXmlElement root = d.createRoot(kXmlRoot);
    root.addChild("Agent", "Kelvo").setAttribute("Ver", kXmlVersion);
    char buf[32];
    // Padding with blanks and then swapping them for zeros gives a fixed-width date: 2024, 3, 5
    // prints "2024- 3- 5" and becomes "2024-03-05".
    std::snprintf(buf, sizeof buf, "%d-%2d-%2d", date.year, date.month, date.day);
    std::string dateText = buf;
    std::replace(dateText.begin(), dateText.end(), ' ', '0');
    root.addChild("Date", dateText);
    root.addChild("Count", static_cast<long long>(indexes.size()));
    xml::CXmlElement listElement = root.addChild(xmlListElement(list));
    for (int i : indexes)
        addPub(doc, list, i, listElement);
    std::string bad;
    // Encoding to windows-1252 fails on a character outside that code page; bad receives it for
    // the message.
    auto bytes = d.saveCp1252(&bad);
    if (!bytes && error) {
        // Record texts are CP1252 already; only a character typed into a side file can fail.
        *error = formatText(txt::kXmlExportBadChar, {"?", bad});
    }
    return bytes;
}

CXmlExportResult exportXml(CKelvoDoc& doc, XmlList list, const std::vector<int>& indexes, bool tell,
                           const std::filesystem::path& target)
{
    CXmlExportResult res;
    // Without a target the file goes to the Exports folder of the data folder, named after the
    // list.
    const std::filesystem::path folder =
        target.empty() ? findInFolder(doc.folder().root(), kExportFolder) : target.parent_path();
    res.path = target.empty() ? folder / xmlFileName(list) : target;
    // Every failure sets the message, warns when tell is on and returns the result with ok still
    // false.
    auto fail = [&](std::string why) {
        res.message = std::move(why);
        if (tell)
            doc.prompter().message(res.message, CPrompter::Icon::Warning);
        return res;
    };
    std::string error;
    const auto bytes = buildPublist(doc, list, indexes, doc.today(), &error);
    if (!bytes)
        return fail(error);
    std::string writeError;
    int e = 0;
    // The folder is made first so that a folder error is reported instead of a less telling write
    // error.
    if (!makePrivateFolders(folder, &e))
        writeError = fileErrorText(e, folder);
    if (!writeError.empty() || !writeFileAtomic(res.path, bytes->data(), bytes->size(), &writeError))
        return fail(formatText(txt::kCannotCreate, {res.path.string()}) + "\n\n" + formatText(txt::kFailureReason, {writeError}));
    res.ok = true;
    res.message = formatText(txt::kXmlCreated, {res.path.string()});
    if (tell)
        doc.prompter().message(res.message, CPrompter::Icon::Information);
    return res;
}

// ---------------------------------------------------------------------------------------------
// Choosers

void CPersonChooser::setPersons(std::vector<std::string> names)
{
    // New persons invalidate old positions, so the choice is cleared.
    names_ = std::move(names);
    chosen_.clear();
}

std::vector<int> CPersonChooser::available() const
{
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(names_.size()); ++i)
        if (!isChosen(i))
            out.push_back(i);
    return out;
}

bool CPersonChooser::isChosen(int position) const
{
    return std::find(chosen_.begin(), chosen_.end(), position) != chosen_.end();
}

// Positions out of range or already chosen are skipped, so chosen_ never holds a duplicate.
void CPersonChooser::choose(const std::vector<int>& positions)
{
    for (int p : positions)
        if (p >= 0 && p < static_cast<int>(names_.size()) && !isChosen(p))
            chosen_.push_back(p);
}

void CPersonChooser::unchoose(const std::vector<int>& positions)
{
    // Removes every chosen position named in positions; the rest keep their order.
    std::erase_if(chosen_, [&](int c) { return std::find(positions.begin(), positions.end(), c) != positions.end(); });
}

void CPersonChooser::chooseAll() { choose(available()); }

CXmlExportModel::CXmlExportModel(const CKelvoDoc& doc) : doc_(doc) { setList(XmlList::Active); }

void CXmlExportModel::setList(XmlList list)
{
    list_ = list;
    // Persons of the list kind, in the document's list order; a list switch also clears the choice
    // through setPersons.
    indexes_ = doc_.listIndexes(xmlListKind(list));
    std::vector<std::string> names;
    names.reserve(indexes_.size());
    for (int i : indexes_)
        names.push_back(cp1252ToUtf8(doc_.displayName(i)));
    chooser_.setPersons(std::move(names));
}

std::vector<int> CXmlExportModel::chosenIndexes() const
{
    std::vector<int> out;
    // Chooser positions index indexes_, which setList filled in step with the names.
    for (int p : chooser_.chosen())
        out.push_back(indexes_[static_cast<size_t>(p)]);
    return out;
}

} // namespace kelvo
