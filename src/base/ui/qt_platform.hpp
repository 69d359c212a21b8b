#pragma once
// The platform interfaces of the rules, done with Qt and the desktop's tools.
#include "base/platform.hpp"

#include <QString>
#include <QStringList>

namespace kelvo {

// Simple mail with one attachment through xdg-email (the desktop's mail program).
class CQtMailer : public CMailer {
public:
    // The program that is run; tests point it elsewhere.
    explicit CQtMailer(QString program = QStringLiteral("xdg-email")) : program_(std::move(program)) {}
    std::string sendMail(std::string_view to, std::string_view subject, std::string_view body,
                         std::string_view attachmentPath) override;
    // The arguments handed to the mail program (for tests).
    static QStringList arguments(std::string_view to, std::string_view subject, std::string_view body,
                                 std::string_view attachmentPath);

private:
    QString program_;
};

// Opens a file, folder or URL with the desktop's default handler.
class CQtShell : public CShell {
public:
    bool open(std::string_view pathOrUrl) override;
};

// Places a call by opening tel:DIGITS with the desktop's handler.
class CQtDialer : public CDialer {
public:
    bool dial(std::string_view digits) override;
};


} // namespace kelvo
