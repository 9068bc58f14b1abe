/*
 * Moves objects between the debugged target and a stack of memory blocks on which expressions are
 * evaluated. createMemoryBlock pushes a block for a marker's location, readFloat and writeFloat
 * work at the top block's cursor, writeBackMemoryBlock sends a changed copy to the target, and
 * popMemoryBlock drops it. Small objects and registers are copied whole, while large or lazy
 * memory objects reach the target through the parser's own hooks. The half and float conversions
 * are done by hand where a plain cast is missing or undefined.
 */
#include "debug/DebugExpressionParser.h"

#include "debug/ByteOrder.h"
#include "debug/DebugMarkerType.h"
#include "debug/LazyMemoryBlock.h"
#include "debug/MemoryBlock.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Larger memory objects are read piecewise through a lazy block instead of being copied.
constexpr std::int64_t largestCopiedObject = 1024;

// The bytes a marker's location occupies: a negative bit offset reaches into the next byte.
std::int64_t locationSize(const DebugMarkerType &marker)
{
    // A marker of 4 bytes with bit offset -3 therefore occupies 5 bytes.
    return std::int64_t(marker.byteSize()) + (marker.bitOffset() < 0 ? 1 : 0);
}

// Callers add offset and size in 64 bits, so a sum can't wrap before it is tested here against the
// int range.
int checkedBlockSize(std::int64_t size)
{
    if (size > INT_MAX)
        throw ParserException("memory block too large");
    return int(size);
}

// Splits the half into sign, 5 exponent bits and 10 mantissa bits. For 0x3C00 the exponent is 15
// and the mantissa 0, which gives 1024 * 2^(15 - 25) = 1.0.
double halfToDouble(std::uint16_t bits)
{
    const bool negative = bits & 0x8000;
    const int exponent = (bits >> 10) & 0x1F;
    const int mantissa = bits & 0x3FF;
    double magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(double(mantissa), -24);
    else if (exponent == 0x1F)
        magnitude = mantissa ? std::nan("") : HUGE_VAL;
    else
        magnitude = std::ldexp(double(mantissa | 0x400), exponent - 25);
    return negative ? -magnitude : magnitude;
}

// Rounds to nearest, ties to even, as IEEE 754 conversion does.
std::uint16_t doubleToHalf(double value)
{
    // signbit also catches -0.0, which a comparison with zero would miss.
    const std::uint16_t sign = std::signbit(value) ? 0x8000 : 0;
    if (std::isnan(value))
        return sign | 0x7E00;
    const double magnitude = std::fabs(value);
    // Halfway between the largest half (65504) and 65536 rounds to infinity.
    if (magnitude >= 65520.0)
        return sign | 0x7C00;
    if (magnitude < 0x1p-14) {
        // Subnormal: units of 2^-24; a result of 1024 is the smallest normal number.
        return sign | std::uint16_t(std::nearbyint(magnitude * 0x1p24));
    }
    // Scales the value so that its 11 significant bits form an integer from 1024 to 2048. For 1.0
    // the exponent is 0 and the mantissa 1024, which packs to 0x3C00.
    int exponent = std::ilogb(magnitude);
    double mantissa = std::nearbyint(std::ldexp(magnitude, 10 - exponent));
    // Rounding can carry into the next power of two: 1.9998 scales to about 2047.8, rounds to 2048
    // and becomes 1024 with exponent 1, which is 2.0. The 65520 limit above keeps this carry from
    // reaching the exponent reserved for infinity.
    if (mantissa >= 2048.0) {
        mantissa = 1024.0;
        ++exponent;
    }
    return sign | std::uint16_t((exponent + 15) << 10) | std::uint16_t(int(mantissa) - 1024);
}

// Rounds to nearest like the hardware, without the undefined conversion of an out-of-range double.
float doubleToFloat(double value)
{
    // Halfway between the largest float and 2^128.
    constexpr double overflow = 0x1.ffffffp127;
    // Infinities and NaN skip this branch because the cast below handles them.
    if (std::isfinite(value) && std::fabs(value) >= overflow)
        return value < 0 ? -HUGE_VALF : HUGE_VALF;
    return float(value);
}

} // namespace

DebugExpressionParser::DebugExpressionParser(Lexer *lexer, bool bigEndian)
    : ExpressionParser(lexer), m_bigEndian(bigEndian)
{
}

DebugExpressionParser::~DebugExpressionParser() = default;

int DebugExpressionParser::readMemory(int space, uint32_t address, int length, void *data)
{
    switch (space) {
    case DebugMarkerType::MemorySpace0: return readMemorySpace0(address, length, data);
    case DebugMarkerType::MemorySpace1: return readMemorySpace1(address, length, data);
    case DebugMarkerType::MemorySpace2: return readMemorySpace2(address, length, data);
    case DebugMarkerType::MemorySpace3: return readMemorySpace3(address, length, data);
    default: return 0;
    }
}

int DebugExpressionParser::writeMemory(int space, uint32_t address, int length, const void *data)
{
    switch (space) {
    case DebugMarkerType::MemorySpace0: return writeMemorySpace0(address, length, data);
    case DebugMarkerType::MemorySpace1: return writeMemorySpace1(address, length, data);
    case DebugMarkerType::MemorySpace2: return writeMemorySpace2(address, length, data);
    case DebugMarkerType::MemorySpace3: return writeMemorySpace3(address, length, data);
    default: return 0;
    }
}

void DebugExpressionParser::createMemoryBlock(const DebugMarkerType &marker, bool lazy)
{
    const int kind = marker.locationKind();
    const std::int64_t n = locationSize(marker);
    std::unique_ptr<MemoryBlockInterface> block;

    switch (kind) {
    case DebugMarkerType::RegisterLocation: {
        // A register is read from its first byte, so the copy must also span the bytes before the
        // offset. With offset 2 and 2 bytes wanted, 4 are read and the cursor is left at 2.
        const int size = checkedBlockSize(marker.offset() + n);
        auto copy = std::make_unique<MemoryBlock>(size, m_bigEndian);
        if (size > 0)
            readRegister(uint32_t(marker.address()), size, copy->data());
        copy->seek(marker.offset());
        block = std::move(copy);
        break;
    }
    case DebugMarkerType::MemorySpace0:
    case DebugMarkerType::MemorySpace1:
    case DebugMarkerType::MemorySpace2:
    case DebugMarkerType::MemorySpace3: {
        // The sum wraps in 32 bits, so a negative offset works: 0x1000 with offset -4 gives 0xFFC.
        const uint32_t base = uint32_t(marker.address()) + uint32_t(marker.offset());
        // An object of exactly 1024 bytes is still copied. The block made here keeps using this
        // parser, which owns it through the stack.
        if (n > largestCopiedObject || lazy) {
            block = std::make_unique<LazyMemoryBlock>(*this, m_bigEndian, kind, base);
            break;
        }
        auto copy = std::make_unique<MemoryBlock>(int(n), m_bigEndian);
        if (n > 0)
            readMemory(kind, base, int(n), copy->data());
        block = std::move(copy);
        break;
    }
    case DebugMarkerType::ConstantLocation: {
        // A negative size marks the address as a pointer in the debugger's own memory: -12 means
        // 12 bytes to copy from there.
        if (marker.byteSize() < 0) {
            // The debugger keeps the bytes of a long constant itself and passes their location.
            const int size = checkedBlockSize(-n);
            auto copy = std::make_unique<MemoryBlock>(size, m_bigEndian);
            const auto *bytes = reinterpret_cast<const std::uint8_t *>(std::uintptr_t(marker.address()));
            if (size > 0 && bytes)
                std::memcpy(copy->data(), bytes, std::size_t(size));
            block = std::move(copy);
        } else {
            // A short constant is its own address field, stored in the target's byte order like
            // data read from memory.
            const int size = checkedBlockSize(n);
            auto copy = std::make_unique<MemoryBlock>(size, m_bigEndian);
            putSizedValue(copy->data(), 0, marker.address(), size, m_bigEndian);
            block = std::move(copy);
        }
        break;
    }
    default:
        // Nothing was pushed, so a caller must not pop for such a marker.
        return;
    }
    // Pushing comes last, so an exception thrown above leaves the stack as it was.
    m_blocks.push_back(std::move(block));
}

void DebugExpressionParser::popMemoryBlock()
{
    requireTopBlock();
    m_blocks.pop_back();
}

// The block stays on the stack afterwards, with its cursor back where createMemoryBlock put it;
// removing it is left to the caller.
void DebugExpressionParser::writeBackMemoryBlock(const DebugMarkerType &marker)
{
    MemoryBlockInterface &top = requireTopBlock();
    top.rewind();
    // A lazy block has written through already.
    auto *copy = dynamic_cast<MemoryBlock *>(&top);
    if (!copy)
        return;

    const int kind = marker.locationKind();
    const std::int64_t n = locationSize(marker);
    // A marker other than the block's own must not send bytes from beyond the block.
    auto checkFits = [copy](std::int64_t size) {
        if (size > copy->capacity())
            throw ParserException("memory block does not match the location");
    };

    switch (kind) {
    case DebugMarkerType::MemorySpace0:
    case DebugMarkerType::MemorySpace1:
    case DebugMarkerType::MemorySpace2:
    case DebugMarkerType::MemorySpace3:
        if (n <= 0)
            return;
        checkFits(n);
        writeMemory(kind, uint32_t(marker.address()) + uint32_t(marker.offset()), int(n), copy->data());
        return;
    case DebugMarkerType::RegisterLocation: {
        // The write starts at the register's first byte, as the read did, so the bytes before the
        // offset go back along with the changed ones.
        const std::int64_t size = marker.offset() + n;
        copy->seek(marker.offset());
        if (size <= 0)
            return;
        checkFits(size);
        writeRegister(uint32_t(marker.address()), int(size), copy->data());
        return;
    }
    case DebugMarkerType::ConstantLocation:
        throw ParserException("can't update a constant");
    default:
        return;
    }
}

// The number is fetched as an integer of its width and its bits are then reinterpreted, so byte
// order stays the block's concern.
double DebugExpressionParser::readFloat(int size)
{
    MemoryBlockInterface &top = requireTopBlock();
    switch (size) {
    case 8: return std::bit_cast<double>(top.readValue(8));
    case 4: return double(std::bit_cast<float>(std::uint32_t(top.readValue(4))));
    case 2: return halfToDouble(std::uint16_t(top.readValue(2)));
    default: return 0.0;
    }
}

void DebugExpressionParser::writeFloat(double value, int size)
{
    MemoryBlockInterface &top = requireTopBlock();
    switch (size) {
    case 8: top.writeValue(std::bit_cast<std::uint64_t>(value), 8); break;
    // Values too large for a float are stored as infinity, for example 1e39.
    case 4: top.writeValue(std::bit_cast<std::uint32_t>(doubleToFloat(value)), 4); break;
    case 2: top.writeValue(doubleToHalf(value), 2); break;
    default: break;
    }
}

MemoryBlockInterface *DebugExpressionParser::topMemoryBlock() const
{
    return m_blocks.empty() ? nullptr : m_blocks.back().get();
}

// The reference stays valid while further blocks are pushed, since the stack holds pointers, but
// not after this block is popped.
MemoryBlockInterface &DebugExpressionParser::requireTopBlock() const
{
    if (m_blocks.empty())
        throw ParserException("no memory block");
    return *m_blocks.back();
}
