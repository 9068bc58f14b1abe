/*
 * Checks the host side of the loader protocol byte for byte: what the commands send, which replies
 * they accept and which error text a bad reply raises. Small helpers build the byte strings,
 * FakeLoader plays scripted exchanges on its own thread behind a loopback port, and connectTo
 * supplies the link that the loader functions talk through. The link has to be closed before the
 * loader's requests are collected, because the loader thread stays until its peer leaves unless
 * told to hang up. The last test swaps the socket for a pseudo-terminal to cover the serial link.
 */
#include "base/LoaderProtocol.h"

#include "base/Encoding.h"
#include "base/HClientSocketLink.h"
#include "base/HException.h"
#include "base/HSerialLink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Little-endian, whatever the host's byte order: 0x20000010 becomes 10 00 00 20.
QByteArray word(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// Five bytes, the command code and then the four signature bytes; a command without arguments is
// just this.
QByteArray header(int code)
{
    return QByteArray(1, char(code))
           + QByteArray(reinterpret_cast<const char *>(loaderRequestSignature), 4);
}

// Thirteen bytes: the five of the header, then address and count as four each.
QByteArray range(int code, quint32 address, quint32 count)
{
    return header(code) + word(address) + word(count);
}

// Takes ints because a value such as 0xFE in a braced list of signed chars would be a narrowing
// error.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// One request the loader waits for, and its reply; an empty reply is silence.
struct Exchange
{
    QByteArray request;
    QByteArray reply;
};

// The loader's side of the protocol on a loopback socket, played from a script.
class FakeLoader
{
public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back. The
    // thread starts last, when listener and port are set; a host may connect before accept runs,
    // since the socket is already listening.
    explicit FakeLoader(QList<Exchange> script, bool hangUpAfterScript = false)
        : script(std::move(script))
        , hangUp(hangUpAfterScript)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { serve(); });
    }
    // A joinable std::thread must not be destroyed, so the join comes first. Declare the link
    // after the loader: it is then destroyed earlier, and the join need not sit out the 15 second
    // wait.
    ~FakeLoader()
    {
        if (thread.joinable())
            thread.join();
        ::close(listener);
    }

    // Waits for the loader to finish its script and the host to go.
    QList<QByteArray> requests()
    {
        // The join also makes it safe to read the list without a lock, as only the thread writes
        // to it.
        if (thread.joinable())
            thread.join();
        return received;
    }

    int port = 0;

private:
    // False on time-out or poll error. A closed peer counts as readable, and the following recv
    // then returns 0.
    bool waitReadable(int descriptor, int milliseconds)
    {
        pollfd wait{descriptor, POLLIN, 0};
        return ::poll(&wait, 1, milliseconds) > 0;
    }

    // Matches requests by length alone; their contents are recorded for the test to compare. A
    // wrong request of the right length therefore still gets its reply.
    void serve()
    {
        // Bounds the join when a test fails before it connects.
        if (!waitReadable(listener, 5000))
            return;
        const int peer = ::accept(listener, nullptr, nullptr);
        for (const Exchange &exchange : script) {
            QByteArray request;
            // TCP may deliver a request in pieces, so keep reading until the expected length is
            // there.
            while (request.size() < exchange.request.size() && waitReadable(peer, 15000)) {
                char chunk[256];
                // Asks for the missing bytes at most: with 5 of 13 received, the limit is 8.
                // Anything beyond that belongs to the next exchange and stays in the socket.
                const ssize_t got = ::recv(peer, chunk,
                                           std::min<size_t>(sizeof chunk, size_t(exchange.request.size() - request.size())), 0);
                if (got <= 0)
                    break;
                request.append(chunk, got);
            }
            // Recorded even when incomplete, so that a short request shows up in the comparison.
            received.append(request);
            if (request.size() < exchange.request.size())
                break;
            // MSG_NOSIGNAL keeps a host that has already closed from killing the test process with
            // SIGPIPE.
            if (!exchange.reply.isEmpty())
                ::send(peer, exchange.reply.constData(), size_t(exchange.reply.size()), MSG_NOSIGNAL);
        }
        if (!hangUp) {
            // Stay until the host has gone, so a silent loader stays connected.
            char byte;
            // Bytes drained here are neither answered nor added to received.
            while (waitReadable(peer, 15000) && ::recv(peer, &byte, 1, 0) > 0) {
            }
        }
        ::close(peer);
    }

    QList<Exchange> script;
    bool hangUp = false;
    int listener = -1;
    QList<QByteArray> received;
    std::thread thread;
};

// An empty result means that no HException was thrown. Other exception types pass through and fail
// the test.
std::string outcome(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &error) {
        return error.message;
    }
    return "";
}

// The short time-outs keep the silent cases within the tests' time limits. The caller owns the
// link, and destroying it is what releases the loader thread.
std::unique_ptr<HClientSocketLink> connectTo(const FakeLoader &loader)
{
    auto link = std::make_unique<HClientSocketLink>("127.0.0.1", loader.port, -1);
    link->setReceiveTimeout(1);
    link->setSendTimeout(1);
    return link;
}

} // namespace

// A valid reply starts with 0xFF minus the command code, so write, code 3, is answered by 0xFC. In
// the replies with a status byte, 1 means done and 0 refused.
TEST(LoaderProtocolTest, CommandsAndTheirFailureReplies)
{
    const QByteArray data = "\x11\x22\x33\x44";
    struct Case
    {
        const char *name;
        std::function<void(HDataLink &)> action;
        QByteArray request;
        QByteArray reply;
        std::string expected;
    };
    // Most bad-tag rows keep status 1, so the tag alone must cause the error. Replies have their
    // full length except in the last two rows: erase all expects four bytes, and the short reply
    // stops after two.
    const Case cases[] = {
        {"connect", [](HDataLink &l) { loaderConnect(l, true); }, header(1), bytes({0xFE, 0x01}), ""},
        {"connect refused", [](HDataLink &l) { loaderConnect(l, true); }, header(1), bytes({0xFE, 0x00}), "connect failed"},
        {"connect bad tag", [](HDataLink &l) { loaderConnect(l, true); }, header(1), bytes({0xFD, 0x01}), "connect failed, unexpected tag returned"},
        {"disconnect", [](HDataLink &l) { loaderDisconnect(l); }, header(2), bytes({0xFD, 0x01}), ""},
        {"disconnect refused", [](HDataLink &l) { loaderDisconnect(l); }, header(2), bytes({0xFD, 0x00}), "disconnect failed"},
        {"disconnect bad tag", [](HDataLink &l) { loaderDisconnect(l); }, header(2), bytes({0x02, 0x01}), "disconnect failed, unexpected tag returned"},
        {"write", [&](HDataLink &l) { loaderWriteMemory(l, 0x20000000, 4, data.constData()); }, range(3, 0x20000000, 4) + data, bytes({0xFC, 0x01}), ""},
        {"write refused", [&](HDataLink &l) { loaderWriteMemory(l, 0x20000000, 4, data.constData()); }, range(3, 0x20000000, 4) + data, bytes({0xFC, 0x00}), "memory write failed"},
        {"write bad tag", [&](HDataLink &l) { loaderWriteMemory(l, 0x20000000, 4, data.constData()); }, range(3, 0x20000000, 4) + data, bytes({0xFB, 0x01}), "memory write failed, unexpected tag returned"},
        {"read refused", [](HDataLink &l) { char b[4]; loaderReadMemory(l, 0x100, 4, b); }, range(4, 0x100, 4), bytes({0xFB, 0x00}), "memory read failed"},
        {"read bad tag", [](HDataLink &l) { char b[4]; loaderReadMemory(l, 0x100, 4, b); }, range(4, 0x100, 4), bytes({0xFC, 0x01}), "memory read failed, unexpected tag returned"},
        {"erase", [](HDataLink &l) { loaderEraseMemory(l, 0x8000, 0x1000); }, range(5, 0x8000, 0x1000), bytes({0xFA, 0x01}), ""},
        {"erase refused", [](HDataLink &l) { loaderEraseMemory(l, 0x8000, 0x1000); }, range(5, 0x8000, 0x1000), bytes({0xFA, 0x00}), "memory erase failed"},
        {"erase bad tag", [](HDataLink &l) { loaderEraseMemory(l, 0x8000, 0x1000); }, range(5, 0x8000, 0x1000), bytes({0xF9, 0x01}), "memory erase failed, unexpected tag returned"},
        {"erase all", [](HDataLink &l) { loaderEraseAll(l); }, header(6), bytes({0xF9, 0x01, 0x55, 0xAA}), ""},
        {"erase all refused", [](HDataLink &l) { loaderEraseAll(l); }, header(6), bytes({0xF9, 0x00, 0, 0}), "memory erase all failed"},
        {"erase all bad tag", [](HDataLink &l) { loaderEraseAll(l); }, header(6), bytes({0xFA, 0x01, 0, 0}), "memory erase all failed, unexpected tag returned"},
        {"info bad tag", [](HDataLink &l) { LoaderInfo info; loaderInfo(l, info); }, header(8), QByteArray(77, '\0'), "get loader info failed, unexpected tag returned"},
        {"control bad tag", [](HDataLink &l) { loaderControl(l, 1, 2, 3, 4); }, header(9) + word(1) + word(2) + word(3) + word(4), bytes({0xF7, 0, 0, 0, 0}), "control failed, unexpected tag returned"},
        // A loader that stops answering: the socket's receive time-out ends the wait.
        {"silent", [](HDataLink &l) { loaderEraseAll(l); }, header(6), QByteArray(), "HSocketLink read error"},
        {"short reply", [](HDataLink &l) { loaderEraseAll(l); }, header(6), bytes({0xF9, 0x01}), "HSocketLink read error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLoader loader({{c.request, c.reply}});
        QElapsedTimer timer;
        timer.start();
        {
            // The inner scope closes the link before requests() joins the loader thread.
            auto link = connectTo(loader);
            EXPECT_EQ(outcome([&] { c.action(*link); }), c.expected);
        }
        EXPECT_LT(timer.elapsed(), 5000);
        // The exact bytes sent are checked here.
        EXPECT_EQ(loader.requests(), QList<QByteArray>{c.request});
    }
}

TEST(LoaderProtocolTest, PeerHangingUpMidReplyIsAnError)
{
    // Announces success but delivers three of the eight data bytes and then closes, which must be
    // reported differently from a time-out.
    FakeLoader loader({{range(4, 0, 8), bytes({0xFB, 0x01, 1, 2, 3})}}, true);
    auto link = connectTo(loader);
    char buffer[8];
    EXPECT_EQ(outcome([&] { loaderReadMemory(*link, 0, 8, buffer); }),
              "HSocketLink read connection closed");
}

TEST(LoaderProtocolTest, ReadMemoryCopiesTheData)
{
    FakeLoader loader({{range(4, 0x20000010, 5), bytes({0xFB, 0x01, 'h', 'e', 'l', 'l', 'o'})}});
    auto link = connectTo(loader);
    // One byte longer than the data and zeroed, so the sixth byte terminates the string for the
    // comparison.
    char buffer[6] = {};
    loaderReadMemory(*link, 0x20000010, 5, buffer);
    EXPECT_STREQ(buffer, "hello");
}

TEST(LoaderProtocolTest, CrcAndVerifyCompareWithTheHostCrc)
{
    const QByteArray memory = "target memory contents";
    const quint32 crc = crc32(memory.constData(), size_t(memory.size()));
    const QByteArray reply = bytes({0xF8, 0x01}) + word(crc);
    const QByteArray request = range(7, 0x1000, quint32(memory.size()));
    // One exchange for the plain CRC and one for each verify, which sends the same request and
    // compares the answer with a CRC of the host's data.
    FakeLoader loader({{request, reply}, {request, reply}, {request, reply}});
    auto link = connectTo(loader);
    EXPECT_EQ(loaderMemoryCrc(*link, 0x1000, quint32(memory.size())), crc);
    EXPECT_TRUE(loaderVerifyMemory(*link, 0x1000, quint32(memory.size()), memory.constData()));
    // Writing to the copy detaches it, so memory keeps its contents while changed begins with
    // "tarXet".
    QByteArray changed = memory;
    changed[3] = 'X';
    EXPECT_FALSE(loaderVerifyMemory(*link, 0x1000, quint32(changed.size()), changed.constData()));
    link.reset();
    EXPECT_EQ(loader.requests().size(), 3);
}

// The info reply is 1 tag byte, 4 for two 16-bit values, 28 for seven words, 8 for two 16-bit
// values each followed by two skipped bytes, and 36 for nine words: 77 in all.
TEST(LoaderProtocolTest, InfoAndControlPassValuesThrough)
{
    QByteArray info = bytes({0xF7});
    info += bytes({0x01, 0x02, 0x03, 0x04});
    for (quint32 i = 0; i < 7; ++i)
        info += word(0x10000000 + i);
    // The 0xEE bytes are filler that must not reach the result: 34 12 EE EE has to give 0x1234.
    info += bytes({0x34, 0x12, 0xEE, 0xEE, 0x78, 0x56, 0xEE, 0xEE});
    for (quint32 i = 0; i < 9; ++i)
        info += word(0xA0000000 + i);
    ASSERT_EQ(info.size(), 77);
    const QByteArray control = header(9) + word(0xDEADBEEF) + word(2) + word(3) + word(0xFFFFFFFF);
    FakeLoader loader({{header(8), info}, {control, bytes({0xF6}) + word(0xCAFEF00D)}});
    auto link = connectTo(loader);

    LoaderInfo result;
    // The reply carries nine trailing words; this marker shows that loaderInfo itself clears the
    // tenth.
    result.trailing[9] = 77;
    loaderInfo(*link, result);
    EXPECT_EQ(result.leading[0], 0x0201);
    EXPECT_EQ(result.leading[1], 0x0403);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(result.words[i], 0x10000000u + quint32(i));
    EXPECT_EQ(result.middle[0], 0x1234);
    EXPECT_EQ(result.middle[1], 0x5678);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(result.trailing[i], 0xA0000000u + quint32(i));
    EXPECT_EQ(result.trailing[9], 0u);

    EXPECT_EQ(loaderControl(*link, 0xDEADBEEF, 2, 3, 0xFFFFFFFF), 0xCAFEF00Du);
}

TEST(LoaderProtocolTest, ConnectWaitsWhileTheLoaderIsNotReady)
{
    // 0xFF in the status byte means not ready and makes the host send the request again; 2 is
    // accepted as success, like 1.
    const QByteArray notReady = bytes({0xFE, 0xFF});
    FakeLoader loader({{header(1), notReady}, {header(1), notReady}, {header(1), bytes({0xFE, 0x02})}});
    QElapsedTimer timer;
    timer.start();
    {
        auto link = connectTo(loader);
        EXPECT_EQ(outcome([&] { loaderConnect(*link, true); }), "");
    }
    // Two retries must take about two seconds, so the host pauses roughly one second before each.
    EXPECT_GE(timer.elapsed(), 1900);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(loader.requests().size(), 3);
}

TEST(LoaderProtocolTest, ConnectGivesUpAfterTenRounds)
{
    QList<Exchange> script;
    // Exactly ten replies: an eleventh request would go unanswered and end in a read error instead
    // of "connect failed".
    for (int i = 0; i < 10; ++i)
        script.append({header(1), bytes({0xFE, 0xFF})});
    FakeLoader loader(script);
    {
        auto link = connectTo(loader);
        EXPECT_EQ(outcome([&] { loaderConnect(*link, true); }), "connect failed");
    }
    EXPECT_EQ(loader.requests().size(), 10);
}

TEST(LoaderProtocolTest, ConnectWithoutWaitingOnlySends)
{
    FakeLoader loader({{header(1), QByteArray()}});
    QElapsedTimer timer;
    timer.start();
    {
        auto link = connectTo(loader);
        // Called without outcome, so a read that timed out would throw and fail the test.
        loaderConnect(*link, false);
    }
    EXPECT_LT(timer.elapsed(), 900);
    EXPECT_EQ(loader.requests(), QList<QByteArray>{header(1)});
}

TEST(LoaderProtocolTest, SilentSerialTargetTimesOut)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // Fills name with the path of the slave end, which the serial link opens like a real port; the
    // test holds the master end as the silent target.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    {
        HSerialLink link(name, 115200, 8, 0, 0, 0);
        link.setTimeout(300);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(outcome([&] { loaderDisconnect(link); }),
                  "hardware error: target JTAG adapter data link read timed out");
        EXPECT_GE(timer.elapsed(), 290);
        char request[5];
        // The request must have gone out in full although no reply came.
        ASSERT_EQ(::read(master, request, 5), 5);
        EXPECT_EQ(QByteArray(request, 5), header(2));
    }
    ::close(master);
    ::close(slave);
}
