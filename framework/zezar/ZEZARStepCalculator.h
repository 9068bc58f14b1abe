#pragma once

#include "zezar/ZEZARDecode.h"

#include <cstdint>

class TargetMemoryInterface;
class ZEZARTargetInterface;
class ZEZARTargetState;

// The decoder with every handler moving the address past its instruction (4 bytes, 2 for the
// compressed ones): the interpreters below override only the instructions that change the flow.
class ZEZARFallThroughDecode : public ZEZARDecode
{
public:
    ZEZAR_DECODE_HANDLERS(ZEZAR_OVERRIDE_HANDLER)

    // The instruction being interpreted; a handler moves it to where execution continues.
    std::uint32_t address = 0;

protected:
    ZEZARFallThroughDecode() = default;
    ~ZEZARFallThroughDecode() = default;
};

// Works out statically where execution goes after an instruction, with the stopped target's
// registers for the first one: the debugger's steps stop where it says. Reads instructions
// through the memory side and registers from the target state, so it runs on any target.
class ZEZARStepCalculator : public ZEZARFallThroughDecode
{
public:
    static constexpr int maximumInstructions = 100;

    ZEZARStepCalculator(const ZEZARTargetState &registers, TargetMemoryInterface &memory);
    explicit ZEZARStepCalculator(ZEZARTargetInterface &target);
    ~ZEZARStepCalculator() = default;

    // Where a step from start, over the range [start, end), must stop: the first conditional
    // branch or indirect jump after the first instruction, the first address outside the range
    // (ahead of it, or at or behind start), or the address after 100 instructions. Calls are run
    // over when overCalls is set; stepping into one leads to the callee's first instruction.
    static std::uint32_t nextStopAddress(const ZEZARTargetState &registers, TargetMemoryInterface &memory,
                                         std::uint32_t start, std::uint32_t end, bool overCalls);
    static std::uint32_t nextStopAddress(ZEZARTargetInterface &target, std::uint32_t start, std::uint32_t end,
                                         bool overCalls);

    // Fetches and interprets the instruction at the address: a 32-bit word when the low two bits
    // of its first halfword are 11, else a compressed halfword. An unreadable address stops.
    void step();

    void jal(std::uint32_t rd, std::int32_t offset) override;
    void jalr(std::uint32_t rd, std::uint32_t rs1, std::int32_t offset) override;
    void beq(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bne(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void blt(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bge(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bltu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void bgeu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset) override;
    void cJal(std::int32_t offset) override;
    void cJ(std::int32_t offset) override;
    void cBeqz(std::uint32_t rs1, std::int32_t offset) override;
    void cBnez(std::uint32_t rs1, std::int32_t offset) override;
    void cJr(std::uint32_t rs1) override;
    void cJalr(std::uint32_t rs1) override;
    void unknownInstruction(std::uint32_t code) override;

    bool overCalls = false;
    // The instruction is the one at the current pc: the registers hold what it will use.
    bool first = false;
    // The next address cannot be known statically.
    bool stop = false;

protected:
    // x0 reads zero whatever the target state's entry holds.
    std::uint32_t x(std::uint32_t n) const;
    TargetMemoryInterface &memory() const { return m_memory; }

private:
    // Taken: the address moves by offset; not taken: past the branch.
    void branch(bool taken, std::int32_t offset, std::uint32_t size);

    const ZEZARTargetState &m_registers;
    TargetMemoryInterface &m_memory;
};
