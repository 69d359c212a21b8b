#pragma once
// The rules reach the outside world only through these interfaces; the caller injects them.
#include <string>
#include <string_view>

namespace kelvo {

struct CDate {
    int year = 2000;   // four digits
    int month = 1;     // 1-12
    int day = 1;       // 1-31
    friend bool operator==(const CDate&, const CDate&) = default;
};

// Message boxes and questions. All texts are UTF-8.
class CPrompter {
public:
    enum class Answer { Yes, No, Cancel, Ok };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~CPrompter() = default;
    virtual void message(std::string_view text, Icon icon = Icon::Information) = 0;
    // defaultAnswer is the button that Enter would press.
    virtual Answer ask(std::string_view text, Buttons buttons, Answer defaultAnswer,
                       Icon icon = Icon::Question) = 0;
    // The password question: the implementation compares what is typed with the stored
    // password (exact, case-sensitive) and returns whether it was accepted.
    virtual bool askPassword(std::string_view prompt, std::string_view storedPassword) = 0;
    // A message with one way out besides closing it (action: the button's text, such as
    // "Tallenna PDF:nä…"); true when the way out was taken. Without such a button: only the message.
    virtual bool offer(std::string_view text, std::string_view /*action*/, Icon icon = Icon::Warning)
    {
        message(text, icon);
        return false;
    }
    // A small please-wait window while long work runs (saving); hidden again by endBusy.
    virtual void beginBusy(std::string_view /*text*/) {}
    virtual void endBusy() {}
};

class CClock {
public:
    virtual ~CClock() = default;
    virtual CDate today() const = 0;
};

class CMailer {
public:
    virtual ~CMailer() = default;
    // Returns an empty text on success, else the message to show.
    virtual std::string sendMail(std::string_view to, std::string_view subject, std::string_view body,
                                 std::string_view attachmentPath) = 0;
};

class CDialer {
public:
    virtual ~CDialer() = default;
    virtual bool dial(std::string_view digits) = 0;
};

class CShell {
public:
    virtual ~CShell() = default;
    virtual bool open(std::string_view pathOrUrl) = 0;
};

// The system clock, optionally pinned (for --today and KELVO_TODAY).
class CSystemClock : public CClock {
public:
    CDate today() const override;
};

class CFixedClock : public CClock {
public:
    explicit CFixedClock(CDate d) : date_(d) {}
    CDate today() const override { return date_; }
    void set(CDate d) { date_ = d; }

private:
    CDate date_;
};

// Parses YYYY-MM-DD; false on anything else (including impossible dates).
bool parseIsoDate(std::string_view text, CDate& out);
std::string formatIsoDate(const CDate& d);

} // namespace kelvo
