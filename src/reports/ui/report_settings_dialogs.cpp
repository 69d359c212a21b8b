/*
 * Implements the report format dialog and the record card dialog. Each dialog builds a model from
 * the document, fills its widgets from that model, and on OK copies the widgets back into the
 * model and calls apply to write it to the document. Cancel leaves the document as it was, because
 * only apply writes to it. The report dialog also validates before applying and gets a changed
 * flag from apply, which editReportSettings returns to its caller.
 */
#include "reports/ui/report_settings_dialogs.hpp"

#include "store/kelvo_doc.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

// Converts a std::string holding UTF-8 into a QString, using its size.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Only reject is connected here. Each dialog connects accepted itself, so it can copy and check
// its fields before calling accept.
QDialogButtonBox* okCancelButtons(QDialog* dlg)
{
    auto* b = new QDialogButtonBox(dlg);
    // OK is the default button, so pressing Enter in a line edit activates it.
    b->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    b->addButton(QStringLiteral("Peruuta"), QDialogButtonBox::RejectRole);
    QObject::connect(b, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return b;
}

} // namespace

// model_ starts as a copy of the document's settings. doc_ is kept only for the write-back after
// OK.
CReportSettingsDialog::CReportSettingsDialog(CKelvoDoc& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), model_(doc)
{
    setObjectName(QStringLiteral("report-settings"));
    setWindowTitle(QStringLiteral("Muokkaa asetuksia"));
    auto* layout = new QVBoxLayout(this);

    auto* names = new QGroupBox(QStringLiteral("Nimet ja päivämäärät"), this);
    auto* nl = new QVBoxLayout(names);
    lastNameFirst_ = new QCheckBox(QStringLiteral("Tulosta &sukunimi ensin"), names);
    includeDates_ = new QCheckBox(QStringLiteral("&Liitä mukaan syntymä- ja kasteajat"), names);
    altDate_ = new QCheckBox(QStringLiteral("Käytä vaihtoehtoista muotoa &päivämäärissä (pp/kk/vv)"), names);
    nl->addWidget(lastNameFirst_);
    nl->addWidget(includeDates_);
    nl->addWidget(altDate_);
    // The surname-first box is shown only when the model allows it. okClicked still reads it, so a
    // hidden box writes back its loaded value.
    lastNameFirst_->setVisible(model_.lastNameFirstVisible());

    auto* labels = new QGroupBox(QStringLiteral("Tarrat"), this);
    auto* ll = new QFormLayout(labels);
    labelBirth_ = new QCheckBox(QStringLiteral("Tulosta 'Syntymäaika' &tarroihin"), labels);
    altLabel_ = new QCheckBox(QStringLiteral("Käytä &vaihtoehtoista muotoa tarroissa"), labels);
    labelMargin_ = new QLineEdit(labels);
    // The validator only limits typing to integers 0..kMarginMax, and the length cap allows at
    // most two digits. The field can still be empty when OK is pressed.
    labelMargin_->setValidator(new QIntValidator(0, kMarginMax, labelMargin_));
    labelMargin_->setMaxLength(2);
    ll->addRow(labelBirth_);
    ll->addRow(altLabel_);
    auto* lm = new QLabel(QStringLiteral("Vasen &marginaali (0 - 99):"), labels);
    lm->setBuddy(labelMargin_);
    ll->addRow(lm, labelMargin_);

    auto* reports = new QGroupBox(QStringLiteral("Raportit"), this);
    auto* rl = new QFormLayout(reports);
    grid_ = new QCheckBox(QStringLiteral("Tulosta välivi&ivat raportteihin"), reports);
    frame_ = new QCheckBox(QStringLiteral("&Kehystä 'Ei raporttia' kohdat"), reports);
    printDate_ = new QCheckBox(QStringLiteral("Tulosta päivämäärä &raporttiin"), reports);
    emergJw_ = new QCheckBox(QStringLiteral("Sisältää &JT?= Hätäyhteystiedot"), reports);
    topMargin_ = new QLineEdit(reports);
    topMargin_->setValidator(new QIntValidator(0, kMarginMax, topMargin_));
    topMargin_->setMaxLength(2);
    congName_ = new QLineEdit(reports);
    // Caps the typed congregation name at kCongNameMax characters.
    congName_->setMaxLength(kCongNameMax);
    rl->addRow(grid_);
    rl->addRow(frame_);
    rl->addRow(printDate_);
    rl->addRow(emergJw_);
    auto* tm = new QLabel(QStringLiteral("&Ylämarginaali (1/100 tuumaa):"), reports);
    tm->setBuddy(topMargin_);
    rl->addRow(tm, topMargin_);
    auto* cn = new QLabel(QStringLiteral("Seurakunnan &nimi ( valinnainen ):"), reports);
    cn->setBuddy(congName_);
    rl->addRow(cn, congName_);

    layout->addWidget(names);
    layout->addWidget(labels);
    layout->addWidget(reports);
    QDialogButtonBox* buttons = okCancelButtons(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClicked(); });

    // Widgets are filled before the toggled handlers are connected, so loading values does not
    // call the model's label setters.
    lastNameFirst_->setChecked(model_.lastNameFirst);
    includeDates_->setChecked(model_.includeDates);
    altDate_->setChecked(model_.altDateFormat);
    labelBirth_->setChecked(model_.labelBirthDate());
    altLabel_->setChecked(model_.altLabel());
    grid_->setChecked(model_.gridLines);
    frame_->setChecked(model_.frameMissing);
    printDate_->setChecked(model_.printDate);
    emergJw_->setChecked(model_.emergJw);
    topMargin_->setText(q(model_.topMargin));
    labelMargin_->setText(q(model_.labelMargin));
    congName_->setText(q(model_.congName));

    // The two label boxes follow each other.
    connect(altLabel_, &QCheckBox::toggled, this, [this](bool on) {
        // The model decides the birth-date flag after an alt-label change. setChecked on the other
        // box emits toggled only when its value changes, so the two handlers stop once both boxes
        // agree with the model.
        model_.setAltLabel(on);
        labelBirth_->setChecked(model_.labelBirthDate());
    });
    connect(labelBirth_, &QCheckBox::toggled, this, [this](bool on) {
        // Mirror of the handler above, running from the birth-date box to the alt-label box.
        model_.setLabelBirthDate(on);
        altLabel_->setChecked(model_.altLabel());
    });
}

void CReportSettingsDialog::okClicked()
{
    // Every widget is copied into the model before validation, so validate and apply both see the
    // final state of the form.
    model_.lastNameFirst = lastNameFirst_->isChecked();
    model_.includeDates = includeDates_->isChecked();
    model_.altDateFormat = altDate_->isChecked();
    model_.gridLines = grid_->isChecked();
    model_.frameMissing = frame_->isChecked();
    model_.printDate = printDate_->isChecked();
    model_.emergJw = emergJw_->isChecked();
    model_.topMargin = topMargin_->text().toStdString();
    model_.labelMargin = labelMargin_->text().toStdString();
    model_.congName = congName_->text().toStdString();
    // A non-empty result is a message to show. The dialog then stays open and nothing is applied.
    const std::string fault = model_.validate();
    if (!fault.empty()) {
        QMessageBox::warning(this, windowTitle(), q(fault));
        return;
    }
    // apply writes the model into the document and sets changed_, which editReportSettings reads
    // after exec returns.
    model_.apply(doc_, &changed_);
    accept();
}

CCardSettingsDialog::CCardSettingsDialog(CKelvoDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc), model_(doc)
{
    setObjectName(QStringLiteral("card-settings"));
    setWindowTitle(QStringLiteral("Asetukset - Julistajakortti"));
    auto* layout = new QVBoxLayout(this);
    groupNumbers_ = new QCheckBox(QStringLiteral("Tulosta &ryhmänumerot"), this);
    // Entry b of this table labels hide_[b], which is read from and written to model_.hide[b], so
    // the two orders must match.
    static const char* const kHide[4] = {"Piilota &keskiarvot, kuluva palvelusvuosi",
                                         "Piilota keskiarvot, &edellinen palvelusvuosi",
                                         "Piilota &yhteismäärät, kuluva palvelusvuosi",
                                         "Piilota yhteismäärät, e&dellinen palvelusvuosi"};
    layout->addWidget(groupNumbers_);
    for (int b = 0; b < 4; ++b) {
        hide_[b] = new QCheckBox(QString::fromUtf8(kHide[b]), this);
        hide_[b]->setChecked(model_.hide[b]);
        layout->addWidget(hide_[b]);
    }
    onePerPage_ = new QCheckBox(QStringLiteral("&Vain yksi palvelusvuosi sivulle"), this);
    hideBirth_ = new QCheckBox(QStringLiteral("Piilota &syntymäkuukausi ja -päivä"), this);
    layout->addWidget(onePerPage_);
    layout->addWidget(hideBirth_);
    groupNumbers_->setChecked(model_.printGroupNumbers);
    onePerPage_->setChecked(model_.onePerPage);
    hideBirth_->setChecked(model_.hideBirth);
    QDialogButtonBox* buttons = okCancelButtons(this);
    layout->addWidget(buttons);
    // Unlike the report dialog there is no validation: OK always applies and accepts.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        model_.printGroupNumbers = groupNumbers_->isChecked();
        for (int b = 0; b < 4; ++b)
            model_.hide[b] = hide_[b]->isChecked();
        model_.onePerPage = onePerPage_->isChecked();
        model_.hideBirth = hideBirth_->isChecked();
        model_.apply(doc_);
        accept();
    });
}

bool editReportSettings(QWidget* parent, CKelvoDoc& doc)
{
    CReportSettingsDialog dlg(doc, parent);
    // True only when the dialog was accepted and apply reported a change. Cancel, or OK with
    // nothing changed, gives false.
    return dlg.exec() == QDialog::Accepted && dlg.changed();
}

bool editCardSettings(QWidget* parent, CKelvoDoc& doc)
{
    CCardSettingsDialog dlg(doc, parent);
    // True for any accepted dialog, whether or not a value differs.
    return dlg.exec() == QDialog::Accepted;
}

} // namespace kelvo
