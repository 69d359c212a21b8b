#pragma once
// The group overseer's side of a collection file: a .t09 from the secretary (or the .t19 saved
// from it) opened without any data folder, the group's reports entered with the report entry
// rules, and the .t19 written beside it and mailed back.
//
// The records are held in a data set that lives only in memory, with the collection month as its
// report month, so that the report entry model works on them as it does on the secretary's. The
// file's own bytes are kept: saving writes them back with only the report figures, the late
// marks and the renumbered remarks changed.
#include "base/file_io.hpp"
#include "base/platform.hpp"
#include "reporting/report_entry.hpp"
#include "store/calendar.hpp"
#include "store/kelvo_doc.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// "Ryhmä3.t09" or "ryhmä3.T19": a name the overseer's side opens.
bool isCollectionFileName(const std::filesystem::path& path);
// Where the overseer's reports are saved: the .t19 beside a .t09 ("Ryhmä3.t09" -> "Ryhmä3.t19",
// the extension's case kept); a .t19 is saved over itself.
std::filesystem::path returnFileFor(const std::filesystem::path& path);
// The collection month of a file's month index as seen on `today`: the latest month with that
// index that is not later than the month after today's (a file may collect the month after the
// report month).
CMonth collectionMonthFor(int monthIndex, CDate today);

// One month of a publisher as the overseer's window and kelvo-cli show it.
struct COverseerMonth {
    CMonth month;
    bool reported = false;    // by the has-reported rule
    bool late = false;        // marked late in the file (or entered late here)
    int kind = 0;             // pioneer kind 0-3
    int hours = 0;
    int fraction = 0;         // 0-3 quarters
    int studies = 0;
    bool shared = false;
    int credit = 0;
    std::string remark;       // UTF-8
    bool carries() const { return reported || !remark.empty(); }
};

struct COverseerRow {
    int position = 0;   // the publisher's place in the file (0-based)
    int index = 0;      // record index in the work data set (for the report entry)
    uint16_t id = 0;
    std::string name;   // UTF-8 display name
    bool reported = false; // the collection month has a report or a remark
};

class COverseerFile {
public:
    // Reads and checks a collection file (bytes of a file called `name`, a .t09 or .t19).
    // Nothing is kept when it is damaged: *error then names the file and what is wrong.
    // Messages of the report entry go through prompter.
    static std::unique_ptr<COverseerFile> fromBytes(const uint8_t* data, size_t size, const std::filesystem::path& name,
                                                    CDate today, CPrompter& prompter, std::string* error);
    // Reads the file at path (fromBytes; a file that cannot be read gets its reason).
    static std::unique_ptr<COverseerFile> open(const std::filesystem::path& path, CDate today, CPrompter& prompter,
                                               std::string* error);
    // The .t19 to continue from when the .t09 at path is opened: the one beside it when it is a
    // sound file of the same group and month; nullopt otherwise.
    static std::optional<std::filesystem::path> continuation(const std::filesystem::path& path, CDate today);

    // Opening as the window does: when a .t19 already saved beside the .t09 can be continued,
    // asks whether to (Cancel opens nothing); a damaged file's message is shown. Null when
    // nothing was opened.
    static std::unique_ptr<COverseerFile> openAsking(const std::filesystem::path& path, CDate today,
                                                     CPrompter& prompter);

    ~COverseerFile();
    COverseerFile(const COverseerFile&) = delete;
    COverseerFile& operator=(const COverseerFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path returnPath() const { return returnFileFor(path_); }
    int group() const { return group_; }
    CMonth month() const { return month_; }
    std::string monthText() const; // "Marraskuu 2026"
    std::string email() const;     // UTF-8; empty when the header holds no usable address
    std::string title() const;     // "Ryhmän 3 raportit – Marraskuu 2026"

    // The publishers: those not yet reported for the collection month first, each part in the
    // file's order.
    std::vector<COverseerRow> rows() const;
    int publisherCount() const { return static_cast<int>(raw_.size()); }
    int missingCount() const;
    std::string countsText() const; // "Julistajat:  10     Puuttuvat raportit:  3"
    // The six months up to the collection month, oldest first.
    std::vector<CMonth> recentMonths() const;
    // The twelve months up to the collection month, oldest first.
    std::vector<CMonth> lastYear() const;
    COverseerMonth monthOf(int index, CMonth month) const;
    // The late reports of a publisher (months of the year before the collection month that the
    // file marks late or that were entered late here), oldest first.
    std::vector<COverseerMonth> lateReports(int index) const;
    // "Huhtikuu ✓; Lokakuu ✓ 2 rt"
    static std::string lateText(const std::vector<COverseerMonth>& late);
    // "✓ 2 rt", "45 t, 3 rt", "" when nothing (a remark adds " *"); the tooltip spells it out.
    static std::string cellText(const COverseerMonth& m);
    static std::string cellTooltip(const COverseerMonth& m);
    // Record index of a publisher by id; 0 when the file has none.
    int indexOfId(uint16_t id) const;

    // The data set the report entry model works on.
    CKelvoDoc& doc() { return *doc_; }
    const CKelvoDoc& doc() const { return *doc_; }
    // After the report entry for `index` closed (stored: the record was written back). Returns a
    // note for the overseer, empty when there is none (a correction the secretary's import would
    // pass over).
    std::string afterEntry(const CReportEntry& entry, int index, bool stored);

    // The .t19 as it would be saved now.
    Bytes returnBytes() const;
    // Something was entered that is not saved yet.
    bool modified() const { return returnBytes() != saved_; }
    // Writes the .t19 atomically beside the opened file. On failure *error says why (Finnish).
    bool save(std::string* error);
    // Saves, then mails the .t19 to the header's address. Returns the message to show; ok tells
    // whether the mail was handed to the mail program. mailer may be null (no mail program).
    std::string send(CMailer* mailer, bool* ok = nullptr);

private:
    COverseerFile(CPrompter& prompter, CMonth month);
    std::string remarkOf(const CRecord& r, int m, int p) const;
    uint16_t lateMask(int position) const;

    CFixedClock clock_;
    std::unique_ptr<CKelvoDoc> doc_;
    std::filesystem::path path_;
    CMonth month_;
    int group_ = 0;
    std::string email_;               // CP1252 as in the header
    CRecord header_;                  // the header record as in the file
    std::vector<CRecord> raw_;        // the publisher records as in the file (shifted)
    std::vector<uint16_t> fileLate_;  // late months marked in the file, bit m = month index m
    std::vector<uint16_t> extraLate_; // late reports entered here that are not on the late list
    Bytes saved_;                     // what the last save wrote (or the opened file would give)
};

} // namespace kelvo
