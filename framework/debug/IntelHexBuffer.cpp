/*
 * Writes each run of bytes as a checksummed data record, preceded by an extended address record
 * whenever the upper 16 address bits change, and ends the file with the end record.
 */
#include "debug/IntelHexBuffer.h"

IntelHexBuffer::IntelHexBuffer(const QString &fileName)
    : RecordCodeBuffer(fileName)
{
}

void IntelHexBuffer::writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count)
{
    // The initial 0 means no extended record below 64 KiB. A start of 0x08001234 first yields
    // ":020000040800F2", where the bytes sum to 0x0E and the checksum is its negative, 0xF2.
    if ((start >> 16) != (m_lastExtended >> 16)) {
        std::string line = ":";
        std::uint8_t sum = 0;
        for (const std::uint8_t b : {std::uint8_t(2), std::uint8_t(0), std::uint8_t(0), std::uint8_t(4),
                                     std::uint8_t(start >> 24), std::uint8_t(start >> 16)})
            appendSummedByte(line, sum, b);
        appendHex(line, std::uint8_t(-sum), 2);
        line += '\n';
        write(line);
        m_lastExtended = start;
    }
    std::string line = ":";
    std::uint8_t sum = 0;
    appendSummedByte(line, sum, std::uint8_t(count));
    appendSummedByte(line, sum, std::uint8_t(start >> 8));
    appendSummedByte(line, sum, std::uint8_t(start));
    appendSummedByte(line, sum, 0);
    for (int i = 0; i < count; ++i)
        appendSummedByte(line, sum, bytes[i]);
    appendHex(line, std::uint8_t(-sum), 2);
    line += '\n';
    write(line);
}

void IntelHexBuffer::finish(std::uint32_t)
{
    // Pending bytes must go out before the end record, where readers stop.
    flush();
    write(std::string(":00000001FF\n"));
    close();
}
