/*
 * Runs the client socket link against a real listener on the loopback interface, so connecting,
 * reading, writing, time-outs and errors pass through the kernel. Where data is exchanged, the
 * link connects first and the listener accepts afterwards; the pending-connection queue lets one
 * thread do both. Failures are judged by the text of the HException, which messageOf() turns into
 * a plain string.
 */
#include "base/HSocketLink.h"

#include "base/HClientSocketLink.h"
#include "base/HException.h"
#include "testsupport/LoopbackListener.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A port with nothing listening on it.
int closedPort()
{
    Listener listener;
    return listener.port;
}

// Catches HException alone, so another exception type still escapes and fails the test. A normal
// return gives "no exception", which shows up in a failed comparison.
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

TEST(HSocketLinkTest, ClientCarriesDataBothWays)
{
    Listener listener;
    HClientSocketLink link("127.0.0.1", listener.port, -1);
    listener.accept();
    EXPECT_EQ(link.readTimeout, 1000);
    EXPECT_FALSE(link.dataAvailable());

    // Eleven bytes: "hello" is 5, the line end 2, "rest" 4. readLine() must consume the line end
    // without counting or storing it, and leave the last four bytes for the next read.
    ASSERT_EQ(::send(listener.peer, "hello\r\nrest", 11, 0), 11);
    // Data sent on one end is not at once readable on the other, so dataAvailable() is checked
    // only after poll() reports it.
    pollfd wait{link.descriptor, POLLIN, 0};
    ASSERT_GT(::poll(&wait, 1, 5000), 0);
    EXPECT_TRUE(link.dataAvailable());
    char line[32];
    EXPECT_EQ(readLine(link, line, sizeof line), 5);
    EXPECT_STREQ(line, "hello");
    char rest[4];
    EXPECT_EQ(link.read(rest, 4), 4);
    EXPECT_EQ(std::string(rest, 4), "rest");

    EXPECT_TRUE(link.waitWritable(1));
    EXPECT_TRUE(link.setNoDelay(true));
    const std::string big(200000, 'q');
    std::string received;
    // The peer has to drain while write() is still sending; a block larger than the socket buffers
    // would otherwise leave a blocking write waiting for good.
    std::thread reader([&] {
        char chunk[4096];
        while (received.size() < big.size()) {
            const ssize_t got = ::recv(listener.peer, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            received.append(chunk, size_t(got));
        }
    });
    EXPECT_EQ(link.write(big.data(), int(big.size())), int(big.size()));
    reader.join();
    EXPECT_EQ(received, big);
}

TEST(HSocketLinkTest, ClosedPeerThrowsInsteadOfKillingTheProgram)
{
    Listener listener;
    HClientSocketLink link("127.0.0.1", listener.port, -1);
    listener.accept();
    listener.closePeer();
    char byte;
    EXPECT_EQ(messageOf([&] { link.read(&byte, 1); }), "HSocketLink read connection closed");
    // The first writes may still be buffered; a later one must fail without a SIGPIPE.
    std::string message = "no exception";
    const std::string block(65536, 'w');
    for (int i = 0; i < 100 && message == "no exception"; ++i)
        message = messageOf([&] { link.write(block.data(), int(block.size())); });
    EXPECT_EQ(message, "HSocketLink write error");
}

TEST(HSocketLinkTest, ReceiveTimeoutEndsAWaitForASilentPeer)
{
    Listener listener;
    HClientSocketLink link("127.0.0.1", listener.port, -1);
    listener.accept();
    // The unit is seconds: the wait below must last between 900 and 5000 ms.
    ASSERT_TRUE(link.setReceiveTimeout(1));
    ASSERT_TRUE(link.setSendTimeout(1));
    char buffer[4];
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(messageOf([&] { readAll(link, buffer, 4); }), "HSocketLink read error");
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(HSocketLinkTest, ConnectFailures)
{
    const int port = closedPort();
    const std::string refused = "unable to connect to 127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(messageOf([&] { HClientSocketLink("127.0.0.1", port, -1); }), refused);

    // Time-out 0 keeps trying until a whole second has passed.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(messageOf([&] { HClientSocketLink("127.0.0.1", port, 0); }), refused);
    EXPECT_GE(timer.elapsed(), 990);

    EXPECT_EQ(messageOf([&] { HClientSocketLink("no-such-host.invalid", port, -1); }),
              "unknown host no-such-host.invalid");
    // 70000 does not fit a 16-bit port. Cut down it would become 4464, another valid port, so the
    // link must refuse it instead.
    EXPECT_EQ(messageOf([&] { HClientSocketLink("127.0.0.1", 70000, -1); }),
              "unable to connect to 127.0.0.1:70000");
}

TEST(HSocketLinkTest, ClientRetriesUntilTheServerListens)
{
    Listener later;
    const int port = later.port;
    ::close(later.descriptor);
    // A fresh socket, neither bound nor listening, so connects are refused until the thread binds
    // it after 300 ms.
    later.descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    std::thread starter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int reuse = 1;
        setsockopt(later.descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        ::bind(later.descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(later.descriptor, 4);
    });
    // The exception is caught here so that starter.join() is still reached; destroying a joinable
    // std::thread ends the program.
    std::string message = "connected";
    try {
        HClientSocketLink link("127.0.0.1", port, 3);
    } catch (const HException &error) {
        message = error.message;
    }
    starter.join();
    EXPECT_EQ(message, "connected");
}
