/*
 * Runs HSerialLink on a pseudo-terminal, with PtyPair standing in for the connected device. The
 * tests cover data in both directions, what a read returns when its time runs out, and the helpers
 * readAll, writeAll and readLine built on the link. Others check how the port settings become
 * termios bits, first on a plain structure and then on an open port, and how failures to open are
 * reported. Timing checks leave room on both sides for timer rounding and a busy machine.
 */
#include "base/HSerialLink.h"

#include "base/HException.h"
#include "testsupport/PtyPair.h"

#include <QElapsedTimer>
#include <QString>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A pseudo-terminal pair: the link opens the slave by name, the test plays the device on

} // namespace

TEST(HSerialLinkTest, CarriesDataBothWays)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    HSerialLink link(pty.slaveName, 115200, 8, 0, 0, 0);
    EXPECT_EQ(link.readTimeout, 1000);
    EXPECT_EQ(link.writeTimeout, 1000);

    // The length is given because of the NUL inside. That byte and the two above 0x7F must arrive
    // unchanged, which a terminal in text mode would not promise.
    const std::string toHost = std::string("from target\0\xff\x80", 14);
    pty.send(toHost);
    char buffer[64] = {};
    ASSERT_EQ(link.read(buffer, int(toHost.size())), int(toHost.size()));
    EXPECT_EQ(std::string(buffer, toHost.size()), toHost);

    const std::string toTarget(3000, 'x');
    EXPECT_EQ(link.write(toTarget.data(), int(toTarget.size())), int(toTarget.size()));
    EXPECT_EQ(pty.receive(toTarget.size()), toTarget);

    // A length of zero or less does nothing and returns 0 at once, without waiting for the
    // timeout.
    EXPECT_EQ(link.read(buffer, 0), 0);
    EXPECT_EQ(link.write(buffer, -1), 0);
}

TEST(HSerialLinkTest, ReadTimesOutWithWhatHasArrived)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    HSerialLink link(pty.slaveName, 9600, 8, 0, 0, 0);

    // A timeout of zero means that the read takes what is there and does not wait.
    link.setTimeout(0);
    char buffer[8];
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(link.read(buffer, 8), 0);
    EXPECT_LT(timer.elapsed(), 1000);

    link.setTimeouts(200, 1000);
    EXPECT_EQ(link.readTimeout, 200);
    pty.send("abc");
    timer.restart();
    // Three of the eight bytes are there. The read waits out its 200 ms for the rest and then
    // returns the short count, which is no error.
    EXPECT_EQ(link.read(buffer, 8), 3);
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST(HSerialLinkTest, ReadAllOnASilentPortThrows)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    HSerialLink link(pty.slaveName, 9600, 8, 0, 0, 0);
    link.setTimeout(300);
    char buffer[2];
    QElapsedTimer timer;
    timer.start();
    try {
        // Where a plain read would return a short count, readAll throws, so its caller never goes
        // on with a half-filled buffer.
        readAll(link, buffer, 2);
        ADD_FAILURE() << "no exception";
    } catch (const HException &error) {
        EXPECT_EQ(error.message, "hardware error: target JTAG adapter data link read timed out");
    }
    EXPECT_GE(timer.elapsed(), 290);
    EXPECT_LT(timer.elapsed(), 3000);

    // The link stays usable after a timeout.
    pty.send("ok");
    readAll(link, buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "ok");
    writeAll(link, "hi", 2);
    EXPECT_EQ(pty.receive(2), "hi");
}

TEST(HSerialLinkTest, ReadLineSplitsAndCutsLines)
{
    struct Case
    {
        std::string input;
        int size;
        int expectedLength;
        std::string expectedText;
    };
    // The size includes the closing NUL, so size 3 leaves two characters of "abcd". A carriage
    // return is dropped only directly before the newline, so "a\rb" keeps it. Without a newline
    // before the timeout the result is -1, but the text received so far is still in the buffer.
    const Case cases[] = {
        {"abc\r\n", 100, 3, "abc"},
        {"abc\n", 100, 3, "abc"},
        {"\n", 100, 0, ""},
        {"abcd\n", 3, 2, "ab"},
        {"a\rb\n", 100, 3, "a\rb"},
        {"xyz", 1, 0, ""},
        {"pending", 100, -1, "pending"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        HSerialLink link(pty.slaveName, 9600, 8, 0, 0, 0);
        link.setTimeout(100);
        pty.send(c.input);
        char buffer[128];
        // Filled with Z so that a missing NUL would show as extra text in the comparison.
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(readLine(link, buffer, c.size), c.expectedLength);
        EXPECT_EQ(std::string(buffer), c.expectedText);
    }
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    HSerialLink link(pty.slaveName, 9600, 8, 0, 0, 0);
    char untouched = 'Z';
    // With no room even for the NUL, nothing may be written.
    EXPECT_EQ(readLine(link, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'Z');
}

namespace {

// The first five members are the arguments of the link; the others are the termios values expected
// from them.
struct SettingsCase
{
    int bitRate;
    int dataBits;
    int parity;
    int stopBits;
    int flow;
    speed_t speed;
    tcflag_t size;
    tcflag_t parityBits;
    bool twoStopBits;
    bool hardwareFlow;
    bool softwareFlow;
};

// Parity 1 is even and 2 is odd; 3 gives none. Stop bits 1 means two stop bits. Flow 1 is XON/XOFF
// and 2 is RTS/CTS. Data bits outside 5 to 8, such as 9 and 0, give eight bits.
const SettingsCase settingsCases[] = {
    {115200, 8, 0, 0, 0, B115200, CS8, 0, false, false, false},
    {9600, 7, 1, 1, 1, B9600, CS7, PARENB, true, false, true},
    {57600, 6, 2, 0, 2, B57600, CS6, PARENB | PARODD, false, true, false},
    {1200, 5, 3, 0, 0, B1200, CS5, 0, false, false, false},
    {19200, 9, 0, 0, 0, B19200, CS8, 0, false, false, false},
    {38400, 0, 0, 0, 0, B38400, CS8, 0, false, false, false},
    // An unknown rate is passed unchanged: 7 is the constant of 300 bit/s.
    {7, 8, 0, 0, 0, 7, CS8, 0, false, false, false},
};

} // namespace

TEST(HSerialLinkTest, PortSettingsMapToTermios)
{
    for (const SettingsCase &c : settingsCases) {
        SCOPED_TRACE(c.bitRate);
        termios settings{};
        // Start from a cooked, odd-parity, flow-controlled state so every bit must be set.
        settings.c_iflag = INPCK | IXON | IXOFF | IXANY | ICRNL;
        settings.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
        settings.c_lflag = ICANON | ECHO;
        // Works on the structure alone, so bits that a pseudo-terminal would not keep can be
        // checked here.
        HSerialLink::applySettings(settings, c.bitRate, c.dataBits, c.parity, c.stopBits, c.flow);
        EXPECT_EQ(cfgetispeed(&settings), c.speed);
        EXPECT_EQ(cfgetospeed(&settings), c.speed);
        EXPECT_EQ(settings.c_cflag & CSIZE, c.size);
        EXPECT_EQ(settings.c_cflag & PARENB, c.parityBits & PARENB);
        // PARODD has a meaning only while parity is on, so it is not compared otherwise.
        if (c.parityBits & PARENB) {
            EXPECT_EQ(settings.c_cflag & PARODD, c.parityBits & PARODD);
        }
        EXPECT_EQ(bool(settings.c_cflag & CSTOPB), c.twoStopBits);
        EXPECT_EQ(bool(settings.c_cflag & CRTSCTS), c.hardwareFlow);
        EXPECT_EQ(bool(settings.c_iflag & IXON), c.softwareFlow);
        EXPECT_EQ(bool(settings.c_iflag & IXANY), c.softwareFlow);
        EXPECT_EQ(bool(settings.c_iflag & IXOFF), c.softwareFlow);
        EXPECT_FALSE(settings.c_iflag & INPCK);
        EXPECT_TRUE(settings.c_cflag & CREAD);
        // With CLOCAL set the modem status lines are ignored, and with HUPCL cleared, closing the
        // port does not drop them.
        EXPECT_TRUE(settings.c_cflag & CLOCAL);
        EXPECT_FALSE(settings.c_cflag & HUPCL);
        EXPECT_FALSE(settings.c_lflag & (ICANON | ECHO));
        // With both values zero the system's read returns at once with whatever is there, so
        // waiting is left to the link's own timeouts.
        EXPECT_EQ(settings.c_cc[VMIN], 0);
        EXPECT_EQ(settings.c_cc[VTIME], 0);
    }
    EXPECT_EQ(HSerialLink::speedConstant(115200), unsigned(B115200));
    EXPECT_EQ(HSerialLink::speedConstant(4000000), unsigned(B4000000));
    EXPECT_EQ(HSerialLink::speedConstant(7), 7u);
}

TEST(HSerialLinkTest, PortSettingsReachTheDevice)
{
    // A pseudo-terminal keeps eight data bits without parity whatever it is asked; the rest
    // of the settings reach it.
    for (const SettingsCase &c : settingsCases) {
        SCOPED_TRACE(c.bitRate);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        HSerialLink link(pty.slaveName, c.bitRate, c.dataBits, c.parity, c.stopBits, c.flow);
        // Read after the link has opened the port, so this shows what the constructor really
        // applied.
        const termios settings = pty.settings();
        EXPECT_EQ(cfgetispeed(&settings), c.speed);
        EXPECT_EQ(bool(settings.c_cflag & CSTOPB), c.twoStopBits);
        EXPECT_EQ(bool(settings.c_cflag & CRTSCTS), c.hardwareFlow);
        EXPECT_EQ(bool(settings.c_iflag & IXON), c.softwareFlow);
        EXPECT_FALSE(settings.c_lflag & ICANON);
    }
}

TEST(HSerialLinkTest, OpenFailuresNameTheFailingCall)
{
    struct Case
    {
        const char *device;
        std::string expected;
    };
    // The first device fails at open. /dev/null can be opened but is no terminal, so it fails one
    // step later, when its settings are read. The numbers in brackets are the Linux values of
    // errno.
    const Case cases[] = {
        {"/nonexistent/tty", "open error " + std::string(std::strerror(ENOENT)) + "(2)"},
        {"/dev/null", "tcgetattr error " + std::string(std::strerror(ENOTTY)) + "(25)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        try {
            HSerialLink link(c.device, 9600, 8, 0, 0, 0);
            ADD_FAILURE() << "no exception";
        } catch (const HException &error) {
            EXPECT_EQ(error.message, c.expected);
        }
    }
}

TEST(HSerialLinkTest, DestructorClosesTheDevice)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // dup returns the lowest free descriptor number. If the link left its descriptor open, that
    // number would be taken and the second dup would return a higher one. The pseudo-terminal is
    // opened before the first dup, so its descriptors do not affect the comparison.
    const int before = ::dup(0);
    ::close(before);
    {
        HSerialLink link(pty.slaveName, 9600, 8, 0, 0, 0);
    }
    const int after = ::dup(0);
    ::close(after);
    EXPECT_EQ(after, before);
}
