/*
 * Builds a complete, seeded example congregation in an empty data folder. It then writes older
 * copies of it into archive folders, laid out as the monthly cycle would have left them.
 * CDemoBuilder invents households and persons first, then lists, baptisms, privileges, pioneer
 * terms, statuses, ids and groups, all from one random stream. It then turns them into records, 24
 * months of reports, appointments, late reports, attendance and header month states.
 * writeDemoCongregation drives a fixed order: build, sort, rebuild indexes, month totals,
 * contacts, optional shuffle, then save. Reports are written by record position and contacts by
 * id, so the steps depend on that order. writeDemoArchives repeats the whole build with a clock
 * set back one month per archive.
 */
#include "store/demo_congregation.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "store/backup_history.hpp"
#include "store/calendar.hpp"
#include "store/month_archive.hpp"
#include "store/month_totals.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdio>
#include <limits>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// One slot fewer than the record capacity is offered to persons; writeDemoCongregation rejects
// counts outside 1 to this value.
constexpr int kMaxPersons = kRecordCapacity - 1;
// Ids are handed out in person order, so a data set of n persons uses about kFirstId to kFirstId +
// n - 1 for everyone who is not a Bible student.
constexpr uint16_t kFirstId = 100;
// Bible students count up from here in their own range, apart from the ordinary ids.
constexpr uint16_t kFirstStudentId = 2000;
// The circuit overseer record always carries this fixed id, outside both counting ranges.
constexpr uint16_t kCircuitOverseerId = 30003;
constexpr int kWindow = 24; // months of reports a record holds
// assignGroups clamps the group count to 1…kMaxGroups; kDistricts has exactly this many names, so
// every group can get a different district.
constexpr int kMaxGroups = 20;
// Target group size: the member count is rounded to the nearest multiple of this to get the group
// count.
constexpr int kPersonsPerGroup = 12;
// Pioneer hour requirement changed with the service year 2023 (September 2022).
constexpr int kLowerRequirementFrom = 22 * 12 + 8;

// Files whose presence means the folder already holds a data set that must not be touched.
constexpr std::array<const char*, 11> kDataSetFiles = {
    "tdat9.bin", "tdat7.bin", "remark9.dat", "meetin9.dat", "bkstudy.dat", "tcard.dat",
    "tappt.dat", "xten7.dat", "emerg.dat",   "spneed.dat",  "tlt15.dat"};

// pickFirstName, used() and the draws below(40) take for granted that both first-name tables hold
// exactly 40 entries; resizing one means changing those literals too.
constexpr std::array<std::string_view, 40> kMaleNames = {
    "Matti",  "Mikko", "Juha",  "Jari",   "Timo",   "Antti",  "Pekka", "Jukka", "Mika",   "Markku",
    "Heikki", "Janne", "Hannu", "Ville",  "Tuomas", "Sami",   "Petri", "Kari",  "Erkki",  "Lauri",
    "Eero",   "Olli",  "Jyrki", "Väinö",  "Tapio",  "Jouni",  "Risto", "Aleksi", "Eetu",  "Onni",
    "Elias",  "Veeti", "Niilo", "Pertti", "Yrjö",   "Ilmari", "Kalle", "Joonas", "Toni",  "Sakari"};

constexpr std::array<std::string_view, 40> kFemaleNames = {
    "Anna",   "Maria",  "Liisa",  "Tiina",   "Sari",   "Päivi",    "Anne",  "Kaisa",  "Helena", "Johanna",
    "Minna",  "Riitta", "Pirjo",  "Leena",   "Marja",  "Tuula",    "Sanna", "Heidi",  "Katja",  "Jenni",
    "Laura",  "Emilia", "Aino",   "Sofia",   "Elli",   "Venla",    "Sinikka", "Hilkka", "Eila", "Aila",
    "Sirpa",  "Merja",  "Säde",   "Kyllikki", "Hanna", "Noora",    "Iida",  "Siiri",  "Mervi",  "Tellervo"};

// used() strides by 50 for the last name, so this table must keep exactly 50 entries unless that
// multiplier changes with it.
constexpr std::array<std::string_view, 50> kLastNames = {
    "Virtanen",   "Korhonen",  "Mäkinen",   "Nieminen",   "Mäkelä",    "Hämäläinen", "Laine",
    "Heikkinen",  "Koskinen",  "Järvinen",  "Lehtonen",   "Lehtinen",  "Saarinen",   "Salminen",
    "Heinonen",   "Niemi",     "Heikkilä",  "Kinnunen",   "Salonen",   "Turunen",    "Salo",
    "Laitinen",   "Tuominen",  "Rantanen",  "Karjalainen", "Jokinen",  "Mattila",    "Savolainen",
    "Lahtinen",   "Ahonen",    "Hiltunen",  "Hirvonen",   "Väisänen",  "Kallio",     "Leppänen",
    "Aaltonen",   "Manninen",  "Pitkänen",  "Laaksonen",  "Räsänen",   "Söderberg",  "Peltonen",
    "Kettunen",   "Kärkkäinen", "Jääskeläinen", "Pöllänen", "Öhman",   "Lönnqvist",  "Ylönen",
    "Hyvönen"};

// makeUnits draws below(20) for the street, so the count here and there must match.
constexpr std::array<std::string_view, 20> kStreets = {
    "Koivukuja",  "Mäntytie",     "Rantakatu",  "Kirkkokatu", "Pihlajatie", "Kuusitie",  "Asemakatu",
    "Myllytie",   "Sepänkatu",    "Tehtaankatu", "Koulukatu", "Puistotie",  "Järvitie",  "Harjutie",
    "Lönnrotinkatu", "Runebergintie", "Ahontie", "Kalliotie", "Keskuskatu", "Pääskystie"};

// Drawn with below(12); every generated address ends with one of these codes and kCity.
constexpr std::array<std::string_view, 12> kPostcodes = {
    "33100", "33200", "33230", "33400", "33500", "33540", "33580", "33610", "33700", "33720", "33800", "33900"};
constexpr std::string_view kCity = "Tampere";

constexpr std::array<std::string_view, 20> kDistricts = {
    "Keskusta", "Pohjoinen", "Etelä",   "Itä",     "Länsi",   "Hervanta", "Kaleva",
    "Lielahti", "Tesoma",    "Nekala",  "Härmälä", "Pispala", "Linnainmaa", "Lentävänniemi",
    "Kauppi",   "Hatanpää",  "Messukylä", "Peltolammi", "Multisilta", "Annala"};

// Drawn with below(5), both for persons' mobiles and for emergency contacts' numbers.
constexpr std::array<std::string_view, 5> kMobilePrefixes = {"040", "041", "044", "045", "050"};

// Remarks of a month without a report, and of a month with one.
constexpr std::array<std::string_view, 4> kMissingRemarks = {
    "Sairaalassa", "Matkoilla koko kuukauden", "Raportti tulossa", "Leikkauksesta toipumassa"};
// writeReports draws below(4) from both remark tables, so each must keep four entries.
constexpr std::array<std::string_view, 4> kReportRemarks = {
    "Sairaana osan kuukautta", "Raportti tuotu myöhässä", "Avusti toisessa seurakunnassa",
    "Kierrosvalvojan vierailu"};

// Written into the settings as the congregation name, after conversion by cp.
constexpr std::string_view kCongregationName = "Mäntylän seurakunta";

// Special-need entries draw one of these texts uniformly.
constexpr std::array<std::string_view, 6> kNeedTexts = {
    "Tarvitsee kyydin kokouksiin",     "Kuulolaite, istuu eturivissä", "Pyörätuoli, esteetön sisäänkäynti",
    "Isotekstinen kirjallisuus",       "Kotikäynnit kerran kuussa",    "Diabetes, välipala mukaan"};
// Bible students with an extension entry get one of these texts in its extra field, half the time.
constexpr std::array<std::string_view, 4> kStudyNotes = {
    "Tutkii tiistaisin", "Kiinnostunut kokouksista", "Tutkii puolison kanssa", "Tavattavissa iltaisin"};

// Names, addresses and remarks pass through utf8ToCp1252 before they go into record fields; dates,
// ids and the digit-only phone numbers are set unconverted.
std::string cp(std::string_view utf8) { return utf8ToCp1252(utf8).text; }

// Uniform numbers from mt19937_64 by our own arithmetic, so that every standard library gives
// the same data set for a seed.
class CRand {
public:
    // Same seed, same sequence: every figure, name and order in the data set follows from this one
    // engine and the order of the draws. Adding or moving a draw therefore changes everything
    // generated after it.
    explicit CRand(uint64_t seed) : eng_(seed) {}

    // 0 … n - 1 (n ≥ 1), without modulo bias.
    int below(int n)
    {
        // Values of n below 1 are treated as 1, so below(0) and below(-5) return 0 but still
        // consume at least one draw.
        const uint64_t un = static_cast<uint64_t>(std::max(n, 1));
        const uint64_t max = std::numeric_limits<uint64_t>::max();
        // Rejection sampling: limit is the largest multiple of un not above max, so each remainder
        // 0 … n-1 comes from the same number of accepted values.
        const uint64_t limit = max - max % un;
        uint64_t x;
        do
            x = eng_();
        while (x >= limit);
        // Any accepted x is below limit, which makes x % un uniform. For n = 100, values from
        // limit upward are drawn again rather than folded into the low remainders.
        return static_cast<int>(x % un);
    }
    // Inclusive on both ends. When hi <= lo it returns lo without drawing, so range(12, 11) gives
    // 12 and leaves the stream untouched, which shifts every later draw compared with a real draw.
    int range(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // percent 0 never succeeds and 100 always does, yet both still take one draw from the stream.
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    void shuffle(std::vector<T>& v)
    {
        // Fisher–Yates from the back: position i-1 is swapped with a random position 0…i-1, so
        // every permutation is equally likely. Vectors of size 0 or 1 draw nothing.
        for (size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[static_cast<size_t>(below(static_cast<int>(i)))]);
    }

private:
    std::mt19937_64 eng_;
};

// Gregorian month length; month must be 1…12, since it indexes kDays directly.
int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Full Gregorian leap rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// 0 = Sunday … 6 = Saturday.
int weekday(int year, int month, int day)
{
    // Month offsets of the well-known Sakamoto weekday formula, indexed by month - 1.
    static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the previous year, so the leap day falls before
    // them. Example: 1 January 2024 becomes year 2023, and (2023 + 505 - 20 + 5 + 0 + 1) % 7 = 1,
    // a Monday.
    if (month < 3)
        year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

// Dates are stored as eight digits in month-day-year order, e.g. (1985, 3, 7) gives "03071985";
// buf has room for the eight digits and the terminator.
std::string storedDate(int year, int month, int day)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", month, day, year);
    return buf;
}

// A month count is months since January 2000: count 296 is 296 / 12 = 24, so year 2024, and 296 %
// 12 = 8, so monthOf gives 9 (September).
int yearOf(int monthCount) { return 2000 + monthCount / 12; }
int monthOf(int monthCount) { return monthCount % 12 + 1; }

// Integer mean rounded half up; n = 0 (no meetings held) gives 0 instead of dividing by zero.
uint16_t halfUpAverage(int sum, int n)
{
    if (n == 0)
        return 0;
    // The remainder test compares twice the remainder with n, scaled by ten. Example: sum 10, n 4
    // gives 2, and remainder 2 makes 20 ≥ 20, so the result rounds up to 3. Sum 9, n 4 gives 2,
    // since 10 < 20.
    return static_cast<uint16_t>(sum / n + ((sum % n) * 10 >= (n * 10) / 2 ? 1 : 0));
}

// Working state of one generated person, filled step by step by the assign* passes before
// makeRecord turns it into a stored record. Month-count fields use the same counting as
// yearOf/monthOf.
struct CPerson {
    bool male = false;
    int first = 0; // index into the name table of the gender
    int last = 0;
    // Index into units_, the household this person was created in.
    int unit = 0;
    // Set only for the first member of a unit with two or more persons; people living alone are
    // never heads.
    bool head = false;
    int age = 30;
    CDate birth;
    bool baptized = false;
    CDate baptism;
    // Starts on the active list; take() moves persons only while they are still on it.
    uint8_t list = kListActive;
    uint16_t id = 0;
    int privilege = 0; // flags bits 0-1
    // elderSince and servantSince are calendar years; servantUntil is non-zero only for elders who
    // served first, and equals elderSince.
    int elderSince = 0, servantSince = 0, servantUntil = 0; // years
    int pioneerFrom = -1;       // month count from which a regular pioneer
    int continuousFrom = -1;    // month count from which a continuous auxiliary pioneer
    int specialFrom = -1;       // month count from which a special pioneer
    int reportsFrom = 0;        // month counts of the first and last possible report
    int reportsTo = 0;
    // Chance in percent that a month inside reportsFrom…reportsTo gets a report. Regular pioneers
    // get 99, special pioneers 100, irregular publishers 65.
    int reportRate = 96;        // percent of the months with a report
    uint8_t status = 0;
    uint8_t statusyear = 0;
    uint16_t statusmonth = 0;
    int group = 0;
    // Id of the head this person's record points to; 0 when not linked.
    uint16_t household = 0;
    std::string mobile, work;
    bool anointed = false;
    // Bits 0 and 1 are set for some older persons in makeUnits and make writeContacts always
    // create a special-need entry; the initial value is kept as given.
    uint16_t needbits = 0x8000;
    // Year of the consent entry written by writeAppointments; 0 means no entry.
    int consentYear = 0;
};

// One household: shared last name, address and home phone. members lists the persons in creation
// order, so the head (when there is one) is first.
struct CUnit {
    int lastName = 0;
    std::string address;
    std::string homePhone;
    std::vector<int> members; // person indexes, head first
    // Group number 1…groups once assignGroups runs; 0 means not yet placed.
    int group = 0;
};

// Generates the example data into an open, empty document. build() must run before the public
// write* steps, and shuffleRecords() only after them. people_[i] is the record at index i + 1
// until the document is sorted.
class CDemoBuilder {
public:
    // base_ is the oldest month of the 24-month window ending at the report month: a report month
    // count of 300 gives base_ 277.
    CDemoBuilder(CKelvoDoc& doc, const CDemoOptions& opt)
        : doc_(doc), rnd_(opt.seed), seed_(opt.seed), persons_(opt.persons), today_(doc.today()),
          rc_(doc.reportMonth().count), base_(rc_ - (kWindow - 1))
    {
    }

    void build()
    {
        // A single-person data set gets no circuit overseer, so the document always ends with
        // exactly opt.persons person records.
        const bool withOverseer = persons_ >= 2;
        const int n = persons_ - (withOverseer ? 1 : 0);
        // The passes run in this order because each reads what the earlier ones set: lists need
        // units, pioneers need baptism and lists, ids decide conductors and households, and
        // households need ids.
        makeUnits(n);
        assignLists(n);
        assignBaptismAndPrivileges();
        assignPioneers();
        assignStatuses();
        assignIds();
        assignGroups();
        linkHouseholds();
        // Appended in people_ order, so writeReports and writeLateReports can find person i at
        // record index i + 1. The overseer comes after all persons and gets no reports.
        for (const CPerson& p : people_)
            doc_.append(makeRecord(p));
        if (withOverseer)
            doc_.append(makeCircuitOverseer());
        // Reports come before late reports, since writeLateReports only picks months that already
        // hold a report.
        writeReports();
        writeAppointments();
        writeLateReports();
        writeAttendance();
        writeHeader();
        doc_.settings().congName = cp(kCongregationName);
        // The address the group overseers' collection files carry back to the secretary.
        doc_.settings().secretaryEmail = "sihteeri@posti.example";
    }

    // Long names, e-mail addresses, emergency contacts (a family shares one) and special needs.
    // They draw on a random stream of their own, so the persons and reports stay as they were.
    // Needs the records in the document; the extension file is written into the data folder.
    bool writeContacts()
    {
        // Its own generator seeded from the same seed, so adding or removing contact draws leaves
        // persons and reports unchanged for a given seed.
        CRand rnd(seed_ ^ 0x5eed5eedULL);
        // Emergency contacts and special needs are numbered from 10 upward in the order they are
        // created.
        uint16_t nextEmergency = 10;
        uint16_t nextNeed = 10;
        auto indexOf = [this](uint16_t id) { return doc_.indexOfId(id); };
        for (const CUnit& u : units_) {
            uint16_t shared = 0; // the family's emergency contact
            for (int member : u.members) {
                const CPerson& p = people_[static_cast<size_t>(member)];
                // Records have been sorted by now, so the person is found by id rather than by
                // position; a result of 0 or less is skipped.
                const int i = indexOf(p.id);
                if (i <= 0)
                    continue;
                CRecord& r = doc_.record(i);
                // Persons who moved away get no extension, emergency contact or special need at
                // all.
                if (p.list == kListMoved)
                    continue;
                CExtension ext;
                if (p.age >= 15 && rnd.chance(55))
                    ext.email = cp(emailOf(p, rnd));
                if (rnd.chance(6))
                    ext.longname = cp(longNameOf(p, rnd));
                if (p.list == kListBibleStudent && rnd.chance(50))
                    ext.extra = cp(kStudyNotes[static_cast<size_t>(rnd.below(static_cast<int>(kStudyNotes.size())))]);
                // The file holds 600 persons' entries; a large congregation fills it.
                if (!ext.empty() && doc_.extensions().count() < kExtensionCapacity) {
                    const int n = doc_.extensions().write(doc_.folder(), r.id(), ext);
                    if (n == 0)
                        return false;
                    // The record keeps the number the extension file returned, which ties the
                    // record to its entry.
                    r.setU16(field::xten, static_cast<uint16_t>(n));
                }
                if (p.list == kListActive || p.list == kListInactive) {
                    // The first active or inactive member of a family of two or more always
                    // creates the contact; a person living alone does so only 45 % of the time.
                    // Later members reuse the same number. If the table is full, shared stays 0
                    // and the record gets 0.
                    if (shared == 0 && (u.members.size() >= 2 || rnd.chance(45))
                        && doc_.emergency().size() < kEmergencyCapacity) {
                        shared = nextEmergency++;
                        doc_.emergency().entries().push_back(emergencyContact(shared, p, u, rnd));
                    }
                    r.setU16(field::emerg, shared);
                }
                // Persons with bit 0 or 1 in needbits (set in makeUnits) always get an entry;
                // others get one 25 % of the time from age 70, or 2 % otherwise.
                if ((p.needbits & 0x3) || (p.age >= 70 && rnd.chance(25)) || rnd.chance(2)) {
                    CSpecialNeed need;
                    need.setNumber(nextNeed);
                    need.setText(cp(kNeedTexts[static_cast<size_t>(rnd.below(static_cast<int>(kNeedTexts.size())))]));
                    doc_.specialNeeds().entries().push_back(need);
                    r.setU16(field::specneed, nextNeed++);
                }
            }
        }
        return true;
    }

    // The stored totals of the months before the report month, as the program counted them
    // when each month was open: late reports were not there yet. Needs the index lists.
    void writeMonthTable()
    {
        // A copy, so the zeroing below never touches the stored reports.
        std::vector<CRecord> before = doc_.records();
        for (const CLateEntry& e : doc_.lateList().entries()) {
            const int i = doc_.indexOfId(e.id);
            if (i <= 0)
                continue;
            // The late entry stores a month index; parityOf relates it to the report month and
            // year to find the slot that holds that month's report.
            const int p = parityOf(e.month, doc_.reportMonthIndex(), doc_.reportYear());
            before[static_cast<size_t>(i)].setWord(field::Hours, e.month, p, 0);
            // Hours and studies are cleared so that countMonth sees the month as having no report
            // from this person.
            before[static_cast<size_t>(i)].setWord(field::BiSt, e.month, p, 0);
        }
        // An empty late list is passed on purpose: the late reports have already been taken out of
        // the copy above.
        const CLateList none;
        // Only months before the report month are stored; the report month's own totals are left
        // to the program.
        for (int c = base_; c < rc_; ++c) {
            const CMonth mc{c};
            doc_.monthTable().setTotals(mc.index(), mc.parity(),
                                        countMonth(before, doc_.listIndexes(kListActive), none, mc.index(), mc.year2()));
        }
    }

    void shuffleRecords()
    {
        std::vector<CRecord>& records = doc_.records();
        // Fisher–Yates over positions 1…size-1 only: position 0 is never moved. Example: with five
        // records, i runs 4, 3, 2 and swaps each with a position 1…i.
        for (size_t i = records.size() - 1; i > 1; --i)
            std::swap(records[i], records[static_cast<size_t>(1 + rnd_.below(static_cast<int>(i)))]);
    }

private:
    char& used(bool male, int first, int last)
    {
        // Flat table of 2 × 40 × 50 flags: gender block, then first name, then last name. Female
        // first name 3 with last name 7 is 2000 + 150 + 7 = 2157.
        return usedNames_[static_cast<size_t>((male ? 0 : 1) * 40 * 50 + first * 50 + last)];
    }

    // A first name free with the given last name; false when every one is taken.
    bool pickFirstName(CPerson& p)
    {
        // Forty random tries keep the choice random while the family name is mostly free; the scan
        // after them finds any name left.
        for (int t = 0; t < 40; ++t) {
            const int f = rnd_.below(40);
            if (!used(p.male, f, p.last)) {
                p.first = f;
                used(p.male, f, p.last) = true;
                return true;
            }
        }
        for (int f = 0; f < 40; ++f)
            if (!used(p.male, f, p.last)) {
                p.first = f;
                used(p.male, f, p.last) = true;
                return true;
            }
        return false;
    }

    // Any free name (4000 per gender pool is far above the record capacity).
    void pickAnyName(CPerson& p)
    {
        // A hundred random last names first, then every last name in table order, so a free
        // combination is found whenever one exists.
        for (int t = 0; t < 100; ++t) {
            p.last = rnd_.below(static_cast<int>(kLastNames.size()));
            if (pickFirstName(p))
                return;
        }
        for (p.last = 0; p.last < static_cast<int>(kLastNames.size()); ++p.last)
            if (pickFirstName(p))
                return;
    }

    void setBirth(CPerson& p, int age)
    {
        // age is the age this calendar year; birthdays are drawn from days 1…28, so every month
        // holds them without a calendar check.
        p.age = age;
        p.birth = {today_.year - age, rnd_.range(1, 12), rnd_.range(1, 28)};
    }

    std::string mobileNumber()
    {
        // Formatted as prefix, three digits and four digits, e.g. "044 512 7730".
        return std::string(kMobilePrefixes[static_cast<size_t>(rnd_.below(5))]) + " "
            + std::to_string(rnd_.range(100, 999)) + " " + std::to_string(rnd_.range(1000, 9999));
    }

    void makeUnits(int n)
    {
        // Reset here because pickFirstName and pickAnyName (also used for the circuit overseer
        // later) read this table.
        usedNames_.assign(2 * 40 * 50, 0);
        while (static_cast<int>(people_.size()) < n) {
            const int roll = rnd_.below(100);
            // Household sizes: 45 % one person, 30 % two, 12 % three, 9 % four, 4 % five.
            int size = roll < 45 ? 1 : roll < 75 ? 2 : roll < 87 ? 3 : roll < 96 ? 4 : 5;
            // The last unit is cut down so that exactly n persons are made.
            size = std::min(size, n - static_cast<int>(people_.size()));

            CUnit u;
            u.lastName = rnd_.below(static_cast<int>(kLastNames.size()));
            u.address = std::string(kStreets[static_cast<size_t>(rnd_.below(20))]) + " "
                + std::to_string(rnd_.range(1, 60));
            // Just over half the addresses get a stairway letter A–D and a flat number, e.g.
            // "Mäntytie 12 B 7, 33100 Tampere". The ", " before the postcode is what assignGroups
            // cuts at.
            if (rnd_.chance(55))
                u.address += std::string(" ") + static_cast<char>('A' + rnd_.below(4)) + " "
                    + std::to_string(rnd_.range(1, 40));
            u.address += ", " + std::string(kPostcodes[static_cast<size_t>(rnd_.below(12))]) + " "
                + std::string(kCity);
            if (rnd_.chance(35))
                u.homePhone = "03 " + std::to_string(rnd_.range(200, 399)) + " "
                    + std::to_string(rnd_.range(1000, 9999));

            const int unit = static_cast<int>(units_.size());
            // Families of three or more get a head aged 32–70, so the children drawn below have
            // room; smaller units take 20–88.
            const int headAge = size >= 3 ? rnd_.range(32, 70) : rnd_.range(20, 88);
            for (int k = 0; k < size; ++k) {
                CPerson p;
                p.unit = unit;
                if (size == 1) {
                    p.male = rnd_.chance(42);
                    setBirth(p, headAge);
                } else if (k == 0) {
                    p.male = true;
                    p.head = true;
                    setBirth(p, std::max(headAge, 22));
                } else if (k == 1) {
                    p.male = false;
                    setBirth(p, std::clamp(headAge + rnd_.range(-6, 3), 20, 95));
                } else {
                    p.male = rnd_.chance(50);
                    // Children: with a head aged 40 the range is 8…18; heads of 30 or under still
                    // give 8, since the clamp keeps the upper bound at least 8.
                    setBirth(p, rnd_.range(8, std::clamp(headAge - 22, 8, 30)));
                }
                p.last = u.lastName;
                // Everyone in a unit starts with the unit's last name, unless all 40 first names
                // of that gender are already used with it.
                if (!pickFirstName(p))
                    pickAnyName(p); // the family name is full: this one keeps another name
                if (p.age >= 12 && rnd_.chance(92))
                    p.mobile = mobileNumber();
                if (p.age >= 22 && p.age <= 65 && rnd_.chance(15))
                    p.work = "010 " + std::to_string(rnd_.range(200, 999)) + " "
                        + std::to_string(rnd_.range(1000, 9999));
                if (p.age >= 75 && rnd_.chance(8))
                    p.needbits |= rnd_.chance(50) ? 0x0001 : 0x0002; // deaf or blind
                u.members.push_back(static_cast<int>(people_.size()));
                people_.push_back(p);
            }
            units_.push_back(std::move(u));
        }
    }

    // Takes count persons from the candidates (in random order) onto a list.
    void take(std::vector<int> candidates, int count, uint8_t list)
    {
        rnd_.shuffle(candidates);
        for (int i : candidates) {
            if (count == 0)
                break;
            CPerson& p = people_[static_cast<size_t>(i)];
            if (p.list != kListActive)
                continue;
            p.list = list;
            --count;
        }
    }

    // Returns people_ indexes in ascending order for the predicate.
    std::vector<int> select(bool (*pred)(const CPerson&)) const
    {
        std::vector<int> v;
        for (size_t i = 0; i < people_.size(); ++i)
            if (pred(people_[i]))
                v.push_back(static_cast<int>(i));
        return v;
    }

    void assignLists(int n)
    {
        // Those who moved away lived alone, so no household is left pointing at them; Bible
        // students and inactive persons are never heads of families.
        take(select([](const CPerson& p) { return !p.head && p.age >= 18; }), n / 30, kListMoved);
        // With n = 120 these four calls move 4 persons away, 8 to Bible students, 6 to inactive
        // and 3 to deleted, in that order, each only from those still active.
        take(select([](const CPerson& p) { return !p.head; }), n / 15, kListBibleStudent);
        take(select([](const CPerson& p) { return !p.head; }), n / 20, kListInactive);
        take(select([](const CPerson& p) { return !p.head && p.age >= 18; }), n / 40, kListDeleted);
        // Nothing may go missing in a tiny data set without non-heads: heads can go inactive.
        const int inactive = static_cast<int>(select([](const CPerson& p) { return p.list == kListInactive; }).size());
        take(select([](const CPerson& p) { return p.head; }), n / 20 - inactive, kListInactive);
    }

    void assignBaptismAndPrivileges()
    {
        for (CPerson& p : people_) {
            if (p.list == kListBibleStudent)
                continue;
            // Adults are baptized 94 % of the time and 12–17-year-olds 45 %; younger children are
            // never baptized.
            p.baptized = p.age >= 18 ? rnd_.chance(94) : p.age >= 12 && rnd_.chance(45);
            if (!p.baptized)
                continue;
            // For a 12-year-old range(12, 11) yields 12, which puts the baptism in this year and
            // sends it through the correction below.
            const int at = rnd_.range(12, std::min(p.age - 1, 45));
            p.baptism = {p.birth.year + at, rnd_.range(1, 12), rnd_.range(1, 28)};
            // A year that reaches this year is moved into one of this year's earlier months; in
            // January the month is 1.
            if (p.baptism.year >= today_.year) { // this year's baptisms are in the past months
                p.baptism.year = today_.year;
                p.baptism.month = rnd_.range(1, std::max(1, today_.month - 1));
            }
        }
        for (CPerson& p : people_) {
            // Privileges go only to active, baptized men of 21 or over. Among them: from 30, 28 %
            // become elders (2); then 25 % of the rest become ministerial servants (1); everyone
            // else left is 3.
            if (p.list != kListActive || !p.male || !p.baptized || p.age < 21)
                continue;
            if (p.age >= 30 && rnd_.chance(28)) {
                p.privilege = 2;
                // The elder year is at least 28 years after birth and within the last 30 years.
                // Half the elders also served before, from up to eight years earlier until the
                // elder year.
                p.elderSince = rnd_.range(std::max(p.birth.year + 28, today_.year - 30), today_.year - 1);
                if (rnd_.chance(50)) {
                    p.servantSince = rnd_.range(std::max(p.birth.year + 21, p.elderSince - 8), p.elderSince);
                    p.servantUntil = p.elderSince;
                }
            } else if (rnd_.chance(25)) {
                p.privilege = 1;
                p.servantSince = rnd_.range(std::max(p.birth.year + 21, today_.year - 20), today_.year);
            } else {
                p.privilege = 3;
            }
        }
    }

    static bool pioneerable(const CPerson& p)
    {
        return p.list == kListActive && p.baptized && p.age >= 18 && p.age <= 80;
    }

    void assignPioneers()
    {
        std::vector<int> candidates = select(pioneerable);
        rnd_.shuffle(candidates);
        const int active = static_cast<int>(select([](const CPerson& p) { return p.list == kListActive; }).size());
        // About 8 % of active persons become regular pioneers, at least one once there are eight
        // active: 50 active gives 4, 7 active gives none.
        const int regular = active >= 8 ? std::max(1, active * 8 / 100) : 0;
        size_t next = 0;
        for (int k = 0; k < regular && next < candidates.size(); ++k, ++next) {
            CPerson& p = people_[static_cast<size_t>(candidates[next])];
            // Sixty percent started before the window and pioneer through all of it; the rest
            // start inside it, from base_ + 1 to base_ + 22.
            p.pioneerFrom = rnd_.chance(60) ? base_ - rnd_.range(1, 72) : base_ + rnd_.range(1, kWindow - 2);
            p.reportRate = 99;
        }
        // The continuous auxiliary and special pioneers come from the same shuffled list after the
        // regular ones, so no one holds two of these terms.
        if (active >= 30 && next < candidates.size())
            people_[static_cast<size_t>(candidates[next++])].continuousFrom = rc_ - rnd_.range(2, 10);
        if (active >= 40 && next < candidates.size()) {
            CPerson& p = people_[static_cast<size_t>(candidates[next++])];
            p.specialFrom = base_ - rnd_.range(1, 24);
            p.reportRate = 100;
        }
    }

    void assignStatuses()
    {
        for (CPerson& p : people_) {
            // By default a person may report in every month of the window; the list-specific
            // branches below narrow it.
            p.reportsFrom = base_;
            p.reportsTo = rc_;
            if (p.list == kListActive && rnd_.chance(6))
                p.reportRate = 65; // irregular
            if (p.list == kListInactive) {
                const int at = rc_ - rnd_.range(1, 30);
                // The month of the status change goes in the high four bits of status: a change in
                // May gives 5 << 4 = 0x50.
                p.status = static_cast<uint8_t>(monthOf(at) << 4);
                p.statusyear = yearToByte(yearOf(at));
                // Reports stop six to twelve months before the person became inactive.
                p.reportsTo = at - rnd_.range(6, 12); // six months without a report came first
            } else if (p.list == kListMoved) {
                const int at = rc_ - rnd_.range(0, 8);
                p.status = static_cast<uint8_t>(monthOf(at) << 4);
                p.reportsTo = at - 1;
            } else if (p.list == kListBibleStudent) {
                // reportsTo before base_ makes the range empty, so Bible students never get a
                // report, pioneer code or missing-report remark.
                p.reportsTo = base_ - 1; // no reports
            } else if (p.list == kListDeleted) {
                // Deleted for the time being: reports until the month before, the date kept.
                const int at = rc_ - rnd_.range(1, 12);
                // The date packs the year from 1950 into the high byte and the month into the low
                // byte: March 2024 gives 74 × 256 + 3 = 18947.
                p.statusmonth = static_cast<uint16_t>((yearOf(at) - 1950) * 256 + monthOf(at));
                p.reportsTo = at - 1;
            }
        }
        // New publishers of the last months: unbaptized, reporting from the month they started.
        const int active = static_cast<int>(select([](const CPerson& p) { return p.list == kListActive; }).size());
        // Two new publishers from 60 active persons, one from 20, none below that.
        int newOnes = active >= 60 ? 2 : active >= 20 ? 1 : 0;
        std::vector<int> candidates =
            select([](const CPerson& p) { return p.list == kListActive && !p.baptized && p.age >= 8; });
        rnd_.shuffle(candidates);
        for (int i : candidates) {
            if (newOnes-- <= 0)
                break;
            CPerson& p = people_[static_cast<size_t>(i)];
            const int from = rc_ - rnd_.range(0, 4);
            // As for inactive persons, the month goes in the high four bits; the low bit is set
            // for a new publisher.
            p.status = static_cast<uint8_t>((monthOf(from) << 4) | 1);
            p.statusyear = p.status;
            p.statusmonth = static_cast<uint16_t>(from);
            // Reporting starts in the month they began, zero to four months before the report
            // month.
            p.reportsFrom = from;
        }
        for (CPerson& p : people_)
            if ((p.list == kListActive || p.list == kListInactive) && rnd_.chance(60))
                p.consentYear = rnd_.range(2018, std::max(2018, today_.year - 1));
        // Only data sets of 40 or more persons get one anointed person, picked from the active
        // baptized members aged 70 or over, if there are any.
        if (persons_ >= 40) {
            std::vector<int> old = select([](const CPerson& p) { return p.list == kListActive && p.age >= 70 && p.baptized; });
            if (!old.empty())
                people_[static_cast<size_t>(old[static_cast<size_t>(rnd_.below(static_cast<int>(old.size())))])].anointed = true;
        }
    }

    void assignIds()
    {
        uint16_t next = kFirstId;
        uint16_t nextStudent = kFirstStudentId;
        // Ids follow people_ order, so persons of one household get neighbouring numbers unless a
        // Bible student sits between them.
        for (CPerson& p : people_)
            p.id = p.list == kListBibleStudent ? nextStudent++ : next++;
    }

    std::string fullName(const CPerson& p) const
    {
        const auto& firsts = p.male ? kMaleNames : kFemaleNames;
        return std::string(firsts[static_cast<size_t>(p.first)]) + " " + std::string(kLastNames[static_cast<size_t>(p.last)]);
    }

    void assignGroups()
    {
        int members = 0;
        for (const CPerson& p : people_)
            members += p.list == kListActive || p.list == kListInactive;
        // The member count is rounded to the nearest multiple of 12 and clamped to 1…20: 90 active
        // and inactive persons give (90 + 6) / 12 = 8 groups.
        int groups = std::clamp((members + kPersonsPerGroup / 2) / kPersonsPerGroup, 1, kMaxGroups);

        // Overseers: elders first, then ministerial servants, baptized brothers, anyone active;
        // one per family, since a family meets in one group.
        std::vector<int> overseers;
        // Rank 0 covers active persons with no privilege (women, children, unbaptized men), so
        // even a congregation without brothers gets an overseer.
        for (int rank : {2, 1, 3, 0}) {
            std::vector<int> c;
            for (size_t i = 0; i < people_.size(); ++i)
                if (people_[i].list == kListActive && people_[i].privilege == rank)
                    c.push_back(static_cast<int>(i));
            rnd_.shuffle(c);
            for (int i : c) {
                if (static_cast<int>(overseers.size()) == groups)
                    break;
                CUnit& u = units_[static_cast<size_t>(people_[static_cast<size_t>(i)].unit)];
                // A family already holding an overseer is passed over, so every overseer comes
                // from a different unit and his whole family belongs to his group.
                if (u.group != 0)
                    continue;
                overseers.push_back(i);
                u.group = static_cast<int>(overseers.size());
            }
        }
        // The group count shrinks when there are fewer eligible units than planned groups.
        groups = static_cast<int>(overseers.size());
        if (groups == 0)
            return;

        std::vector<int> size(static_cast<size_t>(groups + 1), 0);
        // Group size counts only active and inactive members; students and persons who moved or
        // were deleted follow their family without adding weight.
        auto countIn = [&](const CUnit& u) {
            int k = 0;
            for (int i : u.members)
                k += people_[static_cast<size_t>(i)].list == kListActive || people_[static_cast<size_t>(i)].list == kListInactive;
            return k;
        };
        for (const CUnit& u : units_)
            if (u.group != 0)
                size[static_cast<size_t>(u.group)] += countIn(u);
        std::vector<int> order(units_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        rnd_.shuffle(order);
        // The remaining units, in random order, each go to the currently smallest group, with ties
        // going to the lowest group number, which keeps sizes close.
        for (int ui : order) {
            CUnit& u = units_[static_cast<size_t>(ui)];
            if (u.group != 0)
                continue;
            int best = 1;
            for (int g = 2; g <= groups; ++g)
                if (size[static_cast<size_t>(g)] < size[static_cast<size_t>(best)])
                    best = g;
            u.group = best;
            size[static_cast<size_t>(best)] += countIn(u);
        }
        for (CPerson& p : people_)
            p.group = units_[static_cast<size_t>(p.unit)].group; // students study in their family's group too

        CGroupTable& table = doc_.groups();
        table.clear();
        table.setCount(groups);
        std::vector<int> districts(kDistricts.size());
        for (size_t i = 0; i < districts.size(); ++i)
            districts[i] = static_cast<int>(i);
        rnd_.shuffle(districts);
        for (int g = 1; g <= groups; ++g) {
            const CPerson& o = people_[static_cast<size_t>(overseers[static_cast<size_t>(g - 1)])];
            table.setText(g, GroupText::Overseer, cp(fullName(o)));
            int assistant = -1;
            // The assistant is the first active member of the group by people_ order: a
            // ministerial servant if any, else an elder other than the overseer, else a baptized
            // brother. A group may be left without one.
            for (int rank : {1, 2, 3}) {
                for (size_t i = 0; i < people_.size() && assistant < 0; ++i) {
                    const CPerson& p = people_[i];
                    if (p.list == kListActive && p.group == g && p.privilege == rank && &p != &o)
                        assistant = static_cast<int>(i);
                }
                if (assistant >= 0)
                    break;
            }
            if (assistant >= 0)
                table.setText(g, GroupText::Assistant, cp(fullName(people_[static_cast<size_t>(assistant)])));
            if (rnd_.chance(40)) {
                table.setText(g, GroupText::Place, cp("Valtakunnansali"));
            } else {
                const std::string& addr = units_[static_cast<size_t>(o.unit)].address;
                // A home meeting place is the overseer's street address up to the comma, cut to at
                // most 22 characters.
                table.setText(g, GroupText::Place, cp(addr.substr(0, std::min(addr.find(','), size_t{22}))));
            }
            // A quarter of groups meet on a day from 0 to 4 at 18.00; the rest meet on day 5 or 6
            // at one of four morning times.
            const bool weekday = rnd_.chance(25);
            table.setDay(g, static_cast<uint8_t>(weekday ? rnd_.range(0, 4) : rnd_.range(5, 6)));
            static constexpr std::array<const char*, 4> kMorning = {"9.30", "10.00", "10.30", "11.00"};
            table.setText(g, GroupText::Time, weekday ? "18.00" : kMorning[static_cast<size_t>(rnd_.below(4))]);
            if (rnd_.chance(50)) {
                // Districts were shuffled once, and group g takes position g - 1, so no two groups
                // share a district name.
                table.setText(g, GroupText::Name, cp(kDistricts[static_cast<size_t>(districts[static_cast<size_t>(g - 1)])]));
                table.setNameInUse(g, true);
            }
        }
    }

    void linkHouseholds()
    {
        for (const CUnit& u : units_) {
            if (u.members.size() < 2)
                continue;
            CPerson& head = people_[static_cast<size_t>(u.members[0])];
            // Households are linked only under an active or inactive head; members who moved away
            // keep household 0.
            if (head.list != kListActive && head.list != kListInactive)
                continue;
            for (size_t k = 1; k < u.members.size(); ++k) {
                CPerson& m = people_[static_cast<size_t>(u.members[k])];
                if (m.list != kListMoved)
                    m.household = head.id;
            }
        }
    }

    // Turns one person into a record. Needs ids, groups and household links in place, since the
    // head flag is found by looking for members whose household is this person's id.
    CRecord makeRecord(const CPerson& p) const
    {
        CRecord r;
        const CUnit& u = units_[static_cast<size_t>(p.unit)];
        const auto& firsts = p.male ? kMaleNames : kFemaleNames;
        r.setText(field::fname, cp(firsts[static_cast<size_t>(p.first)]));
        r.setText(field::lname, cp(kLastNames[static_cast<size_t>(p.last)]));
        r.setText(field::addr, cp(u.address));
        r.setText(field::phone, u.homePhone);
        r.setText(field::phone2, p.mobile);
        r.setText(field::phone3, p.work);
        r.setText(field::birdate, storedDate(p.birth.year, p.birth.month, p.birth.day));
        // An unbaptized person's baptism date is eight spaces.
        r.setText(field::bapdate, p.baptized ? storedDate(p.baptism.year, p.baptism.month, p.baptism.day)
                                             : std::string(8, ' '));
        r.setU8(field::hope, p.anointed ? 'A' : 'O');
        r.setU8(field::group, static_cast<uint8_t>(p.group));
        r.setId(p.id);
        r.setU16(field::household, p.household);
        r.setU16(field::statusmonth, p.statusmonth);
        r.setU16(field::needbits, p.needbits);
        r.setList(p.list);
        r.setU8(field::status, p.status);
        r.setU8(field::statusyear, p.statusyear);
        // Flag byte: bits 0–1 hold the privilege, 0x04 is set when some family member's household
        // points here, 0x08 marks a continuous auxiliary pioneer, and 0x20 or 0x40 gives the
        // gender.
        uint8_t flags = static_cast<uint8_t>(p.privilege & 3);
        bool heads = false;
        if (p.head && u.members.size() >= 2)
            for (size_t k = 1; k < u.members.size(); ++k)
                heads = heads || people_[static_cast<size_t>(u.members[k])].household == p.id;
        if (heads)
            flags |= 0x04;
        if (p.continuousFrom >= 0)
            flags |= 0x08;
        flags |= p.male ? 0x20 : 0x40;
        r.setU8(field::flags, flags);
        if (p.list == kListBibleStudent)
            setFieldText(r.data() + field::Plcmts, 24, cp(fullName(conductorFor(p))));
        return r;
    }

    const CPerson& conductorFor(const CPerson& student) const
    {
        std::vector<const CPerson*> c;
        for (const CPerson& p : people_)
            if (p.list == kListActive && p.baptized && p.age >= 18)
                c.push_back(&p);
        if (c.empty())
            return student;
        // The conductor depends only on the student's id and the candidate list, so it draws
        // nothing from the random stream. Without any adult baptized active person, the student's
        // own name is used.
        return *c[static_cast<size_t>(student.id) % c.size()];
    }

    CRecord makeCircuitOverseer()
    {
        CPerson co;
        co.male = true;
        // Goes through the used-name table, so the overseer never shares a name with a
        // congregation member.
        pickAnyName(co);
        CRecord r;
        r.setText(field::fname, cp(kMaleNames[static_cast<size_t>(co.first)]));
        r.setText(field::lname, cp(kLastNames[static_cast<size_t>(co.last)]));
        r.setText(field::addr, cp("Kauppakatu " + std::to_string(rnd_.range(1, 40)) + " B "
                                  + std::to_string(rnd_.range(1, 30)) + ", 40100 Jyväskylä"));
        r.setText(field::phone2, mobileNumber());
        r.setText(field::birdate, storedDate(today_.year - rnd_.range(38, 62), rnd_.range(1, 12), rnd_.range(1, 28)));
        r.setText(field::bapdate, std::string(8, ' '));
        r.setU8(field::hope, 'O');
        r.setId(kCircuitOverseerId);
        r.setU16(field::needbits, 0x8000);
        r.setList(kListCircuitOverseer);
        r.setU8(field::flags, 0x20);
        return r;
    }

    // Returns 3 for special pioneer, 2 for regular, 1 for auxiliary, 0 otherwise. A term in force
    // wins whether or not the person reported, and the special term outranks the others.
    int pioneerKind(const CPerson& p, int c, bool reports)
    {
        if (p.specialFrom >= 0 && c >= p.specialFrom)
            return 3;
        if (p.pioneerFrom >= 0 && c >= p.pioneerFrom)
            return 2;
        if (p.continuousFrom >= 0 && c >= p.continuousFrom)
            return 1;
        // Only baptized persons who reported in that month can be occasional auxiliary pioneers;
        // others draw nothing here.
        if (!reports || !p.baptized)
            return 0;
        // c % 12 of 2 or 3 means March or April, where 15 % auxiliary-pioneer instead of 4 %.
        const int m = c % 12;
        return rnd_.chance(m == 2 || m == 3 ? 15 : 4) ? 1 : 0; // more in the Memorial season
    }

    void addRemark(CRecord& r, int m, int p, std::string_view text)
    {
        CRemark rm;
        rm.setText(cp(text));
        rm.setMonthNumber(static_cast<uint8_t>(m + 1));
        rm.setSlot(static_cast<uint8_t>(p));
        rm.setId(r.id());
        // The remark store returns 0 when it cannot add the entry; in that case the report slot
        // keeps no remark number.
        if (const int index = doc_.remarks().add(rm))
            r.setWord(field::Remark, m, p, static_cast<uint16_t>(index));
    }

    void writeReports()
    {
        for (size_t i = 0; i < people_.size(); ++i) {
            const CPerson& person = people_[i];
            // Relies on the records still being in append order: person i is record i + 1.
            CRecord& r = doc_.record(static_cast<int>(i) + 1);
            // The loop includes the report month, so each person has kWindow = 24 months examined.
            for (int c = base_; c <= rc_; ++c) {
                const CMonth mc{c};
                const int m = mc.index(), p = mc.parity();
                const bool inRange = c >= person.reportsFrom && c <= person.reportsTo;
                // The report month gets 80 % of the usual rate (96 becomes 76), since not everyone
                // has reported yet.
                const int rate = c == rc_ ? person.reportRate * 8 / 10 : person.reportRate;
                const bool reports = inRange && rnd_.chance(rate);
                // The pioneer code is stored even for months without a report, as long as the
                // month is in the person's range.
                const int kind = inRange ? pioneerKind(person, c, reports) : 0;
                r.setByte(field::Pio, m, p, static_cast<uint8_t>(kind));
                if (!reports) {
                    // Twenty percent of missing past months get a reason; the report month never
                    // does.
                    if (inRange && c < rc_ && rnd_.chance(20))
                        addRemark(r, m, p, kMissingRemarks[static_cast<size_t>(rnd_.below(4))]);
                    continue;
                }
                // The month decides the layout: writeCurrentForm stores hours and studies only,
                // while writeFiveValueForm stores the full set of values.
                if (mc.currentForm())
                    writeCurrentForm(r, m, p, kind);
                else
                    writeFiveValueForm(r, m, p, kind, c);
                r.setByte(field::slotyear, m, p, static_cast<uint8_t>(mc.year2()));
                // One report in a hundred gets a remark, but not one that already carries the
                // credit-hours remark.
                if (r.word(field::Remark, m, p) == 0 && rnd_.chance(1))
                    addRemark(r, m, p, kReportRemarks[static_cast<size_t>(rnd_.below(4))]);
            }
        }
    }

    int studies(int kind)
    {
        // Publishers conduct one or two studies 22 % of the time; pioneers do 70 % of the time,
        // regular pioneers up to six, the others up to three.
        if (kind == 0)
            return rnd_.chance(22) ? rnd_.range(1, 2) : 0;
        return rnd_.chance(70) ? rnd_.range(1, kind == 2 ? 6 : 3) : 0;
    }

    void writeCurrentForm(CRecord& r, int m, int p, int kind)
    {
        // Hours stay 0 for publishers (kind 0) in this form; only pioneers' hours are written.
        uint16_t hours = 0;
        if (kind == 1)
            hours = static_cast<uint16_t>(rnd_.range(15, 45));
        else if (kind == 2)
            hours = static_cast<uint16_t>(rnd_.range(40, 75));
        else if (kind == 3)
            hours = static_cast<uint16_t>(rnd_.range(90, 130));
        r.setWord(field::Hours, m, p, hours);
        // In this form the shared bit is always set along with the study count.
        r.setWord(field::BiSt, m, p, static_cast<uint16_t>(studies(kind) | kSharedBit));
        if (kind == 2 && hours < 55 && rnd_.chance(12)) {
            // Credit hours are written in the remark; hours and credit stay within 55.
            const int credit = std::min(rnd_.range(3, 15), 55 - hours);
            r.setWord(field::PioCredit, m, p, static_cast<uint16_t>(credit));
            addRemark(r, m, p, std::to_string(credit) + " +Tunnit");
        }
    }

    void writeFiveValueForm(CRecord& r, int m, int p, int kind, int c)
    {
        int hours, placements, videos, visits;
        if (kind == 3) {
            hours = rnd_.range(100, 140);
            placements = rnd_.range(30, 90);
            videos = rnd_.range(10, 40);
            visits = rnd_.range(30, 60);
        } else if (kind == 2) {
            // Regular pioneers' hours drop from 65–90 to 48–75 from the month count
            // kLowerRequirementFrom on.
            hours = c < kLowerRequirementFrom ? rnd_.range(65, 90) : rnd_.range(48, 75);
            placements = rnd_.range(10, 60);
            videos = rnd_.range(5, 25);
            visits = rnd_.range(15, 40);
        } else if (kind == 1) {
            hours = rnd_.range(30, 55);
            placements = rnd_.range(5, 30);
            videos = rnd_.range(2, 15);
            visits = rnd_.range(5, 25);
        } else {
            // Three percent of publishers' reports have zero hours. Their visits are then 0 or 1,
            // since the upper bound is hours / 2 + 1.
            hours = rnd_.chance(3) ? 0 : rnd_.range(1, 20);
            placements = rnd_.range(0, 12);
            videos = rnd_.range(0, 6);
            visits = rnd_.range(0, hours / 2 + 1);
        }
        uint16_t bist = static_cast<uint16_t>(studies(kind));
        if (hours == 0)
            bist |= kSharedBit; // less than one hour
        else if (rnd_.chance(10))
            bist |= static_cast<uint16_t>(rnd_.range(1, 3) << kFractionShift);
        // writeReport gets only the study count and the fraction separately; the full word with
        // the shared bit and fraction is then written over BiSt.
        r.writeReport(m, p,
                      {static_cast<uint16_t>(placements), static_cast<uint16_t>(videos), static_cast<uint16_t>(hours),
                       static_cast<uint16_t>(visits), static_cast<uint16_t>(bist & kStudiesMask)},
                      static_cast<uint16_t>(bist >> kFractionShift));
        r.setWord(field::BiSt, m, p, bist);
    }

    // "00" followed by six spaces marks an appointment with no end date.
    static std::string blankDate() { return "00" + std::string(6, ' '); }

    void writeAppointments()
    {
        CAppointmentTable& t = doc_.appointments();
        auto firstOf = [](int monthCount) { return storedDate(yearOf(monthCount), monthOf(monthCount), 1); };
        for (const CPerson& p : people_) {
            if (p.privilege == 2) {
                // Elder and servant appointments get a random start month in their year and day 1.
                // A former servant term ends on 1 January of the elder year.
                t.set(p.id, 2, storedDate(p.elderSince, rnd_.range(1, 12), 1), blankDate());
                if (p.servantUntil)
                    t.set(p.id, 1, storedDate(p.servantSince, rnd_.range(1, 12), 1),
                          storedDate(p.servantUntil, 1, 1));
            } else if (p.privilege == 1) {
                t.set(p.id, 1, storedDate(p.servantSince, rnd_.range(1, 12), 1), blankDate());
            }
            if (p.pioneerFrom >= 0)
                t.set(p.id, 3, firstOf(p.pioneerFrom), blankDate());
            if (p.continuousFrom >= 0)
                t.set(p.id, 4, firstOf(p.continuousFrom), blankDate());
            if (p.consentYear)
                t.set(p.id, 20, storedDate(p.consentYear, rnd_.range(1, 12), rnd_.range(1, 28)), "");
        }
    }

    // Reports for the two months before the report month that came in after those months
    // were closed: counted in the report month.
    void writeLateReports()
    {
        // R is the 0-based report month index, so R + 1 below stores it as 1…12.
        const int R = doc_.reportMonthIndex();
        int active = 0;
        for (const CPerson& p : people_)
            active += p.list == kListActive;
        // One late report per 25 active persons, between one and five: 80 active give 3.
        int wanted = std::clamp(active / 25, 1, 5);
        std::vector<int> order(people_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        rnd_.shuffle(order);
        for (int i : order) {
            if (wanted == 0)
                break;
            const CPerson& p = people_[static_cast<size_t>(i)];
            if (p.list != kListActive)
                continue;
            // The late month is drawn anew for each candidate, one or two months before the report
            // month.
            const CMonth late{rc_ - rnd_.range(1, 2)};
            const CRecord& r = doc_.record(i + 1);
            // Special pioneers' months and months without a report are skipped. Each person is
            // looked at once, so there are never two late entries for one person, and there may be
            // fewer than wanted.
            if ((r.byte(field::Pio, late.index(), late.parity()) & 3) == 3
                || !hasReported(r, late.index(), late.parity()))
                continue;
            doc_.lateList().record(p.id, static_cast<uint8_t>(late.index()), static_cast<uint8_t>(R + 1));
            --wanted;
        }
    }

    void writeMonthAttendance(int year, int month, int slot, int lastDay)
    {
        int publishers = 0;
        for (const CPerson& p : people_)
            publishers += p.list == kListActive ? 4 : p.list == kListBibleStudent ? 3 : p.list == kListInactive ? 1 : 0;
        publishers /= 4;
        const int m = month - 1;
        CAttendance& a = doc_.attendance();
        // Midweek meeting on Wednesdays, weekend meeting on Sundays.
        for (int block = 0; block < 2; ++block) {
            // The weekday numbers follow weekday(): 3 is Wednesday for the midweek block and 0 is
            // Sunday for the weekend block.
            const int day = block == 0 ? 3 : 0;
            // Attendance is 85 % of that count midweek and 105 % at weekends, ±10 %: with 87 and a
            // draw of 100, midweek is 87 × 85 × 100 / 10000 = 73.
            const int factor = block == 0 ? 85 : 105;
            // One month in ten has one of its first four weeks without a meeting; -1 means no week
            // is dropped.
            const int dropped = rnd_.chance(10) ? rnd_.below(4) : -1; // an assembly week
            int k = 0, sum = 0, held = 0;
            // At most five weeks are written; for the running month lastDay is yesterday, so only
            // meetings held so far count.
            for (int d = 1; d <= lastDay && k < 5; ++d) {
                if (weekday(year, month, d) != day)
                    continue;
                int figure = 0;
                // A held meeting always reports at least 1, so a zero figure can only mean the
                // dropped week.
                if (k != dropped)
                    figure = std::max(1, publishers * factor * rnd_.range(90, 110) / 10000);
                a.setWeek(block, k, m, slot, static_cast<uint16_t>(figure));
                sum += figure;
                held += figure != 0;
                ++k;
            }
            a.setMeetings(block, m, slot, static_cast<uint16_t>(held));
            a.setTotal(block, m, slot, static_cast<uint16_t>(sum));
            // The average divides by meetings held, not by weeks, so a dropped week does not pull
            // it down.
            a.setAverage(block, m, slot, halfUpAverage(sum, held));
        }
    }

    void writeAttendance()
    {
        for (int c = base_; c <= rc_; ++c)
            writeMonthAttendance(yearOf(c), monthOf(c), CMonth{c}.parity(), daysInMonth(yearOf(c), monthOf(c)));
        // The running month's meetings so far go into its working slot.
        const int next = rc_ + 1;
        // Only when today falls in the month right after the report month, and not on its first
        // day, since there would be no meetings yet.
        if (yearOf(next) == today_.year && monthOf(next) == today_.month && today_.day > 1)
            writeMonthAttendance(today_.year, today_.month, 2, today_.day - 1);
    }

    void writeHeader()
    {
        CRecord& h = doc_.header();
        const int R = doc_.reportMonthIndex();
        for (int m = 0; m < 12; ++m)
            h.setMonthState(m, 2);
        h.setMonthState(R, 1);
        // The next month is not initialised yet, and the month after it is cleared whenever
        // the reporting hub opens.
        h.setMonthState((R + 1) % 12, 0);
        h.setMonthState((R + 2) % 12, 0);
        for (int c = base_; c <= rc_; ++c) {
            const CMonth mc{c};
            // The header's Remark words hold the two-digit year of each window month in its slot.
            h.setWord(field::Remark, mc.index(), mc.parity(), static_cast<uint16_t>(mc.year2()));
        }
    }

    // Lower-cases ASCII and maps two-byte UTF-8 letters: ä, å and their capitals to a, ö and Ö to
    // o; other two-byte letters are dropped. "Jääskeläinen" becomes "jaaskelainen", "Väinö"
    // becomes "vaino".
    static std::string asciiOf(std::string_view utf8)
    {
        std::string out;
        for (size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                out += static_cast<char>(std::tolower(c));
                continue;
            }
            // ä ö å Ä Ö Å and the few other letters of the name tables
            const std::string_view rest = utf8.substr(i, 2);
            if (rest == "ä" || rest == "Ä" || rest == "å" || rest == "Å")
                out += 'a';
            else if (rest == "ö" || rest == "Ö")
                out += 'o';
            // Skips the second byte of the two-byte sequence just read.
            ++i;
        }
        return out;
    }

    std::string emailOf(const CPerson& p, CRand& rnd) const
    {
        const auto& firsts = p.male ? kMaleNames : kFemaleNames;
        static constexpr std::array<std::string_view, 4> kDomains = {"esimerkki.fi", "posti.example", "koti.example",
                                                                     "sahkoposti.example"};
        return asciiOf(firsts[static_cast<size_t>(p.first)]) + "." + asciiOf(kLastNames[static_cast<size_t>(p.last)])
            + "@" + std::string(kDomains[static_cast<size_t>(rnd.below(4))]);
    }

    std::string longNameOf(const CPerson& p, CRand& rnd) const
    {
        const auto& firsts = p.male ? kMaleNames : kFemaleNames;
        const std::string second(firsts[static_cast<size_t>(rnd.below(40))]);
        const std::string third(firsts[static_cast<size_t>(rnd.below(40))]);
        // Three given names and a double last name, e.g. "Anna Sofia Elli Virtanen-Salo"; the
        // added names may repeat the first.
        return std::string(firsts[static_cast<size_t>(p.first)]) + " " + second + " " + third + " "
            + std::string(kLastNames[static_cast<size_t>(p.last)]) + "-"
            + std::string(kLastNames[static_cast<size_t>(rnd.below(static_cast<int>(kLastNames.size())))]);
    }

    CEmergencyContact emergencyContact(uint16_t number, const CPerson& p, const CUnit& u, CRand& rnd) const
    {
        static constexpr std::array<std::string_view, 6> kRelations = {"Äiti", "Isä", "Sisar", "Veli", "Tytär",
                                                                       "Ystävä"};
        const bool male = rnd.chance(50);
        const auto& firsts = male ? kMaleNames : kFemaleNames;
        CEmergencyContact e;
        e.setNumber(number);
        // Sixty percent of contacts share the person's last name; the rest draw any last name.
        const int last = rnd.chance(60) ? p.last : rnd.below(static_cast<int>(kLastNames.size()));
        e.setContact(cp(std::string(firsts[static_cast<size_t>(rnd.below(40))]) + " "
                        + std::string(kLastNames[static_cast<size_t>(last)])));
        std::string info = std::string(kRelations[static_cast<size_t>(rnd.below(6))]);
        // In families the info says the contact serves the whole family, matching the one number
        // shared by its members.
        if (u.members.size() >= 2)
            info += ", koko perheen yhteyshenkilö";
        e.setInfo(cp(info));
        if (rnd.chance(30))
            e.setPhone(0, "03 " + std::to_string(rnd.range(200, 399)) + " " + std::to_string(rnd.range(1000, 9999)));
        // Slot 0 (landline) is filled 30 % of the time; slot 1 always gets a mobile number.
        e.setPhone(1, std::string(kMobilePrefixes[static_cast<size_t>(rnd.below(5))]) + " "
                          + std::to_string(rnd.range(100, 999)) + " " + std::to_string(rnd.range(1000, 9999)));
        e.setJw(rnd.chance(60));
        return e;
    }

    CKelvoDoc& doc_;
    CRand rnd_;
    uint64_t seed_;
    int persons_;
    CDate today_;
    // Month count of the report month, taken from the document when the builder is made.
    int rc_;   // report month count
    int base_; // oldest month count of the window
    std::vector<CPerson> people_;
    std::vector<CUnit> units_;
    // Flags per gender, first-name and last-name combination; see used().
    std::vector<char> usedNames_;
};

// Stores the message when the caller asked for one, and always returns false so callers can return
// fail(...) directly.
bool fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

// The archives' own openings tell nothing the user needs (the start-up notice of each).
class CQuietPrompter : public CPrompter {
public:
    // Notices are dropped, questions get their default answer and password requests are refused,
    // so an archive build never waits for input.
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer def, Icon) override { return def; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

// The same congregation as it stood j months earlier goes into the archive folder of that
// report month, as the month cycle would have left it there.
bool writeDemoArchives(const fs::path& dir, const CDemoOptions& opt, CMonth reportMonth, CDate today,
                       std::string* error)
{
    CQuietPrompter prompter;
    // Oldest archive first, each from a clock set j months back.
    for (int j = opt.archives; j >= 1; --j) {
        // Day capped at 28 so every month exists: today 30 March 2024 and j = 2 give month count
        // 2024 × 12 + 2 - 2, which is January 2024, day 28.
        const int months = today.year * 12 + (today.month - 1) - j;
        const CFixedClock earlier(CDate{months / 12, months % 12 + 1, std::min(today.day, 28)});
        const CMonth archived{reportMonth.count - j};
        const fs::path target = archiveFolder(dir, archived.index() + 1);
        // The archive is built in a hidden sibling folder and only renamed into place once
        // complete, so a failed build never leaves a half-written archive under the real name.
        const fs::path building = target.parent_path() / (".demo-" + target.filename().string());
        std::error_code ec;
        makePrivateFolders(target.parent_path());
        fs::remove_all(building, ec);
        CDemoOptions older = opt;
        // archives = 0 stops the nested call from writing archives of its own; names are never
        // shuffled in archives.
        older.archives = 0;
        older.shuffleNames = false;
        if (!writeDemoCongregation(building, older, prompter, earlier, error))
            return false;
        // A previous archive of that month is replaced; an error removing it surfaces through the
        // rename below.
        fs::remove_all(target, ec);
        fs::rename(building, target, ec);
        if (ec)
            return fail(error, formatText("Arkistokansiota %1 ei voi luoda: %2", {target.string(), ec.message()}));
        fs::permissions(target, fs::perms::owner_all, ec);
        // Each archive is entered in the backup history under a label for the earlier date; a
        // failure there stops the remaining archives.
        CHistoryEntry entry{archiveHistoryLabel(earlier.today()), target.string()};
        if (!recordInHistory(dir, entry, error))
            return false;
    }
    return true;
}

} // namespace

bool writeDemoCongregation(const fs::path& dir, const CDemoOptions& opt, CPrompter& prompter, const CClock& clock,
                           std::string* error)
{
    // Checked first, before anything touches the folder.
    if (opt.persons < 1 || opt.persons > kMaxPersons)
        return fail(error, formatText("Henkilöiden määrä %1 ei kelpaa: sallittu on 1–%2.",
                                      {std::to_string(opt.persons), std::to_string(kMaxPersons)}));
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        return fail(error, formatText("%1 ei ole kansio.", {dir.string()}));
    // Any existing data-set file, under whatever name findInFolder matches, stops the run without
    // changing the folder.
    for (const char* name : kDataSetFiles) {
        const fs::path found = findInFolder(dir, name);
        if (fileExists(found))
            return fail(error, formatText("Kansiossa %1 on jo aineisto (%2); sitä ei korvata.",
                                          {dir.string(), found.filename().string()}));
    }
    int folderError = 0;
    if (!makePrivateFolders(dir, &folderError)) // it will hold personal data: owner only
        return fail(error, formatText("Kansiota %1 ei voi luoda: %2", {dir.string(), fileErrorReason(folderError)}));

    CKelvoDoc doc(prompter, clock);
    if (!doc.open(dir))
        return fail(error, formatText("Kansiota %1 ei voi avata.", {dir.string()}));
    // A newly opened empty folder holds exactly one record; any other count means data already
    // exists.
    if (doc.count() != 1) {
        doc.close();
        return fail(error, formatText("Kansiossa %1 on jo aineisto; sitä ei korvata.", {dir.string()}));
    }

    CDemoBuilder builder(doc, opt);
    // Until sort, records sit in people_ order, which build's report and late-report steps rely
    // on.
    builder.build();
    doc.sort();
    doc.rebuildIndexes();
    // Must follow rebuildIndexes, since it counts through the active list's index.
    builder.writeMonthTable();
    // Comes after sort, since it finds records by id; on failure nothing is saved.
    if (!builder.writeContacts()) {
        doc.close();
        return fail(error, formatText("Esimerkkiaineiston laajennustietoja ei voitu kirjoittaa kansioon %1.",
                                      {dir.string()}));
    }
    if (opt.shuffleNames) {
        // The records are shuffled after all id-based steps, so names lose their creation order;
        // the indexes must be rebuilt to match.
        builder.shuffleRecords();
        doc.rebuildIndexes();
    }
    doc.setModified(true);
    // The contact tables are written by their own dialogs, not by Save all.
    const bool contactsSaved = doc.emergency().save(doc.folder()) && doc.specialNeeds().save(doc.folder());
    const bool saved = doc.saveAll(true) && contactsSaved;
    // Read before close, since the archives need the report month of the open document.
    const CMonth reportMonth = doc.reportMonth();
    doc.close();
    if (!saved)
        return fail(error, formatText("Esimerkkiaineiston tallennus kansioon %1 epäonnistui.", {dir.string()}));
    // Archives are written only after the main data set saved successfully.
    return writeDemoArchives(dir, opt, reportMonth, clock.today(), error);
}

} // namespace kelvo
