/*
 * Builds a modal dialog that asks for a passphrase with hidden echo. It asks once, or twice with a
 * bold warning about losing it when confirm is set. OK goes through pressOk(), which keeps the
 * dialog open and names the problem in red until the first field is non-empty and both fields
 * match. ask() runs the dialog and hands back the text only when it was accepted.
 */
#include "backup/ui/passphrase_dialog.hpp"
#include "base/ui/window_size.hpp"
#include "base/ui/contrast.hpp"

#include "backup/backup_strings.hpp"
#include "base/ui/help_topics.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {
// Wraps a UTF-8 view with its explicit length, so the text constants need no terminating zero.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

CPassphraseDialog::CPassphraseDialog(const QString& text, bool confirm, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(q(txt::kPassphraseTitle));
    setObjectName(QStringLiteral("passphrase-dialog"));
    setHelpPage(this, "varmuuskopiot.html#salaus");
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(text, this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    first_ = new QLineEdit(this);
    first_->setObjectName(QStringLiteral("passphrase"));
    first_->setEchoMode(QLineEdit::Password);
    auto* firstLabel = new QLabel(QStringLiteral("&Salasana:"), this);
    firstLabel->setBuddy(first_);
    form->addRow(firstLabel, first_);
    // second_ stays null without confirm, and pressOk() checks for a match only when the second
    // field exists.
    if (confirm) {
        second_ = new QLineEdit(this);
        second_->setObjectName(QStringLiteral("passphrase-again"));
        second_->setEchoMode(QLineEdit::Password);
        auto* secondLabel = new QLabel(QStringLiteral("Salasana &uudelleen:"), this);
        secondLabel->setBuddy(second_);
        form->addRow(secondLabel, second_);
    }
    layout->addLayout(form);
    if (confirm) {
        auto* warning = new QLabel(q(txt::kLostPassphrase), this);
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("font-weight: bold"));
        layout->addWidget(warning);
    }
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    QPalette warn = problem_->palette(); // red that reads on a dark or high-contrast theme too
    warn.setColor(QPalette::WindowText, warningColour(warn));
    problem_->setPalette(warn);
    layout->addWidget(problem_);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Peruuta"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    ok_->setDefault(true);
    // OK runs the checks instead of accepting at once; Cancel rejects directly.
    connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    openAtLeast(this, 440);
    first_->setFocus();
}

std::string CPassphraseDialog::passphrase() const { return first_->text().toStdString(); }

void CPassphraseDialog::pressOk()
{
    // Only an empty field is refused; a passphrase of blanks alone is accepted.
    if (first_->text().isEmpty()) {
        problem_->setText(q(txt::kPassphraseEmpty));
        first_->setFocus();
        return;
    }
    if (second_ && second_->text() != first_->text()) {
        problem_->setText(q(txt::kPassphraseMismatch));
        // The repeat is cleared so it must be typed again; the first field keeps what was typed.
        second_->clear();
        second_->setFocus();
        return;
    }
    accept();
}

// The dialog lives on the stack only for this call, so the text is taken out before the dialog
// goes; the result is UTF-8.
std::optional<std::string> CPassphraseDialog::ask(QWidget* parent, const QString& text, bool confirm)
{
    CPassphraseDialog dlg(text, confirm, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.passphrase();
}

} // namespace kelvo
