#pragma once

#include "debug/ElfDwarfFrame.h"

#include <cstdint>

class ZEZARTargetInterface;

// One frame of a RISC-V call stack: its pc, its canonical frame address once unwinding has
// computed it, and the integer and floating-point registers it knows. Register 0 is the pc;
// 1 to 31 are x1 to x31, 32 to 63 f0 to f31.
class ZEZARFrame : public ElfDwarfFrame
{
public:
    ZEZARFrame(ElfDwarfFile *file, ZEZARTargetInterface *target, std::uint32_t pc);
    ~ZEZARFrame() override;

    // 0 to 31 store into the integer registers (0 into the x0 entry, not the pc); a pair
    // stores both halves; larger numbers are ignored.
    void setRegister(std::int32_t number, std::uint32_t low, std::uint32_t high) override;
    std::uint64_t getRegister(std::int32_t number) const override;
    std::uint32_t pc() const override { return m_pc; }
    std::uint32_t frameAddress() const override { return m_frameAddress; }

    void setPc(std::uint32_t pc) { m_pc = pc; }
    void setFrameAddress(std::uint32_t address) { m_frameAddress = address; }
    void setFloatRegister(int index, std::uint64_t value);
    ZEZARTargetInterface *target() const { return m_target; }

private:
    std::uint32_t singleRegister(std::int32_t number) const;

    std::uint32_t m_pc = 0;
    std::uint32_t m_frameAddress = 0xFFFFFFFFu;
    std::uint32_t m_integerMask = 0;
    std::uint32_t m_integers[32] = {};
    std::uint32_t m_floatMask = 0;
    std::uint64_t m_floats[32] = {};
    ZEZARTargetInterface *m_target = nullptr;
};
