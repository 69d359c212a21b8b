/*
 * Builds the two summary dialogs from figures computed elsewhere. The quick summary is laid out
 * once: each frame becomes a form of label and value rows, inside a group box when it has a
 * caption. The first two frames go in the left column and the rest in the right. The year summary
 * holds the chosen category, source and period. refresh recomputes summary_ from the document and
 * rewrites the fourteen-row grid whenever one of these changes, and printing draws a copy of the
 * current summary_.
 */
#include "reports/ui/summary_dialogs.hpp"

#include "reporting/ui/ui_text.hpp"
#include "reports/ui/form_printing.hpp"
#include "store/kelvo_doc.hpp"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvo {

CQuickSummaryDialog::CQuickSummaryDialog(const CKelvoDoc& doc, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("quick-summary"));
    setWindowTitle(qtText(quickSummaryTitle()));
    const CQuickSummary q = quickSummary(doc);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    int n = 0;
    for (const CSummaryFrame& f : q.frames) {
        auto* form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignLeft);
        for (const CSummaryLine& l : f.lines) {
            auto* value = new QLabel(qtText(l.text()).trimmed(), this);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Minimum width is the width of "8888.8" in the label's font, so values of that size
            // fit and the right-aligned column lines up across rows.
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("8888.8")));
            // The trimmed caption and the label, joined by '|', form the key that valueLabel looks
            // up. Two lines with the same caption and label share a name, and findChild returns
            // only one of them.
            value->setObjectName(qtText(f.caption).trimmed() + QLatin1Char('|') + qtText(l.label));
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            form->addRow(qtText(l.label), value);
        }
        // Used only when the frame has no caption; then the bare form is put straight into the
        // column.
        QLayout* holder = form;
        QWidget* box = nullptr;
        if (!f.caption.empty()) {
            box = new QGroupBox(qtText(f.caption).trimmed(), this);
            box->setLayout(form);
        }
        // Frames 0 and 1 go left and every later frame goes right. For example, five frames give
        // two on the left and three on the right.
        QVBoxLayout* side = n < 2 ? left : right;
        if (box)
            side->addWidget(box);
        else
            side->addLayout(holder);
        ++n;
    }
    // Stretches push the frames to the top, so columns of different heights still start aligned.
    left->addStretch(1);
    right->addStretch(1);
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(right);
    auto* buttons = new QDialogButtonBox(this);
    auto* done = buttons->addButton(QStringLiteral("&Valmis"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(buttons);
}

QLabel* CQuickSummaryDialog::valueLabel(const QString& caption, const QString& label) const
{
    // Only the caption is trimmed, matching the constructor, which trims the caption text but not
    // the label.
    return findChild<QLabel*>(caption.trimmed() + QLatin1Char('|') + label);
}

// ---------------------------------------------------------------------------------------------

CYearSummaryDialog::CYearSummaryDialog(const CKelvoDoc& doc, CPrompter& prompter, const CViewState& view,
                                       const CReportFonts& fonts, QWidget* parent)
    : QDialog(parent), doc_(doc), prompter_(prompter), view_(view), fonts_(fonts)
{
    setObjectName(QStringLiteral("year-summary"));
    setWindowTitle(qtText(yearSummaryTitle()));

    // Accelerators unique within the window: S, J, O, V; Y, B; the period button's own &Y is
    // replaced by &K ("Yht/Keskim …" keeps its text).
    const std::array<QString, 4> categoryTexts = {QStringLiteral("&Seurakunta"), QStringLiteral("&Julistajat"),
                                                  QStringLiteral("&Osa-aikaisia tienraivaajia"),
                                                  QStringLiteral("&Vk ja Er tienraivaajat (tr)")};
    auto* categoryBox = new QGroupBox(this);
    auto* categoryLayout = new QVBoxLayout(categoryBox);
    auto* categoryGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        categories_[static_cast<size_t>(i)] = new QRadioButton(categoryTexts[static_cast<size_t>(i)], categoryBox);
        categoryGroup->addButton(categories_[static_cast<size_t>(i)], i);
        categoryLayout->addWidget(categories_[static_cast<size_t>(i)]);
    }
    // Checking the first category and source at the start means refresh always finds a selection.
    categories_[0]->setChecked(true);

    const std::array<QString, 2> sourceTexts = {QStringLiteral("&Yhteenveto aktiivisesta tiedostosta"),
                                                QStringLiteral("&Beteliin lähetettävä raportti")};
    auto* sourceBox = new QGroupBox(this);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    auto* sourceGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        sources_[static_cast<size_t>(i)] = new QRadioButton(sourceTexts[static_cast<size_t>(i)], sourceBox);
        sourceGroup->addButton(sources_[static_cast<size_t>(i)], i);
        sourceLayout->addWidget(sources_[static_cast<size_t>(i)]);
    }
    sources_[0]->setChecked(true);

    period_ = new QPushButton(this);
    // Without auto-default these buttons do not take Enter, which stays with "V&almis".
    period_->setAutoDefault(false);
    print_ = new QPushButton(QStringLiteral("&Tulosta"), this);
    print_->setAutoDefault(false);
    auto* done = new QPushButton(QStringLiteral("V&almis"), this);
    done->setDefault(true);

    // Fourteen rows and three columns match the loops in refresh, which put a new item in every
    // cell each time it runs.
    grid_ = new QTableWidget(14, 3, this);
    QStringList headers;
    for (const auto& c : yearSummaryColumns())
        headers << qtText(c).replace(QStringLiteral("- "), QStringLiteral("-\n")).replace(QStringLiteral("ä-p"), QStringLiteral("ä-\np"));
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Room for sixteen default-height rows plus 60 pixels.
    grid_->setMinimumSize(520, grid_->verticalHeader()->defaultSectionSize() * 16 + 60);

    auto* side = new QVBoxLayout;
    side->addWidget(categoryBox);
    side->addWidget(sourceBox);
    side->addWidget(period_);
    side->addStretch(1);
    side->addWidget(print_);
    side->addWidget(done);
    auto* top = new QHBoxLayout(this);
    top->addWidget(grid_, 1);
    top->addLayout(side);

    connect(categoryGroup, &QButtonGroup::idClicked, this, [this](int) { refresh(); });
    connect(sourceGroup, &QButtonGroup::idClicked, this, [this](int) { refresh(); });
    connect(period_, &QPushButton::clicked, this, [this] {
        // Advances from the current period, then refresh recomputes the grid and relabels the
        // button.
        periodValue_ = nextSummaryPeriod(periodValue_);
        refresh();
    });
    connect(print_, &QPushButton::clicked, this, [this] {
        // The summary and title are copied into the drawing callback, so it draws a fixed snapshot
        // that later refreshes cannot change.
        const CYearSummary s = summary_;
        const std::string title = utf8Text(windowTitle());
        printFormDirect(prompter_, doc_, view_, fonts_,
                        [s, title](CReportContext& ctx) {
                            drawYearSummaryGrid(ctx.canvas, s, title, ctx.scaledFont(FontRole::Heading),
                                                ctx.scaledFont(FontRole::Topic), ctx.scaledFont(FontRole::Text));
                        },
                        windowTitle());
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void CYearSummaryDialog::refresh()
{
    // The buttons share an exclusive group, so exactly one is found checked; category 0 is only
    // the starting value.
    int category = 0;
    for (int i = 0; i < 4; ++i)
        if (categories_[static_cast<size_t>(i)]->isChecked())
            category = i;
    // The second source button selects History; otherwise Records is used.
    const SummarySource source = sources_[1]->isChecked() ? SummarySource::History : SummarySource::Records;
    summary_ = yearSummary(doc_, static_cast<SummaryCategory>(category), source, periodValue_);
    // Done on every refresh, because each new period text carries its own &Yht.
    period_->setText(qtText(summaryPeriodButton(periodValue_)).replace(QStringLiteral("&Yht"), QStringLiteral("Yht")).replace(QStringLiteral("Keskim"), QStringLiteral("&Keskim")));
    QStringList rowLabels;
    for (int r = 0; r < 14; ++r) {
        // cells[0] is the row heading, and cells[1] to cells[3] are the three column values.
        const auto cells = yearSummaryCells(summary_, r);
        rowLabels << qtText(cells[0]);
        for (int c = 0; c < 3; ++c) {
            // The table takes ownership of each new item.
            auto* item = new QTableWidgetItem(qtText(cells[static_cast<size_t>(c + 1)]).trimmed());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    grid_->setVerticalHeaderLabels(rowLabels);
}

} // namespace kelvo
