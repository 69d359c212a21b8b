/*
 * The question accepts as soon as the typed text equals the stored password, and it allows one
 * miss, from a wrong OK or from text that grows too long. The change dialog takes the new text
 * twice, and applyPasswordChange writes the first entry into the header's fname only when the two
 * entries match.
 */
#include "store/password.hpp"

#include "base/strings.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

namespace {
constexpr std::string_view kWrong = "Väärä salasana ...";
constexpr std::string_view kAskNew = "Anna uusi salasana\ntai jätä tyhjäksi ottaaksesi pois käytöstä";
constexpr std::string_view kAgain = "uudestaan.";
constexpr std::string_view kNotChanged = "Salasanaa EI muutettu.";
constexpr std::string_view kRemoved = "Salasana on otettu pois käytöstä.";
constexpr std::string_view kChanged = "Salasana on muutettu.";
} // namespace

CPasswordQuestion::CPasswordQuestion(std::string stored, bool askOld)
    : stored_(std::move(stored)), prompt_(askOld ? txt::kAskOldPassword : txt::kAskPassword)
{
}

void CPasswordQuestion::textChanged(std::string_view text)
{
    if (closed_)
        return;
    // After one miss, any change of the text counts as a second miss and closes the question
    // before the text is compared, so even the right password is not accepted then.
    if (wrongOnce_) {
        ok();
        return;
    }
    if (text == stored_) {
        accepted_ = true;
        closed_ = true;
        return;
    }
    // A 14th byte can no longer match any stored password, so it counts as a wrong OK.
    if (text.size() > static_cast<size_t>(kPasswordMaxLength))
        ok();
}

void CPasswordQuestion::ok()
{
    if (closed_)
        return;
    prompt_ = std::string(kWrong);
    // On the first miss only the prompt changes; the second miss closes the question with
    // accepted_ still false.
    if (wrongOnce_)
        closed_ = true;
    wrongOnce_ = true;
}

CPasswordChange::CPasswordChange() : prompt_(kAskNew) {}

void CPasswordChange::textChanged(std::string_view text)
{
    if (closed_)
        return;
    text_ = std::string(text);
    // At 14 bytes the text is cut back to 13, and the entry step ends as if OK had been pressed.
    if (text_.size() >= static_cast<size_t>(kPasswordMaxLength + 1)) {
        text_.resize(kPasswordMaxLength);
        ok();
    }
}

void CPasswordChange::ok()
{
    if (closed_)
        return;
    // Step 1 keeps the first entry and asks again, step 2 compares the two entries, and any later
    // OK only closes.
    if (step_ == 1) {
        first_ = text_;
        prompt_ = std::string(kAskNew) + " " + std::string(kAgain);
        text_.clear();
    } else if (step_ == 2) {
        if (text_ == first_)
            confirmed_ = true;
        closed_ = true;
    } else {
        closed_ = true;
    }
    ++step_;
}

std::string applyPasswordChange(CKelvoDoc& doc, const CPasswordChange& change)
{
    if (!change.confirmed())
        return std::string(kNotChanged);
    const std::string& p = change.newPassword();
    doc.setModified();
    // An empty entry or one starting with a blank removes the password by storing a single blank,
    // and the document is marked modified in both cases.
    if (p.empty() || p[0] == ' ') {
        doc.header().setText(field::fname, " ");
        return std::string(kRemoved);
    }
    doc.header().setText(field::fname, p);
    return std::string(kChanged);
}

} // namespace kelvo
