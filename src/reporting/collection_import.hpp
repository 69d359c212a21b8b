#pragma once
// Taking reports over from a returned collection file (".t19") or a CSV file: the file's figures
// per publisher and month, the preview lines of "Tuo valitut raportit" and the take-over rules.
#include "base/platform.hpp"
#include "store/kelvo_doc.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

// The figures of one month slot.
struct CSlotFigures {
    std::array<uint16_t, 5> words{}; // Plcmts, Videos, Hours, R.V.s, BiSt. (the whole word)
    uint8_t pio = 0;
    uint16_t credit = 0;
    std::string remark; // CP1252, trimmed

    static CSlotFigures of(const CRecord& r, int m, int p, std::string remark);
    // Value k as counted: BiSt. masked to the number of studies.
    uint16_t value(int k) const { return k == 4 ? static_cast<uint16_t>(words[4] & kStudiesMask) : words[static_cast<size_t>(k)]; }
    uint16_t marks() const { return static_cast<uint16_t>(words[4] & 0xF800); } // fraction and shared mark
    friend bool operator==(const CSlotFigures&, const CSlotFigures&) = default;
};

// Whether the file brings something new for the slot; replacement: the stored figures concerned
// are not all 0.
bool bringsNew(const CSlotFigures& file, const CSlotFigures& stored, bool* replacement = nullptr);

struct CImportLine {
    int index = 0;       // record index
    std::string name;    // UTF-8; "Name (Kk)" for a late line
    int month = 0;       // month index
    int parity = 0;
    bool late = false;
    bool replacement = false;
    CSlotFigures file;
    CSlotFigures stored;
    int sourceLine = 0;  // CSV line number (1-based); 0 for a collection file
};

// Figures of a month that no report can have: more hours than a month has, and older months'
// placements, videos or return visits beyond four digits.
inline constexpr long kMaxMonthHours = 744;
inline constexpr long kMaxOlderFigure = 9999;

// A collection file as read. Nothing of a record that is not in the file whole is kept.
struct CCollectionFile {
    bool ok = false;            // the header was read
    std::string error;          // UTF-8: why the file is no collection file (when not ok)
    int month = 0;
    int group = 0;
    int declaredRecords = 0;
    int declaredRemarks = 0;
    std::vector<CRecord> records;       // unshifted
    std::vector<std::string> remarks;   // CP1252; entry k (1-based) at k - 1
    std::vector<std::string> problems;  // UTF-8: what could not be read
};
CCollectionFile readCollectionFile(const uint8_t* data, size_t size);

struct CCollectionLines {
    std::vector<CImportLine> lines;
    std::vector<std::string> problems; // UTF-8
};
// The lines of a collection file for the report month (the caller has checked the month).
CCollectionLines collectionLines(const CKelvoDoc& doc, const CCollectionFile& file);

// The month check: empty when the file is for the report month, else text 1311.
std::string wrongMonthText(const CKelvoDoc& doc, const CCollectionFile& file);

// The import dialog "Tuo valitut raportit".
class CImportModel {
public:
    enum class Mode { Collection, Csv };

    CImportModel(CKelvoDoc& doc, CPrompter& prompter, Mode mode, std::vector<CImportLine> lines,
                 std::vector<std::string> problems = {});

    Mode mode() const { return mode_; }
    const std::vector<CImportLine>& lines() const { return lines_; }
    const std::vector<std::string>& problems() const { return problems_; }
    static std::string title();

    bool selected(int i) const { return selected_.at(static_cast<size_t>(i)); }
    void setSelected(int i, bool on);
    void selectAll();
    void clearAll();
    int selectedCount() const;
    std::string availableText() const; // text 1312 and the number of lines
    std::string selectedText() const;   // text 1313 and the number selected
    bool importVisible() const { return selectedCount() > 0; }

    // The preview: column titles, and a line's file ("Uudet tiedot") or stored ("Korvataan") row.
    static std::vector<std::string> previewColumns();
    std::vector<std::string> previewRow(int i, bool file) const;
    static std::string newDataTitle();
    static std::string replacedTitle();
    // The line's tooltip: the name (or "Myöhästynyt raportti – kuukausi"), the figures and the remark.
    std::string tooltip(int i) const;

    // "Tuo valitut raportit": the selected lines are taken over. Returns how many.
    int takeOver();

private:
    void takeOverLine(const CImportLine& line);
    CMonth lineMonth(const CImportLine& line) const;
    // A late line further back than the late list reaches is taken over as history only.
    bool beyondLateReach(const CImportLine& line) const;

    CKelvoDoc& doc_;
    CPrompter& prompter_;
    Mode mode_;
    std::vector<CImportLine> lines_;
    std::vector<std::string> problems_;
    std::vector<bool> selected_;
    bool remarkFullShown_ = false;
};

} // namespace kelvo
