#pragma once

#include <cstdint>
#include <memory>

// The ring of the most recent instruction addresses, placed by the instruction's sequence
// number (the instruction count before it ran). Its storage is allocated once, so recording
// never allocates.
class ZEZARExecutionTrace
{
public:
    static constexpr std::uint32_t capacity = 1u << 20;

    ZEZARExecutionTrace();

    void record(std::uint64_t sequence, std::uint32_t address) { ring[sequence & (capacity - 1)] = address; }
    // Forgets what was recorded before the instruction with this sequence number.
    void clear(std::uint64_t sequence);

    // The number of recorded addresses, given the sequence number of the next instruction;
    // the cursor goes to the oldest.
    std::uint32_t begin(std::uint64_t sequence);
    // The next address, oldest first; 0 after the newest.
    std::uint32_t nextAddress();

private:
    std::unique_ptr<std::uint32_t[]> ring;
    std::uint64_t start = 0;
    std::uint32_t cursor = 0;
    std::uint32_t remaining = 0;
};
