#pragma once
// The non-interactive prompter of kelvo-cli: every message is collected, every question gets
// its default answer, the password question is answered with --password.
#include "base/platform.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::cli {

class CCliPrompter : public CPrompter {
public:
    explicit CCliPrompter(std::optional<std::string> password) : password_(std::move(password)) {}

    void message(std::string_view text, Icon) override { messages.emplace_back(text); }
    Answer ask(std::string_view text, Buttons buttons, Answer def, Icon) override
    {
        messages.emplace_back(text);
        if (answerYes && (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel))
            return Answer::Yes;
        return def;
    }
    bool askPassword(std::string_view, std::string_view stored) override
    {
        passwordAsked = true;
        return password_ && *password_ == stored;
    }

    std::vector<std::string> messages;
    bool passwordAsked = false;
    // A command's --confirm: Yes/No questions are answered Yes instead of their default.
    bool answerYes = false;
    bool passwordGiven() const { return password_.has_value(); }

private:
    std::optional<std::string> password_;
};

} // namespace kelvo::cli
