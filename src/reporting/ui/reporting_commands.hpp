#pragma once
// The month cycle's commands for the main window.
#include "base/platform.hpp"
#include "store/kelvo_doc.hpp"

#include <QString>

class QWidget;

namespace kelvo {

// "&Kirjaa raportit": the month dialog when the report month is not open, then the reporting
// hub (nothing more when the month is still not initialised after the dialog).
void openReports(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);

// "Valitse kuukausi": the chosen month number (1-12), or 0 when cancelled. year receives the
// chosen four-digit year.
int pickMonth(QWidget* parent, CKelvoDoc& doc, int defaultMonthNumber, const QString& caption, int mode,
              int* year = nullptr);

} // namespace kelvo
