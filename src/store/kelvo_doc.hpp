#pragma once
// The document: owns every array of the data set for the whole run, opens, sorts, indexes and
// saves it.
#include "base/collation.hpp"
#include "base/platform.hpp"
#include "store/calendar.hpp"
#include "store/late_list.hpp"
#include "store/appointments.hpp"
#include "store/attendance.hpp"
#include "store/contacts.hpp"
#include "store/data_folder.hpp"
#include "store/extension.hpp"
#include "store/groups.hpp"
#include "store/month_table.hpp"
#include "store/profile_file.hpp"
#include "store/record.hpp"
#include "store/remarks.hpp"
#include "store/settings.hpp"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kMainFile = "tdat9.bin";
inline constexpr const char* kV7MainFile = "tdat7.bin";
inline constexpr int kV7ListFileLimit = 300;
inline constexpr int kMainFileMinSize = 400; // a tdat9.bin this short counts as missing

struct CIdEntry {
    uint16_t id = 0;
    int index = 0;
    uint8_t list = 0;
};

class CKelvoDoc {
public:
    CKelvoDoc(CPrompter& prompter, const CClock& clock);
    ~CKelvoDoc();
    CKelvoDoc(const CKelvoDoc&) = delete;
    CKelvoDoc& operator=(const CKelvoDoc&) = delete;

    // Opening at start-up. False: the program does not start (nothing has been written).
    bool open(const std::filesystem::path& dataFolder);
    // Save all. True only when every file was written (or, in a previous-month view, when there
    // was nothing to write). onLeaving: the marks of tlt15.dat are not read back.
    bool saveAll(bool onLeaving = false);

    enum class LeaveResult { Closed, Cancelled, SaveFailed };
    // Leaving with the save question; Closed means the document is closed.
    LeaveResult leave();
    // Closing without a question (the undo copy is removed; nothing is restored or saved).
    void close();
    // Reload from the current folder. A given month becomes the report month and the default one.
    bool reload(std::optional<CMonth> month = std::nullopt);

    // --- Record array (index 0 is the header) ---
    int count() const { return static_cast<int>(records_.size()); }
    CRecord& record(int i) { return records_[static_cast<size_t>(i)]; }
    const CRecord& record(int i) const { return records_[static_cast<size_t>(i)]; }
    CRecord& header() { return records_[0]; }
    const CRecord& header() const { return records_[0]; }
    std::vector<CRecord>& records() { return records_; }
    const std::vector<CRecord>& records() const { return records_; }
    // Appends a record (false when the array is full).
    bool append(const CRecord& r);

    int compare(int i, int j) const;
    void swap(int i, int j);
    void sort();
    // Moves record k to its place in name order with the duplicate-name check; 1 or 0.
    int placeAndCheck(int k, bool check);
    // The record whose name equals record k's that placing k would ask about: the first of them
    // in name order, where a person on another list does not count for an added active one
    // (check); 0 when there is none.
    int namesakeOf(int k, bool check = true) const;
    // Many persons placed in a row (the imports): while a batch is open, placeAndCheck checks the
    // name against collation keys made once and leaves an added record at the end, and the end
    // of the batch sorts once and rebuilds the index lists. The order is the one that placing
    // them one by one gives, without a sort of the whole register for each.
    void beginBatchPlacement();
    void endBatchPlacement();
    bool inBatchPlacement() const { return batch_ != nullptr; }
    void rebuildIndexes();
    void repairDuplicateIds();
    int countList(int kind) const;
    const std::vector<int>& listIndexes(int kind) const { return lists_[static_cast<size_t>(kind)]; }
    const std::vector<CIdEntry>& idIndex() const { return idIndex_; }
    int coIndex() const { return coIndex_; }
    // Record index of a person by id (ids 0-9 are never found); 0 when none.
    int indexOfId(uint16_t id) const;
    // Display name (CP1252) with the settings' name order; lastNameFirst asks for it as well.
    std::string displayName(int i, bool lastNameFirst = false) const;
    // The person's extension texts (empty when none).
    CExtension extensionOf(int i) const;

    // Inspection only (kelvo-cli info and dump, run without the folder's lock): opening neither
    // finishes an interrupted save nor removes its leftovers (a committed one is read as if it
    // were finished), and nothing can be saved.
    void setInspectOnly(bool on) { inspectOnly_ = on; }
    // Data files that differ from the last commit's record are accepted without the question
    // (kelvo-cli accept-files).
    void setAcceptChangedFiles(bool on) { acceptChangedFiles_ = on; }
    // The files differed from the record and the user did not accept them.
    bool recordDeclined() const { return recordDeclined_; }
    bool inspectOnly() const { return inspectOnly_; }
    // The data set lives in memory (fuzzing, benchmarks): files are read from `files` first (then
    // from the folder given to open, which may be empty), Save all puts its files there instead of
    // committing them, and nothing on disk is touched. Set before open.
    void setMemoryFiles(std::shared_ptr<CPendingFiles> files) { memoryFiles_ = std::move(files); }
    // What opening found and did about an interrupted save.
    const CRecovery& lastRecovery() const { return recovery_; }
    // Files found unreadable or damaged at the last open or reload (they make the data read-only).
    std::vector<CFileProblem> fileProblems() const { return *problems_; }
    // The reason the data set is read-only (empty when it is not).
    const std::string& readOnlyReason() const { return readOnlyReason_; }
    // Changes waiting for the next Save all (repairs found at opening, extension texts).
    bool hasPendingFiles() const { return !pending_->empty(); }

    // --- State ---
    bool modified() const { return modified_; }
    void setModified(bool on = true) { modified_ = on; }
    bool readOnly() const { return readOnly_; }
    // The data set on disk no longer matches what is in memory (a restore cut off past its
    // commit point): nothing may be saved until it is opened again.
    void setReadOnly(const std::string& reason)
    {
        readOnly_ = true;
        readOnlyReason_ += (readOnlyReason_.empty() ? "" : "\n") + reason;
    }
    bool previousMonthView() const { return previousMonthView_; }
    bool converted() const { return converted_; }
    bool passwordSet() const;
    CDate today() const { return today_; }
    CMonth reportMonth() const { return reportMonth_; }
    CMonth defaultReportMonth() const { return defaultReportMonth_; }
    int reportMonthIndex() const { return reportMonth_.index(); }
    int reportYear() const { return reportMonth_.year2(); }
    int reportParity() const { return reportMonth_.parity(); }
    int todayYear2() const { return todayYear2_; }
    uint16_t lastEnteredId() const { return lastEnteredId_; }
    void setLastEnteredId(uint16_t id) { lastEnteredId_ = id; }
    const std::array<bool, 6>& availableArchives() const { return archives_; }
    const CTotals& totals() const { return totals_; }

    CDataFolder& folder() { return folder_; }
    const CDataFolder& folder() const { return folder_; }
    CSettings& settings() { return settings_; }
    const CSettings& settings() const { return settings_; }
    CProfileFile& profile() { return profile_; }
    CRemarkTable& remarks() { return remarks_; }
    const CRemarkTable& remarks() const { return remarks_; }
    CExtensionFile& extensions() { return extensions_; }
    const CExtensionFile& extensions() const { return extensions_; }
    CGroupTable& groups() { return groups_; }
    const CGroupTable& groups() const { return groups_; }
    CAppointmentTable& appointments() { return appointments_; }
    const CAppointmentTable& appointments() const { return appointments_; }
    CEmergencyTable& emergency() { return emergency_; }
    const CEmergencyTable& emergency() const { return emergency_; }
    CSpecialNeedsTable& specialNeeds() { return specialNeeds_; }
    const CSpecialNeedsTable& specialNeeds() const { return specialNeeds_; }
    CAttendance& attendance() { return attendance_; }
    const CAttendance& attendance() const { return attendance_; }
    CMonthTable& monthTable() { return monthTable_; }
    const CMonthTable& monthTable() const { return monthTable_; }
    CLateList& lateList() { return lateList_; }
    const CLateList& lateList() const { return lateList_; }
    CPrompter& prompter() { return prompter_; }

    // --- Steps that belong to the month cycle, the password lock, the archive and the exports ---
    // Today (with the early-start rule) and the report month.
    void establishReportMonth();
    // The password question at opening (askOld off) and before a change (askOld on).
    bool checkPassword(bool askOld);
    // Which of the six months before the report month have an archive.
    void findAvailableArchives();
    // The data folder's Roll folder, where the month archives are (on disk or in memory).
    CDataFolder archiveRoot() const;
    // Recounts the report month's totals; an open month's totals go into the month table.
    void countReportMonth();
    // The start-up warning about unenciphered export files left in the data folder.
    void warnAboutExportFiles();

    // --- The month cycle ---
    // The report month the user works in; while a previous month is viewed, the one it was
    // entered from (the months of "Näytä aiemmat raportit" count back from it).
    CMonth realReportMonth() const { return previousMonthView_ ? monthBeforeView_ : reportMonth_; }
    // Another report month chosen in the month dialog. The records in memory stay (nothing
    // unsaved is read over from disk); the late reports of the month left are kept in their
    // latemark bytes, and what depends on the month (last-entered id, late list, available
    // archives, totals) is derived again.
    void changeReportMonth(CMonth month);
    // The late list of the report month, from the latemark bytes.
    void rebuildLateList();
    // Permanent deletion: household links to the person cleared, the person's remarks blanked,
    // the appointments removed, the record taken out of the array, the indexes rebuilt.
    void removePerson(int index);

    enum class ViewResult { Entered, Cancelled, SaveFailed };
    // Views the archived month k (1-6) months before the real report month, read-only. With
    // unsaved changes asks the save question first (Yes saves, No restores remark9.dat from its
    // undo copy, Cancel stops).
    ViewResult enterPreviousMonth(int monthsBack);
    // Back to the data folder and the default report month.
    void leavePreviousMonth();
    // The folder the data set is read from: the data folder or the viewed month's archive.
    const std::filesystem::path& currentFolder() const { return folder_.current(); }

    // Toggle commands of the settings.
    void toggleNoNotice();
    void toggleAutoCap();
    void toggleFirstNameFirst();

private:
    void rebuildIdLookup();
    bool loadMainFile();
    void readV7Main(const CReadResult& file);
    void appendV7ListFiles();
    void convertV7SideFiles();
    void unshiftIfNeeded();
    void validateExtensionLinks();
    void loadSideTablesAfterSort();
    // Data files whose length is impossible for their layout, and links or devices in their
    // place, are problems: the data set opens read-only.
    void checkFileLayouts();
    void reportWriteFailure(const std::string& path, const std::string& reason = {});
    bool prepareFolder();
    void takeFileProblems(bool atOpen);
    void checkCommitRecord();
    bool commitPending();
    bool duplicateHandling(int k, int i, bool check);
    struct CBatch;
    std::string batchKey(int i) const;
    void indexBatch();
    int placeInBatch(int k, bool check);
    std::unique_ptr<CBatch> batch_;
    std::string sortName(int i) const;
    void moveRecord(int from, int to);

    CPrompter& prompter_;
    const CClock& clock_;
    CNameCollator collator_{"fi"};

    CDataFolder folder_;
    CProfileFile profile_;
    bool profileChangedAtOpen_ = false;
    CSettings settings_;

    std::vector<CRecord> records_;
    std::array<std::vector<int>, 5> lists_;
    std::vector<CIdEntry> idIndex_;
    // Record index by id (0: none), so reports that follow links between persons (households,
    // emergency forms) look a person up in constant time; kept with idIndex_.
    std::vector<uint16_t> indexById_;
    int coIndex_ = 0;

    CRemarkTable remarks_;
    CExtensionFile extensions_;
    CGroupTable groups_;
    CAppointmentTable appointments_;
    CEmergencyTable emergency_;
    CSpecialNeedsTable specialNeeds_;
    CAttendance attendance_;
    CMonthTable monthTable_;
    CLateList lateList_;
    CTotals totals_{};

    CDate today_;
    int todayYear2_ = 0;
    CMonth reportMonth_;
    CMonth defaultReportMonth_;
    CMonth monthBeforeView_;
    uint16_t lastEnteredId_ = 0;
    std::array<bool, 6> archives_{};

    bool modified_ = false;
    bool readOnly_ = false;
    std::string readOnlyReason_;
    bool previousMonthView_ = false;
    bool converted_ = false;
    bool open_ = false;
    std::array<uint8_t, 12> v7Table_{};
    std::vector<std::string> failedWrites_;

    bool inspectOnly_ = false;
    bool acceptChangedFiles_ = false;
    bool recordDeclined_ = false;
    CRecovery recovery_;
    std::shared_ptr<CPendingFiles> pending_ = std::make_shared<CPendingFiles>();
    std::shared_ptr<std::vector<CFileProblem>> problems_ = std::make_shared<std::vector<CFileProblem>>();
    std::string mainFileProblem_; // the main file cannot be read or is not a data file
    std::shared_ptr<CPendingFiles> memoryFiles_;
};

// A batch of placements for as long as it lives (ended on every way out).
class CBatchPlacement {
public:
    explicit CBatchPlacement(CKelvoDoc& doc) : doc_(doc) { doc_.beginBatchPlacement(); }
    ~CBatchPlacement() { doc_.endBatchPlacement(); }
    CBatchPlacement(const CBatchPlacement&) = delete;
    CBatchPlacement& operator=(const CBatchPlacement&) = delete;

private:
    CKelvoDoc& doc_;
};

} // namespace kelvo
