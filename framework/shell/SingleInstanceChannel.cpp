/*
 * Lets a later start of the program find the first one and pass it a message over a local socket.
 * The constructor derives the socket path from the key; isRunning then probes that path and starts
 * listening if nobody answers, while sendMessage is the client's side. A message travels as a
 * four-byte big-endian length and UTF-8 text, and is answered with one receipt byte. Partly
 * received messages wait in m_pending, one buffer per connection. With an empty path nothing is
 * probed, listened on or sent.
 */
#include "shell/SingleInstanceChannel.h"

#include "base/TraceLog.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A message longer than this is not from a peer of ours.
constexpr quint32 kMaximumMessage = 1u << 20;
// Written by readClient and compared by sendMessage, so instances that talk to each other must
// agree on it.
constexpr char kReceipt = '\x06';
constexpr int kProbeTimeoutMs = 1000;

// A folder that exists, is no link, belongs to this user and is closed to everybody else.
bool isPrivateFolder(const QByteArray &path)
{
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test. The
    // mask covers the group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
    struct stat info {};
    if (path.isEmpty() || ::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

SingleInstanceChannel::SingleInstanceChannel(const QString &key, QObject *parent)
    : QObject(parent)
{
    const QString folder = runtimeFolder();
    if (!folder.isEmpty()) {
        // Hashing gives a file name of fixed length without separators, whatever the key contains.
        // Socket paths have a small length limit, hence only 16 of the 40 digits.
        const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
        m_path = folder + QStringLiteral("/atrium-") + QString::fromLatin1(digest.left(16));
    }
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    if (m_server)
        m_server->close();
}

QString SingleInstanceChannel::runtimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/atrium-" + QByteArray::number(uint(::getuid()));
    // An existing folder is no error, as an earlier start may have made it, but it must still pass
    // the same check below.
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

bool SingleInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

// False does not prove that this instance listens: there may be no path, or listen may have
// failed. The first test also keeps a listening instance from probing itself.
bool SingleInstanceChannel::isRunning()
{
    if (m_path.isEmpty() || isListening())
        return false;
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(kProbeTimeoutMs)) {
        probe.disconnectFromServer();
        return true;
    }
    listen();
    return false;
}

// On failure the server is deleted and the pointer cleared, so isListening stays false and a later
// isRunning can try again.
void SingleInstanceChannel::listen()
{
    // Nobody answered, so a socket file still there is stale.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        if (traceMask & 2u)
            traceLog("warning", TraceLineEnd, "single instance: cannot listen on %s: %s", qPrintable(m_path),
                     qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::acceptConnections);
}

void SingleInstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_pending.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
        // A probe from isRunning connects and leaves without data, so it ends here with no message
        // emitted. Deletion is deferred because the socket is still emitting its signal.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
        // Data may have arrived before readyRead was connected, and no further signal need come
        // for it.
        readClient(socket);
    }
}

// Runs on each arrival and returns until the message is complete. For the text "open" the header
// says 4: with 6 bytes buffered 2 are there and it waits, with 8 it goes on. A socket without an
// entry has already been served or refused.
void SingleInstanceChannel::readClient(QLocalSocket *socket)
{
    auto found = m_pending.find(socket);
    if (found == m_pending.end())
        return;
    QByteArray &buffer = found.value();
    buffer += socket->readAll();
    if (buffer.size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaximumMessage) {
        // The entry goes first, since abort can emit disconnected, whose handler changes the same
        // map.
        m_pending.erase(found);
        socket->abort();
        return;
    }
    if (quint32(buffer.size()) - 4u < length)
        return;
    const QString message = QString::fromUtf8(buffer.constData() + 4, int(length));
    m_pending.erase(found);
    // The receipt goes out before the signal, so the sender does not wait for the receivers' work;
    // it confirms arrival, not processing.
    socket->write(&kReceipt, 1);
    socket->flush();
    socket->disconnectFromServer();
    emit messageReceived(message);
}

// Blocks the caller; the timeout applies to each wait separately, so the total can be longer.
// After a missing receipt, false does not prove that the message was not delivered.
bool SingleInstanceChannel::sendMessage(const QString &message, int timeoutMs)
{
    if (m_path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray text = message.toUtf8();
    if (quint32(text.size()) > kMaximumMessage)
        return false;
    char header[4];
    qToBigEndian<quint32>(quint32(text.size()), header);
    socket.write(header, 4);
    socket.write(text);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The receipt may already have come in during the previous wait, so the buffer is checked
    // before waiting.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    char receipt = 0;
    return socket.read(&receipt, 1) == 1 && receipt == kReceipt;
}
