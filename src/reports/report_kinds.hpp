#pragma once
// The one table of report kinds: kind number -> report routine and title.
//
// Adding a routine: write `void yourReport(CReportContext& ctx)` in your own file under
// src/reports/ (declare it in your header), include that header in report_kinds.cpp and replace
// the `notYetAvailable` of your kinds' rows with it — a one-line edit per row. The routine reads
// its parameters from ctx.view (kind, group, selections) and follows the contract in
// page_engine.hpp. Menus are wired already; they only set the kind.
#include "reports/page_engine.hpp"

#include <span>
#include <string>

namespace kelvo {

using ReportRoutine = void (*)(CReportContext& ctx);

struct CReportKind {
    int kind;
    const char* title;   // UTF-8, the report's name (window titles, kelvo-cli)
    ReportRoutine routine;
    bool needsGroup;     // the menu command runs the group picker first
};

std::span<const CReportKind> reportKinds();
// nullptr for an unknown kind.
const CReportKind* findReportKind(int kind);

// The title of the report a view shows: the kind's title, "KPR #n" for the group breakdown.
std::string reportTitle(const CViewState& view);
// The title of its printed document and PDF file: the kind's title, with " - KPR #n" for the
// kinds of one group.
std::string documentTitle(const CViewState& view);

// Draws the report of ctx.view.kind (an unknown kind draws the not-available page).
void drawReport(CReportContext& ctx);

// The honest page of a kind whose routine is not built yet.
void notYetAvailable(CReportContext& ctx);

} // namespace kelvo
