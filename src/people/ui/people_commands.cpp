/*
 * Opens the publisher, groups, other groups and circuit overseer dialogs modally. Each command
 * first checks editable(): while the document shows a previous month it shows an information
 * message through the prompter and opens nothing.
 */
#include "people/ui/people_commands.hpp"

#include "people/people_strings.hpp"
#include "people/ui/circuit_overseer_dialog.hpp"
#include "people/ui/group_windows.hpp"
#include "people/ui/publisher_dialogs.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

namespace {

// A viewed previous month is read-only; the menus say so too, this guards other callers.
bool editable(CKelvoDoc& doc, CPrompter& prompter)
{
    // Editing is allowed unless the document is viewing a previous month.
    if (!doc.previousMonthView())
        return true;
    // The user is told why nothing opened, instead of the command failing silently.
    prompter.message(txt::kNoEditingInView, CPrompter::Icon::Information);
    return false;
}

} // namespace

void openPublishers(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    if (!editable(doc, prompter))
        return;
    // The list dialog gets both the document and a list model built from that same document.
    CPublisherListDialog dlg(doc, CPublisherListModel(doc), parent);
    dlg.exec();
}

void openGroups(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    if (!editable(doc, prompter))
        return;
    CGroupsDialog dlg(doc, parent);
    dlg.exec();
}

void openOtherGroups(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    if (!editable(doc, prompter))
        return;
    COtherGroupDialog dlg(doc, parent);
    dlg.exec();
}

void openCircuitOverseer(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter)
{
    if (!editable(doc, prompter))
        return;
    CCircuitOverseerDialog dlg(doc, parent);
    dlg.exec();
}

} // namespace kelvo
