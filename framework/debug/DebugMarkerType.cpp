/*
 * Turns an object's location into text and gives locations an equality and an order. Text is built
 * from the place, an optional name and a bit range. Ordering compares kind, address, offset and
 * bit position in turn, moving on only when the earlier ones are equal. Derived classes can change
 * register order and the name through virtual methods.
 */
#include "debug/DebugMarkerType.h"

#include "base/Encoding.h"

DebugMarkerType::DebugMarkerType(int locationKind, bool littleEndian, int addressSize, uint64_t address,
                                 int offset, int byteSize, int bitOffset, int bitSize)
    : m_locationKind(locationKind), m_littleEndian(littleEndian), m_addressSize(addressSize),
      m_address(address), m_offset(offset), m_byteSize(byteSize), m_bitOffset(bitOffset), m_bitSize(bitSize)
{
}

DebugMarkerType::~DebugMarkerType() = default;

QString DebugMarkerType::toText(int offset) const
{
    QString text;
    if (m_locationKind == RegisterLocation) {
        text = registerName();
    } else if (m_locationKind != ConstantLocation) {
        const uint32_t address = static_cast<uint32_t>(m_address) + static_cast<uint32_t>(m_offset)
                                 + static_cast<uint32_t>(offset);
        QString digits = QString::fromLatin1(unsignedToText(address, 16));
        const int width = 2 * m_addressSize;
        // Pads to two digits per address byte: with 4-byte addresses, 0x1240 is shown as
        // 0x00001240.
        if (width > digits.size() && width <= 64)
            digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
        text = QStringLiteral("0x") + digits;
    }
    if (const char *n = name())
        text += QLatin1Char(':') + QString::fromUtf8(n);
    if (m_bitOffset != 0 || m_bitSize != 0) {
        const uint32_t unitBits = 8u * static_cast<uint32_t>(m_byteSize);
        // The bit offset counts down from the unit's top bit, while the text counts up from bit 0.
        // For 4 bytes, bit offset 3 and bit size 5, low is 32 - 3 - 5 = 24 and high is 32 - 3 - 1
        // = 28.
        const uint32_t low = unitBits - static_cast<uint32_t>(m_bitOffset) - static_cast<uint32_t>(m_bitSize);
        const uint32_t high = unitBits - static_cast<uint32_t>(m_bitOffset) - 1u;
        text += QStringLiteral(" <%1-%2>").arg(low).arg(high);
    }
    return text;
}

bool DebugMarkerType::equals(const MarkerType *other) const
{
    const auto *o = dynamic_cast<const DebugMarkerType *>(other);
    // Byte order and address size are not compared, so markers differing only in those are equal.
    return o && m_locationKind == o->m_locationKind && m_address == o->m_address && m_offset == o->m_offset
           && m_byteSize == o->m_byteSize && m_bitOffset == o->m_bitOffset && m_bitSize == o->m_bitSize;
}

bool DebugMarkerType::lessThan(const MarkerType *other) const
{
    const auto *o = dynamic_cast<const DebugMarkerType *>(other);
    if (!o)
        return false;
    if (m_locationKind != o->m_locationKind)
        return m_locationKind < o->m_locationKind;
    if (m_locationKind == RegisterLocation) {
        // Registers go through addressLess, which a derived class may override to sort them
        // differently.
        if (addressLess(static_cast<uint32_t>(m_address), static_cast<uint32_t>(o->m_address)))
            return true;
        if (m_address != o->m_address)
            return false;
    } else {
        if (m_address < o->m_address)
            return true;
        if (m_address > o->m_address)
            return false;
    }
    // Compared as unsigned, so a negative offset sorts after the positive ones.
    const auto offset = static_cast<uint32_t>(m_offset);
    const auto otherOffset = static_cast<uint32_t>(o->m_offset);
    if (offset != otherOffset)
        return offset < otherOffset;
    const auto bitOffset = static_cast<uint32_t>(m_bitOffset);
    const auto otherBitOffset = static_cast<uint32_t>(o->m_bitOffset);
    // On little-endian targets the larger bit offset comes first because it means lower bits: in
    // one byte, a 3-bit field at offset 5 holds bits 0 to 2 and precedes a field at offset 0.
    return m_littleEndian ? bitOffset > otherBitOffset : bitOffset < otherBitOffset;
}

bool DebugMarkerType::addressLess(uint32_t a, uint32_t b) const
{
    return a < b;
}

const char *DebugMarkerType::name() const
{
    return nullptr;
}
