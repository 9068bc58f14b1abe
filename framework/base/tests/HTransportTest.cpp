#include "base/HTransport.h"

#include "base/HClientSocketLink.h"
#include "base/HDataLink.h"
#include "base/HException.h"
#include "base/HSerialLink.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A protocol layer in the least form: each write goes out as one length byte and the bytes,
// each read takes one such frame. Counts above 255 are refused.
class FrameTransport : public HTransport
{
public:
    using HTransport::HTransport;

    int read(void *buffer, int count) override
    {
        unsigned char size = 0;
        readAll(*link, &size, 1);
        if (size > count)
            throw HException("frame too long");
        readAll(*link, buffer, size);
        return size;
    }
    int write(const void *buffer, int count) override
    {
        if (count < 0 || count > 255)
            return 0;
        const auto size = static_cast<unsigned char>(count);
        writeAll(*link, &size, 1);
        writeAll(*link, buffer, count);
        return count;
    }
};

// A listening socket on the loopback address, standing in for the peer.
class Listener
{
public:
    Listener()
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(descriptor, 4);
        socklen_t size = sizeof address;
        getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (peer >= 0)
            ::close(peer);
        ::close(descriptor);
    }

    void accept()
    {
        pollfd wait{descriptor, POLLIN, 0};
        ASSERT_GT(::poll(&wait, 1, 5000), 0);
        peer = ::accept(descriptor, nullptr, nullptr);
        ASSERT_GE(peer, 0);
    }
    void send(const std::string &bytes) const
    {
        ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Up to count bytes, waiting up to five seconds for each part; fewer when the link ends.
    std::string receive(size_t count) const
    {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd wait{peer, POLLIN, 0};
            if (::poll(&wait, 1, 5000) <= 0)
                break;
            char chunk[256];
            const ssize_t got = ::recv(peer, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            if (got <= 0)
                break;
            bytes.append(chunk, size_t(got));
        }
        return bytes;
    }
    // True when the other end has closed the connection.
    bool peerClosed(int milliseconds) const
    {
        pollfd wait{peer, POLLIN, 0};
        if (::poll(&wait, 1, milliseconds) <= 0)
            return false;
        char byte = 0;
        return ::recv(peer, &byte, 1, MSG_PEEK) == 0;
    }
    void closePeer()
    {
        ::close(peer);
        peer = -1;
    }

    int descriptor = -1;
    int peer = -1;
    int port = 0;
};

// A pseudo-terminal pair: the link opens the slave by name, the test plays the device on the
// master.
class PtyPair
{
public:
    PtyPair()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            slaveName = QString::fromLatin1(name);
    }
    ~PtyPair()
    {
        if (master >= 0)
            ::close(master);
        closeSlave();
    }

    bool ok() const { return !slaveName.isEmpty(); }
    // Leaves the link the only holder of the slave side.
    void closeSlave()
    {
        if (slave >= 0)
            ::close(slave);
        slave = -1;
    }
    void send(const std::string &bytes) const
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::string receive(size_t count) const
    {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd wait{master, POLLIN, 0};
            if (::poll(&wait, 1, 5000) <= 0)
                break;
            char chunk[256];
            const ssize_t got = ::read(master, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (got <= 0)
                break;
            bytes.append(chunk, size_t(got));
        }
        return bytes;
    }
    // True when no one holds the slave side any more.
    bool slaveGone(int milliseconds) const
    {
        pollfd wait{master, POLLIN, 0};
        return ::poll(&wait, 1, milliseconds) > 0 && (wait.revents & POLLHUP);
    }

    int master = -1;
    int slave = -1;
    QString slaveName;
};

// A link with nothing behind it.
class SilentLink : public HDataLink
{
public:
    int read(void *, int) override { return 0; }
    int write(const void *, int) override { return 0; }
};

std::string messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &error) {
        return error.message;
    }
    return "no exception";
}

} // namespace

TEST(HTransportTest, KeepsTheLinkItIsGiven)
{
    SilentLink plain;
    const struct {
        const char *name;
        HDataLink *link;
        bool owns;
    } cases[] = {
        {"borrowed link", &plain, false},
        {"no link", nullptr, false},
        {"owned null link", nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameTransport transport(c.link, c.owns);
        EXPECT_EQ(transport.link, c.link);
        EXPECT_EQ(transport.ownsLink, c.owns);
    }
    // The borrowed link is still whole after its transports have gone.
    plain.setTimeouts(5, 6);
    EXPECT_EQ(plain.readTimeout, 5);
}

TEST(HTransportTest, CarriesFramesOverASocketLinkBothWays)
{
    Listener listener;
    FrameTransport transport(new HClientSocketLink(QStringLiteral("127.0.0.1"), listener.port, -1), true);
    listener.accept();

    ASSERT_EQ(transport.write("hello", 5), 5);
    EXPECT_EQ(listener.receive(6), std::string("\x05hello", 6));
    EXPECT_EQ(transport.write("", 0), 0);
    EXPECT_EQ(listener.receive(1), std::string(1, '\0'));
    const std::string big(256, 'x');
    EXPECT_EQ(transport.write(big.data(), int(big.size())), 0);

    listener.send(std::string("\x03" "abc" "\x02\x00\xff", 7));
    char buffer[16] = {};
    ASSERT_EQ(transport.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    ASSERT_EQ(transport.read(buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), std::string("\x00\xff", 2));
}

TEST(HTransportTest, OwnedLinkGoesWithTheTransportABorrowedOneStays)
{
    for (const bool owns : {true, false}) {
        SCOPED_TRACE(owns);
        Listener listener;
        auto *link = new HClientSocketLink(QStringLiteral("127.0.0.1"), listener.port, -1);
        std::unique_ptr<HDataLink> keeper(owns ? nullptr : link);
        listener.accept();
        {
            FrameTransport transport(link, owns);
            ASSERT_EQ(transport.write("x", 1), 1);
            EXPECT_EQ(listener.receive(2), "\x01x");
        }
        EXPECT_EQ(listener.peerClosed(owns ? 5000 : 0), owns);
        if (!owns) {
            EXPECT_EQ(keeper->write("still", 5), 5);
            EXPECT_EQ(listener.receive(5), "still");
            keeper.reset();
            EXPECT_TRUE(listener.peerClosed(5000));
        }
    }
}

TEST(HTransportTest, LinkErrorsReachTheCaller)
{
    Listener listener;
    FrameTransport transport(new HClientSocketLink(QStringLiteral("127.0.0.1"), listener.port, -1), true);
    listener.accept();
    char buffer[4] = {};

    // A frame longer than the caller's buffer.
    listener.send("\x09");
    EXPECT_EQ(messageOf([&] { transport.read(buffer, sizeof buffer); }), "frame too long");

    // The peer goes in the middle of a frame.
    listener.send("\x03" "ab");
    listener.closePeer();
    EXPECT_EQ(messageOf([&] { transport.read(buffer, sizeof buffer); }), "HSocketLink read connection closed");
}

TEST(HTransportTest, SerialLinkTimesOutAndIsClosedWithTheTransport)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto transport = std::make_unique<FrameTransport>(new HSerialLink(pty.slaveName, 115200, 8, 0, 0, 0), true);
    transport->link->setTimeout(200);
    pty.closeSlave();

    pty.send("\x02ok");
    char buffer[8] = {};
    ASSERT_EQ(transport->read(buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "ok");
    ASSERT_EQ(transport->write("go", 2), 2);
    EXPECT_EQ(pty.receive(3), "\x02go");

    // A device that stops half-way through a frame.
    pty.send("\x04" "ab");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(messageOf([&] { transport->read(buffer, sizeof buffer); }),
              "hardware error: target JTAG adapter data link read timed out");
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_LT(timer.elapsed(), 3000);

    EXPECT_FALSE(pty.slaveGone(0));
    transport.reset();
    EXPECT_TRUE(pty.slaveGone(5000));
}
