/*
 * Turns each stub command into one request buffer and, where an answer is due, one read of a
 * length known beforehand. A request is a command byte followed by its words and data; it goes out
 * through send, and receive then takes the answer. Both treat a short transfer as an error and
 * throw HException. Nothing matches an answer to its request except their order, so one exchange
 * must finish before the next starts on the same link.
 */
#include "debug/HDataLinkDLC.h"

#include "base/HException.h"
#include "debug/ByteOrder.h"

#include <QtGlobal>

#include <cstring>
#include <limits>
#include <vector>

HDataLinkDLC::HDataLinkDLC(HDataLink &link)
    : m_link(link)
{
}

HDataLinkDLC::~HDataLinkDLC() = default;

int HDataLinkDLC::read(void *buffer, int count)
{
    return m_link.read(buffer, count);
}

int HDataLinkDLC::write(const void *buffer, int count)
{
    return m_link.write(buffer, count);
}

void HDataLinkDLC::send(const void *request, std::size_t length)
{
    // The length is checked before the cast, since the link counts in int and a larger value would
    // not survive the conversion.
    if (length > std::size_t(std::numeric_limits<int>::max()) || write(request, int(length)) != int(length))
        throw HException("write timed out");
}

void HDataLinkDLC::receive(void *reply, std::size_t length)
{
    if (length > std::size_t(std::numeric_limits<int>::max()) || read(reply, int(length)) != int(length))
        throw HException("read timed out");
}

bool HDataLinkDLC::region(std::uint32_t &start, std::uint32_t &size)
{
    const std::uint8_t request = Region;
    send(&request, 1);
    std::uint8_t reply[8];
    receive(reply, sizeof reply);
    start = getUInt32(reply, 0, false);
    size = getUInt32(reply, 4, false);
    return size != 0;
}

std::uint8_t HDataLinkDLC::poke(std::uint32_t address, std::uint32_t length, const void *data)
{
    // Nine header bytes come before the data: command, address, length. Four bytes for 0x20000100
    // go out as 0C 00 01 00 20 04 00 00 00 and then the data, 13 bytes in all.
    std::vector<std::uint8_t> request(9 + std::size_t(length));
    request[0] = Poke;
    putUInt32(request.data(), 1, address, false);
    putUInt32(request.data(), 5, length, false);
    if (length)
        std::memcpy(request.data() + 9, data, length);
    send(request.data(), request.size());
    std::uint8_t status = 0;
    receive(&status, 1);
    return status;
}

std::uint8_t HDataLinkDLC::peek(std::uint32_t address, std::uint32_t length, void *buffer)
{
    std::uint8_t request[9];
    request[0] = Peek;
    putUInt32(request, 1, address, false);
    putUInt32(request, 5, length, false);
    send(request, sizeof request);
    // The status byte leads the data, so both arrive in one read and are split afterwards. The
    // data is copied whatever the status says; the caller has to look at the returned status
    // before using it.
    std::vector<std::uint8_t> reply(1 + std::size_t(length));
    receive(reply.data(), reply.size());
    if (length)
        std::memcpy(buffer, reply.data() + 1, length);
    return reply[0];
}

std::uint32_t HDataLinkDLC::call(std::uint32_t function, std::uint32_t argument0, std::uint32_t argument1,
                                 std::uint32_t argument2, std::uint32_t argument3)
{
    std::uint8_t request[21];
    request[0] = Call;
    const std::uint32_t words[5] = {function, argument0, argument1, argument2, argument3};
    for (int i = 0; i < 5; ++i)
        putUInt32(request, std::size_t(1 + 4 * i), words[i], false);
    send(request, sizeof request);
    std::uint8_t reply[4];
    receive(reply, sizeof reply);
    return getUInt32(reply, 0, false);
}

void HDataLinkDLC::transact(std::uint32_t writeAddress, std::uint32_t writeLength, const void *writeData,
                            std::uint8_t *status, std::uint32_t function, std::uint32_t argument0,
                            std::uint32_t argument1, std::uint32_t argument2, std::uint32_t argument3,
                            std::uint32_t *result, std::uint32_t readAddress, std::uint32_t readLength,
                            void *readData, std::uint8_t *extra)
{
    // A single wanted value is enough to request the full reply, since the stub is only told
    // whether to answer, not which parts.
    const bool noReply = !status && !result && !readData && !extra;
    // The header is 2 bytes plus 9 words of 4, so the data starts at 38.
    std::vector<std::uint8_t> request(38 + std::size_t(writeLength));
    request[0] = Transact;
    request[1] = noReply ? 1 : 0;
    const std::uint32_t words[9] = {writeAddress, writeLength, function, argument0, argument1,
                                    argument2, argument3, readAddress, readLength};
    for (int i = 0; i < 9; ++i)
        putUInt32(request.data(), std::size_t(2 + 4 * i), words[i], false);
    if (writeLength)
        std::memcpy(request.data() + 38, writeData, writeLength);
    send(request.data(), request.size());
    if (noReply)
        return;
    // Status is at 0, the result at 1 to 4, the extra byte at 5 and the data from 6. All of it is
    // read even when some out pointers are null, or the leftover bytes would be taken for the next
    // reply.
    std::vector<std::uint8_t> reply(6 + std::size_t(readLength));
    receive(reply.data(), reply.size());
    if (status)
        *status = reply[0];
    if (result)
        *result = getUInt32(reply.data(), 1, false);
    if (extra)
        *extra = reply[5];
    if (readData && readLength)
        std::memcpy(readData, reply.data() + 6, readLength);
}
