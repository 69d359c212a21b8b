/*
 * Puts the plain-text exports into the Qt main window. addExportMenus finds or makes a "V&ie"
 * submenu under "&Tiedosto" and connects each command to runExport. For the report, runExport
 * first runs CExportReportDialog on a CReportExportChoice seeded by initialReportExportChoice,
 * then asks for a save path and hands everything to writeExport and offerToOpen. The dialog writes
 * its controls back into the caller's choice only when it is accepted. CExportWarningDialog and
 * CQtFileChooser serve the start-up warning: the chooser shows the files with every one checked
 * and returns the checked names, or nullopt on cancel.
 */
#include "exchange/ui/export_dialogs.hpp"
#include "base/ui/window_size.hpp"

#include "base/strings.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/file_places.hpp"
#include "base/ui/qt_platform.hpp"
#include "store/kelvo_doc.hpp"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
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

namespace kelvo {

namespace {

// Takes the length explicitly, so the view needs no terminating NUL; the program's texts are
// UTF-8.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Builds the right-aligned OK/Peruuta row that both dialogs use. The OK button is handed back
// through ok so the caller can focus or expose it, and it is made the default button so Enter
// accepts.
QHBoxLayout* okCancel(QDialog* dlg, QPushButton** ok)
{
    *ok = new QPushButton(QStringLiteral("&OK"), dlg);
    auto* cancel = new QPushButton(QStringLiteral("&Peruuta"), dlg);
    (*ok)->setDefault(true);
    QObject::connect(*ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(*ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

CExportReportDialog::CExportReportDialog(CReportExportChoice& choice, QWidget* parent)
    : QDialog(parent), choice_(choice)
{
    setWindowTitle(QStringLiteral("Vie julistajatiedot"));
    setObjectName(QStringLiteral("export-report"));
    month_ = new QComboBox(this);
    for (auto name : txt::kMonthNames)
        month_->addItem(q(name));
    // The combo's rows follow txt::kMonthNames, so choice.month serves as a row index both here
    // and on acceptance.
    month_->setCurrentIndex(choice.month);
    auto* monthLabel = new QLabel(QStringLiteral("&Kuukausi:"), this);
    monthLabel->setBuddy(month_);

    comma_ = new QRadioButton(QStringLiteral("P&ilkulla erotettu"), this);
    tab_ = new QRadioButton(QStringLiteral("&Sarkaimella erotettu"), this);
    (choice.tab ? tab_ : comma_)->setChecked(true);
    header_ = new QCheckBox(QStringLiteral("Sisällytä o&tsikko"), this);
    header_->setChecked(choice.header);

    auto* layout = new QVBoxLayout(this);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(monthLabel);
    monthRow->addWidget(month_, 1);
    layout->addLayout(monthRow);
    layout->addWidget(comma_);
    layout->addWidget(tab_);
    layout->addWidget(header_);
    layout->addLayout(okCancel(this, &ok_));
    month_->setFocus();
    openAtLeast(this, 320);

    // Writes back only on acceptance, so a cancelled dialog leaves the caller's choice as it was;
    // runExport reads the choice after exec returns.
    connect(this, &QDialog::accepted, this, [this] {
        choice_.month = month_->currentIndex();
        choice_.tab = tab_->isChecked();
        choice_.header = header_->isChecked();
    });
}

CExportWarningDialog::CExportWarningDialog(const std::string& title, const std::string& text,
                                           const std::vector<std::string>& files, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(q(title));
    setObjectName(QStringLiteral("export-warning"));
    auto* label = new QLabel(q(text), this);
    label->setWordWrap(true);
    list_ = new QListWidget(this);
    // Each name, as found in the folder, becomes a checkable item that starts checked, which gives
    // the warning's preselection.
    for (const auto& f : files) {
        auto* item = new QListWidgetItem(QString::fromStdString(f), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    list_->setCurrentRow(0);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addLayout(okCancel(this, &ok));
    ok->setFocus();
    openAtLeast(this, 420);
}

// Collects the checked names in list order, which is the order they were passed in. Unchecking
// every file gives an empty vector, which is distinct from the chooser's nullopt for cancel.
std::vector<std::string> CExportWarningDialog::chosen() const
{
    std::vector<std::string> out;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            out.push_back(list_->item(i)->text().toStdString());
    return out;
}

std::optional<std::vector<std::string>> CQtFileChooser::chooseFilesToDelete(const std::string& title,
                                                                             const std::string& text,
                                                                             const std::vector<std::string>& files)
{
    CExportWarningDialog dlg(title, text, files, parent_);
    // Peruuta, Esc and closing the window all count as cancel.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.chosen();
}

void runExport(QWidget* parent, const CKelvoDoc& doc, CPrompter& prompter, CShell& shell, CExportKind kind)
{
    // Built for every kind because its month and tab also feed exportFileName and writeExport; for
    // kinds other than Report they keep their initial values.
    CReportExportChoice choice = initialReportExportChoice(doc);
    if (kind == CExportKind::Report) {
        CExportReportDialog dlg(choice, parent);
        if (dlg.exec() != QDialog::Accepted)
            return;
    }
    // Exports leave the program: proposed in the documents folder (or where the last one went),
    // never inside the data folder.
    const QString name = QString::fromStdString(exportFileName(kind, choice.month, choice.tab));
    // The proposed name's suffix builds the filter: "Marraskuu.csv" gives "CSV-tiedostot (*.csv)",
    // and a tab report gives "RPT-tiedostot (*.rpt)".
    const QString suffix = QFileInfo(name).suffix();
    const QString path = chooseFileToSave(parent, QStringLiteral("Vie tiedot"), proposedPath(FileKind::Export, name),
                                          QStringLiteral("%1-tiedostot (*.%2)").arg(suffix.toUpper(), suffix));
    // An empty path means the save dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // The folder is remembered before writing, so the next proposal uses it even when the write
    // then fails.
    rememberFolder(FileKind::Export, path);
    const CExportResult res =
        writeExport(doc, kind, prompter, choice.month, choice.tab, choice.header, path.toStdString());
    offerToOpen(res, prompter, shell);
}

void addExportMenus(QMainWindow* frame, CKelvoDoc& doc, CPrompter& prompter)
{
    // Matches on the exact menu text, so a "&Tiedosto" menu that already exists (for instance one
    // made by the XML menus) is reused rather than duplicated.
    QMenu* file = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Tiedosto"))
            file = a->menu();
    if (!file)
        file = frame->menuBar()->addMenu(QStringLiteral("&Tiedosto"));
    QMenu* exports = nullptr;
    for (QAction* a : file->actions())
        if (a->menu() && a->text() == QStringLiteral("V&ie"))
            exports = a->menu();
    if (!exports) {
        // The submenu goes before the file menu's last separator. With no separator, before stays
        // null and insertMenu appends the submenu at the end.
        QAction* before = nullptr;
        const auto actions = file->actions();
        for (auto it = actions.rbegin(); it != actions.rend(); ++it)
            if ((*it)->isSeparator()) {
                before = *it;
                break;
            }
        exports = new QMenu(QStringLiteral("V&ie"), file);
        exports->setObjectName(QStringLiteral("export-menu"));
        file->insertMenu(before, exports);
    }
    // A single function-local shell, alive until the program ends, serves every menu action; the
    // lambdas use it without capturing it because it is static.
    static CQtShell shell;
    const std::pair<const char*, CExportKind> items[] = {
        {"&Vie tiedot...", CExportKind::Report},
        {"Vie &yhteystiedot", CExportKind::Contacts},
        {"Vie &hätäyhteystiedot", CExportKind::Emergency},
        {"Vie &kortin otsikko", CExportKind::CardHeaders},
        {"Vie yhteenve&to", CExportKind::Summary},
    };
    for (const auto& [label, kind] : items) {
        QAction* a = exports->addAction(QString::fromUtf8(label));
        // The kind is copied into a plain variable so the lambda holds its own copy by value.
        const CExportKind k = kind;
        QObject::connect(a, &QAction::triggered, frame,
                         [frame, &doc, &prompter, k] { runExport(frame, doc, prompter, shell, k); });
    }
}

} // namespace kelvo
