/*
 * Shows a group's collection file, held in a COverseerFile, as a window: a details form, then a
 * table with one row per publisher. The columns are the collection month, the earlier recent
 * months and the late reports. fill rebuilds the table from the file's rows, and refresh updates
 * the counts, the unsaved marker and the Enter button. openEntry runs the report entry dialog for
 * the selected publisher and hands its result to the file before rebuilding the table. Save, send
 * and close act on the file and then refresh. runOverseerOpen lets the user choose a file and
 * shows it in this window until the window is closed.
 */
#include "reporting/ui/overseer_window.hpp"

#include "base/format.hpp"
#include "reporting/collect_strings.hpp"
#include "reporting/overseer_strings.hpp"
#include "reporting/reporting_strings.hpp"
#include "reporting/ui/report_entry_dialog.hpp"
#include "reporting/ui/ui_text.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"

#include <algorithm>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include "base/ui/contrast.hpp"
#include <QVBoxLayout>

namespace kelvo {

namespace {

// Mouse selection lets the group, month, address and paths be copied from the form.
QLabel* selectableLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Late reports stand out from the rest of the row, on any palette.
QColor lateColour(const QPalette& p)
{
    return markBackground(QColor(255, 243, 190), p.color(QPalette::Text), p.color(QPalette::Base));
}
// The red is adjusted against the palette's base colour by readableOn, so the "missing" text stays
// readable on that background.
QColor missingColour(const QPalette& p) { return readableOn(QColor(170, 0, 0), p.color(QPalette::Base)); }

} // namespace

COverseerWindow::COverseerWindow(std::unique_ptr<COverseerFile> file, CPrompter& prompter, CMailer* mailer,
                                 QWidget* parent)
    : QDialog(parent), file_(std::move(file)), prompter_(prompter), mailer_(mailer)
{
    setObjectName(QStringLiteral("overseer"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Qt shows the "[*]" placeholder only while setWindowModified(true) is in force, which refresh
    // sets from the file's modified state.
    setWindowTitle(qtText(file_->title()) + QStringLiteral("[*] — Kelvo"));

    heading_ = new QLabel(qtText(file_->title()), this);
    QFont big = heading_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading_->setFont(big);

    const std::string address = file_->email();
    // An empty address shows the no-email text in its place, both here and in the send button's
    // tooltip.
    email_ = selectableLabel(qtText(address.empty() ? std::string(txt::kOverseerNoEmail) : address), this);
    auto* form = new QFormLayout;
    form->addRow(qtText(txt::kGroup) + QStringLiteral(":"), selectableLabel(QString::number(file_->group()), this));
    form->addRow(qtText(txt::kOverseerMonthLabel) + QStringLiteral(":"), selectableLabel(qtText(file_->monthText()), this));
    form->addRow(qtText(txt::kOverseerEmailLabel) + QStringLiteral(":"), email_);
    form->addRow(qtText(txt::kOverseerFileLabel) + QStringLiteral(":"),
                 selectableLabel(QString::fromStdString(file_->path().string()), this));
    form->addRow(qtText(txt::kOverseerSavesToLabel) + QStringLiteral(":"),
                 selectableLabel(QString::fromStdString(file_->returnPath().string()), this));

    counts_ = new QLabel(this);
    // refresh shows this label only while the file has unsaved changes.
    unsaved_ = new QLabel(qtText(txt::kOverseerUnsaved), this);
    {
        QPalette warn = unsaved_->palette();
        warn.setColor(QPalette::WindowText, warningColour(warn));
        unsaved_->setPalette(warn);
        QFont bold = unsaved_->font();
        bold.setBold(true);
        unsaved_->setFont(bold);
    }
    auto* hint = new QLabel(qtText(txt::kOverseerHint), this);
    hint->setWordWrap(true);

    const std::vector<CMonth> months = file_->recentMonths();
    // One column for the name, one per recent month and one for late reports. Four months give six
    // columns: name, the collection month, three earlier months and the late column.
    table_ = new QTableWidget(0, 2 + static_cast<int>(months.size()), this);
    QStringList headers{qtText(txt::kOverseerNameColumn), qtText(file_->monthText())};
    // The collection month first, then back in time; a month of another year says which.
    for (auto it = months.rbegin() + 1; it != months.rend(); ++it)
        headers << qtText(calendarMonthName(it->index()))
                + (it->year() == file_->month().year() ? QString() : QStringLiteral(" %1").arg(it->year()));
    headers << qtText(txt::kOverseerLateColumn);
    table_->setHorizontalHeaderLabels(headers);
    QFont headerFont = table_->horizontalHeader()->font();
    headerFont.setBold(true);
    // Only the collection month's title is bold, to single it out from the earlier months.
    table_->horizontalHeaderItem(1)->setFont(headerFont);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->setTabKeyNavigation(false);
    table_->setAlternatingRowColors(true);
    // The earlier months share the width equally, so that a month reads at the same place in
    // every row; the collection month keeps the width of its (bold) title.
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Stretches the columns from 2 up to the second to last; with six columns that is 2, 3 and 4.
    // The last column holds the late reports.
    for (int c = 2; c + 1 < table_->columnCount(); ++c)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    header->setSectionResizeMode(table_->columnCount() - 1, QHeaderView::ResizeToContents);
    // The minimum width is taken from a sample cell text plus 16 px, so no stretched month column
    // shrinks below a typical cell.
    header->setMinimumSectionSize(fontMetrics().horizontalAdvance(QStringLiteral("✓ 88 t, 8 rt *")) + 16);
    table_->setMinimumSize(720, 300);

    enter_ = new QPushButton(qtText(txt::kOverseerEnter), this);
    // The Enter button is the default, so pressing Enter in the table opens the report entry for
    // the selected row.
    enter_->setDefault(true);
    save_ = new QPushButton(qtText(txt::kOverseerSave), this);
    send_ = new QPushButton(qtText(txt::kOverseerSend), this);
    close_ = new QPushButton(qtText(txt::kOverseerClose), this);
    // Enter on a focused button presses that button, not the default one.
    for (QPushButton* b : {save_, send_, close_})
        b->setAutoDefault(true);
    save_->setToolTip(QString::fromStdString(file_->returnPath().string()));
    send_->setToolTip(address.empty() ? qtText(txt::kOverseerNoEmail) : qtText(address));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(enter_);
    buttons->addSpacing(12);
    buttons->addWidget(save_);
    buttons->addWidget(send_);
    buttons->addStretch(1);
    buttons->addWidget(unsaved_);
    buttons->addSpacing(12);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(counts_);
    layout->addWidget(table_, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    setTabOrder(table_, enter_);
    setTabOrder(enter_, save_);
    setTabOrder(save_, send_);
    setTabOrder(send_, close_);

    // Rows are selected whole, so a double-click on any cell opens the entry for that row's
    // publisher.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { openEntry(); });
    connect(enter_, &QPushButton::clicked, this, &COverseerWindow::openEntry);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(send_, &QPushButton::clicked, this, &COverseerWindow::send);
    connect(close_, &QPushButton::clicked, this, &COverseerWindow::reject);
    // QKeySequence::Save is the platform's save key (Ctrl+S on most systems), and it saves from
    // anywhere in the window.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] { save(); });

    // Fills the table and selects the first row, or nothing when there are no publishers.
    fill(0);
    table_->setFocus();
    resize(sizeHint().expandedTo(QSize(900, 620)));
}

COverseerWindow::~COverseerWindow() = default;

// Replaces rows_ with the file's current rows and creates a new item for every cell, so table row
// r always matches rows_[r]. selectRow is clamped into range, so a row past the end selects the
// last one.
void COverseerWindow::fill(int selectRow)
{
    rows_ = file_->rows();
    const std::vector<CMonth> months = file_->recentMonths();
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const COverseerRow& row = rows_[static_cast<size_t>(r)];
        auto* name = new QTableWidgetItem(qtText(row.name));
        // A bold name marks a publisher with no report for the collection month.
        if (!row.reported) {
            QFont bold = name->font();
            bold.setBold(true);
            name->setFont(bold);
        }
        table_->setItem(r, 0, name);
        int c = 1;
        // Columns start at 1 and the months are walked from the back, so the last of recentMonths
        // fills column 1 under the collection month's title.
        for (auto it = months.rbegin(); it != months.rend(); ++it, ++c) {
            const COverseerMonth m = file_->monthOf(row.index, *it);
            auto* cell = new QTableWidgetItem(qtText(COverseerFile::cellText(m)));
            cell->setToolTip(qtText(COverseerFile::cellTooltip(m)));
            // For a publisher with no report, the collection month's cell text is replaced by the
            // "missing" mark in italics and warning colour. The tooltip stays the one built from
            // the month data.
            if (*it == file_->month() && !row.reported) {
                cell->setText(qtText(txt::kOverseerMissing));
                cell->setForeground(missingColour(table_->palette()));
                QFont italic = cell->font();
                italic.setItalic(true);
                cell->setFont(italic);
            }
            if (m.late)
                cell->setBackground(lateColour(table_->palette()));
            table_->setItem(r, c, cell);
        }
        const std::vector<COverseerMonth> late = file_->lateReports(row.index);
        auto* lateCell = new QTableWidgetItem(qtText(COverseerFile::lateText(late)));
        std::string tip;
        for (const COverseerMonth& m : late)
            tip += (tip.empty() ? "" : "\n\n") + COverseerFile::cellTooltip(m);
        lateCell->setToolTip(qtText(tip));
        if (!late.empty())
            lateCell->setBackground(lateColour(table_->palette()));
        // After the month loop, c equals the number of months plus 1, which is the last column.
        table_->setItem(r, c, lateCell);
    }
    if (!rows_.empty())
        table_->selectRow(std::clamp(selectRow, 0, static_cast<int>(rows_.size()) - 1));
    refresh();
}

// Brings the labels and buttons back in line with the file after any change: the counts text (or
// the no-publishers text), the modified marker, the unsaved label and whether Enter can be used.
void COverseerWindow::refresh()
{
    counts_->setText(qtText(rows_.empty() ? std::string(txt::kOverseerNoPublishers) : file_->countsText()));
    const bool modified = file_->modified();
    setWindowModified(modified);
    unsaved_->setVisible(modified);
    enter_->setEnabled(!rows_.empty());
}

// A linear search that returns the first row whose id matches.
int COverseerWindow::rowOfId(uint16_t id) const
{
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == id)
            return static_cast<int>(r);
    return -1;
}

void COverseerWindow::openEntry()
{
    const int r = table_->currentRow();
    // currentRow is -1 when no row is current, and then no dialog opens.
    if (r < 0 || r >= static_cast<int>(rows_.size()))
        return;
    const int index = rows_[static_cast<size_t>(r)].index;
    // Keeps a copy of the record from before the dialog, so afterEntry is told whether the dialog
    // changed it.
    const CRecord before = file_->doc().record(index);
    std::string note;
    {
        // The scope destroys the entry dialog before the note is shown and the table is rebuilt.
        CReportEntryDialog entry(file_->doc(), index, prompter_, this);
        entry.setOverseerSide();
        entry.exec();
        note = file_->afterEntry(entry.model(), index, file_->doc().record(index) != before);
    }
    if (!note.empty())
        prompter_.message(note, CPrompter::Icon::Warning);
    // The same place in the list: after a report the next publisher still missing one is there.
    fill(r);
    // Back to this window for the keys (Ctrl+S, Alt letters), also where no window manager
    // hands the activation back after the dialog.
    activateWindow();
    table_->setFocus();
}

// Returns false and shows the error when writing fails. Otherwise it refreshes, reports the return
// path and returns true. reject relies on this result to decide whether it may close.
bool COverseerWindow::save()
{
    std::string error;
    if (!file_->save(&error)) {
        prompter_.message(formatText(txt::kOverseerSaveFailed, {error}), CPrompter::Icon::Error);
        refresh();
        activateWindow();
        return false;
    }
    refresh();
    prompter_.message(formatText(txt::kOverseerSaved, {file_->returnPath().string()}), CPrompter::Icon::Information);
    activateWindow();
    return true;
}

// The file produces the text to show and sets ok, which picks the information or warning icon.
// refresh runs first, so the window reflects the file after the attempt.
void COverseerWindow::send()
{
    bool ok = false;
    const std::string text = file_->send(mailer_, &ok);
    refresh();
    prompter_.message(text, ok ? CPrompter::Icon::Information : CPrompter::Icon::Warning);
    activateWindow();
}

// With unsaved changes, Yes saves first and stays open if the save fails, No closes without
// saving, and Cancel keeps the window open. Yes is the preset answer.
void COverseerWindow::reject()
{
    if (file_->modified()) {
        const auto answer = prompter_.ask(formatText(txt::kOverseerSaveQuestion, {file_->returnPath().string()}),
                                          CPrompter::Buttons::YesNoCancel, CPrompter::Answer::Yes);
        if (answer == CPrompter::Answer::Cancel)
            return;
        if (answer == CPrompter::Answer::Yes && !save())
            return;
    }
    QDialog::reject();
}

void runOverseerOpen(QWidget* parent, CDate today, CPrompter& prompter, CMailer* mailer)
{
    const QString path = chooseFileToOpen(parent, qtText(txt::kOverseerChooseFile), proposedFolder(FileKind::CollectionFile),
                                          qtText(txt::kOverseerFilter) + QStringLiteral(" (*.t09 *.t19 *.T09 *.T19)"));
    // An empty path means the choice was cancelled; the remembered folder changes only after a
    // file is chosen.
    if (path.isEmpty())
        return;
    rememberFolder(FileKind::CollectionFile, path);
    auto file = COverseerFile::openAsking(path.toStdString(), today, prompter);
    // openAsking returns nothing when the file is not to be shown, and then no window opens.
    if (!file)
        return;
    // The window takes ownership of the file, and exec blocks until the window is closed.
    COverseerWindow window(std::move(file), prompter, mailer, parent);
    window.exec();
}

} // namespace kelvo
