/*
 * Checks a terminal widget from its byte stream down to a device descriptor. The first tests put
 * FakeChannel under a TerminalWidget, so fed bytes are read back as text lines and keystrokes as
 * sent bytes. The serial tests open the real channel on the slave end of a pseudo terminal and
 * look at it through stty, a termios structure or the master end. The send queue tests fill that
 * pseudo terminal until it refuses bytes and follow the rest. Each channel is declared before the
 * widget or queue that is given its address, so it outlives them.
 */
#include "base/HException.h"
#include "base/HSerialLink.h"
#include "shell/SerialTerminalWidgetIOImplementation.h"
#include "shell/TerminalSendQueue.h"
#include "shell/TerminalWidget.h"
#include "shell/TerminalWidgetIOInterface.h"
#include "testsupport/PtyPair.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// A channel that plays the device: bytes to receive, bytes sent, and a switch that refuses writes.
struct FakeChannel : TerminalWidgetIOInterface {
    bool open(int flag) override
    {
        openFlag = flag;
        return opens;
    }
    bool close() override
    {
        ++closes;
        return true;
    }
    // Answers -1 when nothing is queued, as the real channel does. Only delivered bytes count in
    // reads, so polling an empty channel leaves the number alone.
    int readByte() override
    {
        if (incoming.empty())
            return -1;
        const int byte = incoming.front();
        incoming.pop_front();
        ++reads;
        return byte;
    }
    // A refused byte gets -1 and is not recorded, so sent holds accepted bytes only.
    int writeByte(int byte) override
    {
        if (refuse)
            return -1;
        sent.push_back(char(byte));
        return byte;
    }
    void feed(const std::string &bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

    bool opens = true;
    bool refuse = false;
    int openFlag = -1;
    int closes = 0;
    int reads = 0;
    // Unsigned storage keeps byte 0xff at 255. As a signed char it would come back as -1 and look
    // like an empty channel.
    std::deque<unsigned char> incoming;
    std::string sent;
};

// Text that ends in a newline yields a final empty entry, because the log counts the line that the
// next text will go to.
QStringList linesOf(const TextLogWidget &log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines << log.lineText(i);
    return lines;
}

// The settings of a terminal device as stty reports them.
QString sttyOf(const QString &device)
{
    QProcess stty;
    stty.start(QStringLiteral("stty"), {QStringLiteral("-a"), QStringLiteral("-F"), device});
    // A failure comes back as text rather than as an empty report, so the flag checks fail and
    // their message shows the reason.
    if (!stty.waitForFinished(5000) || stty.exitCode() != 0)
        return QStringLiteral("<stty failed: %1>").arg(QString::fromLocal8Bit(stty.readAllStandardError()));
    return QString::fromLocal8Bit(stty.readAllStandardOutput());
}

// Whether stty lists the flag as set ("cs7", "parenb") or cleared ("-parenb").
bool sttyHas(const QString &report, const QString &flag)
{
    // Splitting into whole words matters: a substring search for "parenb" would also hit
    // "-parenb". Semicolons become spaces first because stty glues them to its values. replace()
    // works in place, hence the copy of the report.
    const QStringList words = QString(report).replace(u';', u' ').split(QRegularExpression(QStringLiteral("\\s+")));
    return words.contains(flag);
}

// Runs the event loop until the condition holds, giving up after 5 seconds. Timers fire only while
// events are processed, so sleeping here would stall the widget's polling. The condition is tested
// before the deadline, so one that already holds succeeds at once.
bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace

TEST(TerminalReceiveTest, ReceivedBytesShowLikeATerminal)
{
    struct Case {
        const char *name;
        std::string bytes;
        bool newlineOnReturn;
        QStringList lines;
    };
    // A carriage return does not overwrite cell by cell: "ab\rc" leaves "c", not "cb". The return
    // waits for the next byte, so a newline after it keeps the line. In "ab\n\bc" the backspace
    // meets an empty second line, removes the break, and the c lands behind "ab".
    const Case cases[] = {
        {"a carriage return overwrites the line", "ab\rc", false, {"c"}},
        {"carriage return and newline end the line", "ab\r\nc", false, {"ab", "c"}},
        {"a carriage return alone starts a line when asked", "ab\rc", true, {"ab", "c"}},
        {"a backspace at a line start joins the lines", "ab\n\bc", false, {"abc"}},
        {"a backspace removes one character", "abc\b", false, {"ab"}},
        {"bytes above 127 are not shown", "a\xe9z", false, {"az"}},
        {"control bytes are not shown", std::string("a\x01\x07z"), false, {"az"}},
        {"ESC is kept for the colour sequences", "\x1b[31mred", false, {"\x1b[31mred"}},
        {"a control byte after a carriage return is dropped", "ab\r\x1b", false, {""}},
        {"erase in line from the device", "junk\x1b[2Kok", false, {"ok"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeChannel channel;
        TerminalWidget terminal;
        terminal.setIOInterface(&channel);
        terminal.setNewLineOnReturn(c.newlineOnReturn);
        channel.feed(c.bytes);
        // poll() is called directly and no connection is opened, so the result depends neither on
        // the timer nor on the connected state.
        terminal.poll();
        EXPECT_EQ(linesOf(terminal), c.lines);
    }
}

TEST(TerminalReceiveTest, OnePollTakesAtMostItsLimit)
{
    FakeChannel channel;
    TerminalWidget terminal;
    terminal.setIOInterface(&channel);
    // A limit of 0 would never read anything, so the setter raises it to 1.
    terminal.setMaxBytesPerPoll(0);
    EXPECT_EQ(terminal.maxBytesPerPoll(), 1);
    terminal.setMaxBytesPerPoll(3);
    channel.feed("abcdefg");
    terminal.poll();
    EXPECT_EQ(terminal.lineText(0), QStringLiteral("abc"));
    // Seven bytes at three per poll arrive as 3, 3 and 1. The last poll finds the channel empty
    // and must add nothing.
    terminal.poll();
    terminal.poll();
    terminal.poll();
    EXPECT_EQ(terminal.lineText(0), QStringLiteral("abcdefg"));
    EXPECT_EQ(channel.reads, 7);
}

TEST(TerminalSendTest, TypedKeysAndPastedTextGoToTheChannel)
{
    struct Case {
        const char *name;
        bool connect;
        bool echo;
        bool refuse;
        std::string sent;
        QString shown;
    };
    // Return is sent as \r, Backspace as \b and Delete as 0x7f, while Tab, Shift and Ctrl+A send
    // nothing. With local echo the backspace takes the i off "hi" and 0x7f is stored as a
    // character, which leaves "h\x7f". Echo depends on the channel accepting the byte, so the last
    // two rows show nothing although echo is on.
    const Case cases[] = {
        {"connected sends", true, false, false, "hi\r\b\x7f", ""},
        {"local echo shows what was sent", true, true, false, "hi\r\b\x7f", "h\x7f"},
        {"disconnected sends and shows nothing", false, true, false, "", ""},
        {"a refused byte is not echoed", true, true, true, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeChannel channel;
        channel.refuse = c.refuse;
        TerminalWidget terminal;
        terminal.setIOInterface(&channel);
        terminal.setLocalEcho(c.echo);
        if (c.connect) {
            ASSERT_TRUE(terminal.openConnection(3));
        }
        QTest::keyClicks(&terminal, QStringLiteral("hi"));
        QTest::keyClick(&terminal, Qt::Key_Return);
        QTest::keyClick(&terminal, Qt::Key_Backspace);
        QTest::keyClick(&terminal, Qt::Key_Tab);
        QTest::keyClick(&terminal, Qt::Key_Shift);
        // Built by hand so that the event carries the control character as its text. That makes it
        // a candidate for sending, which the widget has to turn down.
        QKeyEvent control(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        QApplication::sendEvent(&terminal, &control);
        QTest::keyClick(&terminal, Qt::Key_Delete);
        EXPECT_EQ(channel.sent, c.sent);
        EXPECT_EQ(terminal.lineText(terminal.lineCount() - 1), c.shown);
    }
}

TEST(TerminalSendTest, SendStringStopsAtZeroAndPasteSends)
{
    FakeChannel channel;
    TerminalWidget terminal;
    terminal.setIOInterface(&channel);
    ASSERT_TRUE(terminal.openConnection(3));
    // The explicit length of 5 keeps the zero and "cd" in the array. Without it the constructor
    // would stop at the zero itself and the check would prove nothing.
    terminal.sendString(QByteArray("ab\0cd", 5));
    EXPECT_EQ(channel.sent, "ab");
    terminal.insertText(QStringLiteral("xy"));
    EXPECT_EQ(channel.sent, "abxy");
}

// Walks one widget through its connection states in order: no channel, a channel that will not
// open, connected, closed. Each step relies on the state the previous one left.
TEST(TerminalConnectionTest, ConnectingPollsUntilClosed)
{
    FakeChannel channel;
    TerminalWidget terminal;
    EXPECT_FALSE(terminal.openConnection(3)) << "no channel";
    terminal.setIOInterface(&channel);
    channel.opens = false;
    EXPECT_FALSE(terminal.openConnection(3));
    EXPECT_FALSE(terminal.isConnected());
    EXPECT_FALSE(terminal.closeConnection());
    channel.opens = true;
    EXPECT_TRUE(terminal.openConnection(3));
    EXPECT_EQ(channel.openFlag, 3);
    EXPECT_FALSE(terminal.openConnection(3)) << "already connected";
    EXPECT_TRUE(terminal.pollTimer()->isActive());
    EXPECT_EQ(terminal.pollTimer()->interval(), 100);
    EXPECT_TRUE(terminal.closeConnection());
    EXPECT_FALSE(terminal.pollTimer()->isActive());
    // One close in total: the earlier closeConnection() on the unconnected widget returned false
    // without reaching the channel.
    EXPECT_EQ(channel.closes, 1);
}

TEST(SerialTerminalTest, SettingTextsBecomePortParameters)
{
    struct Case {
        const char *baud, *parity, *stopBits, *dataBits, *flow;
        int expectedBaud, expectedParity, expectedStop, expectedData, expectedFlow;
    };
    // The expected parity, stop bit and flow values are codes, not counts: "1", "1.5" and "2" stop
    // bits become 0, 1 and 2. Texts outside the known set fall back to 9600, no parity, one stop
    // bit, 8 data bits and no flow control. Matching is case sensitive, so "odd" and "hardware"
    // fall back too.
    const Case cases[] = {
        {"9600", "None", "1", "8", "None", 9600, 0, 0, 8, 0},
        {"115200", "Even", "1.5", "7", "Xon/Xoff", 115200, 1, 1, 7, 1},
        {"110", "Odd", "2", "5", "Hardware", 110, 2, 2, 5, 2},
        {"14400", "Mark", "3", "9", "RTS", 9600, 0, 0, 8, 0},
        {"", "odd", "", "6", "hardware", 9600, 0, 0, 6, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baud);
        const SerialPortParameters p = SerialPortParameters::fromTexts(
            QString::fromLatin1(c.baud), QString::fromLatin1(c.parity), QString::fromLatin1(c.stopBits),
            QString::fromLatin1(c.dataBits), QString::fromLatin1(c.flow));
        EXPECT_EQ(p.baud, c.expectedBaud);
        EXPECT_EQ(p.parity, c.expectedParity);
        EXPECT_EQ(p.stopBits, c.expectedStop);
        EXPECT_EQ(p.dataBits, c.expectedData);
        EXPECT_EQ(p.flowControl, c.expectedFlow);
    }
}

TEST(SerialTerminalTest, OpenSetsUpThePortAsSttySeesIt)
{
    struct Case {
        const char *name;
        SerialPortParameters parameters;
        std::vector<const char *> flags;
    };
    // The braces fill baud, data bits, parity, stop bits and flow control, a different order from
    // the text table above. {1200, 5, 2, 1, 2} is thus 5 data bits, odd parity, 1.5 stop bits and
    // RTS/CTS. termios has a single switch for extra stop bits, so 1.5 shows as cstopb.
    const Case cases[] = {
        {"9600 8N1 without flow control", {9600, 8, 0, 0, 0},
         {"9600", "-cstopb", "-crtscts", "-ixon", "-ixoff", "clocal", "cread", "-hupcl"}},
        {"115200 7E2 with Xon/Xoff", {115200, 7, 1, 2, 1},
         {"115200", "-parodd", "cstopb", "-crtscts", "ixon", "ixoff", "ixany"}},
        {"1.5 stop bits give two, odd parity, RTS/CTS", {1200, 5, 2, 1, 2},
         {"1200", "parodd", "cstopb", "crtscts", "-ixon", "-ixoff"}},
        {"57600 6 data bits", {57600, 6, 0, 0, 0}, {"57600", "-parodd"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        SerialTerminalWidgetIOImplementation channel;
        channel.portName = pty.slaveName;
        channel.parameters = c.parameters;
        ASSERT_TRUE(channel.open(3));
        EXPECT_TRUE(channel.isOpen());
        const QString report = sttyOf(pty.slaveName);
        for (const char *flag : c.flags)
            EXPECT_TRUE(sttyHas(report, QString::fromLatin1(flag))) << flag << " in " << report.toStdString();
        EXPECT_TRUE(channel.close());
        EXPECT_FALSE(channel.isOpen());
        // A closed channel answers -1 in both directions instead of throwing, so a late poll or
        // write sees the same result as an idle or refusing port.
        EXPECT_EQ(channel.readByte(), -1);
        EXPECT_EQ(channel.writeByte('x'), -1);
    }
}

// A Linux pty always reports cs8 and -parenb whatever it is given, so stty cannot witness the
// character size and the parity switch; they are checked on the settings the link applies.
TEST(SerialTerminalTest, CharacterSizeAndParityReachTheAppliedSettings)
{
    struct Case {
        int dataBits;
        int parity;
        tcflag_t size;
        bool parityOn;
        bool odd;
    };
    const Case cases[] = {
        {8, 0, CS8, false, false}, {7, 1, CS7, true, false}, {6, 2, CS6, true, true}, {5, 0, CS5, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dataBits);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        termios settings = pty.settings();
        // Only the structure in memory changes here. It is never written to the pty, which would
        // force its own character size and parity back in.
        HSerialLink::applySettings(settings, 9600, c.dataBits, c.parity, 0, 0);
        // The character size is a field of several bits, so it is masked with CSIZE and compared
        // whole. CS5 is 0 on Linux and could not be found by testing a bit.
        EXPECT_EQ(settings.c_cflag & CSIZE, c.size);
        EXPECT_EQ((settings.c_cflag & PARENB) != 0, c.parityOn);
        EXPECT_EQ((settings.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ(settings.c_iflag & INPCK, tcflag_t(0)) << "no input parity checking";
    }
}

TEST(SerialTerminalTest, MissingDeviceRaisesTheOpenError)
{
    SerialTerminalWidgetIOImplementation channel;
    channel.portName = QStringLiteral("/dev/no-such-serial-port");
    // The exception is the expected way out. FAIL() ends the test if open() returns at all.
    try {
        channel.open(3);
        FAIL() << "opened a missing device";
    } catch (const HException &error) {
        EXPECT_NE(std::string(error.message).find("open error"), std::string::npos) << error.message;
        // 2 is ENOENT, the system's error number for a missing file, which the message carries in
        // parentheses.
        EXPECT_NE(std::string(error.message).find("(2)"), std::string::npos) << error.message;
    }
    EXPECT_FALSE(channel.isOpen());
}

TEST(SerialTerminalTest, BytesTravelBothWaysThroughThePty)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialTerminalWidgetIOImplementation channel;
    channel.portName = pty.slaveName;
    TerminalWidget terminal;
    terminal.setIOInterface(&channel);
    ASSERT_TRUE(terminal.openConnection(3));
    // This must come after the channel has opened the device: a Linux pty master reports a hangup
    // while no slave descriptor is open.
    pty.closeSlave();
    EXPECT_EQ(channel.readByte(), -1) << "nothing waiting answers at once";
    pty.send("boot ok\r\n> ");
    ASSERT_TRUE(waitFor([&] { return terminal.lineText(1) == QStringLiteral("> "); }));
    EXPECT_EQ(terminal.lineText(0), QStringLiteral("boot ok"));
    QTest::keyClicks(&terminal, QStringLiteral("help"));
    QTest::keyClick(&terminal, Qt::Key_Return);
    EXPECT_EQ(pty.receive(5), "help\r");
    EXPECT_TRUE(terminal.closeConnection());
    EXPECT_TRUE(pty.slaveGone(5000)) << "closing gives the device up";
}

TEST(TerminalSendQueueTest, BytesThePortRefusesAreSentWhenItDrains)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialTerminalWidgetIOImplementation channel;
    channel.portName = pty.slaveName;
    ASSERT_TRUE(channel.open(3));
    pty.closeSlave();
    TerminalSendQueue queue(&channel);
    QSignalSpy finished(&queue, &TerminalSendQueue::finished);
    QSignalSpy lost(&queue, &TerminalSendQueue::lost);
    // Far more than the pty buffers, so the port refuses part of it at first.
    QByteArray file;
    // The repeating alphabet makes a dropped or swapped block visible in the comparison, which a
    // run of one letter would hide.
    for (int i = 0; i < 150000; ++i)
        file += char('A' + i % 26);
    queue.send(file, QStringLiteral("image.bin"));
    ASSERT_GT(queue.pendingCount(), 0) << "the pty took everything at once";
    std::string received;
    QDeadlineTimer deadline(10000);
    // Both sides run in this one thread. processEvents() lets the queue write, then the inner loop
    // empties the master end to make room for more. Leaving out either half would stall the
    // transfer until the deadline.
    while (received.size() < size_t(file.size()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        pollfd wait{pty.master, POLLIN, 0};
        // Waits up to 10 ms for each chunk and goes back to the event loop when none comes. A
        // hangup without data also ends it, since POLLIN is then not set.
        while (::poll(&wait, 1, 10) > 0 && (wait.revents & POLLIN)) {
            char chunk[65536];
            const ssize_t got = ::read(pty.master, chunk, sizeof chunk);
            if (got <= 0)
                break;
            received.append(chunk, size_t(got));
        }
    }
    EXPECT_EQ(received, file.toStdString());
    // No events run after the last read, so the signal must have been emitted by the time the
    // queue handed over its last byte.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(lost.count(), 0);
    EXPECT_TRUE(queue.isIdle());
}

TEST(TerminalSendQueueTest, BytesLeftWhenThePortClosesAreReported)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialTerminalWidgetIOImplementation channel;
    channel.portName = pty.slaveName;
    ASSERT_TRUE(channel.open(3));
    pty.closeSlave();
    TerminalSendQueue queue(&channel);
    QSignalSpy lost(&queue, &TerminalSendQueue::lost);
    queue.send(QByteArray(300000, 'x'), QStringLiteral("big.hex"));
    // Nobody reads the master end, so the pty stays full. No events run before abandon() either,
    // so this number is exactly what must be reported lost.
    const int pending = queue.pendingCount();
    ASSERT_GT(pending, 0);
    channel.close();
    queue.abandon();
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toInt(), pending);
    EXPECT_EQ(lost.at(0).at(1).toString(), QStringLiteral("big.hex"));
    // The queue can be used again after abandon(). With the port closed the loss is reported from
    // within send(), without waiting for the event loop.
    queue.send(QByteArray("more"), QStringLiteral("next"));
    EXPECT_EQ(lost.count(), 2) << "a closed port takes nothing and says so";
}
