#pragma once
// The month cycle's commands for the main window.
#include "base/platform.hpp"
#include "reporting/ui/collection_dialogs.hpp"
#include "reporting/ui/reporting_hub_dialog.hpp"
#include "store/kelvo_doc.hpp"

#include <QString>

#include <functional>

class QWidget;

namespace kelvo {

// "&Kirjaa raportit": the month dialog when the report month is not open, then the reporting
// hub (nothing more when the month is still not initialised after the dialog). monthChosen runs
// as soon as the month dialog has settled the report month, before the hub opens, so the main
// window can show that month while the hub is up.
// mailer and pickGroup serve the hub's collection files.
void openReports(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter,
                 const std::function<void()>& monthChosen = {}, CMailer* mailer = nullptr,
                 const GroupPicker& pickGroup = {}, const CReportingHubDialog::XmlImporter& xmlImport = {});

// "Valitse kuukausi": the chosen month number (1-12), or 0 when cancelled. year receives the
// chosen four-digit year.
int pickMonth(QWidget* parent, CKelvoDoc& doc, int defaultMonthNumber, const QString& caption, int mode,
              int* year = nullptr);

} // namespace kelvo
