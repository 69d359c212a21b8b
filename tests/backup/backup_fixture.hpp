#pragma once
// A data folder for the backup and restore tests: a main file built from the record layout and
// the side files as small recognisable byte blocks (backup and restore copy them as they are).
#include "reporting/month_fixture.hpp"

#include <map>
#include <string>

namespace kelvo::test {

class CBackupFixture : public CMonthFixture {
protected:
    CTempFolder dest;
    // Today 12 Dec 2026: the report month is November 2026.
    CDate today{2026, 12, 12};

    // The data set on disk: two persons and a few side files, each with its own bytes.
    std::unique_ptr<CKelvoDoc> openDataSet()
    {
        add("Liisa", "Aho", 101);
        add("Pekka", "Virta", 102);
        writeMain();
        dir.write("meetin9.dat", CBytes(1344).str(0, "Viikkokokous").v);
        dir.write("kelvo.ini", bytesOf("[Raportit]\r\nCongName=Keskusta\r\n"));
        dir.write("spneed.dat", CBytes(96).u16(0, 10).str(2, "Pyoratuoli").v);
        return reopen(today);
    }
    static std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

    // Every regular file below a folder (relative path -> bytes), the staging folder included.
    static std::map<std::string, std::vector<uint8_t>> snapshot(const std::filesystem::path& root)
    {
        std::map<std::string, std::vector<uint8_t>> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (!e.is_regular_file())
                continue;
            const auto rel = std::filesystem::relative(e.path(), root).string();
            if (rel == "rmkundo.dat" || rel.rfind("unrestore", 0) == 0)
                continue; // the remark undo copy and the undo folder are not the data set
            auto rd = readFile(e.path(), UINT64_MAX);
            out[rel] = rd ? rd->data : std::vector<uint8_t>{};
        }
        return out;
    }
};

} // namespace kelvo::test
