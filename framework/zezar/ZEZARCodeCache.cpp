/*
 * Keeps decoded code pages under three indexes that must agree: pages owns them by chunk number,
 * recent is a 64-slot shortcut to them, and byHost orders them by host address for write checks. A
 * lookup tries recent first and then findSlow, and a miss yields the shared empty page instead of
 * null.
 */
#include "zezar/ZEZARCodeCache.h"

#include <functional>

ZEZARCodeCache::ZEZARCodeCache()
    : discardedCounts(std::make_unique<std::uint32_t[]>(chunkBytes))
{
    empty.counts = discardedCounts.get();
    // find reads a slot without a null test, so each slot needs a page. The empty page cannot
    // match, as a chunk number is at most 0xFFFFF.
    recent.fill(&empty);
}
ZEZARCodeCache::~ZEZARCodeCache() = default;

ZEZARCodeCache::Page *ZEZARCodeCache::findSlow(std::uint32_t chunk)
{
    const auto it = pages.find(chunk);
    if (it == pages.end())
        return &empty;
    Page *page = it->second.get();
    // The slot is the low six bits of the chunk number: chunk 0x12345 uses slot 5. A page that
    // shared the slot is displaced but stays in pages.
    recent[chunk & (recent.size() - 1)] = page;
    return page;
}

ZEZARCodeCache::Page *ZEZARCodeCache::create(std::uint32_t address, const std::uint8_t *host, std::uint32_t *counts)
{
    const std::uint32_t chunk = address >> chunkShift;
    auto page = std::make_unique<Page>();
    page->chunk = chunk;
    page->host = host;
    page->counts = counts;
    Page *raw = page.get();
    pages[chunk] = std::move(page);
    if (host)
        byHost.emplace(host, raw);
    recent[chunk & (recent.size() - 1)] = raw;
    return raw;
}

bool ZEZARCodeCache::overlapsCode(const std::uint8_t *host, std::uint32_t length) const
{
    // std::less orders pointers into unrelated buffers, for which the plain operator gives no
    // guarantee.
    const std::less<const std::uint8_t *> before;
    auto it = byHost.upper_bound(host);
    if (it != byHost.begin()) {
        auto previous = std::prev(it);
        if (before(host, previous->first + chunkBytes))
            return true;
    }
    return it != byHost.end() && before(it->first, host + length);
}

void ZEZARCodeCache::invalidate(const std::uint8_t *host, std::uint32_t length)
{
    if (byHost.empty())
        return;
    const std::less<const std::uint8_t *> before;
    // Steps back to the last page starting at or before the write, since the write may begin
    // inside it.
    auto it = byHost.upper_bound(host);
    if (it != byHost.begin())
        --it;
    for (; it != byHost.end() && before(it->first, host + length); ++it) {
        Page &page = *it->second;
        const std::uint8_t *start = page.host;
        if (!before(host, start + chunkBytes))
            continue;
        // A 32-bit instruction that starts two bytes before the write also changes.
        const std::ptrdiff_t first = (host - start) - 2;
        const std::ptrdiff_t last = (host + length) - start;
        // Offsets are rounded down to even ones, one entry per halfword. A one-byte write at
        // offset 5 gives first 3 and last 6, so offsets 2 and 4 are cleared.
        for (std::ptrdiff_t offset = first < 0 ? 0 : first & ~1; offset < last && offset < std::ptrdiff_t(chunkBytes);
             offset += 2)
            page.entries[static_cast<std::size_t>(offset) / 2].execute = nullptr;
    }
}

void ZEZARCodeCache::flush()
{
    // The shortcuts go before the pages they point to. Page pointers obtained earlier are dead
    // after a flush.
    recent.fill(&empty);
    byHost.clear();
    pages.clear();
}
