#include "people/ui/people_widgets.hpp"

#include "app/app_start.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "people/people_strings.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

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

using namespace people_ui;

CMonthQuestionDialog::CMonthQuestionDialog(CMonthPicker& picker, QWidget* parent) : QDialog(parent), picker_(picker)
{
    setObjectName(QStringLiteral("month-question"));
    setWindowTitle(qs(CMonthPicker::title()));
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(qs(picker.caption()), this);
    caption_->setWordWrap(true);
    months_ = new QListWidget(this);
    fillList(months_, picker.monthItems());
    months_->setMinimumHeight(months_->sizeHintForRow(0) * 12 + 2 * months_->frameWidth() + 4);
    years_ = new QComboBox(this);
    fillCombo(years_, picker.yearItems());
    regular_ = new QCheckBox(qs(CMonthPicker::regularText()), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(qs(txt::kOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(qs(txt::kCancelAmp));
    layout->addWidget(caption_);
    layout->addWidget(months_);
    layout->addWidget(years_);
    layout->addWidget(regular_);
    layout->addWidget(buttons);

    years_->setVisible(picker.yearListVisible());
    regular_->setVisible(picker.regularVisible());
    connect(months_, &QListWidget::currentRowChanged, this, [this](int row) {
        picker_.selectMonth(row);
        sync();
    });
    connect(months_, &QListWidget::itemActivated, this, [this] {
        if (picker_.canAccept())
            accept();
    });
    connect(years_, &QComboBox::currentIndexChanged, this, [this](int i) {
        picker_.selectYear(i);
        sync();
    });
    connect(regular_, &QCheckBox::toggled, this, [this](bool on) { picker_.setRegular(on); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (picker_.canAccept())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    sync();
    months_->setFocus();
}

void CMonthQuestionDialog::sync()
{
    setListRow(months_, picker_.monthSelection());
    setComboIndex(years_, picker_.yearSelection());
    ok_->setEnabled(picker_.canAccept());
}

bool askMonth(QWidget* parent, CMonthPicker& picker)
{
    CMonthQuestionDialog dlg(picker, parent);
    return dlg.exec() == QDialog::Accepted && picker.canAccept();
}

} // namespace kelvo
