/*
 * Rebuilds a call stack by deriving each caller from the frame below it. DWARF call frame
 * information is tried first, and a scan of the function's prologue replaces it only where no such
 * information covers the pc. Both ways turn the return address into the address of the call
 * instruction, which becomes the caller's pc and the starting point of the next round. The walk
 * ends at the depth limit, at a frame without a program file or when no caller can be established.
 */
#include "zezar/ZEZARUnwinder.h"

#include "debug/CallFrameInformation.h"
#include "debug/DwarfFile.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "debug/RegisterRule.h"
#include "debug/TargetMemoryInterface.h"
#include "zezar/ZEZARFrame.h"
#include "zezar/ZEZARRegisterNumbers.h"
#include "zezar/ZEZARStackComputer.h"
#include "zezar/ZEZARTargetInterface.h"

namespace registers = ZEZARRegisterNumbers;

ZEZARUnwinder::ZEZARUnwinder(ZEZARTargetInterface *target, const ZEZARTargetState &registers,
                             TargetMemoryInterface &memory, std::vector<ElfDwarfFile *> programs,
                             int maximumCallDepth)
    : m_target(target)
    , m_registers(registers)
    , m_memory(memory)
    , m_programs(std::move(programs))
    , m_maximumCallDepth(maximumCallDepth)
{
}

// The one target object serves in three roles: as target, as register state and as memory.
ZEZARUnwinder::ZEZARUnwinder(ZEZARTargetInterface &target, std::vector<ElfDwarfFile *> programs, int maximumCallDepth)
    : ZEZARUnwinder(&target, target, target, std::move(programs), maximumCallDepth)
{
}

bool ZEZARUnwinder::readWord(std::uint32_t address, std::uint32_t &value) const
{
    return m_memory.readUint32s(address, 1, &value);
}

// Null entries are skipped and the first match wins. Null as the result means the address belongs
// to no known program, which the unwinding methods take as the end of the stack.
ElfDwarfFile *ZEZARUnwinder::programContaining(std::uint32_t address) const
{
    for (ElfDwarfFile *program : m_programs) {
        if (program && program->elfFile() && program->elfFile()->segmentAt(address))
            return program;
    }
    return nullptr;
}

ElfSymbol *ZEZARUnwinder::functionContaining(ElfDwarfFile *program, std::uint32_t address) const
{
    if (!program || !program->elfFile())
        return nullptr;
    ElfSymbol *symbol = program->elfFile()->findFunctionSymbol(address, true, true);
    // Ruling out a symbol above the address also keeps the subtraction below from wrapping. A
    // symbol at 0x1000 of size 0x20 covers addresses up to 0x101F.
    if (!symbol || symbol->value() > address)
        return nullptr;
    // A sized symbol must reach the address; an unsized one (assembler labels) is taken as is.
    if (symbol->size() != 0 && address - symbol->value() >= symbol->size())
        return nullptr;
    return symbol;
}

// Finds the call instruction that ends at the return address, or gives 0 if the bytes there are no
// call or cannot be read. Addresses below 4 are refused because the subtraction would wrap.
std::uint32_t ZEZARUnwinder::callSiteOf(std::uint32_t returnAddress) const
{
    std::uint32_t word = 0;
    if (returnAddress < 4 || !readWord(returnAddress - 4, word))
        return 0;
    const std::uint32_t upper = word >> 16;
    // These are the two-byte calls c.jal and c.jalr, held in the upper half of the word. For
    // example, 0x9782 masked with 0xF07F gives 0x9002, so a return address of 0x20001006 yields
    // 0x20001004.
    if ((upper & 0xE003) == 0x2001 || (upper & 0xF07F) == 0x9002)
        return returnAddress - 2;
    // The mask drops bit 3, the only difference between the opcodes of jal (0x6F) and jalr (0x67),
    // so one test accepts both four-byte forms.
    if ((word & 0x77) == 0x67)
        return returnAddress - 4;
    return 0;
}

std::unique_ptr<ZEZARFrame> ZEZARUnwinder::unwindByPrologue(const ZEZARFrame &frame) const
{
    const std::uint32_t pc = frame.pc();
    ElfDwarfFile *program = programContaining(pc);
    const ElfSymbol *function = functionContaining(program, pc);
    if (!function || function->value() == 0)
        return nullptr;
    const std::uint32_t start = function->value();

    ZEZARStackComputer prologue(m_registers, m_memory);
    // The scan stops at the pc because later prologue instructions have not run yet, and their
    // saves and stack adjustment must not be counted.
    if (start < pc)
        prologue.scan(start, pc);

    auto caller = std::make_unique<ZEZARFrame>(program, m_target, pc);
    caller->setRegister(registers::ra,
                        frame.knowsRegister(registers::ra) ? std::uint32_t(frame.getRegister(registers::ra))
                                                           : registers::unknownValue,
                        0);
    std::uint32_t sp = frame.knowsRegister(registers::sp) ? std::uint32_t(frame.getRegister(registers::sp))
                                                          : registers::unknownValue;
    // Offsets count from the current sp, and 0 means the register was not saved. With an
    // adjustment of -16, sp 0x80003FF0 and ra at offset 12, ra is read from 0x80003FFC and the
    // caller's sp becomes 0x80004000.
    if (prologue.frameAdjustment != 0) {
        for (int n = 1; n < 32; ++n) {
            std::uint32_t value = 0;
            if (prologue.savedOffsets[n] != 0 && readWord(sp + std::uint32_t(prologue.savedOffsets[n]), value))
                caller->setRegister(n, value, 0);
        }
        sp -= std::uint32_t(prologue.frameAdjustment);
    }
    const std::uint32_t returnAddress = std::uint32_t(caller->getRegister(registers::ra));
    if (!programContaining(returnAddress))
        return nullptr;
    const std::uint32_t site = callSiteOf(returnAddress);
    if (site == 0)
        return nullptr;
    // The same call again means ra still points at this frame's own call: no progress.
    const bool raSaved = prologue.frameAdjustment != 0 && prologue.savedOffsets[registers::ra] != 0;
    // If ra was saved, an equal site is real recursion, a function calling itself from the same
    // instruction, and the walk may go on.
    if (site == pc && !raSaved)
        return nullptr;
    caller->setFile(programContaining(site));
    caller->setPc(site);
    caller->setFrameAddress(sp);
    caller->setRegister(registers::sp, sp, 0);
    return caller;
}

std::unique_ptr<ZEZARFrame> ZEZARUnwinder::unwindByFrameInformation(ZEZARFrame &frame, bool &covered) const
{
    covered = false;
    ElfDwarfFile *program = frame.file();
    DwarfFile *dwarf = program ? program->dwarfFile() : nullptr;
    if (!dwarf)
        return nullptr;
    CallFrameInformation &information = dwarf->callFrameInformation();
    if (!information.computeRegisters(frame.pc()))
        return nullptr;
    // From here on a null result means the stack ends here, not that the prologue scan should be
    // tried.
    covered = true;
    const RuleSet &rules = information.currentRules();

    // The value of a frame register by the unwinder's numbering (0 the pc), and whether the
    // frame knows it.
    const auto valueOf = [&frame](std::int32_t reg, bool &known) {
        if (reg == registers::pc) {
            known = true;
            return frame.pc();
        }
        known = frame.knowsRegister(reg);
        return known ? std::uint32_t(frame.getRegister(reg)) : registers::unknownValue;
    };

    std::uint32_t values[32] = {};
    std::uint32_t knownMask = 0;
    const auto setValue = [&](std::int32_t reg, std::uint32_t value, bool known) {
        values[reg] = value;
        knownMask = known ? knownMask | (1u << reg) : knownMask & ~(1u << reg);
    };
    // Seeded in advance because the loop below skips ra when the table has no rule for it, as in a
    // function that has not saved it.
    if (frame.knowsRegister(registers::ra))
        setValue(registers::ra, std::uint32_t(frame.getRegister(registers::ra)), true);

    RegisterRule cfaRule;
    cfaRule.reg = 0;
    cfaRule.offset = 0;
    if (const auto found = rules.find(CallFrameInformation::cfaKey); found != rules.end())
        cfaRule = found->second;
    bool cfaKnown = false;
    // The canonical frame address is a register plus an offset: sp 0x80003FE0 with offset 32 gives
    // 0x80004000. A register saved at offset -4 is then read from 0x80003FFC.
    const std::uint32_t cfa = valueOf(cfaRule.reg, cfaKnown) + std::uint32_t(cfaRule.offset);

    // The table holds the registers the frame program names; every other one keeps its value
    // (the default rule), so a frame pointer not yet saved still reaches the caller.
    for (std::int32_t reg = 0; reg < 32; ++reg) {
        const auto found = rules.find(reg);
        if (found == rules.end() && reg == registers::ra)
            continue; // already taken from the frame
        const RegisterRule rule = found == rules.end() ? RegisterRule() : found->second;
        bool known = false;
        std::uint32_t value = registers::unknownValue;
        switch (rule.kind) {
        case RegisterRule::Undefined:
            break;
        case RegisterRule::Offset:
            known = cfaKnown && readWord(cfa + std::uint32_t(rule.offset), value);
            if (!known)
                value = registers::unknownValue;
            break;
        case RegisterRule::Register:
            value = valueOf(rule.reg, known);
            break;
        case RegisterRule::RegisterOffset:
            value = valueOf(rule.reg, known) + std::uint32_t(rule.offset);
            break;
        default:
            value = valueOf(reg, known);
            break;
        }
        setValue(reg, value, known);
    }
    // Set before the early returns, so the outermost frame gets its address too.
    frame.setFrameAddress(cfa);

    // An explicit undefined rule for ra clears its bit, which ends the walk here.
    if (!(knownMask & (1u << registers::ra)))
        return nullptr;
    const std::uint32_t site = callSiteOf(values[registers::ra]);
    ElfDwarfFile *callerProgram = site ? programContaining(site) : nullptr;
    if (!callerProgram)
        return nullptr;
    auto caller = std::make_unique<ZEZARFrame>(callerProgram, m_target, site);
    caller->setRegister(registers::sp, cfa, 0);
    // The caller's sp is the frame address itself, so the loop starts after it. ra is not passed
    // on: it held the return into the caller, and the caller's own return address must come from
    // the caller's rules.
    for (int n = 3; n < 32; ++n) {
        if (knownMask & (1u << n))
            caller->setRegister(n, values[n], 0);
    }
    return caller;
}

std::vector<std::unique_ptr<ZEZARFrame>> ZEZARUnwinder::buildCallStack(std::unique_ptr<ZEZARFrame> top) const
{
    std::vector<std::unique_ptr<ZEZARFrame>> frames;
    if (!top)
        return frames;
    frames.push_back(std::move(top));
    if (m_maximumCallDepth <= 0)
        return frames;
    // The limit counts callers, not frames: a depth of 5 gives at most 6 frames including the top
    // one.
    for (int callers = 0; callers < m_maximumCallDepth && frames.back()->file(); ++callers) {
        ZEZARFrame &frame = *frames.back();
        bool covered = false;
        std::unique_ptr<ZEZARFrame> caller = unwindByFrameInformation(frame, covered);
        if (!covered)
            caller = unwindByPrologue(frame);
        if (!caller)
            break;
        frames.push_back(std::move(caller));
    }
    return frames;
}
