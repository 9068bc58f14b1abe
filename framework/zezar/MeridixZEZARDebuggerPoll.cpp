// The poll of the RISC-V debugger: what a stop means (a host request of the program, an
// unfinished step, or a stop to show), and the start-up completion that switches the program's
// host services on.
#include "zezar/MeridixZEZARDebugger.h"

#include "debug/ElfDwarfFile.h"
#include "zezar/ZEZARBreakpoint.h"
#include "zezar/ZEZARProgramServices.h"
#include "zezar/ZEZARTargetInterface.h"

#include <algorithm>

namespace {

constexpr int codeKind = 0;

} // namespace

bool MeridixZEZARDebugger::poll()
{
    m_hits.clear();
    if (!m_target)
        return false;
    const bool stopped = m_target->isStopped();
    if (stopped) {
        if (m_services) {
            switch (m_services->serveStop(startupPending(), m_stopRequested)) {
            case ZEZARProgramServices::Outcome::Ended:
            case ZEZARProgramServices::Outcome::Waiting:
                return false;
            case ZEZARProgramServices::Outcome::Served:
                // With a stop requested the target stayed stopped, and that stop is shown.
                if (!m_stopRequested)
                    return false;
                break;
            case ZEZARProgramServices::Outcome::NotARequest:
                break;
            }
        }
        const std::uint32_t pc = m_target->pc();
        if (m_step) {
            unplace(m_step);
            if (continueStep(pc))
                return false;
            finishStep();
        } else {
            const auto hit = std::find_if(m_breakpoints.begin(), m_breakpoints.end(),
                                          [pc](const std::unique_ptr<ZEZARBreakpoint> &b) { return b->hasAddress(pc); });
            if (hit != m_breakpoints.end()) {
                if ((*hit)->temporary)
                    deleteBreakpoint(hit->get());
                else
                    m_hits[hit->get()] = 1;
            }
        }
        computeCallStack();
    }
    if (m_terminalBlock && !startupPending())
        m_target->terminalTransfer(m_terminalChannel);
    return stopped;
}

bool MeridixZEZARDebugger::continueStep(std::uint32_t pc)
{
    if (m_stopRequested)
        return false;
    if (pc < m_stepFrom || pc > m_stepTo) {
        if (m_stepLine == 0)
            return false;
        // A line the compiler split into several ranges is one step.
        ElfDwarfFile *program = nullptr;
        QString function;
        QString returnType;
        Path file;
        int line = 0;
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        if (!describeAddress(pc, program, function, returnType, file, line, from, to) || file != m_stepFile
            || line != m_stepLine || from == m_stepFrom)
            return false;
        m_stepFrom = from;
        m_stepTo = to;
    }
    const std::uint32_t next = nextStopAddress(pc, m_stepTo, m_stepOver);
    if (next == noStop)
        return false;
    m_step->addresses = {next};
    if (m_target->addBreakpoint(next, codeKind)) {
        m_placed.insert(m_step);
        m_target->go();
    } else {
        m_target->step();
    }
    return true;
}

void MeridixZEZARDebugger::finishStep()
{
    ZEZARBreakpoint *finished = m_step;
    m_step = nullptr;
    // A record no caller was given goes now; a temporary breakpoint a caller holds stays
    // until the program information is cleared.
    if (!m_handedOut.count(finished)) {
        const auto owned =
            std::find_if(m_stepRecords.begin(), m_stepRecords.end(),
                         [finished](const std::unique_ptr<ZEZARBreakpoint> &b) { return b.get() == finished; });
        if (owned != m_stepRecords.end())
            m_stepRecords.erase(owned);
    }
}

void MeridixZEZARDebugger::completeStartup()
{
    if (m_terminalBlock && m_target)
        m_target->terminalControl(true, *m_terminalBlock);
    if (!m_services)
        return;
    // A second call must not take a second use of the halt routine's placement.
    std::optional<std::uint32_t> halt;
    if (!m_services->semihostingHaltAddress())
        halt = symbolOfFirstProgram(QStringLiteral("Velkor_SEMIHOST_DebugHalt"));
    m_services->completeStartup(halt);
}
