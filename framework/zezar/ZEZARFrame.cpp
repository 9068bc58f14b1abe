/*
 * Register values are held next to bit masks that record which ones were stored, so a read can
 * tell a stored value from a missing one. Pair numbers are split into their halves on the way in
 * and joined again on the way out.
 */
#include "zezar/ZEZARFrame.h"

#include "zezar/ZEZARRegisterNumbers.h"

namespace registers = ZEZARRegisterNumbers;

ZEZARFrame::ZEZARFrame(ElfDwarfFile *file, ZEZARTargetInterface *target, std::uint32_t pc)
    : ElfDwarfFrame(file)
    , m_pc(pc)
    , m_target(target)
{
}

ZEZARFrame::~ZEZARFrame() = default;

void ZEZARFrame::storeInteger(std::int32_t number, std::uint32_t value)
{
    // Bounds both the array index and the shift; floating-point numbers (32 to 63) end here too,
    // as those registers are stored through setFloatRegister().
    if (number < 0 || number >= 32)
        return;
    m_integers[number] = value;
    m_integerMask |= 1u << number;
}

void ZEZARFrame::setRegister(std::int32_t number, std::uint32_t low, std::uint32_t high)
{
    if (registers::isPair(number)) {
        storeInteger(registers::pairLow(number), low);
        storeInteger(registers::pairHigh(number), high);
        return;
    }
    storeInteger(number, low);
}

void ZEZARFrame::setFloatRegister(int index, std::uint64_t value)
{
    if (index < 0 || index >= 32)
        return;
    m_floats[index] = value;
    m_floatMask |= 1u << index;
}

std::uint32_t ZEZARFrame::singleRegister(std::int32_t number) const
{
    // Number 0 answers the pc, not the x0 entry that setRegister() fills.
    if (number == registers::pc)
        return m_pc;
    if (registers::isInteger(number))
        return knowsRegister(number) ? m_integers[number] : registers::unknownValue;
    if (registers::isFloat(number)) {
        const int index = number - registers::firstFloat;
        return knowsFloatRegister(index) ? std::uint32_t(m_floats[index]) : registers::unknownValue;
    }
    return registers::unknownValue;
}

std::uint64_t ZEZARFrame::getRegister(std::int32_t number) const
{
    // Each half is looked up by itself, so an unknown half puts 0xFEFEFEFE in its own word only.
    if (registers::isPair(number))
        return singleRegister(registers::pairLow(number))
            | (std::uint64_t(singleRegister(registers::pairHigh(number))) << 32);
    return singleRegister(number);
}
