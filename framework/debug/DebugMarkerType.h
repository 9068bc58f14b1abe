#pragma once

#include "debug/MarkerType.h"

#include <cstdint>

// Where an object of the debugged program lives: one of four memory spaces, a register or a
// constant; its size and, for a bit field, the bits it occupies. The debugger's variable class
// derives from it and supplies value, setLocationText and registerName.
class DebugMarkerType : public MarkerType
{
public:
    enum LocationKind { MemorySpace0 = 0, MemorySpace1 = 1, MemorySpace2 = 2, MemorySpace3 = 3,
                        RegisterLocation = 4, ConstantLocation = 5 };

    DebugMarkerType(int locationKind = MemorySpace0, bool littleEndian = true, int addressSize = 4,
                    uint64_t address = 0, int offset = 0, int byteSize = 0, int bitOffset = 0,
                    int bitSize = 0);
    ~DebugMarkerType() override;

    QString toText(int offset) const override;
    bool equals(const MarkerType *other) const override;
    bool lessThan(const MarkerType *other) const override;
    bool addressLess(uint32_t a, uint32_t b) const override;
    const char *name() const override;

    int locationKind() const { return m_locationKind; }
    bool littleEndian() const { return m_littleEndian; }
    int addressSize() const { return m_addressSize; }
    uint64_t address() const { return m_address; }
    int offset() const { return m_offset; }
    int byteSize() const { return m_byteSize; }
    int bitOffset() const { return m_bitOffset; }
    int bitSize() const { return m_bitSize; }

    void setLocationKind(int kind) { m_locationKind = kind; }
    void setLittleEndian(bool littleEndian) { m_littleEndian = littleEndian; }
    void setAddressSize(int size) { m_addressSize = size; }
    void setAddress(uint64_t address) { m_address = address; }
    void setOffset(int offset) { m_offset = offset; }
    void setByteSize(int size) { m_byteSize = size; }
    void setBitOffset(int bitOffset) { m_bitOffset = bitOffset; }
    void setBitSize(int bitSize) { m_bitSize = bitSize; }

protected:
    int32_t m_locationKind = MemorySpace0;
    bool m_littleEndian = true;
    int32_t m_addressSize = 4;
    uint64_t m_address = 0;
    int32_t m_offset = 0;
    int32_t m_byteSize = 0;
    int32_t m_bitOffset = 0;
    int32_t m_bitSize = 0;
};
