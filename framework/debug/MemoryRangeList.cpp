/*
 * Keeps memory ranges sorted by low address and answers containment, overlap, coverage and size
 * questions from that order. With merging, a new range first grows over the same-access ranges it
 * overlaps or adjoins and is put in place afterwards. Lookups walk from the front and hand out
 * pointers to the listed ranges. Those pointers survive insertions, because the list holds its
 * ranges by pointer, but end when a range is absorbed or the list is cleared.
 */
#include "debug/MemoryRangeList.h"

#include <algorithm>

MemoryRangeList::~MemoryRangeList() = default;

void MemoryRangeList::add(std::uint32_t low, std::uint32_t high, std::int32_t access, bool merge)
{
    add(low, high, access, merge, nullptr);
}

void MemoryRangeList::add(std::uint32_t low, std::uint32_t high, std::int32_t access, bool merge,
                          const char *name)
{
    auto r = std::make_unique<MemoryRange>(low, high, access, name);
    if (merge) {
        // One pass is not enough, since growing can make the range reach one already passed. With
        // 0x00-0x14 and 0x10-0x25 listed, adding 0x20-0x2F takes the second in pass one and the
        // first in pass two, giving 0x00-0x2F.
        while (absorbOverlapping(*r)) {
        }
        while (absorbAdjacent(*r)) {
        }
    }
    // The place is sought after merging, which may have lowered the low address. On equal lows the
    // new range goes first, so lookups meet it first.
    const auto at = std::find_if(m_ranges.begin(), m_ranges.end(),
                                 [&](const auto &q) { return !(q->low() < r->low()); });
    m_ranges.insert(at, std::move(r));
}

bool MemoryRangeList::absorbOverlapping(MemoryRange &r)
{
    bool absorbed = false;
    for (auto it = m_ranges.begin(); it != m_ranges.end();) {
        const MemoryRange &q = **it;
        if (q.access() == r.access() && q.overlaps(r)) {
            r.setLow(std::min(r.low(), q.low()));
            r.setHigh(std::max(r.high(), q.high()));
            it = m_ranges.erase(it);
            absorbed = true;
        } else {
            ++it;
        }
    }
    return absorbed;
}

bool MemoryRangeList::absorbAdjacent(MemoryRange &r)
{
    bool changed = false;
    for (auto it = m_ranges.begin(); it != m_ranges.end();) {
        const MemoryRange &q = **it;
        bool take = false;
        if (q.access() == r.access()) {
            // The two limit checks keep the top of the address space from joining a range at 0, as
            // 0xFFFFFFFF + 1 wraps to 0.
            if (r.high() != 0xFFFFFFFFu && q.low() == r.high() + 1) {
                r.setHigh(q.high());
                take = true;
            } else if (r.low() != 0 && r.low() == q.high() + 1) {
                r.setLow(q.low());
                take = true;
            }
        }
        if (take) {
            it = m_ranges.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return changed;
}

const MemoryRange *MemoryRangeList::findContaining(std::uint32_t address) const
{
    for (const auto &r : m_ranges)
        if (r->contains(address))
            return r.get();
    return nullptr;
}

const MemoryRange *MemoryRangeList::findRangeContaining(std::uint32_t a, std::uint32_t b) const
{
    for (const auto &r : m_ranges)
        if (r->containsRange(a, b))
            return r.get();
    return nullptr;
}

bool MemoryRangeList::overlaps(const MemoryRangeList &other) const
{
    for (const auto &r : m_ranges)
        for (const auto &q : other.m_ranges)
            if (r->overlaps(*q))
                return true;
    return false;
}

bool MemoryRangeList::covers(std::uint32_t a, std::uint32_t b) const
{
    const std::uint32_t lo = std::min(a, b);
    const std::uint32_t hi = std::max(a, b);
    auto it = std::find_if(m_ranges.begin(), m_ranges.end(),
                           [&](const auto &r) { return r->contains(lo); });
    if (it == m_ranges.end())
        return false;
    const MemoryRange *first = it->get();
    if (first->contains(hi))
        return true;
    const MemoryRange *previous = first;
    // Each further range must hold the address just past the previous one. For 0x0000-0x0FFF and
    // 0x1000-0x1FFF of one access, covers(0x0800, 0x1800) steps to 0x1000 and finds 0x1800 there.
    for (++it; it != m_ranges.end(); ++it) {
        const MemoryRange *next = it->get();
        if (next->access() != first->access() || !next->contains(previous->high() + 1))
            return false;
        if (next->contains(hi))
            return true;
        previous = next;
    }
    return false;
}

std::uint32_t MemoryRangeList::span(bool firstToLast) const
{
    if (m_ranges.empty())
        return 0;
    // Gaps count here: 0x100-0x1FF and 0x300-0x3FF give 0x3FF - 0x100 + 1 = 0x300.
    if (firstToLast)
        return m_ranges.back()->high() - m_ranges.front()->low() + 1;
    std::uint32_t sum = 0;
    for (const auto &r : m_ranges)
        sum += r->length();
    return sum;
}

void MemoryRangeList::clear()
{
    m_ranges.clear();
}
