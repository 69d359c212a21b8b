/*
 * Runs the Qt side of the publisher-list XML exchange. CPersonChooserWidget shows a CPersonChooser
 * as two lists, chosen and available, with buttons that move persons between them, and emits
 * changed after each move. Both dialogs embed one of these widgets over their model's chooser.
 * CXmlExportDialog selects one of three lists and the persons to export, after which runXmlExport
 * asks for a save path and calls exportXml. runXmlImport checks the view, offers a backup and
 * picks a file; importXmlFile then reads and parses the file, shows CXmlImportDialog and runs the
 * model, returning its message. addXmlMenus places both commands in the shared "V&ie" and "T&uo"
 * submenus.
 */
#include "exchange/ui/xml_dialogs.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"
#include "exchange/xml_strings.hpp"
#include "store/kelvo_doc.hpp"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvo {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Maps selected rows back to person indexes. positions is the vector the rows were filled from in
// refresh, so row r shows person positions[r]: for available() {4,7,9} with rows 0 and 2 selected,
// the result is {4,9}. This needs refresh to have run after the chooser's last change.
std::vector<int> selectedRows(QListWidget* list, const std::vector<int>& positions)
{
    std::vector<int> out;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            out.push_back(positions[static_cast<size_t>(row)]);
    return out;
}

// Uses the same text lookup as the CSV export menus, so both share one "&Tiedosto" menu whichever
// of them runs first.
QMenu* fileMenu(QMainWindow* frame)
{
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Tiedosto"))
            return a->menu();
    return frame->menuBar()->addMenu(QStringLiteral("&Tiedosto"));
}

// The submenu of the file menu with this title, made before the exit separator when missing.
QMenu* subMenu(QMenu* file, const QString& title, const QString& objectName)
{
    for (QAction* a : file->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    // With no separator, before stays null and insertMenu appends the submenu at the end.
    QAction* before = nullptr;
    const auto actions = file->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if ((*it)->isSeparator()) {
            before = *it;
            break;
        }
    auto* menu = new QMenu(title, file);
    menu->setObjectName(objectName);
    file->insertMenu(before, menu);
    return menu;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CPersonChooserWidget::CPersonChooserWidget(CPersonChooser& chooser, QWidget* parent)
    : QWidget(parent), chooser_(chooser)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* chosenLabel = new QLabel(qs(txt::kXmlChosen), this);
    auto* availableLabel = new QLabel(qs(txt::kXmlAvailable), this);
    chosen_ = new QListWidget(this);
    chosen_->setObjectName(QStringLiteral("chosen"));
    available_ = new QListWidget(this);
    available_->setObjectName(QStringLiteral("available"));
    for (QListWidget* l : {chosen_, available_}) {
        // Extended selection lets Ctrl and Shift pick several persons for one move.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumSize(220, 260);
    }
    choose_ = new QPushButton(qs(txt::kXmlChoose), this);
    unchoose_ = new QPushButton(qs(txt::kXmlUnchoose), this);
    all_ = new QPushButton(qs(txt::kXmlChooseAll), this);
    for (QPushButton* b : {choose_, unchoose_, all_})
        b->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose_);
    buttons->addWidget(unchoose_);
    buttons->addSpacing(12);
    buttons->addWidget(all_);
    buttons->addStretch();
    grid->addWidget(chosenLabel, 0, 0);
    grid->addWidget(availableLabel, 0, 2);
    grid->addWidget(chosen_, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(available_, 1, 2);
    chosenLabel->setBuddy(chosen_);
    availableLabel->setBuddy(available_);

    connect(choose_, &QPushButton::clicked, this, [this] { chooseSelected(); });
    connect(unchoose_, &QPushButton::clicked, this, [this] { unchooseSelected(); });
    connect(all_, &QPushButton::clicked, this, [this] {
        // Refreshes first so the lists match the chooser, then emits changed so the dialog
        // re-evaluates its OK button.
        chooser_.chooseAll();
        refresh();
        emit changed();
    });
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { chooseSelected(); });
    connect(chosen_, &QListWidget::itemDoubleClicked, this, [this] { unchooseSelected(); });
    // Tab as the screen reads: "Valitut" at the left, the buttons, then "Henkilöt".
    setTabOrder(chosen_, choose_);
    setTabOrder(choose_, unchoose_);
    setTabOrder(unchoose_, all_);
    setTabOrder(all_, available_);
    refresh();
}

// Rebuilds both lists from scratch in the order the chooser returns them, which is the order
// selectedRows relies on. The first available person becomes the current row without being
// selected.
void CPersonChooserWidget::refresh()
{
    chosen_->clear();
    for (int p : chooser_.chosen())
        chosen_->addItem(qs(chooser_.persons()[static_cast<size_t>(p)]));
    available_->clear();
    for (int p : chooser_.available())
        available_->addItem(qs(chooser_.persons()[static_cast<size_t>(p)]));
    if (available_->count() > 0)
        available_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void CPersonChooserWidget::chooseSelected()
{
    const std::vector<int> picked = selectedRows(available_, chooser_.available());
    if (picked.empty())
        return;
    // The row is remembered before the move so the cursor stays at the same position once the
    // picked persons leave the list. std::min clamps it to the new last row: row 5 in a list
    // shrunk to 3 rows lands on row 2, and an emptied list gives -1, which leaves no current row.
    const int row = available_->currentRow();
    chooser_.choose(picked);
    refresh();
    available_->setCurrentRow(std::min(row, available_->count() - 1));
    emit changed();
}

void CPersonChooserWidget::unchooseSelected()
{
    const std::vector<int> picked = selectedRows(chosen_, chooser_.chosen());
    if (picked.empty())
        return;
    chooser_.unchoose(picked);
    refresh();
    emit changed();
}

// ---------------------------------------------------------------------------------------------

CXmlExportDialog::CXmlExportDialog(CXmlExportModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("xml-export"));
    setWindowTitle(qs(txt::kXmlExportTitle));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* lists = new QHBoxLayout(group);
    // k is cast straight to XmlList, so these labels must be in the enum's order.
    const std::string_view labels[3] = {txt::kXmlListActive, txt::kXmlListInactive, txt::kXmlListStudents};
    for (int k = 0; k < 3; ++k) {
        lists_[k] = new QRadioButton(qs(labels[k]), group);
        lists->addWidget(lists_[k]);
        connect(lists_[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // The button being unchecked also emits toggled(false); ignoring it means setList runs
            // once per switch.
            if (!on)
                return;
            model_.setList(static_cast<XmlList>(k));
            chooser_->refresh();
            updateOk();
        });
    }
    layout->addWidget(group);
    chooser_ = new CPersonChooserWidget(model_.chooser(), this);
    layout->addWidget(chooser_);
    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Peruuta"), QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    // The accept handler checks canExport again, so the dialog stays open whenever nothing can be
    // exported.
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (model_.canExport())
            accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chooser_, &CPersonChooserWidget::changed, this, [this] { updateOk(); });
    // This must come after chooser_ exists, because checking the button fires the toggled handler,
    // which refreshes chooser_.
    lists_[static_cast<int>(model_.list())]->setChecked(true);
    chooser_->refresh();
    updateOk();
    chooser_->availableList()->setFocus();
}

void CXmlExportDialog::updateOk()
{
    // OK is enabled and made the default only while the model allows an export.
    ok_->setEnabled(model_.canExport());
    ok_->setDefault(model_.canExport());
}

CXmlImportDialog::CXmlImportDialog(CXmlImportModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("xml-import"));
    setWindowTitle(qs(txt::kXmlImportTitle));
    auto* layout = new QVBoxLayout(this);
    chooser_ = new CPersonChooserWidget(model_.chooser(), this);
    layout->addWidget(chooser_);
    bool anyLinked = false;
    // The note is shown when any entry of the file has a non-zero linkedIndex.
    for (int p = 0; p < static_cast<int>(model_.file().pubs.size()); ++p)
        anyLinked = anyLinked || model_.linkedIndex(p) != 0;
    auto* note = new QLabel(qs(txt::kXmlLinkedNote), this);
    note->setVisible(anyLinked);
    layout->addWidget(note);
    auto* group = new QGroupBox(this);
    auto* choice = new QHBoxLayout(group);
    update_ = new QRadioButton(QStringLiteral("P&äivitä nykyiset tiedot"), group);
    create_ = new QRadioButton(QStringLiteral("&Luo uusi tietue"), group);
    choice->addWidget(update_);
    choice->addWidget(create_);
    layout->addWidget(group);
    (model_.update() ? update_ : create_)->setChecked(true);
    // Only update_ is connected: because the pair is exclusive, checking create_ unchecks update_,
    // which calls setUpdate(false).
    connect(update_, &QRadioButton::toggled, this, [this](bool on) { model_.setUpdate(on); });
    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Peruuta"), QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    // Import needs only a non-empty chosen list; the same test guards acceptance below.
    auto updateOk = [this] {
        ok_->setEnabled(!model_.chooser().chosen().empty());
        ok_->setDefault(ok_->isEnabled());
    };
    connect(chooser_, &CPersonChooserWidget::changed, this, updateOk);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (!model_.chooser().chosen().empty())
            accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateOk();
    chooser_->availableList()->setFocus();
}

// ---------------------------------------------------------------------------------------------

void runXmlExport(QWidget* parent, CKelvoDoc& doc, CPrompter& /*prompter*/)
{
    CXmlExportModel model(doc);
    CXmlExportDialog dialog(model, parent);
    // canExport is checked again after the dialog closes, before any file is asked for.
    if (dialog.exec() != QDialog::Accepted || !model.canExport())
        return;
    // The list leaves the program: proposed in the documents folder (or where the last export
    // went), never inside the data folder.
    const QString path = chooseFileToSave(parent, qs(txt::kXmlExportTitle),
                                          proposedPath(FileKind::Export, QString::fromUtf8(xmlFileName(model.list()))),
                                          QStringLiteral("XML-tiedostot (*.xml)"));
    if (path.isEmpty())
        return;
    rememberFolder(FileKind::Export, path);
    exportXml(doc, model.list(), model.chosenIndexes(), true, path.toStdString());
}

QString importXmlFile(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const QString& path)
{
    const std::string file = path.toStdString();
    // Reads at most 64 MiB. A file larger than what was read (fileSize above data.size()) is
    // reported as unreadable rather than parsed in truncated form.
    const auto bytes = readFile(file, 64ull * 1024 * 1024);
    if (!bytes || bytes->fileSize > bytes->data.size()) {
        prompter.message(formatText(txt::kXmlCannotRead, {file}), CPrompter::Icon::Warning);
        return {};
    }
    CXmlReadResult read = readPubList(std::string_view(reinterpret_cast<const char*>(bytes->data.data()),
                                                       bytes->data.size()));
    // A refused parse shows why through refusedMessage and imports nothing.
    if (!read.file) {
        prompter.message(refusedMessage(read, file), CPrompter::Icon::Warning);
        return {};
    }
    CXmlImportModel model(doc, std::move(*read.file));
    CXmlImportDialog dialog(model, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The model's message is returned only on success; a failure, like a cancelled dialog, returns
    // an empty string.
    const CXmlImportResult r = model.run();
    return r.ok ? qs(r.message) : QString();
}

QString runXmlImport(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter, const std::function<bool()>& backup)
{
    // Does nothing while a previous month is being viewed, the same condition that disables the
    // menu command.
    if (doc.previousMonthView())
        return {};
    // The backup offer comes before the file is chosen; a false result ends the import.
    if (!offerBackupBeforeImport(doc, backup))
        return {};
    // A publisher list comes from another Kelvo's export: looked for where exports go.
    const QString path = chooseFileToOpen(parent, qs(txt::kXmlChooseFile), proposedFolder(FileKind::Export),
                                          QStringLiteral("XML (*.xml *.XML);;Kaikki tiedostot (*)"));
    if (path.isEmpty())
        return {};
    return importXmlFile(parent, doc, prompter, path);
}

void addXmlMenus(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter, std::function<bool()> backup,
                 std::function<void(const QString&)> done)
{
    QMenu* file = fileMenu(frame);
    QMenu* exports = subMenu(file, QStringLiteral("V&ie"), QStringLiteral("export-menu"));
    QMenu* imports = subMenu(file, QStringLiteral("T&uo"), QStringLiteral("import-menu"));
    // The separator goes after whatever the export submenu already holds at this point.
    exports->addSeparator();
    QAction* ex = exports->addAction(qs(txt::kXmlExportMenu));
    ex->setObjectName(QStringLiteral("export-xml"));
    QAction* im = imports->addAction(qs(txt::kXmlImportMenu));
    im->setObjectName(QStringLiteral("import-xml"));
    // The import command's enabled state is refreshed every time the file menu opens.
    QObject::connect(file, &QMenu::aboutToShow, frame, [im, &doc] { im->setEnabled(!doc.previousMonthView()); });
    QObject::connect(ex, &QAction::triggered, frame, [frame, &doc, &prompter] { runXmlExport(frame, doc, prompter); });
    // backup and done are captured as copies because the parameters go away when addXmlMenus
    // returns; done may be empty and is then skipped.
    QObject::connect(im, &QAction::triggered, frame, [frame, &doc, &prompter, backup, done] {
        const QString text = runXmlImport(frame, doc, prompter, backup);
        if (done)
            done(text);
    });
}

} // namespace kelvo
