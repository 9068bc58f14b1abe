/*
 * Writes code bytes as TI-TXT. m_expected carries the address after the last record, so
 * consecutive records need no new address line.
 */
#include "debug/TIHexBuffer.h"

TIHexBuffer::TIHexBuffer(const QString &fileName)
    : RecordCodeBuffer(fileName)
{
}

void TIHexBuffer::writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count)
{
    std::string text;
    if (start != m_expected) {
        text += '@';
        appendHex(text, start, 8);
        text += '\n';
    }
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        appendHex(text, bytes[i], 2);
    }
    text += '\n';
    write(text);
    m_expected = start + std::uint32_t(count);
}

void TIHexBuffer::finish(std::uint32_t)
{
    // Flushing first puts bytes still buffered ahead of the closing q.
    flush();
    write(std::string("q\n"));
    close();
}
