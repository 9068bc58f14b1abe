#pragma once

#include "debug/MemoryBlockInterface.h"

#include <cstdint>
#include <memory>

// A private copy of target bytes. Accesses that do not fit inside it do nothing (reads give 0)
// and leave the cursor alone.
class MemoryBlock : public MemoryBlockInterface
{
public:
    MemoryBlock(int capacity, bool bigEndian);
    ~MemoryBlock() override;

    int capacity() const { return m_capacity; }
    std::uint8_t *data() { return m_data.get(); }
    const std::uint8_t *data() const { return m_data.get(); }
    bool bigEndian() const { return m_bigEndian; }

    int position() const override { return int(m_cursor); }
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
    // Whether n bytes from cursor + offset lie inside the block.
    bool fits(std::int64_t offset, std::int64_t n) const;

    int m_capacity = 0;
    std::unique_ptr<std::uint8_t[]> m_data;
    // Kept as an offset in 64 bits, so moving it far out of the block is harmless.
    std::int64_t m_cursor = 0;
    bool m_bigEndian = false;
};
