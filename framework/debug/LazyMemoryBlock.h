#pragma once

#include "debug/MemoryBlockInterface.h"

#include <cstdint>

class DebugExpressionParser;

// A block that holds no bytes: every access goes to the target at base + cursor, through the
// memory hooks of the parser that made it (spaces 0 to 3).
class LazyMemoryBlock : public MemoryBlockInterface
{
public:
    // The parser owns the block, so it outlives it.
    LazyMemoryBlock(DebugExpressionParser &parser, bool bigEndian, int space, std::uint32_t base);
    ~LazyMemoryBlock() override;

    int position() const override { return m_cursor; }
    void seek(int offset) override { m_cursor = offset; }
    void rewind() override { m_cursor = 0; }
    void skip(int n) override { m_cursor += n; }
    std::uint64_t readValue(int n) override;
    void writeValue(std::uint64_t value, int n) override;
    void read(int n, void *dst) override;
    void write(int n, const void *src) override;
    void readString(int n, char *dst) override;
    std::uint64_t readBitField(int offset, int n, int bitOffset, int bitSize) override;
    void writeBitField(std::uint64_t value, int offset, int n, int bitOffset, int bitSize) override;

private:
    std::uint32_t address() const { return m_base + std::uint32_t(m_cursor); }

    DebugExpressionParser *m_parser = nullptr;
    bool m_bigEndian = false;
    int m_space = 0;
    std::uint32_t m_base = 0;
    int m_cursor = 0;
};
