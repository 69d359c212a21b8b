/*
 * Qt dialogs that pass each edit and button press to a password model and then redraw from it. The
 * model decides the prompt, when the dialog ends and, for the change dialog, what the field holds.
 * Text is converted between Qt's UTF-8 and the models' CP1252 in both directions, so the stored
 * password and the typed text are compared in one encoding.
 */
#include "app/password_dialogs.hpp"

#include "base/codec.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

// The explicit length makes the whole std::string, including any embedded NUL bytes, part of the
// QString.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The typed text as the record holds it; characters CP1252 cannot hold can never match.
std::string typed(const QLineEdit* e)
{
    const QByteArray u = e->text().toUtf8();
    const auto r = utf8ToCp1252(std::string_view(u.constData(), static_cast<size_t>(u.size())));
    // When conversion fails, the raw UTF-8 bytes are kept with one 0x01 byte added at the end.
    return r.ok ? r.text : std::string(u.constData(), static_cast<size_t>(u.size())) + '\x01';
}

QLabel* makePrompt(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(320);
    return l;
}

} // namespace

CPasswordQuestionDialog::CPasswordQuestionDialog(std::string storedUtf8, bool askOld, QWidget* parent)
    : QDialog(parent),
      model_([&] {
          // The stored password goes through the same CP1252 conversion as typed text and falls
          // back to its raw bytes when it holds characters CP1252 lacks.
          const auto r = utf8ToCp1252(storedUtf8);
          return r.ok ? r.text : storedUtf8;
      }(), askOld)
{
    setWindowTitle(QStringLiteral("Salasana"));
    setObjectName(QStringLiteral("password"));
    auto* layout = new QVBoxLayout(this);
    prompt_ = makePrompt(this);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(ok_, 0, Qt::AlignCenter);
    // sync runs after every keystroke, so the model can end the dialog from typing alone, without
    // a press of OK.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        model_.textChanged(typed(edit_));
        sync();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        model_.ok();
        sync();
    });
    sync();
}

void CPasswordQuestionDialog::sync()
{
    prompt_->setText(q(model_.prompt()));
    // The dialog ends with the model's verdict, so exec returns Accepted only when the model
    // accepted.
    if (model_.closed())
        done(model_.accepted() ? QDialog::Accepted : QDialog::Rejected);
}

CPasswordChangeDialog::CPasswordChangeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Salasanan vaihto"));
    setObjectName(QStringLiteral("password-change"));
    auto* layout = new QVBoxLayout(this);
    prompt_ = makePrompt(this);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Peruuta"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    // syncing_ drops the textChanged that sync itself causes, so writing the model's text back
    // into the field is not fed to the model a second time.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        if (syncing_)
            return;
        model_.textChanged(typed(edit_));
        sync();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The field's current text is passed again before ok, so the model acts on exactly what
        // the field shows.
        model_.textChanged(typed(edit_));
        model_.ok();
        sync();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        model_.cancel();
        reject();
    });
    sync();
}

void CPasswordChangeDialog::sync()
{
    prompt_->setText(q(model_.prompt()));
    const QString shown = q(cp1252ToUtf8(model_.text()));
    // Writing only when the text differs avoids a textChanged round and a reset cursor on every
    // sync.
    if (edit_->text() != shown) {
        syncing_ = true;
        edit_->setText(shown);
        syncing_ = false;
    }
    if (model_.closed())
        done(model_.confirmed() ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace kelvo
