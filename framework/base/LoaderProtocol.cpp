/*
 * Speaks a request/reply protocol over an HDataLink. A request is the command code and the
 * signature, followed by little-endian words where the command takes arguments; the reply starts
 * with the complement of the code. Nothing is remembered between calls: a function builds its
 * request on the stack, sends it and reads the answer in the same order the target sends it, so a
 * reply left unread would be taken for the next one.
 */
#include "base/LoaderProtocol.h"

#include "base/Encoding.h"
#include "base/HDataLink.h"
#include "base/HException.h"

#include <climits>
#include <cstring>

namespace {

enum Command : unsigned char {
    connectCommand = 1,
    disconnectCommand,
    writeCommand,
    readCommand,
    eraseCommand,
    eraseAllCommand,
    crcCommand,
    infoCommand,
    controlCommand,
};

// The complement is taken as an int, so the cast cuts it back to one byte: writeCommand, 3, gives
// 0xFC.
constexpr unsigned char tagOf(Command command)
{
    return static_cast<unsigned char>(~command);
}

// Shifting makes the byte order independent of the host: 0x12345678 is stored as 78 56 34 12.
void putWord(unsigned char *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

quint32 getWord(const unsigned char *at)
{
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

quint16 getHalf(const unsigned char *at)
{
    return quint16(at[0] | at[1] << 8);
}

void sendHeader(HDataLink &link, Command command)
{
    unsigned char request[5] = {command};
    std::memcpy(request + 1, loaderRequestSignature, 4);
    writeAll(link, request, sizeof request);
}

void sendRangeRequest(HDataLink &link, Command command, quint32 address, quint32 count)
{
    unsigned char request[13] = {command};
    std::memcpy(request + 1, loaderRequestSignature, 4);
    putWord(request + 5, address);
    putWord(request + 9, count);
    writeAll(link, request, sizeof request);
}

// The link layer moves at most INT_MAX bytes a call.
int checkedCount(quint32 count)
{
    if (count > quint32(INT_MAX))
        throw HException("memory range too large");
    return int(count);
}

// Only the tag and the status byte are examined, but replySize bytes, at most 4, are read, so that
// a longer reply leaves nothing behind for the next command. The tag comes first because the
// status of some other reply would mean nothing.
void expectStatus(HDataLink &link, Command command, const char *failure, int replySize = 2)
{
    unsigned char reply[4] = {};
    readAll(link, reply, replySize);
    if (reply[0] != tagOf(command))
        throw HException(std::string(failure) + ", unexpected tag returned");
    if (reply[1] == 0)
        throw HException(failure);
}

quint32 targetCrc(HDataLink &link)
{
    unsigned char reply[6];
    readAll(link, reply, sizeof reply);
    return getWord(reply + 2);
}

} // namespace

void loaderConnect(HDataLink &link, bool waitForAnswer)
{
    link.flush();
    sendHeader(link, connectCommand);
    if (!waitForAnswer)
        return;
    // Status 0xFF asks for another try, any other non-zero status accepts. Ten requests are sent
    // at most, with nine pauses of a second between them; a tenth 0xFF throws without a further
    // pause.
    for (int round = 1;; ++round) {
        unsigned char reply[2];
        readAll(link, reply, sizeof reply);
        if (reply[0] != tagOf(connectCommand))
            throw HException("connect failed, unexpected tag returned");
        if (reply[1] == 0)
            throw HException("connect failed");
        if (reply[1] != 0xFF)
            return;
        if (round == 10)
            throw HException("connect failed");
        sleepMilliseconds(1000);
        link.flush();
        sendHeader(link, connectCommand);
    }
}

void loaderDisconnect(HDataLink &link)
{
    sendHeader(link, disconnectCommand);
    unsigned char reply[2];
    readAll(link, reply, sizeof reply);
    link.flush();
    if (reply[0] != tagOf(disconnectCommand))
        throw HException("disconnect failed, unexpected tag returned");
    if (reply[1] == 0)
        throw HException("disconnect failed");
}

void loaderWriteMemory(HDataLink &link, quint32 address, quint32 count, const void *data)
{
    // Checked before the request goes out: throwing afterwards would leave the target waiting for
    // data.
    const int size = checkedCount(count);
    sendRangeRequest(link, writeCommand, address, count);
    writeAll(link, data, size);
    expectStatus(link, writeCommand, "memory write failed");
}

void loaderReadMemory(HDataLink &link, quint32 address, quint32 count, void *destination)
{
    const int size = checkedCount(count);
    sendRangeRequest(link, readCommand, address, count);
    // The status precedes the data. When the target refuses, this throws and the destination stays
    // untouched.
    expectStatus(link, readCommand, "memory read failed");
    readAll(link, destination, size);
}

bool loaderVerifyMemory(HDataLink &link, quint32 address, quint32 count, const void *expected)
{
    // Only a checksum crosses the link, so the count needs no checkedCount here.
    sendRangeRequest(link, crcCommand, address, count);
    const quint32 hostCrc = crc32(expected, count);
    return targetCrc(link) == hostCrc;
}

quint32 loaderMemoryCrc(HDataLink &link, quint32 address, quint32 count)
{
    sendRangeRequest(link, crcCommand, address, count);
    return targetCrc(link);
}

void loaderEraseMemory(HDataLink &link, quint32 address, quint32 count)
{
    sendRangeRequest(link, eraseCommand, address, count);
    expectStatus(link, eraseCommand, "memory erase failed");
}

void loaderEraseAll(HDataLink &link)
{
    sendHeader(link, eraseAllCommand);
    expectStatus(link, eraseAllCommand, "memory erase all failed", 4);
}

void loaderInfo(HDataLink &link, LoaderInfo &info)
{
    sendHeader(link, infoCommand);
    // One tag byte, 2 halves, 7 words, 2 halves padded to four bytes each and 9 words: 1 + 4 + 28
    // + 8 + 36 = 77.
    unsigned char reply[77];
    readAll(link, reply, sizeof reply);
    if (reply[0] != tagOf(infoCommand))
        throw HException("get loader info failed, unexpected tag returned");
    const unsigned char *at = reply + 1;
    // Filled separately, so the caller's record changes only after a good reply.
    LoaderInfo filled;
    for (quint16 &value : filled.leading) {
        value = getHalf(at);
        at += 2;
    }
    for (quint32 &value : filled.words) {
        value = getWord(at);
        at += 4;
    }
    filled.middle[0] = getHalf(at);
    at += 4;
    filled.middle[1] = getHalf(at);
    at += 4;
    for (int i = 0; i < 9; ++i, at += 4)
        filled.trailing[i] = getWord(at);
    info = filled;
}

quint32 loaderControl(HDataLink &link, quint32 argument1, quint32 argument2, quint32 argument3,
                      quint32 argument4)
{
    unsigned char request[21] = {controlCommand};
    std::memcpy(request + 1, loaderRequestSignature, 4);
    putWord(request + 5, argument1);
    putWord(request + 9, argument2);
    putWord(request + 13, argument3);
    putWord(request + 17, argument4);
    writeAll(link, request, sizeof request);
    // The result word follows the tag directly, with no status byte; 0 is therefore an ordinary
    // result.
    unsigned char reply[5];
    readAll(link, reply, sizeof reply);
    if (reply[0] != tagOf(controlCommand))
        throw HException("control failed, unexpected tag returned");
    return getWord(reply + 1);
}
