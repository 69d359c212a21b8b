#pragma once
// Shared test helpers: temporary data folders, a scripted prompter and byte builders for
// fixtures written from the layout tables.
#include "base/platform.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvo::test {

// A fresh empty folder, removed with the object.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // The same, leaving the record of Kelvo's last commit in place: a change made outside Kelvo.
    void writeBehindKelvo(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> read(const std::string& name) const; // empty when missing
    bool exists(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Answers questions from a script (default: the given default answer) and records every text.
class CScriptedPrompter : public CPrompter {
public:
    std::vector<std::string> messages;   // message() texts
    std::vector<std::string> questions;  // ask() texts
    std::deque<Answer> answers;          // next answers to ask(); empty = the default answer
    std::deque<std::string> passwords;   // typed passwords; empty = nothing typed (not accepted)
    int passwordPrompts = 0;

    void message(std::string_view text, Icon) override { messages.emplace_back(text); }
    bool takeOffers = false; // offer(): the way out is taken
    bool offer(std::string_view text, std::string_view, Icon) override
    {
        messages.emplace_back(text);
        return takeOffers;
    }
    Answer ask(std::string_view text, Buttons, Answer def, Icon) override
    {
        questions.emplace_back(text);
        if (answers.empty())
            return def;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool askPassword(std::string_view, std::string_view stored) override
    {
        ++passwordPrompts;
        if (passwords.empty())
            return false;
        std::string typed = passwords.front();
        passwords.pop_front();
        return typed == stored;
    }
};

// Makes every write of a non-empty file fail while it lives, even for root (who ignores folder
// permissions): the file size limit stops the temporary file from growing.
class CWritesFail {
public:
    CWritesFail();
    ~CWritesFail();
    CWritesFail(const CWritesFail&) = delete;
    CWritesFail& operator=(const CWritesFail&) = delete;

private:
    struct Saved;
    Saved* saved_;
};

// Little builders for fixtures.
struct CBytes {
    std::vector<uint8_t> v;
    explicit CBytes(size_t n = 0) : v(n, 0) {}
    CBytes& u8(size_t off, uint8_t x) { grow(off + 1); v[off] = x; return *this; }
    CBytes& u16(size_t off, uint16_t x) { grow(off + 2); v[off] = x & 0xFF; v[off + 1] = x >> 8; return *this; }
    CBytes& str(size_t off, const std::string& s) // raw bytes, no terminator added
    {
        grow(off + s.size());
        for (size_t i = 0; i < s.size(); ++i) v[off + i] = static_cast<uint8_t>(s[i]);
        return *this;
    }
    CBytes& append(const std::vector<uint8_t>& other) { v.insert(v.end(), other.begin(), other.end()); return *this; }
    void grow(size_t n) { if (v.size() < n) v.resize(n, 0); }
};

// The text shift done by hand for fixtures: byte i of a field becomes b + i + 52 (mod 256),
// except the given exempt byte value (204 in names).
std::string shiftedForDisk(const std::string& plain, bool nameField = false, bool addrField = false);

// An 816-byte record as it lies on disk, built from the layout table: names and texts shifted.
struct CDiskRecord {
    CBytes r{816};
    CDiskRecord& fname(const std::string& s) { r.str(2, shiftedForDisk(s, true)); return *this; }
    CDiskRecord& lname(const std::string& s) { r.str(23, shiftedForDisk(s, true)); return *this; }
    CDiskRecord& addr(const std::string& s) { r.str(44, shiftedForDisk(s, false, true)); return *this; }
    CDiskRecord& phone(const std::string& s) { r.str(107, shiftedForDisk(s)); return *this; }
    CDiskRecord& id(uint16_t v) { r.u16(182, v); return *this; }
    CDiskRecord& list(uint8_t v) { r.u8(200, v); return *this; }
    CDiskRecord& needbits(uint16_t v) { r.u16(196, v); return *this; }
    // 16-bit per-month value: base + 6m + 2p
    CDiskRecord& word(size_t base, int m, int p, uint16_t v) { r.u16(base + 6 * m + 2 * p, v); return *this; }
    CDiskRecord& byte(size_t base, int m, int p, uint8_t v) { r.u8(base + 3 * m + p, v); return *this; }
    const std::vector<uint8_t>& bytes() const { return r.v; }
};

// A header record as on disk: fname password (" " = none), lname "u" ("A" shifted).
CDiskRecord diskHeader(const std::string& password = " ");

// Concatenates records into a tdat9.bin image.
std::vector<uint8_t> mainFile(const std::vector<CDiskRecord>& records);

// Every file below root (relative path -> bytes; folders end in "/"), except the paths in skip
// and what is below them; empty when root does not exist.
using Snapshot = std::map<std::string, std::vector<uint8_t>>;
Snapshot folderSnapshot(const std::filesystem::path& root, const std::vector<std::string>& skip = {});

} // namespace kelvo::test
