/*
 * Declares the two password dialogs, each holding its model by value and raw pointers to child
 * widgets that Qt deletes with the dialog as their parent. The accessors expose the widgets and
 * the model's result, so a caller can read the outcome after exec or drive the fields directly.
 */
#pragma once
// "Salasana" and "Salasanan vaihto": thin bindings of the password models.
#include "store/password.hpp"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvo {

class CPasswordQuestionDialog : public QDialog {
    Q_OBJECT
public:
    CPasswordQuestionDialog(std::string storedUtf8, bool askOld, QWidget* parent = nullptr);
    bool accepted() const { return model_.accepted(); }
    QLineEdit* field() const { return edit_; }
    QLabel* promptLabel() const { return prompt_; }
    QPushButton* okButton() const { return ok_; }

private:
    void sync();
    // Built from the stored password, converted in the constructor, and the askOld flag.
    CPasswordQuestion model_;
    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* ok_;
};

class CPasswordChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordChangeDialog(QWidget* parent = nullptr);
    const CPasswordChange& model() const { return model_; }
    QLineEdit* field() const { return edit_; }
    QLabel* promptLabel() const { return prompt_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void sync();
    CPasswordChange model_;
    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
    // True only while sync writes the model's text into the field.
    bool syncing_ = false;
};

} // namespace kelvo
