/*
 * Reads an XML publisher list, stages the chosen persons and merges them into the data set.
 * readPubList checks the structure and collects each Pub's fields and month elements into a
 * CXmlPubList. CXmlImportModel links each person to a namesake of the same list kind and offers
 * them through a CPersonChooser. run then has CStager read every chosen person into a CStaged
 * record; any bad text, date or number throws CStageError before the data set is touched. After
 * the capacity and id checks, records are updated or appended, and extensions, special needs and
 * remarks are written by id.
 */
#include "exchange/xml_import.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "exchange/xml_strings.hpp"
#include "people/list_moves.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"
#include "xml/xml_document.hpp"

#include <algorithm>
#include <optional>
#include <array>
#include <cctype>
#include <unordered_set>

namespace kelvo {

namespace {

constexpr const char* kListNames[3] = {"Active", "Inactive", "Non-Publishers"};
constexpr int kSixValueYearsBefore = 2016;
constexpr std::string_view kAlleText = "Alle 1 t.";

int monthIndexOf(std::string_view name)
{
    for (int m = 0; m < 12; ++m)
        if (name == xmlMonthName(m))
            return m;
    return -1;
}

std::string trimmed(std::string_view s) { return trim(s); }

// A plain unsigned decimal (blanks around it allowed); nullopt when it is not one or exceeds max.
std::optional<long> parseNumber(std::string_view text, long max = 65535)
{
    const std::string t = trimmed(text);
    // Nine digits at most keep the value below 10^9, so the accumulation cannot overflow a long.
    if (t.empty() || t.size() > 9)
        return std::nullopt;
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // With the default max, "70000" is refused while "65535" passes.
    if (v > max)
        return std::nullopt;
    return v;
}

bool isFourDigitYear(std::string_view s)
{
    const std::string t = trimmed(s);
    return t.size() == 4 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the children of a month element: values up to "Remark", then "Remark", "Pio" and
// "PioCredit". False when "Remark" is not directly followed by "Pio".
bool readMonth(const xml::CXmlElement& e, CXmlMonth& out)
{
    bool remarkSeen = false;
    bool pioSeen = false;
    bool pioRightAfterRemark = false;
    xml::CXmlElement prev;
    for (xml::CXmlElement c = e.firstChild(); c; c = c.nextSibling()) {
        const std::string name = c.name();
        // Every child before the first Remark counts as a value, whatever its name; after it, only
        // the first Pio and the first PioCredit are kept.
        if (!remarkSeen && name != "Remark") {
            out.values.push_back(c.text());
        } else if (name == "Remark" && !remarkSeen) {
            remarkSeen = true;
            out.remark = c.text();
        } else if (name == "Pio" && !pioSeen) {
            pioSeen = true;
            // Records whether the Pio element directly follows the Remark element, since both are
            // kept in order.
            pioRightAfterRemark = prev && prev.name() == "Remark";
            out.pio = c.text();
        } else if (name == "PioCredit" && !out.pioCredit) {
            out.pioCredit = c.text();
        }
        prev = c;
    }
    return remarkSeen && pioSeen && pioRightAfterRemark;
}

// ---------------------------------------------------------------------------------------------
// Staging: every chosen person is read into a record first; the data set changes only after
// all of them were read without a fault.

struct CStagedRemark {
    int m;
    int slot;
    std::string text; // CP1252
};

// One person read from the file, ready to be written; rec is a copy of the linked record when
// updating, so fields the file lacks keep their old values.
struct CStaged {
    int pub = 0;
    uint16_t targetId = 0; // the linked person being updated; 0 for a new one
    CRecord rec;
    std::optional<CExtension> ext;        // nullopt: no extension data
    std::optional<std::string> specneed;  // CP1252
    std::vector<CStagedRemark> remarks;
};

class CStageError {
public:
    std::string message;
};

// Reads one Pub into a CStaged, checking texts, dates and numbers; every fault throws CStageError
// with the person's name for the message.
class CStager {
public:
    CStager(const CKelvoDoc& doc, const CXmlPubList& file) : doc_(doc), file_(file) {}

    CStaged stage(int pubIndex, int linkedIndex, bool update);

private:
    std::string text(const CXmlPub& pub, std::string_view name, size_t limit) const;
    std::string date(const CXmlPub& pub, std::string_view name) const;
    long number(std::string_view value, std::string_view fieldName, long max = 65535) const;
    void months(const CXmlPub& pub, CStaged& s, int inactiveMonth, int inactiveYear) const;
    void month(const CXmlMonth& mo, CStaged& s, bool valuesTaken) const;

    [[noreturn]] void fail(std::string_view pattern, std::initializer_list<std::string_view> args) const
    {
        throw CStageError{formatText(pattern, args)};
    }

    const CKelvoDoc& doc_;
    const CXmlPubList& file_;
    std::string who_; // UTF-8 name of the person being read
};

std::string CStager::text(const CXmlPub& pub, std::string_view name, size_t limit) const
{
    // A character with no windows-1252 form stops the whole import, naming the person and the
    // element.
    const CEncodeResult e = utf8ToCp1252(pub.get(name));
    if (!e.ok)
        fail(txt::kXmlBadChar, {who_, name, e.badChar});
    // The editor refuses control characters: a line break in an address would split the lines
    // of every list and export.
    std::string t = withoutControlChars(e.text);
    // Cut to limit bytes of windows-1252, after the control characters are gone.
    if (t.size() > limit)
        t.resize(limit);
    return t;
}

std::string CStager::date(const CXmlPub& pub, std::string_view name) const
{
    const std::string t = trimmed(pub.get(name));
    if (t.empty())
        return {};
    // YYYY-MM-DD with a month 1-12 and a day 1-31; anything else would be lost silently.
    bool ok = t.size() == 10 && t[4] == '-' && t[7] == '-';
    // Only the two dashes may be non-digits, so "2024-3-05" fails on length and "2024-13-01" on
    // the month.
    for (size_t i = 0; ok && i < t.size(); ++i)
        if (i != 4 && i != 7 && (t[i] < '0' || t[i] > '9'))
            ok = false;
    if (ok) {
        const int month = std::stoi(t.substr(5, 2));
        const int day = std::stoi(t.substr(8, 2));
        ok = month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }
    if (!ok)
        fail(txt::kXmlBadDate, {who_, name, t});
    return dateFromExternal(t);
}

long CStager::number(std::string_view value, std::string_view fieldName, long max) const
{
    // A missing element reads as "" through CXmlPub::get, so absence gives 0 and not an error.
    if (trimmed(value).empty())
        return 0; // a missing element reads as an empty value
    const auto v = parseNumber(value, max);
    if (!v)
        fail(txt::kXmlBadNumber, {who_, fieldName, value});
    return *v;
}

CStaged CStager::stage(int pubIndex, int linkedIndex, bool update)
{
    const CXmlPub& pub = file_.pubs[static_cast<size_t>(pubIndex)];
    // Kept for the error messages of every later check on this person.
    who_ = trimmed(pub.get("fname")) + " " + trimmed(pub.get("lname"));
    CStaged s;
    s.pub = pubIndex;
    // Without a linked person an update request creates a new one.
    const bool updating = update && linkedIndex != 0;
    if (updating) {
        s.rec = doc_.record(linkedIndex);
        s.targetId = s.rec.id();
        // If the extension cannot be read for this id, the link is dropped; run writes it again
        // from the file's data.
        if (s.rec.u16(field::xten) != 0 &&
            !doc_.extensions().read(s.rec.u16(field::xten), s.rec.id()))
            s.rec.setU16(field::xten, 0);
    }
    CRecord& r = s.rec;
    r.setText(field::fname, text(pub, "fname", kXmlNameLimit));
    r.setText(field::lname, text(pub, "lname", kXmlNameLimit));
    r.setText(field::addr, text(pub, "addr", kXmlAddrLimit));
    r.setText(field::phone, text(pub, "phone", kXmlPhoneLimit));
    r.setText(field::phone2, text(pub, "phone2", kXmlPhoneLimit));
    r.setText(field::phone3, text(pub, "phone3", kXmlPhoneLimit));

    CExtension ext;
    ext.longname = text(pub, "longname", kXmlLongnameLimit);
    ext.email = text(pub, "email", kXmlEmailLimit);
    ext.extra = text(pub, "extra", kXmlExtraLimit);
    if (!ext.empty())
        s.ext = ext;

    const std::string gender = trimmed(pub.get("gender"));
    uint8_t flags = r.u8(field::flags);
    // Only the prefix is compared: "Male" or "Ma" sets the male bit and clears the female one; any
    // other text keeps both bits as they were.
    if (gender.rfind("Ma", 0) == 0)
        flags = static_cast<uint8_t>((flags | 0x20) & ~0x40);
    else if (gender.rfind("Fe", 0) == 0)
        flags = static_cast<uint8_t>((flags | 0x40) & ~0x20);

    r.setText(field::birdate, date(pub, "birdate"));
    r.setText(field::bapdate, date(pub, "bapdate"));
    const std::string dpa = date(pub, "dpa");
    r.setText(field::dpa, dpa);
    // dpaset mirrors whether a dpa date is present, as the export expects.
    r.setU8(field::dpaset, dpa.empty() ? 0 : 1);

    if (pub.has("specneed")) {
        const std::string need = text(pub, "specneed", kXmlSpecneedLimit);
        if (!trimmed(need).empty())
            s.specneed = need;
    }

    const long group = number(pub.get("group"), "group", 255);
    // The group is taken only when updating and only within the existing groups; a new person
    // keeps the record's default group.
    if (updating && group >= 1 && group <= doc_.groups().count())
        r.setU8(field::group, static_cast<uint8_t>(group));

    const int y = doc_.reportYear();
    int inactiveMonth = 0;
    int inactiveYear = 0;
    if (file_.list == XmlList::Inactive) {
        // Files from version 9000 on carry inamonth and inayear; older ones carry a report-style
        // year byte.
        if (file_.version >= kXmlVersion) {
            const long month = number(pub.get("inamonth"), "inamonth");
            if (month >= 1 && month <= 12) {
                // Stored as month * 16, the form the export reads back with status >> 4: month 8
                // gives 0x80.
                r.setU8(field::status, static_cast<uint8_t>(month * 16));
                inactiveMonth = static_cast<int>(month);
            }
            const long year = number(pub.get("inayear"), "inayear");
            // The year byte is stored only from 1951, while the window uses any year from 1950 up
            // to the report year.
            if (year >= 1951 && year <= 2000 + y)
                r.setU8(field::statusyear, yearToByte(static_cast<int>(year)));
            if (year >= 1950 && year <= 2000 + y)
                inactiveYear = static_cast<int>(year);
        } else {
            // The older form's "year" is stored only when within 1..y, the two-digit report year.
            const long year = number(pub.get("year"), "year");
            if (year >= 1 && year <= y)
                r.setU8(field::statusyear, static_cast<uint8_t>(year));
        }
    } else if (file_.list == XmlList::Active) {
        const std::string svt = trimmed(pub.get("svt"));
        int privilege = -1;
        if (svt == "Elder") privilege = 2;
        else if (svt == "MinSvt") privilege = 1;
        else if (svt == "BapBro") privilege = 3;
        if (privilege >= 0)
            flags = static_cast<uint8_t>((flags & ~3) | privilege);
    }
    r.setU8(field::flags, flags);

    // Month data is read for the active list, and for the inactive list only when the window can
    // be placed; the students list gets none.
    if (file_.list == XmlList::Active)
        months(pub, s, 0, 0);
    else if (file_.list == XmlList::Inactive && inactiveMonth != 0 && inactiveYear != 0)
        months(pub, s, inactiveMonth, inactiveYear);
    return s;
}

void CStager::months(const CXmlPub& pub, CStaged& s, int inactiveMonth, int inactiveYear) const
{
    const int y = doc_.reportYear();
    const int R = doc_.reportMonthIndex();
    for (const CXmlMonth& mo : pub.months) {
        // Month elements without a four-digit year are skipped here rather than failing.
        if (!isFourDigitYear(mo.year))
            continue; // a year outside the accepted range is ignored
        const int yy = std::stoi(trimmed(mo.year)) - 2000;
        // Slot Year mod 2 holds month m of the last two years: a later year, or a month that slot
        // holds newer data for, is not taken. (A month after the report month of the report year
        // would overwrite the same month of two years back, still in the window.)
        if (yy > y || yy < y - 2 || (yy == y - 2 && mo.m <= R) || (yy == y && mo.m > R))
            continue;
        // For inactive persons, months inside the window keep only their remark, as the export
        // wrote them.
        bool valuesTaken = true;
        if (file_.list == XmlList::Inactive)
            valuesTaken = !inInactivityWindow(mo.m, ((yy % 2) + 2) % 2, inactiveMonth, inactiveYear % 2);
        month(mo, s, valuesTaken);
    }
}

void CStager::month(const CXmlMonth& mo, CStaged& s, bool valuesTaken) const
{
    const int yy = std::stoi(trimmed(mo.year)) - 2000;
    // The slot is the year's parity; the double modulo keeps it 0 or 1.
    const int slot = ((yy % 2) + 2) % 2;
    const int m = mo.m;
    const std::string monthLabel = std::string(xmlMonthName(m)) + " " + trimmed(mo.year);
    const CEncodeResult remarkCp = utf8ToCp1252(mo.remark);
    if (!remarkCp.ok)
        fail(txt::kXmlBadChar, {who_, monthLabel + " Remark", remarkCp.badChar});
    std::string remark = withoutControlChars(remarkCp.text);
    CRecord& r = s.rec;
    if (valuesTaken) {
        int pio = 0;
        // Matched by substring, so "Aux", "Reg" and "Spec" give 1, 2 and 3; any other text gives
        // 0.
        if (mo.pio.find("ux") != std::string::npos) pio = 1;
        else if (mo.pio.find("eg") != std::string::npos) pio = 2;
        else if (mo.pio.find("pec") != std::string::npos) pio = 3;

        std::array<uint16_t, 5> v{};
        uint16_t fraction = 0;
        static constexpr const char* kNames[5] = {"Plcmts", "Videos", "Hours", "R.V.s", "BiSt."};
        for (size_t k = 0; k < 5; ++k) {
            const std::string value = k < mo.values.size() ? mo.values[k] : std::string();
            const std::string label = monthLabel + " " + kNames[k];
            if (k != 2) {
                // BiSt. is limited to 0x3FF so it fits the studies bits of the BiSt word; the
                // other values to 16 bits.
                v[k] = static_cast<uint16_t>(number(value, label, k == 4 ? 0x3FF : 65535));
                continue;
            }
            // Whole hours with an optional fraction: "12½", "12.5", "12,25", "12:75".
            std::string t = trimmed(value);
            // Splits off the leading digits; the rest must be a fraction sign or a separator with
            // a known decimal part.
            size_t digits = 0;
            while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9')
                ++digits;
            std::string rest = t.substr(digits);
            bool ok = digits <= 5;
            // "12.0" passes with fraction 0, "12.3" fails, ".5" gives 0 hours with fraction 2.
            if (rest == "\u00BC") fraction = 1;
            else if (rest == "\u00BD") fraction = 2;
            else if (rest == "\u00BE") fraction = 3;
            else if (!rest.empty()) {
                const char sep = rest[0];
                const std::string f = rest.substr(1);
                if (sep != '.' && sep != ',' && sep != ':') ok = false;
                else if (f == "25") fraction = 1;
                else if (f == "5" || f == "50") fraction = 2;
                else if (f == "75") fraction = 3;
                else if (!(f.empty() || std::all_of(f.begin(), f.end(), [](char c) { return c == '0'; }))) ok = false;
            }
            // A rest with no digits and no fraction, such as ".", is refused.
            if (ok && digits == 0 && !rest.empty() && fraction == 0)
                ok = false;
            long hours = 0;
            if (ok && digits > 0) {
                // Five digits can still exceed 65535, e.g. "99999", which parseNumber refuses.
                const auto h = parseNumber(t.substr(0, digits));
                ok = h.has_value();
                hours = h.value_or(0);
            }
            if (!ok)
                fail(txt::kXmlBadNumber, {who_, label, value});
            v[k] = static_cast<uint16_t>(hours);
        }
        bool shared = false;
        if (CMonth::of(yy, m).currentForm()) {
            // Under the current report form a publisher who is not a pioneer reports only that he
            // shared in the ministry; the file carries that as "Hours" 1 or 0.
            if (pio == 0) {
                shared = v[2] != 0 || fraction != 0;
                v[2] = 0;
                fraction = 0;
            }
        } else if (v[2] == 0 && fraction == 0 && remark.rfind(kAlleText, 0) == 0) {
            // Less than an hour: the file carries it as the remark prefix "Alle 1 t.".
            shared = true;
            // "Alle 1 t. sick" leaves "sick"; the export adds the prefix back from the shared bit.
            remark = remark.substr(kAlleText.size());
            if (!remark.empty() && remark[0] == ' ')
                remark.erase(0, 1);
        }
        // Stores the five values and the fraction code in month m of the slot.
        r.writeReport(m, slot, v, fraction);
        // The shared bit is added after writeReport, on top of whatever it left in the BiSt word.
        if (shared)
            r.setWord(field::BiSt, m, slot, static_cast<uint16_t>(r.word(field::BiSt, m, slot) | kSharedBit));
        // Only the two low bits of the Pio byte carry the pioneer code; the others are kept.
        r.setByte(field::Pio, m, slot, static_cast<uint8_t>((r.byte(field::Pio, m, slot) & ~3) | pio));
        uint16_t credit = 0;
        // A month without PioCredit resets any earlier credit to 0.
        if (mo.pioCredit)
            credit = static_cast<uint16_t>(number(*mo.pioCredit, monthLabel + " PioCredit"));
        r.setWord(field::PioCredit, m, slot, credit);
        // Records which two-digit year the slot now holds.
        r.setByte(field::slotyear, m, slot, static_cast<uint8_t>(yy));
    }
    if (remark.size() > kXmlRemarkLimit)
        remark.resize(kXmlRemarkLimit);
    // Remarks shorter than two characters after trimming are not staged, so an existing remark for
    // that month stays as it was.
    if (trimmed(remark).size() >= 2)
        s.remarks.push_back({m, slot, remark});
}

// The number for a new special-needs record: the smallest from 10 upward that no record of the
// table uses and no person refers to.
uint16_t newSpecialNeedNumber(const CKelvoDoc& doc)
{
    // Both the table's numbers and those persons refer to are taken, so a dangling reference is
    // not reused.
    std::unordered_set<uint16_t> used;
    for (const CSpecialNeed& n : doc.specialNeeds().entries())
        used.insert(n.number());
    for (int i = 1; i < doc.count(); ++i)
        used.insert(doc.record(i).u16(field::specneed));
    for (uint32_t n = 10; n < 65535; ++n)
        if (!used.count(static_cast<uint16_t>(n)))
            return static_cast<uint16_t>(n);
    // 0 means every number from 10 upward is taken.
    return 0;
}

// Links the person to the special-needs record with this text, adding one when none has it.
// False when the table is full.
bool linkSpecialNeed(CKelvoDoc& doc, CRecord& r, const std::string& text, bool& tableChanged)
{
    // Only numbers from 10 are matched, the same range new numbers are taken from.
    for (const CSpecialNeed& n : doc.specialNeeds().entries()) {
        if (n.number() >= 10 && n.text() == text) {
            r.setU16(field::specneed, n.number());
            return true;
        }
    }
    const uint16_t number = newSpecialNeedNumber(doc);
    if (number == 0)
        return false;
    CSpecialNeed need;
    need.setNumber(number);
    need.setText(text);
    auto& entries = doc.specialNeeds().entries();
    // A table entry numbered 0 is free and is reused before the table grows.
    auto freeSlot = std::find_if(entries.begin(), entries.end(), [](const CSpecialNeed& n) { return n.number() == 0; });
    if (freeSlot != entries.end())
        *freeSlot = need;
    else if (static_cast<int>(entries.size()) < kSpecialNeedsCapacity)
        entries.push_back(need);
    else
        return false;
    r.setU16(field::specneed, number);
    // Set only when an entry was added, so run saves the table only then.
    tableChanged = true;
    return true;
}

} // namespace

std::string CXmlPub::get(std::string_view name) const
{
    // A missing element reads as the empty string.
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

std::string refusedMessage(const CXmlReadResult& read, std::string_view path)
{
    // The detail from the XML parser is added only when there is one.
    std::string out = read.error;
    if (!read.detail.empty())
        out += "\n\n" + formatText(txt::kXmlNotRead, {path, read.detail});
    return out;
}

CXmlReadResult readPubList(std::string_view bytes)
{
    CXmlReadResult res;
    xml::CXmlDocument doc;
    // A parse failure and a structural fault give the same main message; only a parse failure adds
    // a detail.
    const auto loaded = doc.load(bytes);
    if (!loaded.ok) {
        res.error = std::string(txt::kXmlMissingData);
        res.detail = loaded.error;
        return res;
    }
    auto missing = [&] {
        res.error = std::string(txt::kXmlMissingData);
        return res;
    };
    const xml::CXmlElement root = doc.root();
    if (root.name() != kXmlRoot)
        return missing();
    CXmlPubList file;
    // A missing or bad Ver gives version 0, which the stager reads as the older inactive format.
    if (const auto ver = root.firstChild("Agent").attribute("Ver"))
        file.version = static_cast<int>(parseNumber(*ver, 1'000'000).value_or(0));
    // Count must lie in 1..kXmlMaxCount; the number of Pub elements is checked separately against
    // the same limit.
    const auto count = parseNumber(root.childText("Count"), 1'000'000);
    if (!count || *count < 1 || *count > kXmlMaxCount)
        return missing();
    file.count = static_cast<int>(*count);
    xml::CXmlElement listElement;
    // The first root child named after a list decides the list; later list elements are ignored.
    for (xml::CXmlElement c = root.firstChild(); c && !listElement; c = c.nextSibling())
        for (int k = 0; k < 3; ++k)
            if (c.name() == kListNames[k]) {
                listElement = c;
                file.list = static_cast<XmlList>(k);
                break;
            }
    if (!listElement)
        return missing();
    // Pub elements that would take the list past kXmlMaxCount refuse the whole file.
    for (xml::CXmlElement p = listElement.firstChild("Pub"); p; p = p.nextSibling("Pub")) {
        if (file.pubs.size() >= static_cast<size_t>(kXmlMaxCount))
            return missing();
        CXmlPub pub;
        for (xml::CXmlElement c = p.firstChild(); c; c = c.nextSibling()) {
            const std::string name = c.name();
            // Children named after a month are month elements; every other child is kept as a
            // field by name.
            const int m = monthIndexOf(name);
            if (m < 0) {
                pub.fields.emplace(name, c.text());
                continue;
            }
            CXmlMonth mo;
            mo.m = m;
            mo.year = c.attribute("Year").value_or("");
            const bool complete = readMonth(c, mo);
            // Only the active list checks month elements strictly; on the other lists an
            // incomplete month is kept and the stager skips or reads it.
            if (file.list == XmlList::Active) {
                if (!isFourDigitYear(mo.year) || !complete)
                    return missing();
                const size_t n = mo.values.size();
                // Years before 2016 carry a sixth value; this program writes five for any year.
                const bool valuesOk = n == 5 || (n == 6 && std::stoi(trimmed(mo.year)) < kSixValueYearsBefore);
                if (!valuesOk)
                    return missing();
            }
            pub.months.push_back(std::move(mo));
        }
        // Each Pub needs a numeric id and non-empty names, or the whole file is refused.
        if (!pub.has("id") || !parseNumber(pub.get("id"), 1'000'000'000) || trimmed(pub.get("fname")).empty() ||
            trimmed(pub.get("lname")).empty())
            return missing();
        if (file.list == XmlList::Active && pub.months.empty())
            return missing();
        file.pubs.push_back(std::move(pub));
    }
    if (file.pubs.empty())
        return missing();
    res.file = std::move(file);
    return res;
}

// ---------------------------------------------------------------------------------------------
// The import model

CXmlImportModel::CXmlImportModel(CKelvoDoc& doc, CXmlPubList file) : doc_(doc), file_(std::move(file))
{
    // The record list kind persons of this file are matched against.
    const uint8_t kind = xmlListKind(file_.list);
    std::vector<std::string> names;
    for (const CXmlPub& pub : file_.pubs) {
        CRecord r;
        // Names are encoded and cut as the stager does, so the display name matches one built from
        // stored data.
        auto cut = [](std::string_view utf8) {
            // a bad character is told when importing
            std::string t = withoutControlChars(utf8ToCp1252(utf8).text);
            if (t.size() > kXmlNameLimit)
                t.resize(kXmlNameLimit);
            return t;
        };
        r.setText(field::fname, cut(pub.get("fname")));
        r.setText(field::lname, cut(pub.get("lname")));
        const std::string name =
            displayName(r, doc_.settings().lastNameFirstPrint(), doc_.settings().language);
        int link = 0;
        // The first person of the same list kind with an equal display name becomes the link; 0
        // means none.
        for (int i : doc_.listIndexes(kind))
            if (doc_.displayName(i) == name) {
                link = i;
                break;
            }
        // linked_ runs in step with file_.pubs and so with the chooser positions.
        linked_.push_back(link);
        std::string shown = cp1252ToUtf8(name);
        if (link != 0)
            shown += txt::kXmlLinkedMark;
        names.push_back(std::move(shown));
    }
    chooser_.setPersons(std::move(names));
}

CXmlImportResult CXmlImportModel::run()
{
    CXmlImportResult res;
    auto refuse = [&](std::string why) {
        res.message = std::move(why);
        doc_.prompter().message(res.message, CPrompter::Icon::Warning);
        return res;
    };
    // Read every chosen person before anything changes.
    std::vector<CStaged> staged;
    CStager stager(doc_, file_);
    // Staging throws on the first bad person, so an error leaves the data set untouched.
    try {
        for (int p : chooser_.chosen())
            staged.push_back(stager.stage(p, linked_[static_cast<size_t>(p)], update_));
    } catch (const CStageError& e) {
        return refuse(e.message);
    }
    // Persons without a target are added; the capacity and id checks below need their count.
    const int fresh = static_cast<int>(std::count_if(staged.begin(), staged.end(),
                                                     [](const CStaged& s) { return s.targetId == 0; }));
    if (doc_.count() + fresh > kRecordCapacity)
        return refuse(formatText(txt::kXmlNoRoom, {std::to_string(kRecordCapacity - 1), std::to_string(fresh)}));
    if (file_.list == XmlList::Inactive) {
        // The inactive list grows by the new persons and by updated persons not already on it.
        int inactiveAfter = doc_.countList(kListInactive) + fresh;
        for (const CStaged& s : staged)
            if (s.targetId != 0 && doc_.record(doc_.indexOfId(s.targetId)).list() != kListInactive)
                ++inactiveAfter;
        if (inactiveAfter > kInactiveCapacity)
            return refuse(formatText(txt::kXmlListFull, {std::to_string(kInactiveCapacity)}));
    }
    {
        // Enough free ids for the new persons.
        std::unordered_set<uint16_t> used;
        // Index 0 is skipped here, as in every record loop of this file.
        for (int i = 1; i < doc_.count(); ++i)
            used.insert(doc_.record(i).id());
        int freeIds = 0;
        // Stops as soon as enough free ids for the new persons are found.
        for (uint32_t id = kFirstPublisherId; id < kIdLimit && freeIds < fresh; ++id)
            if (!used.count(static_cast<uint16_t>(id)))
                ++freeIds;
        if (freeIds < fresh)
            return refuse(std::string(txt::kXmlNoFreeId));
    }

    bool needsChanged = false;
    // One sort for all the persons added, when the loop is left.
    std::optional<CBatchPlacement> batch(std::in_place, doc_);
    for (CStaged& s : staged) {
        uint16_t id = s.targetId;
        // A target that has vanished since staging is skipped.
        if (id != 0) {
            const int at = doc_.indexOfId(id);
            if (at == 0)
                continue;
            doc_.record(at) = s.rec;
        } else {
            // A new person gets a fresh id and the file's list kind before being appended at the
            // end.
            id = newPersonId(doc_, kFirstPublisherId);
            s.rec.setId(id);
            s.rec.setList(xmlListKind(file_.list));
            doc_.append(s.rec);
            const int k = doc_.count() - 1;
            // The namesake the duplicate question is about.
            const int namesake = doc_.namesakeOf(k);
            // Saved before placing, since placeAndCheck can merge the new record into its
            // namesake.
            const uint16_t namesakeId = namesake != 0 ? doc_.record(namesake).id() : 0;
            const int before = doc_.count();
            // False when the user kept the earlier person; the appended record no longer counts.
            if (!doc_.placeAndCheck(k, true)) {
                doc_.rebuildIndexes();
                continue; // the user kept the earlier person
            }
            // A smaller count after placing means the new record was merged into the namesake.
            if (doc_.count() < before && namesakeId != 0) {
                // The earlier record took the new data; it keeps its own id so that household
                // links, remarks and appointments that name it still find it.
                for (int i = 1; i < doc_.count(); ++i)
                    if (doc_.record(i).id() == id) {
                        doc_.record(i).setId(namesakeId);
                        break;
                    }
                id = namesakeId;
            }
            // Indexes are rebuilt so indexOfId finds the placed record below.
            doc_.rebuildIndexes();
        }
        // Looked up by id because placing may have moved the record.
        const int at = doc_.indexOfId(id);
        if (at == 0)
            continue;
        CRecord& r = doc_.record(at);
        // Extension data is written under the final id; xten takes the result, 0 on failure, so a
        // failed write leaves no link.
        if (s.ext) {
            const int n = doc_.extensions().write(doc_.folder(), id, *s.ext);
            if (n == 0)
                doc_.prompter().message(formatText(txt::kXmlExtensionFailed, {cp1252ToUtf8(doc_.displayName(at))}),
                                        CPrompter::Icon::Warning);
            r.setU16(field::xten, static_cast<uint16_t>(n));
        } else {
            r.setU16(field::xten, 0);
        }
        // A failure here leaves the special-need link as it was.
        if (s.specneed)
            linkSpecialNeed(doc_, r, *s.specneed, needsChanged);
        bool remarksFull = false;
        for (const CStagedRemark& rm : s.remarks) {
            // A remark already stored for this id, month number and slot is overwritten rather
            // than added again.
            int idx = doc_.remarks().find(id, rm.m + 1, rm.slot);
            if (idx != 0) {
                doc_.remarks().at(idx).setText(rm.text);
            } else {
                CRemark entry;
                entry.setText(rm.text);
                entry.setMonthNumber(static_cast<uint8_t>(rm.m + 1));
                entry.setSlot(static_cast<uint8_t>(rm.slot));
                entry.setId(id);
                idx = doc_.remarks().add(entry);
                // A failed add leaves that month without a remark link and warns once per person.
                remarksFull = remarksFull || idx == 0;
            }
            if (idx != 0)
                r.setWord(field::Remark, rm.m, rm.slot, static_cast<uint16_t>(idx));
        }
        if (remarksFull)
            doc_.prompter().message(formatText(txt::kXmlRemarksFull, {cp1252ToUtf8(doc_.displayName(at))}),
                                    CPrompter::Icon::Warning);
        // Only persons actually written count in the result and the message.
        res.ids.push_back(id);
    }
    // Ends the batch placement, so the one sort for the added persons runs before the final index
    // rebuild.
    batch.reset();
    if (needsChanged)
        doc_.specialNeeds().save(doc_.folder());
    doc_.rebuildIndexes();
    // Nothing imported leaves the document unmodified.
    if (!res.ids.empty())
        doc_.setModified();
    res.ok = true;
    res.message = formatText(txt::kXmlImported, {countText(static_cast<long long>(res.ids.size()), txt::kPersonOne, txt::kPersonMany)});
    return res;
}

bool offerBackupBeforeImport(CKelvoDoc& doc, const std::function<bool()>& backup)
{
    const CDate today = doc.today();
    // No question when a backup was already made today, per the profile entry.
    if (doc.profile().getString("Kopioi", "Last") == formatIsoDate(today))
        return true;
    // Answering No still lets the import go on.
    const auto a = doc.prompter().ask(txt::kXmlBackupQuestion, CPrompter::Buttons::YesNo, CPrompter::Answer::Yes);
    if (a != CPrompter::Answer::Yes)
        return true;
    // Unsaved changes are saved first so the backup holds them; false stops here when saving
    // fails.
    if (!doc.saveAll())
        return false;
    // A missing backup function counts as done; a failed backup warns and returns false.
    if (backup && !backup()) {
        doc.prompter().message(txt::kXmlBackupFailed, CPrompter::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace kelvo
