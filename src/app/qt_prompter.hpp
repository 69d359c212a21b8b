#pragma once
// Message boxes, questions and the password question of the rules, shown with Qt.
#include "base/platform.hpp"

#include <QPointer>
#include <QWidget>

class QDialog;

namespace kelvo {

class CQtPrompter : public CPrompter {
public:
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(std::string_view text, Icon icon) override;
    Answer ask(std::string_view text, Buttons buttons, Answer defaultAnswer, Icon icon) override;
    bool askPassword(std::string_view prompt, std::string_view storedPassword) override;
    bool offer(std::string_view text, std::string_view action, Icon icon) override;
    void beginBusy(std::string_view text) override;
    void endBusy() override;

private:
    QPointer<QWidget> parent_;
    QDialog* busy_ = nullptr;
};

} // namespace kelvo
