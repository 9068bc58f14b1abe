/*
 * Tests the client side of the GDB remote protocol against a scripted server that misbehaves in a
 * chosen way for each scenario. A test connects, which runs the whole handshake, drives the link,
 * and then checks both what the link reports and the bytes the server recorded. Where the
 * recording is read, the link has been destroyed first, so the recording also covers what the
 * destructor sends. Broken framing and failed connections are thrown as HException, while a
 * refused request is a false or negative result. The last group of checks covers logging and the
 * destruction of a link whose target still runs.
 */
#include "debug/GdbServerClientLink.h"

#include "GdbFakeServer.h"
#include "base/HException.h"
#include "debug/GdbServerBreakpoint.h"

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port that nothing listens on.
int unusedPort()
{
    // Binding with port 0, left by the zeroed address, makes the system pick a free port. The
    // socket never listens and is closed at once, so a later connection to that port is refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // getsockname takes the buffer size in this variable and writes the real size back, so it
    // cannot be a constant.
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(probe);
    // The port is stored in network byte order and has to be turned round for use as a plain
    // number.
    return ntohs(address.sin_port);
}

// Each test gets its own fixture, and with it a new server process and empty recordings.
class GdbServerClientLinkTest : public ::testing::Test
{
protected:
    // The sink is borrowed, not owned: callers keep it on the stack and declare it before the
    // link, so that it outlives the link.
    std::unique_ptr<GdbServerClientLink> connectTo(const char *scenario, RecordingSink *sink = nullptr,
                                                   bool ignoreChecksumErrors = false,
                                                   const QString &logFile = QString(),
                                                   const QString &descriptionFile = QString())
    {
        // An unknown scenario name has port 0 in the server's table, so a misspelt name fails as
        // an invalid port and not as a strange protocol error.
        return std::make_unique<GdbServerClientLink>(sink, 32, server.port(scenario), QStringLiteral("127.0.0.1"), 2,
                                                     ignoreChecksumErrors, 0, logFile, descriptionFile);
    }

    // The failure text of connecting to a server of that scenario; empty when it connects.
    std::string connectError(const char *scenario)
    {
        try {
            // The link is a temporary, so a successful connection is closed again before the
            // function returns.
            connectTo(scenario);
        } catch (const HException &e) {
            return e.message;
        }
        return std::string();
    }

    // Links are local to the test bodies and are gone before this member ends the server process.
    GdbFakeServer server;
};

// Waits for up to 500 rounds of 20 ms, about ten seconds, and returns silently when time runs out.
// Callers must check justStopped themselves.
void waitUntilStopped(GdbServerClientLink &link, bool &justStopped)
{
    // The link is asked before each wait, since data it has already taken from the socket would no
    // longer wake poll.
    for (int i = 0; i < 500 && !link.pollStopped(justStopped); ++i) {
        pollfd wait{link.descriptor, POLLIN, 0};
        ::poll(&wait, 1, 20);
    }
}

} // namespace

TEST_F(GdbServerClientLinkTest, HandshakeOutcomes)
{
    // An empty error means the handshake must succeed. The rows fix two limits: 0x80 is accepted
    // as a packet size and 0x7f is not, and one rejected packet is sent again while endless
    // rejection gives up.
    const struct
    {
        const char *scenario;
        const char *error;
    } cases[] = {
        {"default", ""},
        {"packet-size-80", ""},
        {"packet-size-huge", ""},
        {"packet-size-7f", "invalid packet size"},
        {"no-packet-size", "invalid packet size"},
        {"packet-size-bad", "invalid packet size"},
        {"must-reply", "unexpected reply"},
        {"bad-ack", "unexpected result"},
        {"nak-once", ""},
        {"nak-forever", "packet not acknowledged by the GDB server"},
        {"upper-checksum", ""},
        {"plus-prefix", "$ expected"},
        {"minus-prefix", ""},
        {"threads", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scenario);
        EXPECT_EQ(connectError(c.scenario), c.error);
    }
}

TEST_F(GdbServerClientLinkTest, PacketSizeIsCappedAndFeaturesAreRead)
{
    // A huge offer is held down to 0x10000, which bounds the buffers the link needs. The flags
    // show that an optional feature is used just when the server has announced it.
    const struct
    {
        const char *scenario;
        std::uint32_t packetSize;
        bool memoryMap;
        bool features;
    } cases[] = {
        {"default", 0x1000, true, true},
        {"packet-size-80", 0x80, true, true},
        {"packet-size-huge", 0x10000, false, true},
        {"no-features", 0x400, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scenario);
        auto link = connectTo(c.scenario);
        EXPECT_EQ(link->packetSize(), c.packetSize);
        EXPECT_EQ(link->memoryMapSupported, c.memoryMap);
        EXPECT_EQ(link->featuresSupported, c.features);
        // In this table the default server alone announces vCont; the other three must leave the
        // flag off.
        EXPECT_TRUE(link->vContSupported == (std::strcmp(c.scenario, "no-features") != 0
                                             && std::strcmp(c.scenario, "packet-size-80") != 0
                                             && std::strcmp(c.scenario, "packet-size-huge") != 0));
        // The protocol starts with a stopped target, so a new link counts as halted before any
        // command.
        EXPECT_TRUE(link->isHalted());
    }
}

TEST_F(GdbServerClientLinkTest, HandshakeSendsThreadSelectionOnlyWhenOffered)
{
    for (const char *scenario : {"threads", "default"}) {
        SCOPED_TRACE(scenario);
        {
            // The inner scope ends the connection, so the recording read below is complete.
            auto link = connectTo(scenario);
            EXPECT_EQ(link->threadsSupported, std::strcmp(scenario, "threads") == 0);
            EXPECT_EQ(link->multiprocessSupported, std::strcmp(scenario, "threads") == 0);
        }
        const QByteArray sent = server.recorded(scenario);
        EXPECT_TRUE(sent.startsWith("$qSupported:vContSupported+#"));
        // The number after # is the sum of the packet's characters modulo 256. For the single
        // character ! that is its own code, 0x21.
        EXPECT_TRUE(sent.contains("$vMustReplyEmpty#") && sent.contains("$QStartNoAckMode#") && sent.contains("$!#21"));
        // The packet selects any thread of any process. A server that has not offered threads
        // might answer it with an error, so it must not be sent there.
        EXPECT_EQ(sent.contains("$Hgp0.0#"), std::strcmp(scenario, "threads") == 0);
    }
}

TEST_F(GdbServerClientLinkTest, ServerWithoutNoAckModeIsAcknowledgedThroughout)
{
    RecordingSink sink;
    {
        auto link = connectTo("no-noack", &sink);
        // The server refused to drop acknowledgements, so the link has to go on sending "+" for
        // the rest of the session.
        EXPECT_TRUE(link->isAcknowledging());
        std::uint8_t bytes[8] = {};
        ASSERT_TRUE(link->readMemory(0x20000000, 8, bytes));
        // Test memory holds i * 7 + 3 at offset i, so the second byte is 10.
        EXPECT_EQ(bytes[1], 10);
        link->singleStep(true);
        EXPECT_EQ(sink.output, "step\n");
        EXPECT_EQ(link->monitorCommand("x"), QByteArray("OK"));
    }
    // One "+" for each packet the server sent: the memory reply, the step's console output, its
    // dropped reply and its stop, the monitor command's two outputs and its reply.
    const QByteArray sent = server.recorded("no-noack");
    // Four handshake packets, with one "+" after each reply and before the next packet. A missing
    // one would leave this server waiting, an extra one would be taken for the answer to a later
    // packet.
    EXPECT_TRUE(sent.startsWith("$qSupported:vContSupported+#6c+$vMustReplyEmpty#3a+$QStartNoAckMode#b0+$!#21+"));
    EXPECT_TRUE(sent.contains("$m20000000,8#53+$vCont;s:0#22+++$qRcmd,78#92"));
    // The counterpart: once the server agrees to no-ack mode the link stops acknowledging.
    auto other = connectTo("default");
    EXPECT_FALSE(other->isAcknowledging());
}

TEST_F(GdbServerClientLinkTest, PortsOutsideTheRangeAndRefusedConnectionsFail)
{
    // Port numbers run from 1 to 65535. The check comes before any connection attempt, so the
    // message names the number as given and not as cut to 16 bits.
    for (int port : {0, -1, 65536, 70000}) {
        SCOPED_TRACE(port);
        try {
            GdbServerClientLink link(nullptr, 32, port, QStringLiteral("127.0.0.1"), 1, false, 0, QString(), QString());
            ADD_FAILURE() << "connected";
        } catch (const HException &e) {
            EXPECT_EQ(e.message, "invalid port number " + std::to_string(port));
        }
    }
    const int freePort = unusedPort();
    try {
        GdbServerClientLink link(nullptr, 32, freePort, QStringLiteral("127.0.0.1"), -1, false, 0, QString(), QString());
        ADD_FAILURE() << "connected";
    } catch (const HException &e) {
        // The message names host and port, so that a wrong setting can be told from a server that
        // is not running.
        EXPECT_EQ(e.message, "unable to connect to 127.0.0.1:" + std::to_string(freePort));
    }
}

// If bytes beyond the buffer were left out of the sum, both cases would fail with a checksum error
// instead of the results expected here.
TEST_F(GdbServerClientLinkTest, LongRepliesAreCutToTheBufferWithTheChecksumOverAllBytes)
{
    // The qSupported reply goes into a 1024-byte buffer: a packet size at its end is lost,
    // one at its start is kept; the checksum covers every byte either way.
    EXPECT_EQ(connectError("long-supported-tail"), "invalid packet size");
    EXPECT_EQ(connectError("long-supported-head"), "");
}

TEST_F(GdbServerClientLinkTest, ChecksumErrorsFailUnlessIgnored)
{
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        // Connecting works in both modes, as does the write below, so the wrong checksum comes
        // later, in the reply to the memory read.
        auto link = connectTo("bad-checksum", nullptr, ignore);
        std::uint8_t bytes[2] = {};
        link->writeMemory(0x20000000, 2, reinterpret_cast<const std::uint8_t *>("\x12\x34"));
        if (ignore) {
            EXPECT_TRUE(link->readMemory(0x20000000, 2, bytes));
            // When checksum errors are ignored the data is used as received, so the byte just
            // written comes back.
            EXPECT_EQ(bytes[0], 0x12);
        } else {
            try {
                link->readMemory(0x20000000, 2, bytes);
                ADD_FAILURE() << "accepted";
            } catch (const HException &e) {
                EXPECT_EQ(e.message, "checksum error");
            }
        }
    }
}

TEST_F(GdbServerClientLinkTest, FramingOfSentPackets)
{
    {
        auto link = connectTo("default");
        // The explicit length 0 makes a packet without content. It still goes out framed, as $#00,
        // because the sum of no characters is zero.
        link->sendPacket("", 0);
        EXPECT_EQ(link->receiveReply(true), 0);
        char buffer[4] = {'x', 'x', 'x', 'x'};
        // With no capacity nothing may be stored, not even a terminating zero, so the first x has
        // to survive.
        EXPECT_EQ(link->receivePacket(buffer, 0), 0);
        EXPECT_EQ(buffer[0], 'x');
        try {
            // One character more than the 0x1000 this server accepts. The length is checked before
            // sending, since the server could not take the packet whole.
            link->sendPacket(std::string(0x1001, 'a').c_str());
            ADD_FAILURE() << "sent";
        } catch (const HException &e) {
            EXPECT_EQ(e.message, "packet too long for the GDB server");
        }
    }
    const QByteArray sent = server.recorded("default");
    EXPECT_TRUE(sent.contains("$#00"));
    EXPECT_TRUE(sent.contains("$qSupported:vContSupported+#6c"));
}

TEST_F(GdbServerClientLinkTest, ReadsAndWritesMemoryInChunks)
{
    // The second scenario forces very small packets, so the same transfers are split many times
    // and every split has to continue at the right address.
    for (const char *scenario : {"default", "packet-size-80"}) {
        SCOPED_TRACE(scenario);
        {
            auto link = connectTo(scenario);
            std::vector<std::uint8_t> expected(5000);
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = std::uint8_t(i * 7 + 3);
            // The buffer starts as 0xAA and not as zeros, so bytes that no chunk filled stand out
            // from the expected pattern.
            std::vector<std::uint8_t> read(5000, 0xAA);
            // With reads of 2044 bytes the 5000 need three packets, the last for 912 bytes; with
            // reads of 60 bytes they need 84.
            ASSERT_TRUE(link->readMemory(0x20000000, 5000, read.data()));
            EXPECT_EQ(read, expected);

            std::vector<std::uint8_t> data(300);
            for (std::size_t i = 0; i < data.size(); ++i)
                data[i] = std::uint8_t(255 - i);
            ASSERT_TRUE(link->writeMemory(0x20000100, 300, data.data()));
            std::vector<std::uint8_t> back(300);
            ASSERT_TRUE(link->readMemory(0x20000100, 300, back.data()));
            EXPECT_EQ(back, data);
            // A length of zero is a success, so callers need not test for empty ranges.
            EXPECT_TRUE(link->readMemory(0x20000000, 0, read.data()));
            EXPECT_TRUE(link->writeMemory(0x20000000, 0, data.data()));
        }
        const QByteArray sent = server.recorded(scenario);
        if (std::strcmp(scenario, "default") == 0) {
            // 0x1000 / 2 - 4 bytes a read, 0x1000 / 2 - 64 a write.
            EXPECT_TRUE(sent.contains("$m20000000,7fc#"));
            EXPECT_TRUE(sent.contains("$M20000100,12c:"));
        } else {
            // With 128-byte packets the usual write chunk is 0: the chunk is what fits instead.
            EXPECT_TRUE(sent.contains("$m20000000,3c#"));
            // The next write starts at 0x100 + 0x36 = 0x136, directly behind the first, so no byte
            // is skipped or written twice.
            EXPECT_TRUE(sent.contains("$M20000100,36:"));
            EXPECT_TRUE(sent.contains("$M20000136,36:"));
        }
    }
}

TEST_F(GdbServerClientLinkTest, RefusedOrShortMemoryRepliesFail)
{
    // The replies are too short, an error, or a refusal because the address lies in none of the
    // server's memory regions. A failed read is reported as false and does not throw, so the link
    // stays usable.
    const struct
    {
        const char *scenario;
        std::uint32_t address;
    } cases[] = {
        {"short-memory", 0x20000000},
        {"error-memory", 0x20000000},
        {"default", 0x40000000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scenario);
        auto link = connectTo(c.scenario);
        std::uint8_t bytes[16] = {};
        EXPECT_FALSE(link->readMemory(c.address, 16, bytes));
    }
    auto link = connectTo("refuse-writes");
    const std::uint8_t data[4] = {1, 2, 3, 4};
    // A write counts as done when the server confirms it, not when the packet has been sent.
    EXPECT_FALSE(link->writeMemory(0x20000000, 4, data));
}

TEST_F(GdbServerClientLinkTest, MemoryOfARunningTargetOnlyWhenAllowed)
{
    {
        auto link = connectTo("default");
        link->resume();
        EXPECT_FALSE(link->isHalted());
        std::uint8_t bytes[4] = {};
        // Both settings are assigned explicitly, so the test does not depend on the default of the
        // flag.
        link->allowMemoryAccessWhileRunning = false;
        EXPECT_FALSE(link->readMemory(0x20000000, 4, bytes));
        EXPECT_FALSE(link->writeMemory(0x20000000, 4, bytes));
        link->allowMemoryAccessWhileRunning = true;
        // The address differs from the refused one by 4, so that the recording can tell the two
        // reads apart.
        EXPECT_TRUE(link->readMemory(0x20000004, 4, bytes));
        // The argument makes the call wait for the stop, so the halted state can be checked right
        // after it.
        link->interrupt(true);
        EXPECT_TRUE(link->isHalted());
    }
    const QByteArray sent = server.recorded("default");
    // A refused access must be stopped inside the link. It is not enough that it fails, because
    // even asking could disturb a running target.
    EXPECT_FALSE(sent.contains("$m20000000,4#"));
    EXPECT_TRUE(sent.contains("$m20000004,4#"));
}

TEST_F(GdbServerClientLinkTest, RegisterRepliesThatAreErrorsEmptyOrShortFail)
{
    auto link = connectTo("register-errors");
    // Registers 5, 6 and 7 get the three bad replies and 8 a good one, so a bad reply must not
    // spoil the reads that follow. Register 40 is refused for reading and for writing.
    const struct
    {
        int regnum;
        bool ok;
    } cases[] = {{5, false}, {6, false}, {7, false}, {8, true}, {40, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.regnum);
        std::uint8_t bytes[4] = {};
        EXPECT_EQ(link->readRegister(c.regnum, bytes, 4), c.ok);
        if (c.ok) {
            EXPECT_EQ(bytes[0], 0x20);
        }
    }
    // Registers travel as bytes in target order; these are the little-endian bytes of 0x12345678.
    const std::uint8_t value[4] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_TRUE(link->writeRegister(8, value, 4));
    // Reading into a new buffer shows that the server took the value, not just that it answered.
    std::uint8_t bytes[4] = {};
    EXPECT_TRUE(link->readRegister(8, bytes, 4));
    EXPECT_EQ(std::memcmp(bytes, value, 4), 0);
    EXPECT_FALSE(link->writeRegister(40, value, 4));
}

TEST_F(GdbServerClientLinkTest, GeneralRegisterBlock)
{
    {
        auto link = connectTo("default");
        std::uint8_t block[200] = {};
        // The result is the number of bytes received, not the capacity: 33 registers of 4 bytes
        // make 132, although 200 would fit.
        ASSERT_EQ(link->readGeneralRegisters(block, 200), 132);
        // Register 1 begins at byte 4, behind the four bytes of register 0.
        EXPECT_EQ(block[4], 0x04);
        EXPECT_EQ(block[5], 0x10);
        // Changes register 1 in the block; reading that register alone afterwards proves that both
        // routes reach the same state.
        block[4] = 0x99;
        EXPECT_TRUE(link->writeGeneralRegisters(block, 132));
        std::uint8_t one[4] = {};
        ASSERT_TRUE(link->readRegister(1, one, 4));
        EXPECT_EQ(one[0], 0x99);
    }
    {
        // This reply is run-length encoded. The run of 2s begins in the low half of 0x12 and goes
        // on through two more bytes, so runs have to be expanded by hex digit and not by byte.
        auto link = connectTo("rle-g");
        std::uint8_t block[16] = {};
        ASSERT_EQ(link->readGeneralRegisters(block, 16), 6);
        const std::uint8_t expected[6] = {0, 0, 0, 0x12, 0x22, 0x22};
        EXPECT_EQ(std::memcmp(block, expected, 6), 0);
    }
    for (const char *scenario : {"g-error", "refuse-writes"}) {
        SCOPED_TRACE(scenario);
        auto link = connectTo(scenario);
        std::uint8_t block[132] = {};
        if (std::strcmp(scenario, "g-error") == 0) {
            // An error is -1, which keeps it apart from a valid but empty block of 0 bytes.
            EXPECT_EQ(link->readGeneralRegisters(block, 132), -1);
        } else {
            EXPECT_FALSE(link->writeGeneralRegisters(block, 132));
        }
    }
}

// These helpers are static, so the test needs no fixture and starts no server.
TEST(GdbServerClientLinkTextTest, HexDecoding)
{
    // A star repeats the digit before it by the code of the next character minus 29. A space is
    // 32, so "0* " is four zeros or two bytes; an exclamation mark is 33, so "1*!" is five ones,
    // two bytes and a lone digit that is dropped. Decoding ends at the capacity, at a character
    // that is not hex, at a run with nothing to repeat and at a star without a count, and keeps
    // the bytes finished so far.
    const struct
    {
        const char *text;
        int capacity;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"0* ", 8, {0, 0}},
        {"0* ", 1, {0}},
        {"aBcD", 8, {0xab, 0xcd}},
        {"abc", 8, {0xab}},
        {"", 8, {}},
        {"*a12", 8, {}},
        {"1g22", 8, {}},
        {"12*", 8, {0x12}},
        {"1*!", 8, {0x11, 0x11}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::uint8_t out[8] = {};
        const int count = GdbServerClientLink::hexToBytes(out, c.text, c.capacity);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + count), c.bytes);
    }
    std::uint8_t out[4] = {};
    // This variant takes plain pairs and does not expand runs, so the star ends it at once with no
    // bytes.
    EXPECT_EQ(GdbServerClientLink::hexPairsToBytes(out, "0* ", 3, 4), 0);
    EXPECT_EQ(GdbServerClientLink::hexPairsToBytes(out, "FFee", 4, 4), 2);
    EXPECT_EQ(out[0], 0xff);
    EXPECT_EQ(out[1], 0xee);
}

TEST(GdbServerClientLinkTextTest, ErrorRepliesAndPrintableForms)
{
    // An error is a capital E with exactly two hex digits, or E followed by a dot and a message.
    // The exact length matters because register and memory data are hex too: "E012" must pass as
    // data.
    const struct
    {
        const char *reply;
        bool error;
    } replies[] = {{"E01", true}, {"E0e", true}, {"EA0", true}, {"E.message", true}, {"E0", false},
                   {"E012", false}, {"OK", false}, {"", false}, {"e01", false}};
    for (const auto &c : replies) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(GdbServerClientLink::isErrorReply(c.reply, int(std::strlen(c.reply))), c.error);
    }
    // Bytes that do not print appear as two hex digits in brackets, so a line feed in a packet
    // cannot break a log line.
    EXPECT_EQ(GdbServerClientLink::printable("a\n\xff~\x7f", 5), QStringLiteral("a[0a][ff]~\x7f"));
    // The length is passed in, so a zero byte is shown like other control bytes and does not end
    // the text.
    EXPECT_EQ(GdbServerClientLink::printable("x\0y", 3), QStringLiteral("x[00]y"));
}

TEST_F(GdbServerClientLinkTest, TargetDescriptionWithIncludes)
{
    auto link = connectTo("default");
    const GdbServerRegisters &regs = link->registers;
    // Asserted, not just expected, because the table below indexes the list up to 35.
    ASSERT_EQ(regs.size(), 36u);
    EXPECT_TRUE(link->hasTargetDescription());
    // Offsets add up the sizes in list order, whatever the register numbers are: pc is at 32 * 4 =
    // 128, the 16 bytes of "wide" move "after" from 132 to 148, and csr follows at 152 despite its
    // number 4096.
    const struct
    {
        int index;
        const char *name;
        int regnum;
        int bitSize;
        int offset;
    } cases[] = {
        {0, "x0", 0, 32, 0},       {31, "x31", 31, 32, 124},     {32, "pc", 32, 32, 128},
        {33, "wide", 70, 128, 132}, {34, "after", 71, 32, 148}, {35, "csr", 4096, 16, 152},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const GdbServerRegister &reg = regs[std::size_t(c.index)];
        EXPECT_EQ(reg.name, QString::fromLatin1(c.name));
        EXPECT_EQ(reg.regnum, c.regnum);
        EXPECT_EQ(reg.bitSize, c.bitSize);
        EXPECT_EQ(reg.offset, c.offset);
    }
    // The end of the last register: csr starts at 152 and takes 2 bytes.
    EXPECT_EQ(regs.generalSize, 154);
}

TEST_F(GdbServerClientLinkTest, IncludesThatCannotBeReadEnd)
{
    // A bad include costs its own registers and nothing more: connecting still succeeds and what
    // was read elsewhere is kept. Without the bounds, documents that include each other would be
    // read without end.
    const struct
    {
        const char *scenario;
        std::size_t registers;
    } cases[] = {
        {"include-empty", 33},     // an empty href and one the server does not know are dropped
        {"include-cycle", 33},     // a.xml and b.xml include each other and target.xml
        {"include-deep", 15},      // 39 nested documents; the reading stops at the depth bound
        {"xfer-no-progress", 0},   // "m" without data ends the transfer
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scenario);
        auto link = connectTo(c.scenario);
        EXPECT_EQ(link->registers.size(), c.registers);
    }
}

TEST_F(GdbServerClientLinkTest, LocalTargetDescriptionReplacesTheServers)
{
    // The second server offers no description at all, so the local file must work without one to
    // replace.
    for (const char *scenario : {"default", "no-features"}) {
        SCOPED_TRACE(scenario);
        const QString path = server.filePath(QStringLiteral("target.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<target><feature><reg name=\"A0\" bitsize=\"32\" regnum=\"10\"/><reg name=\"a1\"/></feature></target>");
        // Closing writes the buffered text to disk before the link opens the file by its path.
        file.close();
        auto link = connectTo(scenario, nullptr, false, QString(), path);
        ASSERT_EQ(link->registers.size(), 2u);
        // Names are turned to lower case, so "A0" in the file is found as "a0".
        EXPECT_EQ(link->registers[0].name, QStringLiteral("a0"));
        // A register without a number takes the one after its predecessor, here 10 + 1.
        EXPECT_EQ(link->registers[1].regnum, 11);
        EXPECT_TRUE(link->hasTargetDescription());
    }
    try {
        // A local file that was asked for and cannot be read is an error. Falling back to the
        // server's description would hide the wrong path.
        connectTo("default", nullptr, false, QString(), server.filePath(QStringLiteral("none.xml")));
        ADD_FAILURE() << "connected";
    } catch (const HException &e) {
        EXPECT_NE(e.message.find("none.xml"), std::string::npos);
    }
}

TEST_F(GdbServerClientLinkTest, MemoryMap)
{
    auto link = connectTo("default");
    ASSERT_EQ(link->memoryRegions.size(), 4u);
    // The regions keep an order that is not sorted by address, so a lookup cannot assume ascending
    // starts. Regions without a block size have 0 there.
    const struct
    {
        int kind;
        std::uint32_t start;
        std::uint32_t length;
        std::uint32_t blockSize;
    } cases[] = {{2, 0, 0x10000, 0x1000}, {1, 0x20000000, 0x10000, 0}, {0, 0x1fff0000, 0x800, 0}, {2, 0x08000000, 0x100, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(link->memoryRegions[i].kind, cases[i].kind);
        EXPECT_EQ(link->memoryRegions[i].start, cases[i].start);
        EXPECT_EQ(link->memoryRegions[i].length, cases[i].length);
        EXPECT_EQ(link->memoryRegions[i].blockSize, cases[i].blockSize);
    }
    // A region's end is exclusive: with start 0 and length 0x10000 the last address inside is
    // 0xffff.
    EXPECT_EQ(link->regionKind(0xffff), 2);
    // Kind 0 is also the answer for an address outside all regions, so it does not prove that a
    // region exists; findRegion tells the two apart by returning null.
    EXPECT_EQ(link->regionKind(0x10000), 0);
    EXPECT_EQ(link->regionKind(0x2000ffff), 1);
    EXPECT_EQ(link->findRegion(0x30000000), nullptr);
}

TEST_F(GdbServerClientLinkTest, FlashEraseWriteAndDone)
{
    for (const char *scenario : {"default", "packet-size-80"}) {
        SCOPED_TRACE(scenario);
        {
            auto link = connectTo(scenario);
            std::vector<std::uint8_t> data(3000);
            // The repeating pattern mixes the characters that have a meaning in packet framing
            // with a zero byte and two plain letters, so both escaping and binary data are tested.
            for (std::size_t i = 0; i < data.size(); ++i)
                data[i] = "#$*}\0ab"[i % 7];
            // The order matters: erase, then write, then done. The data is read back after
            // flashDone, which lets the server finish the writes.
            ASSERT_TRUE(link->flashErase(0x1000, 0x1000));
            ASSERT_TRUE(link->flashWrite(0x1000, std::uint32_t(data.size()), data.data()));
            EXPECT_TRUE(link->flashWrite(0x1000, 0, data.data()));
            ASSERT_TRUE(link->flashDone());
            std::vector<std::uint8_t> back(data.size());
            ASSERT_TRUE(link->readMemory(0x1000, std::uint32_t(back.size()), back.data()));
            EXPECT_EQ(back, data);
        }
        const QByteArray sent = server.recorded(scenario);
        EXPECT_TRUE(sent.contains("$vFlashErase:00001000,00001000#"));
        // A special character is sent as } and the character with bit 0x20 flipped: # is 0x23 and
        // becomes 0x03, and } itself becomes ]. The length 11 is given because the data contains a
        // zero byte, which would end a plain string.
        EXPECT_TRUE(sent.contains(QByteArray("$vFlashWrite:1000:") + QByteArray("}\x03}\x04}\x0a}]\0ab", 11)));
        EXPECT_TRUE(sent.contains("$vFlashDone#"));
    }
}

TEST_F(GdbServerClientLinkTest, FlashNeedsTheMemoryMapAndOkReplies)
{
    const std::uint8_t data[4] = {1, 2, 3, 4};
    {
        {
            // Without a memory map the link does not know where flash is, so it refuses by itself;
            // the recording below shows that no flash packet went out.
            auto link = connectTo("no-features");
            EXPECT_FALSE(link->flashErase(0, 0x1000));
            EXPECT_FALSE(link->flashWrite(0, 4, data));
            EXPECT_FALSE(link->flashDone());
        }
        EXPECT_FALSE(server.recorded("no-features").contains("vFlash"));
    }
    // Here the packets are sent and the server turns them down, and the caller sees the same
    // false.
    auto link = connectTo("refuse-writes");
    EXPECT_FALSE(link->flashErase(0, 0x1000));
    EXPECT_FALSE(link->flashWrite(0, 4, data));
    EXPECT_FALSE(link->flashDone());
}

TEST_F(GdbServerClientLinkTest, BreakpointPackets)
{
    // Z inserts and z removes. Address and kind are written in hex without leading zeros, so a
    // kind of 16 appears as 10, and 0x80000000 must not be extended as a negative number.
    const struct
    {
        int type;
        std::uint64_t address;
        std::uint64_t kind;
        bool insert;
        const char *packet;
    } cases[] = {
        {1, 0x2000, 2, true, "Z1,2000,2"},
        {0, 0x80000000, 4, false, "z0,80000000,4"},
        {4, 0x1000, 16, true, "Z4,1000,10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.packet);
        GdbServerBreakpoint breakpoint;
        breakpoint.type = c.type;
        breakpoint.address = c.address;
        breakpoint.kind = c.kind;
        EXPECT_EQ(GdbServerClientLink::breakpointPacket(breakpoint, c.insert), QByteArray(c.packet));
    }
    // Removing reports a refusal just as inserting does, so the caller can keep its own list in
    // step with the server.
    const struct
    {
        const char *scenario;
        int type;
        bool insert;
        bool accepted;
    } replies[] = {
        {"default", 1, true, true},     {"default", 1, false, true},
        {"default", 2, true, false},    // an empty reply: the server has no such breakpoint
        {"refuse-writes", 1, true, false}, {"refuse-writes", 1, false, false},
    };
    for (const auto &c : replies) {
        SCOPED_TRACE(std::string(c.scenario) + " " + std::to_string(c.type) + (c.insert ? " Z" : " z"));
        auto link = connectTo(c.scenario);
        GdbServerBreakpoint breakpoint;
        breakpoint.type = c.type;
        breakpoint.address = 0x1000;
        breakpoint.kind = 2;
        EXPECT_EQ(link->sendBreakpoint(breakpoint, c.insert), c.accepted);
    }
}

TEST_F(GdbServerClientLinkTest, ResumeStopsAtABreakpointSeenByPolling)
{
    for (const char *scenario : {"default", "exit-first"}) {
        SCOPED_TRACE(scenario);
        RecordingSink sink;
        auto link = connectTo(scenario, &sink);
        // Starts as true so that the call has to clear it. A target that is already halted reports
        // stopped, but not as news.
        bool justStopped = true;
        EXPECT_TRUE(link->pollStopped(justStopped));
        EXPECT_FALSE(justStopped);
        GdbServerBreakpoint breakpoint;
        breakpoint.address = 0x1040;
        breakpoint.kind = 2;
        // Asserted because without the breakpoint the target would not stop, and the wait below
        // would use its full time.
        ASSERT_TRUE(link->sendBreakpoint(breakpoint, true));
        link->resume();
        EXPECT_FALSE(link->isHalted());
        waitUntilStopped(*link, justStopped);
        EXPECT_TRUE(justStopped);
        EXPECT_TRUE(link->isHalted());
        // The text arrives while the target runs, mixed with the stop reply, so polling must pass
        // it on and not take it for the stop.
        EXPECT_EQ(sink.output, "running\n");
        std::uint8_t pc[4] = {};
        ASSERT_TRUE(link->readRegister(32, pc, 4));
        // The low byte of 0x1040: the target stopped at the breakpoint itself.
        EXPECT_EQ(pc[0], 0x40);
    }
}

TEST_F(GdbServerClientLinkTest, StepAndInterruptWaitForTheStopAndPassConsoleOutput)
{
    RecordingSink sink;
    {
        auto link = connectTo("default", &sink);
        // With true the call returns after the stop has arrived, so the registers can be read
        // immediately.
        link->singleStep(true);
        EXPECT_TRUE(link->isHalted());
        EXPECT_EQ(sink.output, "step\n");
        std::uint8_t pc[4] = {};
        ASSERT_TRUE(link->readRegister(32, pc, 4));
        EXPECT_EQ(pc[0], 0x82);

        link->interrupt(true); // halted: nothing is sent
        link->resume();
        link->resume();        // running: nothing is sent
        link->interrupt(true);
        EXPECT_TRUE(link->isHalted());
        EXPECT_EQ(sink.output, "step\nrunning\ninterrupted\n");

        // With false the step is just started and the link counts as running until polling sees
        // the stop.
        link->singleStep(false);
        EXPECT_FALSE(link->isHalted());
        bool justStopped = false;
        waitUntilStopped(*link, justStopped);
        EXPECT_TRUE(justStopped);
    }
    const QByteArray sent = server.recorded("default");
    // Three calls to interrupt or leave a running state send one byte: the call on the halted
    // target sends nothing, and neither does the destructor, because the link ends halted.
    EXPECT_EQ(sent.count("\x03"), 1);
    EXPECT_EQ(sent.count("$vCont;c:0#"), 1);
    // One packet for the waiting step and one for the step that was polled.
    EXPECT_EQ(sent.count("$vCont;s:0#"), 2);
}

TEST_F(GdbServerClientLinkTest, MonitorCommands)
{
    RecordingSink sink;
    {
        auto link = connectTo("default", &sink);
        EXPECT_EQ(link->monitorCommand("reset halt"), QByteArray("OK"));
        // Output of the command goes to the sink as it arrives, while the return value is the
        // final reply alone.
        EXPECT_EQ(sink.output, "echo: reset halt\ndone\n");
        // Each byte of the command takes two hex digits and part of the packet goes to the prefix:
        // with 0x1000 this is (4096 - 7) / 2 = 2044 bytes. The longest command must pass and one
        // byte more must fail.
        const int longest = int((link->packetSize() - 7) / 2);
        link->monitorCommand(QByteArray(longest, 'a'));
        try {
            link->monitorCommand(QByteArray(longest + 1, 'b'));
            ADD_FAILURE() << "sent";
        } catch (const HException &e) {
            EXPECT_EQ(e.message, "remote command too long");
        }
        link->monitorCommand(QByteArray());
    }
    const QByteArray sent = server.recorded("default");
    EXPECT_TRUE(sent.contains("$qRcmd,72657365742068616c74#"));
    // The code of b is 0x62, so not even a part of the command that was too long has been sent.
    EXPECT_FALSE(sent.contains("6262"));
    // An empty command is still sent, with no digits behind the comma.
    EXPECT_TRUE(sent.contains("$qRcmd,#"));
}

TEST_F(GdbServerClientLinkTest, TransactionLog)
{
    const QString path = server.filePath(QStringLiteral("gdb.log"));
    {
        auto link = connectTo("default", nullptr, false, path);
        link->resume();
        link->interrupt(true);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    // The log holds both directions in the order they happened, one line for each packet.
    EXPECT_TRUE(log.startsWith("write: $qSupported:vContSupported+#6c\nread: $PacketSize=1000;"));
    EXPECT_TRUE(log.contains("write: $vCont;c:0#"));
    // The interrupt is a single byte outside the packet framing, so it is logged by its code.
    EXPECT_TRUE(log.contains("write: [0x03]\n"));
    // Console output is logged as it came, in hex; the digits spell "interrupted" and a line feed.
    EXPECT_TRUE(log.contains("read: $O696e7465727275707465640a#"));
    try {
        // Missing folders are not created. A log that cannot be opened fails the connection, so
        // the user does not find out after the session that nothing was kept.
        connectTo("default", nullptr, false, server.filePath(QStringLiteral("missing/folder/gdb.log")));
        ADD_FAILURE() << "connected";
    } catch (const HException &e) {
        EXPECT_NE(e.message.find("for writing"), std::string::npos);
    }
}

TEST_F(GdbServerClientLinkTest, DestroyingARunningLinkInterruptsAndNeverThrows)
{
    {
        {
            auto link = connectTo("default");
            link->resume();
        }
        // The interrupt is the last byte sent: the destructor stops the target and adds no further
        // packet.
        EXPECT_TRUE(server.recorded("default").endsWith("\x03"));
    }
    // A server that has gone: the interrupt fails inside the destructor, which carries on.
    auto link = connectTo("vanish-on-run");
    link->resume();
    // Destructors are noexcept by default, so an escaping exception would end the whole test
    // program and not just fail this check.
    EXPECT_NO_THROW(link.reset());
    // A server that does not stop: the destructor gives up waiting.
    auto deaf = connectTo("deaf");
    deaf->resume();
    EXPECT_NO_THROW(deaf.reset());
    // The interrupt went out even though no stop came back, so giving up affects the wait and not
    // the request.
    EXPECT_TRUE(server.recorded("deaf").endsWith("\x03"));
}
