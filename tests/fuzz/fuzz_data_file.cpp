// One libFuzzer target per data-folder file: the input becomes that file of an in-memory data
// folder, the data set is opened, saved, closed and opened again. Built once per file with
//   KELVO_FUZZ_FILE     the file name the input is written as
//   KELVO_FUZZ_V7       a small version-7 data set (tdat7.bin) lies beside it
//   KELVO_FUZZ_PERSONS  a small tdat9.bin with a few persons lies beside it
// The companion files are built here byte by byte from the record layout, not by the store.
#include "base/platform.hpp"
#include "store/kelvo_doc.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#ifndef KELVO_FUZZ_FILE
#error "KELVO_FUZZ_FILE must name the data file this target feeds"
#endif
#ifndef KELVO_FUZZ_V7
#define KELVO_FUZZ_V7 0
#endif
#ifndef KELVO_FUZZ_PERSONS
#define KELVO_FUZZ_PERSONS 0
#endif
// KELVO_FUZZ_TILE: the input is one record (after a 2-byte selector) that is repeated after a
// header, so main files far beyond libFuzzer's usual input length reach the capacity limit of
// 1510 records. A selector from 0xFF00 up gives 1500-1515 persons, at and beyond the limit, when
// the input's hash has its top byte zero; every other input a handful of persons. A run at the
// limit takes fifty times as long as one with a handful, and its loop counts are new coverage
// for every record the fuzzer tries: without the hash the search did little else. With it, one
// mutation of such an input in 256 runs at the limit, and seeds at the limit stay there.
#ifndef KELVO_FUZZ_TILE
#define KELVO_FUZZ_TILE 0
#endif
// KELVO_FUZZ_ARCHIVE: the input lies in the archive folder of October (Roll/Kv9_10), beside a
// small data set; the document views that month and comes back before saving. The input can
// only reach the document through the view, so the save must write exactly what a save of the
// same data set without the view writes, and leave the archive as it was.
#ifndef KELVO_FUZZ_ARCHIVE
#define KELVO_FUZZ_ARCHIVE 0
#endif

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Answers like a user who presses Enter on every question and does not know any password.
class CDefaultPrompter : public kelvo::CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer defaultAnswer, Icon) override { return defaultAnswer; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

void putU16(Bytes& b, size_t off, uint16_t v)
{
    b[off] = static_cast<uint8_t>(v & 0xFF);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
}

// A text as the disk holds it: byte i stored as b + i + 52 (mod 256). The names used here hold
// no byte 204, the one value names leave unshifted.
void putShifted(Bytes& b, size_t off, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        b[off + i] = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) + i + 52);
}

// Offsets of the 816-byte record.
constexpr size_t kRec = 816, kFname = 2, kLname = 23, kAddr = 44, kPhone = 107, kGroup = 181, kId = 182,
                 kXten = 184, kEmerg = 186, kHousehold = 188, kSpecneed = 190, kNeedbits = 196, kList = 200,
                 kFlags = 239, kHours = 384, kBiSt = 528, kRemark = 600, kSlotyear = 744;

struct CPerson {
    const char* fname;
    const char* lname;
    uint16_t id;
    uint8_t list;
    uint16_t xten, emerg, specneed, household;
};

// Ids 100-103 are the ones the side-file seeds refer to; emergency numbers 10 and 11,
// special-needs numbers 10 and 11, extension entries 1 and 2.
constexpr CPerson kPersons[] = {
    {"Anna", "Virtanen", 100, 0, 1, 10, 10, 100},
    {"Bertta", "Aalto", 101, 1, 2, 11, 0, 100},
    {"Kalle", "Koski", 102, 2, 0, 10, 11, 0},
    {"Kierros", "Valvoja", 103, 5, 0, 0, 0, 0},
};

Bytes mainFileWithPersons()
{
    Bytes f(kRec * (1 + std::size(kPersons)), 0);
    putShifted(f, kFname, " ");
    putShifted(f, kLname, "A");
    size_t at = kRec;
    for (const auto& p : kPersons) {
        putShifted(f, at + kFname, p.fname);
        putShifted(f, at + kLname, p.lname);
        putShifted(f, at + kAddr, "Kotikatu 1");
        putShifted(f, at + kPhone, "0401234567");
        f[at + kGroup] = 1;
        putU16(f, at + kId, p.id);
        putU16(f, at + kXten, p.xten);
        putU16(f, at + kEmerg, p.emerg);
        putU16(f, at + kSpecneed, p.specneed);
        putU16(f, at + kHousehold, p.household);
        putU16(f, at + kNeedbits, 0x8000);
        f[at + kList] = p.list;
        f[at + kFlags] = 0x24;
        // November 2026 (month 10, slot 0): 12 hours and remark 1; March 2025 (month 2, slot 1):
        // a shared-in-ministry mark with no hours.
        putU16(f, at + kHours + 6 * 10, 12);
        putU16(f, at + kRemark + 6 * 10, 1);
        f[at + kSlotyear + 3 * 10] = 26;
        putU16(f, at + kBiSt + 6 * 2 + 2, 0x0800);
        f[at + kSlotyear + 3 * 2 + 1] = 25;
        at += kRec;
    }
    return f;
}

// Version-7 record: 336 bytes; offsets 0-201 as above, months at 202 + m … 324 + m.
constexpr size_t kV7Rec = 336;

Bytes v7MainFile()
{
    Bytes f(kV7Rec * 3, 0);
    putShifted(f, kFname, " ");
    putShifted(f, kLname, "A");
    for (size_t m = 0; m < 12; ++m)
        f[312 + m] = m < 11 ? 26 : 25; // two-digit year of each month's data
    size_t at = kV7Rec;
    for (const auto& p : {kPersons[0], kPersons[1]}) {
        putShifted(f, at + kFname, p.fname);
        putShifted(f, at + kLname, p.lname);
        putU16(f, at + kId, p.id);
        f[at + kGroup] = 1;
        for (size_t m = 0; m < 12; ++m) {
            f[at + 216 + m] = 3;  // placements
            f[at + 240 + m] = 10; // hours
            f[at + 264 + m] = 1;  // Bible studies
        }
        at += kV7Rec;
    }
    return f;
}

// An empty folder on disk behind the in-memory files: made once, never written.
const fs::path& emptyFolder()
{
    static const fs::path dir = [] {
        std::string base = "/tmp";
        if (const char* t = std::getenv("TMPDIR"); t && *t)
            base = t;
        std::string tmpl = base + "/kelvo-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            return fs::path();
        return fs::path(tmpl);
    }();
    return dir;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_data_file (%s): %s\n", KELVO_FUZZ_FILE, what);
    std::abort();
}

// What a document holds, with remarks compared by text (their table indexes may change when the
// remark file is compacted). Flat: every record in one buffer, every remark text in another.
struct CDocImage {
    size_t count = 0;
    std::vector<uint8_t> records;  // count * kRec bytes
    std::string remarks;           // each person's 24 remark texts, each ended by a 0 byte
    std::vector<uint8_t> monthTable;
    int appointments = 0;
    int groups = 0;
    bool operator==(const CDocImage&) const = default;
    const uint8_t* record(size_t i) const { return records.data() + i * kRec; }
};

CDocImage imageOf(const kelvo::CKelvoDoc& doc)
{
    constexpr size_t kRemarkWords = 600;
    CDocImage im;
    im.count = static_cast<size_t>(doc.count());
    im.records.resize(im.count * kRec);
    for (size_t i = 0; i < im.count; ++i) {
        const kelvo::CRecord& r = doc.record(static_cast<int>(i));
        uint8_t* b = im.records.data() + i * kRec;
        std::copy(r.data(), r.data() + kRec, b);
        // The header's need bits carry nothing: a fresh header is written with them zero and
        // gets the read-back mark when it is read again.
        if (i == 0)
            b[kNeedbits] = b[kNeedbits + 1] = 0;
        if (i > 0) {
            for (int m = 0; m < 12; ++m)
                for (int p = 0; p < 2; ++p) {
                    const uint16_t w = r.word(kelvo::field::Remark, m, p);
                    if (w > 0 && w < doc.remarks().size())
                        im.remarks += doc.remarks().at(w).text();
                    im.remarks += '\0';
                }
            std::fill(b + kRemarkWords, b + kRemarkWords + 72, 0);
        }
    }
    im.monthTable.assign(doc.monthTable().raw().begin(), doc.monthTable().raw().end());
    im.appointments = doc.appointments().size();
    im.groups = doc.groups().count();
    return im;
}

std::shared_ptr<kelvo::CPendingFiles> archiveDataSet()
{
    static const Bytes withPersons = mainFileWithPersons();
    auto files = std::make_shared<kelvo::CPendingFiles>();
    files->setCoversSubfolders(true);
    files->put("tdat9.bin", withPersons);
    files->put("Roll/Kv9_10/tdat9.bin", withPersons);
    return files;
}

// Opens the archive targets' data set, views the archived month and comes back if asked to,
// and saves.
void openViewAndSave(const std::shared_ptr<kelvo::CPendingFiles>& files, bool view)
{
    CDefaultPrompter prompter;
    const kelvo::CFixedClock clock(kelvo::CDate{2026, 12, 12});
    kelvo::CKelvoDoc doc(prompter, clock);
    doc.setMemoryFiles(files);
    if (!doc.open(emptyFolder()))
        fail("the data set beside the archive does not open");
    if (view) {
        doc.enterPreviousMonth(1);
        if (!doc.previousMonthView() || doc.saveAll() != true)
            fail("the archive view is not a read-only view");
        doc.leavePreviousMonth();
    }
    doc.setModified();
    if (!doc.saveAll())
        fail("the data set beside the archive cannot be saved");
    doc.close();
}

// The files a save of the archive targets' data set writes when no month is viewed.
const std::vector<kelvo::CStagedFile>& savedWithoutView()
{
    static const std::vector<kelvo::CStagedFile> saved = [] {
        auto files = archiveDataSet();
        openViewAndSave(files, false);
        return files->list();
    }();
    return saved;
}

// Viewing the archived month and coming back, then a save: the same files as savedWithoutView(),
// the archived input included as it was given.
void checkArchiveView(const uint8_t* data, size_t size)
{
    auto files = archiveDataSet();
    const std::string inputName = std::string("Roll/Kv9_10/") + KELVO_FUZZ_FILE;
    files->put(inputName, Bytes(data, data + size));
    openViewAndSave(files, true);

    const std::vector<kelvo::CStagedFile> expected = savedWithoutView();
    const std::vector<kelvo::CStagedFile> written = files->list();
    for (const kelvo::CStagedFile& f : written) {
        if (f.name == inputName) {
            if (!f.data || *f.data != Bytes(data, data + size))
                fail("viewing the archive changed the archived file");
            continue;
        }
        const auto e = std::find_if(expected.begin(), expected.end(),
                                    [&](const kelvo::CStagedFile& x) { return x.name == f.name; });
        if (e == expected.end()) {
            std::fprintf(stderr, "written: %s\n", f.name.c_str());
            fail("viewing the archive made the save write a file it does not write otherwise");
        }
        if (e->data != f.data) {
            std::fprintf(stderr, "differs: %s\n", f.name.c_str());
            fail("viewing the archive changed what the save writes");
        }
    }
    const bool inputReplacesOne = std::any_of(expected.begin(), expected.end(),
                                              [&](const kelvo::CStagedFile& x) { return x.name == inputName; });
    if (written.size() != expected.size() + (inputReplacesOne ? 0 : 1))
        fail("viewing the archive left out a file the save writes otherwise");
}

} // namespace

// The input becomes the file in an in-memory data folder (no file is written per run); the data
// set is opened and saved into memory, then opened again from what was saved: it must open and
// hold the same document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (emptyFolder().empty())
        fail("cannot create a temporary folder");
    if (KELVO_FUZZ_ARCHIVE) {
        checkArchiveView(data, size);
        return 0;
    }
    auto files = std::make_shared<kelvo::CPendingFiles>();
    static const Bytes v7Main = v7MainFile();
    static const Bytes withPersons = mainFileWithPersons();
    if (KELVO_FUZZ_V7)
        files->put("tdat7.bin", v7Main);
    if (KELVO_FUZZ_PERSONS)
        files->put("tdat9.bin", withPersons);
    if (KELVO_FUZZ_TILE) {
        Bytes main = withPersons;
        main.resize(kRec); // the header
        const unsigned selector = size >= 2 ? static_cast<unsigned>(data[0] | (data[1] << 8)) : 0;
        uint32_t hash = 2166136261u; // FNV-1a
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 16777619u;
        const bool atLimit = selector >= 0xFF00 && (hash >> 24) == 0;
        const size_t count = atLimit ? 1500 + (selector & 0xFF) % 16 : selector % 8;
        Bytes record(kRec, 0);
        for (size_t i = 2; i < size && i - 2 < kRec; ++i)
            record[i - 2] = data[i];
        for (size_t i = 0; i < count; ++i) {
            putU16(record, kId, static_cast<uint16_t>(100 + i));
            main.insert(main.end(), record.begin(), record.end());
        }
        files->put("tdat9.bin", std::move(main));
    } else {
        files->put(KELVO_FUZZ_FILE, Bytes(data, data + size));
    }

    CDefaultPrompter prompter;
    const kelvo::CFixedClock clock(kelvo::CDate{2026, 12, 12});

    CDocImage saved;
    bool savedOk = false;
    {
        kelvo::CKelvoDoc doc(prompter, clock);
        doc.setMemoryFiles(files);
        if (doc.open(emptyFolder())) {
            doc.setModified();
            savedOk = doc.saveAll();
            if (savedOk)
                saved = imageOf(doc);
        }
        doc.close();
    }
    if (!savedOk)
        return 0; // refused (damaged input, read-only): nothing was saved over it
    {
        kelvo::CKelvoDoc doc(prompter, clock);
        doc.setMemoryFiles(files);
        if (!doc.open(emptyFolder()))
            fail("the saved data set does not open again");
        const CDocImage again = imageOf(doc);
        // Where no main file was written (the header alone, or a header without the text-shift
        // marker, which is never written), a version-7 set beside it is converted again rather
        // than read back: nothing to compare then.
        const kelvo::CStagedFile* main = files->find("tdat9.bin");
        const bool convertedAgain = files->find("tdat7.bin") && (saved.count <= 1 || !main || !main->data);
        if (!convertedAgain && !(again == saved)) {
            // Say what differs, so a finding can be read without a debugger.
            if (again.count != saved.count)
                std::fprintf(stderr, "records: %zu then %zu\n", saved.count, again.count);
            for (size_t i = 0; i < std::min(again.count, saved.count); ++i)
                for (size_t k = 0; k < kRec; ++k)
                    if (again.record(i)[k] != saved.record(i)[k]) {
                        std::fprintf(stderr, "record %zu byte %zu: %u then %u\n", i, k, saved.record(i)[k],
                                     again.record(i)[k]);
                        break;
                    }
            if (again.remarks != saved.remarks)
                std::fprintf(stderr, "remarks differ\n");
            for (size_t k = 0; k < again.monthTable.size() && k < saved.monthTable.size(); ++k)
                if (again.monthTable[k] != saved.monthTable[k]) {
                    std::fprintf(stderr, "month table byte %zu: %u then %u\n", k, saved.monthTable[k], again.monthTable[k]);
                    break;
                }
            if (again.appointments != saved.appointments || again.groups != saved.groups)
                std::fprintf(stderr, "appointments %d/%d, groups %d/%d\n", saved.appointments, again.appointments,
                             saved.groups, again.groups);
            fail("open -> save -> open changed the document");
        }
        doc.close();
    }
    return 0;
}
