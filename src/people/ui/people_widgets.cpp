#include "people/ui/people_widgets.hpp"

#include "base/ui/help_folder.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "people/people_strings.hpp"
#include "reporting/ui/month_picker_dialog.hpp"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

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
    if (row >= 0 && row < list->count())
        list->scrollToItem(list->item(row));
}

void markComingLater(QPushButton* button, std::string_view why)
{
    button->setEnabled(false);
    button->setToolTip(qs(why));
}

void openHelpPage(QWidget* /*parent*/, CPrompter& prompter, const QString& page)
{
    const QDir dir(helpFolder(QCoreApplication::applicationDirPath()));
    QString path = dir.filePath(page);
    if (!QFileInfo::exists(path))
        path = dir.filePath(QStringLiteral("index.html"));
    if (!QFileInfo::exists(path)) {
        prompter.message(formatText(txt::kHelpMissing, {us(path)}), CPrompter::Icon::Warning);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        prompter.message(formatText(txt::kHelpNotOpened, {us(path)}), CPrompter::Icon::Warning);
}

} // namespace people_ui

bool askMonth(QWidget* parent, CMonthPicker& picker)
{
    CMonthPickerDialog dlg(picker, parent);
    return dlg.exec() == QDialog::Accepted && picker.canAccept();
}

} // namespace kelvo
