/*
 * Opens a GDB remote protocol session and carries its packets. The constructor connects and runs
 * the handshake, which fixes the packet size that the shared buffers and later length checks
 * depend on. Outgoing payloads go from sendPacket() through framing to the socket. Incoming ones
 * pass through receiveFramed(), after which receiveReply() sorts ordinary replies from stop
 * notices and console output. It records a stop in stopSeen, which interruptBounded() turns into
 * halted.
 */
#include "debug/GdbServerClientLink.h"

#include "base/HException.h"
#include "debug/GdbServerClientLinkHelper.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

#include <poll.h>

namespace {

// The handshake needs a buffer of its own, because the link's buffers get their size from the
// server's first reply.
constexpr int handshakeBufferSize = 1024;
// One console packet yields at most 1023 bytes of text, the last place being kept for the NUL.
constexpr int consoleOutputSize = 1024;
// How long the destructor waits for a running target to stop.
constexpr int destructorStopMilliseconds = 2000;

const char hexDigits[] = "0123456789abcdef";

// Answers 0 to 15, or -1 for anything else. In the checksum test -1 equals no half byte, so a
// garbled digit counts as a mismatch.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Sums the payload bytes modulo 256, without the $ and # around them. "OK" gives 0x4F + 0x4B =
// 0x9A, sent as 9a.
std::uint8_t checksumOf(const char *payload, int length)
{
    std::uint8_t sum = 0;
    for (int i = 0; i < length; ++i)
        sum = std::uint8_t(sum + std::uint8_t(payload[i]));
    return sum;
}

} // namespace

// Runs while the base class's arguments are evaluated, so a bad port throws before a connection is
// tried.
int GdbServerClientLink::checkedPort(int port)
{
    if (port < 1 || port > 65535)
        throw HException(QStringLiteral("invalid port number %1").arg(port));
    return port;
}

GdbServerClientLink::GdbServerClientLink(GdbServerClientLinkHelper *outputSink, int defaultRegisterBits, int port,
                                         const QString &host, int connectTimeoutSeconds, bool ignoreChecksumErrors,
                                         int registerAccessMode, const QString &logFileName,
                                         const QString &targetDescriptionFile)
    : HClientSocketLink(host, checkedPort(port), connectTimeoutSeconds)
    , outputSink(outputSink)
    , registers(registerAccessMode)
    , ignoreChecksumErrors(ignoreChecksumErrors)
    , targetDescriptionFile(targetDescriptionFile)
{
    // The log is opened before the handshake, so the first packets are recorded too.
    if (!logFileName.isEmpty()) {
        m_log.setFileName(logFileName);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw HException(QStringLiteral("Cannot open %1 for writing").arg(logFileName));
    }
    setSendTimeout(10);
    setReceiveTimeout(10);
    handshake(defaultRegisterBits);
}

GdbServerClientLink::~GdbServerClientLink()
{
    // A destructor must not throw: a server that has gone or does not stop is left as it is.
    if (!halted) {
        try {
            // The short timeout bounds a read that stalls inside a packet, since
            // interruptBounded() limits only the wait before each one.
            setReceiveTimeout(1);
            interruptBounded(destructorStopMilliseconds);
        } catch (...) {
        }
    }
}

// The order matters: the packet size must be known before the buffers are sized, the buffers must
// exist before sendPacket() is used, and the feature flags must be set before the memory map and
// registers are read.
void GdbServerClientLink::handshake(int defaultRegisterBits)
{
    char buffer[handshakeBufferSize];
    sendPacketAcknowledged("qSupported:vContSupported+");
    receivePacketAcknowledged(buffer, handshakeBufferSize);
    parseSupported(buffer);
    // A reply without a usable PacketSize leaves 0 here and is refused as well.
    if (m_packetSize < minimumPacketSize)
        throw HException("invalid packet size");
    if (m_packetSize > maximumPacketSize)
        m_packetSize = maximumPacketSize;
    m_receiveBuffer.assign(m_packetSize, '\0');
    m_scratchBuffer.assign(m_packetSize, '\0');
    // The four extra bytes are the $ in front and the # with two digits behind.
    m_transmitBuffer.assign(m_packetSize + 4, '\0');
    setNoDelay(true);

    // An empty answer is how a server reports an unsupported packet, so one that answers this with
    // text is refused.
    sendPacketAcknowledged("vMustReplyEmpty");
    if (receivePacketAcknowledged(buffer, handshakeBufferSize) != 0)
        throw HException("unexpected reply");
    sendPacketAcknowledged("QStartNoAckMode");
    // Only a server that agrees stops acknowledging; one without the mode (qemu's stub is one)
    // goes on acknowledging, and so must the client.
    const int agreed = receivePacketAcknowledged(buffer, handshakeBufferSize);
    m_acknowledging = !(agreed == 2 && buffer[0] == 'O' && buffer[1] == 'K');

    // Asks for extended mode. The answer is read to keep replies paired with requests, but not
    // checked, so a server without the mode is accepted.
    sendPacket("!");
    receivePacket(buffer, handshakeBufferSize);
    if (memoryMapSupported)
        readMemoryMap();
    if (threadsSupported) {
        // Selects any thread for later register and memory packets; with the multiprocess
        // extension the id names a process as well.
        sendPacket(multiprocessSupported ? "Hgp0.0" : "Hgp0");
        receiveReply(true);
    }
    readTargetDescription(defaultRegisterBits);
}

// Whole items are compared, so "multiprocess-" sets nothing, and a feature that is not mentioned
// keeps its flag at false.
void GdbServerClientLink::parseSupported(const char *reply)
{
    const QList<QByteArray> parts = QByteArray(reply).split(';');
    for (const QByteArray &part : parts) {
        if (part.isEmpty())
            continue;
        if (part == "qXfer:memory-map:read+")
            memoryMapSupported = true;
        else if (part == "qXfer:features:read+")
            featuresSupported = true;
        else if (part == "qXfer:threads:read+")
            threadsSupported = true;
        else if (part == "vContSupported+")
            vContSupported = true;
        else if (part == "multiprocess+")
            multiprocessSupported = true;
        else if (part.startsWith("PacketSize=")) {
            bool ok = false;
            // The size is hexadecimal: "PacketSize=3fff" gives 16383. A malformed number becomes
            // 0, which handshake() refuses. One above 32 bits is held at the largest value, so the
            // cast cannot wrap it to a small size.
            const qulonglong size = part.mid(11).toULongLong(&ok, 16);
            m_packetSize = !ok ? 0 : (size > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(size));
        }
    }
}

// Guards the copy in writeFramed(), whose buffer has room for m_packetSize payload bytes and the
// frame.
void GdbServerClientLink::checkPayload(int length) const
{
    if (length < 0 || std::uint32_t(length) > m_packetSize)
        throw HException("packet too long for the GDB server");
}

// Sends "OK" as $OK#9a, six bytes. The separate form needs no transmit buffer, so it also works
// for the first packet, which goes out before that buffer has its size.
void GdbServerClientLink::writeFramed(const char *payload, int length, bool separately)
{
    const std::uint8_t sum = checksumOf(payload, length);
    const char trailer[3] = {'#', hexDigits[sum >> 4], hexDigits[sum & 15]};
    if (separately) {
        write("$", 1);
        write(payload, length);
        write(trailer, 3);
        return;
    }
    char *frame = m_transmitBuffer.data();
    frame[0] = '$';
    std::memcpy(frame + 1, payload, std::size_t(length));
    std::memcpy(frame + 1 + length, trailer, 3);
    write(frame, length + 4);
}

void GdbServerClientLink::logSent(const char *payload, int length)
{
    if (!m_log.isOpen())
        return;
    const std::uint8_t sum = checksumOf(payload, length);
    logText(QStringLiteral("write: $") + printable(payload, length) + QLatin1Char('#')
            + QLatin1Char(hexDigits[sum >> 4]) + QLatin1Char(hexDigits[sum & 15]) + QLatin1Char('\n'));
}

void GdbServerClientLink::sendPacket(const char *payload, int length)
{
    if (length == -1)
        length = int(std::strlen(payload));
    checkPayload(length);
    logSent(payload, length);
    if (m_acknowledging)
        writeAcknowledged(payload, length, false);
    else
        writeFramed(payload, length, false);
}

// Does not call checkPayload(): m_packetSize is still 0 for the first packet, which would be
// refused.
void GdbServerClientLink::sendPacketAcknowledged(const char *payload)
{
    const int length = int(std::strlen(payload));
    logSent(payload, length);
    writeAcknowledged(payload, length, true);
}

void GdbServerClientLink::writeAcknowledged(const char *payload, int length, bool separately)
{
    // A server that never acknowledges must not keep the client sending for ever.
    for (int round = 0; round <= maximumResends; ++round) {
        // Round 0 is the normal transmission, so a packet goes out at most 17 times.
        writeFramed(payload, length, separately);
        char answer = 0;
        read(&answer, 1);
        if (answer == '+')
            return;
        if (answer != '-' && answer != '$')
            throw HException("unexpected result");
    }
    throw HException("packet not acknowledged by the GDB server");
}

int GdbServerClientLink::receiveFramed(char *buffer, int capacity, bool acknowledged)
{
    if (capacity <= 0)
        return 0;
    char c = 0;
    read(&c, 1);
    if (acknowledged) {
        if (c == '+')
            read(&c, 1);
    } else {
        while (c == '-')
            read(&c, 1);
    }
    if (c != '$')
        throw HException("$ expected");
    std::uint8_t sum = 0;
    int stored = 0;
    for (;;) {
        read(&c, 1);
        if (c == '#')
            break;
        sum = std::uint8_t(sum + std::uint8_t(c));
        // Bytes beyond the capacity are dropped but still read and summed, so the checksum holds
        // and the stream stays at a packet boundary. A capacity of 1024 keeps 1023 bytes.
        if (stored < capacity - 1)
            buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    char digits[2];
    read(digits, 2);
    if (!ignoreChecksumErrors && (hexValue(digits[0]) != (sum >> 4) || hexValue(digits[1]) != (sum & 15)))
        throw HException("checksum error");
    if (m_log.isOpen())
        logText(QStringLiteral("read: $") + printable(buffer, stored) + QLatin1Char('#')
                + QString::fromLatin1(digits, 2) + QLatin1Char('\n'));
    // Comes after the checksum test, so a packet that failed it is not acknowledged.
    if (acknowledged)
        write("+", 1);
    return stored;
}

int GdbServerClientLink::receivePacket(char *buffer, int capacity)
{
    return receiveFramed(buffer, capacity, m_acknowledging);
}

int GdbServerClientLink::receivePacketAcknowledged(char *buffer, int capacity)
{
    return receiveFramed(buffer, capacity, true);
}

// Each packet overwrites the previous one, so reply() must be used before the next receive. An
// empty reply also gives 0; without wait the return value alone cannot tell it from a
// notification.
int GdbServerClientLink::receiveReply(bool wait)
{
    for (;;) {
        char *payload = m_receiveBuffer.data();
        const int length = receivePacket(payload, int(m_packetSize));
        const char first = length > 0 ? payload[0] : '\0';
        const bool twoHex = length >= 3 && isHexDigit(payload[1]) && isHexDigit(payload[2]);
        bool notification = false;
        if ((first == 'S' || first == 'T') && twoHex) {
            // "T05" with its details lands here. The stop is only noted; setting halted is left to
            // the code that waits for it.
            stopSeen = true;
            notification = true;
        } else if ((first == 'W' || first == 'X' || first == 'w') && twoHex) {
            // An exit notice is passed over without setting stopSeen.
            notification = true;
        } else if (first == 'N' && length == 1) {
            notification = true;
        } else if (first == 'O' && length == 1) {
            notification = true;
        } else if (first == 'O' && isHexDigit(payload[1])) {
            // "O4869" prints "Hi". "OK" does not get here, since K is no hex digit, and is
            // returned as an ordinary reply.
            char text[consoleOutputSize];
            const int count = hexPairsToBytes(reinterpret_cast<std::uint8_t *>(text), payload + 1, length - 1,
                                              consoleOutputSize - 1);
            text[count] = '\0';
            if (outputSink)
                outputSink->consoleOutput(text);
            notification = true;
        } else if (first == 'F') {
            notification = true;
        }
        if (!notification)
            return length;
        if (!wait)
            return 0;
    }
}

bool GdbServerClientLink::isHexDigit(char c)
{
    return hexValue(c) >= 0;
}

bool GdbServerClientLink::isErrorReply(const char *payload, int length)
{
    if (length < 2 || payload[0] != 'E')
        return false;
    if (payload[1] == '.')
        return true;
    // "E01" is an error and "E0123" is not. Three characters are an odd number, so such a reply
    // cannot be whole bytes of hex data.
    return length == 3 && isHexDigit(payload[1]) && isHexDigit(payload[2]);
}

int GdbServerClientLink::hexToBytes(std::uint8_t *out, const char *text, int capacity)
{
    int produced = 0;
    // Keeps the first digit of a pair until its partner comes, also across a run; a digit left
    // alone at the end is dropped.
    int high = -1;
    char previous = 0;
    const auto take = [&](char c) {
        const int value = hexValue(c);
        if (high < 0) {
            high = value;
        } else {
            out[produced++] = std::uint8_t((high << 4) | value);
            high = -1;
        }
    };
    for (const char *p = text; *p && produced < capacity; ++p) {
        // A NUL after the star fails this test, so p never steps past the end. A star with no
        // digit before it ends the decoding.
        if (*p == '*' && previous && static_cast<unsigned char>(p[1]) > 0x1D) {
            // The count is the character's code less 29. In "0* " the space is 32, so three more
            // zeros follow the first, and the four digits give two zero bytes.
            const int repeats = static_cast<unsigned char>(p[1]) - 29;
            for (int i = 0; i < repeats && produced < capacity; ++i)
                take(previous);
            // Steps over the count character, which could itself be a hex digit.
            ++p;
            continue;
        }
        if (!isHexDigit(*p))
            break;
        previous = *p;
        take(*p);
    }
    return produced;
}

// Both digits must lie within textLength, so no NUL is needed and an odd last digit is ignored.
int GdbServerClientLink::hexPairsToBytes(std::uint8_t *out, const char *text, int textLength, int capacity)
{
    int produced = 0;
    for (int i = 0; i + 1 < textLength && produced < capacity; i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        out[produced++] = std::uint8_t((high << 4) | low);
    }
    return produced;
}

// Bytes outside 0x20 to 0x7F appear as hex in brackets, a line feed as [0a], which keeps each
// packet on one log line.
QString GdbServerClientLink::printable(const char *bytes, int length)
{
    if (length == -1)
        length = int(std::strlen(bytes));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c <= 0x7F) {
            text += QLatin1Char(char(c));
        } else {
            text += QLatin1Char('[');
            text += QLatin1Char(hexDigits[c >> 4]);
            text += QLatin1Char(hexDigits[c & 15]);
            text += QLatin1Char(']');
        }
    }
    return text;
}

void GdbServerClientLink::logText(const QString &text)
{
    if (!m_log.isOpen())
        return;
    m_log.write(text.toUtf8());
    // Flushed after each entry, so the last packets reach the file even if the program ends
    // abnormally.
    m_log.flush();
}

// Gives up without throwing when the time is over or poll() fails; halted then stays false.
void GdbServerClientLink::interruptBounded(int milliseconds)
{
    if (m_log.isOpen())
        logText(QStringLiteral("write: [0x03]\n"));
    // The interrupt is one bare byte, without frame, checksum or acknowledgement.
    write("\x03", 1);
    QElapsedTimer clock;
    clock.start();
    while (!stopSeen) {
        // The remaining time is worked out anew each round, so steady console output does not
        // restart the wait.
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            return;
        pollfd wait{descriptor, POLLIN, 0};
        if (::poll(&wait, 1, int(left)) <= 0)
            return;
        receiveReply(false);
    }
    halted = true;
    // Clears the notice, so a later wait does not take this stop for a new one.
    stopSeen = false;
}
