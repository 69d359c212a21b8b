// One side file's loader alone, from memory: the input is loaded as the table, saved, and the
// saved bytes loaded and saved again; the second save must give the same bytes (what a save
// writes, the next opening reads back unchanged). Built once per table with KELVO_FUZZ_TABLE
// naming the file. These targets are the fast companions of fuzz_data_file.cpp, which runs the
// whole data set through open -> save -> open.
#include "store/appointments.hpp"
#include "store/attendance.hpp"
#include "store/contacts.hpp"
#include "store/data_folder.hpp"
#include "store/groups.hpp"
#include "store/month_table.hpp"
#include "store/profile_file.hpp"
#include "store/record.hpp"
#include "store/remarks.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef KELVO_FUZZ_TABLE
#error "KELVO_FUZZ_TABLE must name the side file this target feeds"
#endif

namespace {

using kelvo::Bytes;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_side_table (%s): %s\n", KELVO_FUZZ_TABLE, what);
    std::abort();
}

// A folder that exists only in memory.
kelvo::CDataFolder memoryFolder(std::shared_ptr<kelvo::CPendingFiles>& files)
{
    files = std::make_shared<kelvo::CPendingFiles>();
    files->setHoldsEverything(true);
    kelvo::CDataFolder folder("/nonexistent/kelvo-fuzz");
    folder.attachPending(files);
    return folder;
}

// Two persons whose ids and numbers the seeds use.
std::vector<kelvo::CRecord> persons()
{
    std::vector<kelvo::CRecord> r(3);
    r[0] = kelvo::makeHeaderRecord();
    for (int i = 1; i < 3; ++i) {
        r[static_cast<size_t>(i)].setId(static_cast<uint16_t>(99 + i));
        r[static_cast<size_t>(i)].setU16(kelvo::field::emerg, static_cast<uint16_t>(9 + i));
    }
    return r;
}

// The tables whose loading needs nothing but the folder.
template <class T>
bool loadThenSave(const kelvo::CDataFolder& folder)
{
    T t;
    t.load(folder);
    return t.save(folder);
}

// Loads `input` as the table and saves it; the saved file (nullopt: none).
std::optional<Bytes> loadAndSave(const Bytes& input)
{
    std::shared_ptr<kelvo::CPendingFiles> files;
    const kelvo::CDataFolder folder = memoryFolder(files);
    files->put(KELVO_FUZZ_TABLE, input);
    const std::string name = KELVO_FUZZ_TABLE;
    bool saved = true;
    if (name == "emerg.dat") {
        kelvo::CEmergencyTable t;
        t.load(folder, persons(), false);
        saved = t.save(folder);
    } else if (name == "spneed.dat") {
        saved = loadThenSave<kelvo::CSpecialNeedsTable>(folder);
    } else if (name == "tappt.dat") {
        saved = loadThenSave<kelvo::CAppointmentTable>(folder);
    } else if (name == "meetin9.dat") {
        saved = loadThenSave<kelvo::CAttendance>(folder);
    } else if (name == "tcard.dat") {
        kelvo::CMonthTable t;
        if (!t.load(folder))
            return std::nullopt; // refused as damaged: nothing is saved over it
        saved = t.save(folder);
    } else if (name == "bkstudy.dat") {
        saved = loadThenSave<kelvo::CGroupTable>(folder);
    } else if (name == "remark9.dat") {
        kelvo::CRemarkTable t;
        std::vector<kelvo::CRecord> records = persons();
        t.load(folder, records, false);
        saved = t.save(folder);
    } else if (name == "kelvo.ini") {
        kelvo::CProfileFile p;
        p.parse(std::string(input.begin(), input.end()));
        const std::string text = p.serialize();
        return Bytes(text.begin(), text.end());
    } else {
        fail("no loader for this file");
    }
    if (!saved)
        return std::nullopt;
    const kelvo::CStagedFile* f = files->find(KELVO_FUZZ_TABLE);
    if (!f || !f->data)
        return Bytes{};
    return *f->data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<Bytes> first = loadAndSave(Bytes(data, data + size));
    if (!first)
        return 0;
    const std::optional<Bytes> second = loadAndSave(*first);
    if (!second)
        fail("a saved file could not be loaded and saved again");
    if (*second != *first)
        fail("load -> save -> load -> save changed the file");
    return 0;
}
