/*
 * Appends bytes to a load section while keeping the inherited size and data pointer in step.
 */
#include "debug/ExpandingLoadFileSection.h"

ExpandingLoadFileSection::ExpandingLoadFileSection(const char *name, std::uint32_t address)
    : StandardLoadFileSection(name, address, 0, nullptr)
{
}

ExpandingLoadFileSection::~ExpandingLoadFileSection() = default;

std::uint8_t *ExpandingLoadFileSection::grow(std::uint32_t n)
{
    const std::size_t old = m_bytes.size();
    m_bytes.resize(old + n);
    m_size += n;
    // Resizing may move the buffer, so pointers from earlier calls must not be kept.
    m_data = m_bytes.data();
    return m_bytes.data() + old;
}
