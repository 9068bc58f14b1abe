/*
 * Checks how several starts of one program find each other through a local socket, with several
 * SingleInstanceChannel objects in one process playing the starts. The fixture points
 * XDG_RUNTIME_DIR at a temporary folder, so the sockets stay apart from those of a real session.
 * Asking isRunning() also settles the roles: when nobody answers, the asking channel becomes the
 * listener. Messages are sent from a second thread while the test thread runs the event loop that
 * receives them.
 */
#include "shell/AtriumApplication.h"
#include "shell/SingleInstanceChannel.h"
#include "testsupport/QStringPrinter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs the event loop until the condition holds; the bound is never expected to be reached.
bool pumpUntil(const std::function<bool()> &condition)
{
    // The condition is tested before any event is handled, and again after each short slice of
    // event handling. After 20 seconds the result is false, so a lost message fails the test
    // instead of hanging it.
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Sends from another thread, as another process would, while this one serves.
bool sendFromAnotherThread(SingleInstanceChannel &sender, const QString &message)
{
    bool delivered = false;
    bool done = false;
    std::thread thread([&] {
        delivered = sender.sendMessage(message, 10000);
        done = true;
    });
    const bool finished = pumpUntil([&] { return done; });
    // The lambda refers to local variables, so the thread must end before this function returns.
    // Destroying a std::thread that was not joined would also terminate the program.
    thread.join();
    return finished && delivered;
}

} // namespace

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        // The folder must be open to its owner alone, or runtimeFolder() would pass it over for
        // another one, as the last test of this fixture shows.
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    // Each test has its own fixture object and so its own folder, which is removed with any
    // sockets in it.
    QTemporaryDir folder;
    QByteArray saved;
};

TEST_F(SingleInstanceTest, FirstStartListensAndLaterStartsReachIt)
{
    SingleInstanceChannel first(QStringLiteral("key one"));
    EXPECT_TRUE(first.socketPath().startsWith(folder.path()));
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(first.isListening());
    QStringList received;
    QObject::connect(&first, &SingleInstanceChannel::messageReceived,
                     [&](const QString &message) { received.append(message); });

    SingleInstanceChannel second(QStringLiteral("key one"));
    EXPECT_EQ(second.socketPath(), first.socketPath());
    EXPECT_TRUE(second.isRunning());
    EXPECT_FALSE(second.isListening());
    // A path with a non-ASCII letter, an empty text and a text with a blank must arrive unchanged
    // and in this order, the empty one as a message of its own.
    const QString messages[] = {QStringLiteral("/home/u/Ärger/main.c"), QString(), QStringLiteral("a b.qoProject")};
    for (const QString &message : messages)
        EXPECT_TRUE(sendFromAnotherThread(second, message));
    EXPECT_EQ(received, (QStringList{messages[0], messages[1], messages[2]}));

    SingleInstanceChannel other(QStringLiteral("key two"));
    EXPECT_NE(other.socketPath(), first.socketPath());
    EXPECT_FALSE(other.isRunning());
}

TEST_F(SingleInstanceTest, SocketLeftByACrashIsTakenOver)
{
    // Made first only to learn the socket path. The bind() below could not succeed if the
    // constructor had already created the socket file.
    SingleInstanceChannel channel(QStringLiteral("crashed"));
    // A bound socket whose owner is gone: the file stays and nobody accepts.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(channel.socketPath());
    // Strictly less leaves room for a zero byte after the path, which the zeroed address supplies.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFile::exists(channel.socketPath()));

    // The file exists but nobody answers, so the channel must count as the first start and take
    // the path over. The later channel then finds it running.
    EXPECT_FALSE(channel.isRunning());
    EXPECT_TRUE(channel.isListening());
    SingleInstanceChannel later(QStringLiteral("crashed"));
    EXPECT_TRUE(later.isRunning());
}

TEST_F(SingleInstanceTest, OversizedMessageIsDroppedAndTheChannelGoesOn)
{
    SingleInstanceChannel channel(QStringLiteral("sizes"));
    ASSERT_FALSE(channel.isRunning());
    QStringList received;
    QObject::connect(&channel, &SingleInstanceChannel::messageReceived,
                     [&](const QString &message) { received.append(message); });
    bool done = false;
    std::thread thread([&] {
        QLocalSocket socket;
        socket.connectToServer(channel.socketPath());
        if (socket.waitForConnected(10000)) {
            socket.write(QByteArray("\xff\xff\xff\xff" "junk", 8));
            socket.waitForBytesWritten(10000);
            // Waits for the other side to hang up, for at most 10 seconds, so the thread ends in
            // either case.
            socket.waitForDisconnected(10000);
        }
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    thread.join();
    SingleInstanceChannel sender(QStringLiteral("sizes"));
    EXPECT_TRUE(sendFromAnotherThread(sender, QStringLiteral("after")));
    // Only the second message may be listed, which shows both that the first was dropped and that
    // the channel still receives afterwards.
    EXPECT_EQ(received, QStringList{QStringLiteral("after")});
}

TEST_F(SingleInstanceTest, RuntimeFolderMustBeTheUsersAlone)
{
    EXPECT_EQ(SingleInstanceChannel::runtimeFolder(), folder.path());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
    // Read and enter rights for others are enough to have the folder refused. Its replacement must
    // grant nothing to the group or to others.
    const QString fallback = SingleInstanceChannel::runtimeFolder();
    EXPECT_NE(fallback, folder.path());
    EXPECT_FALSE(fallback.isEmpty());
    EXPECT_EQ(QFile::permissions(fallback) & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                               QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST(SingleInstanceKeyTest, KeyNamesTheUser)
{
    const passwd *entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const QString key = AtriumApplication::instanceKey();
    // The key ends in a blank and the login name, so two users get different keys.
    EXPECT_TRUE(key.endsWith(QLatin1Char(' ') + QString::fromLocal8Bit(entry->pw_name))) << key.toStdString();
    EXPECT_TRUE(key.startsWith(QStringLiteral("Velkor "))) << key.toStdString();
}
