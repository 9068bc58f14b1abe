/*
 * Formats each run of bytes as one text line such as "08000000 01 02"; the entry point is dropped,
 * as the listing has no place for it.
 */
#include "debug/HexBuffer.h"

HexBuffer::HexBuffer(const QString &fileName)
    : RecordCodeBuffer(fileName)
{
}

void HexBuffer::writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count)
{
    std::string line;
    appendHex(line, start, 8);
    for (int i = 0; i < count; ++i) {
        line += ' ';
        appendHex(line, bytes[i], 2);
    }
    line += '\n';
    write(line);
}

void HexBuffer::finish(std::uint32_t)
{
    flush();
    close();
}
