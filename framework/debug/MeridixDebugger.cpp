/*
 * Serves memory views and block transfers from the target memory of an address space, which a
 * derived class supplies. Reads for views are clipped to the memory-map range that holds the start
 * address, announced to the receiver as a unit count and then delivered unit by unit. Writes and
 * block transfers go to the memory side without that clipping. The target interface and I/O server
 * are borrowed: the destructor does not delete them.
 */
#include "debug/MeridixDebugger.h"

#include "debug/ByteOrder.h"
#include "debug/MemoryRange.h"
#include "debug/MemoryViewReceiver.h"
#include "debug/TargetMemoryInterface.h"

#include <algorithm>
#include <vector>

MeridixDebugger::MeridixDebugger(TargetInterface *targetInterface, TargetIOServer *targetIOServer)
    : m_targetInterface(targetInterface)
    , m_targetIOServer(targetIOServer)
{
}

MeridixDebugger::~MeridixDebugger() = default;

std::uint32_t MeridixDebugger::validMemoryLength(int space, std::uint32_t address)
{
    TargetMemoryInterface *memory = targetMemoryInterface(space);
    if (!memory)
        return 0;
    // Only the first range holding the address counts, even if another adjoins it: 0x1F00 in
    // 0x1000-0x1FFF gives 0x100.
    const MemoryRange *range = memory->memoryMapList().findContaining(address);
    if (!range)
        return 0;
    // A range reaching over the whole address space holds 2^32 bytes, which the answer cannot
    // carry; it saturates rather than wrapping to "nothing readable".
    const std::uint64_t length = std::uint64_t(range->high()) - address + 1;
    return length > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(length);
}

void MeridixDebugger::readMemory(int space, std::uint32_t address, std::uint32_t length, int unitSize,
                                 bool unitAccess, MemoryViewReceiver *receiver)
{
    if (!receiver)
        return;
    TargetMemoryInterface *memory = targetMemoryInterface(space);
    const std::uint32_t n = memory ? std::min(length, validMemoryLength(space, address)) : 0;
    const bool bigEndian = memory && memory->isBigEndian();
    // Announces the units and returns how many to deliver. The receiver may lower the count, to 0
    // for none; a raised count is cut back and a negative one becomes 0, because the buffers below
    // are sized by it.
    auto begin = [&](std::uint32_t at, int unit, std::uint64_t wanted) {
        const int full = int(std::min<std::uint64_t>(wanted, 0x7FFFFFFF));
        int count = full;
        receiver->begin(at, bigEndian, unit, count);
        return std::clamp(count, 0, full);
    };
    // The receiver still gets its begin call, with a count of 0, so it learns that no values
    // follow.
    if (!memory || n == 0 || unitSize <= 0) {
        begin(address, unitSize, 0);
        return;
    }
    const std::uint32_t unit = std::uint32_t(unitSize);
    if (unitAccess && unit == 4) {
        const std::uint32_t at = address & ~3u;
        // A partial last unit counts as a whole one: 10 bytes make (10 + 3) / 4 = 3 words.
        const int count = begin(at, 4, (std::uint64_t(n) + 3) / 4);
        std::vector<std::uint32_t> values(static_cast<std::size_t>(count));
        // A failed read leaves the announced units without values.
        if (count && memory->readUint32s(at, std::uint32_t(count), values.data())) {
            for (int i = 0; i < count; ++i)
                receiver->value(at + 4 * std::uint32_t(i), values[std::size_t(i)]);
        }
    } else if (unitAccess && unit == 2) {
        const std::uint32_t at = address & ~1u;
        const int count = begin(at, 2, (std::uint64_t(n) + 1) / 2);
        std::vector<std::uint16_t> values(static_cast<std::size_t>(count));
        if (count && memory->readUint16s(at, std::uint32_t(count), values.data())) {
            for (int i = 0; i < count; ++i)
                receiver->value(at + 2 * std::uint32_t(i), values[std::size_t(i)]);
        }
    } else if (unitAccess && unit == 1) {
        const int count = begin(address, 1, n);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        if (count && memory->readMemory(address, std::uint32_t(count), bytes.data())) {
            for (int i = 0; i < count; ++i)
                receiver->value(address + std::uint32_t(i), bytes[std::size_t(i)]);
        }
    } else if (unitAccess) {
        begin(address, unitSize, (std::uint64_t(n) + unit - 1) / unit);
    } else {
        const int count = begin(address, unitSize, (std::uint64_t(n) + unit - 1) / unit);
        // The product is formed in 64 bits because read is given a 32-bit length; a total that
        // does not fit ends here with no values delivered.
        const std::uint64_t total = std::uint64_t(count) * unit;
        if (count == 0 || total > 0xFFFFFFFFu)
            return;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(total));
        if (!memory->read(address, std::uint32_t(total), bytes.data()))
            return;
        // A value carries at most 8 bytes, while the steps stay at the full unit: units of 16
        // advance 16 bytes and use a width of 8.
        const int width = int(std::min<std::uint32_t>(unit, 8));
        for (int i = 0; i < count; ++i)
            receiver->value(address + unit * std::uint32_t(i),
                            getSizedValue(bytes.data(), std::size_t(i) * unit, width, bigEndian));
    }
}

void MeridixDebugger::writeMemoryValue(int space, std::uint32_t address, std::uint64_t value, int unitSize,
                                       bool unitAccess)
{
    TargetMemoryInterface *memory = targetMemoryInterface(space);
    if (!memory)
        return;
    // Without unit access the size goes to the memory side as it is. With it, the value is cut to
    // the unit, so 0x12345678 written with size 2 becomes 0x5678, and sizes other than 1, 2 and 4
    // write nothing.
    if (!unitAccess) {
        memory->writeValue(address, unitSize, value);
        return;
    }
    switch (unitSize) {
    case 1:
        memory->writeUint8(address, std::uint8_t(value));
        break;
    case 2:
        memory->writeUint16(address, std::uint16_t(value));
        break;
    case 4:
        memory->writeUint32(address, std::uint32_t(value));
        break;
    default:
        break;
    }
}

// The length is passed on unclipped, and the answer is that same length, not a count of bytes
// moved.
std::uint32_t MeridixDebugger::readMemoryBlock(int space, std::uint32_t address, std::uint32_t length,
                                               std::uint8_t *buffer)
{
    if (TargetMemoryInterface *memory = targetMemoryInterface(space))
        memory->read(address, length, buffer);
    return length;
}

std::uint32_t MeridixDebugger::writeMemoryBlock(int space, std::uint32_t address, std::uint32_t length,
                                                const std::uint8_t *bytes)
{
    if (TargetMemoryInterface *memory = targetMemoryInterface(space))
        memory->write(address, length, bytes);
    return length;
}
