/*
 * Drives HSynchronousServer through a small line protocol, with real clients on the loopback
 * interface. In the tests that serve, run() occupies a second thread until a callback calls
 * stop(), and the test joins that thread before it looks at the server's final state. The binding
 * tests never call run(); they ask the kernel with getsockname() which address the constructor
 * bound, or expect the constructor to throw.
 */
#include "base/HSynchronousServer.h"

#include "base/HClientSocketLink.h"
#include "base/HException.h"
#include "base/HServerSocketLink.h"
#include "base/Settings.h"

#include <QStringList>

#include <cctype>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace {

// Answers each line with the line in upper case; "quit" asks for the connection to close,
// "stop" ends the server.
class LineServer : public HSynchronousServer
{
public:
    using HSynchronousServer::HSynchronousServer;

    // Handles one line per call, so several questions on one connection mean several calls. "quit"
    // and "stop" return without a reply, which is why the tests write them directly instead of
    // through ask().
    void serveConnection(HServerSocketLink &link) override
    {
        char line[64];
        if (readLine(link, line, sizeof line) < 0)
            throw HException("line lost");
        std::string text(line);
        if (text == "quit") {
            link.requestClose();
            return;
        }
        if (text == "stop") {
            stop();
            return;
        }
        // std::toupper() is undefined for negative values other than EOF, and plain char may be
        // signed, hence the cast.
        for (char &c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        text += "\n";
        link.write(text.data(), int(text.size()));
    }
    void onError(const QString &message) override
    {
        // Runs on the serving thread while the test's thread may hold the list, so both take the
        // mutex.
        std::lock_guard<std::mutex> lock(mutex);
        errors.append(message);
    }
    void onIdle() override
    {
        ++idleCalls;
        if (stopWhenIdle)
            stop();
    }

    std::mutex mutex;
    QStringList errors;
    std::atomic<int> idleCalls = 0;
    // A plain bool is enough because the test sets it before the serving thread starts.
    bool stopWhenIdle = false;
};

// Sends one line and waits for one. readLine() drops the line end, so "hello" comes back as
// "HELLO".
std::string ask(HClientSocketLink &link, const std::string &line)
{
    const std::string request = line + "\n";
    link.write(request.data(), int(request.size()));
    char reply[64];
    if (readLine(link, reply, sizeof reply) < 0)
        return "(no reply)";
    return reply;
}

} // namespace

TEST(HSynchronousServerTest, BindsToLoopbackByDefault)
{
    // Port 0 lets the kernel choose a free port; server.port must then hold the number chosen, as
    // the clients connect to it.
    LineServer server(0, true, 0);
    ASSERT_GT(server.port, 0);
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ASSERT_EQ(getsockname(server.listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), quint32(INADDR_LOOPBACK));

    LineServer any(0, false, 0, "0.0.0.0");
    ASSERT_EQ(getsockname(any.listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
    // INADDR_ANY is zero and reads the same in either byte order, so no ntohl() is needed here.
    EXPECT_EQ(address.sin_addr.s_addr, quint32(INADDR_ANY));
}

TEST(HSynchronousServerTest, SetupFailuresThrow)
{
    LineServer first(0, false, 0);
    struct Case
    {
        int port;
        QString address;
    };
    // A port already taken by the first server, text that is no address, and a port above 65535:
    // all three must end in the same message.
    const Case cases[] = {{first.port, "127.0.0.1"}, {0, "not-an-address"}, {70000, "127.0.0.1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        try {
            LineServer second(c.port, false, 0, c.address);
            ADD_FAILURE() << "no exception";
        } catch (const HException &error) {
            EXPECT_EQ(error.message, "cannot bind socket");
        }
    }
}

TEST(HSynchronousServerTest, ServesSeveralConnectionsAndDropsClosedOnes)
{
    LineServer server(0, true, 0);
    // Checks up to the join are non-fatal ones: an ASSERT would return early and destroy a thread
    // that is still joinable.
    std::thread serving([&] { server.run(); });
    {
        HClientSocketLink one("127.0.0.1", server.port, -1);
        HClientSocketLink two("127.0.0.1", server.port, -1);
        // Limits each wait for a reply to five seconds, so a silent server fails the test instead
        // of hanging it.
        one.setReceiveTimeout(5);
        two.setReceiveTimeout(5);
        EXPECT_EQ(ask(one, "hello"), "HELLO");
        EXPECT_EQ(ask(two, "world"), "WORLD");
        EXPECT_EQ(ask(one, "again"), "AGAIN");

        // A requested close ends the connection from the server's side.
        const std::string quit = "quit\n";
        one.write(quit.data(), int(quit.size()));
        char byte;
        // No reply follows "quit", so the read can end properly only through the server closing
        // the connection.
        try {
            one.read(&byte, 1);
            ADD_FAILURE() << "connection still open";
        } catch (const HException &error) {
            EXPECT_EQ(error.message, "HSocketLink read connection closed");
        }
        EXPECT_EQ(ask(two, "still"), "STILL");
    }
    // Both clients have gone: the server reports the lost connection and keeps serving.
    HClientSocketLink three("127.0.0.1", server.port, -1);
    three.setReceiveTimeout(5);
    EXPECT_EQ(ask(three, "third"), "THIRD");
    const std::string stop = "stop\n";
    three.write(stop.data(), int(stop.size()));
    serving.join();
    // Read after the join, so run() can no longer change the list. It must be empty although the
    // third client is still open on its side.
    EXPECT_TRUE(server.connections.empty());
    std::lock_guard<std::mutex> lock(server.mutex);
    EXPECT_TRUE(server.errors.contains("HSocketLink read connection closed"))
        << server.errors.join(";").toStdString();
}

TEST(HSynchronousServerTest, IdleTimeoutCallsOnIdle)
{
    LineServer server(0, false, 1);
    server.stopWhenIdle = true;
    EXPECT_EQ(server.idleTimeout(), 1);
    std::thread serving([&] { server.run(); });
    serving.join();
    // Exactly one call, since the first onIdle() stops the server.
    EXPECT_EQ(server.idleCalls, 1);
}

TEST(HSynchronousServerTest, BindAddressComesFromTheSettings)
{
    const struct
    {
        const char *setting; // null: not set
        quint32 address;
    } cases[] = {
        {nullptr, INADDR_LOOPBACK},
        {"", INADDR_LOOPBACK},
        {"127.0.0.2", 0x7f000002u},
        {" 0.0.0.0 ", INADDR_ANY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(not set)");
        Settings settings;
        if (c.setting)
            settings.setValue(QString::fromLatin1(HSynchronousServer::bindAddressSetting), c.setting);
        LineServer server(0, false, 0, settings);
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ASSERT_EQ(getsockname(server.listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
        EXPECT_EQ(ntohl(address.sin_addr.s_addr), c.address);
    }
    Settings wrong;
    wrong.setValue(QString::fromLatin1(HSynchronousServer::bindAddressSetting), "localhost:80");
    // A setting that is no plain address must throw; falling back to the default would hide the
    // mistake.
    EXPECT_THROW(LineServer(0, false, 0, wrong), HException);
}
