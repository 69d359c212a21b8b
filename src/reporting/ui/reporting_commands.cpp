/*
 * Runs two month-cycle commands as modal dialogs over the document. openReports settles the report
 * month through the month dialog when needed and then opens the reporting hub. pickMonth asks for
 * a month and a year through the month picker.
 */
#include "reporting/ui/reporting_commands.hpp"

#include "reporting/month_cycle.hpp"
#include "reporting/month_picker.hpp"
#include "reporting/ui/month_dialog.hpp"
#include "reporting/ui/month_picker_dialog.hpp"
#include "reporting/ui/reporting_hub_dialog.hpp"
#include "reporting/ui/ui_text.hpp"

namespace kelvo {

void openReports(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const std::function<void()>& monthChosen,
                 CMailer* mailer, const GroupPicker& pickGroup, const CReportingHubDialog::XmlImporter& xmlImport)
{
    // A viewed previous month is read-only.
    if (doc.previousMonthView())
        return;
    // The command ends before the hub if the dialog is cancelled or its model is not accepted.
    if (monthDialogNeeded(doc)) {
        CMonthDialogModel model(doc, prompter);
        CMonthDialog dialog(model, parent);
        if (dialog.exec() != QDialog::Accepted || !model.accepted())
            return;
        const bool accepted = acceptMonthDialog(doc, model, prompter);
        if (monthChosen)
            monthChosen(); // also after a refusal: the dialog may have moved the month already
        if (!accepted)
            return;
    }
    // The hub opens only for an initialised report month, also when the month dialog was skipped.
    if (doc.header().monthState(doc.reportMonthIndex()) == kMonthNotInitialised)
        return;
    CReportingHubDialog hub(doc, prompter, parent);
    hub.setCollectionServices(mailer, pickGroup);
    if (xmlImport)
        hub.setXmlImport(xmlImport);
    hub.exec();
}

int pickMonth(QWidget* parent, CKelvoDoc& doc, int defaultMonthNumber, const QString& caption, int mode, int* year)
{
    CMonthPicker model(defaultMonthNumber, utf8Text(caption), mode, doc.reportMonth());
    CMonthPickerDialog dialog(model, parent);
    // Returns 0 both for a cancelled dialog and for a choice the model cannot accept; year is left
    // untouched then.
    if (dialog.exec() != QDialog::Accepted || !model.canAccept())
        return 0;
    const CMonthPick pick = model.result();
    if (year)
        *year = pick.year;
    return pick.month;
}

} // namespace kelvo
