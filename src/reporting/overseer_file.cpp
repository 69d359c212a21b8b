/*
 * Opens a group's collection file (a .t09, or a .t19 saved from it), checks its size, month, ids
 * and remark numbers, and loads the publishers into a CKelvoDoc held only in memory, so the report
 * entry can work on them. fromBytes does all the checking and builds the data set; open and
 * openAsking read the file first, and continuation decides whether a saved .t19 can stand in for
 * the .t09. The file's records stay in raw_ and its late months in fileLate_. returnBytes merges
 * the data set's figures, late marks and renumbered remarks back into those bytes. saved_ holds
 * the last result, which modified() compares against and save and send refresh.
 */
#include "reporting/overseer_file.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "reporting/collect_strings.hpp"
#include "reporting/collection_file.hpp"
#include "reporting/overseer_strings.hpp"
#include "reporting/reporting_strings.hpp"
#include "store/month_totals.hpp"
#include "store/profile_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kelvo {

namespace fs = std::filesystem;

namespace {

// The largest file the header can describe: 255 publishers and 65535 remark entries.
constexpr uint64_t kLargestFile = static_cast<uint64_t>(kRecordSize) * 256 + uint64_t{collect::remarkSize} * 0xFFFF;

constexpr std::array<int, 6> kSlotWords = {field::Plcmts, field::Videos, field::Hours,
                                           field::RVs,    field::BiSt,   field::PioCredit};

// Shows nothing, answers every question with the default it is given and refuses every password,
// so continuation can test-open a .t19 without the user seeing anything.
class CSilentPrompter : public CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer d, Icon) override { return d; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

// Lower-cases only the extension, through unsigned char so bytes above 127 do not reach tolower as
// negative values; "Ryhmä3.T19" gives ".t19".
std::string lowerExtension(const fs::path& path)
{
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string monthYear(CMonth m) { return std::string(calendarMonthName(m.index())) + " " + std::to_string(m.year()); }

// The name of a record as it lies in the file (for messages before the data set exists).
std::string fileName(const CRecord& unshifted)
{
    // Trimming the joined names drops the middle space when either name is empty. The file text is
    // CP1252 and is converted for messages.
    return cp1252ToUtf8(trim(unshifted.text(field::fname) + " " + unshifted.text(field::lname)));
}

} // namespace

// The test ignores case, so ".T09" and ".t19" both pass.
bool isCollectionFileName(const fs::path& path)
{
    const std::string ext = lowerExtension(path);
    return ext == ".t09" || ext == ".t19";
}

fs::path returnFileFor(const fs::path& path)
{
    // A .t19 or any other name is returned unchanged, so a .t19 is saved over itself.
    if (lowerExtension(path) != ".t09")
        return path;
    std::string ext = path.extension().string();
    // Only the digit at index 2 is replaced, ".t09" -> ".t19" and ".T09" -> ".T19", so the
    // extension's case stays as it was.
    ext[2] = '1';
    fs::path out = path;
    out.replace_extension(ext);
    return out;
}

CMonth collectionMonthFor(int monthIndex, CDate today)
{
    // Counts months from January 2000 as 0 and adds one, so `after` is the month after today's.
    // For 15 Nov 2026 it is 26*12 + 10 + 1 = 323 (December 2026).
    const int after = (today.year - 2000) * 12 + (today.month - 1) + 1;
    // Steps back from `after` to the nearest month whose index is monthIndex; the +12 and second
    // %12 keep the step non-negative. With after 323: index 10 gives 323 - 1 = 322 (November
    // 2026), index 11 gives 323 itself, and index 0 gives 323 - 11 = 312 (January 2026).
    return CMonth{after - (((after - monthIndex) % 12) + 12) % 12};
}

// ---------------------------------------------------------------------------------------------

COverseerFile::COverseerFile(CPrompter& prompter, CMonth month)
    : clock_(CDate{month.next().year(), month.next().index() + 1, 1}), month_(month)
{
    // The data set's "today" is the month after the collection month, so its report month is
    // the collection month.
    doc_ = std::make_unique<CKelvoDoc>(prompter, clock_);
}

COverseerFile::~COverseerFile()
{
    // Closes the in-memory data set before the unique_ptr destroys it.
    if (doc_)
        doc_->close();
}

std::unique_ptr<COverseerFile> COverseerFile::open(const fs::path& path, CDate today, CPrompter& prompter,
                                                   std::string* error)
{
    // Every failure goes through fail, which fills *error only when the caller passed a pointer
    // and always returns null.
    auto fail = [&](std::string_view reason) {
        if (error)
            *error = formatText(txt::kOverseerCannotOpen, {path.string(), reason});
        return nullptr;
    };
    if (!isCollectionFileName(path))
        return fail(txt::kOverseerNotCollectionName);
    // The read is capped at the largest size a header can describe, so a huge file is not read
    // whole.
    const CCheckedRead file = readFileChecked(path, kLargestFile);
    if (file.status == CCheckedRead::Status::Missing)
        return fail(txt::kOverseerMissingFile);
    if (file.status == CCheckedRead::Status::Failed)
        return fail(fileErrorReason(file.error));
    // A file larger than the cap comes back cut to the cap, with fileSize still above data.size().
    // It is refused here by its real size, before fromBytes could report a misleading cut.
    if (file.fileSize > file.data.size())
        return fail(formatText(txt::kOverseerTooLarge, {std::to_string(file.fileSize)}));
    return fromBytes(file.data.data(), file.data.size(), path, today, prompter, error);
}

std::unique_ptr<COverseerFile> COverseerFile::fromBytes(const uint8_t* data, size_t size, const fs::path& name,
                                                        CDate today, CPrompter& prompter, std::string* error)
{
    auto fail = [&](std::string_view reason) {
        if (error)
            *error = formatText(txt::kOverseerCannotOpen, {name.string(), reason});
        return nullptr;
    };
    if (!isCollectionFileName(name))
        return fail(txt::kOverseerNotCollectionName);
    // At least a whole header record must be present before any header byte is read.
    if (size < static_cast<size_t>(kRecordSize))
        return fail(formatText(txt::kOverseerTooShort, {std::to_string(size)}));
    // The header's month byte is a month index, and only 0-11 are accepted.
    const int R = data[collect::month];
    if (R > 11)
        return fail(formatText(txt::kOverseerMonthOutOfRange, {std::to_string(R)}));
    // The publisher count is a single byte (0-255), and the remark count is a 16-bit value.
    const size_t n = data[collect::count];
    const size_t remarkCount = getU16(data + collect::remarkCount);
    // The size must equal the header plus n records plus the remark entries exactly. With n = 10
    // and 3 remarks that is kRecordSize*11 + remarkSize*3; a shorter and a longer file each get
    // their own message.
    const uint64_t expected = static_cast<uint64_t>(kRecordSize) * (n + 1) + uint64_t{collect::remarkSize} * remarkCount;
    if (size != expected) {
        const std::vector<std::string> args = {std::to_string(n), std::to_string(remarkCount), std::to_string(expected),
                                               std::to_string(size), std::to_string(size - std::min<uint64_t>(size, expected))};
        return fail(size < expected ? formatText(txt::kOverseerCut, {args[0], args[1], args[2], args[3]})
                                    : formatText(txt::kOverseerExtra, {args[0], args[1], args[2], args[3], args[4]}));
    }

    std::vector<std::string> remarks;
    const uint8_t* entries = data + kRecordSize * (n + 1);
    for (size_t k = 0; k < remarkCount; ++k) {
        const uint8_t* e = entries + k * collect::remarkSize;
        // Each entry's text must contain a zero byte within its first remarkText bytes, or the
        // entry is refused by its 1-based number.
        if (std::find(e, e + collect::remarkText, uint8_t{0}) == e + collect::remarkText)
            return fail(formatText(txt::kOverseerRemarkUnterminated, {std::to_string(k + 1)}));
        // remarks[k] is entry k + 1; the remark words in the records are these 1-based numbers.
        remarks.push_back(fieldText(e, collect::remarkText));
    }

    const CMonth month = collectionMonthFor(R, today);
    const int P = month.parity();
    const bool returned = lowerExtension(name) == ".t19";
    // The constructor is private, so the object is built with new rather than make_unique.
    std::unique_ptr<COverseerFile> f(new COverseerFile(prompter, month));
    f->path_ = name;
    f->group_ = data[collect::group];
    // The header is kept as read, so returnBytes can write it back with only the remark count
    // changed.
    std::memcpy(f->header_.data(), data, kRecordSize);
    f->email_ = fieldText(data + collect::email, collect::emailWidth);

    std::vector<CRecord> plain;
    for (size_t i = 0; i < n; ++i) {
        CRecord r;
        std::memcpy(r.data(), data + kRecordSize * (i + 1), kRecordSize);
        // raw_ is filled before shiftText(r, -1); plain and the data set get the shifted record.
        f->raw_.push_back(r);
        shiftText(r, -1);
        uint16_t late = 0;
        for (int j = 0; j < 12; ++j)
            if (j != R && r.u8(collectionLateByte(j)) != 0)
                late = static_cast<uint16_t>(late | (1u << j));
        f->fileLate_.push_back(late);
        f->extraLate_.push_back(0);
        plain.push_back(r);
    }

    // Ids find the publishers in the data set, which sorts them by name.
    for (size_t i = 0; i < n; ++i) {
        const uint16_t id = plain[i].id();
        // Ids below 10 are refused. Each id is also compared with every earlier one, and a repeat
        // names both publishers.
        if (id < 10)
            return fail(formatText(txt::kOverseerIdBad, {fileName(plain[i]), std::to_string(id)}));
        for (size_t k = 0; k < i; ++k)
            if (plain[k].id() == id)
                return fail(formatText(txt::kOverseerIdTwice, {std::to_string(id), fileName(plain[k]), fileName(plain[i])}));
    }

    // Remark words that name remark entries: every month of the collection parity, and in a
    // returned file also the late months of the year before (the secretary's import reads those
    // as entries too). The .t09's other words are numbers in the secretary's own remark table.
    auto namesEntry = [&](size_t i, int j, int p) {
        // A word names an entry for every month of the collection parity. In a .t19 it also does
        // so for a month after R of the other parity, when the file marks that month late for this
        // publisher.
        return p == P || (returned && j > R && (f->fileLate_[i] & (1u << j)) != 0);
    };
    for (size_t i = 0; i < n; ++i)
        for (int j = 0; j < 12; ++j)
            for (int p = 0; p < 2; ++p) {
                const uint16_t w = plain[i].word(field::Remark, j, p);
                // Only words that name entries must stay within 1..remarkCount; 0 means no remark.
                // Checking here, before the data set exists, lets the message use the file's
                // names.
                if (namesEntry(i, j, p) && w > remarkCount)
                    return fail(formatText(txt::kOverseerRemarkNumber,
                                           {fileName(plain[i]), std::to_string(w), std::string(calendarMonthName(j)),
                                            std::to_string(remarkCount)}));
            }

    // The data set in memory: the header with the collection month open, the publishers as they
    // are (the file holds active publishers only), and no notice at opening.
    auto files = std::make_shared<CPendingFiles>();
    Bytes main(static_cast<size_t>(kRecordSize) * (n + 1));
    CRecord header = makeHeaderRecord();
    // Only the header's collection month is given state 1; the header's other values come from
    // makeHeaderRecord.
    header.setMonthState(R, 1);
    std::memcpy(main.data(), header.data(), kRecordSize);
    for (size_t i = 0; i < n; ++i) {
        CRecord r = plain[i];
        r.setList(kListActive);
        std::memcpy(main.data() + kRecordSize * (i + 1), r.data(), kRecordSize);
    }
    files->put(kMainFile, std::move(main));
    CProfileFile profile;
    profile.setInt("Nag", txt::kKeyInUse, 1);
    const std::string ini = profile.serialize();
    files->put(kProfileFile, Bytes(ini.begin(), ini.end()));
    CKelvoDoc& doc = *f->doc_;
    doc.setMemoryFiles(files);
    // The data set opens from the memory files put above, so an empty path is passed.
    if (!doc.open(fs::path()))
        return fail(txt::kOverseerUnreadable);

    CRemarkTable& table = doc.remarks();
    // The table and late list are emptied so that they hold only what this file supplies.
    table.clear();
    doc.lateList().clear();
    for (size_t i = 0; i < n; ++i) {
        const int index = doc.indexOfId(plain[i].id());
        // Index 0 means the id was not found in the opened data set.
        if (index == 0)
            return fail(txt::kOverseerUnreadable);
        CRecord& r = doc.record(index);
        for (int j = 0; j < 12; ++j) {
            if ((f->fileLate_[i] & (1u << j)) != 0)
                doc.lateList().record(r.id(), static_cast<uint8_t>(j), static_cast<uint8_t>(R + 1));
            for (int p = 0; p < 2; ++p) {
                const uint16_t w = plain[i].word(field::Remark, j, p);
                // The word is cleared first, so a skipped word is left as 0 rather than as the
                // file's entry number.
                r.setWord(field::Remark, j, p, 0);
                // A zero word, a word that is not an entry number, and an entry whose text is
                // blank all leave no remark.
                if (w == 0 || !namesEntry(i, j, p) || trim(remarks[w - 1u]).empty())
                    continue;
                CRemark e;
                e.setText(remarks[w - 1u]);
                e.setMonthNumber(static_cast<uint8_t>(j + 1));
                e.setSlot(static_cast<uint8_t>(p));
                e.setId(r.id());
                // add returns 0 when the table is full. Otherwise its slot number replaces the
                // file's entry number in the record.
                const int slot = table.add(e);
                if (slot == 0)
                    return fail(formatText(txt::kOverseerTooManyRemarks, {std::to_string(kRemarkCapacity - 1)}));
                r.setWord(field::Remark, j, p, static_cast<uint16_t>(slot));
            }
        }
    }
    doc.countReportMonth();
    doc.setModified(false);
    // saved_ is what a save would write now, so modified() is false straight after opening, even
    // when that differs from the file's bytes.
    f->saved_ = f->returnBytes();
    return f;
}

std::optional<fs::path> COverseerFile::continuation(const fs::path& path, CDate today)
{
    if (lowerExtension(path) != ".t09")
        return std::nullopt;
    const fs::path t19 = returnFileFor(path);
    // Only the .t09's header is needed, for its group and month bytes.
    const CCheckedRead sent = readFileChecked(path, kRecordSize);
    const CCheckedRead back = readFileChecked(t19, kLargestFile);
    // Both files must read and hold a header, and the .t19 must not have been cut by the read cap.
    if (sent.status != CCheckedRead::Status::Ok || back.status != CCheckedRead::Status::Ok
        || sent.data.size() < static_cast<size_t>(kRecordSize) || back.data.size() < static_cast<size_t>(kRecordSize)
        || back.fileSize > back.data.size())
        return std::nullopt;
    if (sent.data[collect::group] != back.data[collect::group] || sent.data[collect::month] != back.data[collect::month])
        return std::nullopt;
    CSilentPrompter silent;
    // The .t19 must also pass the full checks of fromBytes. Its result is thrown away, and no
    // message can reach the user.
    if (!fromBytes(back.data.data(), back.data.size(), t19, today, silent, nullptr))
        return std::nullopt;
    return t19;
}

std::unique_ptr<COverseerFile> COverseerFile::openAsking(const fs::path& path, CDate today, CPrompter& prompter)
{
    fs::path from = path;
    if (const auto saved = continuation(path, today)) {
        // Yes, the default, continues from the .t19, No opens the .t09 afresh, and Cancel opens
        // nothing.
        const auto answer = prompter.ask(
            formatText(txt::kOverseerContinue, {path.filename().string(), saved->filename().string()}),
            CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes);
        if (answer == CPrompter::Answer::Cancel)
            return nullptr;
        if (answer == CPrompter::Answer::Yes)
            from = *saved;
    }
    std::string error;
    auto file = open(from, today, prompter, &error);
    // Any failure, including one from the .t19 chosen above, is shown as a warning, and null is
    // returned.
    if (!file)
        prompter.message(error, CPrompter::Icon::Warning);
    return file;
}

// ---------------------------------------------------------------------------------------------

std::string COverseerFile::monthText() const { return monthYear(month_); }

std::string COverseerFile::email() const
{
    const std::string address = trim(email_);
    const size_t at = address.find('@');
    // The address must contain '@' after at least one character: "a@b" is kept, while "@b" and
    // "ab" give an empty string.
    return at != std::string::npos && at > 0 ? cp1252ToUtf8(address) : std::string();
}

std::string COverseerFile::title() const
{
    return formatText(txt::kOverseerTitle, {std::to_string(group_), monthText()});
}

int COverseerFile::indexOfId(uint16_t id) const
{
    // Only ids that came from the file are looked up in the data set; any other id gives 0.
    for (const CRecord& r : raw_)
        if (r.id() == id)
            return doc_->indexOfId(id);
    return 0;
}

std::vector<COverseerRow> COverseerFile::rows() const
{
    std::vector<COverseerRow> out;
    for (size_t i = 0; i < raw_.size(); ++i) {
        COverseerRow row;
        row.position = static_cast<int>(i);
        row.id = raw_[i].id();
        // position keeps the file's order, while index is where the data set sorted the publisher.
        row.index = doc_->indexOfId(row.id);
        row.name = cp1252ToUtf8(doc_->displayName(row.index));
        row.reported = reportedOrRemark(*doc_, row.index, month_.index(), month_.parity());
        out.push_back(std::move(row));
    }
    // stable_partition puts unreported publishers first and keeps the file's order within each
    // part.
    std::stable_partition(out.begin(), out.end(), [](const COverseerRow& r) { return !r.reported; });
    return out;
}

int COverseerFile::missingCount() const
{
    int missing = 0;
    // Rebuilds all the rows on each call.
    for (const COverseerRow& r : rows())
        missing += r.reported ? 0 : 1;
    return missing;
}

std::string COverseerFile::countsText() const
{
    return std::string(txt::kPublishersCount) + ":  " + std::to_string(publisherCount()) + "     "
        + std::string(txt::kMissingReports) + ":  " + std::to_string(missingCount());
}

std::vector<CMonth> COverseerFile::recentMonths() const
{
    std::vector<CMonth> out;
    // Counts back from the collection month: for November 2026 this gives June to November 2026.
    for (int k = 5; k >= 0; --k)
        out.push_back(CMonth{month_.count - k});
    return out;
}

std::vector<CMonth> COverseerFile::lastYear() const
{
    std::vector<CMonth> out;
    // For November 2026 this gives December 2025 to November 2026.
    for (int k = 11; k >= 0; --k)
        out.push_back(CMonth{month_.count - k});
    return out;
}

std::string COverseerFile::remarkOf(const CRecord& r, int m, int p) const
{
    const uint16_t w = r.word(field::Remark, m, p);
    const CRemarkTable& table = doc_->remarks();
    // Word 0 and numbers outside the table give no text.
    if (w == 0 || w >= table.size())
        return {};
    std::string text = table.at(w).text();
    // Blank text counts as no remark; any other text is returned untrimmed.
    return trim(text).empty() ? std::string() : text;
}

uint16_t COverseerFile::lateMask(int position) const
{
    const size_t i = static_cast<size_t>(position);
    // Joins the file's marks, the special-pioneer months entered here and the late list entries
    // for this id with a month below 12.
    uint16_t mask = static_cast<uint16_t>(fileLate_[i] | extraLate_[i]);
    for (const CLateEntry& e : doc_->lateList().entries())
        if (e.id == raw_[i].id() && e.month < 12)
            mask = static_cast<uint16_t>(mask | (1u << e.month));
    // The collection month is never late: with collection index 9, a mask of 0x208 becomes 0x008.
    return static_cast<uint16_t>(mask & ~(1u << month_.index()));
}

COverseerMonth COverseerFile::monthOf(int index, CMonth month) const
{
    COverseerMonth out;
    out.month = month;
    const int m = month.index(), p = month.parity();
    const CRecord& r = doc_->record(index);
    out.reported = hasReported(r, m, p);
    out.kind = r.byte(field::Pio, m, p) & 3;
    out.hours = r.word(field::Hours, m, p);
    const uint16_t w = r.word(field::BiSt, m, p);
    // The BiSt word packs the quarter fraction (two bits at kFractionShift), the study count and
    // the shared flag.
    out.fraction = (w >> kFractionShift) & 3;
    out.studies = w & kStudiesMask;
    out.shared = (w & kSharedBit) != 0;
    out.credit = r.word(field::PioCredit, m, p);
    out.remark = cp1252ToUtf8(trim(remarkOf(r, m, p)));
    for (size_t i = 0; i < raw_.size(); ++i)
        if (raw_[i].id() == r.id())
            out.late = (lateMask(static_cast<int>(i)) & (1u << m)) != 0 && month.count < month_.count
                && month.count > month_.count - 12;
    return out;
}

std::vector<COverseerMonth> COverseerFile::lateReports(int index) const
{
    std::vector<COverseerMonth> out;
    // lastYear runs oldest first, so the result does too.
    for (CMonth m : lastYear()) {
        COverseerMonth month = monthOf(index, m);
        if (month.late)
            out.push_back(std::move(month));
    }
    return out;
}

std::string COverseerFile::lateText(const std::vector<COverseerMonth>& late)
{
    std::string out;
    for (const COverseerMonth& m : late) {
        const std::string cell = cellText(m);
        // Months are joined with "; ", and each month name is followed by its cell text when there
        // is one.
        out += (out.empty() ? "" : "; ") + std::string(calendarMonthName(m.month.index())) + (cell.empty() ? "" : " " + cell);
    }
    return out;
}

std::string COverseerFile::cellText(const COverseerMonth& m)
{
    // A month with neither a report nor a remark shows nothing.
    if (!m.carries())
        return {};
    std::vector<std::string> parts;
    // The hours part shows whenever a pioneer kind is set, so a pioneer with no hours still shows
    // 0.
    if (m.kind != 0 || m.hours != 0 || m.fraction != 0)
        parts.push_back(formatText(txt::kOverseerHoursShort,
                                   {std::to_string(m.hours) + std::string(txt::kQuarters[static_cast<size_t>(m.fraction)])}));
    if (m.studies != 0)
        parts.push_back(formatText(txt::kOverseerStudiesShort, {std::to_string(m.studies)}));
    std::string out = m.shared ? std::string(txt::kOverseerShared) : std::string();
    for (size_t k = 0; k < parts.size(); ++k)
        out += (k == 0 ? (out.empty() ? "" : " ") : ", ") + parts[k];
    if (!m.remark.empty())
        out += txt::kOverseerRemarkMark;
    return trim(out);
}

std::string COverseerFile::cellTooltip(const COverseerMonth& m)
{
    std::string out = monthYear(m.month);
    // The first line is always the month and year; each line after it is added only when its value
    // is set.
    if (m.kind != 0)
        out += "\n" + std::string(txt::kOverseerKinds[static_cast<size_t>(m.kind)]);
    if (m.shared)
        out += "\n" + std::string(txt::kSharedInMinistry);
    if (m.kind != 0 || m.hours != 0 || m.fraction != 0)
        out += "\n" + std::string(txt::kHours) + ": " + std::to_string(m.hours)
            + std::string(txt::kQuarters[static_cast<size_t>(m.fraction)]);
    if (m.studies != 0)
        out += "\n" + std::string(txt::kStudies) + ": " + std::to_string(m.studies);
    if (m.credit != 0)
        out += "\n" + formatText(txt::kOverseerCredit, {std::to_string(m.credit)});
    if (!m.remark.empty())
        out += "\n" + std::string(txt::kRemarksTitle) + ": " + m.remark;
    if (m.late)
        out += "\n" + std::string(txt::kOverseerLate);
    if (!m.carries())
        out += "\n" + std::string(txt::kOverseerMissing);
    return out;
}

std::string COverseerFile::afterEntry(const CReportEntry& entry, int index, bool stored)
{
    // Only a late report that was stored needs a note or a mark.
    if (!stored || !entry.late())
        return {};
    const CMonth chosen = entry.chosenMonth();
    const int m = chosen.index(), p = entry.chosenParity();
    const CRecord& r = doc_->record(index);
    for (size_t i = 0; i < raw_.size(); ++i) {
        if (raw_[i].id() != r.id())
            continue;
        // A special pioneer's late report is not put on the late list, but the secretary's import
        // takes it over when the file marks the month late.
        if ((r.byte(field::Pio, m, p) & 3) == 3 || (r.byte(field::Pio, month_.index(), month_.parity()) & 3) == 3) {
            extraLate_[i] = static_cast<uint16_t>(extraLate_[i] | (1u << m));
            return {};
        }
        if (entry.beyondLateReach())
            return formatText(txt::kOverseerBeyondReachStored, {cp1252ToUtf8(doc_->displayName(index)), monthYear(chosen)});
        if (entry.notAdded())
            return formatText(txt::kOverseerNotDelivered, {cp1252ToUtf8(doc_->displayName(index)), monthYear(chosen)});
    }
    return {};
}

// Starts from each file record and copies in, for all months and both parities, the data set's Pio
// byte and the six slot words. Every other byte keeps its file value.
Bytes COverseerFile::returnBytes() const
{
    const int R = month_.index(), P = month_.parity();
    Bytes out(static_cast<size_t>(kRecordSize) * (raw_.size() + 1));
    std::vector<std::string> entries;
    for (size_t i = 0; i < raw_.size(); ++i) {
        CRecord o = raw_[i];
        const CRecord& d = doc_->record(doc_->indexOfId(o.id()));
        for (int m = 0; m < 12; ++m)
            for (int p = 0; p < 2; ++p) {
                o.setByte(field::Pio, m, p, d.byte(field::Pio, m, p));
                for (int base : kSlotWords)
                    o.setWord(base, m, p, d.word(base, m, p));
            }
        const uint16_t late = lateMask(static_cast<int>(i));
        auto number = [&](int j, int p) {
            const std::string text = remarkOf(d, j, p);
            if (!text.empty())
                entries.push_back(text);
            // Entries are numbered in the order they are met, from 1. If the first publisher has
            // remarks in March and May, they get 1 and 2, and the next publisher's first remark
            // gets 3.
            o.setWord(field::Remark, j, p, text.empty() ? 0 : static_cast<uint16_t>(entries.size()));
        };
        for (int j = 0; j < 12; ++j) {
            if ((late & (1u << j)) != 0)
                o.setU8(collectionLateByte(j), 1);
            number(j, P);
        }
        // Months after R of the other parity are numbered only when late, as fromBytes reads them.
        for (int j = R + 1; j < 12; ++j)
            if ((late & (1u << j)) != 0)
                number(j, 1 - P);
        std::memcpy(out.data() + kRecordSize * (i + 1), o.data(), kRecordSize);
    }
    CRecord header = header_;
    // The header's remark count is the only header change, and the zero-filled entries follow the
    // last record.
    header.setU16(collect::remarkCount, static_cast<uint16_t>(entries.size()));
    std::memcpy(out.data(), header.data(), kRecordSize);
    for (const std::string& text : entries) {
        uint8_t e[collect::remarkSize] = {};
        setFieldText(e, collect::remarkText, text);
        out.insert(out.end(), e, e + collect::remarkSize);
    }
    return out;
}

bool COverseerFile::save(std::string* error)
{
    const Bytes bytes = returnBytes();
    if (!writeFileAtomic(returnPath(), bytes, error))
        return false;
    // saved_ changes only after a successful write, so modified() stays true when writing fails.
    saved_ = bytes;
    return true;
}

std::string COverseerFile::send(CMailer* mailer, bool* ok)
{
    // ok stays false on every path but the last.
    if (ok)
        *ok = false;
    std::string error;
    // Saving first means the mailed .t19 holds everything entered so far.
    if (!save(&error))
        return formatText(txt::kOverseerSaveFailed, {error});
    const std::string path = returnPath().string();
    const std::string to = email();
    if (to.empty())
        return formatText(txt::kOverseerNoAddress, {path});
    const std::string subject = std::string(txt::kCollectionFileWord) + " - " + std::string(calendarMonthName(month_.index()))
        + " - " + std::string(txt::kGroup) + " " + std::to_string(group_);
    const std::string body = formatText(txt::kOverseerMailBody, {std::to_string(group_), monthText()});
    // Without a mailer the kNoMailer text takes the place of a failure; an empty string from
    // sendMail means the mail was handed over.
    const std::string failure = mailer ? mailer->sendMail(to, subject, body, path) : std::string(txt::kNoMailer);
    if (!failure.empty())
        return formatText(txt::kOverseerMailFailed, {failure, path, to});
    if (ok)
        *ok = true;
    return formatText(txt::kOverseerMailHandedOver, {to, path});
}

} // namespace kelvo
