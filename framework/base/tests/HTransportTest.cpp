/*
 * Tests the link handling of HTransport through a minimal framing protocol laid on top of it.
 * Bytes travel from the transport through a socket or serial link to a listener or
 * pseudo-terminal, where the test compares the raw frames, and back again. The other concern is
 * ownership: an owned link has to close when its transport is destroyed, a borrowed one has to
 * stay usable.
 */
#include "base/HTransport.h"

#include "base/HClientSocketLink.h"
#include "base/HDataLink.h"
#include "base/HException.h"
#include "base/HSerialLink.h"
#include "testsupport/LoopbackListener.h"
#include "testsupport/PtyPair.h"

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

    // Returns the payload length. A frame larger than the caller's buffer is refused after its
    // length byte has been consumed but before any payload is read, so the buffer is never
    // overrun.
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
        // The length travels in a single byte, so 255 is the largest frame. A refused count sends
        // nothing at all.
        if (count < 0 || count > 255)
            return 0;
        const auto size = static_cast<unsigned char>(count);
        writeAll(*link, &size, 1);
        writeAll(*link, buffer, count);
        return count;
    }
};

// A pseudo-terminal pair: the link opens the slave by name, the test plays the device on the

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
    // The link on the stack is only ever lent, as an owning transport would delete it. An owned
    // null link must survive the destructor too.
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
    // An empty write still sends its length byte, a single zero.
    EXPECT_EQ(listener.receive(1), std::string(1, '\0'));
    const std::string big(256, 'x');
    EXPECT_EQ(transport.write(big.data(), int(big.size())), 0);

    // The literal is split because a, b and c are hex digits and would be taken into the escape
    // before them. The length 7 is given because the second payload contains a NUL: 1 + 3 + 1 + 2.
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
        // Holds the link only in the borrowed case; in the owned case it stays null so that the
        // link is not deleted twice.
        std::unique_ptr<HDataLink> keeper(owns ? nullptr : link);
        listener.accept();
        {
            FrameTransport transport(link, owns);
            ASSERT_EQ(transport.write("x", 1), 1);
            EXPECT_EQ(listener.receive(2), "\x01x");
        }
        // An owned link gets up to five seconds for its close to arrive. For a borrowed one the
        // time is 0: the peer must simply not be closed now.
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
    // Only the length byte 9 was sent, and read() has consumed it before throwing, so the next
    // send starts at a frame boundary.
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
    // Gives up the test's own hold on the slave side once the link has opened it by name. From
    // then on slaveGone() depends on the link alone.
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
    // Destroying the transport must close the serial link it owns, which the device side then
    // sees.
    transport.reset();
    EXPECT_TRUE(pty.slaveGone(5000));
}
