/*
 * Holds the addresses of one breakpoint, formats the first of them as text and searches the whole
 * list for a given address.
 */
#include "zezar/ZEZARBreakpoint.h"

#include <algorithm>

ZEZARBreakpoint::ZEZARBreakpoint(std::uint32_t address, bool code, bool temporary)
    : addresses{address}
    , code(code)
    , temporary(temporary)
{
}

ZEZARBreakpoint::~ZEZARBreakpoint() = default;

QString ZEZARBreakpoint::addressText() const
{
    if (addresses.empty())
        return QString();
    // Pads to eight digits with zeros, so 0x1F0 becomes "0x000001f0".
    return QStringLiteral("0x%1").arg(addresses.front(), 8, 16, QLatin1Char('0'));
}

bool ZEZARBreakpoint::hasAddress(std::uint32_t address) const
{
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}
