/*
 * Orders the two bounds and records separately whether a name was given, so name() can tell an
 * empty name from none.
 */
#include "debug/MemoryRange.h"

#include <algorithm>

MemoryRange::MemoryRange(std::uint32_t a, std::uint32_t b, std::int32_t access, const char *name)
    : m_low(std::min(a, b))
    , m_high(std::max(a, b))
    , m_access(access)
    , m_hasName(name != nullptr)
    , m_name(name ? name : "")
{
}
