#pragma once
// The program's commands: one table that the menus, the toolbar and the main-menu panel share.
#include <QString>

namespace kelvo {

enum class Cmd {
    ReturnToMenu, Save, Print, Preview, Exit,
    ReportEntry, Attendance, History,
    Publishers, Groups, OtherGroups, AuxPioneers, Pioneers, Inactive, Moved, CircuitOverseer,
    MissingReports, Irregular, NewPublishers, Reactivated, NewlyBaptized, PhoneList,
    StatsDialog, RecordCard, AttendanceYear, Breakdown, GroupBreakdown, Statistics, CongTotal,
    NoNotice, AutoCap, Password, DeleteFormer,
    HelpContents, HelpIndex, HelpContext, About,
    Deleted, PioneerHours, Students, YearSummary, AttendanceExport,
    Count
};

struct CCommandInfo {
    Cmd cmd;
    const char* label;       // menu label (UTF-8, & marks the mnemonic)
    const char* panelText;   // main-menu panel button, or nullptr
    const char* icon;        // freedesktop theme icon name, or nullptr
    bool editing;            // disabled while a previous month is viewed
    const char* comesWith;   // nullptr when the command works; else what it waits for
};

const CCommandInfo& commandInfo(Cmd c);

} // namespace kelvo
