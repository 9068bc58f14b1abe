/*
 * Carries the target's loads, stores and block transfers to the attached memory. An access that
 * misses the header's inline tables lands in loadSlow or storeSlow, which try to install a
 * translation for its chunk and then repeat the access through the table. Where that is refused,
 * the memory's own read or write does the work, with the watcher told before a read, and the
 * watcher and then the code cache told after a write. Table hits notify nobody, so the tables must
 * be flushed whenever a chunk becomes watched or becomes code, or its host bytes move.
 */
#include "zezar/ZEZARMemoryAccess.h"

#include "zezar/MemoryRegion.h"
#include "zezar/StandardARMSimulatorMemoryImpl.h"
#include "zezar/ZEZARCodeCache.h"

#include <algorithm>
#include <functional>

ZEZARMemoryAccess::ZEZARMemoryAccess(ZEZARCodeCache &codeCache)
    : code(codeCache)
{
}

void ZEZARMemoryAccess::attach(StandardARMSimulatorMemoryImpl *memory)
{
    // Existing translations point into the previous memory's pages, so they are dropped along with
    // the switch.
    attached = memory;
    flush();
}

void ZEZARMemoryAccess::flush()
{
    // A default entry has chunk 0xFFFFFFFF. An address shifted right by 12 is at most 0xFFFFF, so
    // a cleared entry can never match.
    reads.fill(Translation{});
    writes.fill(Translation{});
}

void ZEZARMemoryAccess::flushWrites()
{
    writes.fill(Translation{});
}

void ZEZARMemoryAccess::watch(int range, std::uint32_t address, std::uint32_t length)
{
    // The range is used directly as an index, so it must be 0 or 1. The flush that follows removes
    // translations made earlier, through which accesses would slip past the watcher.
    watches[static_cast<std::size_t>(range)] = Watch{true, address, length, bytesHost(address, length)};
    flush();
}

void ZEZARMemoryAccess::unwatch(int range)
{
    // Nothing needs flushing here: the range's chunks were refused translations while it was
    // watched, and the next miss can install them.
    watches[static_cast<std::size_t>(range)] = Watch{};
}

namespace {

bool overlaps(std::uint64_t start, std::uint64_t length, std::uint64_t otherStart, std::uint64_t otherLength)
{
    // Both ranges are half-open, so ranges that merely meet do not overlap. The 64-bit sums keep a
    // range at the top of the address space from wrapping: 0xFFFFF000 + 0x1000 stays 0x100000000.
    return start < otherStart + otherLength && otherStart < start + length;
}

bool hostOverlaps(const std::uint8_t *start, std::uint32_t length, const std::uint8_t *other, std::uint32_t otherLength)
{
    // std::less orders pointers into different arrays consistently, which the built-in comparison
    // does not promise.
    const std::less<const std::uint8_t *> before;
    return before(start, other + otherLength) && before(other, start + length);
}

} // namespace

template <typename Visit>
void ZEZARMemoryAccess::forEachHostPiece(std::uint32_t address, std::uint32_t length, Visit visit)
{
    if (!attached)
        return;
    std::uint32_t offset = 0;
    MemoryRegion *region = attached->findRegion(address, length, offset);
    if (!region) {
        // A block read that runs past its region reads up to the region's end.
        region = attached->findRegion(address, 1, offset);
        if (!region)
            return;
        // With a region of 0x1000 bytes, offset 0xFF0 and length 0x20, this leaves the 0x10 bytes
        // that exist.
        length = std::min(length, region->size() - offset);
    }
    const std::uint32_t pageSize = region->pageSize();
    if (pageSize == 0)
        return;
    // The bytes lie in one region but may span several of its pages.
    while (length > 0) {
        // The mask needs a page size that is a power of two. With 0x1000-byte pages, offset 0x1FF0
        // and length 0x20 give a piece of 0x10 bytes at 0xFF0, then one of 0x10 bytes at the start
        // of the next page.
        const std::uint32_t within = offset & (pageSize - 1);
        const std::uint32_t piece = std::min(length, pageSize - within);
        if (const std::uint8_t *page = region->directPage(offset, false))
            visit(page + within, piece);
        offset += piece;
        length -= piece;
    }
}

// By address, and by host bytes for the views of the same bytes at other addresses.
bool ZEZARMemoryAccess::watchesChunk(std::uint32_t chunkStart, const std::uint8_t *host) const
{
    for (const Watch &w : watches) {
        if (!w.active)
            continue;
        if (overlaps(chunkStart, chunkBytes, w.address, w.length))
            return true;
        // A watch has no host pointer when its bytes were not contiguous or had no page at the
        // time of watch; then the address test alone decides.
        if (w.host && hostOverlaps(host, chunkBytes, w.host, w.length))
            return true;
    }
    return false;
}

unsigned ZEZARMemoryAccess::watchedBy(std::uint32_t address, std::uint32_t length)
{
    unsigned touched = 0;
    for (int i = 0; i < watchedRanges; ++i) {
        const Watch &w = watches[static_cast<std::size_t>(i)];
        if (!w.active)
            continue;
        bool hit = overlaps(address, length, w.address, w.length);
        // The address may miss while the access still reaches the watched bytes through another
        // mapping, so the host pieces are compared as well.
        if (!hit && w.host) {
            forEachHostPiece(address, length, [&](const std::uint8_t *host, std::uint32_t piece) {
                hit = hit || hostOverlaps(host, piece, w.host, w.length);
            });
        }
        if (hit)
            touched |= 1u << i;
    }
    return touched;
}

void ZEZARMemoryAccess::beforeRead(std::uint32_t address, std::uint32_t length)
{
    if (!observer)
        return;
    // Must run before the memory is read, since the watcher may refresh the watched bytes from its
    // callback.
    const unsigned touched = watchedBy(address, length);
    for (int i = 0; i < watchedRanges; ++i) {
        if (touched & (1u << i))
            observer->beforeRead(i);
    }
}

std::uint8_t *ZEZARMemoryAccess::chunkHost(std::uint32_t address, bool create, bool &structural)
{
    structural = false;
    if (!attached)
        return nullptr;
    // Address 0x20001234 gives start 0x20001000 and end 0x20002000. The 64-bit type lets the last
    // chunk end at 0x100000000 instead of 0.
    const std::uint64_t start = address & ~(chunkBytes - 1);
    const std::uint64_t end = start + chunkBytes;
    for (const StandardARMSimulatorMemoryImpl::Entry &entry : attached->entries()) {
        const std::uint64_t regionStart = entry.start;
        const std::uint64_t regionEnd = regionStart + entry.region->size();
        if (regionStart <= start && end <= regionEnd) {
            MemoryRegion &region = *entry.region;
            const std::uint32_t pageSize = region.pageSize();
            const auto offset = static_cast<std::uint32_t>(start - regionStart);
            // The chunk must sit inside one page. In a region starting at 0x20000800 with 4 KiB
            // pages, chunk 0x20001000 has offset 0x800 and would run to 0x1800, so it is refused
            // with structural still false.
            if (pageSize < chunkBytes || (offset & (pageSize - 1)) + chunkBytes > pageSize)
                return nullptr;
            // From here on a null result means just that the page gave no bytes; the layout fits,
            // so asking again later can succeed.
            structural = true;
            std::uint8_t *page = region.directPage(offset, create);
            return page ? page + (offset & (pageSize - 1)) : nullptr;
        }
        // An earlier region that holds part of the chunk wins there.
        if (regionStart < end && regionEnd > start)
            return nullptr;
    }
    return nullptr;
}

std::uint8_t *ZEZARMemoryAccess::bytesHost(std::uint32_t address, std::uint32_t length)
{
    if (!attached)
        return nullptr;
    std::uint32_t offset = 0;
    MemoryRegion *region = attached->findRegion(address, length, offset);
    if (!region)
        return nullptr;
    const std::uint32_t pageSize = region->pageSize();
    // The sum is made in 64 bits so that a huge length cannot wrap and pass. Offset 0xFFC with
    // length 8 reaches 0x1004 and fails for a 0x1000-byte page.
    if (pageSize == 0 || (offset & (pageSize - 1)) + static_cast<std::uint64_t>(length) > pageSize)
        return nullptr;
    std::uint8_t *page = region->directPage(offset, false);
    return page ? page + (offset & (pageSize - 1)) : nullptr;
}

bool ZEZARMemoryAccess::translateRead(std::uint32_t address)
{
    bool structural = false;
    // A read does not ask for a missing page to be created; such a chunk stays on the memory's own
    // read path.
    std::uint8_t *host = chunkHost(address, false, structural);
    if (!host || watchesChunk(address & ~(chunkBytes - 1), host))
        return false;
    // The low eight bits of the chunk number pick the slot, so chunks 0x20001 and 0x20101 displace
    // each other in slot 1. The full number is stored to tell them apart.
    reads[(address >> chunkShift) & (tableSize - 1)] = Translation{address >> chunkShift, host};
    return true;
}

bool ZEZARMemoryAccess::translateWrite(std::uint32_t address)
{
    bool structural = false;
    std::uint8_t *host = chunkHost(address, true, structural);
    // Code is looked up by host bytes, so a chunk mapped at two addresses is refused at both. A
    // store through the table never reaches written, which is why code must not get a write
    // translation.
    if (!host || code.overlapsCode(host, chunkBytes) || watchesChunk(address & ~(chunkBytes - 1), host))
        return false;
    writes[(address >> chunkShift) & (tableSize - 1)] = Translation{address >> chunkShift, host};
    return true;
}

void ZEZARMemoryAccess::written(std::uint32_t address, std::uint32_t length)
{
    if (observer) {
        const unsigned touched = watchedBy(address, length);
        for (int i = 0; i < watchedRanges; ++i) {
            if (touched & (1u << i))
                observer->afterWrite(i);
        }
    }
    // Decoded code is dropped by host bytes, so it goes whichever address the write used.
    forEachHostPiece(address, length, [this](const std::uint8_t *host, std::uint32_t piece) {
        code.invalidate(host, piece);
    });
}

namespace {

template <typename T>
bool inOneChunk(std::uint32_t address)
{
    // For a 4-byte access the last offset that fits is 0xFFC; at 0xFFD the final byte belongs to
    // the next chunk.
    return (address & (ZEZARMemoryAccess::chunkBytes - 1)) <= ZEZARMemoryAccess::chunkBytes - sizeof(T);
}

} // namespace

bool ZEZARMemoryAccess::loadSlow(std::uint32_t address, std::uint8_t &value)
{
    if (!attached)
        return false;
    // The entry was just installed and a byte always fits its chunk, so this load hits and does
    // not come back here.
    if (translateRead(address))
        return load(address, value);
    beforeRead(address, sizeof value);
    return attached->readByte(address, value);
}

bool ZEZARMemoryAccess::loadSlow(std::uint32_t address, std::uint16_t &value)
{
    if (!attached)
        return false;
    // The chunk test has to come first: a straddling access would get its translation, miss again
    // in load and return here without end.
    if (inOneChunk<std::uint16_t>(address) && translateRead(address))
        return load(address, value);
    beforeRead(address, sizeof value);
    return attached->readHalf(address, value);
}

bool ZEZARMemoryAccess::loadSlow(std::uint32_t address, std::uint32_t &value)
{
    if (!attached)
        return false;
    if (inOneChunk<std::uint32_t>(address) && translateRead(address))
        return load(address, value);
    beforeRead(address, sizeof value);
    return attached->readWord(address, value);
}

bool ZEZARMemoryAccess::storeSlow(std::uint32_t address, std::uint8_t value)
{
    if (!attached)
        return false;
    if (translateWrite(address))
        return store(address, value);
    // A write the memory refuses changes the result to false and notifies neither the watcher nor
    // the code cache.
    if (!attached->writeByte(address, value))
        return false;
    written(address, 1);
    return true;
}

bool ZEZARMemoryAccess::storeSlow(std::uint32_t address, std::uint16_t value)
{
    if (!attached)
        return false;
    if (inOneChunk<std::uint16_t>(address) && translateWrite(address))
        return store(address, value);
    if (!attached->writeHalf(address, value))
        return false;
    written(address, 2);
    return true;
}

bool ZEZARMemoryAccess::storeSlow(std::uint32_t address, std::uint32_t value)
{
    if (!attached)
        return false;
    if (inOneChunk<std::uint32_t>(address) && translateWrite(address))
        return store(address, value);
    if (!attached->writeWord(address, value))
        return false;
    written(address, 4);
    return true;
}

bool ZEZARMemoryAccess::load64(std::uint32_t address, std::uint64_t &value)
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // The low word lies at the lower address. The caller's value is left untouched unless both
    // halves load.
    if (!load(address, low) || !load(address + 4, high))
        return false;
    value = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
}

bool ZEZARMemoryAccess::store64(std::uint32_t address, std::uint64_t value)
{
    if (!store(address, static_cast<std::uint32_t>(value)))
        return false;
    return store(address + 4, static_cast<std::uint32_t>(value >> 32));
}

bool ZEZARMemoryAccess::writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)
{
    if (!attached || !attached->writeBlock(address, length, data))
        return false;
    // The watcher hears of the block once per touched range, after all its bytes are in place.
    written(address, length);
    return true;
}

bool ZEZARMemoryAccess::readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    if (!attached)
        return false;
    beforeRead(address, length);
    return attached->readBlock(address, length, buffer);
}
