#pragma once

#include "zezar/ZEZARDecodedInstruction.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

// Decoded instructions by address, one page per 4 KiB of code, so each instruction is decoded
// once. Pages remember the host bytes they were decoded from: a write to those bytes (through
// any address that reaches them) drops the instructions it touches.
class ZEZARCodeCache
{
public:
    static constexpr int chunkShift = 12;
    static constexpr std::uint32_t chunkBytes = 1u << chunkShift;
    static constexpr std::uint32_t noChunk = 0xFFFFFFFFu;

    struct Page
    {
        std::uint32_t chunk = noChunk;
        // Null marks a chunk whose code cannot be kept (it straddles regions or pages).
        const std::uint8_t *host = nullptr;
        std::uint32_t *counts = nullptr;
        std::array<ZEZARDecodedInstruction, chunkBytes / 2> entries{};
    };

    ZEZARCodeCache();
    ~ZEZARCodeCache();
    ZEZARCodeCache(const ZEZARCodeCache &) = delete;
    ZEZARCodeCache &operator=(const ZEZARCodeCache &) = delete;

    // The page of the chunk of address, or none() when there is none yet.
    Page *find(std::uint32_t address)
    {
        const std::uint32_t chunk = address >> chunkShift;
        Page *page = recent[chunk & (recent.size() - 1)];
        if (page->chunk == chunk)
            return page;
        return findSlow(chunk);
    }
    // The page of no chunk: no decoded instructions; its counts go nowhere.
    Page *none() { return &empty; }
    Page *create(std::uint32_t address, const std::uint8_t *host, std::uint32_t *counts);

    bool overlapsCode(const std::uint8_t *host, std::uint32_t length) const;
    // Drops the decoded instructions whose bytes overlap [host, host + length).
    void invalidate(const std::uint8_t *host, std::uint32_t length);
    void flush();

private:
    Page *findSlow(std::uint32_t chunk);

    Page empty;
    std::unique_ptr<std::uint32_t[]> discardedCounts;
    std::array<Page *, 64> recent{};
    std::unordered_map<std::uint32_t, std::unique_ptr<Page>> pages;
    std::map<const std::uint8_t *, Page *> byHost;
};
