#include "reports/ui/kelvo_view.hpp"

#include <QKeyEvent>
#include <QLabel>

namespace kelvo {

CKelvoView::CKelvoView(QWidget* menuPanel, QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("view"));
    addWidget(menuPanel);
    report_ = new QLabel(this);
    report_->setAlignment(Qt::AlignCenter);
    report_->setObjectName(QStringLiteral("report"));
    addWidget(report_);
    setFocusPolicy(Qt::StrongFocus);
}

void CKelvoView::showReport(const QString& title)
{
    report_->setText(title);
    setCurrentIndex(1);
    setFocus();
    emit modeChanged(2);
}

void CKelvoView::showMainMenu()
{
    preview_ = false;
    setCurrentIndex(0);
    emit modeChanged(1);
}

void CKelvoView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (mode() == 2)
            showMainMenu();
        return;
    }
    if (e->key() == Qt::Key_F11 && mode() == 2) {
        emit f11Pressed();
        return;
    }
    QStackedWidget::keyPressEvent(e);
}

} // namespace kelvo
