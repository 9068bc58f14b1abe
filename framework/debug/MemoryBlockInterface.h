#pragma once

#include <cstdint>

// A view of target bytes with a cursor, in the target's byte order.
class MemoryBlockInterface
{
public:
    virtual ~MemoryBlockInterface() = default;

    // Cursor as a byte offset from the block's start.
    virtual int position() const = 0;
    virtual void seek(int offset) = 0;
    virtual void rewind() = 0;
    virtual void skip(int n) = 0;
    // The n bytes at the cursor as a number; the cursor moves past them.
    virtual std::uint64_t readValue(int n) = 0;
    virtual void writeValue(std::uint64_t value, int n) = 0;
    virtual void read(int n, void *dst) = 0;
    virtual void write(int n, const void *src) = 0;
    // A NUL-terminated string of at most n bytes at the cursor; the cursor stays.
    virtual void readString(int n, char *dst) = 0;
    // A bit field of the n-byte unit at cursor + offset; the cursor stays.
    virtual std::uint64_t readBitField(int offset, int n, int bitOffset, int bitSize) = 0;
    virtual void writeBitField(std::uint64_t value, int offset, int n, int bitOffset, int bitSize) = 0;
};
