/*
 * Implements the mail, shell and dialer interfaces with Qt. Mail runs an external program,
 * xdg-email by default, and the other two hand a URL to QDesktopServices. Strings arrive as UTF-8
 * views and are converted through q.
 */
#include "base/ui/qt_platform.hpp"

#include "base/strings.hpp"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kelvo {

namespace {
// The size is passed because a string_view need not end in a null.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

// Options come first and the recipient last, each only when non-empty: to "x" with subject "s"
// gives --subject s x.
QStringList CQtMailer::arguments(std::string_view to, std::string_view subject, std::string_view body,
                                 std::string_view attachmentPath)
{
    QStringList args;
    if (!subject.empty())
        args << QStringLiteral("--subject") << q(subject);
    if (!body.empty())
        args << QStringLiteral("--body") << q(body);
    if (!attachmentPath.empty())
        args << QStringLiteral("--attach") << q(attachmentPath);
    if (!to.empty())
        args << q(to);
    return args;
}

std::string CQtMailer::sendMail(std::string_view to, std::string_view subject, std::string_view body,
                                std::string_view attachmentPath)
{
    // A relative name is searched for on PATH. An empty result means no such program.
    const QString exe = QFileInfo(program_).isAbsolute() ? program_ : QStandardPaths::findExecutable(program_);
    if (exe.isEmpty())
        return std::string(txt::kMailUnavailable);
    QProcess p;
    p.start(exe, arguments(to, subject, body, attachmentPath));
    // xdg-email hands the message to the mail program and returns; a mailer that never returns
    // must not freeze the program.
    if (!p.waitForStarted(5000))
        return std::string(txt::kMailUnavailable);
    // A timeout, a crash or a non-zero exit all count as failure. kill stops a mailer that is
    // still running after the wait.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        return std::string(txt::kMailFailed);
    }
    // An empty string means success. The error cases return the texts above.
    return {};
}

bool CQtShell::open(std::string_view pathOrUrl)
{
    const QString s = q(pathOrUrl);
    const QUrl url = s.contains(QStringLiteral("://")) || s.startsWith(QStringLiteral("mailto:"))
                         ? QUrl(s)
                         : QUrl::fromLocalFile(s);
    return QDesktopServices::openUrl(url);
}

bool CQtDialer::dial(std::string_view digits)
{
    QString number;
    // Only digits and '+' are kept: "+1 (23) 45" dials +12345.
    for (QChar c : q(digits))
        if (c.isDigit() || c == QLatin1Char('+'))
            number += c;
    if (number.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(QStringLiteral("tel:") + number));
}

} // namespace kelvo
