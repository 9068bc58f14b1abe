#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ElfDwarfFile;
class ElfSymbol;
class TargetMemoryInterface;
class ZEZARFrame;
class ZEZARTargetInterface;
class ZEZARTargetState;

// Builds the call stack of a stopped RISC-V target from its top frame: with the program's
// call-frame information where it covers the pc, else by scanning the function's prologue.
// Reads target memory through the memory side; made on the stack for each computation.
class ZEZARUnwinder
{
public:
    // target is handed to the frames (it may be null); registers and memory are read.
    ZEZARUnwinder(ZEZARTargetInterface *target, const ZEZARTargetState &registers, TargetMemoryInterface &memory,
                  std::vector<ElfDwarfFile *> programs, int maximumCallDepth);
    ZEZARUnwinder(ZEZARTargetInterface &target, std::vector<ElfDwarfFile *> programs, int maximumCallDepth);

    // The address of the call instruction that returnAddress follows (c.jal, c.jalr, jal or
    // jalr), or 0 when none precedes it.
    std::uint32_t callSiteOf(std::uint32_t returnAddress) const;
    // The caller of a frame from the prologue of its function; none when it cannot be found.
    std::unique_ptr<ZEZARFrame> unwindByPrologue(const ZEZARFrame &frame) const;
    // The top frame followed by at most maximumCallDepth callers; the top frame's frame
    // address is filled in where the call-frame information gives it.
    std::vector<std::unique_ptr<ZEZARFrame>> buildCallStack(std::unique_ptr<ZEZARFrame> top) const;

    // The loaded program whose loadable segments hold the address, or none.
    ElfDwarfFile *programContaining(std::uint32_t address) const;

private:
    // The caller by the call-frame information, or none when the stack ends there. False in
    // covered when the information has no rules for the frame's pc.
    std::unique_ptr<ZEZARFrame> unwindByFrameInformation(ZEZARFrame &frame, bool &covered) const;
    // The function symbol whose extent holds the address, in the program.
    ElfSymbol *functionContaining(ElfDwarfFile *program, std::uint32_t address) const;
    bool readWord(std::uint32_t address, std::uint32_t &value) const;

    ZEZARTargetInterface *m_target = nullptr;
    const ZEZARTargetState &m_registers;
    TargetMemoryInterface &m_memory;
    std::vector<ElfDwarfFile *> m_programs;
    int m_maximumCallDepth = 0;
};
