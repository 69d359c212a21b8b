/*
 * Paints the month's totals as a grid and runs the reporting hub dialog: a list of people filtered
 * by group beside the totals, the last entered name and the import and collection buttons.
 * CReportingHub holds the state. The dialog passes group, filter and selection changes to it and
 * redraws through fillList() for the list and refresh() for the title, labels and grid. Opening an
 * entry runs a CReportEntryDialog modally, then tells the hub and redraws; a successful import
 * refills the hub the same way.
 */
#include "reporting/ui/reporting_hub_dialog.hpp"
#include "base/ui/contrast.hpp"

#include "reporting/ui/report_entry_dialog.hpp"
#include "reporting/ui/ui_text.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

namespace kelvo {

// ---------------------------------------------------------------------------------------------
// Totals grid

CTotalsGridWidget::CTotalsGridWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("totals-grid"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Figures are drawn in this blue only after readableOn has matched it against the base colour.
QColor CTotalsGridWidget::numberColour() { return QColor(0, 0, 204); }

// Equal grids are skipped, so nothing is repainted. Row 0 holds the column titles and column 0 the
// row titles; only cells with text from (1,1) on are read out. For example, a row titled R with
// figures under titles A and B reads "R: A 3, B 2", and rows are joined with ". ".
void CTotalsGridWidget::setGrid(const CTotalsGrid& grid)
{
    if (grid == grid_)
        return;
    grid_ = grid;
    // A screen reader cannot read painted figures: the same grid, row by row, in words.
    QStringList rows;
    for (size_t r = 1; r < grid_.size(); ++r) {
        QStringList cells;
        for (size_t c = 1; c < grid_[r].size(); ++c)
            if (!grid_[r][c].text.empty())
                cells << qtText(grid_[0][c].text) + QLatin1Char(' ') + qtText(grid_[r][c].text);
        if (!cells.isEmpty())
            rows << qtText(grid_[r][0].text) + QStringLiteral(": ") + cells.join(QStringLiteral(", "));
    }
    setAccessibleDescription(rows.join(QStringLiteral(". ")));
    update();
}

QSize CTotalsGridWidget::cellSize() const
{
    const QFontMetrics fm(font());
    // Room for the widest title and a four-digit number with a fraction.
    int w = fm.horizontalAdvance(QStringLiteral("Videot")) + 14;
    w = std::max(w, fm.horizontalAdvance(QStringLiteral("8888¾")) + 14);
    return {w, fm.height() + 8};
}

QSize CTotalsGridWidget::sizeHint() const
{
    const QSize c = cellSize();
    // Seven columns by five rows of equal cells, plus one pixel for the closing grid lines.
    return {7 * c.width() + 1, 5 * c.height() + 1};
}

QSize CTotalsGridWidget::minimumSizeHint() const { return sizeHint(); }

void CTotalsGridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Cells are read as 5 rows by 7 columns, the same size that sizeHint reserves.
    const int rows = 5, cols = 7;
    const double cw = (width() - 1) / double(cols);
    const double ch = (height() - 1) / double(rows);
    p.fillRect(rect(), palette().base());
    // The title row and the title column get the alternate background.
    p.fillRect(QRectF(0, 0, width() - 1, ch), palette().alternateBase());
    p.fillRect(QRectF(0, 0, cw, height() - 1), palette().alternateBase());
    p.setPen(palette().color(QPalette::Mid));
    for (int r = 0; r <= rows; ++r)
        p.drawLine(QPointF(0, r * ch), QPointF(width() - 1, r * ch));
    for (int c = 0; c <= cols; ++c)
        p.drawLine(QPointF(c * cw, 0), QPointF(c * cw, height() - 1));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const CGridCell& cell = grid_[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (cell.text.empty())
                continue;
            // Five pixels of inner padding on each side; figures are right-aligned and titles
            // centred.
            const QRectF box(c * cw + 5, r * ch, cw - 10, ch);
            p.setPen(cell.number ? readableOn(numberColour(), palette().color(QPalette::Base)) : palette().color(QPalette::Text));
            p.drawText(box, int(cell.number ? Qt::AlignRight : Qt::AlignCenter) | Qt::AlignVCenter, qtText(cell.text));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The hub

namespace {

// The button starts disabled with its tooltip and no auto-default; setXmlImport may later enable
// it.
QPushButton* disabledButton(const std::string& text, const std::string& tooltip, QWidget* parent)
{
    auto* b = new QPushButton(qtText(text), parent);
    b->setEnabled(false);
    b->setToolTip(qtText(tooltip));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CReportingHubDialog::CReportingHubDialog(CKelvoDoc& doc, CPrompter& prompter, QWidget* parent)
    : QDialog(parent), doc_(doc), prompter_(prompter), hub_(doc)
{
    setObjectName(QStringLiteral("reporting-hub"));

    groups_ = new QComboBox(this);
    for (const auto& g : hub_.groupItems())
        groups_->addItem(qtText(g));
    // The combo is filled and set before its signal is connected, so this does not call
    // selectGroup.
    groups_->setCurrentIndex(hub_.groupSelection());
    onlyMissing_ = new QCheckBox(qtText(CReportingHub::onlyMissingText()), this);
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Julistajat"));
    list_->setMinimumWidth(260);
    list_->setMinimumHeight(320);

    grid_ = new CTotalsGridWidget(this);
    grid_->setAccessibleName(QStringLiteral("Kuukauden yhteismäärät"));
    auto* lastBox = new QGroupBox(qtText(CReportingHub::lastEnteredTitle()), this);
    lastEntered_ = new QLabel(lastBox);
    lastEntered_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lastEntered_->setMinimumHeight(lastEntered_->fontMetrics().height() + 4);
    auto* lastLayout = new QVBoxLayout(lastBox);
    lastLayout->addWidget(lastEntered_);

    auto* filesBox = new QGroupBox(this);
    collectionSave_ = new QPushButton(qtText(CReportingHub::collectionSaveText()), filesBox);
    collectionImport_ = new QPushButton(qtText(CReportingHub::collectionImportText()), filesBox);
    fileLabel_ = new QLabel(filesBox);
    xml_ = disabledButton(CReportingHub::xmlText(), CReportingHub::xmlUnavailableTooltip(), filesBox);
    csv_ = new QPushButton(qtText(CReportingHub::csvText()), filesBox);
    // These buttons become the default while focused, so Enter presses them; the XML button gets
    // the same only when setXmlImport runs.
    for (QPushButton* b : {collectionSave_, collectionImport_, csv_})
        b->setAutoDefault(true);
    auto* filesLayout = new QVBoxLayout(filesBox);
    filesLayout->addWidget(collectionSave_);
    filesLayout->addWidget(collectionImport_);
    auto* importRow = new QHBoxLayout;
    importRow->addWidget(fileLabel_, 1);
    importRow->addWidget(xml_);
    importRow->addWidget(csv_);
    filesLayout->addLayout(importRow);

    ok_ = new QPushButton(qtText(CReportingHub::okText()), this);
    ok_->setDefault(true);
    // Enter on a focused button presses that button, not OK (which would open a report).
    closeMonth_ = new QPushButton(qtText(hub_.closeButtonText()), this);
    closeMonth_->setAutoDefault(true);
    done_ = new QPushButton(qtText(CReportingHub::doneText()), this);
    done_->setAutoDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(groups_);
    left->addWidget(onlyMissing_);
    left->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addStretch(1);
    buttons->addWidget(done_);

    auto* right = new QVBoxLayout;
    right->addWidget(grid_);
    right->addWidget(lastBox);
    right->addWidget(filesBox);
    right->addStretch(1);
    right->addWidget(closeMonth_);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addSpacing(6);
    layout->addLayout(right, 0);

    // Tab as the screen reads: the left column, then the right one down to OK and Valmis.
    QWidget* const order[] = {groups_, onlyMissing_, list_, collectionSave_, collectionImport_,
                              xml_, csv_, closeMonth_, ok_, done_};
    // Links each widget to the next one in the array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(groups_, &QComboBox::currentIndexChanged, this, [this](int g) {
        hub_.selectGroup(g);
        fillList();
    });
    connect(onlyMissing_, &QCheckBox::toggled, this, [this](bool on) {
        hub_.setOnlyMissing(on);
        fillList();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { hub_.select(row); });
    // Enter in the list reaches the default button (OK); a double click opens the entry too.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openEntry(); });
    connect(ok_, &QPushButton::clicked, this, &CReportingHubDialog::openEntry);
    connect(closeMonth_, &QPushButton::clicked, this, [this] {
        // The hub closes the month, and the dialog is then accepted right away.
        hub_.closeMonth();
        accept();
    });
    connect(done_, &QPushButton::clicked, this, &QDialog::reject);
    connect(collectionSave_, &QPushButton::clicked, this, [this] {
        // refresh runs whatever the save's outcome; the list is not refilled.
        runCollectionSave(this, doc_, prompter_, mailer_, pickGroup_);
        refresh();
    });
    connect(collectionImport_, &QPushButton::clicked, this, [this] {
        // Only an import that reports success refills the hub and the list.
        if (runCollectionImport(this, doc_, prompter_))
            afterImport();
    });
    connect(xml_, &QPushButton::clicked, this, [this] {
        if (xmlImport_ && xmlImport_(this))
            afterImport();
    });
    connect(csv_, &QPushButton::clicked, this, [this] {
        if (runCsvImport(this, doc_, prompter_))
            afterImport();
    });

    fillList();
    refresh();
    list_->setFocus();
    // Never smaller than 840 by 560.
    resize(sizeHint().expandedTo(QSize(840, 560)));
}

// Signals are blocked while rebuilding, so clearing and adding rows never calls hub_.select. The
// hub's own selection is then restored, and a negative selection leaves no current row.
void CReportingHubDialog::fillList()
{
    const QSignalBlocker block(list_);
    list_->clear();
    for (const auto& r : hub_.rows())
        list_->addItem(qtText(r.name));
    if (hub_.selection() >= 0)
        list_->setCurrentRow(hub_.selection());
}

void CReportingHubDialog::refresh()
{
    setWindowTitle(qtText(hub_.title()));
    lastEntered_->setText(qtText(hub_.lastEnteredName()));
    fileLabel_->setText(qtText(hub_.fileLabel()));
    // A screen reader says "(.csv)" alone for the button: it is named with the line it ends.
    const QString from = fileLabel_->text().remove(QStringLiteral("->")).trimmed();
    xml_->setAccessibleName(from + QStringLiteral(", XML-tiedosto"));
    csv_->setAccessibleName(from + QStringLiteral(", CSV-tiedosto"));
    closeMonth_->setText(qtText(hub_.closeButtonText()));
    grid_->setGrid(hub_.grid());
}

void CReportingHubDialog::setCollectionServices(CMailer* mailer, GroupPicker pickGroup)
{
    mailer_ = mailer;
    pickGroup_ = std::move(pickGroup);
}

void CReportingHubDialog::setXmlImport(XmlImporter importer)
{
    xmlImport_ = std::move(importer);
    // An empty importer leaves the button disabled, with the unavailable tooltip.
    xml_->setEnabled(static_cast<bool>(xmlImport_));
    xml_->setToolTip(xmlImport_ ? QString() : qtText(CReportingHub::xmlUnavailableTooltip()));
    xml_->setAutoDefault(true);
}

void CReportingHubDialog::afterImport()
{
    hub_.refill();
    fillList();
    refresh();
    list_->setFocus();
}

void CReportingHubDialog::openEntry()
{
    const int index = hub_.selectedRecord();
    // Record index 0 opens nothing.
    if (index == 0)
        return;
    {
        // The scope ends the entry dialog before the hub re-reads the document and the list is
        // rebuilt.
        CReportEntryDialog entry(doc_, index, prompter_, this);
        entry.exec();
    }
    hub_.afterEntry();
    fillList();
    refresh();
    list_->setFocus();
}

} // namespace kelvo
