#include "reports/ui/output_progress.hpp"

#include "reports/reports_strings.hpp"

#include <QProgressDialog>

namespace kelvo {

namespace {
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

COutputProgress::COutputProgress(QWidget* parent, std::string_view title, std::string_view labelFormat)
    : dialog_(std::make_unique<QProgressDialog>(parent)), format_(q(labelFormat))
{
    dialog_->setObjectName(QStringLiteral("outputProgress"));
    dialog_->setWindowTitle(q(title));
    dialog_->setCancelButtonText(q(txt::kStop));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(1000);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumWidth(360);
    dialog_->setRange(0, 1);
    dialog_->setValue(0);
}

COutputProgress::~COutputProgress() = default;

PageProgress COutputProgress::callback()
{
    return [this](int done, int total) {
        if (dialog_->maximum() != total)
            dialog_->setMaximum(total);
        dialog_->setLabelText(format_.arg(done).arg(total));
        // A modal progress dialog handles the pending events here, "Peruuta" among them.
        dialog_->setValue(done);
        const bool go = !dialog_->wasCanceled();
        // The last page painted: the dialog goes (and its show timer with it) before any message
        // about the finished file comes.
        if (go && done >= total) {
            dialog_->setAutoClose(true);
            dialog_->reset();
        }
        return go;
    };
}

bool COutputProgress::stopped() const
{
    return dialog_->wasCanceled();
}

} // namespace kelvo
