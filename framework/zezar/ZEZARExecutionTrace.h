#pragma once

#include <cstdint>
#include <memory>

// The ring of the most recent instruction addresses. Its storage is allocated once, so
// recording never allocates.
class ZEZARExecutionTrace
{
public:
    static constexpr std::uint32_t capacity = 1u << 20;

    ZEZARExecutionTrace();

    void record(std::uint32_t address) { ring[recorded++ & (capacity - 1)] = address; }
    void clear();

    // The number of recorded addresses; the cursor goes to the oldest.
    std::uint32_t begin();
    // The next address, oldest first; 0 after the newest.
    std::uint32_t nextAddress();

private:
    std::unique_ptr<std::uint32_t[]> ring;
    // Addresses recorded since the last clear; the ring holds the newest of them.
    std::uint64_t recorded = 0;
    std::uint32_t cursor = 0;
    std::uint32_t remaining = 0;
};
