/*
 * Collects bytes at consecutive addresses into one pending record and hands it to the derived
 * class's writeRecord when it is full, when breaksBefore asks for a cut or when the address jumps.
 */
#include "debug/RecordCodeBuffer.h"

RecordCodeBuffer::RecordCodeBuffer(const QString &fileName)
    : CodeBuffer(fileName)
{
}

void RecordCodeBuffer::setAddress(std::uint32_t address)
{
    if (address == m_current)
        return;
    // Must run before m_current changes, since flush takes the record's length from it.
    flush();
    m_current = m_recordStart = address;
}

void RecordCodeBuffer::putByte(std::uint8_t byte)
{
    m_record[(m_current - m_recordStart) & 15] = byte;
    ++m_current;
    // m_current is already the next byte's address here.
    if (m_current - m_recordStart >= 16 || breaksBefore(m_current))
        flush();
}

void RecordCodeBuffer::flush()
{
    const auto count = int(m_current - m_recordStart);
    if (count > 0)
        writeRecord(m_recordStart, m_record, count);
    m_recordStart = m_current;
}

void RecordCodeBuffer::appendHex(std::string &text, std::uint32_t value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i)
        text += hex[(value >> (4 * i)) & 15];
}

void RecordCodeBuffer::appendSummedByte(std::string &text, std::uint8_t &sum, std::uint8_t byte)
{
    appendHex(text, byte, 2);
    sum = std::uint8_t(sum + byte);
}
