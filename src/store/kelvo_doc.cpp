#include "store/kelvo_doc.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "store/month_totals.hpp"
#include "store/marks.hpp"
#include "store/month_archive.hpp"
#include "store/backup_history.hpp"
#include "store/commit_record.hpp"
#include "store/data_files.hpp"
#include "store/move_journal.hpp"
#include "store/store_strings.hpp"
#include "store/v7_side.hpp"

#include <algorithm>
#include <map>
#include <new>
#include <cstring>
#include <bitset>

namespace fs = std::filesystem;

namespace kelvo {

namespace {

std::string utf8(std::string_view cp1252) { return cp1252ToUtf8(cp1252); }

const char* fieldLabel(const CTextField* f)
{
    if (f == &field::fname) return "Etunimi";
    if (f == &field::lname) return "Sukunimi";
    if (f == &field::addr) return "Osoite";
    if (f == &field::phone) return "Kotipuhelin";
    if (f == &field::phone2) return "Matkapuhelin";
    if (f == &field::phone3) return "Työpuhelin";
    if (f == &field::bapdate) return "Kastepäivä";
    if (f == &field::birdate) return "Syntymäaika";
    return f->name;
}

} // namespace

CKelvoDoc::CKelvoDoc(CPrompter& prompter, const CClock& clock) : prompter_(prompter), clock_(clock)
{
    records_.push_back(makeHeaderRecord());
}

CKelvoDoc::~CKelvoDoc() = default;

void CKelvoDoc::reportWriteFailure(const std::string& path, const std::string& reason)
{
    failedWrites_.push_back(path);
    std::string text = formatText(txt::kCannotCreate, {path});
    if (!reason.empty())
        text += "\n\n" + formatText(txt::kFailureReason, {reason});
    prompter_.message(text, CPrompter::Icon::Error);
}

// ---------------------------------------------------------------------------------------------
// Opening

bool CKelvoDoc::prepareFolder()
{
    problems_->clear();
    recovery_ = {};
    if (memoryFiles_) {
        memoryFiles_->setHoldsEverything(true);
        pending_ = memoryFiles_;
        folder_.attachPending(pending_);
        return true;
    }
    pending_->clear();
    if (inspectOnly_) {
        // Read a committed restore and a committed save as finished, without finishing them on
        // disk.
        for (auto& [key, from] : movedButUnfinished(folder_.root())) {
            if (!from) {
                pending_->put(key, std::nullopt);
                continue;
            }
            CCheckedRead r = readRegularFile(*from, kDataFileMaxBytes);
            if (r.status == CCheckedRead::Status::Ok)
                pending_->put(key, std::move(r.data));
        }
        for (auto& [key, f] : committedButUnfinished(folder_.root()))
            pending_->put(f.name, f.data);
        return true;
    }
    recovery_ = recoverFolder(folder_.root());
    if (!recovery_.ok) {
        prompter_.message(formatText(txt::kRecoveryFailed, {fileErrorText(recovery_.error.error, recovery_.error.path)}),
                          CPrompter::Icon::Error);
        return false;
    }
    if (recovery_.oldRestoreRolledBack)
        prompter_.message(txt::kOldRestoreRolledBack, CPrompter::Icon::Information);
    if (recovery_.movesRolledBack) {
        const auto kind = static_cast<MoveKind>(recovery_.movesKind);
        prompter_.message(formatText(txt::kMovesRolledBack,
                                     {kind == MoveKind::Archive ? txt::kWhatArchive
                                          : kind == MoveKind::Undo ? txt::kWhatUndo
                                                                   : txt::kWhatRestore,
                                      fileErrorText(recovery_.movesStoppedBy.error, recovery_.movesStoppedBy.path)}),
                          CPrompter::Icon::Warning);
    }
    if (recovery_.movesCompleted || recovery_.movesDiscarded) {
        const auto kind = static_cast<MoveKind>(recovery_.movesKind);
        const bool done = recovery_.movesCompleted;
        prompter_.message(kind == MoveKind::Archive ? (done ? txt::kArchiveCompleted : txt::kArchiveDiscarded)
                              : kind == MoveKind::Undo ? (done ? txt::kUndoCompleted : txt::kUndoDiscarded)
                                                       : (done ? txt::kRestoreCompleted : txt::kRestoreDiscarded),
                          CPrompter::Icon::Information);
    }
    if (recovery_.completed)
        prompter_.message(txt::kRecoveryCompleted, CPrompter::Icon::Information);
    else if (recovery_.discarded)
        prompter_.message(txt::kRecoveryDiscarded, CPrompter::Icon::Information);
    return true;
}

void CKelvoDoc::takeFileProblems(bool atOpen)
{
    (void)atOpen;
    if (problems_->empty())
        return;
    std::string lines;
    for (const auto& p : *problems_)
        lines += (lines.empty() ? "" : "\n") + p.name + ": " + p.reason;
    readOnly_ = true;
    readOnlyReason_ += (readOnlyReason_.empty() ? "" : "\n") + lines;
    prompter_.message(formatText(txt::kDamagedFiles, {lines}), CPrompter::Icon::Warning);
}

bool CKelvoDoc::open(const fs::path& dataFolder)
{
    modified_ = false;
    previousMonthView_ = false;
    readOnly_ = false;
    recordDeclined_ = false;
    readOnlyReason_.clear();
    mainFileProblem_.clear();
    converted_ = false;
    settings_ = CSettings{};
    settings_.language = std::string(txt::kLanguage);

    std::error_code ec;
    if (!memoryFiles_ && !fs::is_directory(dataFolder, ec)) {
        prompter_.message("Tietokansiota ei löydy: " + dataFolder.string(), CPrompter::Icon::Error);
        return false;
    }
    folder_ = CDataFolder(fs::absolute(dataFolder, ec));
    folder_.setWriteFailureHandler([this](const std::string& p, const std::string& why) { reportWriteFailure(p, why); });
    folder_.attachPending(pending_);
    folder_.attachProblems(problems_);
    // A reader without the folder's lock waits while a writer's commit is under way, and holds
    // the next one off until it has read everything.
    std::optional<CCommitGuard> readGuard;
    if (inspectOnly_ && !memoryFiles_)
        readGuard.emplace(folder_.root(), CCommitGuard::Mode::Read);
    if (!prepareFolder())
        return false;

    checkFileLayouts();
    profile_ = CProfileFile{};
    if (auto ini = folder_.read(kProfileFile)) {
        const std::string bad = profileTextProblem(ini->data.data(), ini->data.size());
        if (!bad.empty())
            folder_.reportDamage(kProfileFile, bad);
        profile_.parse(std::string_view(reinterpret_cast<const char*>(ini->data.data()), ini->data.size()));
    }
    settings_.read(profile_);
    settings_.readBlock(folder_);

    establishReportMonth();

    records_.clear();
    extensions_.load(folder_);
    bool wasConverted = false;
    try {
        wasConverted = loadMainFile();
    } catch (const std::bad_alloc&) {
        records_.clear();
        records_.push_back(makeHeaderRecord());
        prompter_.message(txt::kNoMemory, CPrompter::Icon::Error);
        return false;
    }
    if (!mainFileProblem_.empty()) {
        // Never an empty data set in place of one that could not be read: its next save would
        // destroy everything.
        prompter_.message(mainFileProblem_, CPrompter::Icon::Error);
        records_.clear();
        records_.push_back(makeHeaderRecord());
        return false;
    }
    if (wasConverted)
        appendV7ListFiles();
    unshiftIfNeeded();
    sort();
    bool truncated = false;
    appointments_.load(folder_, &truncated);
    rebuildIndexes();
    repairDuplicateIds();
    validateExtensionLinks();

    // The password comes first, so a wrong one shows nothing of the data set.
    if (!checkPassword(false)) {
        records_.clear();
        records_.push_back(makeHeaderRecord());
        return false;
    }
    checkCommitRecord();
    if (profileChangedAtOpen_) {
        // Stale early-start values, cleared: they go to disk with the next Save all (opening
        // writes nothing), and they are no change of the user's to ask about on leaving.
        const std::string ini = profile_.serialize();
        folder_.write(kProfileFile, ini.data(), ini.size());
        profileChangedAtOpen_ = false;
    }

    if (wasConverted)
        convertV7SideFiles();
    loadSideTablesAfterSort();

    if (wasConverted) {
        if (folder_.exists("meeting.dat"))
            prompter_.message(txt::kMeetingNotConverted, CPrompter::Icon::Information);
        const int R = reportMonthIndex();
        header().setMonthState(R, header().word(field::Remark, R, reportParity()) == reportYear() ? 1 : 2);
    }

    attendance_.load(folder_);
    remarks_.load(folder_, records_, !previousMonthView_);
    if (remarks_.lastLoad().entriesNotLoaded > 0)
        prompter_.message(formatText(txt::kTableCut, {kRemarkFile, std::to_string(kRemarkCapacity)}),
                          CPrompter::Icon::Warning);
    findAvailableArchives();
    countReportMonth();
    takeFileProblems(true);
    open_ = true;

    if (!settings_.noNotice) {
        prompter_.message(std::string(txt::kNotice1) + "  " + std::string(txt::kNotice2) + "  "
                              + std::string(txt::kNotice3),
                          CPrompter::Icon::Information);
    }
    warnAboutExportFiles();
    return true;
}

void CKelvoDoc::establishReportMonth()
{
    today_ = clock_.today();
    profileChangedAtOpen_ = settings_.applyEarlyStart(today_, profile_) || profileChangedAtOpen_;
    if (today_.year > 2000)
        todayYear2_ = twoDigitYear(today_.year);
    reportMonth_ = reportMonthFor(today_.year, today_.month);
    defaultReportMonth_ = reportMonth_;
    if (settings_.language != "ptg")
        settings_.firstNameFirst = 0;
}

bool CKelvoDoc::checkPassword(bool askOld)
{
    const std::string stored = header().text(field::fname);
    if (stored == " ")
        return true;
    return prompter_.askPassword(askOld ? txt::kAskOldPassword : txt::kAskPassword, utf8(stored));
}

bool CKelvoDoc::passwordSet() const { return header().text(field::fname) != " "; }

CDataFolder CKelvoDoc::archiveRoot() const
{
    CDataFolder root = folder_;
    root.resetCurrent();
    return root.below(kArchiveRoot);
}

void CKelvoDoc::findAvailableArchives()
{
    archives_.fill(false);
    if (previousMonthView_)
        return;
    // At opening the report month is the default one; after the month dialog chose another,
    // the months back count from that one, as the menu and the view do.
    const int R = reportMonth_.index();
    const CDataFolder roll = archiveRoot();
    for (int k = 1; k <= 6; ++k) {
        int n = R - k + 1;
        if (n <= 0)
            n += 12;
        // An archive behind a link is not the data folder's own: it is neither read nor copied.
        const std::filesystem::path month = findInFolder(roll.current(), archiveFolderName(n));
        archives_[static_cast<size_t>(k - 1)] = pathKind(roll.current()) == PathKind::Directory
            && pathKind(month) == PathKind::Directory && roll.below(archiveFolderName(n)).exists(kMainFile);
    }
}

void CKelvoDoc::countReportMonth()
{
    const int R = reportMonthIndex();
    totals_ = countMonth(records_, lists_[kListActive], lateList_, R, reportYear());
    if (header().monthState(R) == 1)
        monthTable_.setTotals(R, reportParity(), totals_);
}

void CKelvoDoc::warnAboutExportFiles()
{
    // Filled in with the exports: until then no export files exist to warn about.
}

// ---------------------------------------------------------------------------------------------
// Loading the main file

bool CKelvoDoc::loadMainFile()
{
    bool convertedNow = false;
    const bool keepRecords = reportMonth_ != defaultReportMonth_ && !previousMonthView_ && count() > 0;
    if (!keepRecords) {
        records_.clear();
        const uint64_t limit = static_cast<uint64_t>(kRecordCapacity) * kRecordSize;
        const std::string mainPath = folder_.file(kMainFile).string();
        CCheckedRead main = folder_.readChecked(kMainFile, limit);
        if (main.status == CCheckedRead::Status::Failed) {
            mainFileProblem_ = formatText(txt::kMainFileUnreadable, {mainPath, fileErrorReason(main.error)});
            return false;
        }
        const bool mainPresent = main.status == CCheckedRead::Status::Ok;
        if (mainPresent && main.fileSize > static_cast<uint64_t>(kMainFileMinSize)) {
            // The header record on disk carries "A" in lname, shifted ("u") or plain.
            const bool headerOk = main.data.size() >= static_cast<size_t>(kRecordSize)
                && (main.data[23] == 'u' || main.data[23] == 'A') && main.data[24] == 0;
            if (!headerOk) {
                mainFileProblem_ = formatText(txt::kMainFileNotData,
                                              {mainPath, main.data.size() < static_cast<size_t>(kRecordSize)
                                                             ? "ei yhtään kokonaista tietuetta"
                                                             : "otsikkotietue ei kelpaa"});
                return false;
            }
            const size_t whole = main.data.size() / kRecordSize;
            records_.reserve(whole);
            for (size_t i = 0; i < whole; ++i) {
                CRecord r;
                std::memcpy(r.data(), main.data.data() + i * kRecordSize, kRecordSize);
                normaliseNeedbits(r);
                records_.push_back(r);
            }
            const uint64_t recordsInFile = main.fileSize / kRecordSize;
            if (recordsInFile > static_cast<uint64_t>(kRecordCapacity)) {
                readOnly_ = true;
                readOnlyReason_ = formatText(txt::kOverCapacity, {std::to_string(recordsInFile),
                                                                  std::to_string(kRecordCapacity)});
                prompter_.message(readOnlyReason_, CPrompter::Icon::Warning);
            } else if (main.fileSize % kRecordSize != 0) {
                // A cut record is a person that the next save would lose.
                folder_.reportDamage(kMainFile, formatText("lopussa on %1 tavua, jotka eivät muodosta kokonaista tietuetta",
                                                           {std::to_string(main.fileSize % kRecordSize)}));
            }
        } else {
            CCheckedRead v7 = folder_.readChecked(kV7MainFile, static_cast<uint64_t>(kRecordCapacity) * kV7RecordSize + 1);
            if (v7.status == CCheckedRead::Status::Failed) {
                mainFileProblem_ = formatText(txt::kMainFileUnreadable,
                                              {folder_.file(kV7MainFile).string(), fileErrorReason(v7.error)});
                return false;
            }
            if (v7.status == CCheckedRead::Status::Ok && v7.data.size() >= static_cast<size_t>(kV7RecordSize)) {
                CReadResult file{std::move(v7.data), v7.fileSize};
                readV7Main(file);
                convertedNow = true;
                converted_ = true;
                modified_ = true;
            } else if (mainPresent) {
                // A main file too short to hold a data set counts as a fresh start only in a
                // folder without other data: beside them it is a damaged one.
                static constexpr const char* kDataFiles[] = {"tcard.dat", "bkstudy.dat", "tlt15.dat", "xten7.dat",
                                                             "remark9.dat", "meetin9.dat", "tappt.dat", "emerg.dat",
                                                             "spneed.dat"};
                for (const char* name : kDataFiles) {
                    if (folder_.readChecked(name, 0).status != CCheckedRead::Status::Missing) {
                        mainFileProblem_ = formatText(
                            txt::kMainFileNotData,
                            {mainPath, formatText("vain %1 tavua, vaikka kansiossa on muita tietoja, esimerkiksi %2",
                                                  {std::to_string(main.fileSize), name})});
                        return false;
                    }
                }
            }
        }
    }

    const int R = reportMonthIndex();
    if (!records_.empty()) {
        const CRecord& h = records_[0];
        lastEnteredId_ = (h.u16(field::servicebits) & 0xF) == R + 1 ? h.u16(field::statusmonth) : 0;
    } else {
        lastEnteredId_ = 0;
    }
    lateList_.clear();

    if (!records_.empty()) {
        if (convertedNow) {
            // The version-7 side files are converted once the password has been given
            // (convertV7SideFiles), so that a refused start writes nothing.
            monthTable_.clear();
        }
        lateList_.rebuild(records_, R, reportYear());
        if (!convertedNow) {
            monthTable_.clear();
            monthTable_.load(folder_);
        }
        groups_.clear();
        if (groups_.load(folder_) == CGroupTable::LoadResult::ConvertedOld)
            modified_ = true;
    }
    if (records_.empty()) {
        records_.push_back(makeHeaderRecord());
        groups_.clear();
        monthTable_.clear();
    }
    // Sorting and the marks wait until the texts are unshifted (the caller sorts).
    return convertedNow;
}

void CKelvoDoc::readV7Main(const CReadResult& file)
{
    CV7Context ctx{todayYear2_, today_.month, reportMonthIndex(), reportYear()};
    const uint8_t* h = file.data.data();
    const auto T = v7MonthYearTable(h, ctx);
    const size_t whole = std::min<size_t>(file.data.size() / kV7RecordSize, kRecordCapacity);
    for (size_t i = 0; i < whole; ++i) {
        records_.push_back(convertV7Record(file.data.data() + i * kV7RecordSize, T, ctx, i == 0));
        normaliseNeedbits(records_.back()); // as every record read from disk, so a reopening reads the same
    }
    if (file.fileSize / kV7RecordSize > static_cast<uint64_t>(kRecordCapacity)) {
        readOnly_ = true;
        readOnlyReason_ = formatText(txt::kOverCapacity, {std::to_string(file.fileSize / kV7RecordSize),
                                                          std::to_string(kRecordCapacity)});
        prompter_.message(readOnlyReason_, CPrompter::Icon::Warning);
    }
    v7Table_ = T;
}

void CKelvoDoc::convertV7SideFiles()
{
    const int R = reportMonthIndex();
    CV7SideContext ctx;
    ctx.reportMonth = R;
    ctx.reportYear2 = reportYear();
    ctx.todayMonth = today_.month;
    ctx.headerRemarkOfReportSlot = header().word(field::Remark, R, reportParity());
    convertV7Remarks(folder_, ctx);
    convertV7Cards(folder_, monthTable_, ctx);
    convertV7LateMarks(folder_, records_, ctx);
    lateList_.rebuild(records_, R, reportYear());
}

void CKelvoDoc::appendV7ListFiles()
{
    struct ListFile {
        const char* name;
        uint8_t kind;
    };
    static constexpr ListFile kFiles[] = {
        {"tinac7.dat", kListInactive}, {"tmove7.dat", kListMoved},
        {"tnopu7.dat", kListBibleStudent}, {"tdele7.dat", kListDeleted}};
    CV7Context ctx{todayYear2_, today_.month, reportMonthIndex(), reportYear()};
    for (const auto& lf : kFiles) {
        auto f = folder_.read(lf.name, static_cast<uint64_t>(kV7ListFileLimit) * kV7RecordSize);
        if (!f)
            continue;
        const size_t whole = f->data.size() / kV7RecordSize;
        if (f->fileSize / kV7RecordSize > static_cast<uint64_t>(kV7ListFileLimit))
            prompter_.message(formatText(txt::kListFileCut, {lf.name, std::to_string(kV7ListFileLimit)}),
                              CPrompter::Icon::Warning);
        for (size_t i = 0; i < whole; ++i) {
            CRecord r = convertV7Record(f->data.data() + i * kV7RecordSize, v7Table_, ctx, false);
            r.setList(lf.kind);
            normaliseNeedbits(r);
            if (!append(r)) {
                prompter_.message(formatText(txt::kListFileCut, {lf.name, std::to_string(i)}),
                                  CPrompter::Icon::Warning);
                break;
            }
        }
    }
}

void CKelvoDoc::unshiftIfNeeded()
{
    if (header().text(field::lname) != "A")
        for (auto& r : records_)
            shiftText(r, -1);
}

void CKelvoDoc::validateExtensionLinks()
{
    for (int i = 1; i < count(); ++i) {
        CRecord& r = record(i);
        const uint16_t x = r.u16(field::xten);
        if (x != 0 && !extensions_.read(x, r.id())) {
            r.setU16(field::xten, 0);
            modified_ = true;
        }
    }
}

void CKelvoDoc::checkFileLayouts()
{
    auto check = [&](const char* name) {
        if (!folder_.inMemory()) {
            // A link would be read through and then replaced by a plain file at the next save.
            const PathKind kind = pathKind(folder_.file(name));
            if (kind == PathKind::Link || kind == PathKind::Other) {
                folder_.reportProblem(name, pathKindText(kind) + " (" + folder_.file(name).string() + ")");
                return;
            }
        }
        if (std::string_view(name) == kMainFile)
            return; // its loader tells a short main file from a damaged one
        const CCheckedRead r = folder_.readChecked(name, 0);
        if (r.status != CCheckedRead::Status::Ok)
            return; // missing, or named by the loader that fails to read it
        const std::string why = dataFileLengthProblem(name, r.fileSize);
        if (!why.empty())
            folder_.reportDamage(name, why);
    };
    for (const char* name : kDataSetFiles)
        check(name);
    if (!previousMonthView_)
        check(kBackupHistoryFile);
}

void CKelvoDoc::loadSideTablesAfterSort()
{
    emergency_.load(folder_, records_, !previousMonthView_);
    specialNeeds_.load(folder_);
    moveMarksIn(folder_, records_);
}

bool CKelvoDoc::append(const CRecord& r)
{
    if (count() >= kRecordCapacity)
        return false;
    records_.push_back(r);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Order

std::string CKelvoDoc::sortName(int i) const
{
    // Blanks around each name are ignored, so "Aho " and "Aho" are the same person's name.
    CRecord r;
    r.setText(field::fname, trim(record(i).text(field::fname)));
    r.setText(field::lname, trim(record(i).text(field::lname)));
    return kelvo::displayName(r, !settings_.firstNameFirst || settings_.lastNameFirstPrint(), settings_.language);
}

std::string CKelvoDoc::displayName(int i, bool lastNameFirst) const
{
    if (i <= 0 || i >= count())
        return {};
    return kelvo::displayName(record(i), lastNameFirst || settings_.lastNameFirstPrint(), settings_.language);
}

int CKelvoDoc::compare(int i, int j) const
{
    const bool coI = record(i).list() == kListCircuitOverseer, coJ = record(j).list() == kListCircuitOverseer;
    if (coI != coJ)
        return coI ? 1 : -1;
    return collator_.compare(sortName(i), sortName(j));
}

void CKelvoDoc::swap(int i, int j)
{
    std::swap(records_[static_cast<size_t>(i)], records_[static_cast<size_t>(j)]);
}

void CKelvoDoc::sort()
{
    // The straight insertion sort, run on cached collation keys and a permutation so that a
    // large data set does not move 816-byte records around for every step.
    const int n = count();
    if (n < 3)
        return;
    std::vector<std::string> keys(static_cast<size_t>(n));
    std::vector<char> co(static_cast<size_t>(n));
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 1; i < n; ++i) {
        keys[static_cast<size_t>(i)] = collator_.sortKey(sortName(i));
        co[static_cast<size_t>(i)] = record(i).list() == kListCircuitOverseer;
        order[static_cast<size_t>(i)] = i;
    }
    auto cmp = [&](int a, int b) {
        const int x = order[static_cast<size_t>(a)], y = order[static_cast<size_t>(b)];
        // The circuit overseer last; two of them (a damaged file) by name, or they would trade
        // places at every sort.
        if (co[static_cast<size_t>(x)] != co[static_cast<size_t>(y)])
            return co[static_cast<size_t>(x)] ? 1 : -1;
        const int c = keys[static_cast<size_t>(x)].compare(keys[static_cast<size_t>(y)]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    for (int b = 2; b < n; ++b) {
        if (cmp(b - 1, b) <= 0)
            continue;
        for (int c = b; c >= 2; --c)
            if (cmp(c - 1, c) > 0)
                std::swap(order[static_cast<size_t>(c - 1)], order[static_cast<size_t>(c)]);
    }
    std::vector<CRecord> sorted;
    sorted.reserve(records_.size());
    sorted.push_back(records_[0]);
    for (int i = 1; i < n; ++i)
        sorted.push_back(records_[static_cast<size_t>(order[static_cast<size_t>(i)])]);
    records_.swap(sorted);
}

void CKelvoDoc::moveRecord(int from, int to)
{
    if (from == to)
        return;
    CRecord r = records_[static_cast<size_t>(from)];
    records_.erase(records_.begin() + from);
    records_.insert(records_.begin() + to, r);
}

// Collation keys of the records while a batch lasts; a name's records in index order, which is
// their order in the sorted register (the earlier ones first, the added ones as they came).
struct CKelvoDoc::CBatch {
    std::vector<std::string> keys; // by record index; the keys of records 1 .. keys.size() - 1
    std::map<std::string, std::vector<int>> byKey;
    bool stale = false;            // records moved behind the batch: made anew before the next use
};

std::string CKelvoDoc::batchKey(int i) const
{
    // The circuit overseer sorts last, as compare() has it.
    return (record(i).list() == kListCircuitOverseer ? "\x02" : "\x01") + collator_.sortKey(sortName(i));
}

void CKelvoDoc::indexBatch()
{
    CBatch& b = *batch_;
    b.keys.assign(static_cast<size_t>(count()), std::string());
    b.byKey.clear();
    for (int i = 1; i < count(); ++i) {
        b.keys[static_cast<size_t>(i)] = batchKey(i);
        b.byKey[b.keys[static_cast<size_t>(i)]].push_back(i);
    }
    b.stale = false;
}

void CKelvoDoc::beginBatchPlacement()
{
    batch_ = std::make_unique<CBatch>();
    indexBatch();
}

void CKelvoDoc::endBatchPlacement()
{
    if (!batch_)
        return;
    batch_.reset();
    sort();
    rebuildIndexes();
}

int CKelvoDoc::namesakeOf(int k, bool check) const
{
    auto counts = [&](int i) {
        return !(check && record(k).list() == kListActive && record(i).list() != kListActive);
    };
    if (batch_ && !batch_->stale && static_cast<int>(batch_->keys.size()) >= k) {
        const auto it = batch_->byKey.find(batchKey(k));
        if (it != batch_->byKey.end())
            for (int i : it->second)
                if (i != k && i < count() && counts(i))
                    return i;
        return 0;
    }
    for (int i = 1; i < count(); ++i) {
        if (i == k)
            continue;
        const int c = compare(k, i);
        if (c > 0)
            continue;
        if (c < 0)
            break;
        if (counts(i))
            return i;
    }
    return 0;
}

int CKelvoDoc::placeInBatch(int k, bool check)
{
    CBatch& b = *batch_;
    // Only a record added at the end, or one already keyed, keeps the keys in step.
    if (b.stale || static_cast<int>(b.keys.size()) > count() || k > static_cast<int>(b.keys.size()))
        indexBatch();
    if (k < static_cast<int>(b.keys.size())) { // a renamed record: out of its old name's list
        auto& old = b.byKey[b.keys[static_cast<size_t>(k)]];
        old.erase(std::remove(old.begin(), old.end(), k), old.end());
    }
    const std::string key = batchKey(k);
    const int namesake = namesakeOf(k, check);
    if (namesake != 0) {
        const int before = count();
        const bool replaced = duplicateHandling(k, namesake, check);
        if (count() < before) { // k went
            if (k < static_cast<int>(b.keys.size()))
                b.stale = true; // later records moved down
            return replaced ? 1 : 0;
        }
        if (!replaced) {
            // A renamed record stays where it is, under its new name.
            if (k >= static_cast<int>(b.keys.size()))
                b.keys.resize(static_cast<size_t>(k) + 1);
            b.keys[static_cast<size_t>(k)] = key;
            auto& same = b.byKey[key];
            same.insert(std::upper_bound(same.begin(), same.end(), k), k);
            return 0;
        }
        return 1;
    }
    if (k >= static_cast<int>(b.keys.size()))
        b.keys.resize(static_cast<size_t>(k) + 1);
    b.keys[static_cast<size_t>(k)] = key;
    auto& same = b.byKey[key];
    same.insert(std::upper_bound(same.begin(), same.end(), k), k);
    return 1;
}

int CKelvoDoc::placeAndCheck(int k, bool check)
{
    if (batch_)
        return placeInBatch(k, check);
    if (count() == 2 && k == 1)
        return 1;
    int stop = -1;
    for (int i = 1; i < count(); ++i) {
        if (i == k)
            continue;
        const int r = compare(k, i);
        if (r > 0)
            continue;
        if (r < 0) {
            stop = i;
            break;
        }
        if (check && record(k).list() == kListActive && record(i).list() != kListActive)
            continue; // a namesake on another list does not count
        return duplicateHandling(k, i, check) ? 1 : 0;
    }
    if (stop >= 0 && stop < k)
        moveRecord(k, stop);
    else
        moveRecord(k, stop >= 0 ? stop - 1 : count() - 1);
    sort();
    return 1;
}

bool CKelvoDoc::duplicateHandling(int k, int i, bool check)
{
    const CRecord added = record(k);
    if (check) {
        records_.erase(records_.begin() + k);
        if (k < i)
            --i;
    }
    std::string text = utf8(kelvo::displayName(record(i), false, settings_.language)) + " "
        + std::string(txt::kDuplicateName) + "\n\n";
    CPrompter::Answer a;
    if (check) {
        text += txt::kReplaceEarlier;
        a = prompter_.ask(text, CPrompter::Buttons::YesNo, CPrompter::Answer::No);
    } else {
        a = prompter_.ask(text, CPrompter::Buttons::Ok, CPrompter::Answer::Ok, CPrompter::Icon::Warning);
    }
    if (check && a == CPrompter::Answer::Yes) {
        record(i) = added;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Indexes

void CKelvoDoc::rebuildIndexes()
{
    idIndex_.clear();
    idIndex_.reserve(static_cast<size_t>(std::max(count() - 1, 0)));
    for (auto& l : lists_)
        l.clear();
    coIndex_ = 0;
    for (int i = 1; i < count(); ++i) {
        const CRecord& r = record(i);
        idIndex_.push_back({r.id(), i, r.list()});
        if (r.list() == kListCircuitOverseer) {
            if (coIndex_ != 0)
                prompter_.message(txt::kDuplicateCo, CPrompter::Icon::Warning);
            coIndex_ = i;
        }
    }
    for (int kind : {1, 2, 4, 3, 0})
        for (const auto& e : idIndex_)
            if (e.list == kind)
                lists_[static_cast<size_t>(kind)].push_back(e.index);
    rebuildIdLookup();
}

void CKelvoDoc::rebuildIdLookup()
{
    indexById_.assign(0x10000, 0);
    // Of two records with one id the first is found, as a search from the start would.
    for (auto it = idIndex_.rbegin(); it != idIndex_.rend(); ++it)
        indexById_[it->id] = static_cast<uint16_t>(it->index);
}

int CKelvoDoc::countList(int kind) const
{
    if (kind >= 0 && kind < 5)
        return static_cast<int>(lists_[static_cast<size_t>(kind)].size());
    if (kind == kListCircuitOverseer)
        return coIndex_ != 0 ? 1 : 0;
    return 0;
}

int CKelvoDoc::indexOfId(uint16_t id) const
{
    if (id < 10 || indexById_.empty())
        return 0;
    return indexById_[id];
}

void CKelvoDoc::repairDuplicateIds()
{
    // One bit per possible id (8 KB each): opening runs this every time.
    std::bitset<0x10000> used, seen;
    for (const auto& e : idIndex_)
        used.set(e.id);
    bool changed = false;
    for (auto& e : idIndex_) {
        // Ids 0-9 are found by no lookup: such a person's marks, late reports and links would
        // be dropped by the next save, so they get a fresh id like a duplicate does.
        if (e.id >= 10 && !seen.test(e.id)) {
            seen.set(e.id);
            continue;
        }
        uint32_t candidate = std::max<uint32_t>(e.id, 100);
        while (candidate <= 0xFFFF && used.test(candidate))
            ++candidate;
        if (candidate > 0xFFFF) {
            // Nothing free above it (a duplicate of 65535): the first free id from 100.
            candidate = 100;
            while (candidate <= 0xFFFF && used.test(candidate))
                ++candidate;
        }
        if (candidate > 0xFFFF)
            continue; // cannot happen: a data set holds at most 1510 records
        const auto newId = static_cast<uint16_t>(candidate);
        used.set(newId);
        seen.set(newId);
        e.id = newId;
        record(e.index).setId(newId);
        modified_ = true;
        changed = true;
    }
    // The late list was read under the old ids; kept, its marks would land on the person who
    // kept the id, or nowhere.
    if (changed) {
        rebuildIdLookup();
        lateList_.rebuild(records_, reportMonthIndex(), reportYear());
    }
}

CExtension CKelvoDoc::extensionOf(int i) const
{
    const CRecord& r = record(i);
    if (auto x = extensions_.read(r.u16(field::xten), r.id()))
        return *x;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Saving and leaving

bool CKelvoDoc::saveAll(bool onLeaving)
{
    if (previousMonthView_)
        return true;
    if (readOnly_ || inspectOnly_) {
        prompter_.message(formatText(txt::kReadOnlyNoSave, {inspectOnly_ ? std::string("vain tarkastelu") : readOnlyReason_}),
                          CPrompter::Icon::Warning);
        return false;
    }
    prompter_.beginBusy(txt::kPleaseWait);
    failedWrites_.clear();
    // A step that failed without its write failing (a file that could not be read whole, say)
    // is reported here, so that no failure goes unnamed.
    auto written = [this](bool ok, const char* name) {
        if (ok)
            return;
        const std::string path = folder_.displayPath(name);
        if (std::find(failedWrites_.begin(), failedWrites_.end(), path) == failedWrites_.end())
            reportWriteFailure(path);
    };
    folder_.resetCurrent();

    countReportMonth();
    const int R = reportMonthIndex();
    header().setU16(field::statusmonth, lastEnteredId_);
    header().setU16(field::servicebits,
                    static_cast<uint16_t>((header().u16(field::servicebits) & 0xFFF0) | ((R + 1) & 0xF)));
    lateList_.writeLatemarks(records_, R, reportYear());

    if (header().text(field::lname) != "A") {
        // The records cannot be told shifted from plain, so the main file is not written (the
        // rule); that is a failed save, never a silent success.
        const std::string path = folder_.displayPath(kMainFile);
        failedWrites_.push_back(path);
        prompter_.message(formatText(txt::kHeaderMarkerMissing, {path}), CPrompter::Icon::Error);
    } else {
        for (int i = 0; i < count(); ++i) {
            for (const auto& u : fixUnstorableChars(record(i))) {
                const std::string who = i == 0 ? std::string("Salasana") : utf8(displayName(i));
                prompter_.message(formatText(txt::kCharReplaced,
                                             {cp1252ToUtf8(std::string(1, static_cast<char>(u.original))),
                                              fieldLabel(u.field), who, std::to_string(u.position + 1),
                                              cp1252ToUtf8(std::string(1, static_cast<char>(u.replacement)))}),
                                  CPrompter::Icon::Warning);
            }
        }
        for (auto& r : records_)
            shiftText(r, +1);
        if (header().text(field::lname) == "u") {
            written(moveMarksOut(folder_, records_, reportYear(), R), kMarksFile);
            std::vector<uint8_t> bytes(static_cast<size_t>(count()) * kRecordSize);
            for (int i = 0; i < count(); ++i)
                std::memcpy(bytes.data() + static_cast<size_t>(i) * kRecordSize, record(i).data(), kRecordSize);
            written(folder_.write(kMainFile, bytes), kMainFile);
            written(monthTable_.save(folder_), kMonthTableFile);
            written(groups_.save(folder_), kGroupFile);
        }
        if (header().text(field::lname) != "A")
            for (auto& r : records_)
                shiftText(r, -1);
    }

    written(attendance_.save(folder_), kAttendanceFile);
    written(appointments_.save(folder_), kAppointmentFile);
    // The dialogs edit these tables in memory like every other; they reach the disk here.
    written(emergency_.save(folder_), kEmergencyFile);
    written(specialNeeds_.save(folder_), kSpecialNeedsFile);
    written(remarks_.save(folder_), kRemarkFile);
    written(settings_.writeBlock(folder_), kBlockFile);
    settings_.write(profile_);
    const std::string ini = profile_.serialize();
    written(folder_.write(kProfileFile, ini.data(), ini.size()), kProfileFile);
    // The undo copy of earlier versions has no use now that nothing is written before Save all,
    // nor has the classic filter file of the emergency contacts.
    for (const char* stale : {kRemarkUndoFile, kEmergencyFilterFile})
        if (folder_.exists(stale))
            folder_.remove(stale);

    // Everything above only went into the pending changes; this is the one commit of them all.
    if (failedWrites_.empty())
        commitPending();

    if (!onLeaving)
        moveMarksIn(folder_, records_);
    prompter_.endBusy();

    if (!failedWrites_.empty())
        return false; // every failure was named in its own message; the data stays "changed"
    modified_ = false;
    return true;
}

void CKelvoDoc::checkCommitRecord()
{
    // A reader may find a commit under way (it reads through it): the record is checked by the
    // writer that finishes it.
    if (memoryFiles_ || previousMonthView_ || fileExists(folder_.root() / kJournalFile)
        || fileExists(folder_.root() / kMoveJournalFile))
        return;
    const CRecordCheck check = compareWithRecord(folder_.root());
    if (check.differences.empty())
        return;
    const std::string lines = differenceLines(check.differences);
    if (!inspectOnly_ && !readOnly_) {
        const bool accept = acceptChangedFiles_
            || prompter_.ask(formatText(txt::kRecordQuestion, {lines}), CPrompter::Buttons::YesNo,
                             CPrompter::Answer::No, CPrompter::Icon::Warning) == CPrompter::Answer::Yes;
        std::string error;
        if (accept && acceptFolderAsItIs(folder_.root(), &error))
            return;
        if (accept)
            prompter_.message(error, CPrompter::Icon::Error);
    }
    // Read as they are, but never saved over: the next save would make a cut file's loss final.
    readOnly_ = true;
    recordDeclined_ = true;
    readOnlyReason_ += (readOnlyReason_.empty() ? "" : "\n") + formatText(txt::kRecordReadOnly, {lines});
    if (!inspectOnly_)
        prompter_.message(formatText(txt::kRecordReadOnly, {lines}), CPrompter::Icon::Warning);
}

bool CKelvoDoc::commitPending()
{
    if (pending_->empty() || memoryFiles_)
        return true;
    CCommitError err;
    std::vector<CStagedFile> files = pending_->list();
    // The record goes in the same commit as the files it describes.
    const std::string record = recordAfter(folder_.root(), files);
    files.push_back({kRecordFile, Bytes(record.begin(), record.end())});
    if (commitFiles(folder_.root(), files, &err)) {
        pending_->clear();
        return true;
    }
    const std::string path = err.path.string();
    if (fileExists(folder_.root() / kJournalFile)) {
        // Past the commit point: finishing it is all that is left to do.
        const CRecovery r = recoverFolder(folder_.root());
        if (r.ok && !fileExists(folder_.root() / kJournalFile)) {
            pending_->clear();
            return true;
        }
        failedWrites_.push_back(path);
        prompter_.message(formatText(txt::kCommitUnfinished, {fileErrorText(err.error, err.path)}),
                          CPrompter::Icon::Error);
        return false;
    }
    failedWrites_.push_back(path);
    prompter_.message(formatText(txt::kCannotCreate, {path}) + "\n\n"
                          + formatText(txt::kCommitFailed, {fileErrorText(err.error, err.path)}),
                      CPrompter::Icon::Error);
    return false;
}

CKelvoDoc::LeaveResult CKelvoDoc::leave()
{
    if (modified_ && !previousMonthView_) {
        const auto a = prompter_.ask(txt::kSaveChanges, CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes);
        if (a == CPrompter::Answer::Cancel)
            return LeaveResult::Cancelled;
        if (a == CPrompter::Answer::Yes) {
            if (!saveAll(true))
                return LeaveResult::SaveFailed;
        } else if (!memoryFiles_) {
            pending_->clear(); // nothing of this session reaches the disk
        }
    }
    close();
    return LeaveResult::Closed;
}

void CKelvoDoc::close()
{
    // Nothing is written here: unsaved changes, the pending ones included, are dropped.
    if (!memoryFiles_)
        pending_->clear();
    open_ = false;
}

bool CKelvoDoc::reload(std::optional<CMonth> month)
{
    if (previousMonthView_ == false)
        folder_.resetCurrent();
    modified_ = false;
    readOnly_ = false;
    readOnlyReason_.clear();
    mainFileProblem_.clear();
    problems_->clear();
    checkFileLayouts();
    settings_.readBlock(folder_);
    if (month) {
        reportMonth_ = *month;
        defaultReportMonth_ = *month;
    }
    groups_.clear();
    lateList_.clear();
    extensions_.load(folder_);
    const bool wasConverted = loadMainFile();
    if (!mainFileProblem_.empty()) {
        // Shown empty and read-only: nothing may be saved over the file that could not be read.
        records_.clear();
        records_.push_back(makeHeaderRecord());
        readOnly_ = true;
        readOnlyReason_ = mainFileProblem_;
        prompter_.message(mainFileProblem_, CPrompter::Icon::Error);
    }
    unshiftIfNeeded();
    sort();
    if (wasConverted)
        convertV7SideFiles();
    appointments_.load(folder_);
    rebuildIndexes();
    validateExtensionLinks();
    loadSideTablesAfterSort();
    attendance_.load(folder_);
    remarks_.load(folder_, records_, !previousMonthView_);
    countReportMonth();
    takeFileProblems(false);
    // Files refused at opening stay refused until they match their record again (a restore).
    if (recordDeclined_ && mainFileProblem_.empty()) {
        recordDeclined_ = false;
        checkCommitRecord();
    }
    return mainFileProblem_.empty();
}

// ---------------------------------------------------------------------------------------------
// The month cycle

void CKelvoDoc::changeReportMonth(CMonth month)
{
    // The month chosen becomes the default too, so that leaving a previous-month view comes back
    // to it and not to the month the program started in.
    if (!previousMonthView_)
        defaultReportMonth_ = month;
    if (month == reportMonth_)
        return;
    if (month.index() != reportMonth_.index()) {
        lateList_.writeLatemarks(records_, reportMonthIndex(), reportYear());
        reportMonth_ = month;
        const int R = reportMonthIndex();
        const CRecord& h = header();
        lastEnteredId_ = (h.u16(field::servicebits) & 0xF) == R + 1 ? h.u16(field::statusmonth) : 0;
        lateList_.rebuild(records_, R, reportYear());
    } else {
        reportMonth_ = month;
    }
    findAvailableArchives();
    countReportMonth();
}

void CKelvoDoc::rebuildLateList()
{
    lateList_.rebuild(records_, reportMonthIndex(), reportYear());
}

void CKelvoDoc::removePerson(int index)
{
    if (index <= 0 || index >= count())
        return;
    const uint16_t id = record(index).id();
    for (int i = 1; i < count(); ++i)
        if (i != index && record(i).u16(field::household) == id)
            record(i).setU16(field::household, 0);
    for (int r = 1; r < remarks_.size(); ++r)
        if (remarks_.at(r).id() == id)
            remarks_.at(r).setText("");
    appointments_.removePerson(id);
    records_.erase(records_.begin() + index);
    rebuildIndexes();
    modified_ = true;
}

CKelvoDoc::ViewResult CKelvoDoc::enterPreviousMonth(int monthsBack)
{
    if (monthsBack < 1 || monthsBack > 6)
        return ViewResult::Cancelled;
    if (!previousMonthView_) {
        if (modified_) {
            const auto a = prompter_.ask(txt::kSaveChanges, CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes);
            if (a == CPrompter::Answer::Cancel)
                return ViewResult::Cancelled;
            if (a == CPrompter::Answer::Yes) {
                // Leaving unsaved data behind a failed save would lose it with the reload.
                if (!saveAll())
                    return ViewResult::SaveFailed;
            } else {
                pending_->clear();
            }
        }
        monthBeforeView_ = reportMonth_;
    }
    const int R = monthBeforeView_.index();
    int b = R - monthsBack;
    if (b < 0)
        b += 12;
    const int year = monthBeforeView_.year2() - (b >= R ? 1 : 0);
    previousMonthView_ = true;
    folder_.setCurrent(archiveRoot().below(archiveFolderName(b + 1)).current());
    reportMonth_ = CMonth::of(year, b);
    reload();
    return ViewResult::Entered;
}

void CKelvoDoc::leavePreviousMonth()
{
    if (!previousMonthView_)
        return;
    previousMonthView_ = false;
    reportMonth_ = defaultReportMonth_;
    folder_.resetCurrent();
    reload();
    findAvailableArchives();
}

// ---------------------------------------------------------------------------------------------
// Toggles

void CKelvoDoc::toggleNoNotice()
{
    settings_.noNotice = settings_.noNotice ? 0 : 1;
    modified_ = true;
}

void CKelvoDoc::toggleAutoCap()
{
    settings_.autoCap = settings_.autoCap ? 0 : 1;
    modified_ = true;
}

void CKelvoDoc::toggleFirstNameFirst()
{
    settings_.firstNameFirst = settings_.firstNameFirst ? 0 : 1;
    if (settings_.firstNameFirst)
        settings_.block[0] = 0;
    if (count() > 1)
        placeAndCheck(count() - 1, false);
    rebuildIndexes();
    modified_ = true;
}

} // namespace kelvo
