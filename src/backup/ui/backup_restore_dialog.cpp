/*
 * Builds either the backup dialog or the restore dialog over a CBackupDialogModel and keeps its
 * widgets in step with the model. The constructor builds one of the two layouts, then refresh
 * copies the model's texts and enabled states into the widgets. Each user action calls a model
 * method, shows any problem text through tell, and refreshes again. OK runs the model's work on
 * the window's thread and repaints once per file through a progress callback. Verifying runs each
 * check through runKeepingAlive and lists the answers in a results window. Places for backups are
 * the home folder and the mounted volumes that isOfferedMount accepts.
 */
#include "backup/ui/backup_restore_dialog.hpp"
#include "base/ui/window_size.hpp"

#include "base/ui/help_topics.hpp"
#include "base/ui/contrast.hpp"
#include "backup/backup_strings.hpp"
#include "backup/encrypted_backup.hpp"
#include "backup/ui/busy.hpp"
#include "backup/ui/keyring.hpp"
#include "backup/ui/passphrase_dialog.hpp"
#include "base/format.hpp"
#include "base/ui/file_dialogs.hpp"
#include "store/kelvo_doc.hpp"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTreeWidget>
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

// Takes a view that need not end in a null byte, so the explicit size is passed instead of relying
// on a terminator.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The group titles carry blanks at both ends, as framed texts on the original dialog did.
QString groupTitle(std::string_view s) { return q(s).trimmed(); }

// Default folder chooser for both modes; setFolderChooser can replace it.
QString chooseBackupFolder(QWidget* parent, const QString& start)
{
    return chooseFolder(parent, QStringLiteral("Valitse kansio"), start);
}

// Default chooser for pressFile, filtered to names ending in .tar.age; setFileChooser can replace
// it.
QString chooseEncryptedBackup(QWidget* parent, const QString& start)
{
    return chooseFileToOpen(parent, QStringLiteral("Valitse salattu varmuuskopio"), start,
                            QStringLiteral("Salatut varmuuskopiot (*.tar.age)"));
}

// Goes through std::string, and fromStdString reads those bytes as UTF-8.
QString fromPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The answers of "Tarkista varmuuskopiot", one row per backup.
class CVerifyResultsDialog : public QDialog {
public:
    // leftUnchecked counts the backups skipped after the user stopped checking, and it only adds a
    // sentence to the summary. Each result becomes a row holding the file name, the status text
    // and the detail, and the three status counts feed the summary.
    CVerifyResultsDialog(const std::vector<CVerifyResult>& results, size_t leftUnchecked, QWidget* parent)
        : QDialog(parent)
    {
        setWindowTitle(q(txt::kVerifyTitle));
        setObjectName(QStringLiteral("verify-results"));
        setHelpPage(this, "varmuuskopiot.html#tarkistus");
        auto* layout = new QVBoxLayout(this);
        auto* tree = new QTreeWidget(this);
        tree->setObjectName(QStringLiteral("results"));
        tree->setHeaderLabels({QStringLiteral("Varmuuskopio"), QStringLiteral("Tulos"), QStringLiteral("Lisätietoja")});
        tree->setRootIsDecorated(false);
        tree->setWordWrap(true);
        int good = 0, damaged = 0, unchecked = 0;
        for (const auto& r : results) {
            auto* item = new QTreeWidgetItem(tree);
            item->setText(0, fromPath(r.path.filename()));
            item->setToolTip(0, fromPath(r.path));
            item->setText(1, q(verifyStatusText(r.status)));
            item->setText(2, q(r.detail));
            item->setToolTip(2, q(r.detail));
            switch (r.status) {
            case CVerifyResult::Status::Good: ++good; break;
            case CVerifyResult::Status::Damaged:
                ++damaged;
                // Damaged rows are drawn in dark red, passed through readableOn against the list's
                // base colour.
                item->setForeground(1, readableOn(QColor(160, 0, 0), tree->palette().color(QPalette::Base)));
                break;
            case CVerifyResult::Status::CannotCheck: ++unchecked; break;
            }
        }
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        layout->addWidget(tree, 1);
        // A damaged backup's reason is a sentence naming the file: the whole of it, for the chosen row.
        auto* detail = new QLabel(this);
        detail->setObjectName(QStringLiteral("detail"));
        detail->setWordWrap(true);
        detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        detail->setAccessibleName(QStringLiteral("Valitun varmuuskopion lisätiedot"));
        layout->addWidget(detail);
        connect(tree, &QTreeWidget::currentItemChanged, detail, [detail](QTreeWidgetItem* now) {
            detail->setText(now ? now->text(2) : QString());
        });
        // Chooses the first row that is not Good, so that its detail shows at once. Rows are
        // compared by their status text. When every row is Good the first row is chosen, and with
        // no rows nothing is chosen. Example: Good, Damaged, CannotCheck selects the Damaged row.
        QTreeWidgetItem* first = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(1) != q(verifyStatusText(CVerifyResult::Status::Good))) {
                first = tree->topLevelItem(i);
                break;
            }
        }
        tree->setCurrentItem(first);
        // The folder named in the summary is the parent of the first result; with no results it is
        // empty.
        const QString folder = results.empty() ? QString() : fromPath(results.front().path.parent_path());
        QString text = q(formatText(txt::kVerifySummary, {std::to_string(good), std::to_string(damaged),
                                                            std::to_string(unchecked), folder.toStdString()}));
        // Example: with 5 backups and checking stopped after 2 results, leftUnchecked is 3 and the
        // stop sentence is appended.
        if (leftUnchecked > 0)
            text += QLatin1Char(' ') + q(formatText(txt::kVerifyStopped, {std::to_string(leftUnchecked)}));
        auto* summary = new QLabel(text, this);
        summary->setObjectName(QStringLiteral("summary"));
        summary->setWordWrap(true);
        layout->addWidget(summary);
        auto* close = new QPushButton(QStringLiteral("&Sulje"), this);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(close);
        layout->addLayout(row);
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        resize(760, 360);
    }
};

} // namespace

// OK, Cancel and the status label are made before either layout is built. buildBackup focuses ok_.
// In restore mode, checking the first radio button already runs refresh, which writes to status_,
// cancel_ and ok_.
CBackupRestoreDialog::CBackupRestoreDialog(CBackupDialogModel& model, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), model_(model), prompter_(prompter), chooser_(chooseBackupFolder),
      fileChooser_(chooseEncryptedBackup)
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
    // Only backup mode makes verify_, so in restore mode this row holds just OK and Cancel.
    if (verify_)
        buttons->addWidget(verify_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    // layout() is the QVBoxLayout that buildBackup or buildRestore set on the dialog, so the
    // status line and buttons come below that mode's content.
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    main->addWidget(status_);
    main->addLayout(buttons);

    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // browse_ is made in both modes; pressBrowse decides by mode whether it picks the destination
    // or the source.
    connect(browse_, &QPushButton::clicked, this, [this] { pressBrowse(); });
    if (verify_)
        connect(verify_, &QPushButton::clicked, this, [this] { pressVerify(); });
    openAtLeast(this, 560);
    // Comes last, so every widget of the mode exists when the model's state is copied in.
    refresh();
}

// Each control here writes straight to the model, shows any problem text the setter returns, and
// then refreshes.
void CBackupRestoreDialog::buildBackup()
{
    auto* layout = new QVBoxLayout(this);
    auto* spaceGroup = new QGroupBox(groupTitle(txt::kRequiredSpaceGroup), this);
    space_ = new QLabel(q(model_.requiredSpaceText()), spaceGroup);
    (new QVBoxLayout(spaceGroup))->addWidget(space_);
    layout->addWidget(spaceGroup);

    folderGroup_ = new QGroupBox(groupTitle(txt::kDestinationGroup), this);
    auto* folderLayout = new QVBoxLayout(folderGroup_);
    places_ = new QComboBox(folderGroup_);
    places_->setObjectName(QStringLiteral("places"));
    auto* placeLabel = new QLabel(QStringLiteral("Pa&ikka:"), folderGroup_);
    placeLabel->setBuddy(places_);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(placeLabel);
    placeRow->addWidget(places_, 1);
    folderLayout->addLayout(placeRow);
    folder_ = new QLineEdit(folderGroup_);
    folder_->setReadOnly(true);
    folder_->setAccessibleName(QStringLiteral("Varmuuskopiokansio"));
    browse_ = new QPushButton(q(txt::kBrowse), folderGroup_);
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse_);
    folderLayout->addLayout(row);
    placeWarning_ = new QLabel(folderGroup_);
    placeWarning_->setObjectName(QStringLiteral("place-warning"));
    placeWarning_->setWordWrap(true);
    {
        QPalette warn = placeWarning_->palette(); // reads on a dark or high-contrast theme too
        warn.setColor(QPalette::WindowText, warningColour(warn));
        placeWarning_->setPalette(warn);
    }
    folderLayout->addWidget(placeWarning_);
    layout->addWidget(folderGroup_);

    encrypt_ = new QCheckBox(QStringLiteral("Sa&laa varmuuskopio salasanalla"), this);
    encrypt_->setChecked(model_.encrypt());
    layout->addWidget(encrypt_);
    lost_ = new QLabel(q(txt::kLostPassphrase), this);
    lost_->setObjectName(QStringLiteral("lost-passphrase"));
    lost_->setWordWrap(true);
    lost_->setStyleSheet(QStringLiteral("font-weight: bold; margin-left: 22px"));
    layout->addWidget(lost_);

    auto* autoGroup = new QGroupBox(groupTitle(txt::kAutoGroup), this);
    auto* al = new QVBoxLayout(autoGroup);
    autoOn_ = new QCheckBox(QStringLiteral("Varmuuskopioi &automaattisesti, kun Kelvo suljetaan"), autoGroup);
    autoOn_->setChecked(model_.autoSettings().on);
    al->addWidget(autoOn_);
    interval_ = new QSpinBox(autoGroup);
    // Accepts 1 to 365 days; setValue clamps a stored interval that lies outside this range.
    interval_->setRange(1, 365);
    interval_->setValue(model_.autoSettings().intervalDays);
    interval_->setSuffix(q(txt::kAutoDays));
    auto* intervalLabel = new QLabel(QStringLiteral("&Kun edellisestä varmuuskopiosta on kulunut"), autoGroup);
    intervalLabel->setBuddy(interval_);
    auto* ir = new QHBoxLayout;
    ir->addWidget(intervalLabel);
    ir->addWidget(interval_);
    ir->addStretch(1);
    al->addLayout(ir);
    auto* note = new QLabel(q(txt::kAutoNote), autoGroup);
    note->setWordWrap(true);
    al->addWidget(note);
    layout->addWidget(autoGroup);

    verify_ = new QPushButton(q(txt::kVerifyButton), this);
    verify_->setObjectName(QStringLiteral("verify"));

    // Filled before the activated handler is connected; activated fires only on the user's choice,
    // never on fillPlaces' own setCurrentIndex.
    fillPlaces();
    connect(places_, &QComboBox::activated, this, [this](int i) {
        // Each item's data is its destination folder. After the model takes it, the box is rebuilt
        // and its selection found again from model_.destination(), so the box shows the folder the
        // model holds, not merely the one clicked.
        tell(model_.chooseDestination(places_->itemData(i).toString().toStdString()));
        fillPlaces();
        refresh();
    });
    connect(encrypt_, &QCheckBox::toggled, this, [this](bool on) {
        tell(model_.setEncrypt(on));
        refresh();
    });
    connect(autoOn_, &QCheckBox::toggled, this, [this](bool on) {
        tell(model_.setAutoOn(on));
        refresh();
    });
    connect(interval_, &QSpinBox::valueChanged, this, [this](int days) { tell(model_.setIntervalDays(days)); });

    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    layout->addWidget(prompt_);
    // ok_ already exists, because the constructor makes it before calling this.
    ok_->setFocus();
}

// The undo choice is shown only when the model offers an undo. The history list is filled from the
// model's labels even when the history choice is disabled.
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
    file_ = new QPushButton(QStringLiteral("Avaa salattu &tiedosto..."), folderGroup_);
    file_->setObjectName(QStringLiteral("encrypted-file"));
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse_);
    row->addWidget(file_);
    bl->addLayout(row);
    bl->addWidget(browseList_);
    layout->addWidget(browseChoice_);
    layout->addWidget(folderGroup_);

    undoChoice_ = new QRadioButton(QStringLiteral("K&umoa viimeisin palautus"), this);
    undoChoice_->setVisible(model_.undoAvailable());
    layout->addWidget(undoChoice_);

    historyChoice_->setEnabled(model_.historyAvailable());
    latest_->setChecked(model_.useLatest());
    // Row 0 is set before the handlers are connected, so this does not call selectHistory.
    historyList_->setCurrentRow(0);

    // toggled fires both when the button is checked and when it is unchecked; only checking sets
    // the source, but both refresh.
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
    // Ticking moves the list to row 0, and that row-changed handler then tells the model to select
    // the first history entry.
    connect(latest_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setUseLatest(on);
        if (on)
            historyList_->setCurrentRow(0);
        refresh();
    });
    // A row of -1 comes when the list has no current row, and it is ignored. The blocker keeps the
    // latest box's own handler from running; on a tick that handler would move the list back to
    // row 0 and undo the user's pick.
    connect(historyList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        model_.selectHistory(row);
        const QSignalBlocker block(latest_);
        latest_->setChecked(model_.useLatest());
        refresh();
    });
    // Double-clicking runs OK; pressOk returns at once if OK is disabled.
    connect(historyList_, &QListWidget::itemDoubleClicked, this, [this] { pressOk(); });
    connect(browseList_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.selectBrowse(row);
        refresh();
    });
    connect(browseList_, &QListWidget::itemDoubleClicked, this, [this] { pressOk(); });
    connect(file_, &QPushButton::clicked, this, [this] { pressFile(); });

    // Checking the radio button fires its toggled handler, which sets the source and refreshes;
    // the constructor refreshes once more afterwards.
    if (model_.source() == CBackupDialogModel::Source::History) {
        historyChoice_->setChecked(true);
        historyList_->setFocus();
    } else {
        browseChoice_->setChecked(true);
        browse_->setFocus();
    }
}

// Notes that appear or wrap differently take more lines: the window grows rather than
// squeezing them under each other.
void CBackupRestoreDialog::growToFit()
{
    if (!layout())
        return;
    // Activating first makes the size hints reflect texts that refresh has just changed.
    layout()->activate();
    // Word-wrapped labels make the height depend on the width, so the height is asked for the
    // current width. The window only grows here and never shrinks.
    const int want = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (want > height())
        resize(width(), want);
}

// Called after every change. The backup branch ends by growing the window for new or rewrapped
// notes. The restore branch enables controls according to the chosen source.
void CBackupRestoreDialog::refresh()
{
    status_->setText(q(model_.statusText()));
    // Once the model reports the work done, Cancel is relabelled Close.
    cancel_->setText(model_.done() ? QStringLiteral("&Sulje") : QStringLiteral("&Peruuta"));
    if (model_.mode() == CBackupDialogModel::Mode::Backup) {
        folder_->setText(q(model_.destinationText()));
        prompt_->setText(q(model_.okPromptText()));
        browse_->setEnabled(!model_.done());
        places_->setEnabled(!model_.done());
        encrypt_->setEnabled(!model_.done());
        // The lost-passphrase warning shows only while encryption is on.
        lost_->setVisible(model_.encrypt());
        interval_->setEnabled(model_.autoSettings().on);
        const QString warning = q(model_.destinationWarning());
        placeWarning_->setText(warning);
        placeWarning_->setVisible(!warning.isEmpty());
        growToFit();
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
    file_->setEnabled(s == Source::Browse);
    browseList_->setEnabled(s == Source::Browse);

    const auto& found = model_.browseList();
    // The list is rebuilt only when the number of found backups differs from the rows shown.
    // Signals are blocked so that clearing the list does not reach selectBrowse.
    if (browseList_->count() != static_cast<int>(found.size())) {
        const QSignalBlocker block(browseList_);
        browseList_->clear();
        for (const auto& p : found)
            browseList_->addItem(QString::fromStdString(p.filename().string()));
    }
    {
        const QSignalBlocker block(browseList_);
        // Blocked as well, so restoring the model's selection does not call selectBrowse back with
        // the same row.
        browseList_->setCurrentRow(model_.browseSelection());
    }
    // Shows the parent folder of the first found backup; with none found, the field keeps its
    // earlier text.
    if (!found.empty())
        folder_->setText(QString::fromStdString(found.front().parent_path().string()));
    // OK is enabled only when the source path's text has at least five characters, so an empty
    // source leaves it disabled.
    ok_->setEnabled(model_.sourceFolder().string().size() >= 5);
}

// Backup mode starts at the destination. Restore starts at the folder field's text, or at the
// destination when that field is empty. An empty answer means the user cancelled, and nothing
// changes.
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
        // A destination that matches none of the offered places is added by fillPlaces as an
        // "other" entry.
        tell(model_.chooseDestination(chosen.toStdString()));
        fillPlaces();
    } else {
        // In restore mode the field is set now, and refresh may replace it with the folder of the
        // first found backup.
        model_.browse(chosen.toStdString());
        folder_->setText(chosen);
    }
    refresh();
}

// Double-clicks reach here too, which is why the enabled check comes first. When a passphrase is
// needed it is asked before any work starts; cancelling that question leaves the dialog as it was.
void CBackupRestoreDialog::pressOk()
{
    if (!ok_->isEnabled())
        return;
    if (model_.needsPassphrase()) {
        const bool making = model_.mode() == CBackupDialogModel::Mode::Backup;
        const QString text = making ? q(txt::kPassphraseForBackup)
                                    : q(formatText(txt::kPassphraseForFile, {model_.sourceFolder().filename().string()}));
        const auto pass = CPassphraseDialog::ask(this, text, making);
        if (!pass)
            return;
        model_.setPassphrase(*pass);
        status_->setText(making ? q(txt::kEncrypting)
                                : q(formatText(txt::kDecrypting, {model_.sourceFolder().filename().string()})));
        // Lets the new status text paint before the blocking work starts, while user input stays
        // queued.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // OK stays disabled and the wait cursor shows while model_.ok runs; both are undone before the
    // result is examined.
    ok_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The model calls this once per file, and each call repaints the status line without letting
    // the user act in the middle of the work.
    auto progress = [this](const std::string& file) {
        status_->setText(q(model_.progressText(file)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto result = model_.ok(prompter_, model_.now(), progress);
    QApplication::restoreOverrideCursor();
    ok_->setEnabled(true);
    // Close ends the dialog as accepted; any other result keeps it open and shows the model's new
    // state.
    if (result == CBackupDialogModel::OkResult::Close) {
        accept();
        return;
    }
    refresh();
    if (model_.done())
        ok_->setFocus();
    // The automatic backups at leaving need the passphrase: only the desktop's keyring keeps it.
    if (model_.done() && !model_.usedPassphrase().empty() && model_.autoSettings().on && model_.encrypt()) {
        // Uses the same backupPassphraseKey function that the exit backup reads through. A
        // non-empty return from write is the reason it failed, and it is shown as a warning.
        const std::string why = secretStore().write(backupPassphraseKey(model_.dataFolder()), model_.usedPassphrase());
        if (!why.empty())
            prompter_.message(formatText(txt::kKeyringStoreFailed, {why}), CPrompter::Icon::Warning);
    }
}

// Shows a model setter's problem text as a warning; an empty text means the change was accepted,
// and nothing is shown.
void CBackupRestoreDialog::tell(const std::string& problem)
{
    if (!problem.empty())
        prompter_.message(problem, CPrompter::Icon::Warning);
}

// The home entry always comes first. A volume is offered only when it is valid, ready, writable
// and accepted by isOfferedMount. Its label uses the display name, or the root path when the name
// is empty. Example: a drive mounted at /media/usb offers /media/usb/Kelvo-varmuuskopiot.
std::vector<std::pair<QString, QString>> CBackupRestoreDialog::offeredPlaces()
{
    std::vector<std::pair<QString, QString>> out;
    const QString home = fromPath(defaultBackupDestination());
    out.emplace_back(q(formatText(txt::kHomePlace, {home.toStdString()})), home);
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.isReadOnly())
            continue;
        if (!isOfferedMount(v.rootPath().toStdString(), v.fileSystemType().toStdString()))
            continue;
        const QString name = v.displayName().isEmpty() ? v.rootPath() : v.displayName();
        out.emplace_back(q(formatText(txt::kDrivePlace, {name.toStdString(), v.rootPath().toStdString()})),
                         QDir(v.rootPath()).filePath(QStringLiteral("Kelvo-varmuuskopiot")));
    }
    return out;
}

// Rebuilds the place box with signals blocked and selects the entry whose folder is the model's
// destination. Comparing QDir objects lets the same folder match even when its path is written
// differently. A destination that matches no entry is appended as an "other" entry, so the box
// always shows the current destination.
void CBackupRestoreDialog::fillPlaces()
{
    const QSignalBlocker block(places_);
    places_->clear();
    const QString current = fromPath(model_.destination());
    int at = -1;
    for (const auto& [label, folder] : offeredPlaces()) {
        // If several places match, the last of them is selected.
        if (QDir(folder) == QDir(current))
            at = places_->count();
        places_->addItem(label, folder);
    }
    if (at < 0) {
        at = places_->count();
        places_->addItem(q(formatText(txt::kOtherPlace, {current.toStdString()})), current);
    }
    places_->setCurrentIndex(at);
}

// Hands the chosen file's path to model_.browse, the same call that pressBrowse uses for a folder
// in restore mode.
void CBackupRestoreDialog::pressFile()
{
    const QString start = folder_->text().isEmpty() ? fromPath(model_.destination()) : folder_->text();
    const QString chosen = fileChooser_(this, start);
    if (chosen.isEmpty())
        return;
    model_.browse(chosen.toStdString());
    refresh();
}

// With no backups to check, an information message names the destination and nothing else runs.
// Otherwise the backups are checked one by one under a window-modal progress window with a stop
// button, and all the answers are then shown together.
void CBackupRestoreDialog::pressVerify()
{
    const auto backups = model_.backupsToVerify();
    if (backups.empty()) {
        prompter_.message(formatText(txt::kVerifyNone, {model_.destination().string()}), CPrompter::Icon::Information);
        return;
    }
    std::optional<std::string> pass;
    bool refused = false; // the user gave no passphrase: encrypted ones cannot be checked
    // Asked before the progress window shows: a window-modal progress window would take the
    // keyboard from a passphrase window under it.
    const auto firstEncrypted = std::find_if(backups.begin(), backups.end(), [](const auto& b) { return isEncryptedBackupFile(b); });
    // One passphrase is asked, naming the first encrypted backup, and it is used for all of them.
    // If the user refuses, pass stays empty and verifyBackup receives no passphrase.
    if (firstEncrypted != backups.end()) {
        pass = CPassphraseDialog::ask(this, q(formatText(txt::kPassphraseForFile, {firstEncrypted->filename().string()})), false);
        refused = !pass;
    }
    QProgressDialog progress(this);
    progress.setWindowTitle(q(txt::kVerifyTitle));
    progress.setCancelButtonText(q(txt::kVerifyStop));
    progress.setRange(0, static_cast<int>(backups.size()));
    // A minimum duration of 0 shows the window at once, without QProgressDialog's usual delay.
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    std::vector<CVerifyResult> results;
    // Stopping is noticed only between backups; a check that is already running finishes first.
    for (size_t i = 0; i < backups.size() && !progress.wasCanceled(); ++i) {
        const auto& path = backups[i];
        const std::string name = path.filename().string();
        progress.setLabelText(q(formatText(txt::kVerifying, {std::to_string(i + 1), std::to_string(backups.size()), name})));
        progress.setValue(static_cast<int>(i));
        const bool encrypted = isEncryptedBackupFile(path);
        // Over the progress window, which is the one taking input now.
        auto askFor = [&] {
            const auto p = CPassphraseDialog::ask(&progress, q(formatText(txt::kPassphraseForFile, {name})), false);
            refused = !p;
            return p;
        };
        // verifyBackup runs off the window's thread, so the progress window keeps painting.
        CVerifyResult r = runKeepingAlive([&] { return verifyBackup(path, pass); });
        // Backups may have passphrases of their own: a wrong one is asked again, once.
        if (encrypted && pass && r.status == CVerifyResult::Status::CannotCheck
            && r.detail.rfind(std::string(txt::kWrongPassphrase), 0) == 0) {
            // A wrong passphrase is recognised by the detail starting with the wrong-passphrase
            // text, and the retry happens only when a passphrase was given. If the new passphrase
            // gets past CannotCheck, it replaces the shared one for the backups that follow. The
            // retry's result is kept either way.
            if (const auto other = askFor()) {
                CVerifyResult again = runKeepingAlive([&] { return verifyBackup(path, other); });
                if (again.status != CVerifyResult::Status::CannotCheck)
                    pass = other;
                r = again;
            }
            refused = false;
        }
        results.push_back(r);
    }
    // Reaching the maximum resets and hides the progress window before the results open.
    progress.setValue(static_cast<int>(backups.size()));
    // Example: with 5 backups and checking stopped after 2, the results dialog is told that 3 were
    // left unchecked.
    CVerifyResultsDialog shown(results, backups.size() - results.size(), this);
    shown.exec();
}

} // namespace kelvo
