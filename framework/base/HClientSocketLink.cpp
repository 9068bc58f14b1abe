/*
 * Opens a TCP connection over IPv4 by repeating attempt until it succeeds or the time runs out. An
 * attempt creates a socket, resolves the host and connects without blocking, so that the wait can
 * be limited to one second. Only a connected socket, set back to blocking, reaches descriptor; a
 * failed one is closed inside attempt, and its error text becomes the exception when the
 * constructor gives up.
 */
#include "base/HClientSocketLink.h"

#include "base/HException.h"

#include <QElapsedTimer>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool setBlocking(int descriptor, bool blocking)
{
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0)
        return false;
    return fcntl(descriptor, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

} // namespace

HClientSocketLink::HClientSocketLink(const QString &host, int port, int timeoutSeconds)
    : HSocketLink(-1)
{
    const QByteArray hostName = host.toLocal8Bit();
    std::string error;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (attempt(hostName, port, error))
            return;
        // Whole seconds are compared, so a limit of 2 still allows a new attempt at 2999 ms and
        // ends at 3000 ms. An unknown host is retried like a refused connection.
        if (timeoutSeconds == -1 || clock.elapsed() / 1000 > timeoutSeconds)
            throw HException(error);
        // A refused connection fails at once; wait a little before asking the server again.
        ::poll(nullptr, 0, 50);
    }
}

HClientSocketLink::~HClientSocketLink()
{
    if (descriptor != -1)
        ::close(descriptor);
}

bool HClientSocketLink::attempt(const QByteArray &host, int port, std::string &error)
{
    const int socketDescriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketDescriptor < 0) {
        error = "cannot create socket";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found) {
        ::close(socketDescriptor);
        error = "unknown host " + host.toStdString();
        return false;
    }
    // Copied because freeaddrinfo releases the list; the AF_INET hint makes the cast valid.
    sockaddr_in address = *reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    freeaddrinfo(found);
    address.sin_port = htons(quint16(port));

    bool connected = false;
    if (port > 0 && port <= 0xFFFF && setBlocking(socketDescriptor, false)) {
        const int started = ::connect(socketDescriptor, reinterpret_cast<sockaddr *>(&address),
                                      sizeof address);
        // Saved at once, since the fcntl calls in setBlocking may overwrite errno.
        const int connectError = errno;
        if (setBlocking(socketDescriptor, true) && (started == 0 || connectError == EINPROGRESS)) {
            pollfd wait{socketDescriptor, POLLOUT, 0};
            int socketError = -1;
            socklen_t size = sizeof socketError;
            // Writability only says that the connect has ended; SO_ERROR tells success from
            // failure.
            connected = ::poll(&wait, 1, 1000) > 0 && (wait.revents & POLLOUT)
                        && getsockopt(socketDescriptor, SOL_SOCKET, SO_ERROR, &socketError, &size) == 0
                        && socketError == 0;
        }
    }
    if (!connected) {
        ::close(socketDescriptor);
        char text[600];
        // Cutting the host to 512 bytes leaves room for the colon, the number and the NUL.
        std::snprintf(text, sizeof text, "%s:%d", host.left(512).constData(), port);
        error = std::string("unable to connect to ") + text;
        return false;
    }
    descriptor = socketDescriptor;
    return true;
}
