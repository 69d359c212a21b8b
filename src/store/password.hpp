#pragma once
// The password lock: the question asked at opening (and before a change) and the change dialog.
// The header's fname holds the password; a single blank means none.
#include <string>
#include <string_view>

namespace kelvo {

class CKelvoDoc;

inline constexpr int kPasswordMaxLength = 13;

// The question: one wrong attempt is allowed; after a wrong OK, the next change or OK closes it.
class CPasswordQuestion {
public:
    explicit CPasswordQuestion(std::string stored, bool askOld);

    const std::string& prompt() const { return prompt_; }
    bool accepted() const { return accepted_; }
    bool closed() const { return closed_; }

    // Every change of the text field (the text as CP1252 bytes).
    void textChanged(std::string_view text);
    void ok();

private:
    std::string stored_;
    std::string prompt_;
    bool accepted_ = false;
    bool wrongOnce_ = false;
    bool closed_ = false;
};

// The change dialog: the new password twice.
class CPasswordChange {
public:
    CPasswordChange();

    const std::string& prompt() const { return prompt_; }
    // What the text field must show after a change (cut to 13 characters), and whether it was cut.
    const std::string& text() const { return text_; }
    bool closed() const { return closed_; }
    bool confirmed() const { return confirmed_; }
    const std::string& newPassword() const { return first_; }

    void textChanged(std::string_view text);
    void ok();
    void cancel() { closed_ = true; }

private:
    std::string prompt_;
    std::string text_;
    std::string first_;
    int step_ = 1;
    bool confirmed_ = false;
    bool closed_ = false;
};

// Applies a finished change dialog to the document; returns the message to show.
std::string applyPasswordChange(CKelvoDoc& doc, const CPasswordChange& change);

} // namespace kelvo
