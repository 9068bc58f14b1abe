#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

class StandardARMSimulatorMemoryImpl;
class ZEZARCodeCache;

// Told before the hart or the debugger reads watched bytes and after they were written, so
// registers that live outside memory (the machine timer) can be shown in it.
class ZEZARMemoryWatcher
{
public:
    virtual void beforeRead(int range) = 0;
    virtual void afterWrite(int range) = 0;

protected:
    ~ZEZARMemoryWatcher() = default;
};

// The hart's path to simulated memory: a small translation cache from 4 KiB address chunks to
// the host bytes behind them, and the memory's own operations where there is none (chunks
// that straddle regions or pages, overlapping segments, never-written pages). Writes into
// chunks that hold decoded code take the slow path, which tells the code cache.
class ZEZARMemoryAccess
{
public:
    static_assert(std::endian::native == std::endian::little, "direct access assumes a little-endian host");
    static constexpr int chunkShift = 12;
    static constexpr std::uint32_t chunkBytes = 1u << chunkShift;

    ZEZARMemoryAccess(ZEZARCodeCache &codeCache);

    void attach(StandardARMSimulatorMemoryImpl *memory);
    StandardARMSimulatorMemoryImpl *memory() const { return attached; }
    // Watched ranges are never reached directly: every access to them goes past the watcher.
    // Their pages must exist when they are watched (the host bytes are looked up then).
    static constexpr int watchedRanges = 2;
    void setWatcher(ZEZARMemoryWatcher *watcher) { observer = watcher; }
    void watch(int range, std::uint32_t address, std::uint32_t length);
    void unwatch(int range);
    // Forget every translation: the memory dropped pages or changed its regions.
    void flush();
    // Forget the write translations: a chunk may have become code.
    void flushWrites();

    // The host bytes of a size-byte access when the translation cache holds them, else null.
    const std::uint8_t *readPointer(std::uint32_t address, std::uint32_t size) const
    {
        const std::uint32_t chunk = address >> chunkShift;
        const Translation &t = reads[chunk & (tableSize - 1)];
        if (t.chunk == chunk && (address & (chunkBytes - 1)) <= chunkBytes - size)
            return t.host + (address & (chunkBytes - 1));
        return nullptr;
    }
    std::uint8_t *writePointer(std::uint32_t address, std::uint32_t size) const
    {
        const std::uint32_t chunk = address >> chunkShift;
        const Translation &t = writes[chunk & (tableSize - 1)];
        if (t.chunk == chunk && (address & (chunkBytes - 1)) <= chunkBytes - size)
            return t.host + (address & (chunkBytes - 1));
        return nullptr;
    }

    template <typename T>
    bool load(std::uint32_t address, T &value)
    {
        const std::uint32_t chunk = address >> chunkShift;
        const Translation &t = reads[chunk & (tableSize - 1)];
        if (t.chunk == chunk && (address & (chunkBytes - 1)) <= chunkBytes - sizeof(T)) {
            std::memcpy(&value, t.host + (address & (chunkBytes - 1)), sizeof(T));
            return true;
        }
        return loadSlow(address, value);
    }

    template <typename T>
    bool store(std::uint32_t address, T value)
    {
        const std::uint32_t chunk = address >> chunkShift;
        const Translation &t = writes[chunk & (tableSize - 1)];
        if (t.chunk == chunk && (address & (chunkBytes - 1)) <= chunkBytes - sizeof(T)) {
            std::memcpy(t.host + (address & (chunkBytes - 1)), &value, sizeof(T));
            return true;
        }
        return storeSlow(address, value);
    }

    bool load64(std::uint32_t address, std::uint64_t &value);
    bool store64(std::uint32_t address, std::uint64_t value);

    // The whole block in one region, or nothing.
    bool writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data);
    // The memory's block read: past the end of the region the bytes are 0xCD.
    bool readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer);

    // The host bytes of the chunk at address when the whole chunk is reachable directly.
    // structural is false when it never can be (so callers need not ask again).
    std::uint8_t *chunkHost(std::uint32_t address, bool create, bool &structural);
    // The host bytes behind [address, address + length) when they are contiguous.
    std::uint8_t *bytesHost(std::uint32_t address, std::uint32_t length);

private:
    static constexpr std::uint32_t tableSize = 256;
    static constexpr std::uint32_t noChunk = 0xFFFFFFFFu;

    struct Translation
    {
        std::uint32_t chunk = noChunk;
        std::uint8_t *host = nullptr;
    };

    bool loadSlow(std::uint32_t address, std::uint8_t &value);
    bool loadSlow(std::uint32_t address, std::uint16_t &value);
    bool loadSlow(std::uint32_t address, std::uint32_t &value);
    bool storeSlow(std::uint32_t address, std::uint8_t value);
    bool storeSlow(std::uint32_t address, std::uint16_t value);
    bool storeSlow(std::uint32_t address, std::uint32_t value);
    bool translateRead(std::uint32_t address);
    bool translateWrite(std::uint32_t address);
    // Tells the code cache and the watcher about bytes that changed behind their back.
    void written(std::uint32_t address, std::uint32_t length);
    // The watched ranges that [address, address + length) touches, one bit each.
    unsigned watchedBy(std::uint32_t address, std::uint32_t length);
    bool watchesChunk(std::uint32_t chunkStart, const std::uint8_t *host) const;
    void beforeRead(std::uint32_t address, std::uint32_t length);
    template <typename Visit>
    void forEachHostPiece(std::uint32_t address, std::uint32_t length, Visit visit);

    struct Watch
    {
        bool active = false;
        std::uint32_t address = 0;
        std::uint32_t length = 0;
        const std::uint8_t *host = nullptr;
    };

    ZEZARCodeCache &code;
    StandardARMSimulatorMemoryImpl *attached = nullptr;
    std::array<Translation, tableSize> reads{};
    std::array<Translation, tableSize> writes{};
    std::array<Watch, watchedRanges> watches{};
    ZEZARMemoryWatcher *observer = nullptr;
};
