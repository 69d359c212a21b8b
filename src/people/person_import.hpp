#pragma once
// Persons from a table: each row checked against the publisher editor's rules before anything is
// stored, a person already in the register updated or skipped (never doubled), and the chosen
// rows stored through the editor and saved in one commit.
#include "people/person_table.hpp"

#include <string>
#include <vector>

namespace kelvo {

class CKelvoDoc;

enum class DuplicateAction { Update, Skip };

struct CImportRow {
    int line = 0;                      // where the row starts in the text (1-based)
    std::vector<std::string> cells;
    std::string first, last;           // UTF-8, as the editor will store them
    std::vector<std::string> problems; // Finnish; a row with one is not imported
    std::vector<std::string> notes;    // what the editor's rules change (imported all the same)
    uint16_t existingId = 0;           // the same person in the register (0: none)
    std::string existingName;          // UTF-8 display name of that person
    bool chosen = true;
    DuplicateAction action = DuplicateAction::Skip;
    bool blank = false;                // no text in any chosen column: not a person at all

    bool importable() const { return chosen && !blank && problems.empty(); }
};

struct CPersonImportResult {
    bool ok = false;    // false: nothing was stored (message says why)
    bool saved = false; // the data set was committed
    int added = 0, updated = 0, skipped = 0, leftOut = 0;
    std::vector<uint16_t> ids; // added and updated persons
    std::string message;       // Finnish
};

class CPersonImportModel {
public:
    CPersonImportModel(CKelvoDoc& doc, CPersonTable table);

    const CPersonTable& table() const { return table_; }
    int columns() const { return table_.columns; }
    PersonField field(int column) const { return table_.fields[static_cast<size_t>(column)]; }
    void setField(int column, PersonField f);
    // The first row names the columns and is no person.
    bool header() const { return table_.header; }
    void setHeader(bool on);
    // New persons get the status "Uusi julistaja" in the report month.
    bool newPublisherStatus() const { return newPublisherStatus_; }
    void setNewPublisherStatus(bool on) { newPublisherStatus_ = on; }

    // The persons' rows (without the header), checked.
    const std::vector<CImportRow>& rows() const { return rows_; }
    void setChosen(int row, bool on);
    void setAction(int row, DuplicateAction a);
    // Every row of a person already in the register.
    void setActionForAll(DuplicateAction a);

    // What keeps the whole import from running (no name column, too many persons); empty
    // when it can run.
    std::string tableProblem() const;
    int toAdd() const;
    int toUpdate() const;
    int toSkip() const;      // chosen rows of persons already there, skipped
    int withProblems() const;

    // Stores the importable rows through the publisher editor and saves the data set once.
    // Nothing is stored when tableProblem() is not empty or the data set is read-only.
    CPersonImportResult run(bool save = true);

private:
    void check();
    std::string cell(const CImportRow& r, PersonField f) const;

    CKelvoDoc& doc_;
    CPersonTable table_;
    std::vector<CImportRow> rows_;
    DuplicateAction defaultAction_ = DuplicateAction::Skip;
    bool newPublisherStatus_ = false;
};

} // namespace kelvo
