/*
 * Holds a load file's sections in two lists and answers questions about sizes and addresses. The
 * main list owns its sections. The second holds plain pointers, and m_ownedOthers keeps alive
 * those that were handed over with ownership. Each owned section must therefore also appear in
 * m_others, and the two are cleared together.
 */
#include "debug/LoadFileSections.h"

#include "debug/LoadFileSectionInterface.h"
#include "debug/MemoryRange.h"
#include "debug/MemoryRangeList.h"

#include <algorithm>

LoadFileSections::LoadFileSections() = default;

LoadFileSections::~LoadFileSections()
{
    deleteAll();
}

void LoadFileSections::add(LoadFileSectionInterface *section)
{
    m_sections.emplace_back(section);
}

void LoadFileSections::add(std::unique_ptr<LoadFileSectionInterface> section)
{
    m_sections.push_back(std::move(section));
}

void LoadFileSections::addOther(LoadFileSectionInterface *section)
{
    m_others.push_back(section);
}

void LoadFileSections::addOther(std::unique_ptr<LoadFileSectionInterface> section)
{
    // The plain pointer has to be taken before the move empties section.
    m_others.push_back(section.get());
    m_ownedOthers.push_back(std::move(section));
}

void LoadFileSections::deleteAll()
{
    m_sections.clear();
    // Pointers to sections kept elsewhere stay; those the list kept itself go with them.
    m_others.erase(std::remove_if(m_others.begin(), m_others.end(),
                                  [&](const LoadFileSectionInterface *s) {
                                      // Owned sections are recognised by pointer, so this must run
                                      // before m_ownedOthers is cleared; otherwise their pointers
                                      // would stay behind and dangle.
                                      return std::any_of(m_ownedOthers.begin(), m_ownedOthers.end(),
                                                         [&](const auto &owned) { return owned.get() == s; });
                                  }),
                   m_others.end());
    m_ownedOthers.clear();
}

std::uint32_t LoadFileSections::totalSize() const
{
    // The sum is kept in 32 bits and wraps beyond that.
    std::uint32_t sum = 0;
    for (const auto &s : m_sections)
        sum += s->size();
    return sum;
}

std::uint32_t LoadFileSections::otherTotalSize() const
{
    std::uint32_t sum = 0;
    for (const auto *s : m_others)
        sum += s->size();
    return sum;
}

// This is the lowest address only once sortByAddress has run; before that it is the address of
// whichever section was added first.
std::uint32_t LoadFileSections::firstAddress() const
{
    return m_sections.empty() ? 0 : m_sections.front()->address();
}

LoadFileSectionInterface *LoadFileSections::findSection(std::uint32_t address, std::uint32_t length) const
{
    // 64-bit ends, so a run or a section that reaches the top of the address space compares right.
    const std::uint64_t end = std::uint64_t(address) + length;
    for (const auto &s : m_sections) {
        // A section at 0x1000 of size 0x100 ends at 0x1100: a run of 0x10 bytes at 0x10F0 fits,
        // one of 0x11 does not. A run that spans two adjoining sections is not found.
        if (s->address() <= address && std::uint64_t(s->address()) + s->size() >= end)
            return s.get();
    }
    return nullptr;
}

// Ranges are closed, so a section at 0x1000 of size 0x100 adds 0x1000 to 0x10FF. The second list
// is left out.
void LoadFileSections::collectRanges(MemoryRangeList &ranges) const
{
    // An empty section holds no address; address - 1 would make it span the address space.
    for (const auto &s : m_sections)
        if (s->size() != 0)
            ranges.add(s->address(), s->address() + s->size() - 1, MemoryRange::ReadWrite, false);
}

void LoadFileSections::sortByAddress()
{
    // The order of sections with equal addresses is unspecified after this.
    std::sort(m_sections.begin(), m_sections.end(),
              [](const auto &a, const auto &b) { return a->address() < b->address(); });
    std::sort(m_others.begin(), m_others.end(),
              [](const auto *a, const auto *b) { return a->address() < b->address(); });
}
