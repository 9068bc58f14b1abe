// Run control of the RISC-V debugger: the start, go and stop, and steps that run to one
// breakpoint with the target's go instead of single-stepping.
#include "zezar/MeridixZEZARDebugger.h"

#include "debug/DebuggerBreakpointFailure.h"
#include "debug/ElfDwarfFile.h"
#include "debug/Frame.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "zezar/ZEZARBreakpoint.h"
#include "zezar/ZEZARStepCalculator.h"
#include "zezar/ZEZARTargetInterface.h"

namespace {

constexpr int codeKind = 0;

bool isCompressedCall(std::uint16_t halfword)
{
    // Matches the two compressed calls of RV32. The first test is c.jal, by its opcode and funct3
    // bits; the second is c.jalr, with the register field left out of the mask, so 0x9082 (c.jalr
    // through x1) gives 0x9002.
    return (halfword & 0xE003) == 0x2001 || (halfword & 0xF07F) == 0x9002;
}

} // namespace

void MeridixZEZARDebugger::start(const QString &entryPoint, bool stopAtEntry)
{
    if (!m_target)
        return;
    bool ok = false;
    // Text without the 0x prefix leaves ok false, and then neither the pc nor the stack pointer is
    // touched.
    const std::uint32_t entry = entryPoint.startsWith(QLatin1String("0x")) ? entryPoint.mid(2).toUInt(&ok, 16) : 0;
    // All ones is what a project that starts where the reset left the pc hands over.
    if (ok && entry != 0xFFFFFFFFu) {
        m_target->setPc(entry);
        const QString stack = stackPointerStartSetting();
        if (!stack.isEmpty()) {
            std::optional<std::uint32_t> value;
            if (stack.startsWith(QLatin1String("0x"))) {
                bool hex = false;
                const std::uint32_t number = stack.mid(2).toUInt(&hex, 16);
                if (hex)
                    value = number;
            } else if (!programs().empty()) {
                // A name can be resolved once a program is loaded; with none, the setting is
                // passed over without a message.
                value = readNumberOrSymbol(stack);
                if (!value && m_target->callbacks())
                    m_target->callbacks()->output(QStringLiteral("Failed to find stack pointer start symbol ") + stack, 0);
            }
            if (value)
                m_target->writeX(2, *value);
        }
    }
    if (stopAtEntry)
        computeCallStack();
    else
        m_target->goFrom(false, 0);
}

void MeridixZEZARDebugger::attach()
{
    if (m_target)
        m_target->attach();
}

void MeridixZEZARDebugger::go()
{
    m_stopRequested = false;
    if (m_target)
        m_target->go();
}

void MeridixZEZARDebugger::stop()
{
    // Raised before the target is told, so a poll that meets the stop ends a running step instead
    // of continuing it.
    m_stopRequested = true;
    if (m_target)
        m_target->stop();
}

void MeridixZEZARDebugger::stepInto(bool byInstruction)
{
    step(byInstruction, false);
}

void MeridixZEZARDebugger::stepOver(bool byInstruction)
{
    step(byInstruction, true);
}

void MeridixZEZARDebugger::step(bool byInstruction, bool overCalls)
{
    if (!m_target)
        return;
    m_stepOver = overCalls;
    m_stopRequested = false;
    // One instruction needs no breakpoint and makes no step record.
    if (byInstruction && !overCalls) {
        m_target->step();
        return;
    }
    const std::uint32_t pc = m_target->pc();
    // The range starts as the single address pc. If no line is found, m_stepLine stays 0 and
    // continueStep ends the step as soon as the pc has left that address.
    m_stepFrom = pc;
    m_stepTo = pc;
    m_stepLine = 0;
    m_stepFile = Path();
    if (!byInstruction) {
        ElfDwarfFile *program = nullptr;
        QString function;
        QString returnType;
        int line = 0;
        std::uint32_t from = pc;
        std::uint32_t to = pc;
        if (describeAddress(pc, program, function, returnType, m_stepFile, line, from, to)) {
            m_stepLine = line;
            m_stepFrom = from;
            m_stepTo = to;
        }
    }
    const std::uint32_t stopAt = nextStopAddress(pc, m_stepTo, overCalls);
    // No place to stop is known, so the target is left stopped rather than set running without a
    // breakpoint.
    if (stopAt == noStop)
        return;
    if (m_target->addBreakpoint(stopAt, codeKind)) {
        auto made = std::make_unique<ZEZARBreakpoint>(stopAt, true, false);
        // The raw pointer is noted before the move, which empties made. The poll later takes this
        // breakpoint out again through the step record.
        m_placed.insert(made.get());
        replaceStep(std::move(made), false);
        m_target->go();
        return;
    }
    // Single-stepping would enter the call, so it cannot stand in for the breakpoint here.
    if (overCalls)
        throw DebuggerBreakpointFailure(QStringLiteral("Failed to set stepover breakpoint"));
    // Into calls, one instruction at a time does the same; the poll continues the step.
    replaceStep(std::make_unique<ZEZARBreakpoint>(stopAt, true, false), false);
    m_target->step();
}

void MeridixZEZARDebugger::stepOut(Frame *frame)
{
    if (!frame || !m_target)
        return;
    m_stopRequested = false;
    const std::uint32_t site = frame->pc();
    // The frame's pc is taken as the address of its call, and the return lands just behind that
    // instruction: a call at 0x1000 returns to 0x1002 if compressed, otherwise to 0x1004.
    const std::uint32_t returnAddress = site + (isCompressedCall(m_target->readUint16(site)) ? 2 : 4);
    if (!m_target->addBreakpoint(returnAddress, codeKind))
        throw DebuggerBreakpointFailure(QStringLiteral("Failed to set stepout breakpoint"));
    auto made = std::make_unique<ZEZARBreakpoint>(returnAddress, true, false);
    m_placed.insert(made.get());
    replaceStep(std::move(made), false);
    m_target->go();
}

std::uint32_t MeridixZEZARDebugger::nextStopAddress(std::uint32_t start, std::uint32_t end, bool overCalls)
{
    // Shared by step and continueStep, so the first leg of a step and the later ones pick their
    // stops by the same rule.
    return m_target ? ZEZARStepCalculator::nextStopAddress(*m_target, start, end, overCalls) : noStop;
}
