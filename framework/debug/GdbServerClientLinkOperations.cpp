/*
 * Turns memory, register, flash, monitor and breakpoint requests into GDB remote protocol packets
 * and judges the replies. A request that expects an answer pairs sendPacket with receiveReply, and
 * the reply must be used before the next receive overwrites it. Larger packets are built in
 * m_scratchBuffer, and memory and flash transfers are cut into pieces that fit m_packetSize. Run
 * control differs: resume and singleStep send without reading an answer, and the stop is picked up
 * through stopSeen by waitForStop or pollStopped, with halted recording the target's state.
 */
#include "debug/GdbServerClientLink.h"

#include "base/HException.h"
#include "debug/GdbServerBreakpoint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The packets the link sends once the connection is up: memory, registers, run control,
// monitor commands, flash and breakpoints.

namespace {

const char hexDigits[] = "0123456789abcdef";

// Writes two digits per byte, high nibble first, so 0x3a becomes "3a", and returns the characters
// written. No terminator is added, so the packet has to be sent with an explicit length.
int appendHex(char *out, const std::uint8_t *data, int count)
{
    for (int i = 0; i < count; ++i) {
        out[2 * i] = hexDigits[data[i] >> 4];
        out[2 * i + 1] = hexDigits[data[i] & 15];
    }
    return 2 * count;
}

} // namespace

// Takes the length as its argument so that it can wrap receiveReply(true): the buffer is filled
// before this body reads it. An empty reply counts as a refusal.
bool GdbServerClientLink::replyIsOk(int length) const
{
    return length == 2 && m_receiveBuffer[0] == 'O' && m_receiveBuffer[1] == 'K';
}

// Gives data bytes per packet, allowing two characters for each. A packet size of 1024 gives 448;
// a size of 128 with a 19-character header gives (128 - 19) / 2 = 54.
std::uint32_t GdbServerClientLink::writeChunkSize(int headerLength) const
{
    // The usual chunk leaves a wide margin; with the smallest packets that margin is all there
    // is, so the chunk is what fits beside the header instead of nothing.
    const std::uint32_t usual = m_packetSize / 2 > 64 ? m_packetSize / 2 - 64 : 0;
    if (usual > 0)
        return usual;
    return (m_packetSize - std::uint32_t(headerLength)) / 2;
}

bool GdbServerClientLink::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    if (!memoryAccessAllowed())
        return false;
    // The reply carries two digits per byte: with 1024-byte packets a request asks for 508 bytes,
    // which come back as 1016 digits.
    const std::uint32_t chunk = m_packetSize / 2 - 4;
    char *packet = m_scratchBuffer.data();
    while (length > 0) {
        const std::uint32_t count = std::min(length, chunk);
        std::snprintf(packet, m_packetSize, "m%x,%x", address, count);
        sendPacket(packet);
        const int replyLength = receiveReply(true);
        // An empty reply is the protocol's way of saying that the request is not supported.
        if (replyLength == 0 || isErrorReply(reply(), replyLength))
            return false;
        // A short reply would leave bytes the caller takes for target memory.
        if (hexPairsToBytes(buffer, reply(), replyLength, int(count)) != int(count))
            return false;
        address += count;
        buffer += count;
        length -= count;
    }
    return true;
}

bool GdbServerClientLink::writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)
{
    if (!memoryAccessAllowed())
        return false;
    // The sample is the longest header possible, with eight digits in both numbers, so one chunk
    // size holds for the whole transfer.
    const std::uint32_t chunk = writeChunkSize(int(std::strlen("M12345678,12345678:")));
    char *packet = m_scratchBuffer.data();
    while (length > 0) {
        const std::uint32_t count = std::min(length, chunk);
        int size = std::snprintf(packet, m_packetSize, "M%x,%x:", address, count);
        size += appendHex(packet + size, data, int(count));
        sendPacket(packet, size);
        if (!replyIsOk(receiveReply(true)))
            return false;
        address += count;
        data += count;
        length -= count;
    }
    return true;
}

bool GdbServerClientLink::readRegister(int regnum, std::uint8_t *buffer, int size)
{
    char packet[32];
    std::snprintf(packet, sizeof packet, "p%x", unsigned(regnum));
    sendPacket(packet);
    const int replyLength = receiveReply(true);
    if (replyLength == 0 || isErrorReply(reply(), replyLength))
        return false;
    // Fewer decoded bytes than asked for means failure, though the buffer may already be partly
    // filled.
    return hexToBytes(buffer, reply(), size) == size;
}

bool GdbServerClientLink::writeRegister(int regnum, const std::uint8_t *data, int size)
{
    char *packet = m_scratchBuffer.data();
    int length = std::snprintf(packet, m_packetSize, "P%x=", unsigned(regnum));
    // Checked before any digits are appended, so they stay inside the packet. The sign is tested
    // first because the cast would turn a negative size into a huge one.
    if (size < 0 || std::uint32_t(length) + 2 * std::uint32_t(size) > m_packetSize)
        return false;
    length += appendHex(packet + length, data, size);
    sendPacket(packet, length);
    return replyIsOk(receiveReply(true));
}

// Returns the number of bytes decoded, which may be below capacity, or -1 on refusal.
// GdbServerRegisters::refresh relies on the count to find where the block ends.
int GdbServerClientLink::readGeneralRegisters(std::uint8_t *buffer, int capacity)
{
    sendPacket("g");
    const int replyLength = receiveReply(true);
    if (replyLength == 0 || isErrorReply(reply(), replyLength))
        return -1;
    return hexToBytes(buffer, reply(), capacity);
}

bool GdbServerClientLink::writeGeneralRegisters(const std::uint8_t *data, int size)
{
    char *packet = m_scratchBuffer.data();
    const int count = std::min(size, int((m_packetSize - 2) / 2));
    packet[0] = 'G';
    const int length = 1 + appendHex(packet + 1, data, count);
    sendPacket(packet, length);
    return replyIsOk(receiveReply(true));
}

// No reply is read here, because the server answers a continue only when the target stops.
void GdbServerClientLink::resume()
{
    if (!halted)
        return;
    sendPacket(vContSupported ? "vCont;c:0" : "c");
    halted = false;
}

// Reads until receiveReply has noted a stop, then consumes the flag so that the same stop is not
// reported twice. A stop noted earlier ends the wait at once.
void GdbServerClientLink::waitForStop()
{
    while (!stopSeen)
        receiveReply(false);
    stopSeen = false;
}

void GdbServerClientLink::singleStep(bool wait)
{
    if (!halted)
        return;
    sendPacket(vContSupported ? "vCont;s:0" : "s");
    // When waiting, halted stays true throughout; otherwise pollStopped has to collect the stop.
    if (wait)
        waitForStop();
    else
        halted = false;
}

void GdbServerClientLink::interrupt(bool wait)
{
    if (halted)
        return;
    if (m_log.isOpen())
        logText(QStringLiteral("write: [0x03]\n"));
    // The interrupt is a single raw byte outside packet framing, hence write and not sendPacket.
    // Without wait, halted stays false until pollStopped sees the stop.
    write("\x03", 1);
    if (wait) {
        waitForStop();
        halted = true;
    }
}

// Drains what has arrived without waiting for more. justStopped is true only in the call that
// moves the link from running to halted; later calls return true with it false.
bool GdbServerClientLink::pollStopped(bool &justStopped)
{
    justStopped = false;
    if (halted)
        return true;
    while (dataAvailable())
        receiveReply(false);
    if (!stopSeen)
        return false;
    halted = true;
    stopSeen = false;
    justStopped = true;
    return true;
}

QByteArray GdbServerClientLink::monitorCommand(const QByteArray &text)
{
    // The prefix takes 6 characters and each command byte two: with 1024-byte packets the limit is
    // 508 bytes, making 1022 characters.
    if (std::uint32_t(text.size()) > (m_packetSize - 7) / 2)
        throw HException("remote command too long");
    char *packet = m_scratchBuffer.data();
    std::memcpy(packet, "qRcmd,", 6);
    const int length = 6 + appendHex(packet + 6, reinterpret_cast<const std::uint8_t *>(text.constData()),
                                     int(text.size()));
    sendPacket(packet, length);
    const int replyLength = receiveReply(true);
    return QByteArray(reply(), replyLength);
}

bool GdbServerClientLink::flashErase(std::uint32_t start, std::uint32_t length)
{
    if (!memoryMapSupported)
        return false;
    char packet[48];
    std::snprintf(packet, sizeof packet, "vFlashErase:%08x,%08x", start, length);
    sendPacket(packet);
    return replyIsOk(receiveReply(true));
}

// Sends raw bytes instead of hex. The four characters with a meaning in the protocol go out as '}'
// and the byte XOR 0x20, so '#' (0x23) becomes '}' followed by 0x03.
bool GdbServerClientLink::flashWrite(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)
{
    if (!memoryMapSupported)
        return false;
    char *packet = m_scratchBuffer.data();
    while (length > 0) {
        const int header = std::snprintf(packet, m_packetSize, "vFlashWrite:%x:", address);
        const std::uint32_t room = m_packetSize - std::uint32_t(header);
        const std::uint32_t chunk = std::min(length, writeChunkSize(header));
        std::uint32_t used = 0;
        std::uint32_t taken = 0;
        while (taken < chunk) {
            const std::uint8_t byte = data[taken];
            const bool escaped = byte == '#' || byte == '$' || byte == '*' || byte == '}';
            if (used + (escaped ? 2 : 1) > room)
                break;
            if (escaped) {
                packet[header + int(used++)] = '}';
                packet[header + int(used++)] = char(byte ^ 0x20);
            } else {
                packet[header + int(used++)] = char(byte);
            }
            ++taken;
        }
        // Without this exit, a packet with no room for data would repeat the loop forever.
        if (taken == 0)
            return false;
        sendPacket(packet, header + int(used));
        if (!replyIsOk(receiveReply(true)))
            return false;
        // Advances by source bytes, not by the characters sent, which escaping makes larger.
        address += taken;
        data += taken;
        length -= taken;
    }
    return true;
}

bool GdbServerClientLink::flashDone()
{
    if (!memoryMapSupported)
        return false;
    sendPacket("vFlashDone");
    return replyIsOk(receiveReply(true));
}

// For example, inserting type 0 at 0x8000000 with kind 2 gives "Z0,8000000,2"; removal differs
// only in the lower-case 'z'.
QByteArray GdbServerClientLink::breakpointPacket(const GdbServerBreakpoint &breakpoint, bool insert)
{
    char packet[64];
    std::snprintf(packet, sizeof packet, "%c%x,%llx,%llx", insert ? 'Z' : 'z', unsigned(breakpoint.type),
                  static_cast<unsigned long long>(breakpoint.address),
                  static_cast<unsigned long long>(breakpoint.kind));
    return QByteArray(packet);
}

bool GdbServerClientLink::sendBreakpoint(const GdbServerBreakpoint &breakpoint, bool insert)
{
    sendPacket(breakpointPacket(breakpoint, insert).constData());
    return replyIsOk(receiveReply(true));
}
