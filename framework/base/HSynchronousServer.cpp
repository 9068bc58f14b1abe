/*
 * Listens on an IPv4 address and serves the accepted connections in the thread that calls run().
 * Each round polls the listener and the open connections together, passes the readable ones to
 * serveConnection, drops those that fail or ask to be closed, and then accepts at most one new
 * client. An HException from one connection costs only that connection, while one from elsewhere
 * in the round is reported and the loop goes on.
 */
#include "base/HSynchronousServer.h"

#include "base/HException.h"
#include "base/HServerSocketLink.h"
#include "base/Settings.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

HSynchronousServer::HSynchronousServer(int port, bool noDelay, qint32 idleSeconds,
                                       const QString &bindAddress)
    : port(port)
    , noDelay(noDelay)
    , idleSeconds(idleSeconds)
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        throw HException("cannot create accept socket");
    // Lets a restarted server bind its port again while old connections are still in TIME_WAIT.
    const int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    const QByteArray host = bindAddress.toLatin1();
    // The range test comes before bind because the cast to quint16 wraps: 65616 would bind port
    // 80. The listener is closed by hand, as the destructor does not run when this constructor
    // throws.
    if (port < 0 || port > 0xFFFF || inet_pton(AF_INET, host.constData(), &address.sin_addr) != 1
        || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(listener);
        throw HException("cannot bind socket");
    }
    if (::listen(listener, 128) != 0) {
        ::close(listener);
        throw HException("cannot listen on socket");
    }
    // With port 0 the system picks the port, and this reads back which one.
    socklen_t size = sizeof address;
    if (getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        this->port = ntohs(address.sin_port);
}

HSynchronousServer::HSynchronousServer(int port, bool noDelay, qint32 idleSeconds,
                                       const Settings &settings)
    : HSynchronousServer(port, noDelay, idleSeconds, bindAddress(settings))
{
}

QString HSynchronousServer::bindAddress(const Settings &settings)
{
    // A blank setting falls back to the default instead of failing in inet_pton.
    const QString address = settings.value(QString::fromLatin1(bindAddressSetting)).trimmed();
    return address.isEmpty() ? QString::fromLatin1(defaultBindAddress) : address;
}

HSynchronousServer::~HSynchronousServer()
{
    connections.clear();
    if (listener >= 0)
        ::close(listener);
}

void HSynchronousServer::onError(const QString &)
{
}

qint32 HSynchronousServer::idleTimeout()
{
    return idleSeconds;
}

void HSynchronousServer::onIdle()
{
}

std::unique_ptr<HServerSocketLink> HSynchronousServer::createLink(int descriptor)
{
    return std::make_unique<HServerSocketLink>(descriptor);
}

void HSynchronousServer::run()
{
    running = true;
    while (running) {
        try {
            serveRound();
        } catch (const HException &error) {
            onError(QString::fromStdString(error.message));
        }
    }
    connections.clear();
}

void HSynchronousServer::serveRound()
{
    // poll has no descriptor-number limit, unlike select's fixed sets.
    std::vector<pollfd> watched;
    // The listener takes index 0, so watched[i] belongs to connections[i - 1] for as long as
    // connections is unchanged.
    watched.push_back({listener, POLLIN, 0});
    for (const auto &link : connections)
        watched.push_back({link->descriptor, POLLIN, 0});
    const qint32 idle = idleTimeout();
    // Zero or less waits without a time limit. The cap keeps the milliseconds within int.
    const int timeout = idle <= 0 ? -1 : (idle > 2000000 ? 2000000000 : idle * 1000);
    const int ready = ::poll(watched.data(), nfds_t(watched.size()), timeout);
    // An interrupted poll ends up here too, and run() simply starts another round.
    if (ready < 0)
        return;
    if (ready == 0) {
        onIdle();
        return;
    }

    // Serve the connections that were watched, before the listener adds new ones.
    std::vector<HServerSocketLink *> readable;
    // The links are collected before any is served, because a removal shifts the indexes. Hang-ups
    // and errors count as readable, so serveConnection gets to meet them.
    for (size_t i = 1; i < watched.size(); ++i)
        if (watched[i].revents & (POLLIN | POLLHUP | POLLERR))
            readable.push_back(connections[i - 1].get());

    // Searches by pointer since earlier removals may have moved the link. Erasing destroys it, so
    // the pointer must not be used afterwards.
    const auto remove = [this](HServerSocketLink *link) {
        for (auto it = connections.begin(); it != connections.end(); ++it) {
            if (it->get() == link) {
                connections.erase(it);
                return;
            }
        }
    };
    for (HServerSocketLink *link : readable) {
        if (!running)
            break;
        try {
            serveConnection(*link);
        } catch (const HException &error) {
            onError(QString::fromStdString(error.message));
            remove(link);
            continue;
        }
        if (link->isCloseRequested())
            remove(link);
    }

    // Further waiting clients keep the listener readable, so the next poll returns at once for
    // them.
    if (watched[0].revents & POLLIN) {
        const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted >= 0) {
            std::unique_ptr<HServerSocketLink> link = createLink(accepted);
            // An override of createLink may return null, and the descriptor is then closed here.
            if (!link) {
                ::close(accepted);
                return;
            }
            if (noDelay)
                link->setNoDelay(true);
            connections.push_back(std::move(link));
        }
    }
}
