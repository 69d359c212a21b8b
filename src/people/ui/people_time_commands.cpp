/*
 * Runs the publisher status dialogs for inactive, deleted, moved, pioneer and student lists
 * through one template. The template does nothing while a previous month is viewed, unlike the
 * people commands it shows no message, and after each dialog it rebuilds the indexes and recounts
 * the report month. The pioneer hours dialog is opened directly instead, so it skips both the view
 * check and the rebuilding.
 */
#include "people/ui/people_time_commands.hpp"

#include "people/ui/people_time_dialogs.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

namespace {

// Each dialog rebuilds the index lists again when it closes.
template <class Dialog, class... Args>
void run(QWidget* parent, CKelvoDoc& doc, Args&&... args)
{
    if (doc.previousMonthView())
        return;
    // Any extra arguments go between the document and the parent, which every dialog run here
    // takes last.
    Dialog dlg(doc, std::forward<Args>(args)..., parent);
    dlg.exec();
    // The indexes are rebuilt before the report month is counted.
    doc.rebuildIndexes();
    doc.countReportMonth();
}

} // namespace

void openInactive(QWidget* parent, CKelvoDoc& doc, CPrompter&)
{
    run<CInactiveDialog>(parent, doc, CInactiveDialogModel::Mode::Inactive);
}

// The deleted list opens only when it has entries and the current month is shown.
bool deletedAvailable(const CKelvoDoc& doc) { return doc.countList(kListDeleted) > 0 && !doc.previousMonthView(); }

void openDeleted(QWidget* parent, CKelvoDoc& doc, CPrompter&)
{
    if (deletedAvailable(doc))
        run<CInactiveDialog>(parent, doc, CInactiveDialogModel::Mode::Deleted);
}

void openMoved(QWidget* parent, CKelvoDoc& doc, CPrompter&) { run<CMovedDialog>(parent, doc); }

void openAuxPioneers(QWidget* parent, CKelvoDoc& doc, CPrompter&)
{
    run<CPioneerListDialog>(parent, doc, PioneerKind::Auxiliary);
}

void openPioneers(QWidget* parent, CKelvoDoc& doc, CPrompter&)
{
    run<CPioneerListDialog>(parent, doc, PioneerKind::Regular);
}

void openPioneerHours(QWidget* parent, CKelvoDoc& doc, CPrompter&,
                      std::function<bool(QWidget*, const std::vector<int>&)> print)
{
    CPioneerRequirementDialog dlg(doc, parent, std::move(print));
    dlg.exec();
}

void openStudents(QWidget* parent, CKelvoDoc& doc, CPrompter&) { run<CStudentListDialog>(parent, doc); }

} // namespace kelvo
