#pragma once

#include "zezar/ZEZARStepCalculator.h"

#include <cstdint>

// Scans a function's prologue from its first instruction towards the pc: how much stack it
// allocated (the last negative immediate added to sp) and at which sp offsets it saved
// registers. The unwinder's fall-back for code without call-frame information. Calls are passed
// over, direct jumps followed, branches never taken; an indirect jump ends the scan.
class ZEZARStackComputer : public ZEZARStepCalculator
{
public:
    static constexpr int maximumInstructions = 100;

    ZEZARStackComputer(const ZEZARTargetState &registers, TargetMemoryInterface &memory);
    ~ZEZARStackComputer() = default;

    // Interprets from start until the scan stops, reaches pc or beyond, falls below start or
    // has interpreted 100 instructions.
    void scan(std::uint32_t start, std::uint32_t pc);

    void beq(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bne(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void blt(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bge(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bltu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bgeu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void cBeqz(std::uint32_t rs1, std::int32_t offset) override;
    void cBnez(std::uint32_t rs1, std::int32_t offset) override;
    void sw(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1) override;
    void addi(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm) override;
    void cAddi(std::uint32_t rd, std::int32_t imm) override;
    void cAddi16sp(std::int32_t imm) override;
    void cSwsp(std::uint32_t rs2, std::int32_t offset) override;

    // 0 when no allocation was seen.
    std::int32_t frameAdjustment = 0;
    // By integer register: the sp offset it was stored at; 0 means not saved.
    std::int32_t savedOffsets[32] = {};

private:
    // A negative sp adjustment allocates the frame; anything else ends the prologue.
    void adjustSp(std::int32_t imm);
    void saved(std::uint32_t reg, std::int32_t offset);
};
