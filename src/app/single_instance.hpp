#pragma once
// One running copy per user: the first start listens on a local socket named after "KELVO_9_"
// and the user; a later start asks it to come to the front and ends.
#include <QObject>
#include <QString>

class QLocalServer;

namespace kelvo {

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(QString key = defaultKey(), QObject* parent = nullptr);
    ~CSingleInstance() override;

    // True when another copy answered (it has been asked to raise itself): end this start.
    bool anotherIsRunning();
    // Starts listening; false when the name could not be taken.
    bool listen();

    static QString defaultKey();

signals:
    void raiseRequested();

private:
    QString key_;
    QLocalServer* server_ = nullptr;
};

} // namespace kelvo
