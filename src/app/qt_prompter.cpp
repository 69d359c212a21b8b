/*
 * Implements the prompter interface with modal Qt windows parented to the widget set by setParent,
 * each titled Kelvo. The interface's icons, button sets and answers are mapped to Qt's. Each call
 * blocks until the user answers, except the busy window, which stays open from beginBusy until
 * endBusy.
 */
#include "app/qt_prompter.hpp"

#include "app/password_dialogs.hpp"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::Icon qtIcon(CPrompter::Icon icon)
{
    switch (icon) {
    case CPrompter::Icon::Information: return QMessageBox::Information;
    case CPrompter::Icon::Warning: return QMessageBox::Warning;
    case CPrompter::Icon::Error: return QMessageBox::Critical;
    case CPrompter::Icon::Question: return QMessageBox::Question;
    // Any icon value without a case of its own shows no icon.
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton qtButton(CPrompter::Answer a)
{
    switch (a) {
    case CPrompter::Answer::Yes: return QMessageBox::Yes;
    case CPrompter::Answer::No: return QMessageBox::No;
    case CPrompter::Answer::Cancel: return QMessageBox::Cancel;
    // An answer with no Qt counterpart becomes Ok.
    default: return QMessageBox::Ok;
    }
}

} // namespace


void CQtPrompter::message(std::string_view text, Icon icon)
{
    QMessageBox box(qtIcon(icon), QStringLiteral("Kelvo"), q(text), QMessageBox::Ok, parent_);
    box.exec();
}

CPrompter::Answer CQtPrompter::ask(std::string_view text, Buttons buttons, Answer defaultAnswer, Icon icon)
{
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: b = QMessageBox::Ok; break;
    case Buttons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(qtIcon(icon), QStringLiteral("Kelvo"), q(text), b, parent_);
    box.setDefaultButton(qtButton(defaultAnswer));
    // Escape gives Cancel when Cancel is offered, otherwise No when No is offered; with Ok alone
    // no escape button is set here.
    if (b & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (b & QMessageBox::No)
        box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    // Any other result maps to the first offered of Cancel, No and Ok, so a YesNo box closed
    // another way returns No.
    default: return (b & QMessageBox::Cancel) ? Answer::Cancel : (b & QMessageBox::No ? Answer::No : Answer::Ok);
    }
}

bool CQtPrompter::offer(std::string_view text, std::string_view action, Icon icon)
{
    QMessageBox box(qtIcon(icon), QStringLiteral("Kelvo"), q(text), QMessageBox::NoButton, parent_);
    QPushButton* way = box.addButton(q(action), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QStringLiteral("Sulje"), QMessageBox::RejectRole));
    box.setDefaultButton(way);
    box.exec();
    // Returns true only when the action button was pressed; Sulje, Escape and closing the box all
    // return false.
    return box.clickedButton() == way;
}

bool CQtPrompter::askPassword(std::string_view prompt, std::string_view storedPassword)
{
    // askOld is true for every prompt except the exact text Anna salasana.
    CPasswordQuestionDialog dlg(std::string(storedPassword), prompt != "Anna salasana", parent_);
    dlg.exec();
    return dlg.accepted();
}

void CQtPrompter::beginBusy(std::string_view text)
{
    // Any earlier busy window is closed first, so at most one exists.
    endBusy();
    busy_ = new QDialog(parent_, Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(busy_);
    auto* label = new QLabel(q(text), busy_);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    busy_->setMinimumSize(260, 100);
    busy_->show();
    // Pending events are run so the window is painted before the caller starts its blocking work.
    QApplication::processEvents();
}

void CQtPrompter::endBusy()
{
    // Deleting a null pointer does nothing, so endBusy may be called when no busy window is open.
    delete busy_;
    busy_ = nullptr;
}

} // namespace kelvo
