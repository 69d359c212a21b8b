/*
 * Keeps one copy of the program per user through a named local socket. A new start first tries to
 * connect; when a copy answers, it sends a raise request and reports that a copy is running.
 * Otherwise the new start listens, and every incoming connection becomes a raiseRequested signal.
 */
#include "app/single_instance.hpp"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace kelvo {

CSingleInstance::CSingleInstance(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::defaultKey()
{
    // Adding the numeric user id gives each user a separate socket name.
    return QStringLiteral("KELVO_9_") + QString::number(::getuid());
}

bool CSingleInstance::anotherIsRunning()
{
    QLocalSocket socket;
    socket.connectToServer(key_);
    // The wait lasts at most 500 ms, and a failed connect means no copy is listening.
    if (!socket.waitForConnected(500))
        return false;
    socket.write("raise\n");
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool CSingleInstance::listen()
{
    server_ = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(key_)) {
        // A socket left behind by a copy that crashed: nobody answered it, so take it over.
        QLocalServer::removeServer(key_);
        if (!server_->listen(key_))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // The loop drains every pending connection, and each socket deletes itself once it
        // disconnects.
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // The message text is never read, so any connection counts as a raise request.
            emit raiseRequested();
        }
    });
    return true;
}

} // namespace kelvo
