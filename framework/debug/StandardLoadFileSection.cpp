/*
 * Gives access to a section's original bytes and, on request, to a private writable copy. loadData
 * makes the copy, data(true) then prefers it, and freeData drops it, after which pointers to it
 * are dead and the original bytes answer again.
 */
#include "debug/StandardLoadFileSection.h"

#include <cstring>

StandardLoadFileSection::StandardLoadFileSection(const char *name, std::uint32_t address,
                                                 std::uint32_t size, const std::uint8_t *data)
    : m_name(name ? name : "")
    , m_address(address)
    , m_size(size)
    , m_data(data)
{
}

StandardLoadFileSection::~StandardLoadFileSection() = default;

const std::uint8_t *StandardLoadFileSection::data(bool preferLoaded) const
{
    if (preferLoaded && m_loaded)
        return m_loaded.get();
    return m_data;
}

std::uint8_t *StandardLoadFileSection::loadData()
{
    if (!m_loaded) {
        // The buffer starts zeroed, so a section without bytes loads as zeros.
        m_loaded = std::make_unique<std::uint8_t[]>(m_size);
        if (m_data && m_size)
            std::memcpy(m_loaded.get(), m_data, m_size);
    }
    return m_loaded.get();
}

void StandardLoadFileSection::freeData()
{
    m_loaded.reset();
}

bool StandardLoadFileSection::equals(const StandardLoadFileSection &other) const
{
    if (address() != other.address() || size() != other.size())
        return false;
    // Compares the original bytes; changes made in loaded copies do not count.
    const std::uint8_t *a = data(false);
    const std::uint8_t *b = other.data(false);
    if (!a || !b)
        return !a && !b;
    return size() == 0 || std::memcmp(a, b, size()) == 0;
}
