/*
 * Backs a byte stream with one owned heap block and raw pointers into it. The base constructor
 * makes an empty stream; the file constructor then swaps in a block of the file's exact size, so
 * the pointers set earlier must all be set again.
 */
#include "debug/HByteStream.h"

#include "base/HException.h"

#include <cstdio>
#include <limits>

HByteStream::HByteStream()
    : m_buffer(new unsigned char[1024])
{
    // Data end and read pointer both at the start make size() 0; the limit relies on m_capacity
    // matching the 1024 bytes allocated above.
    m_dataEnd = m_buffer.get();
    m_readPointer = m_buffer.get();
    m_limit = m_buffer.get() + m_capacity;
}

HByteStream::~HByteStream() = default;

HFileInputByteStream::HFileInputByteStream(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw HException("can't open file " + path);
    // Stays -1 when the seek fails, so the check below covers both failures.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // A stream holds at most an int's worth of bytes; anything else cannot be read.
    if (length < 0 || length > std::numeric_limits<int>::max() || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        throw HException("can't read file " + path);
    }
    m_buffer.reset(new unsigned char[static_cast<size_t>(length)]);
    m_capacity = static_cast<int>(length);
    m_readPointer = m_buffer.get();
    m_dataEnd = m_buffer.get() + length;
    m_limit = m_dataEnd;
    const size_t read = length > 0 ? std::fread(m_buffer.get(), 1, static_cast<size_t>(length), file) : 0;
    // Closed before the count is compared, so the throw leaves no open handle.
    std::fclose(file);
    if (read != static_cast<size_t>(length))
        throw HException("can't read file " + path);
}
