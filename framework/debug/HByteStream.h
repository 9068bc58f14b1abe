#pragma once

#include <memory>
#include <string>

// A byte buffer with a read pointer.
class HByteStream
{
public:
    HByteStream();
    virtual ~HByteStream();

    int capacity() const { return m_capacity; }
    const unsigned char *data() const { return m_buffer.get(); }
    const unsigned char *dataEnd() const { return m_dataEnd; }
    const unsigned char *readPointer() const { return m_readPointer; }
    const unsigned char *limit() const { return m_limit; }
    int size() const { return static_cast<int>(m_dataEnd - m_buffer.get()); }

protected:
    int m_capacity = 1024;
    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned char *m_dataEnd = nullptr;
    unsigned char *m_readPointer = nullptr;
    unsigned char *m_limit = nullptr;
};

// The whole content of one file, read in one block.
class HFileInputByteStream : public HByteStream
{
public:
    explicit HFileInputByteStream(const std::string &path);
};
