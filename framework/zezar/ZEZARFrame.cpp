#include "zezar/ZEZARFrame.h"

ZEZARFrame::ZEZARFrame(ElfDwarfFile *file, ZEZARTargetInterface *target, std::uint32_t pc)
    : ElfDwarfFrame(file)
    , m_pc(pc)
    , m_target(target)
{
}

ZEZARFrame::~ZEZARFrame() = default;

void ZEZARFrame::setRegister(std::int32_t number, std::uint32_t low, std::uint32_t high)
{
    if (number < 0) {
        const std::int32_t lowRegister = number & 0xFF;
        const std::int32_t highRegister = (number >> 8) & 0xFF;
        if (lowRegister < 32) {
            m_integers[lowRegister] = low;
            m_integerMask |= 1u << lowRegister;
        }
        if (highRegister < 32) {
            m_integers[highRegister] = high;
            m_integerMask |= 1u << highRegister;
        }
        return;
    }
    if (number < 32) {
        m_integers[number] = low;
        m_integerMask |= 1u << number;
    }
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
    if (number == 0)
        return m_pc;
    if (number > 0 && number < 32)
        return (m_integerMask & (1u << number)) ? m_integers[number] : unknownRegister;
    if (number >= 32 && number < 64) {
        const int index = number - 32;
        return (m_floatMask & (1u << index)) ? std::uint32_t(m_floats[index]) : unknownRegister;
    }
    return unknownRegister;
}

std::uint64_t ZEZARFrame::getRegister(std::int32_t number) const
{
    if (number < 0)
        return singleRegister(number & 0xFF) | (std::uint64_t(singleRegister((number >> 8) & 0xFF)) << 32);
    return singleRegister(number);
}
