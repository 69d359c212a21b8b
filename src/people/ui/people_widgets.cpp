/*
 * Implements the people_ui widget helpers and askMonth. Each fill or set helper wraps its change
 * in a QSignalBlocker, so filling or selecting in code does not fire the widget's change signals.
 * askMonth shows the month picker modally.
 */
#include "people/ui/people_widgets.hpp"

#include "people/people_strings.hpp"
#include "reporting/ui/month_picker_dialog.hpp"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace kelvo {

namespace people_ui {

void fillCombo(QComboBox* combo, const std::vector<std::string>& entries)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& e : entries)
        combo->addItem(qs(e));
}

void setComboIndex(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

void fillList(QListWidget* list, const std::vector<std::string>& entries)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const auto& e : entries)
        list->addItem(qs(e));
}

void setListRow(QListWidget* list, int row)
{
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
    // scrollToItem needs an existing item, so a row of -1 or past the end only sets the current
    // row.
    if (row >= 0 && row < list->count())
        list->scrollToItem(list->item(row));
}

void markComingLater(QPushButton* button, std::string_view why)
{
    button->setEnabled(false);
    button->setToolTip(qs(why));
}

} // namespace people_ui

bool askMonth(QWidget* parent, CMonthPicker& picker)
{
    CMonthPickerDialog dlg(picker, parent);
    // An accepted dialog is not enough on its own: the picker must also accept its chosen month.
    return dlg.exec() == QDialog::Accepted && picker.canAccept();
}

} // namespace kelvo
