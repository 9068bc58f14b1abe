/*
 * Builds a target's default memory operations on two primitives it must supply, readMemory and
 * writeMemory. Strings, comparison and sized values go through the overridable read and write, so
 * a target that reroutes those changes them too; fills, arrays and single 8-, 16- and 32-bit
 * values go to the primitives instead. Erase and lock calls are empty hooks, and the block limits
 * are answers for callers: the loops here use their own buffer sizes.
 */
#include "debug/TargetMemoryInterface.h"

#include "base/HException.h"
#include "debug/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Must stay a multiple of 4, so that no value is split between two pieces.
constexpr std::uint32_t conversionBufferSize = 256;
constexpr std::uint32_t verifyBufferSize = 1024;
constexpr std::uint32_t stringChunkSize = 64;
constexpr std::uint32_t stringBoundary = 1024;

// Values of width bytes from host order into a buffer in target order, and back.
void toTarget(std::uint8_t *buffer, const void *values, std::uint32_t count, int width, bool bigEndian)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (width == 2)
            putUInt16(buffer, i * 2, static_cast<const std::uint16_t *>(values)[i], bigEndian);
        else
            putUInt32(buffer, i * 4, static_cast<const std::uint32_t *>(values)[i], bigEndian);
    }
}

void fromTarget(const std::uint8_t *buffer, void *values, std::uint32_t count, int width, bool bigEndian)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (width == 2)
            static_cast<std::uint16_t *>(values)[i] = getUInt16(buffer, i * 2, bigEndian);
        else
            static_cast<std::uint32_t *>(values)[i] = getUInt32(buffer, i * 4, bigEndian);
    }
}

} // namespace

std::uint32_t nextBlockSize(std::uint64_t remaining, std::uint32_t limit)
{
    // The result cannot exceed the 32-bit limit, so the cast loses nothing: 600 bytes with a limit
    // of 256 go as 256, 256 and 88.
    const std::uint64_t block = std::min<std::uint64_t>(remaining, std::max<std::uint32_t>(limit, 1));
    return std::uint32_t(block);
}

TargetMemoryInterface::TargetMemoryInterface(bool bigEndian, int wordSize, bool erasable)
    : m_bigEndian(bigEndian)
    , m_wordSize(wordSize)
    , m_erasable(erasable)
{
}

TargetMemoryInterface::~TargetMemoryInterface() = default;

bool TargetMemoryInterface::supportsDifferentialDownload() { return false; }
bool TargetMemoryInterface::spareYesA() { return true; }
bool TargetMemoryInterface::canErase() { return true; }
bool TargetMemoryInterface::eraseBeforeProgramming() { return true; }
bool TargetMemoryInterface::spareYesB() { return true; }
bool TargetMemoryInterface::canLock() { return true; }
bool TargetMemoryInterface::spareYesC() { return true; }
bool TargetMemoryInterface::canUnlock() { return true; }
bool TargetMemoryInterface::canVerify() { return true; }
bool TargetMemoryInterface::spareYesD() { return true; }

// A failed read ends the string, and the text gathered so far is returned as if it were complete.
QByteArray TargetMemoryInterface::readString(std::uint32_t address, std::uint32_t maxLength)
{
    QByteArray text;
    std::uint64_t remaining = maxLength;
    std::uint64_t at = address;
    std::uint8_t chunk[stringChunkSize];
    // The 64-bit address lets the loop stop at the top of the 32-bit space instead of wrapping
    // round to 0.
    while (remaining > 0 && at <= 0xFFFFFFFFu) {
        // Runs from 1 to 1024, so n is never 0. From 0x3F0 the first chunk is at most 16 bytes,
        // and the next starts at 0x400 with up to the full 64.
        const std::uint32_t toBoundary = stringBoundary - std::uint32_t(at % stringBoundary);
        const auto n = std::uint32_t(std::min<std::uint64_t>({remaining, stringChunkSize, toBoundary}));
        if (!read(std::uint32_t(at), n, chunk))
            break;
        const auto *zero = static_cast<const std::uint8_t *>(std::memchr(chunk, 0, n));
        if (zero) {
            text.append(reinterpret_cast<const char *>(chunk), int(zero - chunk));
            return text;
        }
        text.append(reinterpret_cast<const char *>(chunk), int(n));
        at += n;
        remaining -= n;
    }
    return text;
}

bool TargetMemoryInterface::write(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    return writeMemory(address, length, bytes);
}

bool TargetMemoryInterface::program(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes, bool)
{
    // The last flag is ignored here: each block is written at once, so nothing is left to complete
    // at the end.
    return write(address, length, bytes);
}

bool TargetMemoryInterface::read(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    return readMemory(address, length, buffer);
}

// Goes to writeMemory, not write, so a target that routes write elsewhere must override this too
// if fills are to follow. When a block fails, the blocks before it stay written.
bool TargetMemoryInterface::fill(std::uint32_t address, std::uint32_t length, std::uint8_t value)
{
    std::uint8_t buffer[conversionBufferSize];
    std::memset(buffer, value, sizeof buffer);
    std::uint64_t at = address;
    std::uint64_t remaining = length;
    while (remaining > 0) {
        const std::uint32_t n = nextBlockSize(remaining, conversionBufferSize);
        if (!writeMemory(std::uint32_t(at), n, buffer))
            return false;
        at += n;
        remaining -= n;
    }
    return true;
}

// Compares through read, so a target's own routing of reads applies. It stops at the first block
// that differs, and a length of 0 is a match.
bool TargetMemoryInterface::verify(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    std::uint8_t buffer[verifyBufferSize];
    std::uint64_t at = address;
    std::uint64_t remaining = length;
    while (remaining > 0) {
        const std::uint32_t n = nextBlockSize(remaining, verifyBufferSize);
        if (!read(std::uint32_t(at), n, buffer) || std::memcmp(buffer, bytes, n) != 0)
            return false;
        at += n;
        bytes += n;
        remaining -= n;
    }
    return true;
}

void TargetMemoryInterface::beginErase() {}
void TargetMemoryInterface::endErase() {}

void TargetMemoryInterface::eraseRange(std::uint32_t address, std::uint32_t length, std::uint32_t *erasedStart,
                                       std::uint32_t *erasedLength)
{
    if (erasedStart)
        *erasedStart = address;
    if (erasedLength)
        *erasedLength = length;
}

void TargetMemoryInterface::eraseAll() {}
bool TargetMemoryInterface::isErasable() { return m_erasable; }

// Throws whatever isErasable says; a target that can do the check must override it.
void TargetMemoryInterface::blankCheck()
{
    throw HException("Blank check not possible on this target interface");
}

// The lock and unlock calls do nothing and report nothing, so a caller cannot tell from them
// whether a range changed state.
void TargetMemoryInterface::lockRange(std::uint32_t, std::uint32_t) {}
void TargetMemoryInterface::lockAll() {}
void TargetMemoryInterface::unlockRange(std::uint32_t, std::uint32_t) {}
void TargetMemoryInterface::unlockAll() {}

namespace {

// The shared loops of the multi-value operations: the byte total goes in 256-byte pieces.
bool writeValues(TargetMemoryInterface &memory, std::uint32_t address, std::uint32_t count, const void *values,
                 int width, bool bigEndian)
{
    std::uint8_t buffer[conversionBufferSize];
    std::uint64_t at = address;
    // Widened before multiplying: 0x40000000 values of 4 bytes make 2^32 bytes, which 32 bits
    // would turn into 0.
    std::uint64_t remaining = std::uint64_t(count) * std::uint64_t(width);
    const auto *next = static_cast<const std::uint8_t *>(values);
    while (remaining > 0) {
        const std::uint32_t n = nextBlockSize(remaining, conversionBufferSize);
        // Both remaining and the buffer size are multiples of width, so the division is exact: 100
        // values of 4 bytes go as 64 and then 36.
        toTarget(buffer, next, n / std::uint32_t(width), width, bigEndian);
        if (!memory.writeMemory(std::uint32_t(at), n, buffer))
            return false;
        at += n;
        next += n;
        remaining -= n;
    }
    return true;
}

// Converts each piece only after its read succeeds. On failure the pieces already read stay in
// values and the rest is left as it was.
bool readValues(TargetMemoryInterface &memory, std::uint32_t address, std::uint32_t count, void *values, int width,
                bool bigEndian)
{
    std::uint8_t buffer[conversionBufferSize];
    std::uint64_t at = address;
    std::uint64_t remaining = std::uint64_t(count) * std::uint64_t(width);
    auto *next = static_cast<std::uint8_t *>(values);
    while (remaining > 0) {
        const std::uint32_t n = nextBlockSize(remaining, conversionBufferSize);
        if (!memory.readMemory(std::uint32_t(at), n, buffer))
            return false;
        fromTarget(buffer, next, n / std::uint32_t(width), width, bigEndian);
        at += n;
        next += n;
        remaining -= n;
    }
    return true;
}

// The pattern must be 256 bytes long. Each block starts again at its first byte, which keeps
// values whole because 256 is a multiple of their size.
bool fillPattern(TargetMemoryInterface &memory, std::uint32_t address, std::uint64_t total,
                 const std::uint8_t *pattern)
{
    std::uint64_t at = address;
    while (total > 0) {
        const std::uint32_t n = nextBlockSize(total, conversionBufferSize);
        if (!memory.writeMemory(std::uint32_t(at), n, pattern))
            return false;
        at += n;
        total -= n;
    }
    return true;
}

} // namespace

bool TargetMemoryInterface::writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values)
{
    return writeValues(*this, address, count, values, 2, m_bigEndian);
}

bool TargetMemoryInterface::readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values)
{
    return readValues(*this, address, count, values, 2, m_bigEndian);
}

// The value is converted once and repeated 128 times: 0x1234 becomes the bytes 12 34 for a
// big-endian target and 34 12 for a little-endian one.
bool TargetMemoryInterface::fillUint16(std::uint32_t address, std::uint32_t count, std::uint16_t value)
{
    std::uint8_t pattern[conversionBufferSize];
    for (std::uint32_t i = 0; i < conversionBufferSize / 2; ++i)
        putUInt16(pattern, i * 2, value, m_bigEndian);
    return fillPattern(*this, address, std::uint64_t(count) * 2, pattern);
}

bool TargetMemoryInterface::writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values)
{
    return writeValues(*this, address, count, values, 4, m_bigEndian);
}

bool TargetMemoryInterface::readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values)
{
    return readValues(*this, address, count, values, 4, m_bigEndian);
}

// Works as fillUint16 does, with 64 copies in the pattern; a count of 100 is 400 bytes, sent as
// 256 and 144.
bool TargetMemoryInterface::fillUint32(std::uint32_t address, std::uint32_t count, std::uint32_t value)
{
    std::uint8_t pattern[conversionBufferSize];
    for (std::uint32_t i = 0; i < conversionBufferSize / 4; ++i)
        putUInt32(pattern, i * 4, value, m_bigEndian);
    return fillPattern(*this, address, std::uint64_t(count) * 4, pattern);
}

bool TargetMemoryInterface::writeUint8(std::uint32_t address, std::uint8_t value)
{
    return writeMemory(address, 1, &value);
}

// A result of 0 can be the stored value or a failed read; call readMemory when the two must be
// told apart.
std::uint8_t TargetMemoryInterface::readUint8(std::uint32_t address)
{
    std::uint8_t value = 0;
    if (!readMemory(address, 1, &value))
        return 0;
    return value;
}

// Passes an array of one, so an override of writeUint16s covers single values as well; the three
// accessors below use their own array methods in the same way.
bool TargetMemoryInterface::writeUint16(std::uint32_t address, std::uint16_t value)
{
    return writeUint16s(address, 1, &value);
}

std::uint16_t TargetMemoryInterface::readUint16(std::uint32_t address)
{
    std::uint16_t value = 0;
    if (!readUint16s(address, 1, &value))
        return 0;
    return value;
}

bool TargetMemoryInterface::writeUint32(std::uint32_t address, std::uint32_t value)
{
    return writeUint32s(address, 1, &value);
}

std::uint32_t TargetMemoryInterface::readUint32(std::uint32_t address)
{
    std::uint32_t value = 0;
    if (!readUint32s(address, 1, &value))
        return 0;
    return value;
}

bool TargetMemoryInterface::writeWord(std::uint32_t address, std::uint64_t value)
{
    return writeValue(address, m_wordSize, value);
}

std::uint64_t TargetMemoryInterface::readWord(std::uint32_t address)
{
    return readValue(address, m_wordSize);
}

// A size of 0 or less writes nothing and succeeds; above 8, only 8 bytes are written. The call
// goes through write, so a target's routing applies, unlike in writeUint16 and writeUint32.
bool TargetMemoryInterface::writeValue(std::uint32_t address, int size, std::uint64_t value)
{
    if (size <= 0)
        return true;
    std::uint8_t bytes[8] = {};
    const int n = std::min(size, 8);
    putSizedValue(bytes, 0, value, n, m_bigEndian);
    return write(address, std::uint32_t(n), bytes);
}

// Mirrors writeValue by going through read. A size of 0 or less and a failed read both give 0.
std::uint64_t TargetMemoryInterface::readValue(std::uint32_t address, int size)
{
    if (size <= 0)
        return 0;
    std::uint8_t bytes[8] = {};
    const int n = std::min(size, 8);
    if (!read(address, std::uint32_t(n), bytes))
        return 0;
    return getSizedValue(bytes, 0, n, m_bigEndian);
}

bool TargetMemoryInterface::isBigEndian() { return m_bigEndian; }

bool TargetMemoryInterface::isRangeInMemoryMap(std::uint32_t address, std::uint32_t length)
{
    const MemoryRange *range = m_memoryMap.findContaining(address);
    if (!range)
        return false;
    // Last address of the span, in 64 bits: 0xFFFFFFF0 with length 0x20 ends at 0x10000000F, above
    // any 32-bit address, where 32 bits would wrap to 0xF. A length of 0 is checked as 1 byte.
    const std::uint64_t last = std::uint64_t(address) + std::max<std::uint32_t>(length, 1) - 1;
    return last <= range->high();
}

// Hands out the list itself, so changes a caller makes take effect in isRangeInMemoryMap at once.
MemoryRangeList &TargetMemoryInterface::memoryMapList() { return m_memoryMap; }
void TargetMemoryInterface::spareNotify() {}

// A target with a smaller limit overrides the matching method. The loops in this file do not ask
// for it, so a caller has to split its transfers first, for instance with nextBlockSize.
std::uint32_t TargetMemoryInterface::spareLimitA() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::maxWriteBlock() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::maxReadBlock() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::spareLimitB() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::maxFillBlock() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::maxEraseBlock() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::maxLockBlock() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::maxUnlockBlock() { return noBlockLimit; }
std::uint32_t TargetMemoryInterface::maxVerifyBlock() { return noBlockLimit; }
