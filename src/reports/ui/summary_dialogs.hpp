#pragma once
// The two summaries: "Nopea yhteenveto" (figures only) and "Vuosi/kuukausi yhteenveto
// toiminnasta" (category, source and period choices, the twelve-month grid and its printing).
#include "base/platform.hpp"
#include "reports/page_engine.hpp"
#include "reports/summaries.hpp"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kelvo {

class CKelvoDoc;

class CQuickSummaryDialog : public QDialog {
    Q_OBJECT
public:
    CQuickSummaryDialog(const CKelvoDoc& doc, QWidget* parent = nullptr);
    // The value label of a line (nullptr when the summary has no such line).
    QLabel* valueLabel(const QString& caption, const QString& label) const;
};

class CYearSummaryDialog : public QDialog {
    Q_OBJECT
public:
    CYearSummaryDialog(const CKelvoDoc& doc, CPrompter& prompter, const CViewState& view, const CReportFonts& fonts,
                       QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QRadioButton* categoryButton(int i) const { return categories_[static_cast<size_t>(i)]; }
    QRadioButton* sourceButton(int i) const { return sources_[static_cast<size_t>(i)]; }
    QPushButton* periodButton() const { return period_; }
    QPushButton* printButton() const { return print_; }
    const CYearSummary& summary() const { return summary_; }

private:
    void refresh();

    const CKelvoDoc& doc_;
    CPrompter& prompter_;
    CViewState view_;
    const CReportFonts& fonts_;
    SummaryPeriod periodValue_ = SummaryPeriod::Twelve;
    CYearSummary summary_;
    std::array<QRadioButton*, 4> categories_{};
    std::array<QRadioButton*, 2> sources_{};
    QPushButton* period_ = nullptr;
    QPushButton* print_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

} // namespace kelvo
