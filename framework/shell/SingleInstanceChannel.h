#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One running instance per user and key. The first start listens on a local socket in the
// user's runtime folder; later starts find it there and hand it their messages. A socket file
// that nobody answers on was left by a crash: it is removed and the new start takes over.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstanceChannel(const QString &key, QObject *parent = nullptr);
    ~SingleInstanceChannel() override;

    // The user's runtime folder: $XDG_RUNTIME_DIR when it is a folder of this user that only
    // the user can enter, else a folder of that kind made under the temporary folder. Empty
    // when neither can be had; the channel then works as a lone instance.
    static QString runtimeFolder();
    QString socketPath() const { return m_path; }

    // True when another instance answers. Otherwise this instance starts listening.
    bool isRunning();
    bool isListening() const;
    // Sends one message to the running instance and waits for its receipt.
    bool sendMessage(const QString &message, int timeoutMs);

signals:
    void messageReceived(const QString &message);

private:
    void listen();
    void acceptConnections();
    void readClient(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
    QMap<QLocalSocket *, QByteArray> m_pending;
};
