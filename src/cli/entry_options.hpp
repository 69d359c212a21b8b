#pragma once
// The options of one report as the report entry dialog takes it, shared by `enter` (the
// secretary's data set) and `overseer enter` (a group's collection file).
#include "base/platform.hpp"
#include "cli/cli_prompter.hpp"
#include "reporting/report_entry.hpp"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace kelvo::cli {

struct CEnterOptions {
    int id = 0;
    std::optional<int> month;
    std::optional<std::string> hours;
    std::optional<std::string> studies;
    std::optional<int> shared;
    std::optional<int> aux;
    std::optional<std::string> remark;
};

// --id (required), --month, --hours, --studies, --shared, --aux and --remark.
void addEnterOptions(CLI::App* sub, CEnterOptions& o);

// The values' own checks; the reason when one is out of range, else empty.
std::string checkEnterOptions(const CEnterOptions& o);

// Answers every question of the rules as its OK or Yes button would, and keeps the texts.
class CAffirmingPrompter : public CPrompter {
public:
    explicit CAffirmingPrompter(CCliPrompter& base) : base_(base) {}
    void message(std::string_view text, Icon icon) override { base_.message(text, icon); }
    Answer ask(std::string_view text, Buttons buttons, Answer, Icon) override
    {
        base_.messages.emplace_back(text);
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    bool askPassword(std::string_view prompt, std::string_view stored) override
    {
        return base_.askPassword(prompt, stored);
    }

private:
    CCliPrompter& base_;
};

struct CEntryOutcome {
    std::string error;           // why nothing was stored; empty when OK was pressed
    bool withMessages = false;   // the prompter's messages explain the error
    bool stored = false;         // the record was written back
    std::string warning;         // stored, but with something to tell (Finnish); empty when none
};

// Fills the entry as a user would fill the dialog and presses OK (a month other than the
// report month goes through "Vaihda kk").
CEntryOutcome runEntry(CReportEntry& entry, int reportMonthIndex, const CEnterOptions& o);

} // namespace kelvo::cli
