#pragma once

#include "debug/ElfDwarfFrame.h"

#include <cstdint>

class ZEZARTargetInterface;

// One frame of a RISC-V call stack: its pc (for a caller, the address of its call), its
// canonical frame address once unwinding has computed it, and the integer and floating-point
// registers it knows. Numbers are those of ZEZARRegisterNumbers: 0 the pc, 1 to 31 x1 to x31,
// 32 to 63 f0 to f31, negative a pair.
class ZEZARFrame : public ElfDwarfFrame
{
public:
    ZEZARFrame(ElfDwarfFile *file, ZEZARTargetInterface *target, std::uint32_t pc);
    ~ZEZARFrame() override;

    // 0 to 31 store into the integer registers (0 into the x0 entry, not the pc); a pair
    // stores both halves; larger numbers are ignored.
    void setRegister(std::int32_t number, std::uint32_t low, std::uint32_t high) override;
    // Unknown registers answer 0xFEFEFEFE; a pair has its high register in the high word.
    std::uint64_t getRegister(std::int32_t number) const override;
    std::uint32_t pc() const override { return m_pc; }
    std::uint32_t frameAddress() const override { return m_frameAddress; }

    void setPc(std::uint32_t pc) { m_pc = pc; }
    // All ones until unwinding computes it.
    void setFrameAddress(std::uint32_t address) { m_frameAddress = address; }
    void setFloatRegister(int index, std::uint64_t value);
    // Whether integer register 0-31 is known (the unknown value itself can be a real value).
    bool knowsRegister(std::int32_t number) const
    {
        return number >= 0 && number < 32 && (m_integerMask & (1u << number));
    }
    bool knowsFloatRegister(int index) const { return index >= 0 && index < 32 && (m_floatMask & (1u << index)); }
    std::uint32_t integerMask() const { return m_integerMask; }
    std::uint32_t floatMask() const { return m_floatMask; }
    ZEZARTargetInterface *target() const { return m_target; }

private:
    std::uint32_t singleRegister(std::int32_t number) const;
    void storeInteger(std::int32_t number, std::uint32_t value);

    std::uint32_t m_pc = 0;
    std::uint32_t m_frameAddress = 0xFFFFFFFFu;
    std::uint32_t m_integerMask = 0;
    std::uint32_t m_integers[32] = {};
    std::uint32_t m_floatMask = 0;
    std::uint64_t m_floats[32] = {};
    ZEZARTargetInterface *m_target = nullptr;
};
