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

    void record(std::uint32_t address)
    {
        ring[next] = address;
        if (++next == capacity) {
            next = 0;
            wrapped = true;
        }
    }
    void clear();

    // The number of recorded addresses; the cursor goes to the oldest.
    std::uint32_t begin();
    // The next address, oldest first; 0 after the newest.
    std::uint32_t nextAddress();

private:
    std::unique_ptr<std::uint32_t[]> ring;
    std::uint32_t next = 0;
    bool wrapped = false;
    std::uint32_t cursor = 0;
    std::uint32_t remaining = 0;
};
