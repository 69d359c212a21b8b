#pragma once
// A small data set for the collection-file and CSV fuzz targets: a header with November 2026
// open and three active publishers in group 1, written byte by byte from the record layout, and
// opened once for the whole run.
#include "base/platform.hpp"
#include "store/kelvo_doc.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kelvo::fuzz {

class CSilent : public CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer d, Icon) override { return d; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

// byte i of a text stored as b + i + 52 (the names here hold no byte 204)
inline void putShifted(std::vector<uint8_t>& b, size_t off, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        b[off + i] = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) + i + 52);
}

inline CKelvoDoc& fuzzDoc()
{
    static CSilent prompter;
    static const CFixedClock clock(CDate{2026, 12, 12});
    static CKelvoDoc* doc = [] {
        std::string tmpl = "/tmp/kelvo-collect-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        const std::filesystem::path dir = tmpl;
        constexpr size_t kRec = 816;
        const char* names[][2] = {{"Anna", "Virtanen"}, {"Bertta", "Aalto"}, {"Kalle", "Koski"}};
        std::vector<uint8_t> f(kRec * 4, 0);
        putShifted(f, 2, " ");
        putShifted(f, 23, "A");
        f[137 + 10] = 1; // November open
        for (size_t i = 0; i < 3; ++i) {
            const size_t at = kRec * (i + 1);
            putShifted(f, at + 2, names[i][0]);
            putShifted(f, at + 23, names[i][1]);
            f[at + 181] = 1;
            f[at + 182] = static_cast<uint8_t>(100 + i);
            f[at + 197] = 0x80;
            f[at + 528 + 6 * 10] = 2;      // November: 2 studies
            f[at + 528 + 6 * 10 + 1] = 8;  // and the shared mark
        }
        FILE* out = std::fopen((dir / "tdat9.bin").c_str(), "wb");
        if (!out || std::fwrite(f.data(), 1, f.size(), out) != f.size() || std::fclose(out) != 0)
            std::abort();
        auto* d = new CKelvoDoc(prompter, clock);
        if (!d->open(dir))
            std::abort();
        return d;
    }();
    return *doc;
}

} // namespace kelvo::fuzz
