#include "backup/ui/backup_restore_dialog.hpp"

#include "backup/backup_strings.hpp"
#include "base/ui/file_dialogs.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The group titles carry blanks at both ends, as framed texts on the original dialog did.
QString groupTitle(std::string_view s) { return q(s).trimmed(); }

QString chooseBackupFolder(QWidget* parent, const QString& start)
{
    return chooseFolder(parent, QStringLiteral("Valitse kansio"), start);
}

} // namespace

CBackupRestoreDialog::CBackupRestoreDialog(CBackupDialogModel& model, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), model_(model), prompter_(prompter), chooser_(chooseBackupFolder)
{
    setWindowTitle(q(model.title()));
    setObjectName(model.mode() == CBackupDialogModel::Mode::Backup ? QStringLiteral("backup-dialog")
                                                                   : QStringLiteral("restore-dialog"));
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    cancel_ = new QPushButton(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setMinimumHeight(status_->fontMetrics().height() * 2 + 8);

    if (model.mode() == CBackupDialogModel::Mode::Backup)
        buildBackup();
    else
        buildRestore();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    main->addWidget(status_);
    main->addLayout(buttons);

    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, [this] { pressBrowse(); });
    setMinimumWidth(560);
    refresh();
}

void CBackupRestoreDialog::buildBackup()
{
    auto* layout = new QVBoxLayout(this);
    auto* spaceGroup = new QGroupBox(groupTitle(txt::kRequiredSpaceGroup), this);
    space_ = new QLabel(q(model_.requiredSpaceText()), spaceGroup);
    (new QVBoxLayout(spaceGroup))->addWidget(space_);
    layout->addWidget(spaceGroup);

    folderGroup_ = new QGroupBox(groupTitle(txt::kDestinationGroup), this);
    folder_ = new QLineEdit(folderGroup_);
    folder_->setReadOnly(true);
    browse_ = new QPushButton(q(txt::kBrowse), folderGroup_);
    auto* row = new QHBoxLayout(folderGroup_);
    row->addWidget(folder_, 1);
    row->addWidget(browse_);
    layout->addWidget(folderGroup_);

    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    layout->addWidget(prompt_);
    ok_->setFocus();
}

void CBackupRestoreDialog::buildRestore()
{
    auto* layout = new QVBoxLayout(this);

    historyChoice_ = new QRadioButton(QStringLiteral("&Valitse varmuuskopiot luettelosta"), this);
    latest_ = new QCheckBox(QStringLiteral("&Käytä viimeisintä varmuuskopiota"), this);
    historyList_ = new QListWidget(this);
    historyList_->setObjectName(QStringLiteral("history"));
    for (const auto& label : model_.historyLabels())
        historyList_->addItem(q(label));
    historyGroup_ = new QGroupBox(this);
    auto* hl = new QVBoxLayout(historyGroup_);
    hl->addWidget(historyChoice_);
    hl->addWidget(latest_);
    hl->addWidget(historyList_);
    layout->addWidget(historyGroup_);

    browseChoice_ = new QRadioButton(QStringLiteral("Selaa v&armuuskopioita"), this);
    folderGroup_ = new QGroupBox(this);
    folder_ = new QLineEdit(folderGroup_);
    folder_->setReadOnly(true);
    browse_ = new QPushButton(q(txt::kBrowse), folderGroup_);
    browseList_ = new QListWidget(folderGroup_);
    browseList_->setObjectName(QStringLiteral("backups"));
    auto* bl = new QVBoxLayout(folderGroup_);
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse_);
    bl->addLayout(row);
    bl->addWidget(browseList_);
    layout->addWidget(browseChoice_);
    layout->addWidget(folderGroup_);

    undoChoice_ = new QRadioButton(QStringLiteral("K&umoa viimeisin palautus"), this);
    undoChoice_->setVisible(model_.undoAvailable());
    layout->addWidget(undoChoice_);

    historyChoice_->setEnabled(model_.historyAvailable());
    latest_->setChecked(model_.useLatest());
    historyList_->setCurrentRow(0);

    connect(historyChoice_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            model_.setSource(CBackupDialogModel::Source::History);
        refresh();
    });
    connect(browseChoice_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            model_.setSource(CBackupDialogModel::Source::Browse);
        refresh();
    });
    connect(undoChoice_, &QRadioButton::toggled, this, [this](bool on) {
        // Unticking goes back to where the user came from.
        model_.setSource(on ? CBackupDialogModel::Source::Undo
                            : (model_.historyAvailable() ? CBackupDialogModel::Source::History
                                                         : CBackupDialogModel::Source::Browse));
        refresh();
    });
    connect(latest_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setUseLatest(on);
        if (on)
            historyList_->setCurrentRow(0);
        refresh();
    });
    connect(historyList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        model_.selectHistory(row);
        const QSignalBlocker block(latest_);
        latest_->setChecked(model_.useLatest());
        refresh();
    });
    connect(historyList_, &QListWidget::itemDoubleClicked, this, [this] { pressOk(); });
    connect(browseList_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.selectBrowse(row);
        refresh();
    });
    connect(browseList_, &QListWidget::itemDoubleClicked, this, [this] { pressOk(); });

    if (model_.source() == CBackupDialogModel::Source::History) {
        historyChoice_->setChecked(true);
        historyList_->setFocus();
    } else {
        browseChoice_->setChecked(true);
        browse_->setFocus();
    }
}

void CBackupRestoreDialog::refresh()
{
    status_->setText(q(model_.statusText()));
    cancel_->setText(model_.done() ? QStringLiteral("&Sulje") : QStringLiteral("&Peruuta"));
    if (model_.mode() == CBackupDialogModel::Mode::Backup) {
        folder_->setText(q(model_.destinationText()));
        prompt_->setText(q(model_.okPromptText()));
        browse_->setEnabled(!model_.done());
        return;
    }
    using Source = CBackupDialogModel::Source;
    const Source s = model_.source();
    const bool undo = s == Source::Undo;
    // Undoing hides the other choices.
    historyGroup_->setVisible(!undo);
    browseChoice_->setVisible(!undo);
    folderGroup_->setVisible(!undo);
    folderGroup_->setTitle(s == Source::Browse ? groupTitle(txt::kWhichFolderGroup) : QString());
    const bool history = s == Source::History;
    latest_->setEnabled(history);
    historyList_->setEnabled(history);
    folder_->setEnabled(s == Source::Browse);
    browse_->setEnabled(s == Source::Browse);
    browseList_->setEnabled(s == Source::Browse);

    const auto& found = model_.browseList();
    if (browseList_->count() != static_cast<int>(found.size())) {
        const QSignalBlocker block(browseList_);
        browseList_->clear();
        for (const auto& p : found)
            browseList_->addItem(QString::fromStdString(p.filename().string()));
    }
    {
        const QSignalBlocker block(browseList_);
        browseList_->setCurrentRow(model_.browseSelection());
    }
    if (!found.empty())
        folder_->setText(QString::fromStdString(found.front().parent_path().string()));
    ok_->setEnabled(model_.sourceFolder().string().size() >= 5);
}

void CBackupRestoreDialog::pressBrowse()
{
    const QString start = model_.mode() == CBackupDialogModel::Mode::Backup
                              ? QString::fromStdString(model_.destination().string())
                              : (folder_->text().isEmpty() ? QString::fromStdString(model_.destination().string())
                                                           : folder_->text());
    const QString chosen = chooser_(this, start);
    if (chosen.isEmpty())
        return;
    if (model_.mode() == CBackupDialogModel::Mode::Backup) {
        const std::string refusal = model_.chooseDestination(chosen.toStdString());
        if (!refusal.empty())
            prompter_.message(refusal, CPrompter::Icon::Warning);
    } else {
        model_.browse(chosen.toStdString());
        folder_->setText(chosen);
    }
    refresh();
}

void CBackupRestoreDialog::pressOk()
{
    if (!ok_->isEnabled())
        return;
    ok_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto progress = [this](const std::string& file) {
        status_->setText(q(model_.progressText(file)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto result = model_.ok(prompter_, model_.now(), progress);
    QApplication::restoreOverrideCursor();
    ok_->setEnabled(true);
    if (result == CBackupDialogModel::OkResult::Close) {
        accept();
        return;
    }
    refresh();
    if (model_.done())
        ok_->setFocus();
}

} // namespace kelvo
