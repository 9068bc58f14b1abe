/*
 * Answers the requests a program makes of the host by stopping. serveStop looks at the debug-I/O
 * control word first and then for a semihosting stop, passes the request to the server, stores the
 * answer in the target and lets it run on unless a stop was requested. completeStartup comes after
 * the start-up code and sets up the halt address that serveStop compares with the pc.
 */
#include "zezar/ZEZARProgramServices.h"

#include "base/HException.h"
#include "debug/TargetIOServer.h"
#include "zezar/ZEZARTargetInterface.h"

ZEZARProgramServices::ZEZARProgramServices(ZEZARTargetInterface &target, TargetIOServer &server)
    : m_target(target)
    , m_server(server)
{
}

void ZEZARProgramServices::setDebugIOSymbols(std::optional<std::uint32_t> controlWord,
                                             std::optional<std::uint32_t> commWord,
                                             std::optional<std::uint32_t> enabledWord)
{
    m_controlWord = controlWord;
    m_commWord = commWord;
    m_enabledWord = enabledWord;
}

void ZEZARProgramServices::clear()
{
    // The debug-I/O symbols stay as they are until setDebugIOSymbols replaces them.
    m_haltAddress.reset();
}

std::optional<std::uint32_t> ZEZARProgramServices::word(std::uint32_t address)
{
    std::uint32_t value = 0;
    // A failed read stays distinct from a word that is 0, so unreadable memory never matches a
    // marker.
    if (!m_target.readUint32s(address, 1, &value))
        return std::nullopt;
    return value;
}

void ZEZARProgramServices::display(const QString &text)
{
    if (m_display)
        m_display(text);
}

bool ZEZARProgramServices::isSemihostingStop(std::uint32_t pc)
{
    // A plain ebreak is a breakpoint: only the whole sequence asks for the host.
    const std::optional<std::uint32_t> before = word(pc - 8);
    // With the ebreak at 0x104 the pc is 0x108, and the words at 0x100, 0x104 and 0x108 are
    // compared.
    const std::optional<std::uint32_t> breakWord = word(pc - 4);
    const std::optional<std::uint32_t> after = word(pc);
    return before == semihostingEntry && breakWord == semihostingBreak && after == semihostingExit;
}

ZEZARProgramServices::Outcome ZEZARProgramServices::serveStop(bool startupPending, bool stopRequested)
{
    if (m_controlWord && !startupPending) {
        const std::optional<std::uint32_t> code = word(*m_controlWord);
        if (code && *code != 0) {
            try {
                m_server.serveDebugIO(&m_target, &m_target, *code, m_commWord.value_or(0), true);
            } catch (const HException &e) {
                display(e.text());
            }
            if (*code == exitRequest)
                return Outcome::Ended;
            // The request word is cleared before the target runs again; left set, it would be
            // served a second time at the next stop.
            const std::uint32_t served = 0;
            m_target.writeUint32s(*m_controlWord, 1, &served);
            if (!stopRequested)
                m_target.go();
            return Outcome::Served;
        }
    }
    const std::uint32_t pc = m_target.pc();
    if (isSemihostingStop(pc) || (m_haltAddress && *m_haltAddress == pc)) {
        // x10 and x11 are the first two argument registers of the RISC-V calling convention, and
        // x10 also carries the result back.
        const std::uint32_t operation = m_target.readX(10);
        const std::uint32_t parameter = m_target.readX(11);
        // A console read waits for input, as a host console does; answered early it would
        // hand the program "no character" over and over.
        if (m_inputReady && (operation == readCharacterOperation || (operation == readOperation && word(parameter) == 0u))
            && !m_inputReady(operation == readOperation))
            return Outcome::Waiting;
        // The program sees -1 when the server throws.
        std::int32_t result = -1;
        try {
            result = m_server.serveSemihosting(&m_target, &m_target, operation, parameter, true);
        } catch (const HException &e) {
            display(e.text());
        }
        if (operation == semihostingExitOperation)
            return Outcome::Ended;
        m_target.writeX(10, std::uint32_t(result));
        if (!stopRequested)
            m_target.go();
        return Outcome::Served;
    }
    return Outcome::NotARequest;
}

void ZEZARProgramServices::completeStartup(std::optional<std::uint32_t> haltRoutine)
{
    if (m_enabledWord) {
        const std::uint32_t one = 1;
        m_target.writeUint32s(*m_enabledWord, 1, &one);
    }
    // The address is kept only if the breakpoint was set, because without it the target would not
    // stop there.
    if (haltRoutine && m_target.addBreakpoint(*haltRoutine, 0))
        m_haltAddress = haltRoutine;
}
