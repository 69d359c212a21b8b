/*
 * Builds the first-start assistant from six pages, each a CStepPage whose behaviour comes from
 * three lambdas the page builders set. next picks the following page, complete enables or disables
 * Next or Finish, and validate does the page's work when that button is pressed; false keeps the
 * page open. The choice page branches to the open-folder, restore, new-congregation or demo page.
 * Only the new-congregation page continues, to the persons page; the other pages end the
 * assistant. The finish methods write into the shared doc_, report problems through prompter_, and
 * leave their result in folderToOpen_ and inPlaceChosen_ for the caller to read afterwards.
 */
#include "app/first_start_wizard.hpp"

#include "backup/first_start.hpp"
#include "backup/ui/backup_commands.hpp"
#include "base/ui/file_dialogs.hpp"
#include "base/ui/help_topics.hpp"
#include "people/ui/person_import_dialog.hpp"
#include "store/kelvo_doc.hpp"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace kelvo {

namespace {

// A page whose Next or Finish runs the assistant's check first, and whose next page is chosen.
class CStepPage : public QWizardPage {
public:
    // Runs on Next or Finish; when unset, the page always passes.
    std::function<bool()> validate;
    // When unset, the page returns -1, which QWizard treats as the last page, so the page shows
    // Finish.
    std::function<int()> next;
    // When unset, the page is always complete, so its forward button stays enabled.
    std::function<bool()> complete;
    bool validatePage() override { return validate ? validate() : true; }
    int nextId() const override { return next ? next() : -1; }
    bool isComplete() const override { return complete ? complete() : true; }
    // Emitting completeChanged makes QWizard ask isComplete again and refresh the button; callers
    // must call this whenever something that complete reads has changed.
    void changed() { emit completeChanged(); }
};

// A word-wrapped label, so long explanations fit the page width.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// A dimmed note indented 24 pixels, so it reads as belonging to the radio button above it.
QLabel* hint(const QString& text, QWidget* parent)
{
    QLabel* l = note(text, parent);
    l->setIndent(24);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

// Cleans the path before converting separators. For example, "C:/a/./b/" becomes "C:\a\b" on
// Windows.
QString nativePath(const QString& p) { return QDir::toNativeSeparators(QDir::cleanPath(p)); }

} // namespace

// The pages are registered under their PageId values, so the page ids equal the enum values, and
// both the help-page array and choice() rely on that.
CFirstStartWizard::CFirstStartWizard(CKelvoDoc& doc, CPrompter& prompter, const CClock& clock, QString home,
                                     QWidget* parent)
    : QWizard(parent), doc_(doc), prompter_(prompter), clock_(clock), home_(std::move(home))
{
    setObjectName(QStringLiteral("first-start"));
    setWindowTitle(QStringLiteral("Tervetuloa Kelvoon"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveHelpButton, true);
    // Keeps Back on the final pages, so the user can return to the choice page from any path.
    setOption(QWizard::NoBackButtonOnLastPage, false);
    setButtonText(QWizard::BackButton, QStringLiteral("< &Edellinen"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Seuraava >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Valmis"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Peruuta"));
    setButtonText(QWizard::HelpButton, QStringLiteral("O&hje"));
    setPage(kChoice, makeChoicePage());
    setPage(kOpenFolder, makeOpenFolderPage());
    setPage(kRestore, makeRestorePage());
    setPage(kNewCongregation, makeNewCongregationPage());
    setPage(kPersons, makePersonsPage());
    setPage(kDemo, makeDemoPage());
    setStartId(kChoice);
    setHelpPage(this, "aloitus.html");
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        // Indexed by page id, so the order must follow PageId from kChoice to kDemo.
        static const char* const pages[] = {"aloitus.html", "aloitus.html#kansio", "aloitus.html#palautus",
                                            "aloitus.html#uusi", "aloitus.html#henkilot", "aloitus.html#esittely"};
        // currentIdChanged can report -1, for example when no page is current, so only known ids
        // pick a help page.
        if (id >= 0 && id <= kDemo)
            setHelpPage(this, pages[id]);
        if (id == kChoice) // the keyboard starts at the choice that is made
            for (QRadioButton* c : choices_)
                if (c->isChecked())
                    c->setFocus();
    });
    connect(this, &QWizard::helpRequested, this, [this] { showHelpFor(this); });
    // Tab as the buttons stand: Ohje at the left, then the others.
    const WizardButton order[] = {HelpButton, BackButton, NextButton, CommitButton, FinishButton, CancelButton};
    // Links each button to the next one in the array, starting from the second, so Tab moves from
    // left to right.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(button(order[i - 1]), button(order[i]));
    resize(720, 520);
}

// The indices follow the order in which makeChoicePage creates the radio buttons. kChoice and
// kPersons have no button, so they give nullptr.
QRadioButton* CFirstStartWizard::choice(PageId page) const
{
    switch (page) {
    case kOpenFolder: return choices_[0];
    case kRestore: return choices_[1];
    case kNewCongregation: return choices_[2];
    case kDemo: return choices_[3];
    default: return nullptr;
    }
}

// A chooser set by tests takes precedence over the real folder dialog. An empty result means the
// user cancelled.
QString CFirstStartWizard::chooseFolder(const QString& start)
{
    if (chooser_)
        return chooser_(this, start);
    return kelvo::chooseFolder(this, QStringLiteral("Valitse kansio"), start);
}

QWizardPage* CFirstStartWizard::makeChoicePage()
{
    auto* page = new CStepPage;
    page->setTitle(QStringLiteral("Miten aloitetaan?"));
    auto* lay = new QVBoxLayout(page);
    // Names the data folder the assistant fills, which is the root of the folder doc_ is open on.
    lay->addWidget(note(QStringLiteral("Tietokansiossa %1 ei vielä ole seurakunnan tietoja. Valitse, miten aloitat:")
                            .arg(nativePath(QString::fromStdString(doc_.folder().root().string()))),
                        page));
    struct Choice {
        const char* text;
        const char* name;
        const char* hint;
    };
    const Choice list[] = {
        {"&Avaa olemassa oleva tietokansio", "choice-open",
         "Esimerkiksi toiselta tietokoneelta tai muistitikulta kopioitu Kelvon tietokansio."},
        {"Palauta var&muuskopiosta", "choice-restore",
         "Varmuuskopiokansio (Kv9_…) tai salattu varmuuskopiotiedosto (.tar.age)."},
        {"Aloita &uusi seurakunta", "choice-new",
         "Seurakunnan nimi, sihteerin sähköposti ja kenttäpalvelusryhmät; henkilöt voi tuoda taulukosta."},
        {"&Katso esittelyseurakuntaa", "choice-demo",
         "Kuvitteellinen seurakunta omassa kansiossaan. Omaan tietokansioon ei tule mitään."},
    };
    // The count of 4 must match both the list above and the size of choices_.
    for (int i = 0; i < 4; ++i) {
        choices_[i] = new QRadioButton(QString::fromUtf8(list[i].text), page);
        choices_[i]->setObjectName(QString::fromLatin1(list[i].name));
        lay->addSpacing(6);
        lay->addWidget(choices_[i]);
        lay->addWidget(hint(QString::fromUtf8(list[i].hint), page));
    }
    // The third choice, a new congregation, starts selected.
    choices_[2]->setChecked(true);
    lay->addStretch(1);
    lay->addWidget(note(QStringLiteral("Peruuta avaa ohjelman tyhjänä; tämän avustajan saa taas esiin, kun ohjelma "
                                       "käynnistetään tyhjään tietokansioon."),
                        page));
    // Returns the page that belongs to the checked choice.
    page->next = [this] {
        for (PageId p : {kOpenFolder, kRestore, kNewCongregation, kDemo})
            if (choice(p)->isChecked())
                return static_cast<int>(p);
        // Falls back to the new-congregation page when no choice is checked.
        return static_cast<int>(kNewCongregation);
    };
    return page;
}

QWizardPage* CFirstStartWizard::makeOpenFolderPage()
{
    auto* page = new CStepPage;
    page->setTitle(QStringLiteral("Olemassa oleva tietokansio"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(note(QStringLiteral("Valitse kansio, jossa seurakunnan tiedot ovat (tiedostot tdat9.bin, remark9.dat, "
                                       "kelvo.ini ja muut). Kansio tarkistetaan ensin muuttamatta siinä mitään."),
                        page));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Kansio:"), page);
    existing_ = new QLineEdit(page);
    existing_->setObjectName(QStringLiteral("existing-folder"));
    label->setBuddy(existing_);
    auto* browse = new QPushButton(QStringLiteral("Se&laa..."), page);
    browse->setObjectName(QStringLiteral("browse-existing"));
    row->addWidget(label);
    row->addWidget(existing_, 1);
    row->addWidget(browse);
    lay->addLayout(row);
    lay->addSpacing(8);
    // copy_ and inPlace_ share one parent, so as radio buttons they exclude each other,
    // independently of the choice page's buttons.
    copy_ = new QRadioButton(QStringLiteral("K&opioi tiedot ohjelman tietokansioon (suositus)"), page);
    copy_->setObjectName(QStringLiteral("copy-into-place"));
    lay->addWidget(copy_);
    lay->addWidget(hint(QStringLiteral("Tiedot kopioidaan kansioon %1 kokonaan tai ei lainkaan. Alkuperäinen kansio jää "
                                       "ennalleen, ja ohjelma avaa jatkossa aina omat tietonsa.")
                            .arg(nativePath(QString::fromStdString(doc_.folder().root().string()))),
                        page));
    inPlace_ = new QRadioButton(QStringLiteral("Käytä kansiota sen &nykyisellä paikalla"), page);
    inPlace_->setObjectName(QStringLiteral("use-in-place"));
    lay->addWidget(inPlace_);
    lay->addWidget(hint(QStringLiteral("Muutokset tallentuvat valittuun kansioon. Ohjelma muistaa sen ja avaa sen "
                                       "myös seuraavalla kerralla, niin kauan kuin oma tietokansio on tyhjä."),
                        page));
    copy_->setChecked(true);
    lay->addStretch(1);
    connect(browse, &QPushButton::clicked, this, [this] {
        // Browsing starts at the folder already typed, or at home_ when the field is empty.
        const QString f = chooseFolder(existing_->text().isEmpty() ? home_ : existing_->text());
        if (!f.isEmpty())
            existing_->setText(nativePath(f));
    });
    // Each edit re-checks completeness, so Finish follows the field's content.
    connect(existing_, &QLineEdit::textChanged, page, [page] { page->changed(); });
    // Finish stays disabled until the field holds more than whitespace.
    page->complete = [this] { return !existing_->text().trimmed().isEmpty(); };
    page->validate = [this] { return finishOpenFolder(); };
    return page;
}

// The folder is checked first, without changing it. A problem shows a warning and keeps the page,
// so nothing is copied or remembered.
bool CFirstStartWizard::finishOpenFolder()
{
    const std::filesystem::path folder = QDir::cleanPath(existing_->text().trimmed()).toStdString();
    const CFolderCheck check = checkExistingDataFolder(folder, doc_.folder().root(), prompter_, clock_);
    if (!check.ok()) {
        prompter_.message(check.problem, CPrompter::Icon::Warning);
        return false;
    }
    // Set on both branches, so an earlier choice is overwritten when the user comes back and
    // finishes again.
    inPlaceChosen_ = inPlace_->isChecked();
    if (inPlace_->isChecked()) {
        folderToOpen_ = QString::fromStdString(folder.string());
        return true;
    }
    // Copies the folder's data into doc_'s own data folder. A failure with an empty message shows
    // no warning but still keeps the page.
    const CRestoreResult r = copyDataFolderInto(doc_, folder, prompter_);
    if (!r.ok()) {
        if (!r.message.empty())
            prompter_.message(r.message, CPrompter::Icon::Warning);
        return false;
    }
    // After a copy, the program opens its own data folder, so no folder to open is left.
    folderToOpen_.clear();
    return true;
}

QWizardPage* CFirstStartWizard::makeRestorePage()
{
    auto* page = new CStepPage;
    page->setTitle(QStringLiteral("Palautus varmuuskopiosta"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(note(QStringLiteral("Valitse varmuuskopio: varmuuskopiokansio (Kv9_…), sen yläkansio tai salattu "
                                       "varmuuskopiotiedosto (.tar.age). Varmuuskopio tarkistetaan ennen kuin mitään "
                                       "kopioidaan tietokansioon."),
                        page));
    auto* button = new QPushButton(QStringLiteral("&Palauta varmuuskopiosta..."), page);
    button->setObjectName(QStringLiteral("choose-backup"));
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    lay->addLayout(row);
    restoreStatus_ = note(QString(), page);
    restoreStatus_->setObjectName(QStringLiteral("restore-status"));
    lay->addWidget(restoreStatus_);
    lay->addStretch(1);
    // The restore runs on the button, not on Finish. The page is then re-checked, so Finish
    // appears once the data is in place.
    connect(button, &QPushButton::clicked, this, [this, page] {
        runRestore();
        page->changed();
    });
    // This page has no validate, so Finish only closes the assistant once restored_ is true.
    page->complete = [this] { return restored_; };
    return page;
}

void CFirstStartWizard::runRestore()
{
    QString status;
    // openRestore writes the backup into doc_. On failure it may leave a reason in status.
    if (openRestore(this, doc_, prompter_, &status)) {
        restored_ = true;
        // The count shown is doc_.count() minus one.
        restoreStatus_->setText(QStringLiteral("Tiedot on palautettu: %1 henkilöä. Valitse Valmis avataksesi ne.")
                                    .arg(doc_.count() - 1));
    } else if (!status.isEmpty()) {
        restoreStatus_->setText(status);
    }
    // runRestore is public and can be called without the button, so it refreshes the page's Finish
    // button itself.
    if (auto* p = dynamic_cast<CStepPage*>(page(kRestore)))
        p->changed();
}

QWizardPage* CFirstStartWizard::makeNewCongregationPage()
{
    auto* page = new CStepPage;
    page->setTitle(QStringLiteral("Uusi seurakunta"));
    auto* lay = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    congName_ = new QLineEdit(page);
    congName_->setObjectName(QStringLiteral("cong-name"));
    form->addRow(QStringLiteral("Seurakunnan &nimi:"), congName_);
    email_ = new QLineEdit(page);
    email_->setObjectName(QStringLiteral("secretary-email"));
    email_->setPlaceholderText(QStringLiteral("sihteeri@example.fi"));
    form->addRow(QStringLiteral("Sihteerin sähkö&posti:"), email_);
    groups_ = new QSpinBox(page);
    groups_->setObjectName(QStringLiteral("group-count"));
    // Allows up to 20 groups; 0 means no group and hides the grid.
    groups_->setRange(0, 20);
    groups_->setValue(0);
    form->addRow(QStringLiteral("Kenttäpalvelus&ryhmiä:"), groups_);
    lay->addLayout(form);
    lay->addWidget(note(QStringLiteral("Ryhmä on käytössä, kun sillä on valvoja. Kirjoita kunkin ryhmän valvojan nimi "
                                       "(etunimi ja sukunimi); muut ryhmän tiedot voi täydentää myöhemmin kohdassa "
                                       "Kenttäpalvelusryhmät."),
                        page));
    overseers_ = new QTableWidget(0, 1, page);
    overseers_->setObjectName(QStringLiteral("group-overseers"));
    overseers_->setAccessibleName(QStringLiteral("Ryhmien valvojat"));
    overseers_->setHorizontalHeaderLabels({QStringLiteral("Ryhmän valvoja")});
    overseers_->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(overseers_, 1);
    lay->addStretch(0); // keeps the form at the top while there are no groups
    overseers_->setVisible(false);
    // Resizes the grid to the group count. Shrinking drops the names in the removed rows. Growing
    // adds empty items only for the new rows, so names already typed stay. For example, going from
    // 2 to 3 keeps rows 0 and 1, adds an item at row 2, and relabels the rows "Ryhmä 1" to "Ryhmä
    // 3".
    connect(groups_, &QSpinBox::valueChanged, this, [this](int n) {
        overseers_->setVisible(n > 0);
        const int before = overseers_->rowCount();
        overseers_->setRowCount(n);
        QStringList labels;
        for (int g = 1; g <= n; ++g)
            labels << QStringLiteral("Ryhmä %1").arg(g);
        overseers_->setVerticalHeaderLabels(labels);
        for (int r = before; r < n; ++r)
            overseers_->setItem(r, 0, new QTableWidgetItem);
    });
    page->validate = [this] { return finishNewCongregation(); };
    // This path always continues to the persons page, which saves what this page puts into doc_.
    page->next = [] { return static_cast<int>(kPersons); };
    return page;
}

// A row without an item gives an empty name, so the overseers list always has one entry per group
// row.
bool CFirstStartWizard::finishNewCongregation()
{
    CNewCongregation c;
    c.name = congName_->text().toStdString();
    c.email = email_->text().toStdString();
    for (int r = 0; r < overseers_->rowCount(); ++r)
        c.overseers.push_back(overseers_->item(r, 0) ? overseers_->item(r, 0)->text().toStdString() : std::string());
    // A non-empty problem is shown as a warning, and the page stays so the user can correct it.
    const std::string problem = newCongregationProblem(c);
    if (!problem.empty()) {
        prompter_.message(problem, CPrompter::Icon::Warning);
        return false;
    }
    // Applies the new congregation to doc_ in memory; finishPersons writes it to disk.
    return applyNewCongregation(doc_, c);
}

QWizardPage* CFirstStartWizard::makePersonsPage()
{
    auto* page = new CStepPage;
    page->setTitle(QStringLiteral("Henkilöt"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(note(QStringLiteral("Jos seurakunnan henkilöt ovat taulukossa (nimet, osoitteet, puhelimet, "
                                       "sähköpostit, ryhmät, päivämäärät), kopioi solut taulukko-ohjelmasta tai tallenna "
                                       "ne CSV-tiedostoksi ja tuo ne tästä. Ennen tuontia näet jokaisen rivin ongelmat.\n\n"
                                       "Vaihe on valinnainen: henkilöt voi lisätä myöhemmin yksitellen (Julistajat) "
                                       "tai tuoda taulukosta (Tiedosto → Tuo)."),
                        page));
    auto* button = new QPushButton(QStringLiteral("&Tuo henkilöt taulukosta..."), page);
    button->setObjectName(QStringLiteral("import-persons"));
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    lay->addLayout(row);
    personsStatus_ = note(QString(), page);
    personsStatus_->setObjectName(QStringLiteral("persons-status"));
    lay->addWidget(personsStatus_);
    lay->addStretch(1);
    connect(button, &QPushButton::clicked, this, [this] { runPersonImport(); });
    // The import itself is optional, so the page has no complete check and Finish is always
    // available.
    page->validate = [this] { return finishPersons(); };
    return page;
}

void CFirstStartWizard::runPersonImport()
{
    // A new data set has nothing to back up yet.
    CPersonImportDialog d(doc_, prompter_, [] { return true; }, this);
    // The status changes only when the import dialog is accepted; a cancelled import leaves it as
    // it was.
    if (d.exec() == QDialog::Accepted) {
        const auto& r = d.result();
        personsStatus_->setText(QStringLiteral("Tuotu: %1 uutta henkilöä, %2 päivitetty. Rekisterissä on nyt %3 henkilöä.")
                                    .arg(r.added)
                                    .arg(r.updated)
                                    .arg(doc_.count() - 1));
    }
}

bool CFirstStartWizard::finishPersons()
{
    // The name, the address and the groups are kept even when no person was imported.
    if (doc_.modified() && !doc_.saveAll())
        return false;
    // The data now lives in the program's own data folder, so no other folder is to be opened.
    folderToOpen_.clear();
    return true;
}

QWizardPage* CFirstStartWizard::makeDemoPage()
{
    auto* page = new CStepPage;
    page->setTitle(QStringLiteral("Esittelyseurakunta"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(note(QStringLiteral("Esittelyseurakunnan henkilöt, raportit ja ryhmät ovat keksittyjä. Se kirjoitetaan "
                                       "omaan kansioonsa, eikä ohjelman omaan tietokansioon tule mitään. Kun ohjelma "
                                       "seuraavan kerran käynnistetään, tämä avustaja tulee taas esiin."),
                        page));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Kansio:"), page);
    // Proposes the default demo folder under home_.
    demo_ = new QLineEdit(nativePath(QString::fromStdString(defaultDemoFolder(home_.toStdString()).string())), page);
    demo_->setObjectName(QStringLiteral("demo-folder"));
    label->setBuddy(demo_);
    auto* browse = new QPushButton(QStringLiteral("Se&laa..."), page);
    browse->setObjectName(QStringLiteral("browse-demo"));
    row->addWidget(label);
    row->addWidget(demo_, 1);
    row->addWidget(browse);
    lay->addLayout(row);
    lay->addStretch(1);
    connect(browse, &QPushButton::clicked, this, [this] {
        // Unlike the open-folder page, browsing here always starts at home_.
        const QString f = chooseFolder(home_);
        if (!f.isEmpty())
            demo_->setText(nativePath(f));
    });
    connect(demo_, &QLineEdit::textChanged, page, [page] { page->changed(); });
    page->complete = [this] { return !demo_->text().trimmed().isEmpty(); };
    page->validate = [this] { return finishDemo(); };
    return page;
}

bool CFirstStartWizard::finishDemo()
{
    const std::filesystem::path folder = QDir::cleanPath(demo_->text().trimmed()).toStdString();
    std::string error;
    // Prepares the demo data in the chosen folder, which is checked against the program's data
    // folder root. On failure, error holds the message to show, and the page stays open.
    if (!prepareDemoFolder(folder, doc_.folder().root(), prompter_, clock_, &error)) {
        prompter_.message(error, CPrompter::Icon::Warning);
        return false;
    }
    // The caller opens the demo folder. inPlaceChosen_ is false, so the demo is not reopened at
    // the next start.
    folderToOpen_ = QString::fromStdString(folder.string());
    inPlaceChosen_ = false;
    return true;
}

} // namespace kelvo
