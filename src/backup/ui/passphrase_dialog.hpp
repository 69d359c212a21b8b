#pragma once
// The backup passphrase, asked with hidden echo: twice for a new encrypted backup (both must be
// the same), once to open one. An empty passphrase is refused.
#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvo {

class CPassphraseDialog : public QDialog {
    Q_OBJECT
public:
    CPassphraseDialog(const QString& text, bool confirm, QWidget* parent = nullptr);

    std::string passphrase() const;
    QLineEdit* firstField() const { return first_; }
    QLineEdit* secondField() const { return second_; }
    QLabel* problemLabel() const { return problem_; }
    QPushButton* okButton() const { return ok_; }

    // Asks; nullopt when cancelled.
    static std::optional<std::string> ask(QWidget* parent, const QString& text, bool confirm);

private:
    void pressOk();

    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace kelvo
